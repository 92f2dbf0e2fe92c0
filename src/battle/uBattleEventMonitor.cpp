/*
 * Holds the monitor table, the state and data tables the monitors share, the helpers that make and
 * remove enemies, and the monitors with short rules. Each monitor here returns 0 until Ready finds
 * the battle, the play data and the flags. Setup goes through FirstFrame, which marks itself done
 * in flag 1; monitors 1, 13, 21 and 22 instead read flag 1 as "scene finished", and 12 and 18 use
 * it to act once. A monitor therefore cannot give flag 1 a second meaning. Outcomes are written to
 * Over and Result, while the return value only names an event.
 */
#include "battle/uBattleEventMonitor.h"

#include "battle/uBattleEventMonitorCommon.h"
#include "game/uFieldWindow.h"

#include <algorithm>
#include <iterator>

namespace battle {

// Indexed from 1, so an entry's place is its monitor number. Numbers 2, 3, 5, 6, 17 and 19 are
// empty, and shifting an entry would give a battle type another one's rules.
rtl::Array1<TBattleMonitor, 1, MonitorCount> BattleMonitors{{
    BattleMonitor1,  nullptr,         nullptr,         BattleMonitor4,  nullptr,         nullptr,
    BattleMonitor7,  BattleMonitor8,  BattleMonitor9,  BattleMonitor10, BattleMonitor11, BattleMonitor12,
    BattleMonitor13, BattleMonitor14, BattleMonitor15, BattleMonitor16, nullptr,         BattleMonitor18,
    nullptr,         BattleMonitor20, BattleMonitor21, BattleMonitor22, BattleMonitor23, BattleMonitor24,
    BattleMonitor25, BattleMonitor26,
}};

rtl::Array1<uint8_t*, 1, BattleFlagCount> BattleFlagRefs{};

TMonitorState MonitorState;

void ResetMonitorState() {
    MonitorState = TMonitorState{};
}

// The arena's window counts positions in this table, not kind numbers. ArenaHigh starts at 10,
// which reaches kind 11 because 6 is left out; after 15 arrivals it is 15 / 15 + 10 = 11 and
// admits kind 12.
const rtl::Array1<int32_t, 1, ArenaKindCount> ArenaKinds{{
    1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 35, 36, 37, 40, 41, 42, 43, 44, 47, 48, 49, 50, 52, 53, 54, 55, 56, 57, 58, 59,
}};

// Monitor 26 opens with copy j of the party's order on spot j. Spot 0 is out of range here, which
// makes PlaceMirrorEnemy choose a random point.
const rtl::Array1<core::TVec3, 1, 4> MirrorSpots{{{
    {190, 0, 120},
    {130, 0, 90},
    {130, 0, 150},
    {70, 0, 120},
}}};

// Rows must stay in ascending order of Second: the launcher looks only at the current row and
// waits for an exact frame, so a row that came too late would block those after it. Row {1, 20, 1}
// starts at frame 60, at Y -20, with action 101. Rows with the same second, such as the two for
// 60, launch together.
const rtl::Array1<TMiniGameRow, 1, MiniGameRowCount> MiniGameSchedule{{{
    {1, 20, 1},  {2, 20, 1},  {3, 60, 1},  {4, 60, 1},  {5, 20, 1},  {8, 20, 2},  {10, 60, 2}, {12, 20, 2}, {14, 60, 2},
    {16, 40, 2}, {20, 20, 3}, {22, 60, 3}, {24, 60, 3}, {26, 20, 3}, {28, 60, 3}, {32, 20, 1}, {33, 60, 2}, {35, 20, 1},
    {36, 60, 2}, {38, 20, 1}, {42, 20, 1}, {44, 40, 1}, {46, 60, 2}, {48, 40, 2}, {50, 20, 3}, {52, 20, 2}, {53, 60, 2},
    {54, 60, 3}, {55, 20, 1}, {56, 40, 1}, {60, 20, 1}, {60, 60, 1}, {63, 20, 2}, {63, 60, 2}, {65, 20, 1}, {67, 60, 3},
    {68, 60, 1}, {70, 60, 3}, {71, 20, 1}, {72, 40, 2}, {73, 60, 3}, {75, 20, 3}, {76, 60, 3}, {77, 20, 3}, {78, 40, 3},
    {79, 20, 3}, {80, 60, 3}, {81, 60, 3}, {82, 20, 3}, {83, 40, 3},
}}};

namespace monitor {

void RemoveEnemy(int32_t k) {
    BattleInfo->Request.Enemies[k].Id = 0;
    if (TBCharaObject* enemy = Enemy(k)) enemy->Destruct();
}

// Overwrites whatever pointer slot k held, so the arena and mini-game monitors call it only for
// slots they found empty. Callers change team, ground state or height afterwards, since the values
// set here would replace theirs.
TBEnemyObject& SpawnEnemy(int32_t k, int32_t kind, const core::TVec3& position) {
    game::TBattleRequestSlot& slot = BattleInfo->Request.Enemies[k];
    slot.Id = kind;
    slot.X = position.X;
    slot.Y = position.Y;
    slot.Z = position.Z;
    TBEnemyObject& enemy = *BattleInfo->CreateEnemy(kind);
    enemy.Position = position;
    enemy.Team = 2;
    enemy.Stage = BattleInfo->Stage.get();
    enemy.TeamSlot = k;
    enemy.OnGround = 0;
    BattleInfo->Enemies[k] = &enemy;
    return enemy;
}

void ClearRewards(TBCharaObject* fighter) {
    // The cast yields null for a null fighter and for one that is not an enemy, so both are passed
    // over.
    if (auto* enemy = dynamic_cast<TBEnemyObject*>(fighter)) {
        enemy->Experience = 0;
        enemy->Money = 0;
        enemy->DropChance = 0;
    }
}

} // namespace monitor

using namespace monitor;

namespace {

// Battles won once enemy 1 is worn down to `bound` of its HP, paying nothing.
int32_t WinAtHPRatio(long double bound) {
    if (!Ready()) return 0;
    if (FirstFrame()) BattleInfo->NoRewards = 1;
    // With a bound of 0.3, 300 HP out of 1000 wins and 301 does not. A MaxHP of 0 or less gives
    // ratio 0 and wins too.
    if (TBCharaObject* boss = Enemy(1); boss && HPRatio(*boss) <= bound) Win();
    return 0;
}

// An enemy that falls with enemy 1: down, knocked down and held in hit-stun while it drops to the floor.
void FellWithTheFirst(TBCharaObject& enemy) {
    enemy.Die();
    enemy.KnockDown();
    enemy.Guarding = 0;
    enemy.Stunned = 1;
    enemy.StunTime = 3600;
    enemy.Velocity.Y = 0;
    enemy.Acceleration.Y = 0.3f;
}

// The training battles: nothing to win, no rewards, no party changes, and enemy 1 never goes down.
void StartTraining() {
    BattleInfo->NoRewards = 1;
    BattleInfo->NoDrops = 1;
    BattleInfo->PartyChangeForbidden = 1;
    // Monitors 23 and 24 refill HP from MaxHP, so both are raised; with HP alone, the first refill
    // would bring back the old maximum.
    if (TBCharaObject* dummy = Enemy(1)) {
        dummy->Vitals.MaxHP = 99999;
        dummy->Vitals.HP = 99999;
        dummy->Resistances[13] = 100;
    }
}

// The panels follow flag 2 and the monitor's event runs until its script sets flag 1, unless game switch
// `doneSwitch` says the scene was seen.
int32_t EventUnlessSwitch(int32_t event, int32_t doneSwitch) {
    // Once the scene is over or was seen earlier, PanelsShown is no longer touched and keeps its
    // last value.
    if (!Ready() || FlagSet(1) || Switch(doneSwitch)) return 0;
    BattleInfo->PanelsShown = Flag(2);
    return event;
}

} // namespace

int32_t BattleMonitor1() {
    if (!Ready()) return 0;
    return FlagSet(1) ? 0 : 1;
}

int32_t BattleMonitor4() {
    return WinAtHPRatio(0.3L);
}
int32_t BattleMonitor7() {
    return WinAtHPRatio(0.3L);
}
int32_t BattleMonitor11() {
    return WinAtHPRatio(0.3L);
}
int32_t BattleMonitor10() {
    return WinAtHPRatio(0.5L);
}

int32_t BattleMonitor8() {
    if (!Ready()) return 0;
    if (FirstFrame()) {
        Flag(2) = 0;
        BattleInfo->NoRewards = 1;
    }
    TBCharaObject* target = Enemy(1);
    if (!target) return 0;
    // Flag 2 latches at the 16th hit, so the win still comes if the count has dropped by the time
    // the target lands.
    if (target->ComboHits > 15) Flag(2) = 1;
    // The combo wins once the target is out of hit-stun and back on the ground.
    if (!target->Stunned && target->OnGround && FlagSet(2)) Win();
    return 0;
}

int32_t BattleMonitor9() {
    if (!Ready()) return 0;
    if (FirstFrame()) {
        BattleInfo->PreloadEnemy(45);
        // Victory is the standing result; only the runner reaching X -20 ends the battle here, and
        // turns it into result 2.
        BattleInfo->Result = 1;
    }
    if (TBCharaObject* runner = Enemy(1); runner && runner->Position.X <= -20) {
        BattleInfo->Over = 1;
        BattleInfo->Result = 2;
    }
    return 0;
}

int32_t BattleMonitor12() {
    if (!Ready()) return 0;
    TBCharaObject* leader = Enemy(1);
    if (FlagSet(1) || !leader || leader->Alive) return 0;
    Flag(1) = 1;
    // Stops at the first empty slot, so enemies beyond a gap are left alone. Monitor 15 walks all
    // the slots instead.
    for (int32_t k = 2; k <= 32 && Enemy(k); ++k)
        FellWithTheFirst(*Enemy(k));
    return 0;
}

int32_t BattleMonitor13() {
    if (!Ready()) return 0;
    const bool seen = FlagSet(1);
    BattleInfo->PanelsShown = Flag(2);
    // While flag 3 is set, both windows are put back to full each frame, including the one
    // TBevtMessage dims.
    if (FlagSet(3))
        for (game::TMessageWindow* window : BattleInfo->MessageWindows)
            if (window) window->Brightness = 255;
    return seen ? 0 : 13;
}

int32_t BattleMonitor15() {
    if (!Ready()) return 0;
    TBCharaObject* leader = Enemy(1);
    if (!leader || leader->Alive) return 0;
    for (int32_t k = 2; k <= 32; ++k)
        if (TBCharaObject* enemy = Enemy(k)) enemy->Die();
    Win();
    return 0;
}

int32_t BattleMonitor18() {
    if (!Ready() || FlagSet(1)) return 0;
    TBCharaObject* leader = Enemy(1);
    // Flag 1 is set only after these tests pass, so they are repeated each frame until the guard
    // has come, and it comes once.
    if (game::PlayInfo->Options.Difficulty != 3 || !leader || HPRatio(*leader) > 0.5L) return 0;
    Flag(1) = 1;
    const core::TVec3 place{610, 0, 120};
    TBEnemyObject& guard = SpawnEnemy(2, 140, place);
    // SpawnEnemy leaves the guard airborne on team 2, hence the leader's team and the ground state
    // are set after it.
    guard.SetAction(120, 0);
    guard.Position = place;
    guard.Direction = 4;
    guard.Team = leader->Team;
    guard.OnGround = 1;
    return 0;
}

int32_t BattleMonitor21() {
    return EventUnlessSwitch(21, 295);
}
int32_t BattleMonitor22() {
    return EventUnlessSwitch(22, 296);
}

int32_t BattleMonitor23() {
    if (!Ready()) return 0;
    if (FirstFrame()) StartTraining();
    for (TBCharaObject* fighter : {Enemy(1), Member(1)})
        if (fighter && !fighter->Stunned) fighter->Vitals.HP = fighter->Vitals.MaxHP;
    return 0;
}

int32_t BattleMonitor24() {
    if (!Ready()) return 0;
    if (FirstFrame()) StartTraining();
    TBCharaObject* dummy = Enemy(1);
    TBCharaObject* trainee = Member(1);
    if (!dummy || !trainee || dummy->Stunned) return 0;
    // Refills only while the trainee stands, walks, runs or jumps.
    constexpr uint32_t idleActions[] = {1, 2, 4, 6, 7, 8, 16, 17, 18, 22, 40, 50, 51};
    // Any other action, an attack for instance, leaves the gauges as they are, so their changes
    // stay visible until the trainee is idle again.
    if (std::find(std::begin(idleActions), std::end(idleActions), trainee->Action) == std::end(idleActions)) return 0;
    dummy->Vitals.HP = dummy->Vitals.MaxHP;
    trainee->Vitals.HP = trainee->Vitals.MaxHP;
    trainee->Vitals.MP = trainee->Vitals.MaxMP;
    trainee->AddSP(20000);
    return 0;
}

} // namespace battle
