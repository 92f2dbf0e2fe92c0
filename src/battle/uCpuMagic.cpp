// The brain's built-in cast rules: which heal, cure, revive and attack spells it offers each frame, with what
// weight and cooldown, and how useful an attack or status spell is against the current target.
#include "battle/uBChr.h"
#include "battle/uBEnemy.h"
#include "battle/uBTarget.h"
#include "battle/uBUseObject.h"
#include "battle/uBattleInfo.h"
#include "battle/uCpuAlgorithm.h"
#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <cmath>

namespace battle {

namespace {

// Heal-threshold settings 1..4; 5 never heals, 0 (no settings) counts as 0.
float HealThreshold(int32_t setting) {
    // The value is the HP fraction at or below which ChooseHealMagic starts a heal: with setting 2
    // an ally at 50 of 100 HP (0.5) qualifies and one at 70 does not.
    static constexpr float Thresholds[5] = {0.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    return setting >= 0 && setting <= 4 ? Thresholds[setting] : 0.0f;
}

// Multiplies an ally's ailment score before ChooseCureMagic compares it with 5000. Setting 1 lets
// a raw score of 2500 pass and setting 4 asks for 10000; setting 5, 0 or an unknown value gives 0,
// so no cure is offered.
float CureScoreFactor(int32_t setting) {
    static constexpr float Factors[6] = {0.0f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f};
    return setting >= 0 && setting <= 5 ? Factors[setting] : 0.0f;
}

// Returns a pointer that Magics keeps owning, or nullptr for a number outside 1..128, without
// PlayInfo or for an empty slot. Callers test for nullptr before they read costs or reach.
const game::TMagicDataObject* Record(int32_t magic) {
    if (!game::PlayInfo || magic < 1 || magic > 128) return nullptr;
    return game::PlayInfo->Magics[magic].get();
}

bool IsHealSpell(int32_t magic) {
    return (magic >= 1 && magic <= 3) || (magic >= 5 && magic <= 7);
}

// Gates two things in ChooseAttackMagic: turning towards the target with a finished chant, and
// considering a new attack spell at all.
bool IsFreeAction(int32_t action) {
    return action == 1 || action == 2 || action == 5 || action == 10 || action == 20;
}

// A fighter without a positive MaxHP counts as full. That avoids the division by zero and keeps it
// from being picked for healing.
float HPRatio(const TBCharaObject& f) {
    return f.Vitals.MaxHP > 0 ? float(f.Vitals.HP) / float(f.Vitals.MaxHP) : 1.0f;
}

// A spell is prepared once its chant is complete.
int32_t PreparedMagic(const TBCharaObject& f) {
    return f.ChantComplete ? f.Ailments[AilmentCastMagic] : 0;
}

// Fighters of other teams than the caster's (alive or not) that `near` accepts.
template <typename Near> int32_t CountOpponents(const TBCharaObject& caster, Near near) {
    // Without BattleInfo the count stays 0, so the area scores built on it come out as 0 too.
    int32_t n = 0;
    if (BattleInfo)
        for (const TBCharaObject* f : BattleInfo->Fighters)
            if (f->Team != caster.Team && near(*f)) n += 1;
    return n;
}

// Takes the resistance off as a percentage: resistance 40 with n = 2 and factor 10 gives 60 * 2 *
// 10 / 100 = 12. A resistance of 100 gives 0 and a higher one a negative score; ChooseAttackMagic
// drops both.
int32_t Scaled(int32_t resistance, int32_t n, int32_t factor) {
    return int32_t(rtl::Round((long double)((100 - resistance) * n * factor) / 100.0L));
}

} // namespace

// Looks through the battle's objects for an unfinished spell 11 aimed at this ally.
// ChooseCureMagic uses it both before offering a revive and before releasing a prepared one, so
// that two casters do not spend theirs on the same ally.
bool TBAlgorithmObject::RevivePending(const TBCharaObject& ally) const {
    if (!BattleInfo) return false;
    for (const TBNamedObject& entry : BattleInfo->Objects)
        if (const auto* spell = dynamic_cast<const TBMagicObject*>(entry.Object.get()))
            if (spell->MagicNumber == 11 && spell->Target == &ally && !spell->Finished) return true;
    return false;
}

// The cooldown starts with the offer, whether or not the rule is then picked: with 30, the rule
// can come up again 30 calls of ChooseMagicRules later. A cooldown of 0 lets a prepared spell be
// offered again on the next frame. Numbers out of range and rules still cooling are passed over
// silently.
void TBAlgorithmObject::OfferMagicRule(int32_t magic, int32_t weight, int32_t cooldown) {
    if (magic < 1 || magic > CastRuleCount) return;
    TCpuRule& rule = CastRules[magic];
    if (rule.CooldownLeft > 0) return;
    rule.Hold = 1;
    rule.Weight = weight;
    rule.CooldownLeft = cooldown;
    // Candidates points into CastRules, so the rules must stay in place while the list is in use.
    // TotalWeight has to grow by the same weight as the entry added here.
    Candidates.push_back(&rule);
    TotalWeight += weight;
}

void TBAlgorithmObject::ChooseMagicRules() {
    // Runs ahead of the Fighter test, so cooldowns go on falling while the brain has no fighter.
    for (TCpuRule& rule : CastRules)
        if (rule.CooldownLeft > 0) rule.CooldownLeft -= 1;
    if (!Fighter) return;
    ChooseHealMagic();
    ChooseCureMagic();
    // Healing and curing are open to whatever fighter the brain drives; attack spells need a
    // character record or a mirror enemy.
    if (Fighter->CharacterRecord() || dynamic_cast<TBMirrorEnemyObject*>(Fighter)) ChooseAttackMagic();
}

// Works in two stages across frames. Without a chant it picks the ally with the lowest HP ratio,
// stores it in SupportTarget and offers a heal; once that heal is prepared it judges the same ally
// again and either offers the release or cancels.
void TBAlgorithmObject::ChooseHealMagic() {
    TBCharaObject& f = *Fighter;
    TMagicIdSet usable;
    f.UsableMagicSet(usable);
    usable &= ~f.BlockedMagic;
    bool any = false;
    for (size_t m = 1; m <= 9; ++m)
        any = any || usable[m];
    if (!any) return;
    const int32_t setting = HealThresholdSetting();
    const float threshold = HealThreshold(setting);
    if (const int32_t prepared = PreparedMagic(f); IsHealSpell(prepared)) {
        // A heal chosen by a rule, with no ally picked for it, has nothing to judge: the fighter casts it.
        if (!f.CanChangeAction(60) || !f.SupportTarget) return;
        // The cancel limit lies halfway between the threshold and full HP: a threshold of 0.6
        // gives 1 - 0.4 * 0.5 = 0.8. The gap keeps a small recovery during the chant from throwing
        // the finished spell away.
        if (HPRatio(*f.SupportTarget) > 1.0f - (1.0f - threshold) * 0.5f)
            f.CancelCast();
        else
            OfferMagicRule(prepared, 500, 0);
        return;
    }
    if (f.Chanting || f.Action == 60 || !BattleInfo) return;
    // Starting at 1.0 with a strict comparison leaves fully healed allies out, so kept stays null
    // when nobody is hurt. On equal ratios the earlier fighter in the list stays chosen.
    float lowest = 1.0f;
    TBCharaObject* kept = nullptr;
    int32_t missing = 0, count = 0;
    for (TBCharaObject* ally : BattleInfo->Fighters) {
        if (ally->Team != f.Team || !ally->Alive) continue;
        const float ratio = HPRatio(*ally);
        if (ratio >= lowest) continue;
        lowest = ratio;
        kept = ally;
        missing = ally->Vitals.MaxHP - ally->Vitals.HP;
        if (ratio <= threshold) count += 1;
    }
    if (setting == 5 || !kept || lowest > threshold) return;
    // The group-only pick returns 0 when none of its spells is usable; the full order is then
    // tried.
    int32_t spell = count >= 2 ? PickHealMagic(missing, true) : 0;
    if (spell == 0) spell = PickHealMagic(missing, false);
    const game::TMagicDataObject* record = Record(spell);
    // PickHealMagic does not look at MP, so the cost of its choice has to be tested here.
    if (!record || record->MPCost > f.Vitals.MP) return;
    // Must be stored with the offer: the prepared heal is judged against SupportTarget on later
    // frames.
    f.SupportTarget = kept;
    // The weight is the percentage of HP lost, so an ally at a ratio of 0.25 gives 75. It stays at
    // or below 100, well under the 500 of a prepared heal.
    OfferMagicRule(spell, int32_t(rtl::Round((long double)((1.0f - lowest) * 100.0f))), 30);
}

// The first usable spell is kept as a fallback, and each later one replaces it if its heal fits
// the missing HP. With only 1, 2 and 3 usable, healing 40, 90 and 150, a loss of 100 picks 2 and a
// loss of 20 still picks 1. Returns 0 if nothing is usable.
int32_t TBAlgorithmObject::PickHealMagic(int32_t missingHP, bool groupOnly) {
    TBCharaObject& f = *Fighter;
    TMagicIdSet usable;
    f.UsableMagicSet(usable);
    usable &= ~f.BlockedMagic;
    // The order decides the result because the last fitting spell wins: 1, 2 and 3 come after 5, 6
    // and 7 and so take over when they fit. groupOnly stops after the first three.
    static constexpr int32_t Order[6] = {5, 6, 7, 1, 2, 3};
    int32_t taken = 0;
    for (int32_t i = 0; i < (groupOnly ? 3 : 6); ++i) {
        const int32_t magic = Order[i];
        const game::TMagicDataObject* record = Record(magic);
        if (!usable[size_t(magic)] || !record) continue;
        // Estimated heal: MagicAttack 50 with PowerFactor 1.5 and BasePower 20 gives 75 + 20 = 95.
        const int32_t heal = int32_t(rtl::Round(float(f.Stats.MagicAttack) * record->PowerFactor)) + record->BasePower;
        if (taken == 0 || heal <= missingHP) taken = magic;
    }
    return taken;
}

// Handles spell 10 against ailments and spell 11 for dead allies. Prepared spells come first and
// end the method, so new offers arise only when neither is ready and no chant is running.
void TBAlgorithmObject::ChooseCureMagic() {
    TBCharaObject& f = *Fighter;
    const int32_t prepared = PreparedMagic(f);
    if (prepared == 10) {
        OfferMagicRule(10, 500, 0);
        return;
    }
    if (prepared == 11) {
        // The ally may have been raised during the chant, or another revive may be on its way; the
        // spell would then be wasted, so the cast is cancelled.
        if (!f.SupportTarget || f.SupportTarget->Alive || RevivePending(*f.SupportTarget))
            f.CancelCast();
        else
            OfferMagicRule(11, 500, 0);
        return;
    }
    if (f.Chanting || !BattleInfo) return;
    TMagicIdSet usable;
    f.UsableMagicSet(usable);
    usable &= ~f.BlockedMagic;
    const int32_t setting = HealThresholdSetting();
    if (const game::TMagicDataObject* refresh = Record(10); refresh && usable[10] && f.Vitals.MP >= refresh->MPCost) {
        int32_t best = 0;
        TBCharaObject* chosen = nullptr;
        for (TBCharaObject* ally : BattleInfo->Fighters) {
            if (ally->Team != f.Team) continue;
            const int32_t score = int32_t(rtl::Round(float(ally->AilmentScore()) * CureScoreFactor(setting)));
            if (!chosen || score > best) {
                best = score;
                chosen = ally;
            }
        }
        // The gate of 5000 makes the smallest weight 10. The division is an integer one: a score
        // of 12400 gives 24.
        if (chosen && best >= 5000) {
            f.SupportTarget = chosen;
            OfferMagicRule(10, best / 500, 30);
        }
    }
    if (const game::TMagicDataObject* revive = Record(11);
        revive && usable[11] && f.Vitals.MP >= revive->MPCost && setting != 5) {
        for (TBCharaObject* ally : BattleInfo->Fighters) {
            // The ally must have been dead for more than ReviveDelay frames. The first match in
            // list order is taken and the loop ends, since SupportTarget can hold one ally.
            if (ally->Team != f.Team || ally->Alive || RevivePending(*ally) || ally->DeathFrames <= ReviveDelay)
                continue;
            f.SupportTarget = ally;
            OfferMagicRule(11, 50, 30);
            break;
        }
    }
}

// Follows the chant through three exclusive stages: a complete chant offers the prepared spell, a
// running one is counted on, and with neither the usable spells are scored. MagicUseSetting sets
// how heavily offers weigh and how long spells wait between them.
void TBAlgorithmObject::ChooseAttackMagic() {
    TBCharaObject& f = *Fighter;
    int32_t factor = 10, wait = 10;
    switch (MagicUseSetting()) {
    case 1:
        return;
    case 2:
        factor = 1;
        wait = 150;
        break;
    case 3:
        factor = 3;
        wait = 100;
        break;
    case 4:
        factor = 6;
        wait = 50;
        break;
    default:
        break;
    }
    // Integer division: the default 10 becomes 1, while 6, 3 and 1 become 0 and give their offers
    // no weight.
    if (BackingOff) factor /= 10;
    if (f.ChantComplete) {
        const int32_t prepared = f.Ailments[AilmentCastMagic];
        // A complete chant without a spell number has nothing to release, so the flag is cleared
        // and a later call can choose anew.
        if (prepared < 1) {
            f.ChantComplete = 0;
        } else if (const game::TMagicDataObject* record = Record(prepared);
                   record && core::PointInCube(f.TargetSeparation, record->Reach)) {
            OfferMagicRule(prepared, factor * 100, 0);
            if (IsFreeAction(int32_t(f.Action))) f.Direction = uint32_t(FacingTowards(f, Target));
        }
        return;
    }
    if (f.Chanting) {
        // Advances once per call. The call that reaches ChantTime only swaps the two flags and
        // returns; the finished spell is offered from the next call on.
        f.ChantCounter += 1;
        if (f.ChantCounter >= f.ChantTime) {
            f.ChantCounter = f.ChantTime;
            f.ChantComplete = 1;
            f.Chanting = 0;
        }
        return;
    }
    if (f.MagicWait > 0 || f.Action == 60 || !Target || Target->HitVolumes.empty() || !IsFreeAction(int32_t(f.Action)))
        return;
    TMagicIdSet usable;
    f.UsableMagicSet(usable);
    usable &= ~f.BlockedMagic;
    // Spells are offered side by side instead of picking the best one; the score, carried in the
    // weight, expresses the preference.
    for (int32_t magic = 1; magic <= CastRuleCount; ++magic) {
        const game::TMagicDataObject* record = Record(magic);
        if (!usable[size_t(magic)] || !record || (record->TargetKind != 1 && record->TargetKind != 3) ||
            record->MPCost > f.Vitals.MP)
            continue;
        const int32_t score = CpuMagicScore(f, magic);
        if (score <= 0 || !core::PointInCube(f.TargetSeparation, record->Reach)) continue;
        // Varies the wait so that a spell does not return in a fixed rhythm. From h = 100, one
        // branch takes off Random(50) and the other adds Random(25).
        int32_t h = f.MagicCooldown(magic, wait);
        if (rtl::Random(2) == 0)
            h -= rtl::Random(h / 2);
        else
            h += rtl::Random(h / 4);
        OfferMagicRule(magic, factor * score, h);
    }
}

// Returns 0 when the target is no longer a listed fighter. Otherwise the score combines the
// target's resistance with, for area spells, the number of opponents caught; spell 50 leaves
// resistance out.
int32_t TBAlgorithmObject::CpuMagicScore(TBCharaObject& caster, int32_t magic) {
    const TBCharaObject* target = ListedFighter(caster.Target);
    if (!target) return 0;
    auto element = [&](int32_t e) { return target->Resistances[e]; };
    // Ailment resistances follow the elements in the same array: ailment(1) reads Resistances[7].
    auto ailment = [&](int32_t k) { return target->Resistances[6 + k]; };
    auto nearTarget = [&](const TBCharaObject& other) { return ActorDistance(other, *target) <= 80.0f; };
    switch (magic) {
    case 30:
    case 31:
    case 33:
        return Scaled(element(3), 1, 10);
    case 32: {
        // The area is centred on a point 200 ahead of the caster, not on the target. Three
        // opponents within 80 of it and a resistance of 20 give 80 * 3 * 10 / 100 = 24.
        const core::TVec3 ahead = caster.OffsetPoint(core::TVec3{200.0f, 0.0f, 0.0f});
        const int32_t n =
            CountOpponents(caster, [&](const TBCharaObject& o) { return PointDistance(o.Position, ahead) <= 80.0f; });
        return Scaled(element(3), n, 10);
    }
    case 35:
    case 36:
    case 37:
    case 38:
        return Scaled(element(2), 1, 10);
    case 40:
        return Scaled(element(1), 1, 5);
    case 41:
        return Scaled(element(1), 1, 10);
    case 42:
    case 43: {
        // The two spells differ in their radius around the caster; airborne opponents are not
        // counted for either.
        const float reach = magic == 42 ? 80.0f : 160.0f;
        const int32_t n = CountOpponents(
            caster, [&](const TBCharaObject& o) { return o.OnGround && ActorDistance(o, caster) <= reach; });
        return Scaled(element(1), n, 10);
    }
    case 45: {
        // The X of the aim point is negated unless Direction is 6, so the view test works for both
        // facings.
        const float dx = caster.Direction == 6 ? caster.MagicTargetPoint.X : -caster.MagicTargetPoint.X;
        if (!IsInViewAngles(caster, *target, 30.0f, 3.0f, dx, caster.MagicTargetPoint.Y)) return 0;
        return Scaled(element(4), 1, 10);
    }
    case 46:
    case 48:
        return Scaled(element(4), 1, 10);
    case 47: {
        // The box grows with MagicAttack in steps of 8: 100 gives 100 / 8 = 12 and m = 40 + 24 =
        // 64, so the last two bounds are 32 and 96.
        const int32_t m = 40 + 2 * (caster.Stats.MagicAttack / 8);
        const core::TCubeShape box = core::MakeCubeShape(10, m, -24, -20, m / 2, m / 2 + m);
        if (!core::PointInCube(caster.TargetSeparation, box)) return 0;
        return Scaled(element(4), 1, 10);
    }
    case 50:
        switch (caster.AreaPhase) {
        case 0:
            return 2 *
                   CountOpponents(caster, [&](const TBCharaObject& o) { return ActorDistance(o, caster) <= 200.0f; });
        case 1: {
            // In this phase the radius is the caster's distance from AreaPoint, capped at 200: at
            // a distance of 250 it is 200, and three opponents inside score 15.
            const float d = std::min(200.0f, float(rtl::Round(PointDistance(caster.AreaPoint, caster.Position))));
            return 5 * CountOpponents(caster, [&](const TBCharaObject& o) {
                       return PointDistance(o.Position, caster.AreaPoint) <= d;
                   });
        }
        case 2:
            return 10 * CountOpponents(caster, [&](const TBCharaObject& o) {
                       return PointDistance(o.Position, caster.AreaPoint) <= float(caster.AreaSize);
                   });
        default:
            return 0;
        }
    case 60:
        return Scaled(ailment(1), CountOpponents(caster, nearTarget), 10);
    case 61: {
        // Opponents already asleep add nothing to the score.
        const int32_t n = CountOpponents(
            caster, [&](const TBCharaObject& o) { return nearTarget(o) && o.Ailments[AilmentSleep] <= 0; });
        return Scaled(ailment(4), n, 10);
    }
    case 62:
        return Scaled(ailment(2), CountOpponents(caster, nearTarget), 10);
    case 63:
        return Scaled(ailment(6), CountOpponents(caster, nearTarget), 10);
    case 64:
        // Needs at least two opponents in the fighter list; against one the score is 0 whatever
        // its resistance.
        if (CountOpponents(caster, [](const TBCharaObject&) { return true; }) <= 1) return 0;
        return Scaled(ailment(5), CountOpponents(caster, nearTarget), 10);
    case 65:
        return Scaled(ailment(3), CountOpponents(caster, nearTarget), 10);
    case 66:
        // The factor 2 keeps this at a fifth of the usual single-target score: without resistance
        // it gives 2 instead of 10.
        return Scaled(ailment(7), 1, 2);
    // Spells without a case score 0, so ChooseAttackMagic does not offer them.
    default:
        return 0;
    }
}

} // namespace battle
