/*
 * Runs a minimal menu screen that shows a name, optionally a character's strip, and waits for
 * cancel. Step drives each frame: input, updates, drawing and finally the hand-back. Cancel only
 * starts the fade-out, and control leaves through HandBackWhenFaded on a later part of the same
 * path.
 */
#include "menu/uStScreenStandIns.h"

#include "core/uStateDump.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStatusInfo.h"
#include "rtl/SjisText.h"

namespace menu {

namespace {
constexpr TGuideLine StandInGuide[] = {{1, "もどる", GuideIconCancel, 0}};
} // namespace

TStStandInScreen::TStStandInScreen(int32_t entry, const char* name, bool showsCharacter) : Entry(entry) {
    // Below the strip, clear of the entries' column.
    NameWindow = std::make_unique<TStInfoWindow>(24, 96, 448, 48);
    NameWindow->SetText(rtl::SJ(name));
    if (showsCharacter) Strip = std::make_unique<TStMiniStatusWindow>();
}

TStStandInScreen::~TStStandInScreen() = default;

void TStStandInScreen::Open() {
    RefreshCharacter();
    Fade.Open();
    GuideState = 0;
}

void TStStandInScreen::RefreshCharacter() {
    // The strip follows CharacterNumber, not PlayerData, and exists only if the constructor was
    // asked for it.
    if (Strip) Strip->ShowCharacter(CharacterNumber);
}

void TStStandInScreen::Step() {
    // Input stops once the fade-out runs, so a second cancel cannot start it again.
    if (!Fade.Closing) Input();
    Update();
    NameWindow->Step();
    if (Strip) Strip->Step();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    // Comes last, so the frame is fully updated and drawn before control can pass on.
    HandBackWhenFaded();
}

void TStStandInScreen::Update() {
    Fade.Update();
    ChooseGuide(1, StandInGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStStandInScreen::Draw() {
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(Entry);
}

void TStStandInScreen::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in || !in->ButtonPressed(ButtonCancel, MenuButtonWait)) return;
    PlayMenuSound(SoundCancel);
    Fade.StartClosing();
    if (StatusInfo) StatusInfo->LayoutEntries(0);
}

void TStStandInScreen::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    // Writes 0 when no character record is held.
    out.Add(prefix + ".player_data", PlayerData ? PlayerData->CharacterNo : 0);
}

TStSettingManager::TStSettingManager() : TStStandInScreen(SettingEntry, "設定", true) {}

} // namespace menu
