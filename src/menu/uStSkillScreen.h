// The skill screen (camp menu entry 3, and the battle settings menu's skill row): one character's eight skill
// slots with their SP costs, the detail and command of the skill under the cursor, rearranging, use flags and the
// four skill shortcut slots (bytes 7..10 of the battle settings). Skills are not used from the menu.
#pragma once

#include "menu/uStCommandScreen.h"
#include "menu/uStDetailWindow.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStSkillListWindow : public TStSlotListWindow {
public:
    using TStSlotListWindow::TStSlotListWindow;

    int32_t EntryNumber(int32_t entry) const override;

protected:
    // White when enabled, else blue; frame 59 at an enabled skill the behaviour rules may not use; the SP cost.
    void DrawCell(int32_t cell, int32_t entry) override;
    // The first of decide, cancel and sub-menu.
    void AnswerButtons(input::TInputData& in) override;
    // Whole slots (skill, enabled, use flag) change places.
    void SwapEntries(int32_t a, int32_t b) override;
    void ToggleUseFlag(int32_t entry) override;
};

// The eight slots at (24, 80): four rows of two, one page without a scroll bar.
class TStSkillListWindow1 : public TStSkillListWindow {
public:
    explicit TStSkillListWindow1(TStCommandScreen& screen);
};

// The slots a shortcut is filled from, at (24, 160) under the shortcut window.
class TStSkillListWindow2 : public TStSkillListWindow {
public:
    explicit TStSkillListWindow2(TStCommandScreen& screen);
};

class TStSkillUseSetWindow : public TStUseSetWindow {
public:
    explicit TStSkillUseSetWindow(TStCommandScreen& screen);
    uint8_t* Shortcut(int32_t slot) const override;

protected:
    // The skill's name, without icon.
    void DrawSlotEntry(int32_t number, int32_t x, int32_t y) const override;
};

class TStSkillStatusWindow : public TStCommandStatusWindow {
public:
    using TStCommandStatusWindow::TStCommandStatusWindow;
};

// At (247, 180); item 4 sorts by SP cost.
class TStSkillSubmenuWindow : public TStCommandSubmenuWindow {
public:
    explicit TStSkillSubmenuWindow(TStCommandScreen& screen);
};

class TStSkillManager : public TStCommandScreen {
public:
    TStSkillManager();
    ~TStSkillManager() override;

    // The skill screen keeps its focus in SkillFocus.
    core::TManagementObject* Focus() const override { return SkillFocus; }
    void SetFocus(core::TManagementObject* window) override { SkillFocus = window; }
    // Every battle member's skill actions follow the changed slots, then the battle's command window has the
    // input.
    void ReturnToBattle() override;

    core::TManagementObject* SkillFocus = nullptr;
    std::unique_ptr<TStSkillListWindow1> SkillList;

protected:
    uint8_t ShortcutInputType(const input::TControlSettings& settings) const override;
    void SortByName() override;
    void SortByKind() override;
};

} // namespace menu
