// Demo enemies in whole battle frames: the walker closes in on a passive fighter and claws it, the floater
// keeps its height, enemies of a preloaded kind share rules and cooldowns, and the factory's fallbacks.
#include "BattleFixture.h"
#include "EnemyPlacing.h"

#include "battle/uBEnemy.h"
#include "battle/uBFactory.h"
#include "battle/uBUseObject.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace kvtest {
namespace {

using battle::TBEnemyObject;

// Puts demo enemies into the fixture's battle and watches them by stepping whole frames, by
// calling a brain's step directly, or by asking the factory for one. SetUp sets the difficulty
// after the fixture is up and before an enemy exists, because an enemy's brain takes its level
// from it when made. Enemies stand in the numbered slots, and the passive member gives them
// something to aim at.
class EnemyBattle : public TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        game::PlayInfo->Options.Difficulty = 3;
    }
    TBEnemyObject& Enemy(int32_t number, int32_t slot, float x, float z = 100) {
        return PlaceEnemy(*Battle, number, slot, x, z);
    }
    // A passive party member in slot 1 at (x, z).
    TTestFighter& Member(float x, float z = 100) {
        TTestFighter& m = Fighter(DemoEnemy(), Vitals(400), 1, 1);
        m.Position = core::TVec3{x, 0, z};
        return m;
    }
};

TEST_F(EnemyBattle, TheWalkerClosesInOnAPassiveFighterAndClawsIt) {
    // It stands 170 pixels away, already at its preferred depth gap of 10.
    TBEnemyObject& walker = Enemy(1, 1, 320, 110);
    TTestFighter& member = Member(150);
    // Zero means "not seen yet", which works because frames count from 1. It also makes the checks
    // below fail if the walker never gets near or never attacks, since 0 is not greater than 60 or
    // than firstNear.
    int32_t firstAttack = 0, firstNear = 0;
    for (int32_t frame = 1; frame <= 600; ++frame) {
        StepBattle(1);
        if (!firstNear && walker.Brain->Target && walker.Brain->AtPreferredDistance()) firstNear = frame;
        if (!firstAttack && walker.Action == 100) firstAttack = frame;
    }
    EXPECT_EQ(walker.Brain->Target, &member);
    EXPECT_GT(firstNear, 60) << "nothing moves before frame 60";
    EXPECT_GT(firstAttack, firstNear) << "it attacks once it is near";
    EXPECT_LT(member.Vitals.HP, 400);
    EXPECT_EQ(walker.Brain->Level, 10);
}

TEST_F(EnemyBattle, TheFloaterHoldsItsHeight) {
    TBEnemyObject& floater = Enemy(4, 1, 500);
    Member(150);
    ASSERT_TRUE(floater.Floating);
    // Both start at the far end of the scale, so the first frame replaces them. As y shrinks
    // upwards, the lowest point is the maximum; two equal results mean the height never changed.
    float lowest = -1000, highest = 0;
    const float startX = floater.Position.X;
    for (int32_t frame = 1; frame <= 400; ++frame) {
        StepBattle(1);
        lowest = std::max(lowest, floater.Position.Y);
        highest = std::min(highest, floater.Position.Y);
    }
    EXPECT_EQ(lowest, -80.0f) << "y is negative upwards";
    EXPECT_EQ(highest, -80.0f);
    EXPECT_LT(floater.Position.X, startX) << "it flies towards its target";
}

TEST_F(EnemyBattle, EnemiesOfAPreloadedKindShareRulesAndCooldownsAndFreeingOneFreesNothingShared) {
    // The kind must be loaded before the two enemies are made, as they take their rules and
    // command lists from it instead of reading their own.
    Battle->PreloadEnemy(1);
    battle::TBEnemyBufferObject* kind = Battle->FindPreloadedEnemy(1);
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(kind->Line);
    TBEnemyObject& a = Enemy(1, 1, 200, 110);
    TBEnemyObject& b = Enemy(1, 2, 200, 90);
    TTestFighter& member = Member(230);
    EXPECT_EQ(a.Brain->Rules, kind->Brain->Rules);
    EXPECT_EQ(b.Brain->Rules, kind->Brain->Rules);
    EXPECT_TRUE(a.SharedScripts && a.Brain->SharedRules);
    EXPECT_EQ(a.CommandLists[100], kind->ActionSet.CommandLists->operator[](100));
    EXPECT_EQ(a.Name, kind->Line->Name);
    // Facing its target close by, a's frame offers the claw and starts its cooldown for both.
    battle::TCpuRule& claw = *(*kind->Brain->Rules)[0];
    // PlaceEnemy leaves it facing left, but the member stands to its right, at 230 against 200.
    a.Direction = 6;
    a.Brain->Step();
    ASSERT_EQ(a.Brain->Candidates.size(), 1u);
    EXPECT_EQ(claw.CooldownLeft, claw.Cooldown);
    b.Brain->Step();
    EXPECT_TRUE(b.Brain->Candidates.empty()) << "the claw cools down for b too";
    // There is one counter for both, so b's step takes a frame off the cooldown that a started.
    EXPECT_EQ(claw.CooldownLeft, claw.Cooldown - 1);

    a.Finished = true;
    Battle->RemoveDeadObjects();
    // The object is gone by now, so its pointer serves only for comparison and must not be
    // followed.
    ASSERT_FALSE(Listed(&a));
    EXPECT_EQ(kind->Brain->Rules->size(), 1u);
    // The reference taken earlier would dangle if a had freed the rules with itself.
    EXPECT_EQ(b.Brain->Rules->front().get(), &claw);
    b.SetAction(100, 0);
    EXPECT_EQ(b.Action, 100u) << "the shared lists still run";
    StepBattle(5);
    EXPECT_TRUE(Listed(&b));
    (void)member;
}

TEST_F(EnemyBattle, UnlistedAndNotYetBuiltEnemyNumbersGiveAPlainEnemy) {
    TBEnemyObject* plain = Battle->CreateEnemy(2);
    // Comparing typeid demands exactly the plain class; a dynamic_cast would let a derived class
    // pass.
    EXPECT_EQ(typeid(*plain), typeid(TBEnemyObject));
    testing::internal::CaptureStderr();
    TBEnemyObject* fireBug = Battle->CreateEnemy(18);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(typeid(*fireBug), typeid(TBEnemyObject));
    EXPECT_NE(said.find("TEnemy_FireBug"), std::string::npos) << said;
    EXPECT_NE(said.find("18"), std::string::npos);
    // The demo has no files for enemy 18.
    core::HaltRequested = false;

    struct TBug : TBEnemyObject {
        static TBEnemyObject* Make(int32_t number) {
            auto* e = new TBug;
            e->Create(number);
            return e;
        }
    };
    battle::enemies::Register(18, &TBug::Make);
    EXPECT_EQ(typeid(*Battle->CreateEnemy(18)), typeid(TBug));
    // The registry is not part of the battle, so an entry left behind would hand this local class
    // to later tests.
    battle::enemies::Unregister(18);
    core::HaltRequested = false;
    EXPECT_EQ(Battle->CreateMagic(4, *plain, nullptr, 100), nullptr);
}

} // namespace
} // namespace kvtest
