/*
 * Runs the settings screen, in which one window at a time holds the focus: the character strip,
 * the control page or the behaviour page. Party slot 1 leads to the control page and other slots
 * to the behaviour page. Step gives input to the focused window, which may move the focus, and
 * then updates, draws and checks for the hand-back. The camp menu is left through a fade, a battle
 * at once through the hooks in BattleScreenLink.
 */
#include "menu/uStSettingManager.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStControlGuide.h"
#include "menu/uStSettingWindows.h"
#include "menu/uStatusInfo.h"

namespace menu {

namespace {
// Guide states: 1 the input-type page, 2 the behaviour page, 3 the strip, 4 a pull-down open on either page.
constexpr int32_t GuideInputTypes = 1, GuideBehaviour = 2, GuideStrip = 3, GuidePulldown = 4;
// Each state has one decide and one cancel line; Update picks the state from the focus.
constexpr TGuideLine SettingGuide[] = {
    {GuideInputTypes, "設定", GuideIconDecide, 0}, {GuideInputTypes, "キャンセル", GuideIconCancel, 0},
    {GuideBehaviour, "設定", GuideIconDecide, 0},  {GuideBehaviour, "キャンセル", GuideIconCancel, 0},
    {GuideStrip, "決定", GuideIconDecide, 0},      {GuideStrip, "メニューに戻る", GuideIconCancel, 0},
    {GuidePulldown, "決定", GuideIconDecide, 0},   {GuidePulldown, "キャンセル", GuideIconCancel, 0},
};
} // namespace

// ---- strip ----

TStSettingStatusWindow::TStSettingStatusWindow(TStSettingManager& owner) : Owner(owner) {}

void TStSettingStatusWindow::Draw() {
    TStMiniStatusWindow::Draw();
    if (Owner.FocusWindow == this) DrawArrows();
}

void TStSettingStatusWindow::Input() {
    // Step keeps passing input during the fade-out, so the strip itself must ignore it.
    if (Owner.Fade.Closing) return;
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    // Runs before the buttons are read, so a decide in the same frame opens the page that belongs
    // to the slot as it stands afterwards.
    CyclePartySlot(Owner, *in, 20, 2);
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        // The two pages are different classes, so one branch is cast to the shared base to give
        // the conditional expression a single type. The slot rule is the one in PageOfSlot and
        // must stay in step with it.
        TStSettingPageWindow* page = Owner.PartySlot == 1
                                         ? static_cast<TStSettingPageWindow*>(Owner.ControlWindow.get())
                                         : Owner.AlgorithmWindow.get();
        Owner.FocusWindow = page;
        page->ShowHelp(page->CursorRow);
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        // In the camp, Step hands control back once the fade is over; in a battle nothing fades
        // and the return happens in this call.
        if (Owner.ScreenMode == CampScreenMode) {
            Owner.Fade.StartClosing();
            if (StatusInfo) StatusInfo->LayoutEntries(0);
        } else {
            Owner.ReturnToBattle();
        }
    }
}

// ---- manager ----

TStSettingManager::TStSettingManager() {
    ControlWindow = std::make_unique<TStSettingControlWindow>(*this);
    AlgorithmWindow = std::make_unique<TStSettingAlgorithmWindow>(*this);
    StatusWindow = std::make_unique<TStSettingStatusWindow>(*this);
    // FocusWindow does not own its target; it points at one of the three windows created above.
    FocusWindow = AlgorithmWindow.get();
}

TStSettingManager::~TStSettingManager() = default;

core::TManagementObject* TStSettingManager::PageOfSlot() const {
    if (PartySlot == 1) return ControlWindow.get();
    return AlgorithmWindow.get();
}

// The focus starts on the page itself, so the strip is not the first window to receive input.
void TStSettingManager::Open() {
    RefreshCharacter();
    GuideState = 0;
    FocusWindow = PageOfSlot();
    Fade.Open();
}

void TStSettingManager::RefreshCharacter() {
    ControlWindow->BindController(PlayerData);
    AlgorithmWindow->BindCharacter(PlayerData);
    // The record's own number takes precedence; CharacterNumber serves only when there is no
    // record.
    StatusWindow->ShowCharacter(PlayerData ? PlayerData->CharacterNo : CharacterNumber);
}

// Opens the screen for one player's own controls. The slot, record and number must be set before
// Open, which binds the windows from them.
void TStSettingManager::OpenFromBattle(int32_t player, game::TPlayerDataObject* record) {
    game::MenuController = player;
    if (StatusInfo) StatusInfo->SnapEntries(SettingEntry);
    ScreenMode = BattleScreenMode;
    PartySlot = player;
    PlayerData = record;
    CharacterNumber = record ? record->CharacterNo : 0;
    RefreshCharacter();
    Open();
    ControlWindow->BindController(record);
    // Must follow Open, which focuses the page of the slot: for player 3 that would be the
    // behaviour page, but from a battle the control page is wanted for every player.
    FocusWindow = ControlWindow.get();
}

// Each hook is optional and is skipped when unset; the focus goes back first, then the settings
// are applied and the commands reloaded.
void TStSettingManager::ReturnToBattle() {
    if (BattleScreenLink.FocusCommandWindow) BattleScreenLink.FocusCommandWindow();
    if (BattleScreenLink.ApplyControlSettings) BattleScreenLink.ApplyControlSettings();
    if (BattleScreenLink.ReloadPlayerCommands) BattleScreenLink.ReloadPlayerCommands();
}

void TStSettingManager::Step() {
    if (FocusWindow) FocusWindow->Input();
    StatusWindow->Step();
    // Reads FocusWindow afresh, because the Input above may have moved the focus.
    if (FocusWindow) FocusWindow->Step();
    // While the strip has the focus, the page beside it would otherwise not be stepped.
    if (FocusWindow == StatusWindow.get()) PageOfSlot()->Step();
    Update();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    HandBackWhenFaded();
}

void TStSettingManager::Update() {
    Fade.Update();
    // The strip's guide is the default. A page that does not have its own input has a pull-down
    // open, which takes the pull-down's guide on either page.
    int32_t state = GuideStrip;
    if (FocusWindow == ControlWindow.get())
        state = ControlWindow->HasOwnInput() ? GuideInputTypes : GuidePulldown;
    else if (FocusWindow == AlgorithmWindow.get())
        state = AlgorithmWindow->HasOwnInput() ? GuideBehaviour : GuidePulldown;
    ChooseGuide(state, SettingGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStSettingManager::Draw() {
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(SettingEntry);
}

void TStSettingManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    out.Add(prefix + ".focus", FocusWindow ? FocusWindow->ClassName() : "none");
    // While the strip has the focus, the page reported is the one its slot leads to.
    const core::TManagementObject* page = FocusWindow == StatusWindow.get() ? PageOfSlot() : FocusWindow;
    out.Add(prefix + ".page", page == ControlWindow.get() ? 1 : 2);
    ControlWindow->DumpState(prefix + ".control", out);
    AlgorithmWindow->DumpState(prefix + ".algorithm", out);
}

} // namespace menu
