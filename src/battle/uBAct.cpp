/*
 * Runs the scripted objects of a battle: it steps through their command lists, moves them, pushes
 * bodies apart and hands out their hit and attack volumes. Run works in sub-steps; movement, walls
 * and landing are handled in each, while waits, posted programs and afterimages advance only in a
 * frame's first one. SetAction picks a list and RunCommands executes it until a command waits.
 * Destruct ends an object and what depends on it, and the destructor later removes the pointers
 * other listed objects still hold to it. BattleInfo is the shared state that lists the objects and
 * fighters.
 */
#include "battle/uBAct.h"

#include "battle/uBChr.h"
#include "battle/uBStage.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "core/uGeometry.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace battle {

namespace {
int32_t RoundI(float v) {
    return static_cast<int32_t>(rtl::Round(v));
}

// A constant written as a decimal keeps its full precision until it meets a Single.
float Times(float v, long double constant) {
    return static_cast<float>(v * constant);
}

// Commands one update may run without the script ever waiting; a script past it loops without end.
constexpr int32_t MaxCommandsPerUpdate = 1 << 16;

// The message names the action and the class, so that the looping script can be found.
[[noreturn]] void RunsWithoutWaiting(const TBActionObject& object) {
    throw rtl::EDataError("action " + std::to_string(object.Action) + " of " + object.ClassName() +
                          " runs its commands without ever waiting");
}

// A report must not name an object that is gone: the label stays, the object goes.
void DropFromErrorContext(const rtl::TObject* object) {
    if (core::ErrorObject == object) core::SetErrorContext(nullptr, core::ErrorMethod, core::ErrorMessage);
}

// A missing list counts as empty, so a bounds check against it fails without a separate null test.
int32_t ListSize(const TBCommandList* list) {
    return list ? static_cast<int32_t>(list->size()) : 0;
}
} // namespace

// A name puts the object in the battle's list, which then owns it and frees it. Without a name it
// stays with whoever made it.
TBActionObject::TBActionObject(const std::string& name) {
    try {
        core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
        Color = core::TBlendColor{1, 255, 255, 255, 255};
        Position = core::TVec3{320.0f, 0.0f, 50.0f};
        Direction = 6;
        MoveDirection = 5;
        core::ClearEnchantRecord(ArmorEnchant);
        core::ClearEnchantRecord(WeaponEnchant);
        Stage = BattleInfo ? BattleInfo->Stage.get() : nullptr;
        if (!name.empty()) {
            if (!BattleInfo) throw rtl::EAccessViolation("battle object '" + name + "' made without a battle");
            // The list takes the object only once its place exists, so a failed append frees nothing twice.
            BattleInfo->Objects.emplace_back();
            BattleInfo->Objects.back().Name = name;
            BattleInfo->Objects.back().Object.reset(this);
        }
    } catch (...) {
        // The object is gone once the exception leaves, so the error context must let go of it
        // here.
        DropFromErrorContext(this);
        throw;
    }
}

TBActionObject::~TBActionObject() {
    {
        // While an exception unwinds (a subclass failed to make this object) the failure's label stays.
        std::optional<core::TErrorScope> scope;
        if (std::uncaught_exceptions() == 0) scope.emplace(this, "Destroy", core::GeneralErrorMessage());
        HitVolumes.clear();
        AttackVolumes.clear();
        OwnedObjects.clear();
        if (TBattleInfo* battle = BattleInfo) {
            for (TBNamedObject& entry : battle->Objects) {
                // Still listed: its making failed; the place stays empty until the next removal.
                if (entry.Object.get() == this) (void)entry.Object.release();
            }
            // While the scene tears down every object goes; nothing is left to forget this one.
            if (!battle->TearingDown) {
                // The links below are plain pointers; left alone they would point at freed memory
                // as soon as this destructor ends.
                battle->ForgetAction(*this);
                for (TBNamedObject& entry : battle->Objects) {
                    TBActionObject* other = entry.Object.get();
                    if (!other) continue;
                    if (other->Source == this) other->Source = nullptr;
                    if (other->Target == this) other->Target = nullptr;
                    if (other->PushedAgainst == this) other->PushedAgainst = nullptr;
                    // What this object owned or used may outlive it by a frame (an unlisted fighter is freed at
                    // once, its ended overlays only at the end of the frame).
                    if (other->Owner == this) other->Owner = nullptr;
                    if (other->User == this) other->User = nullptr;
                }
            }
        }
    }
    DropFromErrorContext(this);
}

// ---- actions ----

const TBScriptObject* TBActionObject::CurrentCommand() const {
    // Null covers both a missing list and a step outside it, and is what stops the loop in
    // RunCommands.
    if (!CurrentList || ActionStep < 0 || ActionStep >= ListSize(CurrentList)) return nullptr;
    return (*CurrentList)[size_t(ActionStep)].get();
}

bool TBActionObject::AtLastCommand() const {
    return CurrentList && ActionStep == ListSize(CurrentList) - 1;
}

int32_t TBActionObject::DefaultAction() const {
    // An object on the ground or floating falls back to action 1, one in the air to action 4.
    return OnGround || Floating ? 1 : 4;
}

const TBCommandList* TBActionObject::ListOf(int32_t action) const {
    return TBCommandListRefs::InRange(action) ? CommandLists[action] : nullptr;
}

// A request for a missing list or a step outside it is ignored and the current action goes on.
// Index 0 starts the action afresh; a higher index enters it midway, as Run does when it passes to
// the next command, and keeps the action's age, lock and posted program.
void TBActionObject::SetAction(int32_t action, int32_t index) {
    const TBCommandList* list = RunningListOf(action);
    if (!list || index < 0 || index >= ListSize(list)) return;
    if (index == 0) {
        ExpireVolumes();
        // An action that restarts itself keeps what its attacks have achieved so far; only a
        // change of action clears these.
        if (uint32_t(action) != Action) {
            ActionEnded = 0;
            AttackLanded = 0;
            AttackGuarded = 0;
        }
        ActionLock = 0;
        ActionAge = 0;
        Repeating = 0;
        MirageLife = 0;
        PostedProgram = 0;
    }
    CurrentList = list;
    Action = uint32_t(action);
    ActionStep = index;
    RunCommands();
    // Reads the member and not the argument, because the commands just run may have led on to
    // another action.
    if (Action == 1) Cancelable = 1;
}

// Execute returns true to pass on to the next command at once and false to wait. Running off the
// end of a list leads into the default action, whose commands run in the same call, unless the
// object is not Persistent and ends there.
void TBActionObject::RunCommands() {
    int32_t budget = MaxCommandsPerUpdate;
    for (const TBScriptObject* command = CurrentCommand(); command && command->Execute(*this);
         command = CurrentCommand()) {
        if (--budget == 0) RunsWithoutWaiting(*this);
        // A command may have left the object without a list; the list of action 1 stands in before
        // the step is compared with its size.
        if (!CurrentList) CurrentList = CommandLists[1];
        ActionStep += 1;
        if (ActionStep >= ListSize(CurrentList)) {
            // The default action is in place before ListRanOut is called, and the list is looked
            // up from Action afterwards, so a change made by that call counts.
            Action = uint32_t(DefaultAction());
            ActionStep = 0;
            ListRanOut();
            const TBCommandList* next = RunningListOf(int32_t(Action));
            CurrentList = next ? next : CommandLists[1];
            if (!Persistent) {
                Destruct();
                return;
            }
        }
    }
}

void TBActionObject::ChangeAction(int32_t action, int32_t index) {
    // Asking again for the action already running does nothing, so this can be called repeatedly
    // without restarting it, unlike SetAction.
    if (uint32_t(action) != Action) SetAction(action, index);
}

void TBActionObject::FireTrigger(TBTrigger& trigger, bool& ended) {
    if (!trigger.Armed) return;
    if (trigger.Action != 0) {
        // The values are copied and the trigger disarmed before SetAction, because the commands it
        // runs may arm this same trigger again; disarming afterwards would wipe that out.
        const int32_t action = trigger.Action, index = trigger.Index;
        trigger.Armed = 0;
        SetAction(action, index);
        return;
    }
    // Action 0 ends the current action as its last command's wait would, and stays armed.
    if (CurrentList && !CurrentList->empty()) ActionStep = ListSize(CurrentList) - 1;
    FrameCounter = FrameDuration;
    ended = true;
    if (!Persistent) Destruct();
}

// True tells Run that the posted program is done; false leaves it posted, to be tried again next
// frame. The request climbs from owner to owner until a class that overrides this, such as
// TWillFighter, answers it.
bool TBActionObject::RunProgram(TBActionObject& source) {
    // Without someone else to run it there is nothing to wait for.
    if (!Owner || Owner == this) return true;
    return Owner->RunProgram(source);
}

void TBActionObject::ResetToNeutral() {
    ChangeAction(DefaultAction(), 0);
    // SetAction sets this for action 1 only, and the default action in the air is 4.
    Cancelable = 1;
    if (!OnGround) LandingTrigger = TBTrigger{1, 5, 0};
}

// ---- the sub-step ----

void TBActionObject::Run(bool first) {
    // The caller passes first for the opening sub-step of a frame. What follows the early return
    // on it below happens once a frame, the rest in each sub-step.
    if (!Active) return;
    core::TErrorScope scope(this, "Run", core::GeneralErrorMessage());
    PreviousState =
        TBPrimitiveState{Position, Velocity,   Acceleration,  Direction,    MoveDirection, Frame,      PendingFrame,
                         Action,   ActionStep, FrameDuration, FrameCounter, Reserved32,    ActionEnded};
    // These marks gather over the sub-steps of a frame, so they are cleared only at its start.
    if (first) {
        WallHit = 0;
        Pushed = 0;
        PushedAgainst = nullptr;
    }
    ActionLock = 0;
    // Hit-stop freezes movement, waits and script together. A stop of 3 skips three opening
    // sub-steps; the third brings it to 0, so the later sub-steps of that frame already move,
    // while the script goes on in the next frame.
    if (HitStop > 0 && !HitStopImmune) {
        if (first) HitStop -= 1;
        return;
    }
    // An immune object arrives here with its count still set; dropping it keeps the stop from
    // taking hold once the immunity ends.
    HitStop = 0;

    if (!Immobile) {
        if (first && KeepVelocity) {
            if (OnGround && Friction)
                Velocity.X = Velocity.X * (1.0f - (Stage ? Stage->Friction : 0.0f));
            else
                Velocity.X = 0;
        }
        core::TVec3 delta = SubStepDelta();
        Move(delta, false, 0);
        // Added once a frame and after the move, so the first sub-step still travels at the old
        // velocity and the later ones at the new.
        if (first) Velocity = core::AddVec3(Velocity, Acceleration);
    }

    bool ended = false;
    if (WallHit) FireTrigger(WallTrigger, ended);
    if (!Ghost) {
        // Y grows downwards and the floor is 0, so a height above the floor is negative.
        if (Position.Y >= 0) {
            Position.Y = 0;
            // Landing fires only on the change from air to ground. OnGround is set first, so the
            // commands of the landing action already find the object on the floor.
            if (!OnGround) {
                OnGround = 1;
                FireTrigger(LandingTrigger, ended);
            }
        } else {
            OnGround = 0;
        }
    }
    // Copied before the script runs below, so a PendingFrame set there reaches Frame in the next
    // sub-step.
    Frame = PendingFrame;
    if (!first) return;

    FrameCounter += 1;
    ActionAge += 1;
    Age += 1;
    bool programDone = false;
    // The program is tried each frame until it reports that it is done. On the last command that
    // ends the action; on an earlier one it cuts the wait short.
    if (PostedProgram > 0 && RunProgram(*this)) {
        programDone = true;
        PostedProgram = 0;
        if (AtLastCommand()) ended = true;
    }
    // The last command ends the action one frame before its wait is over; any other passes on once it is.
    for (int32_t budget = MaxCommandsPerUpdate; !Finished; --budget) {
        if (budget == 0) RunsWithoutWaiting(*this);
        // With a FrameDuration of 10 the last command sets ActionEnded at count 9, and at count 10
        // the step moves on past the list. An earlier command only breaks off at 9 and passes on
        // at 10.
        if (FrameCounter + 1 == FrameDuration || ended) {
            if (AtLastCommand()) {
                ActionEnded = 1;
                if (!Persistent) {
                    Visible = Visible || ended;
                    Destruct();
                }
            }
            break;
        }
        if (FrameDuration > FrameCounter && !programDone) break;
        // Volumes last no longer than the command that is now over; SetAction would clear them
        // only for index 0.
        ExpireVolumes();
        ActionStep += 1;
        if (ActionStep >= ListSize(CurrentList)) {
            Action = uint32_t(DefaultAction());
            ActionStep = 0;
            ListRanOut();
            if (!Persistent) Destruct();
        }
        // An action without a list cannot go on: the object waits as it is.
        if (Finished || ActionStep >= ListSize(RunningListOf(int32_t(Action)))) break;
        SetAction(int32_t(Action), ActionStep);
        // A finished program skips one wait only; the command just entered is held to its own.
        programDone = false;
    }

    // Counted only on a frame's first sub-step, so the interval is in frames: at 3, each third
    // frame leaves an image. Starting an action at index 0 clears MirageLife and so stops the
    // trail.
    if (MirageLife > 0) {
        MirageCounter += 1;
        if (MirageCounter >= MirageInterval) {
            new TMirageObject(*this, Position, Frame, MirageLife, MirageColor, MirageFade, MirageScaleStep);
            MirageCounter = 0;
        }
    }
}

core::TVec3 TBActionObject::SubStepDelta() const {
    // Forward speed turns towards or away from the viewer for the diagonal and depth move directions.
    core::TVec3 delta{Direction == 6 ? Velocity.X : -Velocity.X, Velocity.Y, Velocity.Z};
    // The size of the speed is used, so moving backwards does not reverse the way into the depth.
    const float speed = std::fabs(Velocity.X);
    switch (MoveDirection) {
    case 2:
        delta.X = 0;
        delta.Z = Times(speed, 0.5L);
        break;
    case 3:
        // A diagonal shares the speed between both axes, and depth runs at half rate. A speed of 8
        // in direction 3 gives 5.656 across and 2.828 in depth for the frame.
        delta.X = Times(delta.X, 0.707L);
        delta.Z = Times(Times(speed, 0.707L), 0.5L);
        break;
    case 8:
        delta.X = 0;
        delta.Z = -Times(speed, 0.5L);
        break;
    case 9:
        delta.X = Times(delta.X, 0.707L);
        delta.Z = -Times(Times(speed, 0.707L), 0.5L);
        break;
    default:
        break;
    }
    // One call covers an eighth of the frame's distance: velocity 8 at factor 1 moves one pixel
    // per sub-step.
    return core::TVec3{delta.X / 8.0f * SpeedFactor, delta.Y / 8.0f * SpeedFactor, delta.Z / 8.0f * SpeedFactor};
}

// Each axis is tried by itself, so an object blocked across can still slide along the depth. A
// blocked part is set to zero in the caller's delta, which shows how far the move really went. A
// Ghost skips the stage limits.
void TBActionObject::Move(core::TVec3& delta, bool, int32_t) {
    if (Ghost) {
        Position = core::AddVec3(Position, delta);
        return;
    }
    if (delta.X != 0) {
        const int32_t x = RoundI(Position.X + delta.X), z = RoundI(Position.Z);
        const bool inside = !Stage || (WalkAreaBound ? Stage->InWalkArea(x, z) : Stage->InSecondArea(x, z));
        if (inside) {
            Position.X += delta.X;
        } else {
            delta.X = 0;
            WallHit = 1;
        }
    }
    // Height is not limited here; Run puts the object back on the floor.
    Position.Y += delta.Y;
    if (delta.Z != 0) {
        // Tests the depth from the X already reached above, not from the one at the start.
        const int32_t x = RoundI(Position.X), z = RoundI(Position.Z + delta.Z);
        const bool inside = !Stage || (AsFighter() ? Stage->InWalkArea(x, z) : Stage->InSecondArea(x, z));
        if (inside)
            Position.Z += delta.Z;
        else
            delta.Z = 0;
    }
}

core::TVec3 TBActionObject::GetPosition() {
    return Position;
}

// ---- bodies ----

namespace {
// A body in whole pixels: centred on the position in width and depth, with its bottom at the feet.
struct TBodyBox {
    int32_t Left, Right, Top, Bottom, Near, Far;
};

TBodyBox BodyBoxOf(const TBActionObject& o) {
    TBodyBox b{};
    // Half the width is a whole-number division: width 31 at position 100 gives 85 to 116. The
    // right edge follows from the left one, so the width stays exact.
    b.Left = RoundI(o.Position.X - float(o.BodyWidth / 2));
    b.Right = b.Left + o.BodyWidth;
    b.Bottom = RoundI(o.Position.Y);
    b.Top = b.Bottom - o.BodyHeight;
    b.Near = RoundI(o.Position.Z - float(o.BodyDepth / 2));
    b.Far = b.Near + o.BodyDepth;
    return b;
}
} // namespace

// Tests the front view first, then the floor plan. If only the floor plan fails, dx and dy are
// already filled, so a caller must go by the result and not by the depths.
bool TBActionObject::BodyOverlap(TBActionObject& other, int32_t& dx, int32_t& dy, int32_t& dz) {
    dx = dy = dz = 0;
    if (Action == 40 || other.Action == 40 || !other.Solid) return false;
    // A fighter in a hold neither pushes nor is pushed.
    if (const TBCharaObject* fighter = other.AsFighter(); fighter && (fighter->Holding || fighter->HeldBy))
        return false;
    const TBodyBox a = BodyBoxOf(*this), b = BodyBoxOf(other);
    if (!core::RectsOverlap(core::TRect{a.Left, a.Top, a.Right, a.Bottom},
                            core::TRect{b.Left, b.Top, b.Right, b.Bottom}))
        return false;
    // The overlap is the smaller right edge minus the larger left edge: bodies at 85 to 116 and
    // 110 to 140 overlap by 6.
    dx = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    dy = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    if (!core::RectsOverlap(core::TRect{a.Left, a.Near, a.Right, a.Far}, core::TRect{b.Left, b.Near, b.Right, b.Far}))
        return false;
    dz = std::min(a.Far, b.Far) - std::max(a.Near, b.Near);
    return true;
}

// Separates this object from overlapping bodies of other teams, along X if it moves across,
// otherwise along the depth. One that moves along neither axis pushes nothing but is still marked
// as Pushed.
void TBActionObject::PushApartBodies() {
    if (Ghost || !Solid || !BattleInfo) return;
    std::vector<TBNamedObject>& objects = BattleInfo->Objects;
    for (size_t i = 0; i < objects.size(); ++i) {
        TBActionObject* other = objects[i].Object.get();
        if (!other || other == this || other->Ghost || other->Team == Team) continue;
        int32_t dx, dy, dz;
        if (!BodyOverlap(*other, dx, dy, dz)) continue;
        const float total = float(Weight + other->Weight);
        // Each side moves by the other's share of the weight. With weights 60 and 20 and an
        // overlap of 8, this object gives way by 2 and the other by 6.
        const float mine = float(other->Weight) / total, theirs = float(Weight) / total;
        core::TVec3 push, theirPush;
        if (Velocity.X != 0) {
            const float side = Position.X < other->Position.X ? -1.0f : 1.0f;
            push.X = side * float(dx) * mine;
            theirPush.X = -side * float(dx) * theirs;
        } else if (Velocity.Z != 0) {
            const float side = Position.Z < other->Position.Z ? -1.0f : 1.0f;
            push.Z = side * float(dz) * mine;
            theirPush.Z = -side * float(dz) * theirs;
        }
        // The share of a body that cannot be pushed is dropped and not handed to the other, so
        // some overlap may remain.
        if (Unpushable) push = core::TVec3{};
        if (other->Unpushable) theirPush = core::TVec3{};
        Pushed = 1;
        PushedAgainst = other;
        // Keeps the push as intended; Move below may set parts of its argument to zero at the
        // stage limits.
        PushVector = push;
        Move(push, true, 0);
        other->Move(theirPush, true, 0);
    }
}

// ---- children and the end ----

TBActionObject* TBActionObject::SpawnChild(int32_t action) {
    // The name places the child in the battle's list, which owns it, so the returned pointer must
    // not be deleted by the caller.
    auto* child = new TBActionObject("action");
    // As its User, this object takes the child along when it is destructed; the Owner set below
    // sends the child's rates and SP gains to the same owner as this object's.
    child->User = this;
    child->Source = this;
    // Must come before SetAction, which needs the command lists copied here.
    child->CopyDefinition(*this);
    child->Owner = Owner;
    child->OnGround = 1;
    child->SetAction(action, 0);
    // Run would copy the frame only in its next sub-step; until then the child would show the
    // wrong one.
    child->Frame = child->PendingFrame;
    return child;
}

// Ends the object without freeing it: it is marked as finished, its attacks and hit areas are
// cancelled, and objects that have it as Owner or User end with it.
void TBActionObject::Destruct() {
    // Ending what this object owns or made may lead back to it.
    if (Destructing) return;
    core::TErrorScope scope(this, "Destruct", core::GeneralErrorMessage());
    Destructing = true;
    // Clears the guard on each way out, an exception included.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{Destructing};
    Finished = true;
    Active = 0;
    if (TBattleInfo* battle = BattleInfo) {
        battle->CancelAttacksOf(*this);
        battle->CancelHitAreasOf(*this);
        for (auto link : {&TBActionObject::Owner, &TBActionObject::User})
            for (size_t i = 0; i < battle->Objects.size(); ++i) {
                TBActionObject* other = battle->Objects[i].Object.get();
                if (other && other != this && other->*link == this) other->Destruct();
            }
        // Fighters drop their links now, so none keeps reacting to an attacker or holder that has
        // ended but is not yet freed.
        for (TBCharaObject* fighter : battle->Fighters) {
            if (fighter->LastAttacker == this) fighter->LastAttacker = nullptr;
            if (fighter->LastAttackObject == this) fighter->LastAttackObject = nullptr;
            if (fighter->HeldBy == this) fighter->HeldBy = nullptr;
        }
    }
}

// ---- volumes ----

void TBActionObject::ExpireVolumes() {
    // Volumes are only marked here and stay in memory until PurgeExpiredVolumes, because lists
    // filled by the collect methods hold plain pointers to them.
    ExpireHitVolumes();
    ExpireAttackVolumes();
}

void TBActionObject::ExpireHitVolumes() {
    for (auto& hit : HitVolumes) {
        hit->Active = 0;
        hit->Cancelled = 1;
    }
}

void TBActionObject::ExpireAttackVolumes() {
    for (auto& attack : AttackVolumes) {
        attack->Active = 0;
        attack->Expired = 1;
    }
}

// Pointers collected earlier to the volumes erased here are no longer valid afterwards.
void TBActionObject::PurgeExpiredVolumes() {
    std::erase_if(HitVolumes, [](const auto& hit) { return hit->Cancelled != 0; });
    std::erase_if(AttackVolumes, [](const auto& attack) { return attack->Expired != 0; });
}

namespace {
// A turned box follows the object's turn about z.
void RefreshAngle(TAreaData* shape, const TBActionObject& object) {
    // Taken from the loaded angle each time, so turns do not add up: a base of 90 with a rotation
    // of 30 gives 60.
    if (auto* turned = dynamic_cast<TareaAngledCube*>(shape))
        turned->Angle = rtl::Mod(RoundI(float(turned->BaseAngle) - object.Rotation[2]), 360);
}
} // namespace

void TBActionObject::CollectHitVolumes(std::vector<TBscrHit*>& list) {
    for (auto& hit : HitVolumes) {
        RefreshAngle(hit->Shape.get(), *this);
        list.push_back(hit.get());
    }
}

void TBActionObject::CollectAttackVolumes(std::vector<TBscrAttack*>& list) {
    const uint8_t enchantElement = uint8_t(WeaponEnchant.Element);
    for (auto& attack : AttackVolumes) {
        const TBActionObject* actor = attack->Actor ? attack->Actor : this;
        const render::TSpriteData* frame = actor->SpriteDataOf(actor->PendingFrame);
        // Scaled at each collection about the anchor of the acting object's current frame; without
        // a frame the anchor is 0, 0.
        attack->Shape->Rescale(frame ? frame->AnchorX : 0, frame ? frame->AnchorY : 0, VolumeScale.X, VolumeScale.Y,
                               VolumeScale.Z);
        RefreshAngle(attack->Shape.get(), *this);
        // Only an attack without an element of its own takes the weapon's. It is stored in the
        // volume, so a later change of enchantment leaves that volume as it is.
        if (enchantElement != 0 && attack->Element == 0) attack->Element = enchantElement;
        list.push_back(attack.get());
    }
}

// ---- what fighters answer for their objects ----

void TBActionObject::GainSPFromHits(int32_t spGain, int32_t hits, int32_t comboSum) {
    // Passed from owner to owner until a class that overrides it takes the gain; without another
    // owner it is dropped.
    if (Owner && Owner != this) Owner->GainSPFromHits(spGain, hits, comboSum);
}

// A critical hit (rate 150) brings its ailments with a quarter more power, a graze (50) with a quarter less.
void TBActionObject::ApplyAttackAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate) {
    TBCharaObject* fighter = hit.Actor ? hit.Actor->AsFighter() : nullptr;
    if (!fighter) return;
    // Rate 100 gives 1, so a power of 20 stays 20; at 150 it becomes 25 and at 50 it becomes 15.
    // Value2 is passed on unscaled.
    const float factor = float(rate) / 200.0f + 0.5f;
    for (int32_t kind = 1; kind <= 7; ++kind) {
        const TBAttackExtra& ailment = attack.Extras[size_t(ExtraAilment1 + kind - 1)];
        if (!ailment.Flag) continue;
        fighter->InflictAilment(kind, RoundI(float(ailment.Value1) * factor), ailment.Value2);
    }
}

// An object uses its owner's rate, and the neutral 1 if it has no other owner; the three rates
// below work alike.
float TBActionObject::PhysicalAccuracyRate() {
    return Owner && Owner != this ? Owner->PhysicalAccuracyRate() : 1.0f;
}
float TBActionObject::MagicAccuracyRate() {
    return Owner && Owner != this ? Owner->MagicAccuracyRate() : 1.0f;
}
float TBActionObject::PhysicalEvasionRate() {
    return Owner && Owner != this ? Owner->PhysicalEvasionRate() : 1.0f;
}
float TBActionObject::MagicEvasionRate() {
    return Owner && Owner != this ? Owner->MagicEvasionRate() : 1.0f;
}

// ---- geometry ----

core::TVec3 TBActionObject::OffsetPoint(const core::TVec3& local) const {
    return core::TVec3{OffsetX(local.X), OffsetY(local.Y), OffsetZ(local.Z)};
}

bool TBActionObject::IsBehind(float x) const {
    // The comparison is strict, so a point at the object's own X is not behind it either way.
    return Direction == 6 ? x < Position.X : x > Position.X;
}

// Height stays apart from the floor depth: only X and Z take the camera off. At X 420 with the
// camera at 100 and zoom 2 the result is 640.
core::TVec3 TBActionObject::ScreenPosition() const {
    const float zoom = Stage ? Stage->Zoom : 1.0f;
    const float cameraX = Stage ? float(Stage->Camera.Left) : 0.0f, cameraY = Stage ? float(Stage->Camera.Top) : 0.0f;
    const float floor = Stage ? float(Stage->FloorOffset) : 0.0f;
    return core::TVec3{(Position.X - cameraX) * zoom, Position.Y * zoom, (Position.Z - cameraY + floor) * zoom};
}

core::TCubeShape TBActionObject::LocalToWorldBox(const core::TCubeShape& box) const {
    const render::TSpriteData* frame = SpriteDataOf(PendingFrame);
    const int32_t ax = frame ? frame->AnchorX : 0, ay = frame ? frame->AnchorY : 0;
    // The position is rounded once before the edges are added, so the box keeps its size in whole
    // pixels. Without a frame the anchor is 0 but the box is still placed at the object.
    const int32_t x = RoundI(Position.X), y = RoundI(Position.Y), z = RoundI(Position.Z);
    core::TCubeShape w;
    if (Direction == 6) {
        w.X1 = box.X1 + x - ax;
        w.X2 = w.X1 + (box.X2 - box.X1);
    } else {
        w.X2 = x + ax - box.X1;
        w.X1 = w.X2 + box.X1 - box.X2;
    }
    w.Y1 = box.Y1 + y - ay;
    w.Y2 = w.Y1 + (box.Y2 - box.Y1);
    w.Z1 = box.Z1 + z;
    w.Z2 = box.Z2 + z;
    return w;
}

render::TGraphicSet* TBActionObject::ActiveSpriteSet() const {
    // The override needs both its flag and a set; with the flag alone the normal sprites stay in
    // use.
    return SpriteSetOverridden && OverrideSpriteSet ? OverrideSpriteSet : SpriteSet;
}

const render::TSpriteData* TBActionObject::SpriteDataOf(int32_t frame) const {
    const render::TGraphicSet* set = ActiveSpriteSet();
    // MaxSpriteFrame is itself a valid index. An empty place in the set gives null, just like a
    // frame out of range.
    if (!set || frame < 0 || frame > render::MaxSpriteFrame || !set->Frames[frame]) return nullptr;
    return &*set->Frames[frame];
}

// ---- definitions ----

void TBActionObject::CopyDefinition(const TBActionObject& other) {
    // Position, links and the running action are not copied; the caller sets them, as SpawnChild
    // does.
    Team = other.Team;
    SideKind = other.SideKind;
    SpriteSet = other.SpriteSet;
    Direction = other.Direction;
    CommandLists = other.CommandLists;
    Rules = other.Rules;
    Vitals = other.Vitals;
    Stats = other.Stats;
    PowerBonus = other.PowerBonus;
    ActionPower = other.ActionPower;
    GrazeRate = other.GrazeRate;
    // The enchantments go along with the stats, because removing one later subtracts its record
    // from them.
    ArmorEnchant = other.ArmorEnchant;
    WeaponEnchant = other.WeaponEnchant;
}

void TBActionObject::TakeActionSet(const TBActionSet& set) {
    SpriteSet = set.SpriteSet;
    if (set.CommandLists)
        CommandLists = *set.CommandLists;
    else
        CommandLists.Fill(nullptr);
    Rules = set.Rules ? *set.Rules : TBActionRules{};
}

void TBActionObject::TurnAround() {
    Direction = core::OppositeDirection(uint8_t(Direction));
    // Velocity counts forward from the facing, so flipping its sign with the facing keeps the
    // object moving the same way across the stage.
    Velocity.X = -Velocity.X;
    Acceleration.X = -Acceleration.X;
}

void TBActionObject::SetScale(float s) {
    ScaleX = ScaleY = s;
    // The volumes take the same scale as the picture, depth included; CollectAttackVolumes applies
    // it to the attack shapes.
    VolumeScale = core::TVec3{s, s, s};
}
void TBActionObject::SetScaleX(float s) {
    ScaleX = s;
    VolumeScale.X = s;
}
void TBActionObject::SetScaleY(float s) {
    ScaleY = s;
    VolumeScale.Y = s;
}
void TBActionObject::SetVolumeDepthScale(float s) {
    VolumeScale.Z = s;
}

void TBActionObject::RemoveArmorEnchant() {
    // Subtracted before the record is cleared, since the record holds the amounts to take off.
    core::SubStatBlock(Stats, ArmorEnchant.Stats, Stats);
    core::ClearEnchantRecord(ArmorEnchant);
}

void TBActionObject::RemoveWeaponEnchant() {
    // The same order as for the armour: once cleared, the record could no longer say what to
    // subtract.
    core::SubStatBlock(Stats, WeaponEnchant.Stats, Stats);
    core::ClearEnchantRecord(WeaponEnchant);
}

} // namespace battle
