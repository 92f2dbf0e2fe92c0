// The town shop (TShopInfo): the scene an event's shop command makes current. The player chooses buying or selling,
// picks counts of the goods or of the item box's items, sees the money before and after, the counts owned and
// worn and what every member's battle values would become, confirms, and leaves back to the scene the shop
// interrupted; the root game object frees the shop once it reports itself finished.
#pragma once

#include "menu/uShopWindows.h"
#include "menu/uStList.h"
#include "menu/uStWindows.h"
#include "menu/uTownScreens.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <span>

namespace core {
class TStateWriter;
}

namespace menu {

class TShopInfo;

// Buy or sell.
class TSpModeWindow : public TStSubMenuWindow {
public:
    explicit TSpModeWindow(TShopInfo& shop);
};

// The final yes or no; its cursor starts on no.
class TShopConfirmWindow : public TStSubMenuWindow {
public:
    explicit TShopConfirmWindow(TShopInfo& shop);
    // 1 "購入する" / "購入しない", 2 "売却する" / "売却しない".
    void SetMode(int32_t mode);

    int32_t Mode = ShopBuying;
};

// The goods or the items to sell, each with its chosen count. The list reads the controller itself: the
// sub-menu button held turns the status window's pages and compare mode, the page button held pages and counts by
// ten, otherwise the cursor moves and counts change by one. The open confirmation is the list's InputFocus.
class TSpItemListWindow : public TStListObject {
public:
    static constexpr int32_t MaxEntries = 256;

    explicit TSpItemListWindow(TShopInfo& shop);

    // Buy: the goods in order; sell: every occupied box slot in slot order; all counts 0. No entries hide the
    // contents and give the mode window the focus again.
    void SetMode(int32_t mode);
    // The chosen counts added up.
    int32_t TotalCount() const;
    // The item of entry `entry`, 0 outside the list.
    int32_t ItemOf(int32_t entry) const;
    // The item under the cursor, 0 without entries.
    int32_t CurrentItem() const { return ItemOf(CurrentIndex); }
    // The most entry `entry` may choose.
    int32_t LimitOf(int32_t entry) const;
    TShopConfirmWindow* Confirmation() const { return static_cast<TShopConfirmWindow*>(InputFocus); }

    void Step() override;
    // The pulse, the scroll bar and its colour, the help line; the open confirmation's Update.
    void Update() override;
    void Draw() override;
    void Input() override;

    struct TEntry {
        int32_t Item = 0;
        int32_t Count = 0;
    };
    TShopInfo& Shop;
    rtl::Array1<TEntry, 1, MaxEntries> Entries;
    int32_t ListMode = ShopBuying;
    int32_t PreviousIndex = 1;
    bool ContentShown = false;
    TStInfoWindow* InfoWindow = nullptr;

protected:
    void DrawCell(int32_t cell, int32_t entry) override;

private:
    void ChangeCount(int32_t delta);
    void Decide();
};

class TShopInfo : public TEventScene {
public:
    static constexpr int32_t MaxGoods = 32;

    // The windows; the camp menu's tab is shared, not owned. ShopInfo names the new shop.
    TShopInfo();
    ~TShopInfo() override;

    // The first `count` (at most 32) item numbers of `items` are the goods.
    void SetGoods(int32_t count, std::span<const int32_t> items);
    // Not finished; the mode window has the focus with its cursor on buying; status page 1; contents hidden; tab
    // hidden.
    void Open();
    void ShowContents(bool on);
    // Now, the total of the chosen counts at their prices, and the money afterwards.
    void UpdateMoney();
    // Owned and worn counts of `item` (for a book: the members who know its magic).
    void UpdateNumber(int32_t item);
    // The chosen goods into the box for their money; false, with nothing changed, when the money falls short or
    // the new items would find no room in the box.
    bool Buy();
    // The chosen items out of the box for their money; the list is built again.
    void Sell();
    // Guide set 1 (buy or sell), 2 and 3 (the list), 4 (a confirmation).
    void SetGuide(int32_t set);

    void Step() override;
    void Update() override;
    void Draw() override {}
    void Input() override {}
    // F12 asks for the return to the title.
    void KeyDown(uint16_t key) override;

    // shop.* of the state dump.
    void DumpState(core::TStateWriter& out) const;

    std::unique_ptr<TSpItemListWindow> ItemList;
    std::unique_ptr<TSpMoneyWindow> MoneyWindow;
    std::unique_ptr<TSpNumberWindow> NumberWindow;
    std::unique_ptr<TSpStatusWindow> StatusWindow;
    std::unique_ptr<TStInfoWindow> InfoWindow;
    std::unique_ptr<TSpModeWindow> ModeWindow;
    std::unique_ptr<TShopConfirmWindow> ConfirmWindow;
    TStSubTag* Tag = nullptr;
    int32_t Mode = ShopBuying;
    rtl::Array1<int32_t, 1, MaxGoods> Goods{};
    int32_t GoodsCount = 0;
    int32_t GuideSet = 0;
};

// The shop while it exists.
extern TShopInfo* ShopInfo;

// What the event's shop command does on its first run: a shop made when the root game object has none, the goods
// set, the shop opened and made the current scene, with the scene it interrupts as its ReturnTo.
void OpenShop(int32_t count, std::span<const int32_t> goods);

// The shop's section of the state dump ("shop"): shop.open (1 while the shop is the current scene), then only while a
// shop exists: shop.mode (1 buy, 2 sell), .focus (mode, list or confirm), .finished, .goods, shop.list.mode,
// .shown, .items and .counts (the entries' items and chosen counts), .cursor (in the page), .top_row, .current;
// shop.money.now, .total, .after; shop.number.owned, .equipped; shop.status.page, .item and
// shop.status.panel.N.character, .marks ("u" usable, "e" worn, "l" learned, "-" for each not), .after (the ten
// values shown); shop.compare_mode, shop.confirm.mode, .cursor, shop.mode_window.cursor, shop.guide.
void WriteShopState(core::TStateWriter& out);

} // namespace menu
