#include "menu/uStSystemConfigWindow.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemTab.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

namespace menu {

namespace {
// The title's entry "コンフィグ".
constexpr int32_t TitleConfig = 3;
} // namespace

TStSystemConfigWindow::TStSystemConfigWindow(TStSystemManager& owner)
    : game::TWindowObject(24, 48, 592, 380, false), NameTexture(NewMenuTexture(256, 16)), Owner(owner) {
    Shown = true;
    RenderMenuText(*NameTexture, game::Font16, 0, 0, rtl::SJ("コンフィグ"));
}

TStSystemConfigWindow::~TStSystemConfigWindow() = default;

void TStSystemConfigWindow::Step() {
    Update();
    Draw();
}

void TStSystemConfigWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawLabel2D(X + 32, Y + 32, NameTexture.get(), render::ColorWhite, render::ColorBlack);
}

void TStSystemConfigWindow::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in || !in->ButtonPressed(ButtonCancel, MenuButtonWait)) return;
    PlayMenuSound(SoundCancel);
    if (TitleMode) {
        if (game::PlayInfo) game::PlayInfo->ShowTitle(TitleConfig);
    } else {
        Owner.FocusWindow = Owner.TabWindow.get();
    }
}

} // namespace menu
