/*
 * Runs a shop in which the player sets a count for each listed item and then settles them all at
 * once. TShopInfo owns the windows and passes input to its ActiveChild: the mode window, or the
 * list, which forwards it to the confirmation while that is open. The list's Entries are the
 * shared state: UpdateMoney prices them, and Buy and Sell carry them out and zero the counts.
 * Changing an entry or its count must be followed by UpdateMoney, because the checks read the
 * money window's After. OpenShop sets the goods before Open, which builds the list from them.
 */
#include "menu/uShopInfo.h"

#include "core/uStateDump.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStEquipRules.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace menu {

TShopInfo* ShopInfo = nullptr;

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr uint16_t KeyF12 = 123;
constexpr int32_t RowsPerPage = 9;
constexpr int32_t TrackLength = 214;

constexpr TListLayout ShopListLayout{
    24,          16,          400, 224, false, 1,  RowsPerPage,
    0,           0,           16,  20,  0,     22, {{{"Name", 16, 0}, {"Price", 278, 0}, {"Num.", 353, 0}}},
    TrackLength, TrackLength, 389};

// Lines of the guide sets; line 6 of sets 2 and 3 only for a party of five or more.
struct TShopGuideLine {
    const char* Text;
    int32_t Row, Icon;
};
constexpr TShopGuideLine ModeGuide[] = {{"決定", 0, GuideIconDecide}, {"キャンセル", 0, GuideIconCancel}};
// SetGuide leaves out the sixth line by its position, so the line about switching characters must
// stay last.
constexpr TShopGuideLine ListGuide[] = {
    {"決定", 0, GuideIconDecide},
    {"キャンセル", 0, GuideIconCancel},
    {"↑↓ページスクロール", 0, GuideIconPage},
    {"←→10個単位指定", 0, GuideIconPage},
    {"↑↓表示方法切り替え", 1, GuideIconSubmenu},
    {"←→表示キャラ切り替え", 1, GuideIconSubmenu},
};
constexpr TShopGuideLine ConfirmGuide[] = {{"精算", 0, GuideIconDecide}, {"キャンセル", 0, GuideIconCancel}};

int32_t OwnedCount(int32_t item) {
    const auto* play = game::PlayInfo;
    // Item 0 marks an empty box slot, so it is answered before any search.
    if (!play || item == 0) return 0;
    const int32_t slot = play->ItemBox.FindSlot(item);
    return slot > 0 ? play->ItemBox.Slots[slot].Count : 0;
}

// The scroll bar's length for a list that scrolls `lastTopRow` rows.
int32_t ThumbLength(int32_t lastTopRow) {
    // The thumb takes the visible share of the track: 20 entries scroll 11 rows, and 9 / 20 of 214
    // gives 96. A list that fits on one page gets the full 214.
    return int32_t(rtl::Trunc(9.0L / (9 + lastTopRow) * TrackLength));
}

std::vector<std::string> Texts(const char* a, const char* b) {
    return {rtl::SJ(a), rtl::SJ(b)};
}
} // namespace

// ---- mode and confirmation ----

TSpModeWindow::TSpModeWindow(TShopInfo& shop) : TStSubMenuWindow(248, 192) {
    const std::vector<std::string> items = Texts("アイテムを買う", "アイテムを売る");
    SetItems(2, items);
    OnDecide = [&shop](int32_t item) {
        PlayMenuSound(SoundDecide);
        // The focus and the contents are switched on before SetMode, because for an empty list
        // SetMode switches both back. In the other order an empty list would be left holding the
        // input.
        shop.ActiveChild = shop.ItemList.get();
        shop.Mode = item;
        shop.ShowContents(true);
        shop.ItemList->SetMode(shop.Mode);
        // SetMode marks its new position as already seen, so the list's Input will not report it;
        // the number and status windows are filled from here. ItemOf gives 0 for an empty list.
        shop.UpdateNumber(shop.ItemList->ItemOf(1));
        if (shop.Tag) shop.Tag->SetTag(shop.Mode == ShopBuying ? 5 : 6);
        shop.StatusWindow->Refresh(shop.ItemList->CurrentItem());
    };
    OnCancel = [&shop] {
        PlayMenuSound(SoundCancel);
        // Only the flag is raised here; the game's current scene is not changed.
        shop.Finished = true;
    };
}

TShopConfirmWindow::TShopConfirmWindow(TShopInfo& shop) : TStSubMenuWindow(240, 200) {
    SetMode(ShopBuying);
    OnDecide = [this, &shop](int32_t item) {
        // Entry 1 is the yes in both modes. A sale has no result to check, but a purchase can
        // still be refused, for instance when the box has too few free slots.
        if (item == 1 && Mode == ShopSelling) {
            PlayMenuSound(SoundDecide);
            shop.Sell();
        } else if (item == 1) {
            PlayMenuSound(shop.Buy() ? SoundDecide : SoundRefusal);
        } else {
            PlayMenuSound(SoundDecide);
        }
        // Whatever the answer or its outcome, the list gets the input back. After a refused
        // purchase the counts are still there to be changed.
        shop.ItemList->InputFocus = nullptr;
    };
    OnCancel = [&shop] {
        PlayMenuSound(SoundCancel);
        shop.ItemList->InputFocus = nullptr;
    };
}

void TShopConfirmWindow::SetMode(int32_t mode) {
    Mode = mode;
    const std::vector<std::string> items =
        mode == ShopSelling ? Texts("売却する", "売却しない") : Texts("購入する", "購入しない");
    SetItems(2, items);
}

// ---- the list ----

TSpItemListWindow::TSpItemListWindow(TShopInfo& shop) : TStListObject(ShopListLayout), Shop(shop) {
    Shown = true;
}

void TSpItemListWindow::SetMode(int32_t mode) {
    ListMode = mode;
    int32_t n = 0;
    if (mode == ShopSelling) {
        // Occupied slots are packed together in box order, so an entry number is not a slot number
        // once the box has gaps.
        if (const auto* play = game::PlayInfo)
            for (const core::TItemBoxSlot& slot : play->ItemBox.Slots)
                if (slot.ItemId != 0) Entries[++n] = TEntry{slot.ItemId, 0};
    } else {
        for (int32_t g = 1; g <= Shop.GoodsCount; ++g)
            Entries[++n] = TEntry{Shop.Goods[g], 0};
    }
    // Clears what a longer list may have left behind the new end.
    for (int32_t e = n + 1; e <= MaxEntries; ++e)
        Entries[e] = TEntry{};
    EntryCount = n;
    TopRow = 0;
    CursorInPage = 1;
    RefreshCurrentIndex();
    // Without this the next Input would take the rebuilt list for a cursor move. Callers therefore
    // refresh the number and status windows themselves.
    PreviousIndex = CurrentIndex;
    // Nothing to list: the mode window takes over again. This returns before UpdateMoney, so the
    // money window keeps its figures, and Sell updates them before it calls here.
    if (n == 0) {
        Shop.ShowContents(false);
        Shop.ActiveChild = Shop.ModeWindow.get();
        if (InfoWindow) InfoWindow->SetText("");
        return;
    }
    // The highest value TopRow needs: with 12 entries the last page starts after row 3, with 9 or
    // fewer nothing scrolls.
    LastTopRow = std::max(0, n - RowsPerPage);
    if (ScrollBar) ScrollBar->Height = ThumbLength(LastTopRow);
    Shop.UpdateMoney();
}

int32_t TSpItemListWindow::TotalCount() const {
    int32_t total = 0;
    for (int32_t e = 1; e <= EntryCount; ++e)
        total += Entries[e].Count;
    return total;
}

int32_t TSpItemListWindow::ItemOf(int32_t entry) const {
    // An entry outside the list gives item 0, which the callers treat as no item.
    return entry >= 1 && entry <= EntryCount ? Entries[entry].Item : 0;
}

int32_t TSpItemListWindow::LimitOf(int32_t entry) const {
    const int32_t item = ItemOf(entry);
    if (item == 0) return 0;
    // Goods may name an item twice: together they never choose more than the box can take.
    int32_t elsewhere = 0;
    if (ListMode == ShopBuying)
        for (int32_t e = 1; e <= EntryCount; ++e)
            if (e != entry && Entries[e].Item == item) elsewhere += Entries[e].Count;
    const game::TItemDataObject* data = ShopItem(item);
    // When selling, `elsewhere` stays 0. An item without data is passed on with a price of 0.
    return CountLimit(ListMode, OwnedCount(item), elsewhere, data ? SellPrice(data->Price) : 0);
}

void TSpItemListWindow::ChangeCount(int32_t delta) {
    if (CurrentIndex < 1 || CurrentIndex > EntryCount) return;
    int32_t& count = Entries[CurrentIndex].Count;
    // With a limit of 7, a count of 3 becomes 7 on +10 and 0 on -10. std::clamp needs ordered
    // bounds, so the limit must not be below 0.
    count = std::clamp(count + delta, 0, LimitOf(CurrentIndex));
    Shop.UpdateMoney();
}

void TSpItemListWindow::Input() {
    // While the confirmation is open it gets all the input, so the counts it asks about cannot
    // change underneath it.
    if (TShopConfirmWindow* confirmation = Confirmation()) {
        confirmation->Input();
        return;
    }
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    if (in->DirectionRepeat(20, 1)) {
        const uint8_t d = in->Direction;
        // The submenu and page buttons act as modifiers of the direction. A wait of 0 keeps them
        // ready, so they count again on each repeat while held. Submenu is tested first and wins
        // when both are down.
        if (in->ButtonPressed(ButtonSubmenu, 0)) {
            PlayMenuSound(SoundDecide);
            TSpStatusWindow& status = *Shop.StatusWindow;
            if (d == 2 || d == 8) {
                if (auto* play = game::PlayInfo)
                    play->Options.EquipCompareMode = play->Options.EquipCompareMode == 1 ? 2 : 1;
            } else if (d == 4) {
                // Pages run from 1 to PageCount and wrap at both ends.
                status.Page = status.Page - 1 < 1 ? TSpStatusWindow::PageCount() : status.Page - 1;
            } else if (d == 6) {
                status.Page = status.Page + 1 > TSpStatusWindow::PageCount() ? 1 : status.Page + 1;
            }
            status.Refresh(CurrentItem());
        } else if (in->ButtonPressed(ButtonPage, 0)) {
            // The diagonals scroll too, but only straight left and right change the count.
            if (d >= 1 && d <= 3) TopRow += RowsPerPage;
            if (d >= 7 && d <= 9) TopRow -= RowsPerPage;
            if (d == 4) ChangeCount(-10);
            if (d == 6) ChangeCount(10);
        } else {
            // Directions 3 and 7 move two rows, 1 and 9 only one, like straight down and up.
            if (d == 1 || d == 2) CursorInPage += 1;
            if (d == 3) CursorInPage += 2;
            if (d == 7) CursorInPage -= 2;
            if (d == 8 || d == 9) CursorInPage -= 1;
            if (d == 4) ChangeCount(-1);
            if (d == 6) ChangeCount(1);
        }
        if (d != 5) {
            PlayMenuSound(SoundCursor);
            CatchHighlight(HighlightColor, PulseRising);
        }
        // The steps above are unbounded: a page up from TopRow 3 leaves -6. Both values must be
        // brought back into range before the index is computed from them.
        NormaliseCursor();
        // A page shorter than the list's rows keeps the cursor on its last entry, where the counts change.
        if (EntryCount > 0 && TopRow + CursorInPage > EntryCount) CursorInPage = std::max(1, EntryCount - TopRow);
    }
    RefreshCurrentIndex();
    CurrentIndex = std::min(CurrentIndex, EntryCount);
    // Moving by page can keep the cursor's row and still change the entry, so the index is
    // compared, not the row.
    if (CurrentIndex != PreviousIndex) {
        PreviousIndex = CurrentIndex;
        Shop.UpdateNumber(CurrentItem());
        Shop.StatusWindow->Refresh(CurrentItem());
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        Decide();
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        // The chosen counts do not survive this: picking a mode again rebuilds the entries with
        // counts of 0.
        PlayMenuSound(SoundCancel);
        Shop.ShowContents(false);
        Shop.ActiveChild = Shop.ModeWindow.get();
        if (Shop.Tag) Shop.Tag->SetTag(0);
        if (InfoWindow) InfoWindow->SetText("");
    }
}

void TSpItemListWindow::Decide() {
    // After is current here because ChangeCount updates the money each time. A sale can only raise
    // it, so the test for too little money applies to buying alone.
    if (TotalCount() == 0 || (ListMode == ShopBuying && Shop.MoneyWindow->After < 0)) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    PlayMenuSound(SoundDecide);
    TShopConfirmWindow& confirmation = *Shop.ConfirmWindow;
    confirmation.SetMode(ListMode);
    // Starts on the refusing answer, so pressing decide twice in a row does not settle the deal.
    confirmation.Cursor = 2;
    InputFocus = &confirmation;
}

void TSpItemListWindow::Step() {
    Update();
    Draw();
}

void TSpItemListWindow::Update() {
    if (ContentShown) {
        HighlightPulse.Advance(HighlightColor.A, PulseRising);
        PlaceScrollBar();
        if (ScrollBar) {
            // The bar is darkened while the confirmation is open.
            const uint8_t level = Confirmation() ? 160 : 255;
            ScrollBar->DrawColor = core::TBlendColor{1, 255, level, level, level};
        }
        if (Shop.ActiveChild == this && InfoWindow) {
            // A string object rather than a literal: with "" the conditional below would build a
            // temporary string each frame.
            static const std::string none;
            const game::TItemDataObject* data = ShopItem(CurrentItem());
            // By reference: no copy of the text in the frames it stays the same.
            InfoWindow->SetText(data ? data->Text : none);
        }
    }
    // Only updated here; TShopInfo::Step draws it later, above the dimmed scene.
    if (TShopConfirmWindow* confirmation = Confirmation()) confirmation->Update();
}

void TSpItemListWindow::Draw() {
    TStListObject::Draw();
    if (!ContentShown) return;
    // The bar goes under the cells, so their text stays readable on it.
    if (Shop.ActiveChild == this && !Confirmation()) DrawCursorBar(357);
    DrawCells();
    PutScrollBar();
}

void TSpItemListWindow::DrawCell(int32_t cell, int32_t entry) {
    const TEntry& e = Entries[entry];
    const game::TItemDataObject* data = ShopItem(e.Item);
    if (!data) return;
    const int32_t x = X + Cells[cell].X, y = Y + Cells[cell].Y;
    const int32_t price = ShopPrice(e.Item, ListMode);
    // A selling price of 0 means the item cannot be sold, and its name and price turn grey. When
    // buying, a price of 0 stays white.
    const bool unsellable = ListMode == ShopSelling && price == 0;
    const core::TBlendColor& text = unsellable ? GreyText : ColorWhite;
    data->DrawNameWithIcon(x, y, text, ColorBlack);
    render::DrawNumber(x + 246, y + 1, price, 6, 14, text);
    render::DrawNumber(x + 337, y + 1, e.Count, 2, 14, e.Count > 0 ? ColorWhite : GreyText);
}

// ---- the shop ----

TShopInfo::TShopInfo() {
    ShopInfo = this;
    ItemList = std::make_unique<TSpItemListWindow>(*this);
    MoneyWindow = std::make_unique<TSpMoneyWindow>();
    NumberWindow = std::make_unique<TSpNumberWindow>();
    StatusWindow = std::make_unique<TSpStatusWindow>();
    InfoWindow = std::make_unique<TStInfoWindow>(24, 396, 592, 32);
    ModeWindow = std::make_unique<TSpModeWindow>(*this);
    ConfirmWindow = std::make_unique<TShopConfirmWindow>(*this);
    // Borrowed from the status screen and not owned; it stays null without one, so each use tests
    // it.
    if (StatusInfo) Tag = StatusInfo->SubTag.get();
    ItemList->InfoWindow = InfoWindow.get();
    ActiveChild = ModeWindow.get();
}

TShopInfo::~TShopInfo() {
    // Cleared first, because it points at one of the windows about to be destroyed.
    ActiveChild = nullptr;
    if (ShopInfo == this) ShopInfo = nullptr;
}

void TShopInfo::SetGoods(int32_t count, std::span<const int32_t> items) {
    // The count is cut to what the span really holds: a count of 5 with three items gives 3. Goods
    // counts from 1, the span from 0.
    GoodsCount = std::clamp(count, 0, std::min(MaxGoods, int32_t(items.size())));
    Goods.Fill(0);
    for (int32_t g = 1; g <= GoodsCount; ++g)
        Goods[g] = items[size_t(g - 1)];
}

void TShopInfo::Open() {
    Finished = false;
    ActiveChild = ModeWindow.get();
    ModeWindow->Cursor = 1;
    StatusWindow->Page = 1;
    ItemList->InputFocus = nullptr;
    Mode = ShopBuying;
    // SetMode needs the new goods in place. The contents are hidden after it, as they appear only
    // once a mode is chosen.
    ItemList->SetMode(ShopBuying);
    ShowContents(false);
    if (Tag) Tag->SetTag(0);
    // Update computes sets from 1 up, so 0 always differs and the guide is built again on the next
    // step.
    GuideSet = 0;
}

void TShopInfo::ShowContents(bool on) {
    ItemList->ContentShown = on;
    MoneyWindow->ContentShown = on;
    NumberWindow->ContentShown = on;
    StatusWindow->ContentShown = on;
}

void TShopInfo::UpdateMoney() {
    int32_t total = 0;
    for (int32_t e = 1; e <= ItemList->EntryCount; ++e) {
        const TSpItemListWindow::TEntry& entry = ItemList->Entries[e];
        total += entry.Count * ShopPrice(entry.Item, ItemList->ListMode);
    }
    const int32_t now = game::PlayInfo ? game::PlayInfo->Money : 0;
    MoneyWindow->Now = now;
    MoneyWindow->Total = total;
    // With 1000 in hand and three items at 200, After is 400 when buying and 1600 when selling. A
    // negative After is how Buy and the list recognise that the money is short.
    MoneyWindow->After = ItemList->ListMode == ShopSelling ? now + total : now - total;
}

void TShopInfo::UpdateNumber(int32_t item) {
    NumberWindow->Owned = OwnedCount(item);
    // Set before the early return, so an unknown item shows 0.
    NumberWindow->Equipped = 0;
    const auto* play = game::PlayInfo;
    const game::TItemDataObject* data = ShopItem(item);
    if (!play || !data) return;
    // For equipment the figure is the number worn in the party. For a magic item it is the number
    // of joined characters who already know its magic, and for other items it stays 0.
    if (data->Kind > EquipKindBase && data->Kind <= EquipKindBase + EquipSlotCount) {
        NumberWindow->Equipped = play->CountEquippedInParty(item);
    } else if (const auto* book = dynamic_cast<const game::TMagicItemDataObject*>(data)) {
        for (int32_t c = 1; c <= 12; ++c)
            if (play->Party.Joined[c] && play->Characters[c] && play->Characters[c]->FindMagic(book->MagicId) != 0)
                NumberWindow->Equipped += 1;
    }
}

bool TShopInfo::Buy() {
    auto* play = game::PlayInfo;
    UpdateMoney();
    // Money and box space are both checked before anything is changed, so a refused purchase
    // leaves the box, the money and the counts as they were.
    if (!play || MoneyWindow->After < 0) return false;
    core::TItemBoxObject& box = play->ItemBox;
    // Every chosen item the box lacks needs a free slot of its own.
    int32_t free = 0;
    for (const core::TItemBoxSlot& slot : box.Slots)
        free += slot.ItemId == 0 ? 1 : 0;
    int32_t needed = 0;
    for (int32_t e = 1; e <= ItemList->EntryCount; ++e) {
        const TSpItemListWindow::TEntry& entry = ItemList->Entries[e];
        // An item already in the box goes onto its slot and needs no new one.
        if (entry.Count <= 0 || box.FindSlot(entry.Item) > 0) continue;
        // Goods may list an item twice. If neither item is in the box, entries of A, A and B with
        // counts above 0 need two slots: the second A finds the first and is not counted again.
        bool counted = false;
        for (int32_t before = 1; before < e && !counted; ++before)
            counted = ItemList->Entries[before].Item == entry.Item && ItemList->Entries[before].Count > 0;
        needed += counted ? 0 : 1;
    }
    if (needed > free) return false;
    for (int32_t e = 1; e <= ItemList->EntryCount; ++e) {
        TSpItemListWindow::TEntry& entry = ItemList->Entries[e];
        if (entry.Count <= 0) continue;
        box.AddItem(entry.Item, entry.Count);
        entry.Count = 0;
    }
    // After still holds the amount from before the counts were cleared. An UpdateMoney between the
    // loop and this line would reset it to the old money, and the purchase would cost nothing.
    play->Money = MoneyWindow->After;
    UpdateNumber(ItemList->CurrentItem());
    UpdateMoney();
    return true;
}

void TShopInfo::Sell() {
    auto* play = game::PlayInfo;
    UpdateMoney();
    if (!play) return;
    for (int32_t e = 1; e <= ItemList->EntryCount; ++e) {
        TSpItemListWindow::TEntry& entry = ItemList->Entries[e];
        if (entry.Count <= 0) continue;
        // A negative amount takes the items out of the box.
        play->ItemBox.AddItem(entry.Item, -entry.Count);
        entry.Count = 0;
    }
    // The sale writes the money as it stands, without the limit AddMoney keeps.
    play->Money = MoneyWindow->After;
    // Called while the old entries still stand, now with counts of 0, because SetMode skips it
    // when the sale has emptied the box.
    UpdateMoney();
    // Items sold out must leave the list, so it is rebuilt from the box. The cursor returns to the
    // first entry, and an empty box leads back to the mode window.
    ItemList->SetMode(ShopSelling);
    UpdateNumber(ItemList->CurrentItem());
    // The rebuilt list may show another item under the cursor.
    StatusWindow->Refresh(ItemList->CurrentItem());
}

void TShopInfo::SetGuide(int32_t set) {
    // Recorded even when there is no guide object, so Update does not ask again every frame.
    GuideSet = set;
    if (!ControlGuide) return;
    ControlGuide->Clear();
    // Stays empty for any other set, which leaves the guide cleared.
    std::span<const TShopGuideLine> lines;
    if (set == 1) lines = ModeGuide;
    if (set == 2 || set == 3) lines = ListGuide;
    if (set == 4) lines = ConfirmGuide;
    const auto* play = game::PlayInfo;
    const bool manyMembers = play && play->Party.MemberCount >= 5;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i < 5 || manyMembers)
            ControlGuide->SetEntry(int32_t(i + 1), rtl::SJ(lines[i].Text), lines[i].Icon, 0, lines[i].Row);
    ControlGuide->Arrange();
}

void TShopInfo::Update() {
    int32_t set = 1;
    // Set 4 covers the confirmation in both modes; Mode decides only while the list itself has the
    // input.
    if (ActiveChild == ItemList.get()) set = ItemList->Confirmation() ? 4 : Mode == ShopBuying ? 2 : 3;
    if (set != GuideSet) SetGuide(set);
}

void TShopInfo::Step() {
    BeginSceneDrawing();
    // Input runs before the drawing, so a press shows in the same frame, including a change of
    // ActiveChild.
    if (ActiveChild) ActiveChild->Input();
    ItemList->Step();
    NumberWindow->Step();
    StatusWindow->Step();
    InfoWindow->Step();
    // The order sets the layers: the dimming covers the windows drawn so far, the confirmation
    // lies above it, and the money window follows so that it keeps full brightness. The mode
    // window dims everything, the money included.
    if (TShopConfirmWindow* confirmation = ItemList->Confirmation()) {
        DrawDim();
        confirmation->Draw();
    }
    MoneyWindow->Step();
    if (Tag) Tag->Step();
    if (ActiveChild == ModeWindow.get()) {
        DrawDim();
        ModeWindow->Step();
    }
    Update();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    if (auto* play = game::PlayInfo) play->DrawFrameRate();
}

void TShopInfo::KeyDown(uint16_t key) {
    if (key == KeyF12 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

void TShopInfo::DumpState(core::TStateWriter& out) const {
    const char* focus = ActiveChild == ModeWindow.get() ? "mode" : ItemList->Confirmation() ? "confirm" : "list";
    out.Add("shop.mode", Mode);
    out.Add("shop.focus", focus);
    out.Add("shop.finished", int32_t(Finished));
    // Only the goods in use are written, not the cleared rest of the array.
    out.AddList("shop.goods", std::vector<int32_t>(Goods.begin(), Goods.begin() + GoodsCount));
    out.Add("shop.list.mode", ItemList->ListMode);
    out.Add("shop.list.shown", int32_t(ItemList->ContentShown));
    std::vector<int32_t> items, counts;
    for (int32_t e = 1; e <= ItemList->EntryCount; ++e) {
        items.push_back(ItemList->Entries[e].Item);
        counts.push_back(ItemList->Entries[e].Count);
    }
    out.AddList("shop.list.items", items);
    out.AddList("shop.list.counts", counts);
    out.Add("shop.list.cursor", ItemList->CursorInPage);
    out.Add("shop.list.top_row", ItemList->TopRow);
    out.Add("shop.list.current", ItemList->CurrentIndex);
    out.Add("shop.money.now", MoneyWindow->Now);
    out.Add("shop.money.total", MoneyWindow->Total);
    out.Add("shop.money.after", MoneyWindow->After);
    out.Add("shop.number.owned", NumberWindow->Owned);
    out.Add("shop.number.equipped", NumberWindow->Equipped);
    out.Add("shop.status.page", StatusWindow->Page);
    out.Add("shop.status.item", StatusWindow->Item);
    for (int32_t i = 1; i <= TSpStatusWindow::PanelCount; ++i) {
        const TSpStatusPanel& panel = StatusWindow->Panels[i];
        // Panels without a character are skipped, so the panel numbers written may have gaps.
        if (!panel.PlayerData) continue;
        const std::string key = "shop.status.panel." + std::to_string(i);
        out.Add(key + ".character", panel.PlayerData->CharacterNo);
        // One place for each mark: a character who can use the item, does not wear it and has
        // learned it gives "u-l".
        out.Add(key + ".marks",
                std::string(panel.Usable ? "u" : "-") + (panel.Equipped ? "e" : "-") + (panel.Learned ? "l" : "-"));
        const std::array<int16_t, 10> after = StatValues(panel.After);
        out.AddList(key + ".after", std::vector<int32_t>(after.begin(), after.end()));
    }
    out.Add("shop.compare_mode", game::PlayInfo ? game::PlayInfo->Options.EquipCompareMode : 0);
    out.Add("shop.confirm.mode", ConfirmWindow->Mode);
    out.Add("shop.confirm.cursor", ConfirmWindow->Cursor);
    out.Add("shop.mode_window.cursor", ModeWindow->Cursor);
    out.Add("shop.guide", GuideSet);
}

void OpenShop(int32_t count, std::span<const int32_t> goods) {
    auto* play = game::PlayInfo;
    if (!play) return;
    // The shop object is kept and reused, so Open has to reset what the last visit left.
    if (!play->Shop) play->Shop = std::make_unique<TShopInfo>();
    TShopInfo& shop = *play->Shop;
    shop.SetGoods(count, goods);
    shop.Open();
    // Must be read before the next line replaces it, or the shop would name itself as the scene to
    // return to.
    shop.ReturnTo = play->ActiveChild;
    play->ActiveChild = &shop;
}

void WriteShopState(core::TStateWriter& out) {
    const auto* play = game::PlayInfo;
    if (!play) return;
    // Written even when no shop has been made yet; the remaining keys need the object. They also
    // appear for a shop that is not the current scene.
    out.Add("shop.open", int32_t(play->Shop && play->ActiveChild == play->Shop.get()));
    if (play->Shop) play->Shop->DumpState(out);
}

} // namespace menu
