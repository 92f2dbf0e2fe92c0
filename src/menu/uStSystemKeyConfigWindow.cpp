/*
 * Lets the player reassign the physical buttons behind the game functions and draws the window
 * where this happens. Opening it points each function row at one byte of the menu controller's
 * record; a press then writes through that pointer, and drawing and the state dump read the same
 * byte back. The cursor decides how input is read: function rows take raw physical buttons, "戻る"
 * takes the ordinary decide and cancel. On leaving, the record is applied first, then the input
 * focus goes back.
 */
#include "menu/uStSystemKeyConfigWindow.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStChoiceRows.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr int32_t LeftColumnRows = 6;
// Rows 1..6 at x 58 and rows 7..10 at x 400, 31 pixels apart from y 76; "戻る" at (450, 232).
constexpr int32_t LeftX = 58, RightX = 400, RowTop = 76, RowPitch = 31;
constexpr core::TPoint BackPosition{450, 232};
// The bar's reach from a row's x: the function rows of the left column, of the right one, "戻る".
constexpr int32_t LeftReach = 230, RightReach = 60, BackReach = 40;
// The physical button's number (+ 1) right of the row.
constexpr int32_t LeftValueX = 268, RightValueX = 105;
constexpr int32_t NumberFont16 = 16;
constexpr int32_t HelpX = 48, HelpY = 281, HelpPitch = 16;
constexpr int32_t PhysicalButtons = 8;
// A physical button counts once per press.
constexpr int32_t OncePerPress = 3600;

// Labels 1..12: the title, the column heads, the rows 1..6, "要素" of the rows 7..10 and "戻る"; where they stand
// (rows 1..6 and "戻る" at their row positions).
constexpr const char* LabelTexts[TStSystemBKeyConfigWindow::LabelCount] = {"キーコンフィグ",
                                                                           "通常",
                                                                           "戦闘",
                                                                           "魔法",
                                                                           "決定　　　　　攻撃１",
                                                                           "キャンセル　　攻撃２",
                                                                           "スキップ　　　移動/ジャンプ",
                                                                           "サブメニュー　防御",
                                                                           "　　　　　　　魔法",
                                                                           "　　　　　　　メニュー",
                                                                           "要素",
                                                                           "戻る"};
constexpr int32_t TitleLabel = 1, FirstRowLabel = 5, ElementLabel = 11, BackLabel = 12;
constexpr core::TPoint HeadPositions[4] = {{20, 16}, {54, 44}, {168, 44}, {400, 44}};

using THelp = std::array<const char*, HelpLineCount>;
constexpr THelp ElementHelp = {"戦闘時のみ使用します。", "魔法ボタンと組み合わせることで使用する魔法を選択できます。",
                               "使い方は操作モードによって異なります。"};
constexpr THelp RowHelp[TStSystemBKeyConfigWindow::FunctionRows] = {
    {"マップ：人に話しかけたり物を調べたりします。", "メニュー：現在の操作を決定します。",
     "戦闘：攻撃１ボタンです。役割は操作モードによって異なります。"},
    {"マップ：ステータス画面を開きます。", "メニュー：現在の操作をキャンセルします。",
     "戦闘：攻撃２ボタンです。役割は操作モードによって異なります。"},
    {"マップ：押している間、移動速度を切り替えます。", "メニュー：リストのページ送りに使用します。",
     "戦闘：ジャンプや縦移動に使用します。役割は操作モードによって異なります。", "フィールド：カメラを回転させます。"},
    {"マップ：使用しません。", "メニュー：サブメニューを表示します。", "戦闘：防御を行います。",
     "フィールド：カメラを回転させます。"},
    {"マップ：使用しません。", "メニュー：使用しません。", "戦闘：魔法リストの表示や練魔に使用します。"},
    {"マップ：使用しません。", "メニュー：使用しません。", "戦闘：メニューを開きます。"},
    ElementHelp,
    ElementHelp,
    ElementHelp,
    ElementHelp,
};

bool InLeftColumn(int32_t row) {
    return row <= LeftColumnRows;
}

// Up and down wrap within the left column (rows 1..6) or the right one (7..11); left and right jump across (row 6
// lands on "戻る", "戻る" on row 5); the diagonals stay.
int32_t CursorAfter(int32_t row, int32_t direction) {
    const bool left = InLeftColumn(row);
    // Both columns wrap by the same rule through their first and last row: in the left one, down
    // from row 6 gives 1; in the right one, up from row 7 gives 11.
    const int32_t first = left ? 1 : LeftColumnRows + 1,
                  last = left ? LeftColumnRows : TStSystemBKeyConfigWindow::BackRow;
    switch (direction) {
    case 2:
        return row == last ? first : row + 1;
    case 8:
        return row == first ? last : row - 1;
    case 4:
    case 6:
        // The columns lie six rows apart: 3 goes to 9 and back to 3. Row 6 would give 12, which is
        // no row, so min holds it at 11.
        return left ? std::min(row + LeftColumnRows, int32_t(TStSystemBKeyConfigWindow::BackRow))
                    : row - LeftColumnRows;
    default:
        return row;
    }
}
} // namespace

TStSystemBKeyConfigWindow::TStSystemBKeyConfigWindow(TStSystemManager& owner)
    : game::TWindowObject(24, 48, 592, 380, false), Owner(owner) {
    Shown = true;
    Picture = LoadStatusPicture("window_system-keyconfigb");
    for (int32_t k = 1; k <= LabelCount; ++k) {
        Labels[k] = NewMenuTexture(256, 16);
        RenderMenuText(*Labels[k], game::Font16, 0, 0, rtl::SJ(LabelTexts[k - 1]));
    }
    // At a pitch of 16 pixels the height of 64 holds four help lines, the longest help in RowHelp.
    HelpTexture = NewMenuTexture(512, 64);
    // Row 6 ends up at (58, 76 + 31 * 5 = 231) and row 8 at (400, 76 + 31 * 1 = 107): the right
    // column counts its own rows from the top again.
    for (int32_t r = 1; r <= FunctionRows; ++r)
        RowPositions[r] = InLeftColumn(r) ? core::TPoint{LeftX, RowTop + RowPitch * (r - 1)}
                                          : core::TPoint{RightX, RowTop + RowPitch * (r - LeftColumnRows - 1)};
    RowPositions[BackRow] = BackPosition;
    CursorRow = 1;
}

TStSystemBKeyConfigWindow::~TStSystemBKeyConfigWindow() = default;

// Binding is repeated at each opening because MenuController may name another player than last
// time. The cursor starts on "戻る" so that the first button press is read as decide or cancel and
// not stored as an assignment.
void TStSystemBKeyConfigWindow::Open() {
    BindController();
    CursorRow = BackRow;
    ShowHelp(BackRow);
}

// The targets are plain pointers into PlayInfo's options and own nothing: they hold only as long
// as that record stays where it is, so a replaced PlayInfo needs a new binding.
void TStSystemBKeyConfigWindow::BindController() {
    auto* play = game::PlayInfo;
    if (!play || !play->Options.Controllers.InRange(game::MenuController)) {
        Targets.Fill(nullptr);
        BoundController = 0;
        return;
    }
    BoundController = game::MenuController;
    // Taken by reference, since the targets must point at the stored record itself; a local copy
    // would be gone at the end of this method. Row 1 gets MainButtons[0], row 7 ExtraButtons[0]
    // and row 10 ExtraButtons[3].
    input::TControlSettings& record = play->Options.Controllers[BoundController];
    for (int32_t r = 1; r <= FunctionRows; ++r)
        Targets[r] =
            InLeftColumn(r) ? &record.MainButtons[size_t(r - 1)] : &record.ExtraButtons[size_t(r - LeftColumnRows - 1)];
}

void TStSystemBKeyConfigWindow::ApplyMapping() {
    if (game::PlayInfo) game::ApplyMapping(game::PlayInfo->Options, game::MenuController);
}

void TStSystemBKeyConfigWindow::ShowHelp(int32_t row) {
    // RowHelp has entries for rows 1..10 only, so "戻る" must not index it; an empty text replaces
    // the previous row's help instead.
    if (row >= 1 && row <= FunctionRows)
        RenderHelpLines(*HelpTexture, RowHelp[row - 1], 0, 0, HelpPitch);
    else
        RenderMenuText(*HelpTexture, game::Font14, 0, 0, "");
}

void TStSystemBKeyConfigWindow::Step() {
    Update();
    Draw();
}

void TStSystemBKeyConfigWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, Owner.ConfigWindow->InputFocus == this);
}

void TStSystemBKeyConfigWindow::Draw() {
    game::TWindowObject::Draw();
    if (Owner.ConfigWindow->InputFocus == this) {
        const core::TPoint p = RowPositions[CursorRow];
        const int32_t reach = CursorRow == BackRow ? BackReach : InLeftColumn(CursorRow) ? LeftReach : RightReach;
        // Drawn before the picture and the labels, so those come over the bar. On row 1 it spans X
        // + 54 to X + 288 and Y + 74 to Y + 94.
        render::FillRect(core::TRect{X + p.X - 4, Y + p.Y - 2, X + p.X + reach, Y + p.Y + 18}, HighlightColor, 0.0f);
    }
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    for (int32_t k = TitleLabel; k < FirstRowLabel; ++k)
        render::DrawLabel2D(X + HeadPositions[k - 1].X, Y + HeadPositions[k - 1].Y, Labels[k].get(), ColorWhite,
                            ColorBlack);
    for (int32_t r = 1; r <= BackRow; ++r) {
        const int32_t label = r == BackRow ? BackLabel : InLeftColumn(r) ? FirstRowLabel + r - 1 : ElementLabel;
        const core::TPoint p = RowPositions[r];
        render::DrawLabel2D(X + p.X, Y + p.Y, Labels[label].get(), ColorWhite, ColorBlack);
        // The row test has to come first: Targets ends at row 10 and has no element for row 11.
        if (r == BackRow || !Targets[r]) continue;
        const int32_t valueX = p.X + (InLeftColumn(r) ? LeftValueX : RightValueX);
        // The stored number counts from 0 and the shown one from 1, so a byte of 0 appears as 1.
        render::DrawNumber(X + valueX, Y + p.Y, *Targets[r] + 1, 1, NumberFont16, ColorWhite);
    }
    render::DrawLabel2D(X + HelpX, Y + HelpY, HelpTexture.get(), ColorWhite, ColorBlack);
}

void TStSystemBKeyConfigWindow::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    // The cursor moves before the buttons are read, so a button pressed in the same step goes to
    // the new row.
    if (in->DirectionRepeat(20, 2)) MoveCursor(in->Direction);
    if (CursorRow != BackRow) {
        // Every physical button in order, past the assignment: of two pressed together the higher one stays.
        for (int32_t p = 0; p < PhysicalButtons; ++p) {
            if (!in->PhysicalButtonPressed(p, OncePerPress)) continue;
            PlayMenuSound(SoundDecide);
            // Only this row's byte changes. Other rows are not compared, so one button may serve
            // several functions.
            if (Targets[CursorRow]) *Targets[CursorRow] = uint8_t(p);
        }
        // Decide and cancel are not read on a function row, as their buttons are being assigned
        // there; the way out is to move to "戻る".
        return;
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait) || in->ButtonPressed(ButtonCancel, MenuButtonWait)) Leave();
}

void TStSystemBKeyConfigWindow::MoveCursor(int32_t direction) {
    PlayMenuSound(SoundCursor);
    const int32_t row = CursorAfter(CursorRow, direction);
    if (row == CursorRow) return;
    CursorRow = row;
    CatchHighlight(HighlightColor, PulseRising);
    ShowHelp(row);
}

void TStSystemBKeyConfigWindow::Leave() {
    PlayMenuSound(SoundCancel);
    ApplyMapping();
    // The option list has its own input again also when the battle gets the focus back, so the system screen's
    // next opening shows the list and not this window bound to the battle player's record.
    Owner.ConfigWindow->InputFocus = Owner.ConfigWindow.get();
    // Only controllers above 1 in battle mode go back to the battle from here, and only if the
    // callback is set; for controller 1 the option list just takes the input again.
    if (game::MenuController > 1 && Owner.ScreenMode == BattleScreenMode && BattleScreenLink.FocusCommandWindow)
        BattleScreenLink.FocusCommandWindow();
}

void TStSystemBKeyConfigWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.Add(prefix + ".key.row", CursorRow);
    std::vector<int32_t> buttons;
    // Dumped as stored, counted from 0: the button shown as 3 appears as 2, an unbound row as -1.
    for (const uint8_t* target : Targets)
        buttons.push_back(target ? *target : -1);
    out.AddList(prefix + ".key.buttons", buttons);
    out.Add(prefix + ".key.controller", BoundController);
}

} // namespace menu
