// The choice, notice, place-name, money and record windows, the field scene's set of windows, and the skin
// pictures they share. The message window is in uFieldWindowMessage.cpp.
#include "game/uFieldWindow.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "core/uGeometry.h"
#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"

#include <cstdio>

namespace game {

using namespace fieldwindow;
using core::TRect;

// ---- shared pieces ----

namespace fieldwindow {

TSkinLoader::TSkinLoader(const char* archive) : ArchivePath(core::SprDir + archive), Archive(ArchivePath) {}

// The result is never null: on a requested halt or a failed load the caller gets the texture as it
// was constructed, so the window constructors store it without a check.
std::unique_ptr<Texture> TSkinLoader::Load(std::string_view member) {
    auto texture = std::make_unique<Texture>();
    if (core::HaltRequested) return texture;
    if (!Archive.LoadTexture(*texture, member))
        core::ReportFileNotFound(ArchivePath + " (" + std::string(member) + ")");
    return texture;
}

std::unique_ptr<Texture> NewTextTexture(int32_t width, int32_t height) {
    return std::make_unique<Texture>(width, height);
}

void ClearText(Texture& texture) {
    texture.FillRect(texture.Bounds(), 0);
    texture.SetColorKey(texture.Bounds(), 0);
}

void SetPointFiltering() {
    if (!render::HasDevice()) return;
    platform::gfx::Device& device = render::Device();
    device.SetSamplerState(0, platform::gfx::SamplerState::MagFilter, platform::gfx::FilterPoint);
    device.SetSamplerState(0, platform::gfx::SamplerState::MinFilter, platform::gfx::FilterPoint);
}

} // namespace fieldwindow

namespace {
void WriteText(Texture& texture, platform::text::Font* font, int32_t x, int32_t y, const std::string& text) {
    if (!TextWriter) return;
    TextWriter->SetFont(font);
    TextWriter->TextOut(texture, x, y, text);
}

void PlayMenuSound(int32_t n) {
    if (PlayInfo && PlayInfo->Music) PlayInfo->Music->PlaySound(n, 0);
}

// The poll every field window's Input starts with.
bool PollMainInput(bool withDirection) {
    if (!MainInput) return false;
    MainInput->PollWithKeyboard();
    if (withDirection) MainInput->UpdateDirection();
    MainInput->UpdateButtons();
    return true;
}
} // namespace

// After the leading 1 the values are alpha, red, green and blue: 'N' is opaque with red and green
// full and blue at 128. Lower-case letters give white.
core::TBlendColor SegmentColor(char letter) {
    switch (letter) {
    case 'C':
        return {1, 255, 64, 255, 255};
    case 'N':
        return {1, 255, 255, 255, 128};
    case 'P':
        return {1, 255, 128, 255, 128};
    case 'S':
        return {1, 255, 255, 128, 255};
    default:
        return render::ColorWhite;
    }
}

// ---- choice window ----

TSelectWindow::TSelectWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TWindowObject(x, y, width, height, false) {
    TSkinLoader skin;
    // The height grows with the number of choices, so there is one frame set per number; n is that
    // number.
    for (int32_t n = 2; n <= 4; ++n) {
        const std::string name = "window_select_frame" + std::to_string(n);
        BorderMiddle[n] = skin.Load(name);
        BorderLeft[n] = skin.Load(name + "-left");
        BorderRight[n] = skin.Load(name + "-right");
    }
    PanelBase = skin.Load("window_select_base");
    for (int32_t i = 1; i <= MaxChoices; ++i) {
        ChoiceTextures[i] = NewTextTexture(512, 32);
        // Rows are 22 pixels apart, at y 13, 35, 57 and 79. Draw repeats this formula for the
        // labels, so change both together.
        ChoicePos[i] = core::MakePoint(23, 22 * i - 9);
    }
    // The body is centred on the creation y whatever the number of choices.
    for (int32_t n = 2; n <= 4; ++n)
        Layout[n] = core::MakePoint(x, y - 11 * (n + 1));
}

TSelectWindow::~TSelectWindow() = default;

// Run this after Choices and Count are set. The clamped Count is written back, so the cursor range
// in Input matches the rows rendered here. Textures past Count keep older text, which Draw does
// not reach.
void TSelectWindow::PrepareChoices() {
    Count = std::clamp(Count, 2, MaxChoices);
    for (int32_t i = 1; i <= Count; ++i) {
        Choices[i] = rtl::SjisCopyLimited(Choices[i], ChoiceBytes);
        ClearText(*ChoiceTextures[i]);
        WriteText(*ChoiceTextures[i], Font18, 0, 0, Choices[i]);
    }
}

void TSelectWindow::Step() {
    Update();
    if (Shown) Draw();
}

// The cursor bar's alpha pulses in a loop of 25 steps: from 255 down by 16 to 63, set to 64, up to
// 240, set to 255. Testing before each change keeps the uint8_t from wrapping. Step calls this
// even while the window is hidden, so InputDelay runs down then too.
void TSelectWindow::Update() {
    if (InputDelay > 0) --InputDelay;
    uint8_t& a = CursorColor.A;
    if (PulseUp) {
        if (a >= 240) {
            a = 255;
            PulseUp = false;
        } else {
            a = uint8_t(a + 16);
        }
    } else if (a < 64) {
        a = 64;
        PulseUp = true;
    } else {
        a = uint8_t(a - 16);
    }
}

// Ends the choice by setting Done on Owner; TFieldSelect::Run then reads Cursor. While InputDelay
// runs, the direction already moves the cursor but neither button is looked at.
void TSelectWindow::Input() {
    if (!PollMainInput(true)) return;
    if (MainInput->DirectionRepeat(40, 5) && core::CycleVertical(Cursor, 1, Count, MainInput->Direction)) {
        PlayMenuSound(1);
        CursorColor.A = 255;
        PulseUp = false;
    }
    if (InputDelay > 0) return;
    if (MainInput->ButtonPressed(0, 4000)) {
        PlayMenuSound(2);
        if (Owner) Owner->Done = true;
    }
    if (MainInput->ButtonPressed(1, 40) && Owner && Owner->Cancelable) {
        PlayMenuSound(3);
        Owner->Done = true;
        // TFieldSelect::Run copies this 0 into Answer. Coming after the confirm test, cancel wins
        // when both buttons count as pressed in one call.
        Cursor = 0;
    }
}

void TSelectWindow::Draw() {
    // Count is public and may not have passed through PrepareChoices yet, while Layout and the
    // frame arrays have entries for 2 to 4 only.
    const int32_t n = std::clamp(Count, 2, MaxChoices);
    const int32_t px = Layout[n].X, py = Layout[n].Y, w = Width;
    SetPointFiltering();
    // For a window created at y 240, two choices give py 207 and a body from 212 to 274; four give
    // py 185 and 190 to 296. The middle stays at 243.
    const TRect body{px + 9, py + 5, px + w - 9, py + 22 * n + 23};
    render::FillRect(body, Shade, 0.0f);
    render::DrawTextureStretch2D(body, PanelBase.get(), PanelColor(255), 0.0f);
    // Cursor is 0 after a cancel, and ChoicePos has no entry 0.
    if (Cursor >= 1 && Cursor <= n) {
        const core::TPoint c = ChoicePos[Cursor];
        render::FillRect(TRect{px + c.X - 2, py + c.Y - 2, px + c.X + 362, py + c.Y + 20}, CursorColor, 0.0f);
    }
    for (int32_t i = 1; i <= n; ++i)
        render::DrawLabel2D(px + 23, py + 22 * i - 9, ChoiceTextures[i].get(), render::ColorWhite, Outline);
    render::DrawTexture2D(px, py, BorderLeft[n].get(), 0.0f, render::ColorWhite);
    // Middle pieces start at 23, 143 and 263, and the right piece at 383 for the width of 406.
    // Their number does not follow Width, so a wider window would need more.
    for (int32_t j = 0; j < 3; ++j)
        render::DrawTexture2D(px + 23 + 120 * j, py, BorderMiddle[n].get(), 0.0f, render::ColorWhite);
    render::DrawTexture2D(px + w - 23, py, BorderRight[n].get(), 0.0f, render::ColorWhite);
}

// ---- one-line windows ----

TBannerWindow::TBannerWindow(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& skin,
                             int32_t textWidth, int32_t textHeight)
    : TWindowObject(x, y, width, height, false) {
    TSkinLoader loader;
    FrameMiddle = loader.Load(skin + "_frame");
    FrameLeft = loader.Load(skin + "_frame-left");
    FrameRight = loader.Load(skin + "_frame-right");
    PanelBase = loader.Load(skin + "_base");
    TextTexture = NewTextTexture(textWidth, textHeight);
}

TBannerWindow::~TBannerWindow() = default;

// Update comes first because it may clear Shown, as TLocationWindow's does; the window is then not
// drawn in that same step.
void TBannerWindow::Step() {
    Update();
    if (Shown) Draw();
}

void TBannerWindow::RenderText(platform::text::Font* font, int32_t x, int32_t y) {
    Text = rtl::SjisCopyLimited(Text, TextBytes);
    ClearText(*TextTexture);
    WriteText(*TextTexture, font, x, y, Text);
}

// Centring counts 9 pixels per byte, which also fits two-byte characters drawn twice as wide. In a
// window 286 wide, 10 bytes start at (286 - 90) / 2 = 98. Text is cut before its size is read, so
// that dropped bytes do not shift the start.
void TBannerWindow::RenderLine(bool centred, int32_t left) {
    Text = rtl::SjisCopyLimited(Text, TextBytes);
    RenderText(Font18, centred ? (Width - 9 * int32_t(Text.size())) / 2 : left, 13);
}

void TBannerWindow::DrawBanner(const TRect& panel, int32_t labelX, std::initializer_list<int32_t> middles,
                               int32_t rightOffset) {
    const core::TBlendColor plate = PlateColor(Brightness);
    SetPointFiltering();
    render::DrawTextureStretch2D(panel, PanelBase.get(), PanelColor(Brightness), 0.0f);
    render::DrawLabel2D(labelX, Y, TextTexture.get(), plate, Outline);
    render::DrawTexture2D(X, Y, FrameLeft.get(), 0.0f, plate);
    for (int32_t offset : middles)
        render::DrawTexture2D(X + offset, Y, FrameMiddle.get(), 0.0f, plate);
    render::DrawTexture2D(X + rightOffset, Y, FrameRight.get(), 0.0f, plate);
}

TNoticeWindow::TNoticeWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBannerWindow(x, y, width, height, "window_notice", 512, 64) {}

void TNoticeWindow::SetText(bool centred) {
    RenderLine(centred, 11);
}

void TNoticeWindow::Draw() {
    // Laid out for its fixed 406 x 44.
    DrawBanner(TRect{X + 9, Y + 5, X + 397, Y + 39}, X + 13, {23, 143, 263}, 382);
}

// Button 0 or 2 ends the notice; the result for button 1 is dropped. InputDelay is not tested
// here: TFieldNotice::Run undoes a press that comes too early by resetting Done until Duration has
// passed.
void TNoticeWindow::Input() {
    if (!PollMainInput(true)) return;
    if (MainInput->ButtonPressed(0, 4000) && Owner) Owner->Done = true;
    MainInput->ButtonPressed(1, 40);
    if (MainInput->ButtonPressed(2, 1) && Owner) Owner->Done = true;
}

TLocationWindow::TLocationWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBannerWindow(x, y, width, height, "window_notice", 512, 64) {}

void TLocationWindow::SetText(bool centred) {
    RenderLine(centred, 24);
}

// TFieldLocation::Run sets Counter to -1, so the first update makes it 0. With a Duration of 120
// the name is drawn for Counter 0 to 119 and hidden at 120, before that step's draw.
void TLocationWindow::Update() {
    if (!Shown) return;
    ++Counter;
    if (Counter >= Duration) Shown = false;
    // A map change hides the name early, but not on its first step, so a request still pending
    // when the name is set does not suppress it at once.
    if (PlayInfo && PlayInfo->MapChangeRequest && Counter > 0) Shown = false;
}

void TLocationWindow::Draw() {
    // Laid out for its fixed 286 x 44.
    DrawBanner(TRect{X + 9, Y + 5, X + 277, Y + 39}, X, {23, 143}, 262);
}

TMoneyWindow::TMoneyWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBannerWindow(x, y, width, height, "window_money", 256, 32) {}

void TMoneyWindow::Step() {
    Update();
    Draw();
}

// The amount is rendered into the texture, so call this again whenever the money changes. Eleven
// places hold any 32-bit value with its sign; with the suffix that makes 16 characters, within the
// buffer.
void TMoneyWindow::Refresh() {
    char text[32];
    std::snprintf(text, sizeof text, "%11d Aug.", PlayInfo ? PlayInfo->Money : 0);
    Text = text;
    RenderText(Font16, 11, 8);
}

// Here the panel and the right piece follow the window's size: at 166 x 32 the panel runs from X +
// 9 to X + 157 and the right piece starts at X + 142.
void TMoneyWindow::Draw() {
    DrawBanner(TRect{X + 9, Y + 2, X + Width - 9, Y + Height - 2}, X + 13, {23}, Width - 24);
}

// ---- record window ----

TPlayInfoWindow::TPlayInfoWindow(int32_t x, int32_t y) : TWindowObject(x, y, 240, 320, false) {
    Shown = true;
    Active = true;
    SetColor(core::TBlendColor{1, 224, 160, 160, 160});
    for (auto& caption : Captions)
        caption = NewTextTexture(128, 32);
    RenderCaptions();
}

TPlayInfoWindow::~TPlayInfoWindow() = default;

void TPlayInfoWindow::RenderCaptions() {
    static const std::string texts[2] = {rtl::SJ("戦闘回数"), rtl::SJ("倒した数")};
    for (int32_t i = 1; i <= 2; ++i) {
        ClearText(*Captions[i]);
        WriteText(*Captions[i], Font12, 0, 0, texts[i - 1]);
    }
}

void TPlayInfoWindow::Step() {
    Update();
    if (Shown) Draw();
}

void TPlayInfoWindow::Draw() {
    TWindowObject::Draw();
    using render::ColorBlack;
    using render::ColorWhite;
    render::DrawLabel(X + 104, Y + 12, Captions[1].get(), ColorWhite, ColorBlack);
    render::DrawLabel(X + 168, Y + 12, Captions[2].get(), ColorWhite, ColorBlack);
    if (!PlayInfo) return;
    int32_t row = 0;
    for (int32_t c = 1; c <= 12; ++c) {
        // The twelfth character is listed only once switch 200 is on.
        if (c == 12 && !PlayInfo->Switches[200]) break;
        const TPlayerDataObject* chara = PlayInfo->Characters[c].get();
        if (!chara) continue;
        // The row advances only for a character that exists, so gaps leave no blank lines:
        // characters 1 and 3 alone stand at Y + 28 and Y + 52.
        const int32_t y = Y + 28 + 24 * row++;
        render::DrawLabel(X + 16, y, chara->NameTexture.get(), ColorWhite, ColorBlack);
        render::DrawNumber(X + 104, y + 3, chara->BattlesFought, 6, 12, ColorWhite);
        render::DrawNumber(X + 168, y + 3, chara->EnemiesDefeated, 6, 12, ColorWhite);
    }
}

void TPlayInfoWindow::Input() {
    if (!PollMainInput(false)) return;
    // Closing only clears the flags; the object must not be freed here, while its own Input is
    // running.
    if (MainInput->ButtonPressed(0, 60)) {
        Active = false;
        Shown = false;
    }
}

// ---- the field scene's windows ----

TFieldWindows::TFieldWindows() = default;
TFieldWindows::~TFieldWindows() = default;

// Must run before a message, choice or notice command does, as their Run methods dereference these
// windows unchecked. The record window is not made here.
void TFieldWindows::CreateFieldWindows(TLocationWindow* location, render::TGraphicSetHandle cursorSet) {
    LocationWindow = location;
    MessageWindow1 = std::make_unique<TMessageWindow>(79, 40, 582, 110);
    MessageWindow1->FaceSide = 0;
    MessageWindow2 = std::make_unique<TMessageWindow>(79, 330, 582, 110);
    MessageWindow2->FaceSide = 1;
    for (TMessageWindow* w : {MessageWindow1.get(), MessageWindow2.get()}) {
        w->CursorSet = cursorSet;
        w->Field = this;
    }
    SelectWindow = std::make_unique<TSelectWindow>(117, 240, 406, 108);
    NoticeWindow = std::make_unique<TNoticeWindow>(117, 218, 406, 44);
    MoneyWindow = std::make_unique<TMoneyWindow>(0, 0, 166, 32);
}

// At most one window gets the input per call, so one press cannot both end a message and settle a
// choice. The tests use Open and Active rather than Shown, since a window can stay visible without
// taking input.
bool TFieldWindows::RouteWindowInput() {
    core::TManagementObject* target = nullptr;
    if (CurrentMessageWindow)
        target = CurrentMessageWindow;
    else if (SelectWindow && SelectWindow->Open)
        target = SelectWindow.get();
    else if (NoticeWindow && NoticeWindow->Active)
        target = NoticeWindow.get();
    else if (PlayInfoWindow && PlayInfoWindow->Active)
        target = PlayInfoWindow.get();
    if (!target) return false;
    target->Input();
    return true;
}

void TFieldWindows::StepWindows() {
    StepLocationWindow();
    StepEventWindows();
}

void TFieldWindows::StepLocationWindow() {
    if (LocationWindow) LocationWindow->Step();
}

void TFieldWindows::StepEventWindows() {
    // Array order is drawing order, so later windows lie over earlier ones; null entries are
    // skipped.
    core::TManagementObject* windows[] = {MessageWindow1.get(), MessageWindow2.get(), SelectWindow.get(),
                                          NoticeWindow.get(), PlayInfoWindow.get()};
    for (core::TManagementObject* w : windows)
        if (w) w->Step();
}

TMessageWindow& TFieldWindows::MessageWindowFor(int32_t number) {
    return number == 2 ? *MessageWindow2 : *MessageWindow1;
}

} // namespace game
