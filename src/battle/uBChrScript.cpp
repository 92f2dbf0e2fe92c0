// What each script command does to the object that runs it, and the activation copies of the volumes.
#include "battle/uBChrScript.h"

#include "audio/uMusic.h"
#include "battle/uBAct.h"
#include "battle/uBChr.h"
#include "battle/uBEffect.h"
#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

namespace battle {

// Carries out script commands on the action object that reaches them. The loaded commands are
// shared and const, so everything that changes is kept on the object or on copies it owns. A true
// answer lets the object take its next command in the same update, and a false one holds it where
// it is. The frame command sets motion and timing, then has its hurt and attack commands duplicate
// themselves into the object's volume lists. Jumps and repeats work by rewriting the object's step
// and list. The borrowed pointers made here stay valid only while the owning lists live.
TBCommandListRefs CommandListRefs(const TBCommandLists& lists) {
    TBCommandListRefs refs;
    for (int32_t a = 0; a <= MaxAction; ++a)
        refs[a] = lists[a].get();
    return refs;
}

// Pointers taken earlier through CommandListRefs aren't cleared here, so such a view has to be
// built again before an object uses it.
void FreeCommandLists(TBCommandLists& commandLists) {
    for (auto& list : commandLists)
        list.reset();
}

// ---- volumes ----

std::unique_ptr<TBscrHit> TBscrHit::Duplicate() const {
    // WasHit and Actor aren't copied: each activation starts unhit, and Execute sets the actor.
    // Shape must be present, because it is cloned without a check.
    auto copy = std::make_unique<TBscrHit>();
    copy->Active = 1;
    copy->Cancelled = 0;
    copy->Kind = Kind;
    copy->ArmorValue = ArmorValue;
    copy->Shape = Shape->Clone();
    return copy;
}

bool TBscrHit::Execute(TBActionObject& actor) const {
    // Leaving here also keeps Solid, BodyHeight and CurrentHitCommand as they were.
    if (actor.NoScriptHitVolumes) return true;
    std::unique_ptr<TBscrHit> copy = Duplicate();
    copy->Actor = &actor;
    copy->Shape->Owner = &actor;
    // The last hurt volume of a frame decides whether the body pushes.
    if (Kind == 1 || Kind == 3) {
        actor.Solid = 1;
        actor.BodyHeight = copy->Shape->Height();
    } else {
        actor.Solid = 0;
    }
    // The move empties the local pointer, so the height had to be read from the copy before this.
    actor.HitVolumes.push_back(std::move(copy));
    // This points at the loaded command, not the copy, so it doesn't depend on how long the volume
    // lives.
    if (TBCharaObject* fighter = actor.AsFighter()) fighter->CurrentHitCommand = this;
    return true;
}

std::unique_ptr<TBscrAttack> TBscrAttack::Duplicate() const {
    // Hit counts, HitMemory, Landed and Victims are deliberately absent from the copied fields:
    // they belong to one activation. Team and Actor are filled in by Execute.
    auto copy = std::make_unique<TBscrAttack>();
    copy->Template = this;
    copy->Active = 1;
    copy->Kind = Kind;
    copy->GuardClass = GuardClass;
    copy->PowerPercent = PowerPercent;
    copy->ComboDecay = ComboDecay;
    copy->SPGain = SPGain;
    copy->HitStop = HitStop;
    copy->Stun = Stun;
    copy->Force = Force;
    copy->GroundAngle = GroundAngle;
    copy->AirAngle = AirAngle;
    copy->HitType = HitType;
    copy->ImpactPercent = ImpactPercent;
    copy->Element = Element;
    copy->Sound = Sound;
    copy->EffectCount = EffectCount;
    copy->EffectRecords = EffectRecords;
    copy->Shape = Shape->Clone();
    copy->Extras = Extras;
    copy->Repeats = Repeats;
    return copy;
}

bool TBscrAttack::Execute(TBActionObject& actor) const {
    std::unique_ptr<TBscrAttack> copy = Duplicate();
    copy->Team = actor.Team;
    // With a fighter as owner, team and decay come from that owner. Confusion turns team 2 into
    // -2. The decay is scaled from the loaded value, so it doesn't build up over activations: 30
    // with a factor of 0.5 gives 15.
    if (TBCharaObject* owner = actor.Owner ? actor.Owner->AsFighter() : nullptr) {
        // A confused fighter's attacks meet every team, its own included.
        copy->Team = owner->IsConfused() ? -owner->Team : owner->Team;
        copy->ComboDecay = int32_t(rtl::Round(float(ComboDecay) * owner->OwnDecayFactor));
    }
    copy->Actor = &actor;
    copy->Shape->Owner = &actor;
    // The reference outlives the move below, since only the pointer changes hands and the volume
    // stays at its address.
    TBscrAttack& attack = *copy;
    actor.AttackVolumes.push_back(std::move(copy));
    actor.OnAttackStart(attack);
    if (TBCharaObject* fighter = actor.AsFighter()) fighter->CurrentAttackCommand = this;
    return true;
}

int32_t TBscrAttack::ScaledPower() const {
    // A fighter uses its own vitals, any other object its owner's. A loaded command has no actor
    // and gives 0. With P1 at 250 and 40 % impact the result is 2.5 x 40 = 100.
    TBActionObject* fighter = Actor && Actor->AsFighter() ? Actor : Actor ? Actor->Owner : nullptr;
    if (!fighter) return 0;
    return int32_t(rtl::Round(float(fighter->Vitals.Params[1]) / 100.0f * float(ImpactPercent)));
}

// ---- the frame ----

bool TBscrAction::Execute(TBActionObject& actor) const {
    actor.KeepVelocity = 0;
    // The changes below work on local values because the command is shared by other objects.
    core::TVec3 v = Velocity, a = Acceleration;
    // Actions 30 to 38 are exempt, so ailments and quick feet don't alter their scripted motion.
    if (const TBCharaObject* fighter = actor.AsFighter(); fighter && (actor.Action < 30 || actor.Action > 38)) {
        // Paralysis halves the motion but not the fall; slowness halves it across; quick feet speed up moving.
        if (fighter->Ailments[AilmentParalysis] > 0) {
            v = core::TVec3{v.X / 2, v.Y / 2, v.Z / 2};
            a = core::TVec3{a.X / 2, a.Y, a.Z / 2};
        }
        // The factors stack. A velocity of X 8, Y 8 becomes 4, 4 under paralysis and 2, 4 with
        // slowness added; quick movement would then raise X to 3.
        if (fighter->Slowed) {
            v = core::TVec3{v.X / 2, v.Y, v.Z / 2};
            a = core::TVec3{a.X / 2, a.Y, a.Z / 2};
        }
        if (fighter->Specials.QuickMovement && IsQuickMovementAction(int32_t(actor.Action))) {
            v = core::TVec3{v.X * 1.5f, v.Y, v.Z * 1.5f};
            a = core::TVec3{a.X * 1.5f, a.Y, a.Z * 1.5f};
        }
    }
    // With a speed of 10, Keep 0.5 and a frame speed of 2, the result is 10 x 0.5 + 2 = 7.
    if (Keep.X != 0) {
        actor.Velocity.X = actor.Velocity.X * Keep.X + v.X;
        actor.Acceleration.X = actor.Acceleration.X * Keep.X + a.X;
    } else {
        // A frame without speed of its own lets a standing object slide on.
        if (Velocity.X == 0 && actor.OnGround)
            actor.KeepVelocity = 1;
        else
            actor.Velocity.X = v.X;
        // The acceleration is replaced even when the old speed was kept.
        actor.Acceleration.X = a.X;
    }
    if (Keep.Y != 0) {
        actor.Velocity.Y = actor.Velocity.Y * Keep.Y + v.Y;
        // Unlike X and Z, the vertical acceleration is neither scaled nor summed: a frame value of
        // 0 leaves the current one in force.
        if (a.Y != 0) actor.Acceleration.Y = a.Y;
    } else {
        actor.Velocity.Y = v.Y;
        actor.Acceleration.Y = a.Y;
    }
    if (Keep.Z != 0) {
        actor.Velocity.Z = actor.Velocity.Z * Keep.Z + v.Z;
        actor.Acceleration.Z = actor.Acceleration.Z * Keep.Z + a.Z;
    } else {
        actor.Velocity.Z = v.Z;
        actor.Acceleration.Z = a.Z;
    }
    actor.PendingFrame = Sprite;
    // A new object shows its first frame at once.
    if (actor.Age == 0) actor.Frame = Sprite;
    actor.FrameDuration = Wait;
    actor.FrameCounter = 0;
    actor.OnActionCommand();
    // A frame without a wait still applies its motion and sprite, but its own volumes are never
    // activated, and the script goes straight on.
    if (Wait == 0) {
        actor.ExpireVolumes();
        return true;
    }
    // The order matters, since each hurt volume overwrites Solid. The answers are ignored because
    // the frame itself decides whether the script waits.
    for (const auto& hit : HitCommands)
        hit->Execute(actor);
    for (const auto& attack : AttackCommands)
        attack->Execute(actor);
    return false;
}

// ---- the other commands ----

bool TBscrMove::Execute(TBActionObject& actor) const {
    // Offsets are written for an object facing direction 6 and mirrored otherwise: X 10 becomes
    // -10.
    core::TVec3 delta{actor.Direction == 6 ? Offset.X : -Offset.X, Offset.Y, Offset.Z};
    actor.Move(delta, false, 0);
    return true;
}

bool TBscrCreateCommonObject::Execute(TBActionObject& actor) const {
    if (!BattleInfo) return true;
    TBEffectObject* effect = BattleInfo->CreateEffect(EffectNumber, actor.OffsetPoint(Offset), &actor);
    effect->Direction = actor.Direction;
    return true;
}

bool TBscrCreateObject::Execute(TBActionObject& actor) const {
    TBActionObject* child = actor.SpawnChild(0);
    child->Position.X = actor.OffsetX(Offset.X);
    child->Position.Y = actor.Position.Y + Offset.Y;
    child->Position.Z = actor.Position.Z + Offset.Z;
    // The child is placed before its action starts and before it aims. Only flag 1 aims it.
    child->SetAction(Action, 0);
    if (AimFlag == 1) AimAtNearestTarget(*child, 3);
    return true;
}

bool TBscrGoto::Execute(TBActionObject& actor) const {
    if (!actor.CurrentList) return true;
    // The requested number is stored even when the action has no list and list 1 runs in its
    // place.
    actor.Action = uint32_t(Action);
    if (const TBCommandList* list = actor.CommandLists[Action]) {
        // The step is kept one short because the object moves on by one after a finished command:
        // index 3 stores 2.
        actor.ActionStep = CommandIndex - 1;
        actor.CurrentList = list;
    } else {
        actor.ActionStep = 0;
        actor.CurrentList = actor.CommandLists[1];
    }
    return true;
}

bool TBscrRepeat::Execute(TBActionObject& actor) const {
    // The state sits on the object, which has a single counter, so a repeat inside another's body
    // would share it. With a count of 3 the first arrival sets 1 and jumps, the second makes 2 and
    // jumps, and the third makes 3 and stops, after three runs of the body.
    if (!actor.Repeating) {
        actor.Repeating = 1;
        actor.RepeatCount = 1;
        actor.ActionStep = Label - 1;
        return true;
    }
    // Ends once the count is reached or passed: a count of 1 runs the body twice, as a count of 2 does.
    actor.RepeatCount += 1;
    if (actor.RepeatCount >= Count)
        actor.Repeating = 0;
    else
        actor.ActionStep = Label - 1;
    return true;
}

bool TBscrName::Execute(TBActionObject& actor) const {
    // A fighter's name plate shows the name; other objects have none.
    if (TBCharaObject* fighter = actor.AsFighter(); fighter && fighter->NameWindow)
        fighter->NameWindow->Show(fighter, Texture.get(), nullptr, Text);
    return true;
}

bool TBscrMagicExecute::Execute(TBActionObject&) const {
    // Spells and items apply their effect here; other objects have none.
    return true;
}

bool TBscrSP::Execute(TBActionObject& actor) const {
    if (TBCharaObject* fighter = actor.AsFighter()) fighter->AddSP(Amount);
    return true;
}

bool TBscrCondition::Execute(TBActionObject& actor) const {
    // The landing trigger serves every number outside 2 to 6.
    TBTrigger* trigger = &actor.LandingTrigger;
    switch (Trigger) {
    case 2:
        trigger = &actor.WallTrigger;
        break;
    case 3:
        trigger = &actor.AttackHitTrigger;
        break;
    case 4:
        trigger = &actor.AttackGuardedTrigger;
        break;
    case 5:
        trigger = &actor.BeingHitTrigger;
        break;
    case 6:
        trigger = &actor.OtherTrigger;
        break;
    default:
        break;
    }
    // Disarming clears only the flag; arming replaces the whole trigger, including any earlier
    // target.
    if (Action == -1)
        trigger->Armed = 0;
    else
        *trigger = TBTrigger{1, Action, CommandIndex};
    return true;
}

bool TBscrCancelFlag::Execute(TBActionObject& actor) const {
    actor.Cancelable = Value;
    return true;
}

bool TBscrDashEnd::Execute(TBActionObject& actor) const {
    // Objects nobody steers keep dashing: the dash goes on from its second command.
    actor.ActionStep = 0;
    return true;
}

bool TBscrReverseDir::Execute(TBActionObject& actor) const {
    actor.TurnAround();
    return true;
}

bool TBscrAlphaBlend::Execute(TBActionObject& actor) const {
    actor.Color = Color;
    return true;
}

bool TBscrRunProgram::Execute(TBActionObject& actor) const {
    // The program is posted before it runs, and the huge duration keeps the frame timer from
    // ending the wait. An unfinished program stays posted and the script holds here.
    actor.PostedProgram = Program;
    actor.FrameDuration = 9999999;
    actor.FrameCounter = 0;
    const bool finished = actor.RunProgram(actor);
    if (finished) actor.PostedProgram = 0;
    return finished;
}

bool TBscrPlaySound::Execute(TBActionObject&) const {
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySoundPriority(Sound, Priority);
    return true;
}

bool TBscrShadowSprite::Execute(TBActionObject& actor) const {
    // Switching off leaves the stored sprite and colour alone.
    if (Sprite == -1) {
        actor.ShadowOn = 0;
    } else {
        actor.ShadowOn = 1;
        actor.ShadowSprite = Sprite;
        actor.ShadowColor = Color;
    }
    return true;
}

bool TBscrMirage::Execute(TBActionObject& actor) const {
    actor.MirageLife = Life;
    actor.MirageInterval = Interval;
    actor.MirageFade = Fade;
    actor.MirageScaleStep = ScaleStep;
    actor.MirageColor = Color;
    actor.MirageCounter = 0;
    return true;
}

bool TBscrInvokePoint::Execute(TBActionObject& actor) const {
    if (TBCharaObject* fighter = actor.AsFighter()) {
        // The point has to be set before the spell is invoked.
        fighter->MagicTargetPoint = Point;
        fighter->InvokeMagic();
    }
    return true;
}

bool TBscrCatchControl::Execute(TBActionObject& actor) const {
    TBCharaObject* holder = actor.AsFighter();
    TBCharaObject* held = holder ? holder->Holding : nullptr;
    if (!held) return true;
    // Moving by the difference, instead of assigning the position, lets walls stop the held
    // fighter.
    core::TVec3 toPlace = core::SubVec3(holder->OffsetPoint(Offset), held->Position);
    held->Move(toPlace, false, 0);
    // The holder then stands at the same offset from the held one, even when a wall stopped it.
    const float x = Offset.X >= 0 && held->IsBehind(holder->Position.X) ? -Offset.X : Offset.X;
    core::TVec3 toHolder = core::SubVec3(held->OffsetPoint(core::TVec3{x, -Offset.Y, -Offset.Z}), holder->Position);
    holder->Move(toHolder, false, 0);
    if (held->Position.Y >= 0) held->OnGround = 1;
    held->SetAction(Action, 0);
    // Actions 30 to 38 restart a stun of 60; other actions leave the stun fields untouched.
    if (Action >= 30 && Action <= 38) {
        held->Stunned = 1;
        held->StunTime = 60;
        held->StunCounter = 0;
    }
    return true;
}

bool TBscrCatchDamage::Execute(TBActionObject& actor) const {
    TBCharaObject* holder = actor.AsFighter();
    if (!holder || !holder->Holding) return true;
    TBCharaObject& held = *holder->Holding;
    // The combo total takes the scripted amount directly, before the damage is dealt.
    held.ComboDamage += Amount;
    held.Damage(float(Amount), 100, actor.User, true, false);
    return true;
}

bool TBscrCatchCancel::Execute(TBActionObject& actor) const {
    TBCharaObject* holder = actor.AsFighter();
    if (!holder || !holder->Holding) return true;
    // Both ends of the hold are cleared, the held one's first, because it is reached through the
    // holder's pointer.
    holder->Holding->HeldBy = nullptr;
    holder->Holding = nullptr;
    return true;
}

} // namespace battle
