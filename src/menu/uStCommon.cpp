/*
 * Supplies the menu screens with shared helpers for sounds, controller input, pictures, gauges,
 * pulsing colours, black fades and bound bytes. The pulse helpers keep no state: the caller owns
 * the colour and the direction flag and passes both in. TScreenFade works from frame counters, so
 * its Update has to run once a frame and its Draw after whatever the black should cover.
 */
#include "menu/uStCommon.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <limits>

namespace menu {

void PlayMenuSound(int32_t n) {
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySound(n, 0);
}

input::TInputData* MenuInput() {
    return game::InputData.InRange(game::MenuController) ? game::InputData[game::MenuController] : nullptr;
}

namespace {
// The poll comes first, so that direction and buttons are updated from fresh input. A second call
// in one frame would update them twice, which MainInputAfterMenuPoll avoids.
input::TInputData* Polled(input::TInputData* in) {
    if (!in) return nullptr;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    return in;
}
} // namespace

input::TInputData* PollMenuInput() {
    return Polled(MenuInput());
}

input::TInputData* PollMainInput() {
    return Polled(game::MainInput);
}

// Call it after PollMenuInput: when the main controller also holds the menu it has been polled
// already and is returned as it is, otherwise it is polled here.
input::TInputData* MainInputAfterMenuPoll() {
    input::TInputData* in = game::MainInput;
    return in == MenuInput() ? in : Polled(in);
}

void RenderMenuText(Texture& texture, platform::text::Font* font, int32_t x, int32_t y, std::string_view text) {
    // Cleared before the early return, so an empty text leaves a blank texture and not the
    // previous words.
    game::fieldwindow::ClearText(texture);
    if (!game::TextWriter || !font || text.empty()) return;
    game::TextWriter->SetFont(font);
    game::TextWriter->TextOut(texture, x, y, text);
}

std::unique_ptr<Texture> NewMenuTexture(int32_t width, int32_t height) {
    auto texture = game::fieldwindow::NewTextTexture(width, height);
    game::fieldwindow::ClearText(*texture);
    return texture;
}

namespace {
const render::TSpriteData* SetFrame(const render::TGraphicSet* set, int32_t frame) {
    if (!set || frame < 0 || frame > render::MaxSpriteFrame || !set->Frames[frame]) return nullptr;
    return &*set->Frames[frame];
}
} // namespace

Texture* SetFrameTexture(const render::TGraphicSetHandle& sprites, int32_t frame) {
    const render::TGraphicSet* set = sprites.Get();
    return SetFrame(set, frame) ? set->Textures[frame] : nullptr;
}

int32_t SetFrameWidth(const render::TGraphicSetHandle& sprites, int32_t frame) {
    const render::TSpriteData* sprite = SetFrame(sprites.Get(), frame);
    return sprite ? sprite->Width() : 0;
}

std::unique_ptr<Texture> LoadStatusPicture(std::string_view member) {
    // Opens the archive anew for a single picture; a caller with several should keep one
    // TMenuPictures.
    return TMenuPictures(render::WindowPieceArchive).Load(member);
}

TMenuPictures::TMenuPictures(std::string_view archive) : Path(core::SprDir + std::string(archive)) {}

TMenuPictures::~TMenuPictures() = default;

std::unique_ptr<Texture> TMenuPictures::Load(std::string_view member) {
    auto texture = std::make_unique<Texture>();
    if (core::HaltRequested) return texture;
    // Opened at the first picture, so a batch after a halt reads nothing.
    if (!Archive) Archive = std::make_unique<render::TSpriteArchive>(Path);
    if (!Archive->LoadTexture(*texture, member)) core::ReportFileNotFound(Path + " (" + std::string(member) + ")");
    return texture;
}

int32_t GaugeWidth(int64_t value, int64_t maximum, int32_t full) {
    if (maximum <= 0 || value < 0) return 0;
    // The quotient is rounded once to a Single, as the game's single-precision division did.
    const float share = float(double(value) / double(maximum));
    // Truncated, not rounded: 1 of 3 with full 100 gives 33. A value above the maximum is not
    // capped, so 150 of 100 with full 80 gives 120.
    return int32_t(rtl::Trunc(share * float(full)));
}

TExperienceShown ExperienceShown(const game::TPlayerDataObject& character, int32_t full) {
    constexpr int32_t top = game::TPlayerDataObject::MaxLevel;
    if (character.Level >= top || !game::PlayInfo) return TExperienceShown{0, full};
    const auto& table = game::PlayInfo->ExpTable;
    // Level 0 is read as 1, and level + 1 stays at or below MaxLevel because of the return above.
    // With here 100, next 300, now 150 and full 80, 150 points remain and the gauge is 20 wide.
    const int32_t level = std::max<int32_t>(character.Level, 1);
    const int64_t here = table[level], next = table[level + 1], now = character.Experience;
    return TExperienceShown{int32_t(std::min<int64_t>(next - now, std::numeric_limits<int32_t>::max())),
                            GaugeWidth(now - here, next - here, full)};
}

void DrawGauge(const render::TGraphicSetHandle& sprites, int32_t frame, int32_t left, int32_t top, int32_t width,
               int32_t height, const core::TBlendColor& colour) {
    if (width <= 0) return;
    if (Texture* bar = SetFrameTexture(sprites, frame))
        render::DrawTextureStretch2D(core::TRect{left, top, left + width, top + height}, bar, colour, 0.0f);
}

// ---- pulses ----

void TPulse::Advance(uint8_t& value, bool& rising) const {
    // Step must be 16 or less, since the last rise starts from 239 at most, and no larger than
    // Floor, or the byte would wrap. With Step 8 and Floor 100, a falling 104 becomes 96, then 100
    // and rising.
    if (rising) {
        if (value >= 240) {
            value = 255;
            rising = false;
        } else {
            value = uint8_t(value + Step);
        }
    } else if (value < Floor) {
        value = Floor;
        rising = true;
    } else {
        value = uint8_t(value - Step);
    }
}

void PulseHighlight(core::TBlendColor& colour, bool& rising, bool focused) {
    if (focused)
        HighlightPulse.Advance(colour.A, rising);
    else
        CatchHighlight(colour, rising);
}

void CatchHighlight(core::TBlendColor& colour, bool& rising) {
    colour.A = 255;
    rising = false;
}

void PulseArrow(core::TBlendColor& colour, bool& rising) {
    ArrowPulse.Advance(colour.G, rising);
    colour.B = uint8_t(colour.G / 2);
}

// ---- fades ----

namespace {
constexpr core::TRect WholeScreen{0, 0, 640, 480};

void Count(int32_t& counter) {
    // Stops at the maximum; a counter that wrapped to negative would make FadeInAlpha black out
    // the screen again.
    if (counter < std::numeric_limits<int32_t>::max()) ++counter;
}

void FillScreen(int32_t alpha) {
    render::FillRect(WholeScreen, core::TBlendColor{1, uint8_t(alpha), 0, 0, 0}, 0.0f);
}
} // namespace

void TScreenFade::Open() {
    FadeCounter = 0;
    Closing = false;
}

void TScreenFade::StartClosing() {
    Closing = true;
    CloseCounter = 0;
}

void TScreenFade::Update() {
    Count(FadeCounter);
    if (Closing) Count(CloseCounter);
}

int32_t TScreenFade::FadeInAlpha() const {
    // Counter 0 gives 256, cut to 255; 4 gives 128; 8 gives 0; from 9 on the -1 tells Draw to skip
    // the fill.
    return FadeCounter <= 8 ? std::min(255, (8 - FadeCounter) * 32) : -1;
}

int32_t TScreenFade::FadeOutAlpha() const {
    return Closing ? std::min(255, CloseCounter * 32) : -1;
}

void TScreenFade::Draw() const {
    if (const int32_t a = FadeInAlpha(); a >= 0) FillScreen(a);
    if (const int32_t a = FadeOutAlpha(); a >= 0) FillScreen(a);
}

void DrawDim() {
    FillScreen(128);
}

void BeginSceneDrawing() {
    if (!render::HasDevice()) return;
    platform::gfx::Device& device = render::Device();
    // With the depth test off, the order of the draw calls alone decides what lies on top.
    device.SetRenderState(platform::gfx::RenderState::ZEnable, 0);
    device.SetSamplerState(0, platform::gfx::SamplerState::AddressU, platform::gfx::AddressClamp);
    device.SetSamplerState(0, platform::gfx::SamplerState::AddressV, platform::gfx::AddressClamp);
}

// ---- bound bytes ----

TByteBinding TByteBinding::Found(std::function<uint8_t*()> locate) {
    // The function is kept, not the byte's address, so each access finds the byte anew and follows
    // a change of its owner.
    TByteBinding b;
    b.Locate = std::move(locate);
    return b;
}

bool TByteBinding::Bound() const {
    return Locate && Locate();
}

uint8_t TByteBinding::Read() const {
    const uint8_t* byte = Locate ? Locate() : nullptr;
    return byte ? *byte : 0;
}

int32_t TByteBinding::Shown(int32_t count) const {
    const int32_t value = Read();
    // Zero or a value past count shows as 1 without changing the byte: with count 3, a stored 7
    // shows 1.
    return value >= 1 && value <= count ? value : 1;
}

void TByteBinding::Write(int32_t value) const {
    if (uint8_t* byte = Locate ? Locate() : nullptr) *byte = uint8_t(value);
}

} // namespace menu
