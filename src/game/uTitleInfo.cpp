#include "game/uTitleInfo.h"

#include "core/uGeometry.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "game/uTransInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <functional>

namespace game {

namespace {
// The camp menu's system entry, where it is laid out when the title opens its load or config screen.
constexpr int32_t SystemEntry = 8;
constexpr int32_t ConfirmWait = 40;
} // namespace

TTitleInfo::TTitleInfo() {
    Background = LoadSystemPicture("title-back");
    for (int32_t i = 1; i <= EntryCount; ++i) {
        EntryTextures[i] = std::make_unique<platform::gfx::Texture>(128, 32);
        EntryPos[i] = core::MakePoint(256, 256 + 44 * i);
    }
    RenderMenuTexts();
    Cursor = 1;
    // A slot that exists but cannot be read counts as absent, so a damaged file never keeps the title away.
    for (int32_t slot = 1; slot <= SaveSlotCount; ++slot) {
        TSaveSlotInfo info;
        if (ReadSaveSummary(slot, info)) {
            Cursor = 2;
            break;
        }
    }
    Selected = false;
}

TTitleInfo::~TTitleInfo() = default;

void TTitleInfo::RenderMenuTexts() {
    // Without the main form's writer (tools, some tests) the entries stay blank.
    if (!TextWriter) return;
    TextWriter->SetFont(Font24);
    for (int32_t i = 1; i <= EntryCount; ++i) {
        platform::gfx::Texture& texture = *EntryTextures[i];
        texture.FillRect(texture.Bounds(), 0);
        TextWriter->TextOut(texture, 0, 0, rtl::SJ(EntryTexts[i]));
    }
}

void TTitleInfo::Step() {
    // Asked before the input, which may start the sweep.
    const bool draw = PlayInfo->IsDrawFrame();
    Input();
    Update();
    if (draw) Draw();
}

void TTitleInfo::Input() {
    if (Selected || !MainInput) return;
    TPlayInfo& owner = *PlayInfo;
    MainInput->PollWithKeyboard();
    MainInput->UpdateDirection();
    MainInput->UpdateButtons();
    if (MainInput->DirectionRepeat(20, 1) && core::CycleVertical(Cursor, 1, EntryCount, MainInput->Direction))
        owner.Music->PlaySound(1, 0);
    if (!MainInput->ButtonPressed(0, ConfirmWait)) return;

    std::function<void()> completion;
    int32_t speed = 0;
    if (Cursor == 1) {
        owner.Music->PlaySound(2, 0);
        speed = 2;
        completion = [&owner] { owner.NewGame(); };
    } else {
        if (Cursor == 2)
            completion = [&owner] { owner.OpenLoad(); };
        else
            completion = [&owner] { owner.OpenConfig(); };
        owner.Music->PlaySound(2, 0);
        // The camp menu is laid out on its system entry before the screen it hosts is shown.
        owner.StatusInfo->SnapEntries(SystemEntry);
        owner.StatusInfo->EntryCursor = SystemEntry;
        speed = 8;
    }
    Selected = true;
    owner.Transition = std::make_unique<TTransInfo1>(0, speed);
    owner.Transition->OnFinished = std::move(completion);
}

void TTitleInfo::Draw() {
    if (Background)
        render::DrawTextureRect(core::TRect{0, 0, Background->ImageWidth(), Background->ImageHeight()},
                                Background.get(), render::ColorWhite, 0.0f);
    for (int32_t i = 1; i <= EntryCount; ++i)
        render::DrawLabel2D(EntryPos[i].X, EntryPos[i].Y, EntryTextures[i].get(),
                            i == Cursor ? render::ColorWhite : render::ColorGrey, render::ColorBlack);
}

void TTitleInfo::KeyDown(uint16_t key) {
    // F12 on the title ends the program.
    if (key == 123 && fMain) fMain->FormClose();
}

} // namespace game
