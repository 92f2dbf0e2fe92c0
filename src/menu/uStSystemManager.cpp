#include "menu/uStSystemManager.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"

namespace menu {

namespace {
constexpr TGuideLine SlotGuide[] = {{1, "決定", GuideIconDecide, 0}, {1, "もどる", GuideIconCancel, 0}};
} // namespace

void TStSystemManager::ReadSummaries() {
    for (int32_t slot = 1; slot <= game::SaveSlotCount; ++slot)
        Summaries[slot].Readable = game::ReadSaveSummary(slot, Summaries[slot].Info);
}

void TStSystemManager::Open() {
    OpenTab(TTab::Save, false);
}

void TStSystemManager::OpenTab(TTab tab, bool titleMode) {
    Tab = tab;
    TitleMode = titleMode;
    ScreenMode = titleMode ? BattleScreenMode : CampScreenMode;
    Cursor = 1;
    Fade.Open();
    GuideState = 0;
    ReadSummaries();
}

void TStSystemManager::OpenLoadFromTitle() {
    OpenTab(TTab::Load, true);
}

void TStSystemManager::OpenConfigFromTitle() {
    OpenTab(TTab::Config, true);
}

void TStSystemManager::Step() {
    if (!Fade.Closing) Input();
    Update();
    DrawTab();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    HandBackWhenFaded();
}

void TStSystemManager::Update() {
    Fade.Update();
    ChooseGuide(1, SlotGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStSystemManager::Input() {
    auto* play = game::PlayInfo;
    input::TInputData* in = PollMenuInput();
    if (!in || !play) return;
    const bool slots = Tab != TTab::Config;
    if (slots && in->DirectionRepeat(12, 4) && (in->IsUp() || in->IsDown())) {
        if (in->IsUp())
            Cursor = Cursor == 1 ? game::SaveSlotCount : Cursor - 1;
        else
            Cursor = Cursor == game::SaveSlotCount ? 1 : Cursor + 1;
        PlayMenuSound(SoundCursor);
    }
    if (slots && in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        const bool done = Tab == TTab::Save ? game::SaveGame(Cursor) : game::LoadGame(Cursor);
        PlayMenuSound(done ? SoundDecide : SoundRefusal);
        if (done && Tab == TTab::Save) ReadSummaries();
        if (done && Tab == TTab::Load) {
            // The loaded game is on its map now; the camp menu opens on its root next time.
            TitleMode = false;
            if (Root) Root->ActiveChild = Root;
        }
        return;
    }
    if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        if (TitleMode) {
            play->ShowTitle(Tab == TTab::Load ? 2 : 3);
        } else {
            Fade.StartClosing();
            if (StatusInfo) StatusInfo->LayoutEntries(0);
        }
    }
}

void TStSystemManager::DrawTab() const {
    using render::MakeColor;
    render::FillRect(core::TRect{0, 0, 640, 480}, MakeColor(1, 255, 20, 30, 60), 0.0f);
    if (Tab != TTab::Config) {
        // One row per slot, clear of the system entry at (480, 440): its number, and for a readable slot the
        // leader's level and the money.
        for (int32_t slot = 1; slot <= game::SaveSlotCount; ++slot) {
            const int32_t y = 16 + (slot - 1) * 21;
            const bool current = slot == Cursor;
            render::FillRect(core::TRect{40, y, 460, y + 18},
                             current ? MakeColor(1, 255, 90, 110, 170) : MakeColor(1, 255, 40, 50, 90), 0.0f);
            render::DrawNumber(48, y + 1, slot, 2, 16, render::ColorWhite);
            if (Summaries[slot].Readable) {
                render::DrawNumber(120, y + 1, Summaries[slot].Info.LeaderLevel, 2, 16,
                                   MakeColor(1, 255, 200, 230, 255));
                render::DrawNumber(340, y + 1, Summaries[slot].Info.Money, 8, 16, MakeColor(1, 255, 255, 230, 120));
            }
        }
    } else {
        render::FillRect(core::TRect{120, 120, 520, 360}, MakeColor(1, 255, 40, 50, 90), 0.0f);
        render::DrawNumber(136, 136, game::PlayInfo ? game::PlayInfo->Options.FrameSkip : 1, 1, 16, render::ColorWhite);
    }
}

void TStSystemManager::Draw() {
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(SystemEntry);
}

void TStSystemManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    out.Add(prefix + ".tab", Tab == TTab::Save ? "save" : Tab == TTab::Load ? "load" : "config");
    out.Add(prefix + ".cursor", Cursor);
}

} // namespace menu
