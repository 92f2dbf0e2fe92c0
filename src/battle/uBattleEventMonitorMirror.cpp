// The mirror battle (monitor 26): enemy slot c holds the opponent copy of character c, and a changing subset of
// them fights in the party's order, one more allowed every two minutes, a fallen copy replaced by a waiting one.
#include "battle/uBStage.h"
#include "battle/uBattleEventMonitorCommon.h"

namespace battle {

using namespace monitor;

namespace {

constexpr int32_t CheckInterval = 20;
constexpr int32_t GrowthInterval = 7200;

// The copies on the field and the first waiting one (0 for none), hiding the ones down for 60 frames.
int32_t CountCopiesOnField(int32_t& waiting) {
    const int32_t members = game::PlayInfo->Party.MemberCount;
    int32_t onField = 0;
    waiting = 0;
    for (int32_t j = 1; j <= members && j <= 12; ++j) {
        const int32_t c = MonitorState.MirrorOrder[j];
        TBCharaObject* copy = BattleInfo->Enemies.InRange(c) ? Enemy(c) : nullptr;
        if (!copy) continue;
        if (copy->Active) {
            if (copy->Alive || copy->DeathFrames < 60)
                onField += 1;
            else
                PlaceMirrorEnemy(c, false, 0);
        }
        if (!copy->Active && copy->Alive && waiting == 0) waiting = c;
    }
    return onField;
}

} // namespace

void PlaceMirrorEnemy(int32_t slot, bool show, int32_t spot) {
    if (!BattleInfo || !BattleInfo->Enemies.InRange(slot)) return;
    TBCharaObject* copy = Enemy(slot);
    if (!copy) return;
    copy->Active = show ? 1 : 0;
    copy->Visible = show;
    copy->InCamera = show ? 1 : 0;
    copy->Untargetable = show ? 0 : 1;
    if (!show)
        copy->Position = OffStagePoint;
    else if (MirrorSpots.InRange(spot))
        copy->Position = MirrorSpots[spot];
    else if (BattleInfo->Stage)
        copy->Position = BattleInfo->Stage->RandomWalkPosition();
}

int32_t BattleMonitor26() {
    if (!Ready()) return 0;
    TMonitorState& s = MonitorState;
    if (FirstFrame()) {
        s.MonitorSlots = 4;
        for (int32_t i = 1; i <= 12; ++i) {
            if (TBCharaObject* copy = Enemy(i)) {
                ClearRewards(copy);
                if (auto* enemy = dynamic_cast<TBEnemyObject*>(copy)) enemy->StealItem = 0;
                copy->Resistances[13] = 100;
            }
            s.MirrorOrder[i] = game::PlayInfo->Party.Order[i];
        }
        for (int32_t i = 1; i <= 12; ++i)
            PlaceMirrorEnemy(i, false, 0);
        for (int32_t j = 1; j <= 4; ++j)
            if (s.MirrorOrder[j] != 0) PlaceMirrorEnemy(s.MirrorOrder[j], true, j);
        if (!Switch(200))
            if (TBCharaObject* last = Enemy(12)) last->Die();
    }
    const int32_t frame = BattleInfo->Frame;
    if (frame % CheckInterval != 0) return 0;
    if (frame > 0 && frame % GrowthInterval == 0 && s.MonitorSlots < game::PlayInfo->Party.MemberCount)
        s.MonitorSlots += 1;
    int32_t waiting = 0;
    // At most one copy enters per check.
    if (CountCopiesOnField(waiting) < s.MonitorSlots && waiting != 0) PlaceMirrorEnemy(waiting, true, 0);
    return 0;
}

} // namespace battle
