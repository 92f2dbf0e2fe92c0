// The magic screen (camp menu entry 2, and the battle settings menu's magic row): one character's learned spells
// with their costs, the detail of the spell under the cursor, the healing spells cast from the menu on party
// members, rearranging, use flags and the four spell shortcut slots (bytes 11..14 of the battle settings).
#pragma once

#include "menu/uStCommandScreen.h"
#include "menu/uStDetailWindow.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStMagicManager;
class TStTargetInfoManager;

// The spells the camp menu can cast: 1..3 on one character, 5..7 on the active party.
bool IsSingleHeal(int32_t spell);
bool IsGroupHeal(int32_t spell);

class TStMagicListWindow : public TStSlotListWindow {
public:
    TStMagicListWindow(TStMagicManager& screen, TListRole role, const TListLayout& layout);

    int32_t EntryNumber(int32_t entry) const override;

protected:
    // White for the spells the menu casts, else grey; frame 59 over the icon of a spell the behaviour rules may
    // not cast; the cost.
    void DrawCell(int32_t cell, int32_t entry) override;
    // Decide, then sub-menu, then cancel, each tested.
    void AnswerButtons(input::TInputData& in) override;
    // Spell and use flag change places.
    void SwapEntries(int32_t a, int32_t b) override;
    void ToggleUseFlag(int32_t entry) override;
    // Not from a battle and not an empty entry: the decide sound, and a healing spell opens the target choice.
    void UseEntry(int32_t entry) override;

    TStMagicManager& Magic;
};

// The learned spells at (24, 80): ten rows of two, 32 entries (the last 32 of the 64 are out of reach).
class TStMagicListWindow1 : public TStMagicListWindow {
public:
    explicit TStMagicListWindow1(TStMagicManager& screen);
};

// The spells a shortcut slot is filled from, at (24, 160) under the shortcut window: six rows of two.
class TStMagicListWindow2 : public TStMagicListWindow {
public:
    explicit TStMagicListWindow2(TStMagicManager& screen);
};

class TStMagicUseSetWindow : public TStUseSetWindow {
public:
    explicit TStMagicUseSetWindow(TStCommandScreen& screen);
    uint8_t* Shortcut(int32_t slot) const override;

protected:
    // The spell's icon and name.
    void DrawSlotEntry(int32_t number, int32_t x, int32_t y) const override;
};

class TStMagicStatusWindow : public TStCommandStatusWindow {
public:
    using TStCommandStatusWindow::TStCommandStatusWindow;
};

// At (247, 200); item 4 sorts in the magic table's order.
class TStMagicSubmenuWindow : public TStCommandSubmenuWindow {
public:
    explicit TStMagicSubmenuWindow(TStCommandScreen& screen);
};

class TStMagicManager : public TStCommandScreen {
public:
    TStMagicManager();
    ~TStMagicManager() override;

    // The magic screen's focus is its ActiveChild.
    core::TManagementObject* Focus() const override { return ActiveChild; }
    void SetFocus(core::TManagementObject* window) override { ActiveChild = window; }
    // Every battle member's spell sets and list are rebuilt, then the battle's command window has the input.
    void ReturnToBattle() override;

    // `spell` cast by the shown character (PlayerData) on `character` from the menu; true when it healed. The
    // caller charges the cost.
    bool CastFromMenu(int32_t spell, int32_t character);
    // The target choice of the active party for the healing spell `spell`, with its pop-up.
    void OpenTargetChoice(int32_t spell);

    std::unique_ptr<TStPopupWindow> Popup;
    std::unique_ptr<TStMagicListWindow1> SpellList;
    // The camp menu's.
    TStTargetInfoManager* TargetManager = nullptr;

protected:
    uint8_t ShortcutInputType(const input::TControlSettings& settings) const override;
    void SortByName() override;
    void SortByKind() override;
    // While the target choice has the focus: the dim, the choice, the pop-up, and a decided cast with its cost.
    void StepOverLists() override;
};

} // namespace menu
