/*
 * Runs a screen of windows around one character's entries, with a single window holding the input
 * at a time. TStCommandScreen::Step first gives the input to the focused window, then updates and
 * draws, so a change of focus already decides what is drawn in the same frame. The windows refer
 * back to the screen and change its shared state: the focus, the list's Mode and MarkedSlot, and
 * the InputFocus that marks an open pick. CommandList and the owned windows have to exist before
 * Open, RefreshCharacter or Step runs, since they are used without a null test.
 */
#include "menu/uStCommandScreen.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStControlGuide.h"
#include "menu/uStDetailWindow.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <vector>

namespace menu {

TBattleScreenLink BattleScreenLink;

namespace {
constexpr core::TBlendColor MarkedBar{1, 255, 0, 192, 192};

bool HasShortcutInputType(uint8_t type) {
    return type == 1 || type == 2;
}
} // namespace

// ---- the command lists ----

TStSlotListWindow::TStSlotListWindow(TStCommandScreen& screen, TListRole role, const TListLayout& layout)
    : TStCommandListObject(layout), Role(role), Screen(screen) {}

// Input is not called from here: the screen calls it on the focused window, and the shortcut
// window passes it on to the pick list during a pick.
void TStSlotListWindow::Step() {
    Update();
    Draw();
}

void TStSlotListWindow::Update() {
    RefreshCurrentIndex();
    UpdateCurrentEntry();
    PlaceScrollBar();
}

void TStSlotListWindow::UpdateCurrentEntry() {
    // The entries list is focused through the screen, the pick list through the shortcut window's
    // InputFocus. Only the focused list sets the detail, so the two do not overwrite each other.
    const bool focused = Role == TListRole::Entries
                             ? Screen.Focus() == this
                             : Screen.ShortcutWindow && Screen.ShortcutWindow->InputFocus == this;
    if (focused) {
        Screen.Detail->ShowNumber(EntryNumber(CurrentIndex));
        HighlightPulse.Advance(HighlightColor.A, PulseRising);
    } else if (Role == TListRole::Entries) {
        CatchHighlight(HighlightColor, PulseRising);
    } else {
        // The pick list shows no bar until a pick starts.
        HighlightColor.A = 0;
        PulseRising = true;
    }
}

void TStSlotListWindow::Draw() {
    TStListObject::Draw();
    if (Screen.Focus() != Screen.Strip.get()) {
        const uint8_t pulse = HighlightColor.A;
        switch (Mode) {
        case ListRearranging:
            // MarkedSlot counts through the whole list, the cell within the page: with 2 columns
            // and TopRow 3, entry 9 is cell 3. With TopRow 5 it would be -1, off the page.
            if (const int32_t marked = MarkedSlot - TopRow * Columns; MarkedSlot != 0 && CellHasEntry(marked))
                DrawCellBar(marked, MarkedBar);
            DrawCellBar(CursorInPage, core::TBlendColor{1, pulse, 0, 255, 255});
            break;
        case ListUseSetting:
            DrawCellBar(CursorInPage, core::TBlendColor{1, pulse, 220, 220, 220});
            break;
        default:
            DrawCursorBar();
            break;
        }
    }
    DrawCells();
    PutScrollBar();
}

void TStSlotListWindow::Input() {
    TStListObject::Input();
    // A choice over the list has the input.
    if (InputFocus) return;
    if (input::TInputData* in = MenuInput()) AnswerButtons(*in);
    if (Role == TListRole::Entries && StatusInfo && StatusInfo->TakeMenu(Screen.PartySlot)) PlayMenuSound(SoundDecide);
}

void TStSlotListWindow::DecideEntry(int32_t entry) {
    if (Role == TListRole::Pick) {
        // Without a character Shortcut returns null and the pick ends with nothing written. The
        // slot is one byte, so entry numbers have to fit in 0..255.
        PlayMenuSound(SoundDecide);
        // An empty entry clears the slot.
        if (uint8_t* shortcut = Screen.ShortcutWindow->Shortcut(Screen.ShortcutWindow->Slot))
            *shortcut = uint8_t(EntryNumber(entry));
        Screen.ShortcutWindow->InputFocus = nullptr;
        return;
    }
    switch (Mode) {
    case ListRearranging:
        PlayMenuSound(SoundDecide);
        // The first decide marks an entry and the second swaps: 3, then 10, calls SwapEntries(3,
        // 10) and clears the mark, with the mode still on for the next pair. Deciding twice on one
        // entry calls SwapEntries(3, 3), which the subclass has to accept.
        if (MarkedSlot != 0) {
            SwapEntries(MarkedSlot, entry);
            MarkedSlot = 0;
        } else {
            MarkedSlot = entry;
        }
        break;
    case ListUseSetting:
        PlayMenuSound(SoundDecide);
        ToggleUseFlag(entry);
        break;
    default:
        UseEntry(entry);
        break;
    }
}

void TStSlotListWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    if (Role == TListRole::Pick) {
        Screen.ShortcutWindow->InputFocus = nullptr;
        return;
    }
    // Each cancel takes back one step: first the mark, then the mode with its label, and only then
    // does it leave the list.
    if (Mode != ListNormal) {
        if (MarkedSlot != 0) {
            MarkedSlot = 0;
        } else {
            Mode = ListNormal;
            Screen.ShowTag(0);
        }
    } else if (game::MenuController == 1) {
        // The first controller alone reaches the strip; another one gives the menu back in the
        // camp or returns to the battle.
        Screen.SetFocus(Screen.Strip.get());
    } else if (Screen.ScreenMode == CampScreenMode) {
        // The menu goes back to the first controller.
        game::MenuController = 1;
    } else {
        Screen.ReturnToBattle();
    }
}

void TStSlotListWindow::Submenu() {
    if (Role == TListRole::Pick || Mode != ListNormal) return;
    PlayMenuSound(SoundDecide);
    Screen.SetFocus(Screen.SubMenu.get());
}

void TStSlotListWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStListObject::DumpState(prefix, out);
    out.Add(prefix + ".mode", Mode);
    out.Add(prefix + ".marked", MarkedSlot);
}

// ---- the shortcut slots ----

int32_t ShortcutSlotAfter(int32_t slot, uint8_t direction) {
    // By BarPositions, slots 1 and 2 lie above 3 and 4, so a step of 2 changes the row and a step
    // of 1 runs on in order, from 2 to 3.
    switch (direction) {
    case 1:
    case 6:
        slot += 1;
        break;
    case 2:
        slot += 2;
        break;
    case 3:
        slot += 3;
        break;
    case 4:
    case 9:
        slot -= 1;
        break;
    case 7:
        slot -= 3;
        break;
    case 8:
        slot -= 2;
        break;
    default:
        break;
    }
    // A step is 3 at most, so one correction is enough for a slot in 1..4: direction 7 from slot 1
    // gives -2, then 2; direction 3 from slot 4 gives 7, then 3.
    if (slot < 1) slot += 4;
    if (slot > 4) slot -= 4;
    return slot;
}

TStUseSetWindow::TStUseSetWindow(TStCommandScreen& screen, std::string_view picture)
    : game::TWindowObject(24, 80, 592, 80, false), Picture(LoadStatusPicture(picture)), Screen(screen) {
    Shown = true;
}

TStUseSetWindow::~TStUseSetWindow() = default;

void TStUseSetWindow::Step() {
    Update();
    Draw();
}

void TStUseSetWindow::Update() {
    // The pick list has stepped just before and set the detail, so the slot must not replace its
    // number.
    if (Picking()) {
        HighlightColor.A = 200;
        PulseRising = true;
        return;
    }
    const uint8_t* shortcut = Shortcut(Slot);
    Screen.Detail->ShowNumber(shortcut ? *shortcut : 0);
    HighlightPulse.Advance(HighlightColor.A, PulseRising);
}

void TStUseSetWindow::Draw() {
    game::TWindowObject::Draw();
    // The clamp keeps the array index in 0..3. Slot 3 gives index 2, so with the window at (24,
    // 80) the bar runs from (36, 127) to (110, 151).
    const core::TPoint b = BarPositions[size_t(std::clamp(Slot, 1, 4) - 1)];
    render::FillRect(core::TRect{X + b.X, Y + b.Y, X + b.X + 74, Y + b.Y + 24}, HighlightColor, 0.0f);
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, render::ColorWhite);
    for (int32_t i = 1; i <= 4; ++i)
        if (const uint8_t* shortcut = Shortcut(i); shortcut && *shortcut != 0)
            DrawSlotEntry(*shortcut, X + NamePositions[size_t(i - 1)].X, Y + NamePositions[size_t(i - 1)].Y);
}

void TStUseSetWindow::Input() {
    if (Screen.Fade.Closing) return;
    if (Picking()) {
        Screen.PickList->Input();
        return;
    }
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    if (in->DirectionRepeat(20, 2)) {
        PlayMenuSound(SoundCursor);
        Slot = ShortcutSlotAfter(Slot, in->Direction);
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        InputFocus = Screen.PickList.get();
    }
    if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        Screen.ShowTag(0);
        Screen.SetFocus(Screen.CommandList);
    }
}

// ---- the strip ----

TStCommandStatusWindow::TStCommandStatusWindow(TStCommandScreen& screen) : Screen(screen) {}

void TStCommandStatusWindow::Update() {
    if (Screen.Focus() == this) Screen.Detail->Clear();
    TStMiniStatusWindow::Update();
}

void TStCommandStatusWindow::Draw() {
    TStMiniStatusWindow::Draw();
    if (Screen.Focus() == this) DrawArrows();
}

void TStCommandStatusWindow::Input() {
    // A further cancel during the fade-out would call StartClosing again and set CloseCounter back
    // to 0.
    if (Screen.Fade.Closing) return;
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    CyclePartySlot(Screen, *in, 20, 2);
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        Screen.SetFocus(Screen.CommandList);
    }
    if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        // In the camp the windows keep stepping through the fade until HandBackDue lets Step call
        // Close; in a battle no fade is started here.
        if (Screen.ScreenMode == CampScreenMode) {
            Screen.Fade.StartClosing();
            if (StatusInfo) StatusInfo->LayoutEntries(0);
        } else {
            Screen.ReturnToBattle();
        }
    }
}

// ---- the sub-menu ----

TStCommandSubmenuWindow::TStCommandSubmenuWindow(TStCommandScreen& screen, int32_t x, int32_t y, const char* fourthItem)
    : TStSubMenuWindow(x, y) {
    // The order has to match ChooseSubmenuItem, which switches on the item number counted from 1.
    const std::vector<std::string> items = {rtl::SJ("使用設定"), rtl::SJ("手動で並び替え"), rtl::SJ("名前で並び替え"),
                                            rtl::SJ(fourthItem)};
    SetItems(int32_t(items.size()), items);
    OnDecide = [&screen](int32_t item) { screen.ChooseSubmenuItem(item); };
    OnCancel = [&screen] { screen.CancelSubmenu(); };
}

// ---- the screen ----

TStCommandScreen::TStCommandScreen(int32_t entry, std::span<const TGuideLine> guide, const TGuideStates& states)
    : Entry(entry), GuideTable(guide), States(states) {}

// Defined here because deleting Detail needs the whole TStDetailWindow, which the header only
// declares.
TStCommandScreen::~TStCommandScreen() = default;

void TStCommandScreen::Open() {
    RefreshCharacter();
    GuideState = 0;
    DropChoices();
    SetFocus(CommandList);
    ShowTag(0);
    CommandList->Mode = ListNormal;
    Fade.Open();
}

void TStCommandScreen::RefreshCharacter() {
    // The windows hold copies of the pointer, so this has to run after each change of PlayerData
    // or they go on using the old character.
    CommandList->PlayerData = PlayerData;
    PickList->PlayerData = PlayerData;
    ShortcutWindow->PlayerData = PlayerData;
    SubMenu->PlayerData = PlayerData;
    Strip->ShowCharacter(PlayerData ? PlayerData->CharacterNo : CharacterNumber);
}

void TStCommandScreen::DropChoices() {
    // While the list's InputFocus is set its Input stops before the buttons, so a leftover choice
    // would leave them dead.
    CommandList->InputFocus = nullptr;
    ShortcutWindow->InputFocus = nullptr;
}

void TStCommandScreen::FocusList() {
    DropChoices();
    SetFocus(CommandList);
    // Calls off a fade-out under way but leaves FadeCounter alone, so no new fade from black
    // begins.
    Fade.Closing = false;
}

void TStCommandScreen::Close() {
    if (Root) Root->ActiveChild = Root;
}

void TStCommandScreen::OpenFromBattle(int32_t partySlot, game::TPlayerDataObject* record) {
    if (StatusInfo) StatusInfo->SnapEntries(Entry);
    ScreenMode = BattleScreenMode;
    PartySlot = partySlot;
    PlayerData = record;
    CharacterNumber = record ? record->CharacterNo : 0;
    RefreshCharacter();
    FocusList();
}

void TStCommandScreen::HandBackToBattle() const {
    if (BattleScreenLink.FocusCommandWindow) BattleScreenLink.FocusCommandWindow();
}

void TStCommandScreen::ShowTag(int32_t n) const {
    if (StatusInfo && StatusInfo->SubTag) StatusInfo->SubTag->SetTag(n);
}

bool TStCommandScreen::UsesShortcutWindow() const {
    const auto* play = game::PlayInfo;
    if (!play || !play->Options.Controllers.InRange(game::MenuController)) return false;
    // Party place 2 with controller 1 gives false whatever the input type; with controller 2 the
    // type alone decides.
    return (PartySlot == 1 || game::MenuController != 1) &&
           HasShortcutInputType(ShortcutInputType(play->Options.Controllers[game::MenuController]));
}

void TStCommandScreen::ChooseSubmenuItem(int32_t item) {
    if (item < 1 || item > 4) return;
    PlayMenuSound(SoundDecide);
    switch (item) {
    case 1:
        ShowTag(TagUseSetting);
        if (UsesShortcutWindow()) {
            SetFocus(ShortcutWindow.get());
            // Leaves before the SetFocus at the end, which would take the focus from the shortcut
            // window.
            return;
        }
        CommandList->Mode = ListUseSetting;
        break;
    case 2:
        ShowTag(TagRearranging);
        CommandList->Mode = ListRearranging;
        // With an old mark left here, the first decide would swap instead of marking.
        CommandList->MarkedSlot = 0;
        break;
    case 3:
        if (PlayerData) SortByName();
        break;
    default:
        if (PlayerData) SortByKind();
        break;
    }
    SetFocus(CommandList);
}

void TStCommandScreen::CancelSubmenu() {
    PlayMenuSound(SoundCancel);
    SetFocus(CommandList);
}

// A focus that matches none of the windows tested counts as the target choice, so another
// focusable window needs its own test before the last return.
int32_t TStCommandScreen::GuideStateOfFocus() const {
    const core::TManagementObject* focus = Focus();
    if (focus == CommandList) {
        if (CommandList->Mode == ListNormal) return States.List;
        return CommandList->Mode == ListRearranging ? States.Rearranging : 0;
    }
    if (focus == SubMenu.get()) return States.SubMenu;
    if (focus == Strip.get()) return States.Strip;
    if (focus == ShortcutWindow.get()) return ShortcutWindow->Picking() ? States.Picking : States.Shortcuts;
    // The target choice, where the kind has one.
    return focus ? States.Target : 0;
}

void TStCommandScreen::Update() {
    Fade.Update();
    if (const int32_t state = GuideStateOfFocus(); state != 0) ChooseGuide(state, GuideTable);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStCommandScreen::Step() {
    if (core::TManagementObject* focus = Focus()) focus->Input();
    Update();
    // Asked again because the Input above may have moved the focus. The pick list steps first, so
    // the shortcut window is drawn over it.
    if (Focus() == ShortcutWindow.get()) {
        PickList->Step();
        ShortcutWindow->Step();
    } else {
        CommandList->Step();
    }
    StepOverLists();
    Detail->Step();
    // The dim covers what has been drawn so far; the strip, label and guide follow it and keep
    // their brightness.
    if (Focus() == SubMenu.get()) {
        DrawDim();
        SubMenu->Step();
    }
    Strip->Step();
    if (StatusInfo && StatusInfo->SubTag) StatusInfo->SubTag->Step();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    if (Fade.HandBackDue()) Close();
}

void TStCommandScreen::Draw() {
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(Entry);
}

void TStCommandScreen::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    const core::TManagementObject* focus = Focus();
    out.Add(prefix + ".focus", focus ? focus->ClassName() : "none");
    CommandList->DumpState(prefix + ".list", out);
    PickList->DumpState(prefix + ".pick", out);
    out.Add(prefix + ".shortcut.slot", ShortcutWindow->Slot);
    out.Add(prefix + ".shortcut.picking", int32_t(ShortcutWindow->Picking()));
    out.Add(prefix + ".detail", Detail->ShownNumber());
    // Without a character the keys from .spells on are missing, not empty.
    if (!PlayerData) return;
    const game::TPlayerDataObject& c = *PlayerData;
    std::vector<int32_t> spells, spellUse, skills, skillEnabled, skillUse;
    for (const game::TMagicSlot& slot : c.Magic) {
        spells.push_back(slot.MagicId);
        spellUse.push_back(slot.CpuAllowed);
    }
    for (const game::TSkillSlot& slot : c.Skills) {
        skills.push_back(slot.SkillId);
        skillEnabled.push_back(slot.Enabled);
        skillUse.push_back(slot.CpuAllowed);
    }
    out.AddList(prefix + ".spells", spells);
    out.AddList(prefix + ".spell_use", spellUse);
    out.AddList(prefix + ".skills", skills);
    out.AddList(prefix + ".skill_enabled", skillEnabled);
    out.AddList(prefix + ".skill_use", skillUse);
    out.AddList(prefix + ".magic_shortcuts", c.BattleSettings.MagicShortcuts);
    out.AddList(prefix + ".skill_shortcuts", c.BattleSettings.SkillShortcuts);
}

} // namespace menu
