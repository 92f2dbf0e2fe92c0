// The camp menu's item screen (entry 1): the party's item box as a paged two-column list of its 256 slots with
// icons and counts, the help line of the item under the cursor, an item used on a character chosen in the target
// choice, and the sub-menu that rearranges the box by hand, by name or by item number.
#pragma once

#include "menu/uStList.h"
#include "menu/uStWindows.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStItemManager;
class TStTargetInfoManager;

// Mode of the item list.
inline constexpr int32_t ItemListNormal = 0;
inline constexpr int32_t ItemListRearranging = 1;

class TStItemListWindow : public TStListObject {
public:
    explicit TStItemListWindow(TStItemManager& owner);

    // CurrentIndex, the pulse while the list has the screen's focus, the scroll bar and the help line.
    void Update() override;
    void Step() override;
    // The frame and titles, the cursor bar (and the marked slot's bar while rearranging), the items, the bar.
    void Draw() override;
    // The cursor, then buttons 0, 1 and 3 of controller 1, each tested every frame.
    void Input() override;
    // The list's keys with <prefix>.mode and <prefix>.marked_slot.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    TStInfoWindow* InfoWindow = nullptr;
    int32_t Mode = ItemListNormal;
    // 0, or the slot chosen first for a swap.
    int32_t MarkedSlot = 0;

protected:
    void DrawCell(int32_t cell, int32_t slot) override;

private:
    void Decide();
    void Cancel();
    TStItemManager& Owner;
};

// 1 "手動で並び替え", 2 "名前で並び替え", 3 "種類で並び替え" (item-number order).
class TStItemSubmenuWindow : public TStSubMenuWindow {
public:
    explicit TStItemSubmenuWindow(TStItemManager& owner);

    // The cursor (menu controller), then decide and cancel of controller 1.
    void Input() override;

private:
    TStItemManager& Owner;
};

class TStItemManager : public TStManagementObject {
public:
    TStItemManager();
    ~TStItemManager() override;

    // The focused window's Input, the screen's Update, the list, the target choice over the dim with the use of
    // a decided target and the pop-up, the help line, the sub-menu over the dim, the tab label, the guide, the
    // fades with the entries, and the hand-back once faded out.
    void Step() override;
    void Update() override;
    void Draw() override;
    // Leaves a rearrangement and fades in; the list's cursor and the focus stay.
    void Open() override;

    // Applies what item `item` does when used here on character `character` (1..12); true when it took effect.
    // The target choice's marks are set again afterwards.
    bool UseItem(int32_t item, int32_t character);
    // From the list: the target choice over the allowed members of party places 1..12 for the item of slot
    // `slot`, with the pop-up of the item; nothing when no member may use it.
    void OpenTargetChoice(int32_t slot);
    // Back to the list, which takes input again.
    void FocusList();

    // The base's keys, <prefix>.focus (the class of the focused window), <prefix>.list.top_row, .cursor_in_page,
    // .current_index, .entry_count, .mode and .marked_slot, <prefix>.submenu.cursor and <prefix>.popup.number (the
    // target choice's own keys are the menu section's menu.target.*).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    std::unique_ptr<TStInfoWindow> InfoWindow;
    std::unique_ptr<TStPopupWindow> Popup;
    std::unique_ptr<TStItemListWindow> ListWindow;
    std::unique_ptr<TStItemSubmenuWindow> SubMenu;
    TStTargetInfoManager* TargetManager = nullptr;

private:
    // A decided target of the choice: the use, its sound, the consumption and the pop-up's count.
    void UseOnDecidedTarget();
};

} // namespace menu
