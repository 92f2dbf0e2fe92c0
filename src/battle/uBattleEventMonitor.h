// The battle monitors: one routine per battle type that needs more than "one side is down", called once a frame
// by the battle's event info. A monitor watches the fighters, changes the battle's rule flags, brings enemies in
// and out, decides special outcomes and returns the number of the battle event that should be running (0 none).
// Monitors and event scripts talk through the 32 battle flags of the event info made last.
#pragma once

#include "rtl/Array1.h"

#include <cstdint>

namespace battle {

using TBattleMonitor = int32_t (*)();

inline constexpr int32_t MonitorCount = 26;
inline constexpr int32_t BattleFlagCount = 32;
inline constexpr int32_t ArenaKindCount = 52;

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

// Shows or hides the enemy of enemy slot `slot` as one of the party's mirror copies, at mirror spot `spot`.
void PlaceMirrorEnemy(int32_t slot, bool show, int32_t spot);

} // namespace battle
