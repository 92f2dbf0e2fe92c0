/*
 * Makes the battle's shared effects, keeps the plain pointers between fighters and other actors
 * from outliving what they name, and decides and tidies up the fight. Actors live in Objects,
 * which owns them; Fighters, the slots and the volume lists hold borrowed pointers. An actor that
 * ends has its volumes switched off and its links dropped, and RemoveDeadObjects frees the
 * finished ones at the end of the frame. CheckBattleEnd judges the outcome from the slots, not
 * from the fighter list.
 */
#include "battle/uBattleInfo.h"

#include "battle/uBChr.h"
#include "battle/uBEffectCommon.h"
#include "battle/uBEnemy.h"
#include "battle/uBFactory.h"
#include "battle/uBSMResult.h"
#include "battle/uBStatus.h"
#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "core/Folders.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"

#include <algorithm>

namespace battle {

TBattleInfo* BattleInfo = nullptr;

// Effects 1, 3, 4 and the default take no owner, so a null one does for them; the other numbers
// hand it on as it comes.
TBEffectObject* TBattleInfo::CreateEffect(int32_t number, const core::TVec3& position, TBActionObject* owner) {
    const core::TVec3 at = position;
    switch (number) {
    case 1:
        return new TBEff_OffsetParticleMaker(EffectSet, at);
    case 3:
        return new TBEff_AirRecover(EffectSet, at);
    case 4:
        return new TBEff_Dash(EffectSet, at);
    case 10:
        return new TBEff_Landing1(EffectSet, at, owner);
    case 15:
        return new TBEff_FallLanding(EffectSet, at, owner);
    case 20:
        return new TBEff_Chain(EffectSet, at, owner);
    case 50:
        return new TBEff_Poison(EffectSet, at, owner);
    case 51:
        return new TBEff_Blind(EffectSet, at, owner);
    case 52:
        return new TBEff_Paralyse(EffectSet, at, owner);
    case 53:
        return new TBEff_Sleep(EffectSet, at, owner);
    case 54:
        return new TBEff_Confusion(EffectSet, at, owner);
    case 55:
        return new TBEff_Seal(EffectSet, at, owner);
    case 60:
        return new TBEff_ElementalShell(EffectSet, at, owner);
    case 61:
        return new TBEff_EnchantWeapon(EffectSet, at, owner);
    case 62:
        return new TBEff_EnchantArmor(EffectSet, at, owner);
    default:
        return new TBEff_Hit1(EffectSet, at);
    }
}

TBEffectObject* TBattleInfo::CreateHitEffect(const TBHitEffectRecord& record, const TBActionObject& actor,
                                             const core::TVec3& position) {
    const bool right = actor.Direction == 6;
    switch (record.Id) {
    case 0:
        return new TBEff_Guard1(EffectSet, position);
    case 1: {
        auto* flash = new TBEff_Hit1(EffectSet, position);
        // A is meant for an actor facing right and is mirrored for the other side: 30 stays 30 or
        // becomes 150.
        flash->Rotation[2] = float(right ? record.A : 180 - record.A);
        return flash;
    }
    case 2: {
        auto* flash = new TBEff_Hit2(EffectSet, position);
        flash->ScaleX = flash->ScaleY = float(record.A) / 100.0f;
        return flash;
    }
    case 10: {
        auto* cone = new TBEff_HitImpact1(EffectSet, position, record.C, 8);
        cone->Rotation[0] = float(record.A);
        // Facing the other way turns the cone by the opposite angle: 90 becomes 270.
        cone->Rotation[1] = float(right ? record.B : 360 - record.B);
        cone->Rotation[2] = 180;
        return cone;
    }
    default:
        return new TBEff_Hit1(EffectSet, position);
    }
}

void TBattleInfo::CancelAttacksOf(const TBActionObject& actor) {
    for (TBscrAttack* attack : AttackVolumes)
        if (attack->Actor == &actor) {
            // Just flags change; the entry stays in the list, so this does not disturb a loop that
            // is walking it.
            attack->Active = 0;
            attack->Expired = 1;
        }
}

void TBattleInfo::CancelHitAreasOf(const TBActionObject& actor) {
    for (TBscrHit* hit : HitVolumes)
        if (hit->Actor == &actor && !hit->Cancelled) {
            hit->Active = 0;
            hit->Cancelled = 1;
        }
}

void TBattleInfo::ForgetAttacker(const TBActionObject& actor) {
    for (TBCharaObject* fighter : Fighters) {
        if (fighter->LastAttacker == &actor) fighter->LastAttacker = nullptr;
        if (fighter->LastAttackObject == &actor) fighter->LastAttackObject = nullptr;
    }
}

// Besides the attacker records, every other link a fighter keeps: none may outlive the object it names.
void TBattleInfo::ForgetAction(const TBActionObject& actor) {
    ForgetAttacker(actor);
    // A fighter field that points at an actor needs an entry in one of these lists, grouped by
    // pointer type, or it keeps the address after the actor is freed.
    for (TBCharaObject* fighter : Fighters) {
        for (TBActionObject** link : {&fighter->HeldBy, &fighter->TargetMarker})
            if (*link == &actor) *link = nullptr;
        for (TBCharaObject** link : {&fighter->Holding, &fighter->SupportTarget, &fighter->PendingItemTarget})
            if (*link == &actor) *link = nullptr;
        for (TBEffectObject** overlay :
             {&fighter->ParalysisOverlay, &fighter->ConfusionOverlay, &fighter->SealOverlay, &fighter->ShellOverlay,
              &fighter->WeaponEnchantOverlay, &fighter->ArmourEnchantOverlay})
            if (*overlay == &actor) *overlay = nullptr;
    }
}

TBCharaObject* TBattleInfo::GetCharacter(int32_t side, int32_t index) const {
    if (side == 1) return Players.InRange(index) ? Players[index] : nullptr;
    if (side == 2) return Enemies.InRange(index) ? Enemies[index] : nullptr;
    return nullptr;
}

void TBattleInfo::RemoveCharacter(const TBCharaObject& fighter) {
    // The fighter itself lives on in Objects; just the borrowed pointers go, and an emptied slot
    // stays as a gap.
    std::erase(Fighters, &fighter);
    for (TBCharaObject*& slot : Players)
        if (slot == &fighter) slot = nullptr;
    for (TBCharaObject*& slot : Enemies)
        if (slot == &fighter) slot = nullptr;
}

uint8_t TBattleInfo::CheckBattleEnd() {
    auto anyAlive = [](const auto& slots) {
        return std::any_of(slots.begin(), slots.end(), [](const TBCharaObject* f) { return f && f->Alive; });
    };
    bool decided = false;
    // Empty slots count as not alive, so a side without fighters is a defeated side.
    if (!NoKillVictory && !anyAlive(Enemies)) {
        Result = 1;
        decided = true;
    }
    // Battle type 14 is never lost through the party's deaths; both sides down at once is a loss.
    if (Request.BattleType != 14 && !anyAlive(Players)) {
        Result = 2;
        decided = true;
    }
    if (decided) {
        Over = 1;
        // Each call that finds the battle decided starts the count of frames again.
        OverFrames = 0;
    } else {
        // A decided battle becomes undecided again if a later call finds living fighters. Result
        // keeps its old value then, so read it together with Over.
        Over = 0;
    }
    return Over;
}

int32_t TBattleInfo::CountPlayers() const {
    // Fallen members still in their slots are counted, unlike in CountAlive.
    return int32_t(std::count_if(Players.begin(), Players.end(), [](const TBCharaObject* m) { return m != nullptr; }));
}

int32_t TBattleInfo::CountAlive(int32_t side) const {
    auto alive = [](const TBCharaObject* f) { return f && f->Alive; };
    if (side == 1) return int32_t(std::count_if(Players.begin(), Players.end(), alive));
    return int32_t(std::count_if(Enemies.begin(), Enemies.end(), alive));
}

void TBattleInfo::RemoveDeadObjects() {
    // Must come first: the test reads each fighter, and after the loop below a finished one is
    // freed memory.
    std::erase_if(Fighters, [](const TBCharaObject* fighter) { return fighter->Finished; });
    // Index by index: freeing an actor may empty places of the list, never move them.
    for (size_t i = 0; i < Objects.size(); ++i) {
        TBActionObject* object = Objects[i].Object.get();
        if (!object) continue;
        object->PurgeExpiredVolumes();
        if (!object->Finished) continue;
        // Has to precede the reset, or a fighter could be left pointing at the freed actor.
        ForgetAttacker(*object);
        Objects[i].Object.reset();
    }
    std::erase_if(Objects, [](const TBNamedObject& entry) { return !entry.Object; });
    std::erase_if(DamageNumbers, [](const auto& number) { return number->Finished; });
}

void TBattleInfo::KeyDown(uint16_t key) {
    // Just raises a request; nothing of the scene is freed from inside the key handler.
    if (key == 123 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

} // namespace battle
