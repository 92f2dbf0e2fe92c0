// The battle character's sub-step: floating, holds, the action object's step, the cure aura, landing, and on
// the first sub-step of each frame the death count, decay recovery, armour phases, grab links, regeneration and
// ailments, the name plate, stun counting, the ailment visuals and the frame's pending HP change.
#include "audio/uMusic.h"
#include "battle/uBChr.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

namespace {
// Advances a fighter by one sub-step around the shared TBActionObject::Run. Ground contact,
// hit-stop and velocity are saved on entry, because landing and bounces are recognised by
// comparing them with the state after that call. Work tied to whole frames follows the early
// return for later sub-steps, so timers and regeneration keep their pace however many sub-steps a
// frame has. Inside that part RunGrabLinks precedes RunStunCount, so a victim thrown from a hold
// enters the stun count in the same frame.
bool BattleOver() {
    return BattleInfo && BattleInfo->Over;
}

void CountDown(int32_t& timer) {
    if (timer > 0) timer -= 1;
}
} // namespace

void TBCharaObject::Run(bool first) {
    if (!Active) return;
    const uint8_t groundOnEntry = OnGround;
    const int32_t hitStopOnEntry = HitStop;
    const core::TVec3 velocityOnEntry = Velocity;
    {
        core::TErrorScope scope(this, "Run", core::GeneralErrorMessage());
        // A stunned fighter flies as it was sent; its frames do not keep or brake its speed.
        if (Stunned) KeepVelocity = 0;
        // Steers a floating fighter towards its height by at most 3 per step: a gap of 10 gives a
        // speed of 3, a gap of 2 a speed of 2.
        if (first && Floating && (Action == 1 || Action == 2 || Action == 4 || Action == 5 || Action == 20))
            Velocity.Y = std::clamp(float(FloatHeight) - Position.Y, -3.0f, 3.0f);
        // Cleared before the action object's step, so a held fighter enters it without speed of
        // its own.
        if (HeldBy) Velocity = core::TVec3{};
    }
    TBActionObject::Run(first);
    core::TErrorScope scope(this, "Run", core::GeneralErrorMessage());
    if (first) {
        OnFrame();
        RunCureAura();
    }

    if (!Stunned || Guarding) {
        // Follows HP outside stun and under guard. During an unguarded stun it stands still and so
        // keeps the HP from before.
        HPSnapshot = Vitals.HP;
        if (!groundOnEntry && OnGround) {
            if (BattleInfo) BattleInfo->CreateEffect(10, Position, this);
            if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySoundPriority(120, 50);
        }
    } else {
        // Passes the speed from before the step, since the step may already have altered it on
        // contact.
        if (!groundOnEntry && OnGround) Bounce(velocityOnEntry);
        // Waits for hit-stop to end, so the rebound does not begin while the fighter is frozen.
        if (WallHit && HitStop <= 0 && WallBounce.Flag) BounceOffWall(velocityOnEntry);
    }
    if (Alive && Action == 39) RecoverFromStun();
    if (!first) return;

    if (!Alive) {
        DeathFrames += 1;
        if (DeathFrames > 120) InCamera = 0;
        if (RevivePending) RunDelayedRevive();
    }
    // Uses the hit-stop from entry, so a frame that began frozen does not count as air time.
    if (hitStopOnEntry <= 0 && !OnGround) AirFrames += 1;
    CountDown(RunLock);
    if (!Stunned) {
        // Drifts to the base from either side without overshooting: with base 0 and recovery 100,
        // 250 goes to 150, 50 and 0. Nothing recovers during stun, which is why long combos stay
        // weakened.
        if (DamageDecay > DamageDecayBase)
            DamageDecay = std::max(DamageDecay - DecayRecovery, DamageDecayBase);
        else
            DamageDecay = std::min(DamageDecay + DecayRecovery, DamageDecayBase);
    }
    if (TargetMarkerTimer > 0) {
        TargetMarkerTimer -= 1;
        if (TargetMarkerTimer == 0) ClearTargetMarker();
    }
    CountDown(MarkedTimer);
    if (AlternatingArmour) RunAlternatingArmour();
    RunGrabLinks();
    if (!BattleOver()) {
        RunRegeneration();
        RunAilmentTicks();
        CountDown(ItemCooldown);
    }
    if (NameWindow && NameWindow->Shown) PlaceNameWindow();
    // Skipped for frames that began in hit-stop, so the freeze does not eat into the stun.
    if (hitStopOnEntry <= 0) RunStunCount();
    if (OnGround) {
        AirDashes = 0;
        Jumps = 0;
    }
    RunAilmentVisuals();
    ShowPendingHP();
    Slowed = 0;
}

// Chooses one outcome for a stunned landing: the attack's own ground bounce, a rebound from a hard
// fall, lying down if alive, or action 39 if dead. The velocity must be the one from before the
// landing.
void TBCharaObject::Bounce(const core::TVec3& entry) {
    if (BattleInfo) BattleInfo->CreateEffect(15, Position, this);
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySoundPriority(120, 50);
    if (GroundBounce.Flag) {
        // Value1 is in tenths, negative meaning up: -60 gives -6. A value of 0 or more gives no
        // rise, and a dead fighter then goes to action 39.
        Velocity.Y = float(GroundBounce.Value1) / 10.0f;
        Acceleration.Y = float(0.35L);
        StunTime += GroundBounce.Value2;
        if (GroundBounce.Value1 >= 0) {
            BounceCount += 1;
            if (!Alive) {
                Solid = 0;
                SetAction(39, 0);
            }
        }
        // Used up, so the next landing is judged by its fall speed.
        GroundBounce = TBAttackExtra{};
    } else if (entry.Y > 6.0f) {
        // A hard fall bounces back up once, by the stage's factors.
        AddComboDecay(1000);
        const float friction = Stage ? Stage->Friction : 1.0f, bounce = Stage ? Stage->Bounce : 0.0f;
        Velocity.X = Velocity.X * friction;
        // Falling at 10 on a stage with bounce 0.5 sends the fighter up at 5. Without a stage the
        // bounce is 0 and it stays down.
        Velocity.Y = -entry.Y * bounce;
        Acceleration.Y = 0.2f;
        HitStop = 2;
        StunTime = 60;
    } else if (Alive) {
        AddComboDecay(2000);
        StunCounter = 0;
        const int32_t before = BounceCount;
        BounceCount += 1;
        // Earlier bounces shorten the time lying down slightly: with a DownTime of 40, 20 of them
        // leave 38. It does not drop below 10 frames.
        StunTime = std::max(DownTime - int32_t(rtl::Round(0.1f * float(before))), 10);
        return;
    } else {
        Solid = 0;
        SetAction(39, 0);
        return;
    }
    // Just an upward speed takes the fighter off the ground again.
    if (Velocity.Y < 0) OnGround = 0;
}

void TBCharaObject::BounceOffWall(const core::TVec3& entry) {
    Velocity.Y += float(WallBounce.Value1) / 10.0f;
    Acceleration.Y = 0.2f;
    // Throws the fighter back at 30 percent of its entry speed: 10 becomes -3.
    Velocity.X = float(-0.3L) * entry.X;
    StunTime += WallBounce.Value2;
    // Cleared so that the same attack bounces the fighter off a wall once.
    WallBounce = TBAttackExtra{};
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySoundPriority(100, 200);
    HitStop = std::max(int32_t(rtl::Round(entry.X)), 0);
    if (Velocity.Y < 0) OnGround = 0;
}

// Needs a window, which Run checks before calling. Option values other than 1 to 3 leave the plate
// where it was.
void TBCharaObject::PlaceNameWindow() {
    NameWindow->Update();
    // Centred below the fighter, at the top or at the bottom of the screen.
    core::TPoint centre;
    switch (game::PlayInfo ? game::PlayInfo->Options.NamePlatePosition : 1) {
    case 1: {
        const core::TVec3 screen = ScreenPosition();
        centre = core::TPoint{int32_t(rtl::Round(screen.X)), int32_t(rtl::Round(screen.Z))};
        break;
    }
    case 2:
        centre = core::TPoint{320, 110};
        break;
    case 3:
        centre = core::TPoint{320, 440};
        break;
    default:
        return;
    }
    NameWindow->X = centre.X - NameWindow->Width / 2;
    NameWindow->Y = centre.Y;
}

void TBCharaObject::ShowPendingHP() {
    // The HP regained or lost over time is shown and begun anew on every 60th battle frame.
    if (!BattleInfo || rtl::Mod(BattleInfo->Frame, 60) != 0) return;
    int32_t& pending = Ailments[AilmentPendingHP];
    // Kind 7 shows a gain and kind 6 a loss, both as positive numbers. The sum comes from
    // RunRegeneration and possibly other ailment effects.
    if (pending > 0) new TDamageObject(7, Position, pending);
    if (pending < 0) new TDamageObject(6, Position, -pending);
    pending = 0;
}

void TBCharaObject::RunDelayedRevive() {
    // Waits for 60 death frames and does not revive once the battle is over.
    if (DeathFrames < 60 || BattleOver()) return;
    RevivePending = 0;
    Revive();
    ResetToNeutral();
    if (Action < 30 || Action > 38) RecoverFromStun();
}

void TBCharaObject::RunAlternatingArmour() {
    if (ArmourPhaseTimer > 0) {
        // The armour phase pauses during stun, while the open phase below keeps running. Whichever
        // timer runs out draws the length of the other phase.
        if (!Stunned) ArmourPhaseTimer -= 1;
        if (ArmourPhaseTimer <= 0) OpenPhaseTimer = OpenPhaseMin + rtl::Random(OpenPhaseMax - OpenPhaseMin + 1);
    } else {
        OpenPhaseTimer -= 1;
        if (OpenPhaseTimer <= 0) ArmourPhaseTimer = ArmourPhaseMin + rtl::Random(ArmourPhaseMax - ArmourPhaseMin + 1);
    }
}

void TBCharaObject::RunGrabLinks() {
    // Drops a link the held fighter no longer returns.
    if (Holding && Holding->HeldBy != this) Holding = nullptr;
    if (TBCharaObject* holder = HeldBy ? HeldBy->AsFighter() : nullptr; holder && holder->Holding != this) {
        // The holder let go (it was hit out of the hold): the fighter is thrown as if hit.
        HeldBy = nullptr;
        BounceCount = 0;
        Stunned = 1;
        // A victim without stun gets 15 frames, so that the throw does not end at once.
        if (StunTime == 0) {
            StunTime = 15;
            StunCounter = 0;
        }
        if (ListOf(31)) {
            Velocity = core::TVec3{0.0f, -4.0f, 0.0f};
            Acceleration = core::TVec3{0.0f, 0.3f, 0.0f};
            SetAction(31, 0);
        } else {
            SetAction(30, 0);
        }
    }
    // Guarding ends being held. A stunned holder loses its grip here, and its victim finds the
    // broken link when its own check next runs.
    if (Guarding) HeldBy = nullptr;
    if (Stunned) Holding = nullptr;
}

void TBCharaObject::RunRegeneration() {
    float& hp = Ailments.Real(AilmentHPAccumulator);
    // Fractions gather until they make whole points: a regeneration of 0.5 adds 0.25 per frame, 1
    // HP every four. Truncation goes towards zero, so negative rates work the same way and take
    // HP.
    hp += Ailments.Real(AilmentHPRegen) / 2.0f;
    const int32_t wholeHP = int32_t(rtl::Trunc(hp));
    hp -= float(wholeHP);
    if (wholeHP != 0) {
        AddHP(wholeHP, false);
        Ailments[AilmentPendingHP] += wholeHP;
    }
    const bool idle = IsIdleAction(int32_t(Action));
    if (!Chanting) {
        float& mp = Ailments.Real(AilmentMPAccumulator);
        const float rate = Ailments.Real(AilmentMPRegen);
        mp += idle ? rate : rate * BusyMPRegen;
        const int32_t wholeMP = int32_t(rtl::Trunc(mp));
        mp -= float(wholeMP);
        if (wholeMP != 0) AddMP(wholeMP);
    }
    // An SP value already at the cap or above is left alone; below it, the clamp stops the last
    // step from overshooting. Busy fighters gain a third of the rate.
    if (Vitals.SP < SPRegenCap) {
        AddSP(idle ? SPRegenRate : rtl::Div(SPRegenRate, 3));
        Vitals.SP = int16_t(std::min<int32_t>(Vitals.SP, SPRegenCap));
    }
}

void TBCharaObject::RunStunCount() {
    if (AttackLanded) AttackLandedFrames += 1;
    if (Stunned) {
        StunCounter += 1;
        // Ground friction while stunned: 10 becomes 8, then 6.4.
        if (OnGround) Velocity.X = float(Velocity.X * 0.8L);
        if (!Guarding) KeepFalling();
        if (StunCounter >= StunTime) RecoverFromStun();
    } else if (Ailments[AilmentSleep] <= 0 && Action >= 30 && Action <= 38) {
        RecoverFromStun();
        ResetToNeutral();
    }
    CountDown(JumpCancelGrace);
}

void TBCharaObject::KeepFalling() {
    // Held fighters belong to their holder and grounded ones are not falling, so neither is forced
    // into the falling action.
    if (HeldBy || OnGround) return;
    // Hanging still in the air without gravity, the fighter keeps whatever it does.
    if (Velocity.Y == 0 && Acceleration.Y <= 0) return;
    ChangeAction(31, 0);
}

} // namespace battle
