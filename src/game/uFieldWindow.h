// The field windows through which events talk to the player: the message window with its codes, name plate,
// face and prompt, the choice window, the notice, the place-name and money windows and the record window; and
// the set of them a field scene owns, with the routing of its input.
#pragma once

#include "game/uWindow.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace platform::text {
class Font;
}
namespace render {
class TGraphicSet;
}

namespace game {

class TFieldWindows;
class TMoneyWindow;

// The part of an event command that its window sees: the done flag the window's Input sets.
struct TWindowBinding {
    virtual ~TWindowBinding() = default;
    bool Done = false;
};

// A field message command: Shown is -1 when it binds a window and counts one up on each of its runs; the
// prompt cursor animates from it.
struct TMessageBinding : TWindowBinding {
    int32_t Shown = 0;
};

struct TSelectBinding : TWindowBinding {
    bool Cancelable = false;
};

// The colour of a passage marked with `letter` (upper case only): C cyan, N yellow, P green, S pink, else white.
core::TBlendColor SegmentColor(char letter);

// A coloured passage of a message, drawn over the blanks that took its place in its line.
struct TMessageSegment {
    std::string Text;
    std::unique_ptr<platform::gfx::Texture> Texture;
    core::TBlendColor Color;
    int32_t Column = 0; // byte position of its opening mark in the line, from 1
    int32_t Line = 0;   // 1..4
};

class TMessageWindow : public TWindowObject {
public:
    static constexpr int32_t LineCount = 4;
    static constexpr size_t LineBytes = 64;
    static constexpr int32_t MaxSegments = 4;

    TMessageWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TMessageWindow() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;

    // Expands the codes of Lines and renders the lines, their coloured passages and the name.
    void PrepareText();
    // Face picture n of "face\face.spr", magenta transparent.
    void SetFace(int32_t n);

    std::unique_ptr<Texture> FrameMiddle, FrameLeft, FrameRight, PanelBase;
    std::unique_ptr<Texture> TextTexture, FaceTexture;
    std::unique_ptr<Texture> NameFrame, NameBase, NamePlateTexture;
    // Frames 1..6 animate the prompt; not owned.
    render::TGraphicSetHandle CursorSet;
    rtl::Array1<std::string, 1, LineCount> Lines;
    // The lines as PrepareText rendered them, codes expanded.
    rtl::Array1<std::string, 1, LineCount> RenderedLines;
    std::string Name;
    int32_t NameLength = 0;
    bool FaceShown = false;
    // 1: face at the left and name plate at the right; any other value the other way round.
    uint8_t FaceSide = 0;
    TMessageBinding* Owner = nullptr;
    TWindowBinding* BattleOwner = nullptr;
    uint8_t Brightness = 255;
    int32_t SegmentCount = 0;
    rtl::Array1<TMessageSegment, 1, MaxSegments> Segments;
    bool PromptOn = false;
    bool NoFrame = false;
    TMoneyWindow* MoneyWindow = nullptr;
    // The field scene's windows: its money window and its current message window. Not owned.
    TFieldWindows* Field = nullptr;

private:
    std::string ExpandLine(std::string line, int32_t lineNumber);
    void AddSegment(std::string& line, size_t mark, int32_t lineNumber);
    void MarkDone();
};

class TSelectWindow : public TWindowObject {
public:
    static constexpr int32_t MaxChoices = 4;
    static constexpr size_t ChoiceBytes = 40;

    TSelectWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TSelectWindow() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;

    void PrepareChoices();

    rtl::Array1<std::unique_ptr<Texture>, 2, 4> BorderMiddle, BorderLeft, BorderRight;
    std::unique_ptr<Texture> PanelBase;
    rtl::Array1<std::unique_ptr<Texture>, 1, MaxChoices> ChoiceTextures;
    rtl::Array1<std::string, 1, MaxChoices> Choices;
    int32_t Count = 2;
    int32_t Cursor = 1;
    rtl::Array1<core::TPoint, 2, 4> Layout;
    rtl::Array1<core::TPoint, 1, MaxChoices> ChoicePos;
    TSelectBinding* Owner = nullptr;
    bool Open = false;
    core::TBlendColor CursorColor{1, 255, 255, 128, 64};
    bool PulseUp = true;
};

// A one-line window on a strip skin of "map\map.spr": frame middle, left and right pieces and a panel.
class TBannerWindow : public TWindowObject {
public:
    static constexpr size_t TextBytes = 40;

    // Skin members <skin>_frame, <skin>_frame-left, <skin>_frame-right and <skin>_base.
    TBannerWindow(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& skin, int32_t textWidth,
                  int32_t textHeight);
    ~TBannerWindow() override;

    void Step() override;
    void Update() override {}

    std::unique_ptr<Texture> FrameMiddle, FrameLeft, FrameRight, PanelBase, TextTexture;
    std::string Text;
    uint8_t Brightness = 255;

protected:
    // Text cut to its bytes and written at (x, y) of the cleared text texture in `font`.
    void RenderText(platform::text::Font* font, int32_t x, int32_t y);
    // Centred or at `left`, at y 13, in Font18.
    void RenderLine(bool centred, int32_t left);
    // The panel over `panel`, the text label at (labelX, Y), the frame's left piece at X, middle pieces at X +
    // each offset and the right piece at X + rightOffset.
    void DrawBanner(const core::TRect& panel, int32_t labelX, std::initializer_list<int32_t> middles,
                    int32_t rightOffset);
};

class TNoticeWindow : public TBannerWindow {
public:
    TNoticeWindow(int32_t x, int32_t y, int32_t width, int32_t height);

    void Draw() override;
    void Input() override;
    void SetText(bool centred);

    TWindowBinding* Owner = nullptr;
};

class TLocationWindow : public TBannerWindow {
public:
    TLocationWindow(int32_t x, int32_t y, int32_t width, int32_t height);

    void Update() override;
    void Draw() override;
    void SetText(bool centred);

    int32_t Duration = 0;
    int32_t Counter = 0;
};

class TMoneyWindow : public TBannerWindow {
public:
    TMoneyWindow(int32_t x, int32_t y, int32_t width, int32_t height);

    // Draws whenever it is stepped.
    void Step() override;
    void Draw() override;
    // The party's money, right-aligned in eleven places, then " Aug.".
    void Refresh();
};

// Each character's battles and defeated enemies; its event program frees it once it is no longer Active.
class TPlayInfoWindow : public TWindowObject {
public:
    TPlayInfoWindow(int32_t x, int32_t y);
    ~TPlayInfoWindow() override;

    void Step() override;
    void Update() override {}
    void Draw() override;
    void Input() override;
    void RenderCaptions();

    rtl::Array1<std::unique_ptr<Texture>, 1, 2> Captions;
};

// The windows of a field scene. The scene makes them at their places, gives its input to the one that takes
// it and steps them all after its own drawing; the battle borrows the two message windows.
class TFieldWindows {
public:
    TFieldWindows();
    ~TFieldWindows();
    TFieldWindows(const TFieldWindows&) = delete;
    TFieldWindows& operator=(const TFieldWindows&) = delete;

    // Makes the windows at their fixed places; `location` is the root object's place-name window (not owned)
    // and `cursorSet` the field sprite set whose frames 1..6 animate the message prompt.
    void CreateFieldWindows(TLocationWindow* location, render::TGraphicSetHandle cursorSet);
    // The current message window, else the open choice window, else the active notice window, else the active
    // record window runs its Input; false when none does and the scene takes the input itself.
    bool RouteWindowInput();
    // Place-name, message 1 and 2, choice, notice and record windows, in this order. A field scene steps the
    // place-name window on its own, under its fade, and the others after the fade (StepEventWindows).
    void StepWindows();
    void StepLocationWindow();
    // Message 1 and 2, choice, notice and record windows, in this order.
    void StepEventWindows();
    // Message window 2 for window number 2, else message window 1.
    TMessageWindow& MessageWindowFor(int32_t number);

    std::unique_ptr<TMessageWindow> MessageWindow1, MessageWindow2;
    std::unique_ptr<TSelectWindow> SelectWindow;
    std::unique_ptr<TNoticeWindow> NoticeWindow;
    std::unique_ptr<TMoneyWindow> MoneyWindow;
    // Made by the event program that shows it.
    std::unique_ptr<TPlayInfoWindow> PlayInfoWindow;
    TLocationWindow* LocationWindow = nullptr;
    // The message window that takes the field's input, or none.
    TMessageWindow* CurrentMessageWindow = nullptr;
};

} // namespace game
