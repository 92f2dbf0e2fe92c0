#include "battle/uBattleEventMonitor.h"

namespace battle {

rtl::Array1<TBattleMonitor, 1, MonitorCount> BattleMonitors{};

rtl::Array1<uint8_t*, 1, BattleFlagCount> BattleFlagRefs{};

TMonitorState MonitorState;

void ResetMonitorState() { MonitorState = TMonitorState{}; }

void PlaceMirrorEnemy(int32_t /*slot*/, bool /*show*/, int32_t /*spot*/) {}

} // namespace battle
