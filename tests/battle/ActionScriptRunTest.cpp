// Battle objects running their scripts: starting an action, the frames each command shows, waits of 0,
// repeats, goto, triggers, posted programs, frame motion and the error labels of the object's methods.
#include "BattleFixture.h"

#include "battle/uBEffectCommon.h"
#include "battle/uBWindow.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Adds to the battle fixture a way to read the sprites an object shows over time. The whole battle
// is run, not just the object, so its removal from the object list is seen as well.
class ActionScripts : public kvtest::TBattleFixture {
protected:
    // The sprite shown after each of `frames` frames; -1 once the object is gone.
    std::vector<int32_t> ShownFrames(TBActionObject& object, int32_t frames) {
        std::vector<int32_t> shown;
        for (int32_t f = 0; f < frames; ++f) {
            RunFrames(1);
            // Asked before the object is read: once it has left the list the reference may no
            // longer point to a living object. The result then ends with -1 and is shorter than
            // the number of frames asked for.
            if (!Listed(&object)) {
                shown.push_back(-1);
                break;
            }
            shown.push_back(object.Frame);
        }
        return shown;
    }
};

// An object whose owner runs posted programs: it finishes one after `callsToFinish` calls.
class TProgramOwner : public TBActionObject {
public:
    // It never runs itself: only the programs it is asked for.
    TProgramOwner() : TBActionObject("owner") { Active = 0; }
    // Records each call and reports the program finished on call number CallsToFinish. The size of
    // Posted therefore also tells how often the program was run.
    bool RunProgram(TBActionObject& source) override {
        Posted.push_back(source.PostedProgram);
        return int32_t(Posted.size()) >= CallsToFinish;
    }
    // With the default of 1 a program is finished by the call that posts it.
    int32_t CallsToFinish = 1;
    std::vector<int32_t> Posted;
};

} // namespace

TEST_F(ActionScripts, AChainOfWaitsOfZeroEndsTheActionAtOnce) {
    // Both commands of action 5 wait 0 frames, so the action has no frame in which it could stand
    // still.
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(2, 4)}) + Block(5, {FrameLine(3, 0), FrameLine(4, 0)}));
    for (const bool persistent : {true, false}) {
        TBActionObject& a = Actor(script);
        a.Persistent = persistent;
        a.OnGround = 1;
        // No frame is run after this: the whole chain and what follows it happen inside SetAction.
        a.SetAction(5, 0);
        EXPECT_EQ(a.Finished, !persistent) << "persistent " << persistent;
        if (persistent) {
            EXPECT_EQ(a.Action, 1u) << "back to the default action";
            EXPECT_EQ(a.PendingFrame, 2);
            EXPECT_EQ(a.FrameDuration, 4);
        }
    }
}

TEST_F(ActionScripts, SetActionOutsideTheListsDoesNothing) {
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(2, 4), FrameLine(3, 4)}));
    TBActionObject& a = Actor(script);
    // Starts on the second command, so a call that wrongly restarted the action would show in
    // ActionStep.
    a.SetAction(1, 1);
    ASSERT_EQ(a.PendingFrame, 3);
    // The action has two commands, so index 2 is one past the end. Action 2 is not in the script,
    // and neither are 300 and -1, which must not be used to look up a list.
    for (const auto& [action, index] : {std::pair{1, 2}, {1, -1}, {2, 0}, {300, 0}, {-1, 0}}) {
        a.SetAction(action, index);
        EXPECT_EQ(a.Action, 1u) << action << ", " << index;
        EXPECT_EQ(a.ActionStep, 1) << action << ", " << index;
    }
}

TEST_F(ActionScripts, EachCommandShowsForItsWaitAndTheLastEndsOneFrameEarly) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(9, 50)}) + Block(2, {FrameLine(0, 3), FrameLine(1, 2), FrameLine(2, 4)}));
    // Not persistent, so it disappears at the end of its action. The waits add up to 9, and it is
    // already gone after the eighth run.
    TBActionObject& ending = Actor(script);
    ending.SetAction(2, 0);
    // The sprite is read after a run, and the run in which a wait ends already shows the next
    // command. A wait of 3 at the start therefore gives two samples of 0, then the wait of 2 gives
    // two of 1.
    EXPECT_EQ(ShownFrames(ending, 10), (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 2, -1}));

    TBActionObject& staying = Actor(script);
    staying.Persistent = 1;
    staying.OnGround = 1;
    staying.SetAction(2, 0);
    // The persistent object shows the last command for its full wait of 4 and is in the default
    // action, with sprite 9, after the ninth run.
    EXPECT_EQ(ShownFrames(staying, 9), (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 2, 2, 9}));
    EXPECT_EQ(staying.Action, 1u);
}

TEST_F(ActionScripts, ARepeatRunsItsBodyAtLeastTwiceAndThenUpToItsCount) {
    // Counts of 0 and 1 still give two passes; from 2 on the count is the number of passes.
    const struct { int32_t Count, Runs; } cases[] = {{1, 2}, {2, 2}, {5, 5}, {0, 2}};
    for (const auto& c : cases) {
        // 7 opens the repeat and -7 with a count closes it. The body moves the object by 1 along
        // X, so the distance covered counts the passes.
        const TBattleScript& script =
            Script("*\n" + Block(1, {"7", "2|1 0 0", "-7|" + std::to_string(c.Count), FrameLine(0, 9)}));
        TBActionObject& a = Actor(script);
        a.Persistent = 1;
        a.SetAction(1, 0);
        // Objects start at X 320 here, so a count of 5 ends at 325. Nothing in the body waits, so
        // all passes are over when SetAction returns.
        EXPECT_FLOAT_EQ(a.Position.X, 320.0f + float(c.Runs)) << "count " << c.Count;
        EXPECT_EQ(a.Repeating, 0) << "count " << c.Count;
    }
}

TEST_F(ActionScripts, ARepeatAroundAWaitingFrameCountsItsPassesAcrossFrames) {
    const TBattleScript& script = Script("*\n" + Block(1, {"7", FrameLine(4, 2), "-7|3", FrameLine(5, 9)}));
    TBActionObject& a = Actor(script);
    a.SetAction(1, 0);
    // Three passes of two frames make six, and as the sixth run already shows the next command
    // there are five samples of 4.
    EXPECT_EQ(ShownFrames(a, 7), (std::vector<int32_t>{4, 4, 4, 4, 4, 5, 5}));
}

TEST_F(ActionScripts, GotoGoesOnAtTheCommandOfAnotherAction) {
    // The goto takes an action and a command counted from 0: 3 1 is the second command of action
    // 3, which has sprite 6. Action 7 has no list, so 7 1 lands on the second command of action 1.
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(1, 0), FrameLine(2, 6)}) + Block(2, {"6|3 1", FrameLine(9, 5)}) +
               Block(3, {FrameLine(5, 4), FrameLine(6, 4)}) + Block(4, {"6|7 1", FrameLine(9, 5)}));
    TBActionObject& a = Actor(script);
    a.SetAction(2, 0);
    EXPECT_EQ(a.Action, 3u);
    EXPECT_EQ(a.ActionStep, 1);
    EXPECT_EQ(a.PendingFrame, 6);
    a.SetAction(4, 0);
    // Compares the list itself, which shows where the script really runs whatever number Action
    // holds.
    EXPECT_EQ(a.CurrentList, script.Refs[1]) << "an action without a list goes to action 1's";
    EXPECT_EQ(a.ActionStep, 1);
    EXPECT_EQ(a.PendingFrame, 2);
}

// Runs the trigger command once for each code and looks at all six triggers, so that a code arming
// a second one by mistake is caught.
TEST_F(ActionScripts, TriggerCodesArmTheirTriggerAndActionMinusOneDisarmsIt) {
    using TTrigger = TBTrigger TBActionObject::*;
    // Members are named by pointers to member, so one loop can check them all. Code 9 has no
    // trigger of its own and arms the landing one.
    const struct {
        int32_t Code;
        TTrigger Trigger;
    } cases[] = {{1, &TBActionObject::LandingTrigger},   {2, &TBActionObject::WallTrigger},
                 {3, &TBActionObject::AttackHitTrigger}, {4, &TBActionObject::AttackGuardedTrigger},
                 {5, &TBActionObject::BeingHitTrigger},  {6, &TBActionObject::OtherTrigger},
                 {9, &TBActionObject::LandingTrigger}};
    const TTrigger all[] = {&TBActionObject::LandingTrigger,   &TBActionObject::WallTrigger,
                            &TBActionObject::AttackHitTrigger, &TBActionObject::AttackGuardedTrigger,
                            &TBActionObject::BeingHitTrigger,  &TBActionObject::OtherTrigger};
    for (const auto& c : cases) {
        const std::string code = std::to_string(c.Code);
        // The command's values are code, action and command index: 4 2 gives an armed trigger that
        // starts action 4 at its third command. Action 4 need not exist, since nothing fires here.
        const TBattleScript& script = Script("*\n" + Block(1, {"30|" + code + " 4 2", FrameLine(0, 5)}) +
                                             Block(2, {"30|" + code + " -1 0", FrameLine(1, 5)}));
        TBActionObject& a = Actor(script);
        a.Persistent = 1;
        a.SetAction(1, 0);
        for (TTrigger t : all)
            EXPECT_EQ(a.*t, t == c.Trigger ? (TBTrigger{1, 4, 2}) : TBTrigger{}) << "code " << c.Code;
        a.SetAction(2, 0);
        // The parentheses are needed: the dot before Armed binds tighter than the
        // pointer-to-member operator.
        EXPECT_EQ((a.*c.Trigger).Armed, 0) << "code " << c.Code;
    }
}

// Fires triggers by hand to see what becomes of the action, then lets a real landing fire one.
TEST_F(ActionScripts, AFiredTriggerStartsItsActionOrWithActionZeroEndsTheCurrentOne) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 30)}) + Block(3, {FrameLine(1, 4), FrameLine(2, 4), FrameLine(3, 4)}) +
               Block(6, {FrameLine(6, 8), FrameLine(7, 8)}));
    TBActionObject& a = Actor(script);
    a.Persistent = 1;
    a.OnGround = 1;
    a.SetAction(3, 0);
    // Starts action 6 at its second command, so sprite 7 shows that the index was used as well as
    // the action.
    a.OtherTrigger = TBTrigger{1, 6, 1};
    // Set to true by a trigger that ends the current action and left alone by one that starts
    // another.
    bool ended = false;
    a.FireTrigger(a.OtherTrigger, ended);
    EXPECT_EQ(a.Action, 6u);
    EXPECT_EQ(a.PendingFrame, 7);
    EXPECT_EQ(a.OtherTrigger.Armed, 0);
    EXPECT_FALSE(ended);

    a.SetAction(3, 0);
    a.OtherTrigger = TBTrigger{1, 0, 0};
    a.FireTrigger(a.OtherTrigger, ended);
    EXPECT_TRUE(ended);
    // Ending an action means jumping to its last command, index 2 of three, with the wait already
    // used up, so the next run would leave it in the ordinary way.
    EXPECT_EQ(a.ActionStep, 2) << "on the last command";
    EXPECT_EQ(a.FrameCounter, a.FrameDuration);
    EXPECT_EQ(a.OtherTrigger.Armed, 1) << "a trigger of action 0 stays armed";
    EXPECT_FALSE(a.Finished);

    TBActionObject& b = Actor(script);
    b.SetAction(3, 0);
    b.OtherTrigger = TBTrigger{1, 0, 0};
    b.FireTrigger(b.OtherTrigger, ended);
    // From the call above the flag is still true, so for this object Finished is what tells.
    EXPECT_TRUE(b.Finished) << "an object that does not stay ends with its action";

    TBActionObject& c = Actor(script);
    c.Position.Y = -30;
    c.Velocity.Y = 16;
    c.SetAction(1, 0);
    // Set again because an object in the air takes its speed from the command that starts.
    c.Velocity.Y = 16;
    c.LandingTrigger = TBTrigger{1, 3, 0};
    // At 16 a frame a height of 30 is passed in the second frame, as 32 is more than 30.
    RunFrames(2);
    EXPECT_EQ(c.OnGround, 1);
    EXPECT_EQ(c.Position.Y, 0);
    EXPECT_EQ(c.Action, 3u) << "landing fires the landing trigger";
}

// Hit-stop is counted down once a frame while the object moves in eight sub-steps a frame, so its
// last frame is split between holding and moving.
TEST_F(ActionScripts, HitStopHoldsMotionScriptAndAge) {
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 3, "8 0 0"), FrameLine(1, 30, "8 0 0")}));
    TBActionObject& a = Actor(script);
    a.SetAction(1, 0);
    a.HitStop = 16;
    // Fifteen of the sixteen frames have passed, and the object has not moved at all.
    RunFrames(15);
    EXPECT_FLOAT_EQ(a.Position.X, 320.0f);
    RunFrames(1);
    // The sixteenth frame's first sub-step takes the last frame of hit-stop; its other seven move again.
    EXPECT_FLOAT_EQ(a.Position.X, 327.0f);
    // The counters still stand at 0 although the object moved by seven sub-steps: for script and
    // age that frame counts as held.
    EXPECT_EQ(a.FrameCounter, 0);
    EXPECT_EQ(a.Age, 0);
    EXPECT_EQ(a.ActionAge, 0);
    EXPECT_EQ(a.PendingFrame, 0);
    EXPECT_EQ(a.HitStop, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(a.Position.X, 335.0f);
    EXPECT_EQ(a.Age, 1);
    a.HitStop = 5;
    a.HitStopImmune = 1;
    RunFrames(1);
    EXPECT_FLOAT_EQ(a.Position.X, 343.0f) << "an immune object moves on";
    // Immunity also clears the hit-stop, in a single frame and not in five.
    EXPECT_EQ(a.HitStop, 0);
}

TEST_F(ActionScripts, APostedProgramHoldsTheScriptUntilItsOwnerFinishesIt) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 2), "41|205", FrameLine(3, 5), FrameLine(4, 5)}));
    // Objects made with new are held by the battle's object list, so the test does not delete
    // them.
    auto* owner = new TProgramOwner();
    owner->CallsToFinish = 3;
    TBActionObject& a = Actor(script);
    a.Owner = owner;
    a.SetAction(1, 0);
    RunFrames(2);
    // The wait of 2 ends in the second frame, and the program is both posted and run for the first
    // time there.
    ASSERT_EQ(owner->Posted, (std::vector<int32_t>{205})) << "posted when the command runs";
    EXPECT_EQ(a.PostedProgram, 205);
    // A wait too long to run out, so the script cannot go on by itself while the program is busy.
    EXPECT_EQ(a.FrameDuration, 9999999);
    RunFrames(1);
    EXPECT_EQ(a.PendingFrame, 0) << "the program is not finished";
    // The third call finishes the program, and the next command starts in that same frame.
    RunFrames(1);
    EXPECT_EQ(owner->Posted.size(), 3u);
    EXPECT_EQ(a.PostedProgram, 0);
    EXPECT_EQ(a.PendingFrame, 3) << "the script goes on once the program is finished";

    TBActionObject& alone = Actor(script);
    alone.SetAction(1, 0);
    RunFrames(2);
    EXPECT_EQ(alone.PendingFrame, 3) << "without an owner to run it the program is finished at once";
    EXPECT_EQ(alone.PostedProgram, 0);
}

TEST_F(ActionScripts, FrameCommandsSetOrKeepTheMotionPerAxis) {
    // The groups after the wait are speed, acceleration and the share of the old motion to keep,
    // each for X, Y and Z.
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 5, "0 -3 2", "0.5 0.25 0", "0 0 0")}) +
                                         Block(2, {FrameLine(1, 5, "1 -1 1", "0 0 0", "0.5 2 0.5")}));
    TBActionObject& a = Actor(script);
    a.OnGround = 1;
    a.Velocity = core::TVec3{6, 0, 0};
    a.SetAction(1, 0);
    EXPECT_EQ(a.KeepVelocity, 1) << "no speed of its own on the ground: the object slides on";
    EXPECT_EQ(a.Velocity, (core::TVec3{6, -3, 2}));
    EXPECT_EQ(a.Acceleration, (core::TVec3{0.5f, 0.25f, 0}));
    // Acceleration and height speed are cleared, so that friction alone acts on X in the next
    // frame.
    a.Acceleration = core::TVec3{};
    a.Velocity.Y = 0;
    RunFrames(1);
    // Once per frame gives 3.6; taken in each of the eight sub-steps it would leave about 0.1.
    EXPECT_FLOAT_EQ(a.Velocity.X, 6.0f * 0.6f) << "friction of the stage, once per frame";

    TBActionObject& b = Actor(script);
    b.Position.Y = -50;
    b.Velocity = core::TVec3{6, 0, 0};
    b.SetAction(1, 0);
    EXPECT_EQ(b.Velocity.X, 0) << "in the air the speed is the frame's";
    EXPECT_EQ(b.KeepVelocity, 0);

    TBActionObject& c = Actor(script);
    c.Velocity = core::TVec3{4, 2, 6};
    c.Acceleration = core::TVec3{1, 1, 2};
    c.SetAction(2, 0);
    // The old speed times its share plus the command's own: 4 x 0.5 + 1 = 3, 2 x 2 - 1 = 3 and 6 x
    // 0.5 + 1 = 4.
    EXPECT_EQ(c.Velocity, (core::TVec3{4 * 0.5f + 1, 2 * 2.0f - 1, 6 * 0.5f + 1}));
    // Height is the exception. Its share of 2 would make it 2, but it stays at 1, while X and Z
    // are halved.
    EXPECT_EQ(c.Acceleration, (core::TVec3{0.5f, 1, 1})) << "kept height acceleration stays without one of its own";
}

TEST_F(ActionScripts, ChildrenAndEffectsOfTheScriptStandWhereItPutsThem) {
    // The command with code 5 makes a child: first its offset, then the action and command it
    // starts with.
    const TBattleScript& script = Script("*\n" + Block(0, {FrameLine(9, 5)}) +
                                         Block(1, {"5|30 -10 5|3 0", FrameLine(0, 5)}) + Block(3, {FrameLine(8, 7)}));
    auto* owner = new TProgramOwner();
    TBActionObject& a = Actor(script);
    a.Owner = owner;
    a.Team = 2;
    a.Direction = 4;
    a.Position = core::TVec3{300, -20, 60};
    a.SetAction(1, 0);
    ASSERT_EQ(Battle->Objects.back().Name, "action");
    TBActionObject& child = *Battle->Objects.back().Object;
    ASSERT_NE(&child, &a);
    // Facing 4 mirrors X, so 300 - 30 = 270; height and depth are simply added, -20 - 10 = -30 and
    // 60 + 5 = 65.
    EXPECT_EQ(child.Position, (core::TVec3{270, -30, 65})) << "offset across by the facing";
    EXPECT_EQ(child.Action, 3u);
    EXPECT_EQ(child.PendingFrame, 8);
    EXPECT_EQ(child.User, &a);
    EXPECT_EQ(child.Source, &a);
    // The child gets the owner of its maker, while User and Source name the maker itself.
    EXPECT_EQ(child.Owner, owner);
    EXPECT_EQ(child.Team, 2);
    EXPECT_EQ(child.Direction, 4u);
    EXPECT_EQ(child.CommandLists[3], script.Refs[3]) << "the script is shared";
}

TEST_F(ActionScripts, ScriptEffectsStandAtTheirOffsetFacingTheActorsWayAndOverlaysEndWithIt) {
    const TBattleScript& script = Script("*\n" + Block(1, {"4|10 -20 0|52", "4|10 -20 0|99", FrameLine(0, 9)}));
    TBActionObject& a = Actor(script);
    a.Direction = 4;
    // New objects join at the end of the list, so this count is the index of the first effect and
    // the one after it the second, in script order.
    const size_t before = Battle->Objects.size();
    a.SetAction(1, 0);
    ASSERT_GE(Battle->Objects.size(), before + 2);
    // The cast gives null for any other class, so the assertion below checks the kind of effect
    // too.
    auto* overlay = dynamic_cast<TBEff_Paralyse*>(Battle->Objects[before].Object.get());
    auto* flash = dynamic_cast<TBEff_Hit1*>(Battle->Objects[before + 1].Object.get());
    ASSERT_TRUE(overlay && flash) << "a number without an effect of its own makes a hit flash";
    EXPECT_EQ(Battle->Objects[before + 1].Name, "eff");
    // The actor stands at 320, 0, 50 and faces 4, so 10 across gives 310.
    EXPECT_EQ(flash->Position, (core::TVec3{310, -20, 50})) << "offset across by the facing";
    EXPECT_EQ(flash->Direction, 4u);
    EXPECT_EQ(overlay->Direction, 4u);
    EXPECT_EQ(overlay->User, &a);
    RunFrames(3);
    EXPECT_FALSE(overlay->Finished) << "an overlay lasts";
    a.Destruct();
    EXPECT_TRUE(overlay->Finished) << "and ends with its owner";
}

TEST_F(ActionScripts, AfterimagesFollowTheirIntervalAndFadeOverTheirLife) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {"45|4 2 1 10|1 240 255 255 255", FrameLine(5, 30, "8 0 0")}));
    TBActionObject& a = Actor(script);
    a.SetAction(1, 0);
    // Counted after the action has started, so the increase below is the afterimage alone.
    const size_t before = Battle->Objects.size();
    RunFrames(1);
    EXPECT_EQ(Battle->Objects.size(), before);
    RunFrames(1);
    ASSERT_EQ(Battle->Objects.size(), before + 1);
    auto* mirage = dynamic_cast<TMirageObject*>(Battle->Objects.back().Object.get());
    // Position: 8 from the first frame and 1 from the first sub-step of the second bring the
    // source to 329; the afterimage stands 9 lower and 10 further back.
    ASSERT_NE(mirage, nullptr);
    EXPECT_EQ(Battle->Objects.back().Name, "mirage");
    EXPECT_EQ(mirage->Source, &a);
    EXPECT_EQ(mirage->Frame, 5);
    // Made in the first sub-step of the second frame, after that sub-step's move.
    EXPECT_EQ(mirage->Position, (core::TVec3{329, 9, 40})) << "a little lower and behind the source";
    // Life 4: the alpha loses alpha div (life - age) each frame and the scale grows by the step.
    std::vector<int32_t> alphas;
    for (int32_t f = 0; f < 3; ++f) {
        // Run directly instead of through the battle, so the source makes no more afterimages
        // meanwhile.
        mirage->Run(true);
        alphas.push_back(mirage->Color.A);
    }
    // From 240: 240 div 3 leaves 160, 160 div 2 leaves 80 and 80 div 1 leaves 0. The fourth run,
    // at the end of its life, finishes it.
    EXPECT_EQ(alphas, (std::vector<int32_t>{160, 80, 0}));
    EXPECT_FLOAT_EQ(mirage->ScaleX, 1.3f);
    EXPECT_FALSE(mirage->Finished);
    mirage->Run(true);
    EXPECT_TRUE(mirage->Finished);
}

namespace {
// Objects that fail inside the labelled methods, to read the label their report shows.
class TFailingObject : public TBActionObject {
public:
    // The report names the class and not this object name, as the expected labels show.
    TFailingObject() : TBActionObject("action") {}
    void OnActionCommand() override {
        if (FailInCommand) throw rtl::EConvertError("inside a command");
    }
    void Destruct() override {
        // Throws before the inherited method is reached, so the object is not torn down and can be
        // used by the cases that follow.
        if (FailInDestruct) throw rtl::EConvertError("inside an end");
        TBActionObject::Destruct();
    }
    bool FailInCommand = false, FailInDestruct = false;
};

} // namespace

// The cases share one object and break it, or a global it needs, in turn. What a case breaks is
// put right after it, so a new case must break nothing the loop does not restore.
TEST_F(ActionScripts, AFailureInsideTheObjectsMethodsIsReportedWithTheirLabel) {
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 1), FrameLine(1, 1)}));
    auto* failing = new TFailingObject();
    failing->TakeActionSet(script.ActionSet(game::PlayInfo->SurfaceBox->SlotSet(render::TSetSlot::BattleStatus)));
    failing->SetAction(1, 0);
    failing->Frame = 1;
    failing->ShadowOn = 1;
    failing->ShadowSprite = 1;
    // The failing object belongs to this one, so ending the parent ends the child, and the child's
    // failure is the one reported.
    auto* parent = new TFailingObject();
    failing->Owner = parent;
    const std::string message = rtl::SJ("エラーが発生しました。");
    const struct {
        std::string Label;
        std::function<void()> Work;
    } cases[] = {
        {"TFailingObject.Run : ",
         [&] {
             // The first command waits a single frame, so one run is enough to reach the next
             // command and the throw.
             failing->FailInCommand = true;
             failing->Run(true);
         }},
        {"TFailingObject.Destruct : ",
         [&] {
             failing->FailInDestruct = true;
             parent->Destruct();
         }},
        {"TFailingObject.Put : ",
         [&] {
             failing->Frame = 1;
             render::SetDevice(nullptr);
             failing->Put();
         }},
        {"TFailingObject.PutShadow : ",
         [&] {
             render::SetDevice(nullptr);
             failing->PutShadow();
         }},
        {"Create : ",
         [&] {
             // A named object without a battle to hold it cannot be made.
             BattleInfo = nullptr;
             // The constructor throws, so no object comes into being and the language releases the
             // memory. The label has no class name, unlike the others.
             new TBActionObject("action");
         }},
    };
    for (const auto& c : cases) {
        // Text left from the case before would otherwise be mixed into this one's report.
        core::ClearErrorContext();
        // The cases fail with different exception types, so the label, not the type, is what is
        // compared.
        EXPECT_ANY_THROW(c.Work()) << c.Label;
        EXPECT_EQ(core::ErrorContextText(), c.Label + message);
        // Restores the device and the battle whatever the case did, so the next case and the
        // fixture's own end find them in place.
        render::SetDevice(&Form->Device());
        BattleInfo = Battle.get();
        failing->FailInCommand = failing->FailInDestruct = false;
    }
    core::ClearErrorContext();
    failing->Run(true);
    EXPECT_EQ(core::ErrorContextText(), "") << "work that ends normally clears its label";
}
