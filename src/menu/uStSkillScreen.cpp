/*
 * Fills the general command screen with skills: it supplies the lists, shortcut slots, sub-menu
 * texts and sort orders, while the base classes run the flow between them. The windows work
 * directly on the chosen character's PlayerData, so swaps, use flags and shortcuts take effect at
 * once, without a separate store step. A slot holds only a skill number; name and cost are looked
 * up in PlayInfo when drawn. On the way back to a battle its skill sets are updated before it gets
 * the input.
 */
#include "menu/uStSkillScreen.h"

#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStControlGuide.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"

#include <array>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr core::TBlendColor DisabledBlue{1, 255, 32, 32, 192};

// The second pair of titles is the first moved right by 308, the CellStepX of the layout below;
// change the two together.
constexpr std::array<TListTitle, 4> Titles{{{"Name", 16, 0}, {"SP[%]", 236, 0}, {"Name", 324, 0}, {"SP[%]", 544, 0}}};

// Both lists: four rows of two, the eight slots on one page, no scroll bar.
constexpr TListLayout SlotLayout(int32_t y, int32_t height) {
    // Eight entries fill the 4 x 2 page exactly, hence a LastTopRow of 0. The two lists differ
    // only in top and height and end on the same line: 80 + 256 and 160 + 176 are both 336.
    return TListLayout{.X = 24,
                       .Y = y,
                       .Width = 592,
                       .Height = height,
                       .Columns = 2,
                       .RowsPerPage = 4,
                       .EntryCount = 8,
                       .LastTopRow = 0,
                       .CellX = 16,
                       .CellY = 20,
                       .CellStepX = 308,
                       .CellStepY = 22,
                       .Titles = Titles};
}

// Entry 1 of the list's guide stays empty.
constexpr TGuideLine SkillGuide[] = {
    {1, "", 0, 0},
    {1, "キャラクター選択", GuideIconCancel, 0},
    {1, "ページスクロール", GuideIconPage, 1},
    {1, "サブメニュー", GuideIconSubmenu, 1},
    {2, "決定", GuideIconDecide, 0},
    {2, "キャンセル", GuideIconCancel, 0},
    {3, "入れ替え", GuideIconDecide, 0},
    {3, "キャンセル", GuideIconCancel, 0},
    {4, "決定", GuideIconDecide, 0},
    {4, "メニューに戻る", GuideIconCancel, 0},
    {5, "スロット決定", GuideIconDecide, 0},
    {5, "キャンセル", GuideIconCancel, 0},
    {6, "特技セット", GuideIconDecide, 0},
    {6, "キャンセル", GuideIconCancel, 0},
};
// These numbers refer to the first value of the SkillGuide lines, so both tables must be changed
// together. Target is 0, which no line carries, as skills are not used on a target here.
constexpr TGuideStates GuideStates{
    .List = 1, .Rearranging = 3, .SubMenu = 2, .Target = 0, .Strip = 4, .Shortcuts = 5, .Picking = 6};

// Null when the game data is absent, the number lies outside the table or its place is empty;
// callers test for that and draw nothing.
const game::TSkillDataObject* SkillRecord(int32_t n) {
    const auto* play = game::PlayInfo;
    return play && play->Skills.InRange(n) ? play->Skills[n].get() : nullptr;
}
} // namespace

// ---- the lists ----

int32_t TStSkillListWindow::EntryNumber(int32_t entry) const {
    // Gives 0 without a character or for an entry outside his slots.
    return PlayerData && PlayerData->Skills.InRange(entry) ? PlayerData->Skills[entry].SkillId : 0;
}

void TStSkillListWindow::DrawCell(int32_t cell, int32_t entry) {
    const game::TSkillDataObject* skill = SkillRecord(EntryNumber(entry));
    // A slot without a skill record leaves its cell blank.
    if (!skill) return;
    const game::TSkillSlot& slot = PlayerData->Skills[entry];
    const core::TBlendColor colour = slot.Enabled ? ColorWhite : DisabledBlue;
    const int32_t x = X + Cells[cell].X, y = Y + Cells[cell].Y;
    skill->DrawName(x + 18, y, colour, ColorBlack);
    // The mark means that the player can use the skill but the computer may not. A disabled skill
    // is only drawn blue, whatever its use flag says. The name starts 18 to the right of the cell,
    // which leaves room for the mark.
    if (slot.Enabled && !slot.CpuAllowed)
        render::DrawTexture(x, y, SetFrameTexture(Sprites, UnusedMarkFrame), 0.0f, ColorWhite);
    render::DrawNumber(x + 215, y + 1, skill->SPCost, 3, 14, colour);
}

// The chain lets at most one button act in a frame, with decide before cancel before sub-menu.
void TStSkillListWindow::AnswerButtons(input::TInputData& in) {
    if (in.ButtonPressed(ButtonDecide, MenuButtonWait))
        Decide();
    else if (in.ButtonPressed(ButtonCancel, MenuButtonWait))
        Cancel();
    else if (in.ButtonPressed(ButtonSubmenu, MenuButtonWait))
        Submenu();
}

// Both entries must be valid, else neither slot changes. Shortcuts are not touched here.
void TStSkillListWindow::SwapEntries(int32_t a, int32_t b) {
    if (PlayerData && PlayerData->Skills.InRange(a) && PlayerData->Skills.InRange(b))
        std::swap(PlayerData->Skills[a], PlayerData->Skills[b]);
}

// Flips only the computer's permission; Enabled stays as it is.
void TStSkillListWindow::ToggleUseFlag(int32_t entry) {
    if (PlayerData && PlayerData->Skills.InRange(entry))
        PlayerData->Skills[entry].CpuAllowed = !PlayerData->Skills[entry].CpuAllowed;
}

TStSkillListWindow1::TStSkillListWindow1(TStCommandScreen& screen)
    : TStSkillListWindow(screen, TListRole::Entries, SlotLayout(80, 256)) {}

TStSkillListWindow2::TStSkillListWindow2(TStCommandScreen& screen)
    : TStSkillListWindow(screen, TListRole::Pick, SlotLayout(160, 176)) {}

// ---- the shortcut slots, the sub-menu ----

TStSkillUseSetWindow::TStSkillUseSetWindow(TStCommandScreen& screen) : TStUseSetWindow(screen, "window_skill-useset") {}

// Returns the address of the byte inside the character's battle settings, so writing through it
// changes the shortcut itself. It is null without a character or for a slot out of range, and it
// must be fetched again after a change of character.
uint8_t* TStSkillUseSetWindow::Shortcut(int32_t slot) const {
    if (!PlayerData || !PlayerData->BattleSettings.SkillShortcuts.InRange(slot)) return nullptr;
    return &PlayerData->BattleSettings.SkillShortcuts[slot];
}

void TStSkillUseSetWindow::DrawSlotEntry(int32_t number, int32_t x, int32_t y) const {
    if (const game::TSkillDataObject* skill = SkillRecord(number)) skill->DrawName(x, y, ColorWhite, ColorBlack);
}

TStSkillSubmenuWindow::TStSkillSubmenuWindow(TStCommandScreen& screen)
    : TStCommandSubmenuWindow(screen, 247, 180, "ＳＰで並び替え") {}

// ---- the screen ----

TStSkillManager::TStSkillManager() : TStCommandScreen(SkillEntry, SkillGuide, GuideStates) {
    SkillList = std::make_unique<TStSkillListWindow1>(*this);
    // CommandList and SkillFocus are plain pointers to the list that SkillList owns, so replacing
    // SkillList means setting both again. The screen starts with the focus on this list.
    CommandList = SkillList.get();
    PickList = std::make_unique<TStSkillListWindow2>(*this);
    SubMenu = std::make_unique<TStSkillSubmenuWindow>(*this);
    Strip = std::make_unique<TStSkillStatusWindow>(*this);
    ShortcutWindow = std::make_unique<TStSkillUseSetWindow>(*this);
    Detail = std::make_unique<TStSkillDetailWindow>();
    SkillFocus = SkillList.get();
}

TStSkillManager::~TStSkillManager() {
    // Cleared before the members are destroyed, so that Focus cannot return a freed window during
    // teardown.
    SkillFocus = nullptr;
}

// Skills go by the attack input type, not by the move or magic type of the same settings.
uint8_t TStSkillManager::ShortcutInputType(const input::TControlSettings& settings) const {
    return settings.AttackInputType;
}

// Like SortByKind, needs a chosen character, as PlayerData is used without a test. The slots
// themselves are reordered, not just their display.
void TStSkillManager::SortByName() {
    PlayerData->SortSkillsByName();
}

void TStSkillManager::SortByKind() {
    // The order of the SP cost, then of the skill number.
    PlayerData->SortSkillsByKind();
}

void TStSkillManager::ReturnToBattle() {
    // The update comes first, so the battle does not take input again with the old skill slots.
    // The link is optional and skipped when not set.
    if (BattleScreenLink.UpdateSkillSets) BattleScreenLink.UpdateSkillSets();
    HandBackToBattle();
}

} // namespace menu
