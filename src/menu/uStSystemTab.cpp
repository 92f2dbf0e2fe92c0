/*
 * Draws the strip of tabs at the top of the system screen and turns controller input into a choice
 * of tab. ShowTab sets CurrentTab and ShownWindow together; Step draws the list through
 * ShownWindow, and a decide hands that same pointer to the owner as its focus window. The
 * constructor leaves ShownWindow null, so ShowTab has to run before there is a list to draw or
 * focus.
 */
#include "menu/uStSystemTab.h"

#include "core/uGeometry.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStSystemManager.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <string>

namespace menu {

namespace {
constexpr const char* TabLabels[TStSystemTabWindow::TabCount] = {"セーブ", "ロード", "コンフィグ"};
// Font16 advances eight pixels a byte.
constexpr int32_t LabelAdvance = 8, LabelY = 10;
} // namespace

TStSystemTabWindow::TStSystemTabWindow(TStSystemManager& owner)
    : game::TWindowObject(24, 16, 592, 32, false), Owner(owner) {
    Shown = true;
    TMenuPictures pictures(render::WindowPieceArchive);
    for (int32_t n = 1; n <= TabCount; ++n) {
        TabPictures[n] = pictures.Load("window_system-tab-base" + std::to_string(n));
        const std::string label = rtl::SJ(TabLabels[n - 1]);
        // Sized to the text: "セーブ" is 6 bytes in Shift-JIS, so 48 pixels, which DrawTab centres at
        // (200 - 48) / 2 = 76 from the tab's left edge.
        LabelTextures[n] = NewMenuTexture(LabelAdvance * int32_t(label.size()), 16);
        RenderMenuText(*LabelTextures[n], game::Font16, 0, 0, label);
    }
}

TStSystemTabWindow::~TStSystemTabWindow() = default;

void TStSystemTabWindow::ShowTab(int32_t tab) {
    CurrentTab = tab;
    ShownWindow = Owner.WindowOfTab(tab);
}

uint8_t TStSystemTabWindow::InactiveGrey(int32_t tab) const {
    const auto* play = game::PlayInfo;
    const bool skipped = tab == LoadTab && play && play->Options.SkipLoadTab == 1;
    return Owner.ScreenMode == CampScreenMode && !skipped ? 192 : 128;
}

void TStSystemTabWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, Owner.FocusWindow == this);
}

void TStSystemTabWindow::Step() {
    Update();
    for (int32_t n = 1; n <= TabCount; ++n)
        if (n != CurrentTab) DrawTab(n, false);
    if (ShownWindow) ShownWindow->Step();
    // Tabs are 200 wide at a pitch of 196, so neighbours overlap by 4 pixels; drawing the current
    // one last keeps its edges whole.
    DrawTab(CurrentTab, true);
}

void TStSystemTabWindow::DrawTab(int32_t tab, bool active) const {
    if (!TabPictures.InRange(tab)) return;
    const uint8_t g = active ? 255 : InactiveGrey(tab);
    const core::TBlendColor colour{1, 255, g, g, g};
    const int32_t x = X + TabPitch * (tab - 1);
    render::DrawTexture2D(x, Y, TabPictures[tab].get(), 0.0f, colour);
    if (active && Owner.FocusWindow == this)
        render::FillRect(core::TRect{x + 8, Y + 6, x + 192, Y + 28}, HighlightColor, 0.0f);
    const Texture* label = LabelTextures[tab].get();
    const int32_t width = label ? label->ImageWidth() : 0;
    render::DrawLabel2D(x + (TabWidth - width) / 2, Y + LabelY, LabelTextures[tab].get(), colour, render::ColorBlack);
}

void TStSystemTabWindow::Input() {
    input::TInputData* in = game::MainInput;
    if (Owner.Fade.Closing || !in) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    int32_t tab = CurrentTab;
    if (in->DirectionRepeat(20, 2) && core::CycleHorizontal(tab, 1, TabCount, in->Direction)) {
        PlayMenuSound(SoundCursor);
        const auto* play = game::PlayInfo;
        // CurrentTab still holds the old tab here, so the comparison gives the direction of
        // travel: 1 to 2 becomes 3, and 3 to 2 becomes 1. The load tab must stay between two
        // others, or the extra step could leave 1..3.
        if (tab == LoadTab && play && play->Options.SkipLoadTab == 1) tab += tab < CurrentTab ? -1 : 1;
        CatchHighlight(HighlightColor, PulseRising);
        ShowTab(tab);
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        // When a direction fired in the same call, ShowTab has already run, so the focus goes to
        // the new tab's list.
        Owner.FocusWindow = ShownWindow;
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        Owner.StartClosing();
    }
}

} // namespace menu
