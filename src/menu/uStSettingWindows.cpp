/*
 * Builds the two pages of the setting screen from constant tables, in which a row names its label,
 * the settings field it edits, its choices and its help lines. The shared page class lays the rows
 * out and runs cursor, highlight and pull-downs; the two derived pages decide which record the
 * pull-downs write to. Input goes to the open pull-down if there is one, else to the page, whose
 * cancel moves the owner's FocusWindow. Both pages follow the global game::MenuController, so a
 * change of it has to be followed by a new BindController call, or the input-type page goes on
 * editing the previous controller's record.
 */
#include "menu/uStSettingWindows.h"

#include "core/uGeometry.h"
#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStSettingManager.h"
#include "menu/uStWindows.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <array>
#include <vector>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr int32_t PageX = 24, PageY = 80, PageWidth = 592, PageHeight = 352;
// Row r's rectangle from (44, 24 + 38 (r - 1)), 24 high; its pull-down at x 296 on the same top.
constexpr int32_t RectLeft = 44, RowTop = 24, RowPitch = 38, RowHeight = 24;
constexpr int32_t PulldownX = 296, PulldownWidth = 208;
// The highlight bars start at x 44, so they are 76 wide on the input-type page and 106 on the
// behaviour page, whose labels are longer.
constexpr int32_t InputTypeRectRight = 120, BehaviourRectRight = 150;
constexpr int32_t HelpX = 40, HelpY = 258, HelpWidth = 512, HelpHeight = 128;
// The help lines at (8, 4), (8, 21), (8, 38), (8, 55) of the help texture.
constexpr int32_t HelpLineX = 8, HelpLineY = 4, HelpPitch = 17;

using game::TBattleSettings;
using input::TControlSettings;

constexpr TChoiceTexts TwoTypes{2, {"タイプ１", "タイプ２"}};
constexpr TChoiceTexts ThreeTypes{3, {"タイプ１", "タイプ２", "タイプ３"}};

// The position in this table is the row number everywhere: on the screen, in InputTypeRow and in
// the dumped list of types. The field pointer ties a row to its setting, so rows can be reordered
// without touching the order of the fields in TControlSettings.
constexpr std::array<TChoiceRow<TControlSettings>, InputTypeRows> InputTypeRows_ = {{
    {"移動入力",
     &TControlSettings::MoveInputType,
     TwoTypes,
     {"移動とジャンプの入力タイプです。", "タイプ１：上下キーで縦移動、ボタンでジャンプです。",
      "タイプ２：上キーでジャンプ、縦移動時はボタンを使用します。"}},
    {"攻撃入力",
     &TControlSettings::AttackInputType,
     ThreeTypes,
     {"攻撃の入力タイプです。", "タイプ１：攻撃Ａ…移動して通常攻撃　攻撃Ｂ…特技を使用",
      "タイプ２：攻撃Ａ…移動せず通常攻撃　攻撃Ｂ…特技を使用",
      "タイプ３：２つの攻撃ボタンと方向キーを組み合わせた高度な操作です。"}},
    {"魔法入力",
     &TControlSettings::MagicInputType,
     ThreeTypes,
     {"魔法の入力タイプです。", "タイプ１：リストから使用する魔法を選択します。",
      "タイプ２：各ボタンに割り当てた魔法を使用できます。",
      "タイプ３：ボタンによるコマンド入力で多彩な魔法を使用できます。"}},
}};

// Four help lines are the most a row has here; with a pitch of 17 the fourth starts at y 55 of the
// 128 high help texture.
constexpr std::array<TChoiceRow<TBattleSettings>, BehaviourRows> BehaviourRows_ = {{
    {"攻撃目標",
     &TBattleSettings::AttackTarget,
     {5, {"近くの敵", "ＨＰが低い敵", "ＨＰが高い敵", "レベルが低い敵", "レベルが高い敵"}},
     {"攻撃する敵を選択する条件です。", "集中攻撃をしたい時や固まって行動したい時にも有効です。"}},
    {"魔法使用",
     &TBattleSettings::MagicUse,
     {5, {"一切使わない", "あまり使わない", "効率よく使う", "頻繁に使う", "魔法しか使わない"}},
     {"魔法を使用する頻度です。", "同じ設定でもキャラクターにより頻度が変わってきます。",
      "また、回復魔法にはこの設定は適用されません。"}},
    {"特技使用",
     &TBattleSettings::SkillUse,
     {3, {"使わない", "抑えて使う", "すぐに使う"}},
     {"特技を使用する頻度です。", "ＳＰ消費の小さい特技を中心にする場合は「すぐに使う」を、",
      "消費の大きな特技を使わせたい場合は「抑えて使う」を選ぶと良いでしょう。",
      "「使わない」にすると特技を一切使用しなくなります。"}},
    {"アイテム使用",
     &TBattleSettings::ItemUse,
     {2, {"使わない", "使う"}},
     {"ＣＰＵにアイテム使用を許可するかどうかです。",
      "「使う」にしておくと、プレイヤーが使用したいアイテムを選択した時に",
      "操作キャラがアイテムを使用できない状況にある場合、", "代わりにアイテムを使用してくれます。"}},
    {"間合い",
     &TBattleSettings::Distance,
     {3, {"近距離", "中距離", "遠距離"}},
     {"攻撃目標との距離です。", "キャラの特徴や武器、魔法によって最適な距離を設定してください。",
      "敵に囲まれている時はうまく距離をとれないこともあり注意が必要です。"}},
    {"回復の目安",
     &TBattleSettings::HealThreshold,
     {5, {"最大ＨＰの８０％以下", "最大ＨＰの６０％以下", "最大ＨＰの４０％以下", "最大ＨＰの２０％以下", "使わない"}},
     {"仲間に対して回復を行う時の目安となる条件です。",
      "数値が大きいほどダメージを受けたらすぐに回復するようになります。"}},
}};

// Copies only the pointers; the strings belong to the constant tables. The vector itself is a
// temporary of the constructor call, so the page constructor may read its span but must not keep
// it.
template <typename TRows> std::vector<const char*> LabelsOf(const TRows& rows) {
    std::vector<const char*> labels;
    for (const auto& row : rows)
        labels.push_back(row.Label);
    return labels;
}
template <typename TRows> std::vector<TChoiceTexts> ChoicesOf(const TRows& rows) {
    std::vector<TChoiceTexts> choices;
    for (const auto& row : rows)
        choices.push_back(row.Choices);
    return choices;
}
} // namespace

// Rows count from 1. Row 0 turns into a huge index after the cast, so at() throws
// std::out_of_range for it just as for a row past the end.
const TChoiceRow<TControlSettings>& InputTypeRow(int32_t row) {
    return InputTypeRows_.at(size_t(row - 1));
}

const TChoiceRow<TBattleSettings>& BehaviourRow(int32_t row) {
    return BehaviourRows_.at(size_t(row - 1));
}

// ---- both pages ----

TStSettingPageWindow::TStSettingPageWindow(TStSettingManager& owner, const char* picture, int32_t rows,
                                           int32_t rectRight, std::span<const char* const> labels,
                                           std::span<const TChoiceTexts> choices)
    : game::TWindowObject(PageX, PageY, PageWidth, PageHeight, false), RowCount(rows), Owner(owner) {
    Shown = true;
    Picture = LoadStatusPicture(picture);
    HelpTexture = NewMenuTexture(HelpWidth, HelpHeight);
    // Row 3, for example, gets top 24 + 38 * 2 = 100 and bottom 124. Row 6 ends at 238, which
    // keeps it clear of the help text at y 258.
    for (int32_t r = 1; r <= RowCount; ++r) {
        const int32_t top = RowTop + RowPitch * (r - 1);
        RowRects[r] = core::TRect{RectLeft, top, rectRight, top + RowHeight};
        Labels[r] = NewMenuTexture(256, 16);
        RenderMenuText(*Labels[r], game::Font16, 0, 0, rtl::SJ(labels[size_t(r - 1)]));
        Pulldowns[r] = std::make_unique<TStPulldownList>(PulldownX, top, PulldownWidth, RowHeight, this);
        Pulldowns[r]->SetItems(PulldownData(choices[size_t(r - 1)]));
    }
}

void TStSettingPageWindow::RenderHelp(std::span<const char* const> lines) {
    RenderHelpLines(*HelpTexture, lines, HelpLineX, HelpLineY, HelpPitch);
}

// Closed pull-downs are stepped in the loop and the open one is left out there, so that it is
// stepped once and not twice in a frame.
void TStSettingPageWindow::Step() {
    Update();
    Draw();
    for (int32_t r = 1; r <= RowCount; ++r)
        if (Pulldowns[r].get() != InputFocus) Pulldowns[r]->Step();
    // The open pull-down last, over the rows below it.
    if (!HasOwnInput()) InputFocus->Step();
}

void TStSettingPageWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, HasOwnInput());
}

// The bar is filled before the picture and the labels, which therefore go on top of it. Bar and
// help appear only while this page is the owner's focus; a page merely shown under the focused
// strip has neither.
void TStSettingPageWindow::Draw() {
    game::TWindowObject::Draw();
    const bool focused = Owner.FocusWindow == this;
    if (focused && RowRects.InRange(CursorRow)) {
        const core::TRect r = RowRects[CursorRow];
        render::FillRect(core::TRect{X + r.Left, Y + r.Top, X + r.Right, Y + r.Bottom}, HighlightColor, 0.0f);
    }
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    if (focused) render::DrawLabel2D(X + HelpX, Y + HelpY, HelpTexture.get(), ColorWhite, ColorBlack);
    for (int32_t r = 1; r <= RowCount; ++r)
        render::DrawLabel2D(X + RowRects[r].Left + 4, Y + RowRects[r].Top + 4, Labels[r].get(), ColorWhite, ColorBlack);
}

// An open pull-down takes the whole frame: cursor, decide, cancel and AfterInput of the page are
// all skipped until it gives InputFocus back.
void TStSettingPageWindow::Input() {
    if (!HasOwnInput()) {
        InputFocus->Input();
        return;
    }
    input::TInputData* in = PollMenuInput();
    // Without input data the frame ends here, so AfterInput does not run either.
    if (!in) return;
    // Sound, help and highlight change only when CycleVertical reports a move. The help texture is
    // rendered at that moment and not in Draw, so code that sets CursorRow elsewhere must call
    // ShowHelp too.
    if (in->DirectionRepeat(20, 2) && core::CycleVertical(CursorRow, 1, RowCount, in->Direction)) {
        PlayMenuSound(SoundCursor);
        ShowHelp(CursorRow);
        CatchHighlight(HighlightColor, PulseRising);
    }
    // Decide is tested first, so a frame with both buttons pressed opens the pull-down and does
    // not cancel.
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        Pulldowns[CursorRow]->Open();
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        Cancel();
    }
    // Not while a pull-down has just opened: the page it belongs to keeps it until it closes.
    if (HasOwnInput()) AfterInput();
}

void TStSettingPageWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.Add(prefix + ".cursor_row", CursorRow);
    out.Add(prefix + ".open", int32_t(!HasOwnInput()));
}

// ---- input types ----

TStSettingControlWindow::TStSettingControlWindow(TStSettingManager& owner)
    : TStSettingPageWindow(owner, "window_setting-control", InputTypeRows, InputTypeRectRight, LabelsOf(InputTypeRows_),
                           ChoicesOf(InputTypeRows_)) {
    // The first help text is rendered here because ShowHelp is pure virtual in the base class,
    // whose constructor could not reach this version.
    ShowHelp(CursorRow);
}

// Points each pull-down at a field of the controller's own record, so a choice changes the options
// directly. The character's record is only remembered, for the way back to the behaviour page.
// Without PlayInfo, or with a controller number outside the table, the rows are bound to null and
// BoundController is 0.
void TStSettingControlWindow::BindController(game::TPlayerDataObject* record) {
    Record = record;
    auto* play = game::PlayInfo;
    const bool known = play && play->Options.Controllers.InRange(game::MenuController);
    BoundController = known ? game::MenuController : 0;
    TControlSettings* settings = known ? &play->Options.Controllers[BoundController] : nullptr;
    for (int32_t r = 1; r <= RowCount; ++r)
        Pulldowns[r]->Bind(RowBinding(InputTypeRow(r), settings));
}

void TStSettingControlWindow::ShowHelp(int32_t row) {
    if (row >= 1 && row <= RowCount) RenderHelp(InputTypeRow(row).Help);
}

// Three ways out. Controller 1, or any controller under MenuOwnerMode, returns to the strip.
// Otherwise the camp menu goes back to controller 1 on the behaviour page, and outside the camp
// menu the battle resumes. With controller 2 in the camp menu, MenuController goes from 2 to 1 and
// BoundController follows.
void TStSettingControlWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    if (game::MenuController == 1 || MenuOwnerMode) {
        Owner.FocusWindow = Owner.StatusWindow.get();
    } else if (Owner.ScreenMode == CampScreenMode) {
        // Has to come before BindController below, which reads the global to choose the record.
        game::MenuController = 1;
        Owner.FocusWindow = Owner.AlgorithmWindow.get();
        Owner.AlgorithmWindow->BindCharacter(Record);
        // The input types follow the menu controller back to controller 1.
        BindController(Record);
    } else {
        Owner.ReturnToBattle();
    }
}

void TStSettingControlWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStSettingPageWindow::DumpState(prefix, out);
    out.Add(prefix + ".controller", BoundController);
    std::vector<int32_t> types;
    // Reads through the pull-downs' bindings, so the dump shows the values of the record bound now
    // and not a copy taken at binding.
    for (int32_t r = 1; r <= RowCount; ++r)
        types.push_back(Pulldowns[r]->Target.Read());
    out.AddList(prefix + ".types", types);
}

// ---- behaviour rules ----

TStSettingAlgorithmWindow::TStSettingAlgorithmWindow(TStSettingManager& owner)
    : TStSettingPageWindow(owner, "window_setting-algorithm", BehaviourRows, BehaviourRectRight,
                           LabelsOf(BehaviourRows_), ChoicesOf(BehaviourRows_)) {
    ShowHelp(CursorRow);
}

// Here the rules belong to the character, not to a controller, so this is called again whenever
// another character is shown. A null record unbinds the rows.
void TStSettingAlgorithmWindow::BindCharacter(game::TPlayerDataObject* record) {
    Record = record;
    TBattleSettings* settings = record ? &record->BattleSettings : nullptr;
    for (int32_t r = 1; r <= RowCount; ++r)
        Pulldowns[r]->Bind(RowBinding(BehaviourRow(r), settings));
}

void TStSettingAlgorithmWindow::ShowHelp(int32_t row) {
    if (row >= 1 && row <= RowCount) RenderHelp(BehaviourRow(row).Help);
}

// In the second case the focus is left alone, since controller 1 carries on with this same page.
// The hidden input-type page is rebound with the record it already holds, only to make it follow
// MenuController back to 1.
void TStSettingAlgorithmWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    if (game::MenuController == 1 || MenuOwnerMode) {
        Owner.FocusWindow = Owner.StatusWindow.get();
    } else {
        game::MenuController = 1;
        Owner.ControlWindow->BindController(Owner.ControlWindow->Record);
    }
}

// Runs after the page's own input and does nothing until TakeMenu accepts the member's player.
void TStSettingAlgorithmWindow::AfterInput() {
    if (!StatusInfo || !StatusInfo->TakeMenu(Owner.PartySlot)) return;
    PlayMenuSound(SoundDecide);
    Owner.FocusWindow = Owner.ControlWindow.get();
    // Passes on this page's character, which the input-type page hands back to BindCharacter on
    // cancel, so the second player's visit ends on the member it began with. It follows TakeMenu
    // because the binding depends on who holds the menu.
    Owner.ControlWindow->BindController(Record);
}

void TStSettingAlgorithmWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStSettingPageWindow::DumpState(prefix, out);
    std::vector<int32_t> rules;
    for (int32_t r = 1; r <= RowCount; ++r)
        rules.push_back(Pulldowns[r]->Target.Read());
    out.AddList(prefix + ".rules", rules);
}

} // namespace menu
