/*
 * Runs the camp menu's item screen: browsing and sorting the item box, and using an item on a
 * party member. The manager's Step sends input to ActiveChild alone, which is the list, the
 * sub-menu or the target choice borrowed from StatusInfo, and then updates and draws the parts. A
 * decide in the list either toggles the setting item at once or opens the target choice, whose
 * decision comes back through its Decided flag. UseItem applies an effect without touching the
 * box; UseOnDecidedTarget removes the copy afterwards, and only if the effect took.
 */
#include "menu/uStItemScreen.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <vector>

namespace menu {

namespace {

// The list: 2 columns of 16 rows over the 256 slots; the bar's track leaves it 324 pixels to move.
constexpr TListLayout ItemListLayout{
    .X = 24,
    .Y = 16,
    .Width = 592,
    .Height = 380,
    .Columns = 2,
    .RowsPerPage = 16,
    .EntryCount = core::TItemBoxObject::SlotCount,
    .LastTopRow = 112,
    .CellX = 16,
    .CellY = 20,
    .CellStepX = 308,
    .CellStepY = 22,
    .Titles = {{{"Name", 16, 0}, {"Num.", 240, 0}, {"Name", 324, 0}, {"Num.", 548, 0}}},
    .TrackLength = 370,
    .BarHeight = 46,
};

// The first number of each entry is the guide state it belongs to, one of the four constants
// below.
constexpr TGuideLine ItemGuide[] = {
    {1, "アイテム使用", GuideIconDecide, 0},   {1, "メニューに戻る", GuideIconCancel, 0},
    {1, "ページスクロール", GuideIconPage, 1}, {1, "サブメニュー", GuideIconSubmenu, 1},
    {2, "決定", GuideIconDecide, 0},           {2, "キャンセル", GuideIconCancel, 0},
    {3, "決定", GuideIconDecide, 0},           {3, "キャンセル", GuideIconCancel, 0},
    {4, "入れ替え", GuideIconDecide, 0},       {4, "キャンセル", GuideIconCancel, 0},
};
constexpr int32_t GuideList = 1, GuideTarget = 2, GuideSubmenu = 3, GuideRearranging = 4;

constexpr core::TBlendColor MarkedBar{1, 255, 0, 192, 192};
// Item kinds consumed by a use, and the kind of the books that teach a spell.
constexpr int32_t UseKind = 1, SpellBookKind = 2;
// The item that toggles switch 1023, and what its help line adds while the switch is on or off.
constexpr int32_t SettingItem = 70;
constexpr int32_t SettingSwitch = 1023;
constexpr const char* SettingOff = "　現在の設定：なし";
constexpr const char* SettingOn = "　現在の設定：あり";

// What the items with a fixed effect do here; HP, MP and experience are stored values.
enum class TItemEffect { RestoreHP, RestoreMP, RestoreAll, GainExperience, ToggleSwitch };
struct TItemUse {
    int32_t Item;
    TItemEffect Effect;
    int32_t Amount; // the switch of ToggleSwitch
};
// UseItem searches this table before it looks at the item's kind, so an item listed here gets this
// effect even if it is a spell book.
constexpr TItemUse ItemUses[] = {
    {1, TItemEffect::RestoreHP, 5000},        {2, TItemEffect::RestoreHP, 20000},
    {3, TItemEffect::RestoreHP, 50000},       {5, TItemEffect::RestoreMP, 500},
    {6, TItemEffect::RestoreMP, 2000},        {19, TItemEffect::RestoreAll, 0},
    {60, TItemEffect::GainExperience, 10000}, {61, TItemEffect::GainExperience, 500},
    {62, TItemEffect::GainExperience, 2000},  {SettingItem, TItemEffect::ToggleSwitch, SettingSwitch},
};

// True when the effect took.
bool Apply(const TItemUse& use, game::TPlayerDataObject& c, game::TPlayInfo& play) {
    // A false result keeps the item, since UseOnDecidedTarget returns before it takes a copy from
    // the box. Restoring is therefore refused on a full value, while experience and the switch are
    // accepted every time.
    switch (use.Effect) {
    case TItemEffect::RestoreHP:
        if (c.HP >= c.MaxHP()) return false;
        c.AddHP(use.Amount);
        return true;
    case TItemEffect::RestoreMP:
        if (c.MP >= c.MaxMP()) return false;
        c.AddMP(use.Amount);
        return true;
    case TItemEffect::RestoreAll:
        // Refused only when both values are full: with full HP and one point of MP missing the
        // item is still used.
        if (c.HP >= c.MaxHP() && c.MP >= c.MaxMP()) return false;
        c.AddHP(c.MaxHP());
        c.AddMP(c.MaxMP());
        return true;
    case TItemEffect::GainExperience:
        c.AddExperience(uint32_t(use.Amount));
        return true;
    case TItemEffect::ToggleSwitch:
        // For this effect Amount is an index into Switches, not a quantity. Any non-zero value
        // becomes 0, and 0 becomes 1.
        play.Switches[use.Amount] = play.Switches[use.Amount] ? 0 : 1;
        return true;
    }
    return false;
}

// Null without a PlayInfo, so callers that get an item back may use PlayInfo without testing it
// again.
const game::TItemDataObject* ItemData(int32_t item) {
    const auto* play = game::PlayInfo;
    return play && play->Items.InRange(item) ? play->Items[item].get() : nullptr;
}

// Decides both the white or grey colour of a row and whether a decide opens the target choice, so
// the two agree. The setting item is handled before this test in Decide.
bool UsableHere(const game::TItemDataObject& item) {
    return item.UseScope == 1 || item.UseScope == 2;
}

// Points into the item box itself, not at a copy: a count read through it after AddItem is the new
// one. An empty slot still gives a pointer, so callers must look at ItemId as well.
core::TItemBoxSlot* BoxSlot(int32_t slot) {
    auto* play = game::PlayInfo;
    return play && play->ItemBox.Slots.InRange(slot) ? &play->ItemBox.Slots[slot] : nullptr;
}
} // namespace

// ---- list ----

TStItemListWindow::TStItemListWindow(TStItemManager& owner) : TStListObject(ItemListLayout), Owner(owner) {}

void TStItemListWindow::Step() {
    Update();
    Draw();
}

void TStItemListWindow::Update() {
    RefreshCurrentIndex();
    PulseHighlight(HighlightColor, PulseRising, Owner.ActiveChild == this);
    PlaceScrollBar();
    // The help window belongs to the manager, which hands it over in its constructor; without one
    // the list still scrolls and pulses.
    if (!InfoWindow) return;
    const core::TItemBoxSlot* slot = BoxSlot(CurrentIndex);
    const game::TItemDataObject* item = slot ? ItemData(slot->ItemId) : nullptr;
    if (!item) {
        InfoWindow->SetText("");
    } else if (item->Id == SettingItem) {
        const bool on = game::PlayInfo->Switches[SettingSwitch] != 0;
        InfoWindow->SetText(item->Text + rtl::SJ(on ? SettingOff : SettingOn));
    } else {
        InfoWindow->SetText(item->Text);
    }
}

void TStItemListWindow::Draw() {
    TStListObject::Draw();
    if (Mode == ItemListNormal) {
        DrawCursorBar();
    } else {
        // Turns a slot number into a cell of the visible page. With TopRow 3 and two columns, six
        // slots lie above the page, so marked slot 10 is cell 4. Results outside 1 to 32 are
        // scrolled out of view and get no bar.
        const int32_t markedCell = MarkedSlot - TopRow * Columns;
        if (MarkedSlot != 0 && markedCell >= 1 && markedCell <= Columns * RowsPerPage)
            DrawCellBar(markedCell, MarkedBar);
        // Drawn after the marked bar, so the cursor still shows when it stands on the marked cell.
        // Only the alpha follows the pulse; the colour is fixed.
        DrawCellBar(CursorInPage, core::TBlendColor{1, HighlightColor.A, 0, 255, 255});
    }
    // The names come after the bars so that the bars lie behind them.
    DrawCells();
    PutScrollBar();
}

void TStItemListWindow::DrawCell(int32_t cell, int32_t slot) {
    const core::TItemBoxSlot* s = BoxSlot(slot);
    const game::TItemDataObject* item = s ? ItemData(s->ItemId) : nullptr;
    if (!item) return;
    const core::TBlendColor colour = UsableHere(*item) ? render::ColorWhite : GreyText;
    const core::TPoint c = Cells[cell];
    item->DrawNameWithIcon(X + c.X, Y + c.Y, colour, render::ColorBlack);
    // The offset puts the count under its "Num." title: cells start at 16 and 324, and 224 further
    // gives 240 and 548, the positions in ItemListLayout.
    render::DrawNumber(X + c.X + 224, Y + c.Y + 1, s->Count, 2, 14, colour);
}

void TStItemListWindow::Input() {
    // Once the fade-out has begun no button may act, or a late press could use an item or move the
    // focus on a screen that is closing.
    if (Owner.Fade.Closing) return;
    TStListObject::Input();
    // OpenTargetChoice sets InputFocus and FocusList clears it; while it is set the list answers
    // no buttons.
    if (InputFocus) return;
    input::TInputData* in = MainInputAfterMenuPoll();
    if (!in) return;
    // All three buttons are asked every frame: a decide and a sub-menu in one frame both act.
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) Decide();
    if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) Cancel();
    if (in->ButtonPressed(ButtonSubmenu, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        Owner.ActiveChild = Owner.SubMenu.get();
    }
}

// While rearranging, the first decide marks a slot and the second exchanges it with the one under
// the cursor. Empty slots may take part, which is how an item moves to a free place, and choosing
// the marked slot again merely drops the mark. The mode stays on afterwards, so further pairs can
// follow until a cancel.
void TStItemListWindow::Decide() {
    auto* play = game::PlayInfo;
    if (Mode == ItemListRearranging) {
        PlayMenuSound(SoundDecide);
        if (MarkedSlot == 0) {
            MarkedSlot = CurrentIndex;
        } else {
            if (BoxSlot(MarkedSlot) && BoxSlot(CurrentIndex))
                std::swap(play->ItemBox.Slots[MarkedSlot], play->ItemBox.Slots[CurrentIndex]);
            MarkedSlot = 0;
        }
        return;
    }
    const core::TItemBoxSlot* slot = BoxSlot(CurrentIndex);
    if (!slot || slot->ItemId == 0) return;
    PlayMenuSound(SoundDecide);
    const game::TItemDataObject* item = ItemData(slot->ItemId);
    // The setting item needs no target. Character 1 is passed only because UseItem requires an
    // existing character; the toggle ignores it. No copy is consumed, as this path never reaches
    // UseOnDecidedTarget.
    if (slot->ItemId == SettingItem)
        Owner.UseItem(SettingItem, 1);
    else if (item && UsableHere(*item))
        Owner.OpenTargetChoice(CurrentIndex);
}

// Steps back one level per press: with a slot marked, the first cancel drops the mark, the second
// leaves rearranging and the third starts closing the screen.
void TStItemListWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    if (Mode == ItemListNormal) {
        Owner.Fade.StartClosing();
        if (StatusInfo) StatusInfo->LayoutEntries(0);
    } else if (MarkedSlot != 0) {
        MarkedSlot = 0;
    } else {
        Mode = ItemListNormal;
    }
}

void TStItemListWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStListObject::DumpState(prefix, out);
    out.Add(prefix + ".mode", Mode);
    out.Add(prefix + ".marked_slot", MarkedSlot);
}

// ---- sub-menu ----

TStItemSubmenuWindow::TStItemSubmenuWindow(TStItemManager& owner) : TStSubMenuWindow(247, 200), Owner(owner) {
    const std::vector<std::string> texts = {rtl::SJ("手動で並び替え"), rtl::SJ("名前で並び替え"),
                                            rtl::SJ("種類で並び替え")};
    SetItems(3, texts);
    // Each choice ends with the focus back on the list, even when there is no PlayInfo and a sort
    // is skipped. Manual rearranging only switches the list's mode; the exchanges happen in the
    // list's Decide.
    OnDecide = [this](int32_t item) {
        auto* play = game::PlayInfo;
        PlayMenuSound(SoundDecide);
        if (item == 1) {
            Owner.ListWindow->Mode = ItemListRearranging;
            // A mark left from an earlier round would turn the next decide into an exchange with
            // that old slot.
            Owner.ListWindow->MarkedSlot = 0;
        } else if (item == 2 && play) {
            play->ItemBox.SortByName(play->ItemNames());
        } else if (item == 3 && play) {
            play->ItemBox.SortByTable(play->ItemNames());
        }
        Owner.ActiveChild = Owner.ListWindow.get();
    };
    OnCancel = [this] {
        PlayMenuSound(SoundCancel);
        Owner.ActiveChild = Owner.ListWindow.get();
    };
}

void TStItemSubmenuWindow::Input() {
    MoveCursor();
    if (input::TInputData* in = MainInputAfterMenuPoll()) AnswerButtons(*in);
}

// ---- manager ----

TStItemManager::TStItemManager() {
    InfoWindow = std::make_unique<TStInfoWindow>(24, 396, 592, 32);
    Popup = std::make_unique<TStPopupWindow>(192, 128, 256, 32);
    ListWindow = std::make_unique<TStItemListWindow>(*this);
    SubMenu = std::make_unique<TStItemSubmenuWindow>(*this);
    ListWindow->InfoWindow = InfoWindow.get();
    // Borrowed from StatusInfo, so StatusInfo has to exist before this screen is built. Otherwise
    // the pointer stays null and OpenTargetChoice does nothing.
    TargetManager = StatusInfo ? StatusInfo->TargetInfoManager.get() : nullptr;
    ActiveChild = ListWindow.get();
    GuideState = 0;
}

TStItemManager::~TStItemManager() = default;

void TStItemManager::Open() {
    ListWindow->Mode = ItemListNormal;
    // 0 is none of the states 1 to 4, so the state chosen in the next Update differs from it.
    GuideState = 0;
    if (StatusInfo && StatusInfo->SubTag) StatusInfo->SubTag->SetTag(0);
    Fade.Open();
}

void TStItemManager::FocusList() {
    ActiveChild = ListWindow.get();
    // Changing ActiveChild alone is not enough: with InputFocus still set, the list's Input would
    // return before reading its buttons.
    ListWindow->InputFocus = nullptr;
}

void TStItemManager::Step() {
    // Input comes first and may change ActiveChild, so the rest of this Step already updates and
    // draws for the new focus.
    if (ActiveChild) ActiveChild->Input();
    Update();
    ListWindow->Step();
    if (TargetManager && ActiveChild == TargetManager) {
        DrawDim();
        // Its Input ran as the focused window's; the choice is drawn, then a decided target used, so the pop-up
        // shows the count left (0 for the last one) in the frame of the use.
        TargetManager->Draw();
        TargetManager->Update();
        if (TargetManager->Decided) UseOnDecidedTarget();
        Popup->Step();
    }
    InfoWindow->Step();
    if (ActiveChild == SubMenu.get()) {
        DrawDim();
        SubMenu->Step();
    }
    if (StatusInfo && StatusInfo->SubTag) StatusInfo->SubTag->Step();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    HandBackWhenFaded();
}

void TStItemManager::Update() {
    Fade.Update();
    int32_t state = ListWindow->Mode == ItemListRearranging ? GuideRearranging : GuideList;
    // Tested after the mode because the sub-menu can be opened while rearranging, and its own
    // guide must then win.
    if (ActiveChild == SubMenu.get())
        state = GuideSubmenu;
    else if (TargetManager && ActiveChild == TargetManager)
        state = GuideTarget;
    ChooseGuide(state, ItemGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStItemManager::Draw() {
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(ItemEntry);
}

bool TStItemManager::UseItem(int32_t item, int32_t character) {
    auto* play = game::PlayInfo;
    const game::TItemDataObject* data = ItemData(item);
    game::TPlayerDataObject* c =
        play && play->Characters.InRange(character) ? play->Characters[character].get() : nullptr;
    bool done = false;
    if (data && c) {
        const TItemUse* use = nullptr;
        // Each item appears once in the table, so running on past the match changes nothing.
        for (const TItemUse& u : ItemUses)
            if (u.Item == item) use = &u;
        if (use) {
            done = Apply(*use, *c, *play);
        } else if (data->Kind == SpellBookKind) {
            // A spell already known, or no free spell entry, teaches nothing.
            const auto* book = dynamic_cast<const game::TMagicItemDataObject*>(data);
            done = book && c->FindMagic(book->MagicId) == 0 && c->SetMagic(book->MagicId, true);
        }
    }
    // Called whether or not the use succeeded, and after the effect, so that a spell just learnt
    // is taken into account.
    if (TargetManager) TargetManager->MarkKnown(item);
    return done;
}

void TStItemManager::OpenTargetChoice(int32_t slot) {
    auto* play = game::PlayInfo;
    const core::TItemBoxSlot* s = BoxSlot(slot);
    const game::TItemDataObject* item = s ? ItemData(s->ItemId) : nullptr;
    if (!item || !TargetManager) return;
    std::vector<int32_t> targets;
    // Walks the twelve party places in order, and a 0 marks a vacant one. The targets keep the
    // party's order.
    for (int32_t place = 1; place <= 12; ++place) {
        const int32_t c = play->Party.Order[place];
        if (c != 0 && play->ItemEquippableBy(item->Id, c)) targets.push_back(c);
    }
    // With nobody able to use the item the focus has not moved yet, so the list simply carries on.
    if (targets.empty()) return;
    ActiveChild = TargetManager;
    TargetManager->SetTargets(targets);
    TargetManager->MarkKnown(item->Id);
    TargetManager->OwnerScreen = this;
    TargetManager->ListWindow = ListWindow.get();
    ListWindow->InputFocus = this;
    // The pop-up borrows the name and icon textures, which stay owned by the item data and the
    // surface box.
    Popup->NameTexture = item->NameTexture.get();
    render::TSurfaceBox* box = play->SurfaceBox.get();
    Popup->IconTexture = box && box->Icons.InRange(item->Icon) ? box->Icons[item->Icon].get() : nullptr;
    Popup->Number = s->Count;
}

void TStItemManager::UseOnDecidedTarget() {
    // Cleared before any return, since a flag left set would make Step use the item again in the
    // next frame.
    TargetManager->Decided = false;
    auto* play = game::PlayInfo;
    const core::TItemBoxSlot* slot = BoxSlot(ListWindow->CurrentIndex);
    if (!play || !slot || !TargetManager->TargetCharacters.InRange(TargetManager->Cursor)) return;
    // The number is copied because AddItem may change the slot it was read from, and ItemData
    // needs it after the use.
    const int32_t item = slot->ItemId;
    if (!UseItem(item, TargetManager->TargetCharacters[TargetManager->Cursor])) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    PlayMenuSound(SoundDecide);
    const game::TItemDataObject* data = ItemData(item);
    // Items of other kinds keep their count however often they are used.
    if (data && (data->Kind == UseKind || data->Kind == SpellBookKind)) play->ItemBox.AddItem(item, -1);
    Popup->Number = slot->Count;
    // While copies remain the target choice stays open for another use: from 3 copies the pop-up
    // goes to 2 and the focus stays. At 0 the list takes over.
    if (slot->Count == 0) FocusList();
}

void TStItemManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    out.Add(prefix + ".focus", ActiveChild ? ActiveChild->ClassName() : "none");
    ListWindow->DumpState(prefix + ".list", out);
    // Written whichever child has the focus, so this cursor and the pop-up number can date from an
    // earlier use of those windows.
    out.Add(prefix + ".submenu.cursor", SubMenu->Cursor);
    out.Add(prefix + ".popup.number", Popup->Number);
}

} // namespace menu
