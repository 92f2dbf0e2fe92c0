// The survival battle (monitor 16) and the endless arena (monitor 25): enemies keep arriving in a growing number
// of enemy slots, and a slot emptied by a defeat is refilled 480 frames later.
#include "battle/uBStage.h"
#include "battle/uBattleEventMonitorCommon.h"
#include "platform/system/MessageBox.h"

#include <algorithm>

namespace battle {

using namespace monitor;

namespace {

constexpr int32_t RespawnDelay = 480;

core::TVec3 WalkPoint() {
    return BattleInfo->Stage ? BattleInfo->Stage->RandomWalkPosition() : core::TVec3{};
}

// An empty slot waits out its respawn timer; true when its enemy comes now.
bool SlotReady(int32_t k) {
    if (Enemy(k)) return false;
    int32_t& timer = MonitorState.RespawnTimers[k];
    if (timer > 0) {
        timer -= 1;
        return false;
    }
    return true;
}

void StartArrival(TBEnemyObject& enemy) {
    enemy.SetAction(enemy.Floating ? 1 : 4, 0);
}

void SurvivalArrival(int32_t k) {
    const int32_t kind = 56 + rtl::Random(4);
    core::TVec3 p = WalkPoint();
    p.Y = -100;
    TBEnemyObject& enemy = SpawnEnemy(k, kind, p);
    if (kind == 59) {
        // It comes out of the ground.
        enemy.Position.Y = 0;
        enemy.OnGround = 1;
        enemy.SetAction(101, 0);
    } else {
        StartArrival(enemy);
    }
    ClearRewards(&enemy);
}

void ArenaArrival(int32_t k) {
    TMonitorState& s = MonitorState;
    if (s.ArenaNext < s.ArenaLow || s.ArenaNext > s.ArenaHigh) s.ArenaNext = s.ArenaLow;
    const int32_t kind = ArenaKinds[s.ArenaNext];
    const core::TVec3 p = WalkPoint();
    TBEnemyObject& enemy = SpawnEnemy(k, kind, p);
    // Kinds that can be lifted drop in from above.
    enemy.Position.Y = enemy.LiftPercent > 0 ? -100.0f : 0.0f;
    StartArrival(enemy);
    s.ArenaNext += 1;
    s.ArenaSpawned += 1;
    s.ArenaHigh = std::min(ArenaKindCount, rtl::Div(s.ArenaSpawned, 15) + 10);
    // The window's low end stays at the first kind: it would only rise to ArenaHigh - 20 when that were below it.
    s.ArenaLow = 1;
}

// Beaten arena enemies leave and count towards the run; with nobody left standing the next one comes at once.
void ClearArenaSlots() {
    bool occupied = false;
    for (int32_t k = 1; k <= MonitorState.MonitorSlots; ++k) {
        TBCharaObject* enemy = Enemy(k);
        if (!enemy) continue;
        if (enemy->DeathFrames > 60 && !enemy->Finished) {
            RemoveEnemy(k);
            int16_t& beaten = Variable(100);
            beaten = int16_t(beaten + 1);
            Variable(101) = std::max(Variable(101), beaten);
            MonitorState.RespawnTimers[k] = RespawnDelay;
        } else {
            occupied = true;
        }
    }
    if (!occupied) MonitorState.RespawnTimers[1] = 0;
}

} // namespace

int32_t BattleMonitor16() {
    if (!Ready()) return 0;
    TMonitorState& s = MonitorState;
    if (FirstFrame()) {
        s.MonitorFrames = 0;
        Variable(128) = 0;
        // The first enemy waits out of sight, alive, so that only the party's defeat ends the battle.
        if (TBCharaObject* keeper = Enemy(1)) {
            keeper->Position.Y = -500;
            keeper->SetAction(90, 0);
        }
        for (int32_t kind = 56; kind <= 59; ++kind)
            BattleInfo->PreloadEnemy(kind);
    }
    if (BattleInfo->Paused) return 0;
    s.MonitorFrames += 1;
    // None before frame 500, slot 2 from 500, one more every 1500 frames, slots 2..7 from frame 8000.
    s.MonitorSlots = std::min(7, rtl::Div(s.MonitorFrames + 1000, 1500) + 1);
    if (!BattleInfo->Over && Enemy(1) && Enemy(1)->Alive)
        for (int32_t k = 2; k <= s.MonitorSlots; ++k)
            if (SlotReady(k)) SurvivalArrival(k);
    for (int32_t k = 2; k <= s.MonitorSlots; ++k)
        if (TBCharaObject* enemy = Enemy(k); enemy && enemy->DeathFrames > 60) {
            RemoveEnemy(k);
            s.RespawnTimers[k] = RespawnDelay;
        }
    return 0;
}

int32_t BattleMonitor25() {
    if (!Ready()) return 0;
    TMonitorState& s = MonitorState;
    if (FirstFrame()) {
        BattleInfo->NoKillVictory = 1;
        BattleInfo->PartyChangeForbidden = 1;
        BattleInfo->ItemsForbidden = 1;
        s.MonitorFrames = s.ArenaSeconds = s.ArenaLastGrowth = s.ArenaSpawned = 0;
        Variable(100) = 0;
        s.ArenaLow = 1;
        s.ArenaHigh = 10;
        s.ArenaNext = 1;
        s.MonitorSlots = 1;
        for (int32_t kind : ArenaKinds)
            BattleInfo->PreloadEnemy(kind);
    }
    if (BattleInfo->Paused) return 0;
    s.MonitorFrames += 1;
    if (s.MonitorFrames % 60 == 0) {
        s.ArenaSeconds += 1;
        // Slot 2 opens at second 15, slot 3 at second 34, each later one 4 seconds further apart.
        if (s.MonitorSlots < 32 && s.ArenaLastGrowth + 4 * s.MonitorSlots + 10 < s.ArenaSeconds) {
            s.ArenaLastGrowth = s.ArenaSeconds;
            s.MonitorSlots += 1;
        }
    }
    if (!BattleInfo->Over)
        for (int32_t k = 1; k <= s.MonitorSlots; ++k)
            if (SlotReady(k)) ArenaArrival(k);
    // The slots are checked before use, so this fault is not expected; should one occur the battle goes on.
    try {
        ClearArenaSlots();
    } catch (const rtl::EAccessViolation&) {
        platform::ShowMessageBox("BattleMonitor25 - EAccessViolation");
    }
    return 0;
}

} // namespace battle
