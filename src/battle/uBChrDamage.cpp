// What a hit does to a battle character in numbers: the hit roll with its criticals and grazes, flinch
// resistance through armour, the damage formula, hit points and popups, drains, the decay meters that make long
// combos weaker, and the technique gauge gained by hitting and by being hit.
#include "battle/uBChr.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace battle {

namespace {

// Turns an attack into numbers for the fighter it strikes, using state kept on that fighter.
// ReceiveHit drives the order: HitRoll yields a percentage, ComputeDamage applies it to the
// attacker's power, ResistsFlinch wears armour, Damage books the loss, and ApplyDrain hands part
// of it back to the attacking fighter. ComboHits, DamageDecay and StunDecay belong to the victim
// and carry over between hits, so ComputeDamage must run before AddComboDecay for a hit to escape
// the decay it adds itself. Healing travels the same path as damage, as a negative amount.
int32_t RoundI(long double v) {
    return int32_t(rtl::Round(v));
}
int32_t TruncI(long double v) {
    return int32_t(rtl::Trunc(v));
}

// A hit type outside 1 to 4 passes neither this test nor IsMagic: HitRoll then keeps accuracy and
// evasion at 0, FlinchPower gives 0, and ComputeDamage falls through to the magic stats.
bool IsPhysical(int32_t hitType) {
    return hitType == 1 || hitType == 3;
}
bool IsMagic(int32_t hitType) {
    return hitType == 2 || hitType == 4;
}

// Without play info the option reads as 1, one of the two values under which ordinary damage
// numbers appear.
uint8_t DamageDisplayOption() {
    return game::PlayInfo ? game::PlayInfo->Options.DamageDisplay : 1;
}

// Actions in which the super-armour special does not hold.
bool SuperArmourExempt(int32_t action) {
    return action == 1 || action == 2 || action == 5 || action == 10 || action == 20 || action == 23 || action == 24 ||
           (action >= 30 && action <= 38) || action == 50 || action == 51;
}

// The power of the attacking side that wears armour down: attack power for physical hits, magic power for
// magic ones, nothing for others.
int32_t FlinchPower(const TBscrAttack& attack) {
    TBActionObject* source = AttackingFighter(attack);
    if (!source) source = attack.Actor;
    if (!source) return 0;
    if (IsPhysical(attack.HitType)) return source->AttackPower();
    if (IsMagic(attack.HitType)) return source->MagicPower();
    return 0;
}

} // namespace

// Looks one level up: the actor itself if it is a fighter, otherwise its owner if that is one. The
// result is null for an attack with no fighter behind it, so callers must test it.
TBCharaObject* AttackingFighter(const TBscrAttack& attack) {
    TBActionObject* actor = attack.Actor;
    if (!actor) return nullptr;
    if (TBCharaObject* fighter = actor->AsFighter()) return fighter;
    return actor->Owner ? actor->Owner->AsFighter() : nullptr;
}

// Returns the damage rate in percent: 100 for a plain hit, the critical rate for a critical, or
// the attacker's GrazeRate when the roll fails. A rate of 0 makes ReceiveHit treat the hit as
// resisted.
int32_t TBCharaObject::HitRoll(const TBscrAttack& attack, const TBscrHit&) {
    TBActionObject* a = attack.Actor;
    if (!a) return 100;
    const TBCharaObject* f = AttackingFighter(attack);
    int32_t c = 0, e = 0, critical = 0, criticalRate = 100;
    if (IsPhysical(attack.HitType)) {
        c = TruncI(a->PhysicalAccuracyRate() * float(a->Stats.Accuracy));
        e = TruncI(PhysicalEvasionRate() * float(Stats.Evasion));
        critical = a->Stats.Critical;
        // Accuracy and critical chance come from the acting object's own stats, but the critical
        // rate comes from the fighter behind it when there is one.
        criticalRate = f ? f->PhysicalCriticalRate : a->PhysicalCriticalRate;
    } else if (IsMagic(attack.HitType)) {
        c = TruncI(a->MagicAccuracyRate() * float(a->Stats.MagicAccuracy));
        e = TruncI(MagicEvasionRate() * float(Stats.MagicEvasion));
        critical = a->Stats.MagicCritical;
        criticalRate = f ? f->MagicCriticalRate : a->MagicCriticalRate;
    }
    if (const TBAttackExtra& x = attack.Extras[ExtraAccuracy]; x.Flag)
        c = TruncI((long double)(x.Value1 + 100) * c / 100);
    if (const TBAttackExtra& x = attack.Extras[ExtraCritical]; x.Flag)
        critical = TruncI((long double)(x.Value1 + 100) * critical / 100);
    // A stunned fighter that is not guarding evades worse: three quarters on the ground, half in
    // the air.
    if (Stunned && !Guarding) e = OnGround ? RoundI(float(e) * 0.75f) : RoundI(float(e) * 0.5f);
    if (TargetMarkerTimer > 0) {
        c = RoundI(float(c) * 1.5f);
        critical = RoundI(float(critical) * float(1.2L));
    }
    // With accuracy and evasion both 0 the chance stays at 1000 in 1000. Otherwise accuracy 120
    // against evasion 80 gives a share of 160, so 120 / 160 * 1000 + 40 = 790 per mille. The sum
    // is not clamped and may leave the range 0 to 1000.
    int32_t perMille = 1000;
    if (c + e != 0) {
        const float share = float(c) + float(e) / 2.0f;
        // Negative stats that cancel out leave no chance rather than a division by zero.
        perMille = share == 0.0f ? 0 : TruncI(float(c) / share * 1000.0f + float(c - e));
    }
    if (!core::Chance(perMille, 1000)) return a->GrazeRate;
    return core::Chance(critical, 100) ? criticalRate : 100;
}

// Besides answering, this spends armour points or armour phase time, so it must be called once per
// hit. The early returns come before any wear: stunned or held victims and grabs get no
// resistance, while attacks without impact are resisted for free.
bool TBCharaObject::ResistsFlinch(const TBscrAttack& attack, const TBscrHit& hit, int32_t) {
    if (Stunned || (attack.Kind >= 10 && attack.Kind <= 15) || HeldBy) return false;
    if (attack.ImpactPercent == 0) return true;
    if (Specials.SuperArmour && !SuperArmourExempt(int32_t(Action))) return true;
    const int32_t p = FlinchPower(attack);
    if (AlternatingArmour && ArmourPhaseTimer > 0) {
        // The remaining phase time doubles as the armour's strength. Power 400 at 100 percent
        // impact takes the root of 400, 20 frames, off the timer.
        ArmourPhaseTimer -= RoundI(std::sqrt(float(p) * float(attack.ImpactPercent) / 100.0f));
        if (ArmourPhaseTimer > 0) return true;
        // Leaves one frame instead of 0, so that RunAlternatingArmour counts it down itself and
        // draws the length of the open phase at that moment.
        ArmourPhaseTimer = 1;
    }
    if (IsIdleAction(int32_t(Action))) return false;
    // The points were set by RequestAction when the action began. With 100 of 100 points and no
    // ArmorValue, power 200 at 20 percent impact removes 40, leaving a 60 in 100 chance to resist.
    ArmourPoints -= RoundI(float(p) * float(attack.ImpactPercent) / 100.0f);
    if (hit.ArmorValue + ArmourPoints <= 0) return false;
    return core::Chance(hit.ArmorValue + ArmourPoints, hit.ArmorValue + ArmourPointsMax);
}

// Changes nothing on either side. The result can be negative when magic is absorbed, and Damage
// then heals by it.
int32_t TBCharaObject::ComputeDamage(const TBscrAttack& attack, int32_t rate, bool guardApplies) {
    TBActionObject* a = attack.Actor;
    if (!a) return 0;
    TBCharaObject* f = AttackingFighter(attack);
    const bool plain = attack.Kind != 3;
    // Attacks of kind 3 strike with the fighter's own stats, without equipment.
    const core::TStatBlock& attackerStats = !plain && a->AsFighter() ? a->AsFighter()->BaseStats : a->Stats;
    float defenceFactor = 1.0f;
    float guardFactor = 1.0f;
    int32_t power = 0, defence = 0;
    if (IsPhysical(attack.HitType)) {
        guardFactor = (a->Owner ? a->Owner : a)->PhysicalGuardDamageFactor;
        power = attackerStats.Attack;
        if (plain && f) {
            // The listed values let 30, 90 or 50 percent of the victim's defence count; with any
            // other value it counts in full.
            switch (f->Equipment[1]) {
            case 220:
            case 221:
            case 222:
                defenceFactor = float(0.3L);
                break;
            case 223:
                defenceFactor = float(0.9L);
                break;
            case 229:
                defenceFactor = 0.5f;
                break;
            default:
                break;
            }
        }
        defence = Stats.Defence;
    } else {
        guardFactor = (f ? static_cast<TBActionObject*>(f) : a)->MagicGuardDamageFactor;
        power = attackerStats.MagicAttack;
        defence = Stats.MagicDefence;
    }
    // Power grows with SP, up to 1.3 times at 10000; 5000 gives 1.15.
    if (f && f->Number == 10) power = RoundI((float(f->Vitals.SP) / 10000.0f * float(0.3L) + 1.0f) * float(power));
    if (Team == 1 && Number == 10)
        defence = RoundI((float(Vitals.SP) / 10000.0f * float(0.3L) + 1.0f) * float(defence));
    // The reductions add up: from 1.0, a pierce of 25 and both timers running leave 0.35. The
    // floor of 0 below keeps defence from turning negative and raising the damage.
    if (const TBAttackExtra& x = attack.Extras[ExtraPierce]; x.Flag) defenceFactor -= float(x.Value1) / 100.0f;
    if (TargetMarkerTimer > 0) defenceFactor -= float(0.2L);
    if (MarkedTimer > 0) defenceFactor -= float(0.2L);
    defenceFactor = std::max(defenceFactor, 0.0f);

    power += a->PowerBonus;
    // The hits counted are those the victim has already taken in this combo: ten of them make the
    // power 1.5 times as large.
    if (f && f->Specials.ComboBonus) power = RoundI((float(ComboHits) * float(0.05L) + 1.0f) * float(power));
    const int32_t u =
        RoundI(float(power) * float(attack.PowerPercent) * float(0.01L) * float(a->ActionPower) * float(0.01L));
    const int32_t dd = RoundI(float(defence) * defenceFactor);
    const float decay = a->IgnoresDecay ? 1.0f : 1.0f - float(DamageDecay) * float(0.0001L);
    // Defence, decay and hit rate act on 90 percent of the power; the other tenth is added
    // afterwards untouched. Power 1000 against defence 300 gives 600 + 100 = 700, or 300 + 100 =
    // 400 at a DamageDecay of 5000. Defence 2000 still lets 100 through.
    int32_t core = RoundI((float(0.9L) * float(u) - float(dd)) * decay * float(rate) * float(0.01L));
    core = std::max(core, 0);
    core = std::max(core + RoundI(float(0.1L) * float(u)), 0);

    int32_t dmg = core;
    if (const int32_t e = attack.Element; e > 0) {
        int32_t r = e <= 26 ? Resistances[e] : 0;
        if (e <= 6) r += ArmorEnchant.Attributes[e];
        // Capped at 100, so resistance can cancel the damage but not turn it into healing. There
        // is no lower cap: a resistance of -50 multiplies by 1.5.
        r = std::min(100, r);
        float factor = 1.0f - float(0.01L) * float(r);
        if (ElementalShell && e <= 4) factor = factor / 2.0f;
        dmg = RoundI(float(core) * factor);
    }
    if (Guarding && guardApplies) dmg = TruncI(float(dmg) * guardFactor);
    if (HalfDamage) dmg = rtl::Div(dmg, 2);
    dmg = RoundI((1.0f - DamageReduction) * float(dmg));
    if (Specials.MagicAbsorb && IsMagic(attack.HitType) && core::Chance(25, 100)) dmg = -dmg;

    int32_t up = 10, down = 10;
    if (f) {
        const int32_t s = rtl::Div(f->Vitals.Params[6] - Vitals.Params[6], 40);
        up = std::max(10 - s, 0);
        down = std::max(10 + s, 0);
    }
    return core::RandomSpread(dmg, up, down);
}

// A negative amount heals. The rate does not scale anything here, since ComputeDamage has already
// applied it; it just picks the popup kind for a graze, a plain hit or a critical.
void TBCharaObject::Damage(float amount, int32_t rate, TBActionObject* source, bool countCombo, bool noDeath) {
    const int32_t d = RoundI(amount);
    const int32_t hpBefore = Vitals.HP;
    AddHP(-d, noDeath);
    int32_t kind = 10, shown = -d;
    if (d >= 0) {
        // Counts on the struck fighter, before the statistics below read the totals. Guarded hits
        // and healing do not lengthen a combo.
        if (countCombo && !Guarding) {
            ComboHits += 1;
            ComboDamage += d;
            if (ComboCounter) ComboCounter->SetCombo(ComboHits, ComboDamage);
        }
        kind = rate < 100 ? 2 : rate > 100 ? 3 : 1;
        shown = d;
    }
    const uint8_t display = DamageDisplayOption();
    // Healing, kind 10, shows whatever the option says; damage needs option 1 or 2.
    if (BattleInfo && (kind == 10 || display == 1 || display == 2))
        new TDamageObject(kind, core::TVec3{Position.X, Position.Y - float(BodyHeight) / 2.0f, Position.Z}, shown);

    TBActionObject* sourceOwner = source ? (source->Owner ? source->Owner : source) : nullptr;
    TBCharaObject* sourceFighter = sourceOwner ? sourceOwner->AsFighter() : nullptr;
    if (sourceFighter && sourceFighter->Team == 1) {
        if (d >= 0 && game::PlayInfo) {
            game::TPlayStatistics& stats = game::PlayInfo->Statistics;
            stats.MaxComboCount = std::max(stats.MaxComboCount, ComboHits);
            stats.MaxComboDamage = std::max(stats.MaxComboDamage, ComboDamage);
            stats.MaxDamage = std::max(stats.MaxDamage, d);
        }
        if (ComboCounter) ComboCounter->GaugeTimer = 120;
    }
    // Returns 30 percent of the amount, 250 giving 75, without counting a combo and with noDeath
    // set. Attackers that reflect too are left out, otherwise two such fighters would call each
    // other back and forth.
    if (Specials.DamageReflect && amount > 0 && sourceFighter && sourceFighter != this &&
        !sourceFighter->Specials.DamageReflect) {
        if (const int32_t r = TruncI(amount * float(0.3L)); r > 0)
            sourceFighter->Damage(float(r), 100, this, false, true);
    }
    if (Specials.HealShare && d < 0 && BattleInfo && Vitals.MaxHP > 0) {
        // Measured from the change in HP rather than the amount asked for: regaining half of MaxHP
        // gives teammates 0.5 * 0.2 * 10000 = 1000 SP.
        const int32_t share = RoundI(float(Vitals.HP - hpBefore) / float(Vitals.MaxHP) * float(0.2L) * 10000.0f);
        if (share > 0)
            for (TBCharaObject* other : BattleInfo->Fighters)
                if (other != this && other->Team == Team) other->AddSP(share);
    }
}

void TBCharaObject::DamageMP(float amount, int32_t, TBActionObject*) {
    const int32_t d = RoundI(amount);
    AddMP(-d);
    const uint8_t display = DamageDisplayOption();
    if (BattleInfo && (display == 1 || display == 2))
        new TDamageObject(d >= 0 ? 5 : 11, core::TVec3{Position.X, Position.Y - float(BodyHeight) / 2.0f, Position.Z},
                          d >= 0 ? d : -d);
}

// Gives the attacking fighter a share of the damage as negative damage: 250 with a value of 20
// returns 50. Shares of 0 or less are dropped.
void TBCharaObject::ApplyDrain(int32_t damage, const TBscrAttack& attack) {
    TBCharaObject* f = AttackingFighter(attack);
    if (!f) return;
    if (const TBAttackExtra& x = attack.Extras[ExtraHPDrain]; x.Flag)
        if (const int32_t h = rtl::Div(damage * x.Value1, 100); h > 0) f->Damage(float(-h), 100, this, true, false);
    if (const TBAttackExtra& x = attack.Extras[ExtraMPDrain]; x.Flag)
        if (const int32_t m = rtl::Div(damage * x.Value1, 100); m > 0) f->DamageMP(float(-m), 100, this);
}

void TBCharaObject::AddComboDecay(int32_t amount) {
    // Growth slows as the meter fills: at 5000, an amount of 1000 adds 500. Negative amounts apply
    // in full.
    const int32_t delta = amount >= 0 ? RoundI(float(amount) * (1.0f - float(DamageDecay) / 10000.0f)) : amount;
    AddDamageDecay(delta);
    float s = OnGround ? 0.25f : 0.5f;
    if (LastAttacker) s = OnGround ? LastAttacker->GroundStunDecayFactor : LastAttacker->AirStunDecayFactor;
    // Stun decay takes the amount without that slowing, scaled by the last attacker's factor or by
    // the defaults when there is none. The limit of 8000 leaves HurtReaction at least a fifth of
    // the stun.
    StunDecay = std::clamp(StunDecay + RoundI(float(amount) * s), -8000, 8000);
}

void TBCharaObject::AddDamageDecay(int32_t n) {
    // These limits keep the decay factor in ComputeDamage between 0 and 2.
    DamageDecay = std::clamp(DamageDecay + n, -10000, 10000);
}

// Clears the counts alone; both decay meters stay as they are.
void TBCharaObject::ResetCombo() {
    ComboHits = 0;
    ComboDamage = 0;
}

void TBCharaObject::GainSPFromHits(int32_t spGain, int32_t hits, int32_t comboSum) {
    if (spGain == 0) return;
    // One hit with a combo sum of 1 gives (4 + 40 + 56) / 100 = 1. With SP at 0 that becomes 1.5,
    // so a gain of 10 yields 30 once doubled. The fuller the gauge, the smaller the factor, down
    // to the floor of 0.5.
    float f = std::min(3.0f, float(4 * comboSum + 40 * hits + 56) / 100.0f);
    f = f * (float(10000 - Vitals.SP) / 10000.0f + 0.5f);
    f = std::max(f, 0.5f);
    if (Specials.SPGainBoost) f = f * 1.5f;
    AddSP(RoundI(float(spGain) * f * 2.0f));
}

void TBCharaObject::GainSPFromDamage(int32_t damage) {
    if (Guarding)
        AddSP(RoundI(2.0f * float(damage) * DamageSPFactor));
    else
        AddSP(RoundI((float(ComboHits) / 5.0f + float(0.6L)) * float(damage) * DamageSPFactor));
}

} // namespace battle
