// The battle character's status ailments: taking hold against its resistance, wearing off frame by frame or
// cured, the cure aura of its equipment, being forced down, and the particles and overlays that show them.
#include "battle/uBChr.h"

#include "battle/uBEffect.h"
#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

namespace {
constexpr int32_t PoisonLevelLimit = 20;
// Frames a poison level lasts before it drops.
constexpr int32_t PoisonLevelFrames = 480;
constexpr int32_t AilmentFramesLimit = 1200;
// The kinds the ailment tables have room for; 1..7 do something.
constexpr int32_t AilmentKinds = 16;

// The frames left of ailment kinds 2..6 (blindness, paralysis, sleep, confusion, seal).
int32_t FramesIndex(int32_t kind) {
    return AilmentBlind + kind - 2;
}
} // namespace

bool TBCharaObject::InflictAilment(int32_t kind, int32_t power, int32_t duration) {
    if (kind < 1 || kind > AilmentKinds) return false;
    const int32_t resistance = std::min<int32_t>(100, Resistances[kind + 6] + ArmorEnchant.Ailments[kind]);
    const int64_t odds = int64_t(100 - resistance) * power;
    const int32_t chance = int32_t(rtl::Trunc(float(odds * 0.01L)));
    if (!(chance > rtl::Random(100))) return false;
    AilmentMarks[kind] = 1;
    if (duration <= 0) duration = 1;
    switch (kind) {
    case 1: {
        int32_t& level = Ailments[AilmentPoisonLevel];
        // A fighter poisoned already takes half the duration more.
        const int64_t more = level > 0 ? rtl::Round(float(duration) / 2.0f) : duration;
        level = int32_t(std::min<int64_t>(PoisonLevelLimit, level + more));
        Ailments[AilmentPoisonTimer] = PoisonLevelFrames;
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        // A new infliction replaces the time left, longer or not.
        Ailments[FramesIndex(kind)] = std::min(duration, AilmentFramesLimit);
        break;
    case 7:
        Die();
        KnockDown();
        break;
    default:
        break;
    }
    return true;
}

bool TBCharaObject::ReduceAilment(int32_t kind, int32_t, int32_t amount) {
    switch (kind) {
    case 1: {
        int32_t& level = Ailments[AilmentPoisonLevel];
        level -= amount;
        if (level <= 0) {
            level = 0;
            Ailments[AilmentPoisonTimer] = 0;
            AilmentMarks[1] = 0;
        } else {
            Ailments[AilmentPoisonTimer] = PoisonLevelFrames;
        }
        break;
    }
    case 2:
    case 3:
    case 5:
    case 6: {
        int32_t& left = Ailments[FramesIndex(kind)];
        left -= amount;
        if (left <= 0) {
            left = 0;
            AilmentMarks[kind] = 0;
        }
        break;
    }
    case 4: {
        int32_t& left = Ailments[AilmentSleep];
        if (left <= 0) break;
        left -= amount;
        if (left > 0) break;
        left = 0;
        // A fighter woken in its stun stays in it.
        if (!Stunned) ResetToNeutral();
        AilmentMarks[4] = 0;
        if (Action == 38) StunTime = 1;
        break;
    }
    default:
        break;
    }
    return true;
}

int32_t TBCharaObject::AilmentScore() const {
    return Ailments[AilmentPoisonLevel] * 500 + Ailments[AilmentBlind] + Ailments[AilmentParalysis] * 6 +
           Ailments[AilmentSleep] * 3 + Ailments[AilmentConfusion] * 8 + Ailments[AilmentSeal] * 5;
}

void TBCharaObject::KnockDown() {
    Guarding = 0;
    Solid = 0;
    if (!Stunned) {
        Stunned = 1;
        StunTime = 3600;
    }
    if (OnGround) {
        SetAction(39, 0);
    } else {
        SetAction(31, 0);
        Acceleration.Y = 0.3f;
    }
}

void TBCharaObject::ApplyAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate) {
    TBActionObject::ApplyAttackAilments(attack, hit, rate);
}

void TBCharaObject::ApplyAttackAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate) {
    ApplyAilments(attack, hit, rate);
}

void TBCharaObject::AddMPWithPopup(int32_t amount) {
    AddMP(amount);
    if (BattleInfo) new TDamageObject(11, Position, amount);
}

// ---- per frame ----

void TBCharaObject::RunCureAura() {
    if (!Specials.CureAura || !BattleInfo) return;
    const bool poison = rtl::Mod(Age, 9) == 0, others = rtl::Mod(Age, 10) == 0;
    if (!poison && !others) return;
    std::vector<TBCharaObject*>& fighters = BattleInfo->Fighters;
    // The bearer is one of the fighters it cures.
    for (size_t i = 0; i < fighters.size(); ++i) {
        TBCharaObject* f = fighters[i];
        if (f->Team != Team || ActorDistance(*this, *f) > 50.0f) continue;
        if (poison) f->ReduceAilment(1, 100, 1);
        if (others)
            for (int32_t kind = 2; kind <= 6; ++kind)
                f->ReduceAilment(kind, 100, 66);
    }
}

void TBCharaObject::RunAilmentTicks() {
    if (const int32_t level = Ailments[AilmentPoisonLevel]; level > 0) {
        // Poison shares the accumulator of regeneration and stops at 0 HP: it never kills.
        float& hp = Ailments.Real(AilmentHPAccumulator);
        hp -= Ailments.Real(std::min(level, PoisonLevelLimit));
        const int32_t whole = int32_t(rtl::Trunc(hp));
        hp -= float(whole);
        if (whole != 0) AddHP(whole, true);
        Ailments[AilmentPendingHP] += whole;
        Ailments[AilmentPoisonTimer] -= 1;
        if (Ailments[AilmentPoisonTimer] <= 0) ReduceAilment(1, 100, 1);
    }
    for (int32_t kind : {2, 3})
        if (Ailments[FramesIndex(kind)] > 0) ReduceAilment(kind, 100, 1);
    if (Ailments[AilmentSleep] > 0) {
        // A sleeper lies where it is or falls asleep in the air.
        if (OnGround) {
            ChangeAction(38, 0);
        } else {
            ChangeAction(33, 0);
            Acceleration.Y = 0.3f;
        }
        ReduceAilment(4, 100, 1);
    }
    for (int32_t kind : {5, 6})
        if (Ailments[FramesIndex(kind)] > 0) ReduceAilment(kind, 100, 1);
}

void TBCharaObject::RunAilmentVisuals() {
    if (!BattleInfo) return;
    const int32_t level = Ailments[AilmentPoisonLevel];
    if (level > 0 && Visible && rtl::Mod(Age, std::max(1, 21 - level)) == 0)
        BattleInfo->CreateEffect(50, Position, this);
    if (Ailments[AilmentBlind] > 0 && Visible && rtl::Mod(Age, 4) == 0) BattleInfo->CreateEffect(51, Position, this);
    if (Ailments[AilmentSleep] > 0 && rtl::Mod(Age, 15) == 0) BattleInfo->CreateEffect(53, Position, this);
    const std::pair<TBEffectObject*, bool> overlays[] = {
        {ParalysisOverlay, Ailments[AilmentParalysis] > 0}, {ConfusionOverlay, Ailments[AilmentConfusion] > 0},
        {SealOverlay, Ailments[AilmentSeal] > 0},           {ShellOverlay, ElementalShell != 0},
        {WeaponEnchantOverlay, WeaponEnchant.Kind != 0},    {ArmourEnchantOverlay, ArmorEnchant.Kind != 0}};
    for (const auto& [overlay, shown] : overlays)
        if (overlay) overlay->Visible = shown && Visible;
}

} // namespace battle
