// A battle character's reaction to an attack: grabs and releases, the hit roll, guarding, flinching, damage and
// drains, the hit effects and sounds, knockback with hit-stun or block-stun, and the hit-stop of both sides.
#include "battle/uBChr.h"
#include "battle/uBEffect.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace battle {

namespace {

// Carries one attack through to its consequences for both sides. ReceiveHit first filters repeats
// and grabs that cannot take hold, then stores the stun, force and angles, decides on guarding,
// and settles damage and armour. It ends in GuardReaction, an armed trigger or HurtReaction, or in
// none of them. The reactions read StunTime, KnockbackForce and the angles from the fighter, so
// those must be stored first. The attack record is written to as well, and later victims of the
// same attack see those changes.
int32_t RoundI(long double v) {
    return int32_t(rtl::Round(v));
}

bool IsGrab(int32_t kind) {
    return kind >= 10 && kind <= 15;
}

// The grab kinds that need the victim on the ground (10, 13), in the air (11, 14) or anywhere (12, 15).
bool GrabReaches(int32_t kind, bool onGround) {
    switch (kind) {
    case 10:
    case 13:
        return onGround;
    case 11:
    case 14:
        return !onGround;
    default:
        return true;
    }
}

// Stays silent when there is no play info or no music object.
void PlaySound(int32_t sound, int32_t priority) {
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySoundPriority(sound, priority);
}

} // namespace

// Takes degrees and yields speed at a tenth of the force; LiftPercent weakens the vertical part
// alone. Force 100 at 30 degrees with a lift of 50 gives about 8.66 across and -2.5 up.
core::TVec3 TBCharaObject::KnockbackVector(int32_t angle) const {
    const double radians = double(angle) * std::numbers::pi / 180.0;
    const float kx = float(std::cos(radians)) * float(KnockbackForce) * float(0.1L);
    // Angles 0..180 lift: the vertical component is negative (upward).
    float ky = -float(std::sin(radians)) * float(KnockbackForce) * float(0.1L) * float(LiftPercent) / 100.0f;
    if (LiftPercent == 0) ky = 0;
    return core::TVec3{kx, ky, 0};
}

// Flips the sign according to where the source stands relative to the victim's facing. An attack
// with the push extra compares the two facings instead, so positions do not matter to it.
float TBCharaObject::KnockbackX(const TBscrAttack& attack, float kx) const {
    const TBActionObject* source = attack.Actor;
    if (!source) return kx;
    if (attack.Extras[ExtraPush].Flag) return source->Direction == Direction ? -kx : kx;
    const bool behind = Direction == 6 ? source->Position.X < Position.X : source->Position.X > Position.X;
    return behind ? -kx : kx;
}

void TBCharaObject::ReceiveHit(TBscrAttack& attack, TBscrHit& hit, bool mark) {
    TBActionObject* source = attack.Actor;
    if (!source || hit.Actor == source) return;
    // The memory stops an attack from striking the same slot again while the mark stands. Fighters
    // outside teams 1 to 2 or slots 1 to 32 have no entry, so they are not filtered. The mark is
    // set before the grab test, so a failed grab uses it up too.
    const bool sided = Team >= 1 && Team <= 2 && TeamSlot >= 1 && TeamSlot <= 32;
    if (sided) {
        if (attack.HitMemory[Team][TeamSlot]) return;
        if (mark) attack.HitMemory[Team][TeamSlot] = 1;
    }
    if (hit.Actor) hit.Actor->OnAttacked(attack);
    if (IsGrab(attack.Kind)) {
        // A guarding, held or unliftable fighter cannot be grabbed. Kinds 10 to 12 still take a
        // stunned one, while 13 to 15 do not.
        if (Guarding || LiftPercent == 0 || HeldBy || (Stunned && attack.Kind >= 13) ||
            !GrabReaches(attack.Kind, OnGround != 0))
            return;
    }
    if (attack.Kind == 19) HeldBy = nullptr;
    // This kind of hit body just reports the contact: its trigger may fire, but there is no roll,
    // damage or stun.
    if (hit.Kind == 3) {
        bool ended = false;
        if (BeingHitTrigger.Armed) FireTrigger(BeingHitTrigger, ended);
        hit.WasHit = 1;
        AfterHit(attack);
        return;
    }

    const int32_t rate = HitRoll(attack, hit);
    // Read before StunTime is overwritten, because HurtReaction adds a fifth of the old stun that
    // was left.
    const int32_t remaining = StunTime - StunCounter;
    TBCharaObject* previousAttacker = LastAttacker;
    if (attack.Stun > 0) {
        // A graze shortens the stun: 30 frames at a rate of 50 become 15.
        StunTime = rate < 100 ? RoundI(float(attack.Stun) * float(rate) / 100.0f) : attack.Stun;
        StunCounter = 0;
    }
    KnockbackForce = attack.Force;
    // Both angles become 0, a purely horizontal push, when the victim is held by something other
    // than its previous attacker.
    if (HeldBy && HeldBy != previousAttacker) {
        GroundAngle = 0;
        AirAngle = 0;
    } else {
        GroundAngle = attack.GroundAngle;
        AirAngle = attack.AirAngle;
    }
    TBCharaObject* attacker = AttackingFighter(attack);
    LastAttacker = attacker;
    LastAttackObject = source;
    GroundBounce = attack.Extras[ExtraGroundBounce];
    WallBounce = attack.Extras[ExtraWallBounce];
    FacingToAttacker = Position.X >= source->Position.X ? 4 : 6;
    if (attacker && attacker->Specials.HeavyBlows) {
        KnockbackForce = RoundI(float(KnockbackForce) * 1.5f);
        StunTime = RoundI(float(StunTime) * 1.25f);
    }
    source->AttackLanded = 1;
    source->AttackLandedFrames = 0;
    // Decided before the effects, sound and damage, which all depend on it. Outside idle actions
    // the wish to guard has no effect.
    Guarding = WantsGuard(attack.GuardClass) && IsIdleAction(int32_t(Action));
    // A hit from someone other than the previous attacker lifts a liftable victim that is not
    // held, and later halves the victim's hit-stop.
    const bool switched = previousAttacker && previousAttacker != attacker;
    if (switched && !HeldBy && LiftPercent != 0) OnGround = 0;

    // Every record the attack carries shows; one a guard has turned to 0 shows the guard effect, so later
    // victims of the same activation see it too.
    for (int32_t i = 1; i <= std::min<int32_t>(attack.EffectCount, TBscrAttack::MaxEffectRecords); ++i) {
        TBHitEffectRecord& record = attack.EffectRecords[i];
        if (record.Id < 0) continue;
        core::TVec3 point = Position;
        if (attack.Shape && hit.Shape) attack.Shape->ContactPoint(*hit.Shape, point);
        // A guarded hit turns the record into the guard effect for the rest of the activation.
        if (Guarding) record.Id = 0;
        if (BattleInfo)
            if (TBEffectObject* effect = BattleInfo->CreateHitEffect(record, *source, point)) {
                effect->Position.Z += 10.0f;
                effect->Position.Y -= 10.0f;
            }
    }
    if (attack.Sound > 0) PlaySound(Guarding ? GuardSound : attack.Sound, 140);
    // Set before ComputeDamage, so the marking hit already profits from the lowered defence.
    if (TBCharaObject* marker = source->AsFighter(); marker && marker->Specials.MarkingAttacks && attack.Kind != 3)
        MarkedTimer = 180;

    int32_t damage = ComputeDamage(attack, rate, true);
    // The first unguarded hit of a combo does a quarter, the others 1.1 times: 200 becomes 50 or
    // 220.
    if (Specials.FirstHitGuard)
        damage = ComboHits == 0 && !Guarding ? rtl::Div(damage, 4) : int32_t(rtl::Trunc(float(damage) * float(1.1L)));
    // ResistsFlinch is evaluated first, so armour wears down even under a guard, although a
    // guarded hit does not count as resisted unless the rate is 0.
    bool resisted = (ResistsFlinch(attack, hit, damage) && !Guarding) || rate == 0;
    bool harmless = false;
    if (resisted) {
        LastAttacker = nullptr;
        LastAttackObject = nullptr;
        // Cleared before Damage, so a resisted hit is booked as the first of a combo; ResetCombo
        // then wipes that count as well. With LastAttacker gone, AddComboDecay uses its default
        // factors.
        ComboHits = 0;
        damage = int32_t(rtl::Trunc(float(damage) * ArmouredDamageFactor1 * ArmouredDamageFactor2));
        if (attacker && attacker->Specials.ArmourBreaker) {
            const int32_t extra = rtl::Random(2);
            damage = 2 * damage + extra;
        }
    } else if (damage == 0) {
        // An unresisted hit for 0 damage does not stun and leads to neither the guard nor the hurt
        // reaction.
        harmless = true;
    } else {
        Stunned = 1;
    }
    if (attack.PowerPercent > 0 && rate > 0) {
        Damage(float(damage), rate, attacker, damage > 0, false);
        ApplyDrain(damage, attack);
        if (resisted) ResetCombo();
    }
    // Follows Damage but precedes HurtReaction: the decay of this hit spares its own damage but
    // already shortens its stun.
    if (!Guarding) {
        source->ApplyAttackAilments(attack, hit, rate);
        AddComboDecay(attack.ComboDecay);
    }
    bool ended = false;
    if (Guarding) {
        source->FireTrigger(source->AttackGuardedTrigger, ended);
    } else {
        if (IsGrab(attack.Kind)) {
            // The hold is a pair of links, HeldBy here and Holding on a fighter that grabs.
            // RunGrabLinks throws the victim once the two no longer agree.
            HeldBy = source;
            if (TBCharaObject* holder = source->AsFighter()) holder->Holding = this;
            source->Velocity = core::TVec3{};
        }
        source->FireTrigger(source->AttackHitTrigger, ended);
    }
    if (!(resisted && attack.ImpactPercent > 0) && hit.Actor) source->OnHitTarget(*hit.Actor);
    // Death overrides guard, armour and harmlessness, so the last branch below applies unless a
    // trigger is armed.
    if (!Alive) {
        Guarding = 0;
        resisted = false;
        harmless = false;
        Stunned = 1;
    }
    // At most one reaction runs. An armed trigger takes the place of the hurt reaction.
    if (Guarding && !harmless)
        GuardReaction(attack, rate);
    else if (BeingHitTrigger.Armed)
        FireTrigger(BeingHitTrigger, ended);
    else if (!resisted && !harmless)
        HurtReaction(attack, rate, remaining);
    attack.HitCount += 1;
    attack.ComboSum += ComboHits;
    GainSPFromDamage(damage);
    TBCharaObject* sleeper = hit.Actor ? hit.Actor->AsFighter() : nullptr;
    if (!sleeper && hit.Actor && hit.Actor->Owner) sleeper = hit.Actor->Owner->AsFighter();
    if (sleeper) sleeper->ReduceAilment(4, 100, 120);
    // Resisted hits freeze neither side. When the attacker has switched, the victim gets half the
    // frames, 9 becoming 4, while the source keeps all of them.
    if (!resisted) {
        HitStop = switched ? attack.HitStop / 2 : attack.HitStop;
        source->HitStop = attack.HitStop;
        source->Frame = source->PendingFrame;
    }
    attack.Landed = 1;
    hit.WasHit = 1;
    AfterHit(attack);
}

void TBCharaObject::GuardReaction(const TBscrAttack& attack, int32_t rate) {
    // TimingAllows reads this flag: cancel timings 4 and 5 are refused after a guarded attack.
    if (attack.Actor) attack.Actor->AttackGuarded = 1;
    if (attack.Stun > 0) {
        const bool onGround = OnGround != 0;
        int32_t action = onGround ? 50 : 51;
        // On the ground the push is level whatever the attack's angle. In the air the stored angle
        // counts, but a downward part is dropped below.
        core::TVec3 k = KnockbackVector(onGround ? 0 : AirAngle);
        if (k.Y < 0) action = 51;
        if (k.Y > 0) k.Y = 0;
        SetAction(action, 0);
        // The root flattens long stuns: 32 frames become 8 + 10 = 18. The clamp keeps block-stun
        // between 8 and 40 frames.
        StunTime = RoundI(std::sqrt(float(2 * StunTime)) + 10.0f);
        if (rate < 100) StunTime = RoundI(float(StunTime) * float(rate) / 100.0f);
        StunTime = std::clamp(StunTime, 8, 40);
        FrameDuration = StunTime;
        FrameCounter = StunCounter;
        Frame = PendingFrame;
        if (!Immobile) {
            Velocity.X = KnockbackX(attack, k.X);
            if (LiftPercent != 0) {
                Velocity.Y = k.Y;
                const TBAttackExtra& gravity = attack.Extras[ExtraGravity];
                // The extra holds hundredths, 50 meaning 0.5; without it gravity is 0.35.
                Acceleration.Y = gravity.Flag ? float(gravity.Value1) / 100.0f : float(0.35L);
                if (k.Y != 0) OnGround = 0;
            }
        }
    }
    MoveDirection = 5;
}

void TBCharaObject::HurtReaction(const TBscrAttack& attack, int32_t rate, int32_t remaining) {
    // Drops whatever was queued, so no command entered before the hit starts after it.
    PendingCommand = -1;
    PendingCommandFrames = 0;
    PostedProgram = 0;
    if (attack.Stun > 0) {
        const TBActionObject* source = attack.Actor;
        const float d = source && source->IgnoresDecay ? 1.0f : 1.0f - float(StunDecay) * float(0.0001L);
        // With 30 new frames, 10 left over and half decay this gives (30 + 2) * 0.5 = 16. An
        // attacker that ignores decay keeps the factor at 1.
        const auto decayed = [&] { return RoundI((float(StunTime) + float(remaining) * float(0.2L)) * d); };
        int32_t action = 31, angle = AirAngle;
        bool still = false;
        if (OnGround && Action != 38 && Alive) {
            action = 30;
            angle = GroundAngle;
            // A standing victim is not moved by a downward angle unless the attack carries a
            // ground bounce.
            still = !GroundBounce.Flag && (angle < 0 || angle > 180);
            // A standing fighter that can be lifted keeps its full stun; decay shortens it here
            // just for one that cannot.
            if (LiftPercent == 0) StunTime = decayed();
        } else {
            if (StunTime > 0) StunTime = decayed();
            if (Action == 38 && Velocity.Y == 0) StunTime = rtl::Div(StunTime, 2);
            if (rate < 100) StunTime = RoundI(float(StunTime) * float(rate) / 100.0f);
        }
        const core::TVec3 k = still ? core::TVec3{} : KnockbackVector(angle);
        if (k.Y != 0) action = 31;
        SetAction(action, 0);
        // A dead fighter holds the pose for 3600 frames instead of its stun time.
        if (!Alive)
            FrameDuration = 3600;
        else if (StunTime > 0)
            FrameDuration = StunTime;
        FrameCounter = StunCounter;
        Frame = PendingFrame;
        if (!Immobile) {
            Velocity.X = KnockbackX(attack, k.X);
            Velocity.Y = k.Y;
            const TBAttackExtra& gravity = attack.Extras[ExtraGravity];
            Acceleration.Y = gravity.Flag ? float(gravity.Value1) / 100.0f : float(0.35L);
            if (k.Y != 0) OnGround = 0;
        }
    }
    MoveDirection = 5;
    GroundBounce = attack.Extras[ExtraGroundBounce];
    WallBounce = attack.Extras[ExtraWallBounce];
}

} // namespace battle
