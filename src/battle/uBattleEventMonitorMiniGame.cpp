// The mini-game (monitor 20): enemies 73 fly past member 1, who stands still, for 90 seconds by a fixed schedule.
// Game variable 30 counts the ones hit, variable 31 holds the next schedule row and variable 90 keeps member 1's
// MP, which the game takes away while it runs.
#include "battle/uBattleEventMonitorCommon.h"

namespace battle {

using namespace monitor;

namespace {

constexpr int32_t GameFrames = 90 * 60;
constexpr int32_t RulesEvent = 19, ResultsEvent = 20;

// The flyers of the rows whose second has come, each in the first empty slot; a row without a free slot is passed.
void LaunchScheduledFlyers() {
    for (;;) {
        const int32_t row = Variable(31);
        if (row < 1 || row > MiniGameRowCount || MiniGameSchedule[row].Second * 60 != MonitorState.MiniGameFrames)
            return;
        int32_t k = 2;
        while (k <= 32 && Enemy(k))
            ++k;
        if (k <= 32) {
            const TMiniGameRow& r = MiniGameSchedule[row];
            TBEnemyObject& flyer = SpawnEnemy(k, 73, core::TVec3{-50, float(-r.Height), 100});
            flyer.Direction = 6;
            flyer.Ghost = 1;
            flyer.SetAction(r.Kind + 100, 0);
        }
        Variable(31) = int16_t(row + 1);
    }
}

} // namespace

int32_t BattleMonitor20() {
    if (!Ready()) return 0;
    TMonitorState& s = MonitorState;
    TBCharaObject* player = Member(1);
    if (FirstFrame()) {
        s.MiniGameFrames = 0;
        Variable(30) = 0;
        Variable(31) = 1;
        BattleInfo->PreloadEnemy(73);
        Variable(90) = int16_t(player ? player->Vitals.MP : 0);
        BattleInfo->ItemsForbidden = 1;
        BattleInfo->PartyChangeForbidden = 1;
        Flag(3) = Switch(275) ? 1 : 0;
    }
    if (!FlagSet(3)) return RulesEvent;
    if (BattleInfo->Paused) return 0;
    if (player) {
        player->Position.X = 400;
        player->Position.Z = 100;
        if (!BattleInfo->Over) {
            player->Vitals.MP = 0;
            player->Ailments.Real(AilmentMPAccumulator) = 0;
        }
    }
    // A hit flyer leaves and counts; one that got past the player leaves without counting.
    for (int32_t k = 2; k <= 32; ++k) {
        TBCharaObject* flyer = Enemy(k);
        if (!flyer) continue;
        if (flyer->Stunned) {
            RemoveEnemy(k);
            Variable(30) = int16_t(Variable(30) + 1);
        } else if (flyer->Position.X >= 700) {
            RemoveEnemy(k);
        }
    }
    LaunchScheduledFlyers();
    if (s.MiniGameFrames >= GameFrames) {
        if (!FlagSet(2)) {
            // The results scene; its script sets flag 2.
            Variable(31) = int16_t(Variable(31) - 1);
            return ResultsEvent;
        }
        for (int32_t k = 1; k <= 32; ++k)
            if (Enemy(k)) RemoveEnemy(k);
        BattleInfo->Over = 1;
        BattleInfo->NoRewards = 1;
        BattleInfo->Result = 1;
        if (player) player->Vitals.MP = Variable(90);
    }
    s.MiniGameFrames += 1;
    return 0;
}

} // namespace battle
