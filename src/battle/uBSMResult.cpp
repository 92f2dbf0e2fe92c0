/*
 * Runs the result display after a battle and requests the battle's end. Step counts frames through
 * Update and, on a win, also steps the experience rows and the treasure window. Layout places and
 * shows those windows, either when the timer runs out or on an earlier confirm; once LaidOut is
 * set, the next confirm ends the battle. Step and Input do nothing until Started is set.
 */
#include "battle/uBSMResult.h"

#include "battle/uBattleInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"

namespace battle {

namespace {
constexpr int32_t LayoutAfterFrames = 90;

void RequestBattleEnd() {
    if (game::PlayInfo) game::PlayInfo->BattleEndRequest = 1;
}
} // namespace

TBSMShowResult::TBSMShowResult(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBSubManagementObject(x, y, width, height) {
    for (auto& row : ExpWindows)
        row = std::make_unique<TBExpInfoWindow>();
    Shown = true;
}

TBSMShowResult::~TBSMShowResult() = default;

void TBSMShowResult::Step() {
    if (!Started) return;
    Update();
    if (!Won) return;
    for (auto& row : ExpWindows)
        row->Step();
    if (BattleInfo && BattleInfo->TreasureWindow && BattleInfo->TreasureWindow->Shown)
        BattleInfo->TreasureWindow->Step();
}

void TBSMShowResult::Update() {
    if (!BattleInfo) return;
    BattleInfo->Paused = 0;
    Timer += 1;
    // Without rewards the battle ends by itself at frame 90; a lost battle with rewards enabled
    // waits for a confirm.
    if (BattleInfo->NoRewards) {
        if (Timer == LayoutAfterFrames) RequestBattleEnd();
    } else if (Won && Timer == LayoutAfterFrames && !LaidOut) {
        Layout();
    }
}

void TBSMShowResult::Input() {
    if (!Started || !game::MainInput || !BattleInfo) return;
    input::TInputData& in = *game::MainInput;
    in.PollWithKeyboard();
    in.UpdateDirection();
    in.UpdateButtons();
    if (!in.ButtonPressed(0, 40)) return;
    if (BattleInfo->NoRewards || !Won || LaidOut)
        RequestBattleEnd();
    else
        Layout();
}

void TBSMShowResult::Layout() {
    if (!BattleInfo) return;
    // Centres the rows as a block: two players give (404 - 104) / 2 + 80 = 230, then 282.
    int32_t y = (404 - 52 * BattleInfo->CountPlayers()) / 2 + 80;
    for (int32_t i = 1; i <= 4; ++i) {
        if (!BattleInfo->Players[i]) continue;
        TBExpInfoWindow& row = *ExpWindows[i];
        row.X = 347;
        row.Y = y;
        row.Shown = true;
        y += 52;
    }
    if (TBTreasureWindow* treasure = BattleInfo->TreasureWindow.get()) {
        treasure->X = 59;
        treasure->Y = (400 - treasure->Height) / 2 + 80;
        treasure->Shown = true;
    }
    LaidOut = 1;
}

} // namespace battle
