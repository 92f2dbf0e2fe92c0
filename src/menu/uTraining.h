// The training screen (TTrainingInfo): a story program opens it over a map, and one party member at a time buys
// skills. A character can learn skills 10 c + 1 .. 10 c + 7 and, on map 77 with switch 256 on and three of those
// known, 10 c + 8, which also uses up one item 60. The price grows with the skills known: n (n + 1) x 500 for n
// known. The learn list, the learned list, the character strip, the skill's detail, the money window, a
// confirmation and the pop-up of item 60 make up the screen; the root game object frees it once it has finished.
#pragma once

#include "menu/uShopWindows.h"
#include "menu/uStDetailWindow.h"
#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStWindows.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace core {
class TStateWriter;
}
namespace game {
class TPlayerDataObject;
class TSkillDataObject;
} // namespace game

namespace menu {

class TTrainingInfo;

// The item skill 10 c + 8 uses up, the switch and the map that offer that skill.
inline constexpr int32_t TrainingItem = 60;
inline constexpr int32_t MasterSkillSwitch = 256;
inline constexpr int32_t MasterSkillMap = 77;

// What n known skills cost the next one: n (n + 1) x 500.
int32_t TrainingPrice(int32_t known);
// Entries of `p` holding a skill with enabled set: the skills it knows.
int32_t KnownSkillCount(const game::TPlayerDataObject& p);
bool KnowsSkill(const game::TPlayerDataObject& p, int32_t skill);

// Both lists: one column, never scrolling; Skills[1..8] are skill numbers, 0 an empty cell.
class TTrainingListWindow : public TStCommandListObject {
public:
    TTrainingListWindow(TTrainingInfo& screen, const TListLayout& layout);

    virtual void SetCharacter(game::TPlayerDataObject* p) = 0;
    // The skill record under the cursor, null for an empty cell.
    const game::TSkillDataObject* SelectedSkill() const;
    int32_t SelectedNumber() const;

    // Update, Draw, then the open confirmation's Update (the screen draws it above the dim).
    void Step() override;
    void Update() override;
    void Draw() override;
    // The open confirmation's Input only; else the cursor, then decide, cancel or sub-menu.
    void Input() override;
    // Down and up within the list; 4, 5 and 6 do not move (the subclasses switch lists on 4 or 6).
    bool MoveCursor() override;
    void UpdateCurrentEntry() override;
    void Cancel() override;
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    game::TPlayerDataObject* Character = nullptr;
    rtl::Array1<int32_t, 1, 8> Skills{};

protected:
    void DrawCell(int32_t cell, int32_t entry) override;
    // One move by the lists' rules; the direction `switchDirection` (0 none) also gives `other` the focus.
    bool MoveOrSwitch(int32_t switchDirection, TTrainingListWindow* other);
    // The alpha held while the list has no focus.
    virtual uint8_t HeldAlpha() const = 0;

    TTrainingInfo& Screen;
};

// The skills that can be learned, at (320, 80).
class TTrainingListWindow1 : public TTrainingListWindow {
public:
    explicit TTrainingListWindow1(TTrainingInfo& screen);

    // 10 c + 1 .. 7 not known, in number order; then 10 c + 8 unless known, when switch 256 is on, three of the
    // seven are known and the current map is map 77.
    void SetCharacter(game::TPlayerDataObject* p) override;
    // Left goes to the learned list.
    bool MoveCursor() override;

protected:
    // The buzzer when the money falls short; else the confirmation on "習得しない", with item 60's pop-up for
    // skill 10 c + 8.
    void DecideEntry(int32_t entry) override;
    uint8_t HeldAlpha() const override;
};

// The skills the character knows, at (24, 80).
class TTrainingListWindow2 : public TTrainingListWindow {
public:
    explicit TTrainingListWindow2(TTrainingInfo& screen);

    // The skills of the enabled entries, in entry order.
    void SetCharacter(game::TPlayerDataObject* p) override;
    // Right goes to the learn list.
    bool MoveCursor() override;

protected:
    uint8_t HeldAlpha() const override { return 0; }
};

// The money now, the price of the next skill and what would be left; a negative remainder in pink with its sign.
class TTrainingMoneyWindow : public TSpPictureWindow {
public:
    TTrainingMoneyWindow();

    void SetCharacter(const game::TPlayerDataObject* p);

    int32_t Money = 0, Price = 0, Remainder = 0;

protected:
    void DrawContent() override;
};

// The skill screen's detail window.
class TTrainingDetailWindow : public TStSkillDetailWindow {
public:
    void ShowSkill(const game::TSkillDataObject* skill) { Show(skill); }
};

// "習得する" or "習得しない": the cursor with the menu controller, the decide read from controller 1.
class TTrainingConfirmWindow : public TStSubMenuWindow {
public:
    explicit TTrainingConfirmWindow(TTrainingInfo& screen);

    void Input() override;

    TTrainingInfo& Screen;
};

// The strip: left and right change the character, decide goes to the learn list, cancel leaves the screen.
class TTrainingStatusWindow : public TStMiniStatusWindow {
public:
    explicit TTrainingStatusWindow(TTrainingInfo& screen);

    void Update() override;
    void Draw() override;
    void Input() override;

    TTrainingInfo& Screen;
};

class TTrainingInfo : public TStManagementObject {
public:
    // The windows; the camp menu's tab label is shared, not owned.
    TTrainingInfo();
    ~TTrainingInfo() override;

    // The focus's Input and Update; both lists; the dim, confirmation and pop-up while the confirmation is open;
    // the detail, money, strip, tab and guide above them; the fade-in.
    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override {}
    // F12 asks for the return to the title.
    void KeyDown(uint16_t key) override;
    // Not finished, the learn list focused, the tab hidden, the fade-in from its start. PartySlot and PlayerData
    // are set before.
    void Open() override;
    // Both lists, the strip and the money window for PlayerData.
    void RefreshCharacter() override;
    // Guide 1 (learn list), 2 (learned list), 3 (strip).
    void SetGuide(int32_t kind);
    // The skill under the learn list's cursor learned: for skill 10 c + 8 one item 60 used up (none in the box
    // refuses); the price paid. False, with nothing changed, when the character has no entry left for it.
    bool Learn();
    bool ConfirmationOpen() const { return LearnList->InputFocus != nullptr; }

    // <prefix>: the base's keys and .focus (learn, learned or strip), .learn.*, .learned.* (the lists' cursors and
    // .skills), .detail, .money.now, .price, .money.after, .confirm.open, .confirm.cursor, .popup.shown,
    // .popup.number, .finished.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    std::unique_ptr<TTrainingListWindow1> LearnList;
    std::unique_ptr<TTrainingListWindow2> LearnedList;
    std::unique_ptr<TTrainingStatusWindow> Strip;
    std::unique_ptr<TTrainingDetailWindow> DetailWindow;
    std::unique_ptr<TTrainingConfirmWindow> ConfirmWindow;
    std::unique_ptr<TTrainingMoneyWindow> MoneyWindow;
    std::unique_ptr<TStPopupWindow> PopupWindow;
    TStSubTag* SubTag = nullptr;
    // The window whose Input runs (the learn list, the learned list or the strip); the scene's current child.
    core::TManagementObject*& FocusWindow = ActiveChild;
    bool Finished = false;
};

// What the training program does on its first run: a screen made when the root game object has none, on party
// place 1's character, opened and made the current scene with the interrupted scene as its ReturnTo.
TTrainingInfo* OpenTraining();

} // namespace menu
