// The final battle (monitor 14): enemy 199 fights every joined character. The monitor parks the twelve opponent
// copies and five enemies 77 for the boss to bring in, swaps a member down for 300 frames for the first living
// one on the bench, and ends the battle in slow motion when the boss falls.
#include "audio/uMusic.h"
#include "battle/cast/uBEnemyDustima2.h"
#include "battle/uBPlayer.h"
#include "battle/uBStage.h"
#include "battle/uBattleEventMonitorCommon.h"

namespace battle {

using namespace monitor;

namespace {

constexpr int32_t StartFlag = 5;
constexpr int32_t FallenFrames = 300;

// The opponent copy of character c in enemy slot c + 1, at three quarters of its strength and half its HP; and
// the five enemies 77 in slots 14..18.
void ParkTheReserves() {
    for (int32_t i = 1; i <= 12; ++i) {
        TBEnemyObject& copy = *BattleInfo->CreateEnemy(60 + i);
        BattleInfo->Enemies[i + 1] = &copy;
        BattleInfo->Request.Enemies[i + 1].Id = 60 + i;
        ParkEnemy(copy, i + 1);
        copy.Level = int32_t(rtl::Round(copy.Level * 0.75L));
        core::TVitalBlock vitals = copy.Vitals;
        core::ScaleVitalBlock(vitals, copy.Vitals, 0.75f);
        copy.Vitals.MaxHP = rtl::Div(copy.Vitals.MaxHP, 2);
        const core::TStatBlock stats = copy.Stats;
        core::ScaleStatBlock(stats, copy.Stats, 0.75f);
    }
    for (int32_t j = 14; j <= 18; ++j) {
        TBEnemyObject& minion = *BattleInfo->CreateEnemy(77);
        BattleInfo->Enemies[j] = &minion;
        BattleInfo->Request.Enemies[j].Id = 77;
        ParkEnemy(minion, j);
    }
}

// The first benched member alive and not held by the boss.
TBCharaObject* FirstReadyOnBench() {
    for (const TBNamedObject& entry : BattleInfo->Bench) {
        TBCharaObject* member = entry.Object ? entry.Object->AsFighter() : nullptr;
        if (!member || !member->Alive) continue;
        if (auto* player = dynamic_cast<TBPlayerObject*>(member); player && player->VitalsLocked) continue;
        return member;
    }
    return nullptr;
}

bool AnyMemberAlive() {
    for (TBCharaObject* member : BattleInfo->Players)
        if (member && member->Alive) return true;
    return false;
}

// A member of slots 2..4 down for 300 frames is replaced from the bench; true when the party is beaten.
bool SwapFallenMember() {
    int32_t fallen = 0;
    core::TVec3 place;
    for (int32_t k = 2; k <= 4 && fallen == 0; ++k)
        if (TBCharaObject* member = Member(k); member && !member->Alive && member->DeathFrames >= FallenFrames) {
            fallen = k;
            place = member->Position;
        }
    if (fallen == 0) return !Member(2) && !Member(3) && !Member(4) && (!Member(1) || !Member(1)->Alive);
    if (TBCharaObject* relief = FirstReadyOnBench()) {
        const int32_t e = relief->Number;
        BattleInfo->ForceOutMember(fallen);
        BattleInfo->JoinMember(e);
        for (TBCharaObject* member : BattleInfo->Players)
            if (member && member->Number == e) {
                member->Position = place;
                // Its walk-in clears it again after 60 frames.
                member->NoScriptHitVolumes = 1;
            }
        return false;
    }
    if (auto* boss = dynamic_cast<TEnemy_Dustima2*>(Enemy(1)); boss && boss->AbsorbSlot > 0)
        boss->ReleaseAbsorbedMember();
    return !BattleInfo->Over && !AnyMemberAlive();
}

} // namespace

void ParkEnemy(TBCharaObject& enemy, int32_t teamSlot) {
    enemy.Position = OffStagePoint;
    enemy.InCamera = 0;
    enemy.Untargetable = 1;
    enemy.Active = 0;
    enemy.Visible = false;
    enemy.Die();
    enemy.Team = 2;
    if (BattleInfo) enemy.Stage = BattleInfo->Stage.get();
    enemy.TeamSlot = teamSlot;
}

int32_t BattleMonitor14() {
    if (!Ready()) return 0;
    if (FirstFrame(StartFlag)) ParkTheReserves();
    const bool seen = FlagSet(1);
    BattleInfo->PanelsShown = Flag(2);
    if (!FlagSet(3)) BattleInfo->NoRewards = 1;
    if (FlagSet(4)) {
        Flag(4) = 0;
        if (BattleInfo->Stage) BattleInfo->Stage->ChangeBackground(0);
    }
    if (SwapFallenMember() && !BattleInfo->Over) {
        BattleInfo->Over = 1;
        BattleInfo->OverFrames = 0;
        BattleInfo->Result = 2;
    }
    if (TBCharaObject* boss = Enemy(1); boss && boss->Vitals.HP < 1) {
        Win();
        game::PlayInfo->BattleEndRequest = 1;
        if (audio::TMusicInfo* music = game::PlayInfo->Music.get()) {
            music->StopBGM();
            music->SoundsMuted = true;
        }
        // The final blow in slow motion.
        BattleInfo->UpdateDivider = 3;
    }
    return seen ? 0 : 14;
}

} // namespace battle
