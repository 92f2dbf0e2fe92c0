/*
 * Lists a character's spells, casts the healing ones from the menu and supplies the magic-specific
 * parts of the shared command screen. Deciding on a healing spell moves the focus from the spell
 * list to the camp menu's target choice. While that has the focus, StepOverLists draws it, picks
 * up its decision, casts the spell and charges the MP. The spell is not stored in between but read
 * again from the list's cursor, which therefore has to stay put. MP and HP are kept at ten times
 * the scale of the spell costs and heal amounts.
 */
#include "menu/uStMagicScreen.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStControlGuide.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <array>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
// One pair of titles for each column; the second pair is the first moved right by the cell step of
// 308.
constexpr std::array<TListTitle, 4> Titles{{{"Name", 16, 0}, {"MP", 240, 0}, {"Name", 324, 0}, {"MP", 548, 0}}};

// LastTopRow follows from the other numbers: 32 entries in two columns are 16 rows, less the 10
// visible, is 6. The bar's height is about the visible share of the track, 246 x 10 / 16 = 153.75.
// Change them together.
constexpr TListLayout SpellListLayout{.X = 24,
                                      .Y = 80,
                                      .Width = 592,
                                      .Height = 256,
                                      .Columns = 2,
                                      .RowsPerPage = 10,
                                      .EntryCount = 32,
                                      .LastTopRow = 6,
                                      .CellX = 16,
                                      .CellY = 20,
                                      .CellStepX = 308,
                                      .CellStepY = 23,
                                      .Titles = Titles,
                                      .TrackLength = 246,
                                      .BarHeight = 154};
// The same 16 rows with 6 visible leave a LastTopRow of 10.
constexpr TListLayout PickListLayout{.X = 24,
                                     .Y = 160,
                                     .Width = 592,
                                     .Height = 176,
                                     .Columns = 2,
                                     .RowsPerPage = 6,
                                     .EntryCount = 32,
                                     .LastTopRow = 10,
                                     .CellX = 16,
                                     .CellY = 20,
                                     .CellStepX = 308,
                                     .CellStepY = 25,
                                     .Titles = Titles,
                                     .TrackLength = 166,
                                     .BarHeight = 62};

// The first number of a row is the guide state it belongs to; GuideStates below has to use the
// same numbers.
constexpr TGuideLine MagicGuide[] = {
    {1, "魔法使用", GuideIconDecide, 0},       {1, "キャラクター選択", GuideIconCancel, 0},
    {1, "ページスクロール", GuideIconPage, 1}, {1, "サブメニュー", GuideIconSubmenu, 1},
    {2, "決定", GuideIconDecide, 0},           {2, "キャンセル", GuideIconCancel, 0},
    {3, "決定", GuideIconDecide, 0},           {3, "キャンセル", GuideIconCancel, 0},
    {4, "入れ替え", GuideIconDecide, 0},       {4, "キャンセル", GuideIconCancel, 0},
    {5, "決定", GuideIconDecide, 0},           {5, "メニューに戻る", GuideIconCancel, 0},
    {6, "スロット決定", GuideIconDecide, 0},   {6, "キャンセル", GuideIconCancel, 0},
    {7, "魔法セット", GuideIconDecide, 0},     {7, "キャンセル", GuideIconCancel, 0},
};
constexpr TGuideStates GuideStates{
    .List = 1, .Rearranging = 4, .SubMenu = 3, .Target = 2, .Strip = 5, .Shortcuts = 6, .Picking = 7};

// Null without play data, for a number outside the table or for a place with no record, so callers
// test the result.
const game::TMagicDataObject* SpellRecord(int32_t n) {
    const auto* play = game::PlayInfo;
    return play && play->Magics.InRange(n) ? play->Magics[n].get() : nullptr;
}
} // namespace

bool IsSingleHeal(int32_t spell) {
    return spell >= 1 && spell <= 3;
}

// Spell 4 lies between the two ranges and belongs to neither, so the menu does not cast it.
bool IsGroupHeal(int32_t spell) {
    return spell >= 5 && spell <= 7;
}

// ---- the lists ----

TStMagicListWindow::TStMagicListWindow(TStMagicManager& screen, TListRole role, const TListLayout& layout)
    : TStSlotListWindow(screen, role, layout), Magic(screen) {}

// 0 stands for an empty entry, an entry out of range or no character.
int32_t TStMagicListWindow::EntryNumber(int32_t entry) const {
    return PlayerData && PlayerData->Magic.InRange(entry) ? PlayerData->Magic[entry].MagicId : 0;
}

void TStMagicListWindow::DrawCell(int32_t cell, int32_t entry) {
    const int32_t n = EntryNumber(entry);
    const game::TMagicDataObject* spell = SpellRecord(n);
    if (!spell) return;
    const core::TBlendColor colour = IsSingleHeal(n) || IsGroupHeal(n) ? ColorWhite : GreyText;
    const int32_t x = X + Cells[cell].X, y = Y + Cells[cell].Y;
    spell->DrawNameWithIcon(x, y, colour, ColorBlack);
    // Drawn after the name so that the mark lies on top of the icon.
    if (!PlayerData->Magic[entry].CpuAllowed)
        render::DrawTexture(x, y, SetFrameTexture(Sprites, UnusedMarkFrame), 0.0f, ColorWhite);
    render::DrawNumber(x + 215, y + 1, spell->MPCost, 3, 14, colour);
}

// The tests are independent: a decide that has just moved the focus does not keep the other two
// buttons from acting in the same frame.
void TStMagicListWindow::AnswerButtons(input::TInputData& in) {
    if (in.ButtonPressed(ButtonDecide, MenuButtonWait)) Decide();
    if (in.ButtonPressed(ButtonSubmenu, MenuButtonWait)) Submenu();
    if (in.ButtonPressed(ButtonCancel, MenuButtonWait)) Cancel();
}

void TStMagicListWindow::SwapEntries(int32_t a, int32_t b) {
    if (PlayerData && PlayerData->Magic.InRange(a) && PlayerData->Magic.InRange(b))
        std::swap(PlayerData->Magic[a], PlayerData->Magic[b]);
}

void TStMagicListWindow::ToggleUseFlag(int32_t entry) {
    if (PlayerData && PlayerData->Magic.InRange(entry))
        PlayerData->Magic[entry].CpuAllowed = !PlayerData->Magic[entry].CpuAllowed;
}

void TStMagicListWindow::UseEntry(int32_t entry) {
    // From a battle the spells are cast in the battle only.
    const int32_t n = EntryNumber(entry);
    // Only the entry and the screen's mode are checked here; whether the MP suffices is found out
    // in CastFromMenu, after a target is decided.
    if (Screen.ScreenMode == BattleScreenMode || n == 0) return;
    PlayMenuSound(SoundDecide);
    // Other spells get the decide sound and nothing more.
    if (IsSingleHeal(n) || IsGroupHeal(n)) Magic.OpenTargetChoice(n);
}

TStMagicListWindow1::TStMagicListWindow1(TStMagicManager& screen)
    : TStMagicListWindow(screen, TListRole::Entries, SpellListLayout) {}

TStMagicListWindow2::TStMagicListWindow2(TStMagicManager& screen)
    : TStMagicListWindow(screen, TListRole::Pick, PickListLayout) {}

// ---- the shortcut slots, the sub-menu ----

TStMagicUseSetWindow::TStMagicUseSetWindow(TStCommandScreen& screen) : TStUseSetWindow(screen, "window_magic-useset") {}

// Points into the character's battle settings, so a write through it changes the shortcut itself.
// Null without a character or for a slot out of range.
uint8_t* TStMagicUseSetWindow::Shortcut(int32_t slot) const {
    if (!PlayerData || !PlayerData->BattleSettings.MagicShortcuts.InRange(slot)) return nullptr;
    return &PlayerData->BattleSettings.MagicShortcuts[slot];
}

void TStMagicUseSetWindow::DrawSlotEntry(int32_t number, int32_t x, int32_t y) const {
    if (const game::TMagicDataObject* spell = SpellRecord(number))
        spell->DrawNameWithIcon(x, y, ColorWhite, ColorBlack);
}

TStMagicSubmenuWindow::TStMagicSubmenuWindow(TStCommandScreen& screen)
    : TStCommandSubmenuWindow(screen, 247, 200, "種類で並び替え") {}

// ---- the screen ----

TStMagicManager::TStMagicManager() : TStCommandScreen(MagicEntry, MagicGuide, GuideStates) {
    Popup = std::make_unique<TStPopupWindow>(192, 128, 256, 32);
    SpellList = std::make_unique<TStMagicListWindow1>(*this);
    CommandList = SpellList.get();
    Strip = std::make_unique<TStMagicStatusWindow>(*this);
    SubMenu = std::make_unique<TStMagicSubmenuWindow>(*this);
    Detail = std::make_unique<TStMagicDetailWindow>();
    PickList = std::make_unique<TStMagicListWindow2>(*this);
    ShortcutWindow = std::make_unique<TStMagicUseSetWindow>(*this);
    // Looked up once, so the status info must exist before this screen is made; otherwise the
    // target choice does not open.
    TargetManager = StatusInfo ? StatusInfo->TargetInfoManager.get() : nullptr;
    ActiveChild = SpellList.get();
}

// ActiveChild may point at a window this object owns. The members are destroyed before the base
// destructor runs, so the pointer is cleared first.
TStMagicManager::~TStMagicManager() {
    ActiveChild = nullptr;
}

uint8_t TStMagicManager::ShortcutInputType(const input::TControlSettings& settings) const {
    return settings.MagicInputType;
}

// Both sorts reorder the shown character's own data and need PlayerData to be set.
void TStMagicManager::SortByName() {
    PlayerData->SortMagicByName();
}

void TStMagicManager::SortByKind() {
    PlayerData->SortMagicByTable();
}

// The lists are rebuilt first, so the battle does not get the input back with lists from before
// the changes made here.
void TStMagicManager::ReturnToBattle() {
    if (BattleScreenLink.RebuildMagicLists) BattleScreenLink.RebuildMagicLists();
    HandBackToBattle();
}

// Empty party places are skipped and the rest packed together: places holding 3, 0, 7 and 0 give
// the targets 3 and 7. A cursor position in the choice is therefore not a party place.
void TStMagicManager::OpenTargetChoice(int32_t spell) {
    if (!TargetManager) return;
    const auto* play = game::PlayInfo;
    std::array<int32_t, 4> characters{};
    size_t count = 0;
    for (int32_t place = 1; play && place <= 4; ++place)
        if (const int32_t c = play->Party.Active[place]; c >= 1 && c <= 12 && play->Characters[c])
            characters[count++] = c;
    TargetManager->SetTargets(std::span<const int32_t>(characters.data(), count));
    TargetManager->EnableAll();
    TargetManager->OwnerScreen = this;
    TargetManager->ListWindow = SpellList.get();
    // While InputFocus is set, the list's base Input forwards to it instead of moving the cursor,
    // so CurrentIndex stays on the chosen spell.
    SpellList->InputFocus = this;
    ActiveChild = TargetManager;
    const game::TMagicDataObject* record = SpellRecord(spell);
    // The pop-up borrows the record's textures; without a record it is cleared.
    Popup->NameTexture = record ? record->NameTexture.get() : nullptr;
    Popup->IconTexture = record ? record->IconTexture() : nullptr;
    Popup->Number = uint8_t(record ? record->MPCost : 0);
}

// Refuses when the caster's MP is below ten times the cost, so a cost of 4 needs 40. For the
// amount, say Params[3] is 257, the factor 1.5 and the base 20: 257 / 10 is cut to 25, the power
// is 57.5 and the amount 57. A target gains 570 HP, but character 1 gets 57 / 2 = 28, so 280.
bool TStMagicManager::CastFromMenu(int32_t spell, int32_t character) {
    auto* play = game::PlayInfo;
    const game::TMagicDataObject* record = SpellRecord(spell);
    if (!play || !PlayerData || !record || PlayerData->MP < record->MPCost * 10) return false;
    // Singles, as the game worked it out: the caster's shown magic power times the factor, plus the base.
    const float power = float(PlayerData->Params[3] / 10) * record->PowerFactor + float(record->BasePower);
    const int32_t amount = int32_t(rtl::Trunc(power));
    // A number outside 1..12, a missing character or one already at full HP counts as not healed,
    // which keeps the cast from being charged.
    auto heal = [&](int32_t c) {
        game::TPlayerDataObject* target = c >= 1 && c <= 12 ? play->Characters[c].get() : nullptr;
        if (!target || target->HP >= target->MaxHP()) return false;
        target->AddHP((c == 1 ? amount / 2 : amount) * 10);
        return true;
    };
    if (IsSingleHeal(spell)) return heal(character);
    if (!IsGroupHeal(spell)) return false;
    bool healed = false;
    // The group heal ignores the chosen character and tries all four places. One healed member is
    // enough for success, and the caller charges the cost once.
    for (int32_t place = 1; place <= 4; ++place)
        if (heal(play->Party.Active[place])) healed = true;
    return healed;
}

// Runs each step but acts only while the target choice has the focus. The focus stays there after
// a cast, so the same spell can be cast again until MP or missing HP runs out.
void TStMagicManager::StepOverLists() {
    if (!TargetManager || ActiveChild != TargetManager) return;
    DrawDim();
    // Its Input ran as the focus's.
    TargetManager->Draw();
    TargetManager->Update();
    Popup->Step();
    if (!TargetManager->Decided) return;
    // Cleared before the cast so that one decision is answered once, whether it succeeds or not.
    TargetManager->Decided = false;
    const int32_t spell = SpellList->EntryNumber(SpellList->CurrentIndex);
    const int32_t cursor = TargetManager->Cursor;
    // A cursor outside the targets gives 0, which a single heal refuses.
    const int32_t target =
        TargetManager->TargetCharacters.InRange(cursor) ? TargetManager->TargetCharacters[cursor] : 0;
    if (CastFromMenu(spell, target)) {
        PlayMenuSound(SoundDecide);
        // A successful cast proves that the record exists and that the MP covers this charge.
        PlayerData->AddMP(-SpellRecord(spell)->MPCost * 10);
    } else {
        PlayMenuSound(SoundRefusal);
    }
}

} // namespace menu
