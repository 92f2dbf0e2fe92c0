// The small windows the camp-menu and town screens are put together from: the vertical sub-menu, the one-line
// help window, the pop-up of one object, the pull-down and the slider bound to a byte, and the tab label above a
// list. Those that read the controller use the menu controller polled with the keyboard.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace menu {

inline constexpr int32_t MaxMenuItems = 8;

// A vertical choice of up to eight items; the base of every sub-menu and confirmation. A sub-menu is its item
// texts and its handlers: decide (with the item under the cursor) and cancel, read after the cursor moved.
class TStSubMenuWindow : public game::TWindowObject {
public:
    TStSubMenuWindow(int32_t x, int32_t y);
    ~TStSubMenuWindow() override;

    // Texts in Shift-JIS, written in Font16; every item white again; the window's height fits the items.
    void SetItems(int32_t count, std::span<const std::string> texts);
    // A grey item is drawn in GreyText; what deciding it does is the handler's affair.
    void SetItemGrey(int32_t item, bool grey);
    bool ItemGrey(int32_t item) const;

    void Step() override;
    // One step of the highlight pulse.
    void Update() override;
    void Draw() override;
    // The cursor (with wrap-around), then the handlers on the menu controller's buttons.
    void Input() override;
    // The poll of the menu controller and the cursor move alone.
    void MoveCursor();
    // Decide calls OnDecide with the cursor, else cancel calls OnCancel (repeat wait 40); for screens that read
    // their decide from another controller than the cursor.
    void AnswerButtons(input::TInputData& controller);

    rtl::Array1<core::TPoint, 1, MaxMenuItems> ItemPositions;
    rtl::Array1<std::unique_ptr<Texture>, 1, MaxMenuItems> ItemTextures;
    rtl::Array1<core::TBlendColor, 1, MaxMenuItems> ItemColors;
    int32_t Cursor = 1;
    int32_t ItemCount = 0;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
    std::function<void(int32_t item)> OnDecide;
    std::function<void()> OnCancel;
};

// The help line: one text, rendered only when it changes.
class TStInfoWindow : public game::TWindowObject {
public:
    TStInfoWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TStInfoWindow() override;

    // Shift-JIS; the same text as shown does nothing, an empty one clears the line.
    void SetText(const std::string& text);

    void Step() override;
    void Update() override {}
    void Draw() override;

    std::string Text;
    std::unique_ptr<Texture> TextTexture;
    uint8_t TextLevel = 255;
};

// One object with its icon, name and a number; the owner gives it the textures (not owned) before showing it.
class TStPopupWindow : public game::TWindowObject {
public:
    TStPopupWindow(int32_t x, int32_t y, int32_t width, int32_t height);

    void Step() override;
    void Update() override {}
    void Draw() override;

    Texture* NameTexture = nullptr;
    Texture* IconTexture = nullptr;
    uint8_t Number = 0;
};

// The choices of one pull-down (Shift-JIS), as the option and setting screens keep them in tables.
struct TPulldownListData {
    int32_t Count = 0;
    std::array<std::string, MaxMenuItems> Texts;
};

// A drop-down choice bound to a byte holding 1..ItemCount. Its owner opens it with Open; a decide writes the
// choice into the byte, a cancel leaves it, and both give the focus back to the owner.
class TStPulldownList : public game::TWindowObject {
public:
    // At (x, y) inside `owner`; the frame pictures are the camp menu's when it has them.
    TStPulldownList(int32_t x, int32_t y, int32_t width, int32_t height, game::TWindowObject* owner);
    ~TStPulldownList() override;

    void SetItems(int32_t count, std::span<const std::string> texts);
    void SetItems(const TPulldownListData& data);
    // Binds the pull-down to its byte again (every Bind of the owner does).
    void Bind(TByteBinding target) { Target = std::move(target); }
    // The cursor on the value shown, open, and the owner's focus on the pull-down.
    void Open();

    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;

    Texture* FrameLeft = nullptr;
    Texture* FrameRight = nullptr;
    rtl::Array1<std::unique_ptr<Texture>, 1, MaxMenuItems> ItemTextures;
    rtl::Array1<core::TPoint, 1, MaxMenuItems> ItemPositions;
    game::TWindowObject* Owner = nullptr;
    int32_t Cursor = 1;
    int32_t ItemCount = 0;
    // A byte outside 1..ItemCount is shown and opened as 1, and changes only by a decide.
    TByteBinding Target;
    bool IsOpen = false;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
};

// The tab label above a list: one of six fixed texts, or hidden.
class TStSubTag : public game::TWindowObject {
public:
    static constexpr int32_t TagCount = 6;

    TStSubTag(int32_t x, int32_t y);
    ~TStSubTag() override;

    // 1..6 shows that text; anything else hides the tab.
    void SetTag(int32_t n);

    void Step() override;
    void Update() override {}
    void Draw() override;

    int32_t Tag = 0;
    rtl::Array1<std::unique_ptr<Texture>, 1, TagCount> TagTextures;
};

// A stepped slider bound to a byte holding 1..StepCount: left and right move it with wrap-around and write the
// byte at once; its owner activates it with Activate, and a decide or a cancel gives the focus back.
class TStSlider : public game::TWindowObject {
public:
    static constexpr int32_t MaxSteps = 32;

    // At (x, y) inside `owner`; `count` stops spread over the width.
    TStSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t count, game::TWindowObject* owner,
              render::TGraphicSetHandle sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects));

    // The number shown for each stop, and what runs on every move.
    void SetSteps(int32_t count, std::span<const int32_t> values, std::function<void()> onChange);
    void Bind(TByteBinding target) { Target = std::move(target); }
    // Current from the byte shown, active, and the owner's focus on the slider.
    void Activate();

    void Step() override;
    void Update() override {}
    void Draw() override;
    void Input() override;

    // Frames 100 and 101 of the sprite set, fetched again at every Draw.
    Texture* BarTexture = nullptr;
    Texture* KnobTexture = nullptr;
    int32_t Current = 1;
    int32_t StepCount = 0;
    // A byte outside 1..StepCount is shown as 1 and changes only by a move or a decide.
    TByteBinding Target;
    bool Active = false;
    rtl::Array1<core::TPoint, 0, MaxSteps - 1> StepPositions;
    rtl::Array1<int32_t, 1, MaxSteps> StepValues{};
    std::function<void()> OnChange;
    game::TWindowObject* Owner = nullptr;
    render::TGraphicSetHandle Sprites;
};

} // namespace menu
