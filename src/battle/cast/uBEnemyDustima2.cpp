/*
 * Gives the boss's prisoner back to the party: ReleaseAbsorbedMember finds the member and its copy
 * by AbsorbSlot, hands the copy's place and facing to the member, then parks the copy.
 */
#include "battle/cast/uBEnemyDustima2.h"

#include "battle/uBPlayer.h"
#include "battle/uBStage.h"
#include "battle/uBattleEventMonitor.h"
#include "battle/uBattleInfo.h"
#include "rtl/Numeric.h"

namespace battle {

void TEnemy_Dustima2::ReleaseAbsorbedMember() {
    TBattleInfo* battle = BattleInfo;
    const int32_t c = AbsorbSlot;
    if (!battle || c < 1 || c > 12) return;
    TBCharaObject* prisoner = nullptr;
    for (TBCharaObject* member : battle->Players)
        if (member && member->Number == c) prisoner = member;
    // The copy of character c waits in enemy slot c + 1.
    TBCharaObject* copy = battle->Enemies[c + 1];
    // The member is changed only when both are found; the slot is cleared and the pause starts in
    // either case.
    if (prisoner && copy) {
        const bool onStage = battle->Stage && battle->Stage->InWalkArea(int32_t(rtl::Trunc(copy->Position.X)),
                                                                        int32_t(rtl::Trunc(copy->Position.Z)));
        if (onStage)
            prisoner->Position = copy->Position;
        else if (battle->Stage)
            prisoner->Position = battle->Stage->RandomWalkPosition();
        prisoner->Direction = copy->Direction;
        prisoner->OnGround = copy->OnGround;
        prisoner->Untargetable = 0;
        prisoner->InCamera = 1;
        if (auto* member = dynamic_cast<TBPlayerObject*>(prisoner)) member->VitalsLocked = 0;
        prisoner->RecoverFromStun();
        prisoner->Die();
        prisoner->KnockDown();
    }
    // Parked only after its position, direction and footing have been read.
    if (copy) ParkEnemy(*copy, copy->TeamSlot);
    // With the slot at 0 a second call returns at the range test above.
    AbsorbSlot = 0;
    AbsorbTimer = AbsorbPause;
}

} // namespace battle
