// The one gate through which a fighter changes action: the requested action's stance, level, SP cost and
// limits against the current action's cancel timing and rules; jumps and jump cancels; air recovery.
#include "battle/uBChr.h"
#include "input/uInput.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {
// Decides whether a fighter may leave its current action, then sets up the next one. RequestAction
// asks CanChangeAction, which weighs the rule of the wanted action against that of the current
// one, and then prepares guard and armour before starting it. Jump cancels take a separate path
// through CanJumpCancel and go straight to StartJump, without the stance, level and SP tests. The
// flags AttackLanded, AttackGuarded and HitStop, set when a hit is dealt, are what open the cancel
// windows.
bool IsFreeAction(int32_t action) {
    return action == 1 || action == 2 || action == 5 || action == 10 || action == 20;
}

// An action number out of range yields a shared default rule, so callers get a valid reference in
// either case.
const TBActionRule& RuleOf(const TBActionObject& object, int32_t action) {
    static const TBActionRule none;
    return TBActionRules::InRange(action) ? object.Rules[action] : none;
}

// Kinds 1..4 compare the other action's level (1 above, 2 below, 3 equal) or its number (4) with the value;
// any other kind asks nothing (the current action's kind 99, which forbids leaving it, is tested before).
bool RuleKindHolds(uint8_t kind, int32_t value, const TBActionRule& other, int32_t otherAction) {
    switch (kind) {
    case 1:
        return other.Level > value;
    case 2:
        return other.Level < value;
    case 3:
        return other.Level == value;
    case 4:
        return otherAction == value;
    default:
        return true;
    }
}
} // namespace

bool TBCharaObject::InHitWindow() const {
    // Open during hit-stop and for 8 counted frames, 0 to 7, after a hit lands. RunStunCount does
    // the counting and does not run during hit-stop, so the freeze does not use the window up.
    return HitStop > 0 || (AttackLanded && AttackLandedFrames < 8);
}

// Timings 1 and 2 ask for a recent hit or for any landed hit; 4 and 5 ask the same but refuse once
// the attack was guarded. Other values allow the change at any time.
bool TBCharaObject::TimingAllows(int32_t timing) const {
    switch (timing) {
    case 1:
        return InHitWindow();
    case 2:
        return AttackLanded != 0;
    case 4:
        return InHitWindow() && !AttackGuarded;
    case 5:
        return AttackLanded && !AttackGuarded;
    default:
        return true;
    }
}

// Tests alone, leaving the counters to RequestAction and StartJump. The script list is looked up
// under the real number, so a back dash needs its own list even though it shares the dash's rule.
bool TBCharaObject::CanChangeAction(int32_t action) {
    if (action == 0 || !ListOf(action)) return false;
    // A back dash asks what a dash asks.
    const int32_t judged = action == 21 ? 20 : action;
    if ((judged == 23 || judged == 24) && AirDashes >= MaxAirDashes) return false;
    if (IsJumpAction(judged) && Jumps >= MaxJumps) return false;
    // Some actions stay locked for the first frames of a jump. The test against 256 comes before
    // the lookup and keeps the index inside the table.
    if (IsJumpAction(int32_t(Action)) && judged < 256 && EarlyAirActions[size_t(judged)] && AirFrames <= EarlyAirFrames)
        return false;
    const TBActionRule& wanted = RuleOf(*this, judged);
    const TBActionRule& current = RuleOf(*this, int32_t(Action));
    // Stance 0 needs the ground or a floating fighter, stance 1 the air; other values accept both.
    if (wanted.Stance == 0 && !OnGround && !Floating) return false;
    if (wanted.Stance == 1 && OnGround) return false;
    if (!wanted.Enabled) return false;
    if (Vitals.SP < wanted.SPCost) return false;
    // Timing 0 hands the decision to the Cancelable flag; any other timing ignores the flag and
    // asks TimingAllows.
    if (current.CancelTiming == 0 ? !Cancelable : !TimingAllows(current.CancelTiming)) return false;
    if (current.OwnRuleKind == 99) return false;
    // Both sides have a say: the current action's own rule judges the wanted one, then the wanted
    // action's entry rule judges the current one.
    if (!RuleKindHolds(current.OwnRuleKind, current.OwnRuleValue, wanted, judged)) return false;
    return RuleKindHolds(wanted.EntryRuleKind, wanted.EntryRuleValue, current, int32_t(Action));
}

bool TBCharaObject::RequestAction(int32_t action, int32_t index) {
    if (ActionLock) return false;
    if (Ailments[AilmentSeal] > 0 && action == 60) return false;
    if (!CanChangeAction(action)) return false;
    const TBActionRule& rule = RuleOf(*this, action);
    Cancelable = rule.CancelTiming != 0;
    if (action == 23 || action == 24) AirDashes += 1;
    if (action >= 50 && action <= 52) Guarding = 1;
    // Sets what ResistsFlinch will wear down: strength 250 at 40 percent gives 100 points. An
    // action without a percentage starts with none, so armour does not carry over.
    ArmourPoints = rule.ArmorPercent > 0 ? int32_t(rtl::Round(float(ArmorStrength() * rule.ArmorPercent) / 100.0f)) : 0;
    ArmourPointsMax = ArmourPoints;
    // Disarmed before the new action starts, so triggers armed by the previous one cannot fire for
    // its hits.
    AttackHitTrigger.Armed = 0;
    AttackGuardedTrigger.Armed = 0;
    if (IsJumpAction(action))
        StartJump(action, index);
    else
        SetAction(action, index);
    return true;
}

bool TBCharaObject::RequestActionIfNew(int32_t action, int32_t index) {
    // Keeps a repeated request from restarting the action already running.
    if (uint32_t(action) == Action) return false;
    return RequestAction(action, index);
}

bool TBCharaObject::StartJump(int32_t action, int32_t index) {
    // Ground jumps 6 to 8 and air jumps 16 to 18 lie ten apart, so a request is moved to the set
    // that fits: 17 on the ground becomes 7, and 7 in the air becomes 17.
    if (OnGround && action >= 16 && action <= 18)
        action -= 10;
    else if (!OnGround && action >= 6 && action <= 8)
        action += 10;
    MoveDirection = 6;
    Running = 0;
    AirFrames = 0;
    SetAction(action, index);
    // A jump whose script gives no lift and that became another action did not happen.
    if (Velocity.Y == 0 && Action != uint32_t(action)) return false;
    OnGround = 0;
    Jumps += 1;
    return true;
}

bool TBCharaObject::CanJumpCancel() {
    if (Jumps >= MaxJumps) return false;
    if (!OnGround && AirFrames < 5) return false;
    if (!Cancelable) return false;
    const int32_t current = int32_t(Action);
    // Actions below 100 need just the Cancelable flag tested above. From 100 on the rule must also
    // name a jump timing, and here 0 forbids the cancel.
    if (IsFreeAction(current) || current < 100) return true;
    const int32_t timing = RuleOf(*this, current).JumpCancelTiming;
    return timing != 0 && TimingAllows(timing);
}

bool TBCharaObject::TryJumpCancel() {
    if (Action < 100) return false;
    // Refused while hit-stop holds the action on the very first frame of its first step.
    if (HitStop > 0 && ActionStep == 0 && FrameCounter == 0) return false;
    if (!JumpRequested()) return false;
    if (!CanJumpCancel()) return false;
    // A straight jump unless the input points forward, 7, or backward, 8. Without an input object
    // it stays straight.
    int32_t jump = 6;
    if (Input && Input->IsForward(int32_t(Direction)))
        jump = 7;
    else if (Input && Input->IsBackward(int32_t(Direction)))
        jump = 8;
    StartJump(jump, 0);
    JumpCancelGrace = 3;
    return true;
}

bool TBCharaObject::TrySkillJumpCancel(int32_t action) {
    if (Action < 100) return false;
    if (HitStop > 0 && ActionStep == 0 && FrameCounter == 0) return false;
    // The caller picks the action here, so the test is for a script list rather than a jump key.
    if (!ListOf(action)) return false;
    if (!CanJumpCancel()) return false;
    StartJump(action, 0);
    JumpCancelGrace = 3;
    return true;
}

bool TBCharaObject::AirRecover(int32_t direction) {
    // Allowed once the stun has run its full time, while still airborne and alive.
    if (!Stunned || StunCounter < StunTime || OnGround || !Alive) return false;
    SetAction(40, 0);
    // Towards the pressed side of the screen, whichever way the fighter faces.
    const bool left = direction == 1 || direction == 4 || direction == 7;
    const bool right = direction == 3 || direction == 6 || direction == 9;
    // Velocity.X is relative to the facing: pressing right while facing left gives -3.
    if (left || right) Velocity.X = (right == (Direction == 6)) ? 3.0f : -3.0f;
    if (direction == 7 || direction == 9)
        MoveDirection = 9;
    else if (direction == 1 || direction == 3)
        MoveDirection = 3;
    else if (direction == 2 || direction == 8) {
        Velocity.X = 3.0f;
        MoveDirection = direction;
    } else
        MoveDirection = 6;
    // Ends the combo completely, clearing counts, attacker and both decay meters, so the next hit
    // starts at full strength.
    Stunned = 0;
    ComboHits = 0;
    ComboDamage = 0;
    LastAttacker = nullptr;
    LastAttackObject = nullptr;
    DamageDecay = 0;
    StunDecay = 0;
    // Counts one jump as spent: with a MaxJumps of 2, one air jump remains.
    Jumps = 1;
    AirDashes = 0;
    return true;
}

} // namespace battle
