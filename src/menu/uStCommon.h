// What every camp-menu and town-screen window shares: the menu controller's poll, the menu sounds, text rendered
// into textures, the pictures of "status\status.spr", the pulse of cursor bars and arrows, the screens' 8-frame
// fades and the dim under a pop-up, and the bytes that pull-downs and sliders show and write.
#pragma once

#include "core/uObject.h"
#include "render/uSurfaceSets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {
class TPlayerDataObject;
}
namespace input {
class TInputData;
}
namespace platform::gfx {
class Texture;
}
namespace platform::text {
class Font;
}

namespace menu {

using platform::gfx::Texture;

// Menu sounds, all on channel 0.
inline constexpr int32_t SoundCursor = 1;
inline constexpr int32_t SoundDecide = 2;
inline constexpr int32_t SoundCancel = 3;
inline constexpr int32_t SoundRefusal = 4;
void PlayMenuSound(int32_t n);

// Logical buttons of the menus and their repeat wait: a held button fires again every 41 frames.
inline constexpr int32_t ButtonDecide = 0;
inline constexpr int32_t ButtonCancel = 1;
inline constexpr int32_t ButtonPage = 2;
inline constexpr int32_t ButtonSubmenu = 3;
inline constexpr int32_t MenuButtonWait = 40;

// The controller the menus read (InputData[MenuController]); null while it does not exist.
input::TInputData* MenuInput();
// That controller polled together with the keyboard, its direction and buttons updated for this frame.
input::TInputData* PollMenuInput();
// Controller 1 (MainInput) for a window that polled the menu controller this frame and reads some buttons from
// controller 1: polled now only when the menu controller is another one, so no controller is polled twice.
input::TInputData* MainInputAfterMenuPoll();
// The same for controller 1 (MainInput), which some windows read whichever controller has the menu.
input::TInputData* PollMainInput();

// Clears `texture` to transparent and writes `text` (Shift-JIS) at (x, y) in `font`; without the main form's text
// writer the texture stays clear.
void RenderMenuText(Texture& texture, platform::text::Font* font, int32_t x, int32_t y, std::string_view text);
// A transparent texture of the given size.
std::unique_ptr<Texture> NewMenuTexture(int32_t width, int32_t height);
// Frame `frame` of the set `sprites` finds now: its texture, or null without the set or the frame; and its
// width (Right - Left), 0 without it.
Texture* SetFrameTexture(const render::TGraphicSetHandle& sprites, int32_t frame);
int32_t SetFrameWidth(const render::TGraphicSetHandle& sprites, int32_t frame);
// Picture `member` of "status\status.spr", colour key black. A member that cannot be read is reported as a
// missing file (which halts) and gives an empty picture.
std::unique_ptr<Texture> LoadStatusPicture(std::string_view member);

// A sprite archive of the camp menu ("status\status.spr", "status\face.spr") opened once for a batch of pictures.
class TMenuPictures {
public:
    // `archive` below the sprite folder, with its extension.
    explicit TMenuPictures(std::string_view archive);
    ~TMenuPictures();
    // Member `member`, colour key black; one that cannot be read is reported as a missing file (which halts) and
    // gives an empty picture. Nothing is read once the game has halted.
    std::unique_ptr<Texture> Load(std::string_view member);

private:
    std::string Path;
    std::unique_ptr<render::TSpriteArchive> Archive;
};

// The number font codes of the menus: "16i" (italic 16) for the panels and strips, 12 for the target choice.
inline constexpr int32_t NumberFont16i = -16;
inline constexpr int32_t NumberFont12 = 12;

// The filled width of a gauge `full` pixels long for value / maximum, Trunc(value / maximum x full) in Singles; a
// gauge whose maximum is 0 or less, or whose value is below 0, is empty.
int32_t GaugeWidth(int64_t value, int64_t maximum, int32_t full);
// What the panels and strips show of a character's experience: what the next level still needs and the filled
// width of a gauge `full` pixels long for the way from this level to the next; at level 99, 0 and a full gauge.
struct TExperienceShown {
    int32_t Needed = 0;
    int32_t Width = 0;
};
TExperienceShown ExperienceShown(const game::TPlayerDataObject& character, int32_t full);
// Frame `frame` of `sprites` stretched over (left, top) .. (left + width, top + height) in `colour`; nothing for
// an empty gauge or while the set lacks the frame.
void DrawGauge(const render::TGraphicSetHandle& sprites, int32_t frame, int32_t left, int32_t top, int32_t width,
               int32_t height, const core::TBlendColor& colour);

// The pulse of a brightness channel: rising it climbs by Step and turns at 240 or more to 255; falling it drops by
// Step and turns below Floor to Floor. The turn is tested before the step, so a falling pulse touches one step
// below Floor (63, 127) before it climbs again.
struct TPulse {
    uint8_t Step;
    uint8_t Floor;
    void Advance(uint8_t& value, bool& rising) const;
};
// Cursor bars: the alpha between 64 and 255.
inline constexpr TPulse HighlightPulse{16, 64};
// The character strip's arrows: the green between 128 and 255.
inline constexpr TPulse ArrowPulse{8, 128};

inline constexpr core::TBlendColor HighlightStart{1, 255, 255, 128, 64};
inline constexpr core::TBlendColor GreyText{1, 255, 160, 160, 160};
// A cursor bar's step per Update: pulsing while its window has the focus, else held at 255 and falling.
void PulseHighlight(core::TBlendColor& colour, bool& rising, bool focused);
// After a cursor move the bar flashes full and falls from there.
void CatchHighlight(core::TBlendColor& colour, bool& rising);
// The arrow pulse on the green; blue follows at half the green.
void PulseArrow(core::TBlendColor& colour, bool& rising);

// A screen's fade: in from black over the 8 frames after Open, out to black over the 8 frames after a cancel,
// and the hand-back to the screen's owner once the fade-out is through.
struct TScreenFade {
    // Frames since Open (the first Update after Open makes it 1).
    int32_t FadeCounter = 0;
    bool Closing = false;
    // Frames since Closing was set.
    int32_t CloseCounter = 0;

    void Open();
    void StartClosing();
    // One frame: FadeCounter + 1, and CloseCounter + 1 while closing. Both stop counting at their top.
    void Update();
    // The black rectangles over the whole screen while they show.
    void Draw() const;
    // Alpha of the fade-in rectangle, min(255, (8 - FadeCounter) x 32), or -1 once FadeCounter is above 8.
    int32_t FadeInAlpha() const;
    // Alpha of the fade-out rectangle, min(255, CloseCounter x 32), or -1 while not closing.
    int32_t FadeOutAlpha() const;
    // The screen gives the camp menu back in the frame where the close counter passes 7.
    bool HandBackDue() const { return Closing && CloseCounter > 7; }
};

// The black rectangle of alpha 128 over the whole screen, drawn under a sub-menu or a target choice.
void DrawDim();
// What a screen that is a scene of its own (the shop, the training and party screens) sets before it draws, as the
// camp menu does: no depth test, so the windows cover each other in the order they are drawn, and clamped texture
// addressing.
void BeginSceneDrawing();

// The byte a pull-down or a slider shows and writes: field `field` of a record, reached again at every read and
// write. The window that binds it sets it again at every Bind, so a control is bound to the record of the last
// Bind only.
class TByteBinding {
public:
    TByteBinding() = default;
    template <typename TRecord> static TByteBinding Of(TRecord& record, uint8_t TRecord::*field) {
        TByteBinding b;
        b.Locate = [&record, field]() -> uint8_t* { return &(record.*field); };
        return b;
    }
    // A byte found by a function (null while its record is gone).
    static TByteBinding Found(std::function<uint8_t*()> locate);

    bool Bound() const;
    // The byte, or 0 while unbound.
    uint8_t Read() const;
    // The byte when it lies in 1..count, else 1: what a control shows and opens on.
    int32_t Shown(int32_t count) const;
    // Nothing while unbound.
    void Write(int32_t value) const;

private:
    std::function<uint8_t*()> Locate;
};

} // namespace menu
