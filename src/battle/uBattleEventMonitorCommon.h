// What the battle monitors share: the battle and play data they reach, the battle flags, and the making and
// removing of enemies in enemy slots.
#pragma once

#include "battle/uBChr.h"
#include "battle/uBEnemy.h"
#include "battle/uBattleEventMonitor.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

namespace battle::monitor {

// The battle, the play data and the flags are all there (a monitor does nothing otherwise).
inline bool Ready() {
    if (!BattleInfo || !game::PlayInfo) return false;
    for (uint8_t* flag : BattleFlagRefs)
        if (!flag) return false;
    return true;
}

inline uint8_t& Flag(int32_t n) {
    return *BattleFlagRefs[n];
}
inline bool FlagSet(int32_t n) {
    return *BattleFlagRefs[n] != 0;
}

// The monitor's first frame: its start flag is clear, and it is set at once.
inline bool FirstFrame(int32_t startFlag = 1) {
    if (FlagSet(startFlag)) return false;
    Flag(startFlag) = 1;
    return true;
}

inline TBCharaObject* Enemy(int32_t k) {
    return BattleInfo->Enemies[k];
}
inline TBCharaObject* Member(int32_t k) {
    return BattleInfo->Players[k];
}

inline int16_t& Variable(int32_t n) {
    return game::PlayInfo->Variables[n];
}
inline bool Switch(int32_t n) {
    return game::PlayInfo->Switches[n] != 0;
}

// HP / MaxHP as a real number; a fighter without hit points counts as beaten.
inline long double HPRatio(const TBCharaObject& fighter) {
    if (fighter.Vitals.MaxHP <= 0) return 0;
    return static_cast<long double>(fighter.Vitals.HP) / fighter.Vitals.MaxHP;
}

inline void Win() {
    BattleInfo->Over = 1;
    BattleInfo->Result = 1;
}

// The enemy of slot k leaves: its request slot empties and the scene frees it at the end of the frame.
void RemoveEnemy(int32_t k);
// Enemy `kind` comes into slot k at `position` on the enemies' team and the battle's stage, in the air; its
// request slot records it.
TBEnemyObject& SpawnEnemy(int32_t k, int32_t kind, const core::TVec3& position);
// The enemy pays nothing when beaten.
void ClearRewards(TBCharaObject* enemy);

} // namespace battle::monitor
