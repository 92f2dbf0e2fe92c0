// A party member's control step: escaping, walking in, behaviour rules or the person at its controller, and for
// a person the reading of the controller: the three magic schemes, the three attack schemes with target lock,
// skill shortcuts and button commands, guarding, dash steering and the two movement schemes with their jumps.
#include "battle/uBPlayer.h"

#include "battle/uBStage.h"
#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <cmath>

namespace battle {

namespace {

// Logical buttons of the member's controller.
constexpr int32_t AttackButton = 0, SkillButton = 1, JumpButton = 2, MenuButton = 5, JumpHeldButton = 8,
                  GuardButton = 9, MagicButton = 10, FirstExtraButton = 12;
constexpr int32_t PressWait = 3600;
// The letters the four extra buttons type in magic scheme 3.
constexpr char MagicTypeLetters[] = "ABCD";

// The actions from which an attack press takes a lock instead of striking at once. StartCast keeps
// its own list, which lacks 10 and adds ground actions above 100.
bool IsFreeAction(int32_t action) {
    return action == 1 || action == 2 || action == 5 || action == 10 || action == 20;
}

// Takes a pointer to the option's member, so one helper serves each option; the fallback answers
// while there is no PlayInfo.
uint8_t OptionOf(uint8_t game::TOptions::*option, uint8_t fallback) {
    return game::PlayInfo ? game::PlayInfo->Options.*option : fallback;
}

// The n-th character (1-based) of a Shift-JIS text is the single byte `letter`: a double-byte character never
// is, so a trail byte that equals the letter does not match.
bool NthCharacterIs(const std::string& text, int32_t n, char letter, bool& longEnough, bool& exact) {
    // Walks the whole text and counts characters, not bytes. For "ABC" with n = 2 and 'B' it
    // returns true with longEnough set and exact clear, since the count ends at 3; with n = 3 and
    // 'C' exact is set too.
    size_t pos = 0;
    int32_t index = 0;
    bool match = false;
    while (pos < text.size()) {
        const size_t length = rtl::SjisCharLength(text, pos);
        index += 1;
        if (index == n) match = length == 1 && text[pos] == letter;
        pos += length;
    }
    longEnough = index >= n;
    exact = index == n;
    return longEnough && match;
}

} // namespace

bool TBPlayerObject::Held(int32_t button) const {
    return Input && Input->Logical[button]->Down;
}

bool TBPlayerObject::Pressed(int32_t button) {
    return Input && Input->CheckButton(button, PressWait);
}

bool TBPlayerObject::MagicHeld() const {
    return Held(MagicButton);
}

// The button's own Held is a frame count, so 1 marks the frame of the press, while Down stays set
// for as long as it is held.
bool TBPlayerObject::MagicPressedNow() const {
    return Input && Input->Logical[MagicButton]->Held == 1;
}

// ---- the step ----

void TBPlayerObject::Control() {
    // Sleep drops a chant or an open selector first, even for a member that is escaping or walking
    // in.
    const bool awake = Ailments[AilmentSleep] <= 0;
    if (!awake) CancelCast();
    // Running away outranks sleep, behaviour rules and the controller. Only a member that is
    // leaving on its own is tested for having left the stage, and once LeftStage is set its
    // leaving no longer takes this branch.
    if ((BattleInfo && BattleInfo->Escaping) || (Leaving && !LeftStage)) {
        EscapeRun();
        if (Leaving) CheckLeftStage();
        return;
    }
    if (WalkingIn) {
        WalkIn();
        return;
    }
    if (ControlMode == 2) {
        if (awake) CpuStep();
        return;
    }
    if (SpecialInput()) return;
    // Read after MagicInput, which may finish the chant in this very frame; the member is then
    // free to act at once instead of one frame later.
    bool listChant = false;
    if (awake) {
        if (MagicInput()) return;
        listChant = Chanting && ListSelected;
    }
    // Stands before the return below so that the menu still opens during sleep or a list chant.
    // The magic button must be up.
    if (!MagicHeld() && Pressed(MenuButton) && BattleInfo) BattleInfo->OpenCommandMenu(*this);
    // A chant from the magic list holds the member still; sleep suspends every action but the menu.
    if (listChant || !awake) return;
    SpeedFactor = 1.0f;
    if (JumpCancelGrace <= 0 && AttackInput()) return;
    if (Stunned && (Held(6) || Held(7) || Held(8) || Held(9))) AirRecover(Input ? Input->Direction : 5);
    bool guard = false;
    // An unstunned member guards while the button is held. One stunned while guarding keeps its
    // guard without the button: Stunned and Guarding satisfy both halves of the test. One stunned
    // without a guard fails the first half and cannot raise it. IsIdleAction has the last word in
    // either case.
    if ((!Stunned || Guarding) && (GuardButtonHeld() || (Guarding && Stunned))) guard = IsIdleAction(int32_t(Action));
    if (guard) {
        Guarding = 1;
        ChangeAction(OnGround ? 50 : 51, 0);
    } else {
        Guarding = 0;
        // Only the guard actions are ended here; resetting from another action would cut short an
        // attack or a jump.
        if (Action == 50 || Action == 51) ResetToNeutral();
    }
    // Type 2 runs while button 8 is held on the ground. In type 1 running is the default and
    // button 8 slows to a walk, through the JumpHeld value stored by the latest jump query.
    if (ControlSettings.MoveInputType == 2)
        Running = RunAllowed() && OnGround ? 1 : 0;
    else
        Running = JumpHeld ? 0 : 1;
    // Movement comes last and is skipped when an action or a jump cancel has taken the frame.
    if (!ActionInput() && !TryJumpCancel()) MoveInput();
}

bool TBPlayerObject::GuardButtonHeld() const {
    return Held(GuardButton) && !Chanting;
}

bool TBPlayerObject::RunAllowed() const {
    if (RunLock > 0) return false;
    return ControlSettings.MoveInputType == 2 ? Held(JumpHeldButton) : true;
}

// ---- jumps and movement ----

bool TBPlayerObject::JumpRequested() {
    // JumpHeld means button 8 in type 1 and "up was held at the last query" in type 2. In type 2,
    // actions below 100 jump for as long as up is held without running, while actions from 100
    // need up to be pressed anew. The answer must be worked out before JumpHeld is overwritten, or
    // a new press would look like an old one.
    if (!Input) return false;
    if (ControlSettings.MoveInputType == 1) {
        if (Chanting) return false;
        const bool pressed = Pressed(JumpButton);
        JumpHeld = Held(JumpHeldButton) ? 1 : 0;
        return pressed;
    }
    if (ControlSettings.MoveInputType == 2) {
        const bool up = Input->IsUp();
        const bool answer = Action < 100 ? up && !Running : up && !JumpHeld;
        JumpHeld = up ? 1 : 0;
        return answer;
    }
    return false;
}

bool TBPlayerObject::AirJumpRequested() {
    // Unlike JumpRequested, type 1 allows this while chanting, and type 2 asks for a new up in
    // every action. Up still held from the ground jump has JumpHeld at 1, so the air jump waits
    // until the pad has been let go and pushed again.
    if (!Input) return false;
    if (ControlSettings.MoveInputType == 1) {
        const bool pressed = Pressed(JumpButton);
        JumpHeld = Held(JumpHeldButton) ? 1 : 0;
        return pressed;
    }
    if (ControlSettings.MoveInputType == 2) {
        const bool up = Input->IsUp();
        const bool answer = up && !Running && !JumpHeld;
        JumpHeld = up ? 1 : 0;
        return answer;
    }
    return false;
}

bool TBPlayerObject::MoveInput() {
    // While locked on, AttackInputLock does the walking, and steering here would fight it.
    if (ControlMode == 2 || LockOn || !Input) return false;
    if (ControlSettings.MoveInputType == 1) return MoveInputType1();
    if (ControlSettings.MoveInputType == 2) return MoveInputType2();
    return false;
}

bool TBPlayerObject::GroundJump() {
    // Forward and backward are judged against the facing: 7 jumps forward, 8 backward, 6 straight
    // up. AirJump uses 17, 18 and 16 in the same way.
    const int32_t jump = Input->IsForward(int32_t(Direction)) ? 7 : Input->IsBackward(int32_t(Direction)) ? 8 : 6;
    if (Jumps >= MaxJumps) return false;
    MoveDirection = 5;
    return StartJump(jump, 0);
}

bool TBPlayerObject::AirJump() {
    bool started = false;
    const int32_t action = int32_t(Action);
    // The range test must precede the table lookup, which has entries for actions 0 to 255. In
    // other air actions AirJumpRequested is not called, so JumpHeld keeps its old value.
    const bool airJumpAction = IsJumpAction(action) || (action >= 0 && action < 256 && EarlyAirActions[size_t(action)]);
    if (airJumpAction && AirJumpRequested()) {
        const int32_t jump = Input->IsForward(int32_t(Direction))    ? 17
                             : Input->IsBackward(int32_t(Direction)) ? 18
                                                                     : 16;
        if (Jumps < MaxJumps) {
            MoveDirection = 5;
            started = StartJump(jump, 0);
        }
    }
    // Any frame in the air ends the dash, whether or not a jump started.
    DashStarted = 0;
    return started;
}

void TBPlayerObject::DepthStep(uint8_t diagonal, uint8_t straight, int32_t side) {
    // MoveDirection is relative to the facing. Up-left (side 1) turns the member to 4 and still
    // stores 9, "up and forward", not the pad's own 7.
    if (side == 1 || side == 2) {
        MoveDirection = diagonal;
        Direction = side == 1 ? 4 : 6;
    } else {
        MoveDirection = straight;
    }
    // A dash goes on only along the diagonal; a straight step in depth falls back to walking,
    // action 2.
    if (DashStarted && MoveDirection == diagonal)
        RequestActionIfNew(20, 0);
    else
        ChangeAction(2, 0);
}

void TBPlayerObject::RunDepthStep(uint8_t diagonal, uint8_t straight, int32_t side) {
    // Tests the MoveDirection left by the previous frame, so a dash already moving on this
    // diagonal continues. Outside a dash the facing is kept: facing right with the pad up-left
    // gives action 3, a step back, instead of a turn.
    if (DashStarted && MoveDirection == diagonal) {
        if (side == 1 || side == 2) {
            MoveDirection = diagonal;
            Direction = side == 1 ? 4 : 6;
        } else {
            MoveDirection = straight;
        }
        RequestActionIfNew(20, 0);
    } else if (Input->IsBackward(int32_t(Direction))) {
        MoveDirection = diagonal;
        ChangeAction(3, 0);
    } else if (Input->IsForward(int32_t(Direction))) {
        MoveDirection = diagonal;
        ChangeAction(2, 0);
    } else {
        MoveDirection = straight;
        ChangeAction(2, 0);
    }
}

void TBPlayerObject::KeepDirectionWhenNeutral(uint32_t saved, bool jumped) {
    // ResetToNeutral or a step may have changed MoveDirection during this frame, so the value from
    // before it is put back. A jump that started keeps the 5 it set.
    if (Input->Direction != 5 || jumped) return;
    DashStarted = 0;
    MoveDirection = saved;
}

bool TBPlayerObject::MoveInputType1() {
    const int32_t side = Input->GetHorizontalSide();
    const uint32_t saved = MoveDirection;
    bool started = false;
    const int32_t action = int32_t(Action);
    if (OnGround) {
        if (action == 1 || action == 2 || action == 3) {
            // The jump is asked first, since in type 2 the same up would otherwise be taken as a
            // step in depth; both schemes share this order: jump, depth, sideways, neutral.
            if (JumpRequested()) {
                started = GroundJump();
            } else if (Input->IsUp()) {
                DepthStep(9, 8, side);
            } else if (Input->IsDown()) {
                DepthStep(3, 2, side);
            } else if (side != 0) {
                Direction = side == 1 ? 4 : 6;
                MoveDirection = 5;
                ChangeAction(2, 0);
            } else {
                ResetToNeutral();
            }
        }
    } else {
        started = AirJump();
    }
    KeepDirectionWhenNeutral(saved, started);
    return true;
}

bool TBPlayerObject::MoveInputType2() {
    // Returns before JumpRequested, so JumpHeld is not refreshed while stunned or guarding.
    if (Stunned || Guarding) return true;
    const int32_t side = Input->GetHorizontalSide();
    const uint32_t saved = MoveDirection;
    bool started = false;
    const int32_t action = int32_t(Action);
    if (OnGround) {
        if (action == 1 || action == 2 || action == 3 || action == 10) {
            if (JumpRequested()) {
                started = GroundJump();
            } else if (Running && Input->IsUp()) {
                RunDepthStep(9, 8, side);
            } else if (Running && Input->IsDown()) {
                RunDepthStep(3, 2, side);
            } else if (side != 0) {
                // Facing right with the pad to the left, a running member backs away with action 3
                // and still faces right; without running it turns to 4 and walks with action 2.
                int32_t next = 2;
                if (Running) {
                    if (Input->IsBackwardExact(int32_t(Direction))) next = 3;
                } else {
                    Direction = side == 1 ? 4 : 6;
                }
                MoveDirection = 5;
                ChangeAction(next, 0);
            } else {
                ResetToNeutral();
            }
        }
    } else {
        started = AirJump();
    }
    KeepDirectionWhenNeutral(saved, started);
    // Running lasts for this step alone; Control works it out again from the button next frame.
    Running = 0;
    return true;
}

// ---- attacks ----

bool TBPlayerObject::AttackInput() {
    bool answer = false;
    switch (ControlSettings.AttackInputType) {
    case 1:
        answer = AttackInputLock();
        break;
    case 2:
        answer = AttackInputPlain();
        break;
    case 3:
        answer = MatchCommands();
        break;
    default:
        break;
    }
    if (answer) Guarding = 0;
    return answer;
}

int32_t TBPlayerObject::ShortcutSkill() const {
    const int32_t direction = Input ? Input->Direction : 5;
    // Neutral is slot 1, up 2, either side 3, down 4. Diagonals count as neutral, so 9 also reads
    // slot 1; slot 0 is not used here.
    const int32_t slot = direction == 2 ? 4 : direction == 4 || direction == 6 ? 3 : direction == 8 ? 2 : 1;
    return BattleSettings.SkillShortcuts[slot];
}

bool TBPlayerObject::StartAttack(int32_t action, bool runDirect) {
    if (action <= 0) return false;
    // A direct start skips the checks of RequestAction. A refused request returns before
    // MoveDirection is cleared, so the member's movement goes on undisturbed.
    if (runDirect)
        SetAction(action, 0);
    else if (!RequestAction(action, 0))
        return false;
    MoveDirection = 5;
    return true;
}

bool TBPlayerObject::AttackInputPlain() {
    // Commands go first. In this type only the two built-in dashes can match, as MatchCommands
    // skips those from the file.
    const bool matched = MatchCommands();
    if (matched || Chanting) return matched;
    int32_t action = Pressed(AttackButton) ? NextAttackAction() : 0;
    bool runDirect = false;
    // When both buttons are pressed, an assigned skill replaces the basic attack; an empty
    // shortcut leaves the attack standing.
    if (Pressed(SkillButton))
        if (const int32_t skill = ShortcutSkill(); skill != 0) action = SkillAction(skill, runDirect);
    return StartAttack(action, runDirect);
}

void TBPlayerObject::UpdateLockOffsets() {
    // Without a target both gaps keep their last values.
    if (!Target) return;
    LockGapX = std::abs(Position.X - Target->Position.X);
    LockGapZ = std::abs(Position.Z - Target->Position.Z);
}

bool TBPlayerObject::AttackInputLock() {
    const bool matched = MatchCommands();
    if (matched || Chanting) return matched;
    int32_t action = 0;
    if (LockOn) {
        // A lost target ends the lock, and the buttons are not read in this frame.
        if (!Target) {
            LockOn = 0;
            return false;
        }
        UpdateLockOffsets();
        const bool reachable = Stage && Stage->InWalkArea(int32_t(rtl::Round(Target->Position.X)),
                                                          int32_t(rtl::Round(Target->Position.Z)));
        // Walks on while either gap exceeds its reach. Within reach, pushed against the target, or
        // with the target outside the walk area, the lock ends and the attack starts from where
        // the member stands, so it cannot chase forever.
        if (reachable && PushedAgainst != Target && (LockGapX > LockReach.X || LockGapZ > LockReach.Z)) {
            if (OnGround) {
                // The goal lies 5 units nearer than the stand-off: target X 300, sign 1 and
                // stand-off 45 give 300 - 40 = 260. When X is already within reach, only the depth
                // is closed. In the air nothing moves and the lock waits for the landing.
                const float x = LockGapX > LockReach.X
                                    ? Target->Position.X - float(FacingSign()) * (LockStandOff.X - 5.0f)
                                    : Position.X;
                WalkTowards(*this, core::TVec3{x, Position.Y, Target->Position.Z}, true);
            }
        } else {
            LockOn = 0;
            action = NextAttackAction();
        }
    }
    bool runDirect = false;
    if (Pressed(AttackButton)) {
        // From a free action the press only takes the lock and turns to the nearest target; the
        // attack comes from the lock block above in a later frame. In any other action the press
        // asks for the next attack of the chain at once.
        if (IsFreeAction(int32_t(Action))) {
            LockOn = 1;
            Target = FindNearestTarget(*this);
            Direction = uint32_t(FacingTowards(*this, Target));
        } else {
            action = NextAttackAction();
        }
    }
    if (Pressed(SkillButton))
        if (const int32_t skill = ShortcutSkill(); skill != 0) action = SkillAction(skill, runDirect);
    return StartAttack(action, runDirect);
}

bool TBPlayerObject::MatchCommands() {
    if (!Input) return false;
    const bool mirror = Direction == 4;
    for (int32_t i = 0; i < int32_t(Commands.size()); ++i) {
        const input::TCommandData& command = *Commands[size_t(i)];
        // Commands from the file belong to attack input type 3; the dashes pass in all types.
        if (command.FromFile && ControlSettings.AttackInputType != 3) continue;
        if (!command.MatchLast(Input->History, mirror) || !command.Match(Input->History, mirror)) continue;
        // Only an earlier command may replace the waiting one. With 4 waiting, 2 takes over and
        // restarts the wait, while 6 is ignored; 4 matching again does not restart its own wait.
        if (PendingCommand != -1 && i >= PendingCommand) continue;
        const int32_t action = OnGround ? command.GroundAction : command.AirAction;
        // A chanting member may still dash, but actions from 100 are refused. A command that
        // cannot start now is passed over, so a later one in the list may still match.
        if (!CanChangeAction(action) || (Chanting && action >= 100)) continue;
        PendingCommand = i;
        PendingCommandFrames = 0;
        break;
    }
    // Covers both "nothing waiting" (-1) and an index past the end of a list that has since been
    // reloaded shorter.
    if (PendingCommand < 0 || PendingCommand >= int32_t(Commands.size())) {
        PendingCommand = -1;
        return false;
    }
    PendingCommandFrames += 1;
    // A recognised command waits a frame, so that one earlier in the list completing next frame replaces it.
    if (PendingCommandFrames <= 1) return false;
    const input::TCommandData& command = *Commands[size_t(PendingCommand)];
    // Chosen anew, because the member may have landed or left the ground during the wait.
    const int32_t action = OnGround ? command.GroundAction : command.AirAction;
    // Cleared before the request, so a refused command is dropped and not tried again next frame.
    PendingCommand = -1;
    PendingCommandFrames = 0;
    if (!RequestAction(action, 0)) return false;
    // An air action from 100 keeps MoveDirection; the others start without one.
    if (OnGround || action < 100) MoveDirection = 5;
    return true;
}

// ---- magic ----

bool TBPlayerObject::MagicInput() {
    // True ends the member's step for this frame, so a scheme returns it to hold back attacks,
    // guarding and movement.
    switch (ControlSettings.MagicInputType) {
    case 1:
        return MagicInputList();
    case 2:
        return MagicInputShortcut();
    case 3:
        return MagicInputTyped();
    default:
        return false;
    }
}

void TBPlayerObject::TargetSelectingInput(bool resetChantOnConfirm, bool resetTapOnCancel) {
    // Confirm is tested before cancel and wins when both are pressed. TargetConfirmed must be set
    // before StartCast, which requests the cast at once.
    if (Pressed(AttackButton)) {
        TargetConfirmed = 1;
        StartCast();
        if (resetChantOnConfirm) {
            ChantTime = 0;
            ChantCounter = 0;
        }
    } else if (Pressed(SkillButton)) {
        CancelCast();
        if (resetTapOnCancel) DoubleTapTimer = 0;
    } else {
        SelectorInput();
    }
}

bool TBPlayerObject::MagicInputList() {
    // While the button is held the member does nothing else, and a running chant stands still, as
    // the counter below advances only with the button up.
    if (MagicHeld()) {
        if (TargetSelecting) {
            TargetSelectingInput(false, false);
        } else if (ChantComplete) {
            OpenSelector(OptionOf(&game::TOptions::MagicAutoTarget, 1) == 1);
            Chanting = 0;
            TargetSelecting = 1;
        } else if (MagicPressedNow() && BattleInfo) {
            BattleInfo->OpenMagicMenu(*this);
        }
        return true;
    }
    // Letting go of the button casts as well, with TargetConfirmed at 0 to tell it from a press of
    // the attack button.
    if (TargetSelecting) {
        TargetConfirmed = 0;
        StartCast();
    } else if (Chanting) {
        // A ChantTime of 60 takes 60 frames with the button up; 0 finishes on the first.
        ChantCounter += 1;
        if (ChantCounter >= ChantTime) {
            ChantCounter = ChantTime;
            FinishChant();
            Chanting = 0;
        }
    }
    return false;
}

bool TBPlayerObject::MagicInputShortcut() {
    if (DoubleTapTimer > 0) DoubleTapTimer -= 1;
    if (MagicHeld()) {
        // The timer is lowered before this test, so a second press up to 29 frames after the first
        // opens the menu. The first press also goes on to do its normal work below.
        if (OptionOf(&game::TOptions::MagicDoubleTap, 1) == 1 && MagicPressedNow()) {
            if (DoubleTapTimer > 0) {
                DoubleTapTimer = 0;
                if (BattleInfo) BattleInfo->OpenMagicMenu(*this);
                return false;
            }
            DoubleTapTimer = 30;
        }
        if (TargetSelecting) {
            TargetSelectingInput(true, true);
            return true;
        }
        // Needs a new press: a chant completed under a held button does not open the selector
        // until the button is released and pressed again.
        if (MagicPressedNow() && ChantComplete) {
            OpenSelector(OptionOf(&game::TOptions::MagicAutoTarget, 1) == 1);
            Chanting = 0;
            TargetSelecting = 1;
            return true;
        }
        Chanting = 1;
        // Buttons 12 to 15 stand for shortcuts 1 to 4, and the lowest one held with a spell
        // assigned wins.
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t spell = BattleSettings.MagicShortcuts[k + 1];
            if (!Held(FirstExtraButton + k) || spell == 0) continue;
            // The counter moves only while the spell's button is held. Letting that button go with
            // the magic button still down pauses the chant; choosing another spell starts again
            // from 0.
            if (spell == Ailments[AilmentSelectedMagic]) {
                ChantCounter += 1;
                if (ChantCounter >= ChantTime) {
                    ChantCounter = ChantTime;
                    FinishChant();
                }
            } else {
                ChantComplete = 0;
                Ailments[AilmentSelectedMagic] = spell;
                const game::TMagicDataObject* record = MagicRecord(spell);
                ChantTime = record ? record->ChantTime : 0;
                ChantCounter = 0;
            }
            break;
        }
        return true;
    }
    // A spell picked from the menu chants with the button up, so it is handed to the list scheme
    // before the code below can discard it as unfinished.
    if (ListSelected && Chanting) return MagicInputList();
    Chanting = 0;
    if (ChantComplete) {
        // A prepared spell without a selector open stays prepared.
        if (TargetSelecting) {
            TargetConfirmed = 0;
            StartCast();
            ChantTime = 0;
            ChantCounter = 0;
        }
    } else {
        // An unfinished chant is lost.
        Ailments[AilmentSelectedMagic] = 0;
        ChantTime = 0;
        ChantCounter = 0;
    }
    return false;
}

bool TBPlayerObject::MagicInputTyped() {
    if (DoubleTapTimer > 0) DoubleTapTimer -= 1;
    if (!MagicHeld()) {
        if (ListSelected && Chanting) return MagicInputList();
        Chanting = 0;
        if (TargetSelecting) {
            TargetConfirmed = 0;
            StartCast();
        } else if (Ailments[AilmentSelectedMagic] > 0) {
            // A typed spell needs no chant time.
            FinishChant();
            const game::TMagicDataObject* record = MagicRecord(Ailments[AilmentSelectedMagic]);
            ChantTime = record ? record->ChantTime : 0;
            ChantCounter = ChantTime;
        }
        return false;
    }
    if (OptionOf(&game::TOptions::MagicDoubleTap, 1) == 1 && MagicPressedNow()) {
        if (DoubleTapTimer > 0) {
            if (BattleInfo) BattleInfo->OpenMagicMenu(*this);
            return false;
        }
        DoubleTapTimer = 30;
    }
    if (TargetSelecting) {
        TargetSelectingInput(false, true);
        return true;
    }
    // Tested before ResetTypedInput, or the press meant to open the selector would wipe the spell
    // just prepared.
    if (ChantComplete) {
        OpenSelector(OptionOf(&game::TOptions::MagicAutoTarget, 1) == 1);
        Chanting = 0;
        TargetSelecting = 1;
        SelectorInput();
        return true;
    }
    Chanting = 1;
    if (MagicPressedNow()) ResetTypedInput();
    char letter = 0;
    // One letter per frame at most; the lowest of the four buttons wins.
    for (int32_t k = 0; k < 4 && letter == 0; ++k)
        if (Input && Input->ExtraButtonPressed(k, PressWait)) letter = MagicTypeLetters[k];
    if (letter == 0) return false;
    // Each letter withdraws the previous choice, so a spell counts only when its caption ends at
    // the last letter typed. With "AB" and "ABC" learned, A chooses nothing, B chooses "AB", and C
    // drops it and chooses "ABC".
    Ailments[AilmentSelectedMagic] = 0;
    const int32_t n = (Ailments[AilmentTypedLetters] += 1);
    for (auto& [caption, entry] : MagicList) {
        if (!entry->StillMatching) continue;
        bool longEnough = false, exact = false;
        if (!NthCharacterIs(caption, n, letter, longEnough, exact)) {
            entry->StillMatching = 0;
            continue;
        }
        const int32_t magic = entry->Magic ? entry->Magic->Id : 0;
        // A blocked spell goes on matching but cannot be chosen. The bounds test keeps an Id
        // outside the table from indexing it.
        if (magic >= 0 && magic < int32_t(BlockedMagic.size()) && BlockedMagic[size_t(magic)]) continue;
        if (exact) Ailments[AilmentSelectedMagic] = magic;
    }
    return false;
}

// ---- the spell pipeline ----

void TBPlayerObject::SelectMagicFromList(int32_t magic) {
    // Starts the chant afresh in any of the three schemes. ListSelected makes the shortcut and
    // typed schemes pass it to MagicInputList, and makes Control hold the member still.
    Ailments[AilmentSelectedMagic] = magic;
    const game::TMagicDataObject* record = MagicRecord(magic);
    ChantTime = record ? record->ChantTime : 0;
    Ailments[AilmentTypedLetters] = 0;
    ChantCounter = 0;
    ChantComplete = 0;
    TargetSelecting = 0;
    Chanting = 1;
    ListSelected = 1;
}

bool TBPlayerObject::FinishChant() {
    // Set even when no record is found; in that case no selector is prepared and ListSelected
    // stays as it was.
    ChantComplete = 1;
    Chanting = 0;
    const game::TMagicDataObject* record = MagicRecord(Ailments[AilmentSelectedMagic]);
    if (!record) return false;
    ListSelected = 0;
    DoubleTapTimer = 0;
    PrepareSelector(*record);
    return true;
}

void TBPlayerObject::ResetTypedInput() {
    Ailments[AilmentTypedLetters] = 0;
    Ailments[AilmentSelectedMagic] = 0;
    ChantComplete = 0;
    TargetSelecting = 0;
    // Each spell is a candidate again, as the letter count starts over at 0.
    for (auto& entry : MagicList)
        entry.second->StillMatching = 1;
}

bool TBPlayerObject::StartCast() {
    const int32_t action = int32_t(Action);
    // Ground actions above 100 are included, so a cast can follow out of them; 100 itself is not.
    const bool free = action == 1 || action == 2 || action == 5 || action == 20 || (action > 100 && OnGround);
    const bool granted = free && RequestAction(60, 0);
    ListSelected = 0;
    DoubleTapTimer = 0;
    // A granted cast clears the chant through CancelCast. A refused one only closes the selector
    // and leaves ChantComplete and the selected spell, so the selector can be opened again without
    // a new chant.
    if (granted) {
        CancelCast();
    } else {
        TargetSelecting = 0;
        CloseSelector();
    }
    return granted;
}

void TBPlayerObject::CancelCast() {
    // The selector belongs to the party slot and not to the base fighter, so it is closed here in
    // addition.
    TBCharaObject::CancelCast();
    CloseSelector();
}

bool TBPlayerObject::InvokeMagic() {
    const int32_t magic = Ailments[AilmentCastMagic];
    game::TMagicDataObject* record = MagicRecord(magic);
    if (!record) return false;
    // The cost is settled before anything changes: 40 MP at a rate of 0.75 is 30, so a member with
    // 30 casts and ends at 0, while one with 29 gets false and keeps its MP.
    const int32_t cost = int32_t(rtl::Round(float(record->MPCost) * MPCostRate));
    if (Vitals.MP < cost) return false;
    AddMP(-cost);
    if (NameWindow) {
        // Spell 50 is announced by a fixed text in phases 0 and 1, with no name texture; in any
        // other phase it shows its name like the rest.
        if (magic == 50 && AreaPhase == 0)
            NameWindow->Show(this, nullptr, record->IconTexture(), rtl::SJ("【座標固定 完了】"));
        else if (magic == 50 && AreaPhase == 1)
            NameWindow->Show(this, nullptr, record->IconTexture(), rtl::SJ("【範囲決定 完了】"));
        else
            NameWindow->Show(this, record->NameTexture.get(), record->IconTexture(), record->Name);
    }
    if (BattleInfo) BattleInfo->CreateMagic(magic, *this, SupportTarget, 100);
    return true;
}

} // namespace battle
