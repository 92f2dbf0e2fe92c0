// The mirror battle: the party's opponent copies in enemy slots 1..12, the first four of the party's order at the
// mirror spots, one more copy allowed every two minutes, fallen copies leaving the field for waiting ones.
#include "MonitorFixture.h"

#include "battle/uBEnemy.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle;

namespace {

// An opponent copy for the tests, with rewards to take away.
class TTestCopy : public TBEnemyObject {
public:
    using TBEnemyObject::TBEnemyObject;
    // The rewards start above zero and the resistance at 0, so the first frame's changes to them
    // can be seen.
    static TBEnemyObject* Make(int32_t number) {
        auto* copy = new TTestCopy("enemy");
        copy->Create(number);
        copy->Experience = 50;
        copy->Money = 20;
        copy->DropChance = 10;
        copy->StealItem = 4;
        copy->Resistances[13] = 0;
        return copy;
    }
};

// Here the copy of character c stands in enemy slot c itself, so the tests use the character
// number directly as the slot.
class BattleMonitorMirror : public kvtest::TMonitorFixture {
protected:
    void SetUp() override {
        TMonitorFixture::SetUp();
        for (int32_t c = 1; c <= 12; ++c) {
            UseMaker(60 + c, &TTestCopy::Make);
            Battle->Enemies[c] = Battle->CreateEnemy(60 + c);
        }
        game::TPartyState& party = game::PlayInfo->Party;
        // Six members followed by empty places: 3, 1, 5 and 2 are shown first, then 6 and 4 wait
        // in that order.
        party.Order.Items = {3, 1, 5, 2, 6, 4, 0, 0, 0, 0, 0, 0};
        party.MemberCount = 6;
    }
    void TearDown() override {
        game::PlayInfo->Switches[200] = 0;
        TMonitorFixture::TearDown();
    }
    // The monitor at battle frame `frame`.
    void At(int32_t frame) {
        // The frame is set directly, so a test can jump over minutes with one call.
        Battle->Frame = frame;
        Monitor(26);
    }
    // The characters whose copies are shown, by enemy slot.
    std::vector<int32_t> Shown() const {
        // The result is in slot order, not party order: the first four, 3, 1, 5, 2, read as {1, 2,
        // 3, 5}.
        std::vector<int32_t> shown;
        for (int32_t c = 1; c <= 12; ++c)
            if (Battle->Enemies[c]->Active) shown.push_back(c);
        return shown;
    }
    TBCharaObject& Copy(int32_t c) { return *Battle->Enemies[c]; }
};

TEST_F(BattleMonitorMirror, TheFirstFourOfThePartyOrderStandAtTheMirrorSpots) {
    At(1);
    EXPECT_EQ(MonitorState.MonitorSlots, 4);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 5}));
    const int32_t firstFour[] = {3, 1, 5, 2};
    for (int32_t j = 1; j <= 4; ++j) {
        const TBCharaObject& copy = Copy(firstFour[j - 1]);
        // Spots are numbered from 1 in party order, so character 3 stands at MirrorSpots[1] and
        // character 2 at MirrorSpots[4].
        EXPECT_EQ(copy.Position, MirrorSpots[j]) << "copy " << firstFour[j - 1];
        EXPECT_TRUE(copy.Visible);
        EXPECT_EQ(copy.InCamera, 1);
        EXPECT_EQ(copy.Untargetable, 0);
    }
    for (int32_t c = 1; c <= 12; ++c) {
        const auto& copy = dynamic_cast<const TTestCopy&>(Copy(c));
        // The four rewards start at 50 + 20 + 10 + 4 = 84, and waiting copies lose them as well as
        // shown ones.
        EXPECT_EQ(copy.Experience + copy.Money + copy.DropChance + copy.StealItem, 0) << "copy " << c;
        EXPECT_EQ(copy.Resistances[13], 100) << "copy " << c << " cannot be defeated at once";
    }
    // Character 6 is fifth in the order, so its copy waits at the parking place.
    EXPECT_EQ(Copy(6).Position, (core::TVec3{-200, 0, 0}));
    // The monitor keeps its own copy of the party order in MonitorState.
    EXPECT_EQ(MonitorState.MirrorOrder.Items, game::PlayInfo->Party.Order.Items);
    EXPECT_EQ(Copy(12).Alive, 0) << "the twelfth copy is out while game switch 200 is clear";
    EXPECT_EQ(Copy(11).Alive, 1);
}

TEST_F(BattleMonitorMirror, TheTwelfthCopyFightsOnceGameSwitch200IsSet) {
    // Set before the first frame, which is where the twelfth copy is put out of the fight.
    game::PlayInfo->Switches[200] = 1;
    At(1);
    EXPECT_EQ(Copy(12).Alive, 1);
}

TEST_F(BattleMonitorMirror, OneMoreCopyEveryTwoMinutesUpToTheParty) {
    At(1);
    // At 60 frames a second two minutes are 7200 frames. At 7180 four slots remain; 7200 opens a
    // fifth for character 6 and 14400 a sixth for character 4; 21600 adds none, as the party has
    // six members.
    struct {
        int32_t Frame;
        std::vector<int32_t> Shown;
    } const steps[] = {
        {20, {1, 2, 3, 5}},      {7180, {1, 2, 3, 5}},        {7200, {1, 2, 3, 5, 6}},
        {7220, {1, 2, 3, 5, 6}}, {14400, {1, 2, 3, 4, 5, 6}}, {21600, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& step : steps) {
        At(step.Frame);
        EXPECT_EQ(Shown(), step.Shown) << "frame " << step.Frame;
    }
    EXPECT_EQ(MonitorState.MonitorSlots, 6) << "never more than the party's members";
    // The point is random, so the test can only ask whether it is walkable.
    EXPECT_TRUE(Stage->InWalkArea(int32_t(Copy(6).Position.X), int32_t(Copy(6).Position.Z)))
        << "an entering copy comes at a random walkable point";
}

TEST_F(BattleMonitorMirror, AFallenCopyLeavesAfterSixtyFramesForTheFirstWaitingOne) {
    At(1);
    Copy(1).Alive = 0;
    Copy(1).DeathFrames = 59;
    // Frame 40 is a multiple of 20, so the check does run and it is the 59 that keeps copy 1 on
    // the field.
    At(40);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 5})) << "down for 59 frames still counts";
    Copy(1).DeathFrames = 60;
    // Copy 1 is now due to leave, but 50 is not a multiple of 20, so nothing changes until frame
    // 60.
    At(50);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 5})) << "checked only every 20 frames";
    At(60);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2, 3, 5, 6})) << "copy 6 is the first waiting in the party order";
    EXPECT_EQ(Copy(1).Position, (core::TVec3{-200, 0, 0}));
    EXPECT_EQ(Copy(1).Untargetable, 1);
    // A waiting copy that is down never enters.
    Copy(4).Alive = 0;
    // Copy 6 falls while copy 4, the last one waiting, is down too, so the freed place stays empty
    // although four slots are allowed.
    Copy(6).Alive = 0;
    Copy(6).DeathFrames = 60;
    At(80);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2, 3, 5}));
}

TEST_F(BattleMonitorMirror, TheChecksRepeatInEveryFrameTheBattleIsPausedOnAMultipleOfTwenty) {
    At(1);
    Battle->Paused = 1;
    // Each call on frame 7200 opens a slot, so two calls take the count from 4 to 6.
    At(7200);
    At(7200);
    EXPECT_EQ(MonitorState.MonitorSlots, 6) << "the frame counter stands still, the checks do not";
}

TEST_F(BattleMonitorMirror, PlacingAMirrorEnemyShowsOrHidesIt) {
    TBCharaObject& copy = Copy(7);
    // The arguments are the enemy slot, whether to show it, and the mirror spot; spot 2 is (130,
    // 0, 90).
    PlaceMirrorEnemy(7, true, 2);
    EXPECT_EQ(copy.Position, (core::TVec3{130, 0, 90}));
    EXPECT_EQ(copy.Active, 1);
    EXPECT_TRUE(copy.Visible);
    EXPECT_EQ(copy.InCamera, 1);
    EXPECT_EQ(copy.Untargetable, 0);
    PlaceMirrorEnemy(7, false, 3);
    EXPECT_EQ(copy.Position, (core::TVec3{-200, 0, 0})) << "hidden, the spot does not matter";
    EXPECT_EQ(copy.Active, 0);
    EXPECT_FALSE(copy.Visible);
    EXPECT_EQ(copy.InCamera, 0);
    EXPECT_EQ(copy.Untargetable, 1);
    // Spot 0 stands for no fixed spot: the copy comes at some walkable point instead.
    PlaceMirrorEnemy(7, true, 0);
    EXPECT_TRUE(Stage->InWalkArea(int32_t(copy.Position.X), int32_t(copy.Position.Z)));
    Battle->Enemies[13] = nullptr;
    EXPECT_NO_THROW(PlaceMirrorEnemy(13, true, 1)) << "an empty slot";
    EXPECT_NO_THROW(PlaceMirrorEnemy(40, true, 1)) << "no such slot";
}

} // namespace
