// The battle monitors: one routine per battle type that needs more than "one side is down", called once a frame
// by the battle's event info. A monitor watches the fighters, changes the battle's rule flags, brings enemies in
// and out and decides special outcomes, and returns the number of the battle event that should be running (0
// none). Monitors and event scripts talk through the 32 battle flags of the event info made last.
#pragma once

#include "core/uObject.h"
#include "rtl/Array1.h"

#include <cstdint>

namespace battle {

class TBCharaObject;

using TBattleMonitor = int32_t (*)();

inline constexpr int32_t MonitorCount = 26;
inline constexpr int32_t BattleFlagCount = 32;
inline constexpr int32_t ArenaKindCount = 52;
inline constexpr int32_t MiniGameRowCount = 50;

// By monitor number; the numbers without a monitor hold nullptr (tests may put a routine of their own in an entry
// and restore it).
extern rtl::Array1<TBattleMonitor, 1, MonitorCount> BattleMonitors;

// The flags of the event info made last; every entry is null until one is made.
extern rtl::Array1<uint8_t*, 1, BattleFlagCount> BattleFlagRefs;

// What the monitors keep between frames. Each monitor's first frame sets what it uses; nothing clears it between
// battles (ResetMonitorState is for tests).
struct TMonitorState {
    int32_t MonitorSlots = 0;
    int32_t MonitorFrames = 0;
    int32_t ArenaSeconds = 0;
    int32_t ArenaLastGrowth = 0;
    rtl::Array1<int32_t, 1, 32> RespawnTimers{};
    int32_t ArenaLow = 0;
    int32_t ArenaHigh = 0;
    int32_t ArenaSpawned = 0;
    int32_t ArenaNext = 0;
    int32_t MiniGameFrames = 0;
    rtl::Array1<uint8_t, 1, 12> MirrorOrder{};
};
extern TMonitorState MonitorState;
void ResetMonitorState();

// The enemy kinds of the endless arena, drawn from a window that widens as more of them have arrived.
extern const rtl::Array1<int32_t, 1, ArenaKindCount> ArenaKinds;
// Where the first four mirror copies stand.
extern const rtl::Array1<core::TVec3, 1, 4> MirrorSpots;
// When an enemy 73 enters the mini-game, how high above the floor it flies and which of its actions (100 + Kind)
// it starts.
struct TMiniGameRow {
    int32_t Second = 0;
    int32_t Height = 0;
    int16_t Kind = 0;
};
extern const rtl::Array1<TMiniGameRow, 1, MiniGameRowCount> MiniGameSchedule;

// Where parked and hidden enemies wait, off the stage.
inline constexpr core::TVec3 OffStagePoint{-200, 0, 0};

// Shows or hides the enemy of enemy slot `slot` as one of the party's mirror copies, at mirror spot `spot` (0: a
// random walkable point).
void PlaceMirrorEnemy(int32_t slot, bool show, int32_t spot);

// Takes an enemy out of play until a boss brings it in: far off the stage, hidden, inactive, untargetable and
// down, on the enemies' team and the battle's stage in team slot `teamSlot`.
void ParkEnemy(TBCharaObject& enemy, int32_t teamSlot);

// The monitors by their battle type.
int32_t BattleMonitor1();
int32_t BattleMonitor4();
int32_t BattleMonitor7();
int32_t BattleMonitor8();
int32_t BattleMonitor9();
int32_t BattleMonitor10();
int32_t BattleMonitor11();
int32_t BattleMonitor12();
int32_t BattleMonitor13();
int32_t BattleMonitor14();
int32_t BattleMonitor15();
int32_t BattleMonitor16();
int32_t BattleMonitor18();
int32_t BattleMonitor20();
int32_t BattleMonitor21();
int32_t BattleMonitor22();
int32_t BattleMonitor23();
int32_t BattleMonitor24();
int32_t BattleMonitor25();
int32_t BattleMonitor26();

} // namespace battle
