// The mini-game: its rules scene until the player has seen them, member 1 held in place without MP, the flyers
// launched by the schedule (two in one frame when two rows share a second), the count of those hit, and the
// results scene at 90 seconds before the battle ends with the player's MP given back.
#include "MonitorFixture.h"

#include "battle/uBEnemy.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Switch 275 tells the monitor that the player has seen the rules. SetUp sets it, so tests begin
// in the game itself; the rules test clears it again.
class BattleMonitorMiniGame : public kvtest::TMonitorFixture {
protected:
    void SetUp() override {
        TMonitorFixture::SetUp();
        // Blocks 101 to 103 are flight actions, each with its own frame; the tests below meet
        // flyers in 101 and 103.
        FlyerSet = Script("*\n" + Block(1, {FrameLine(0, 1000)}) + Block(101, {FrameLine(1, 1000)}) +
                          Block(102, {FrameLine(2, 1000)}) + Block(103, {FrameLine(3, 1000)}))
                       .ActionSet(&Frames);
        UseMaker(73, &MakeFlyer);
        Player = &MemberAt(1, 1);
        // The monitor keeps this 77 in Variables[90] while the game holds MP at 0, and the last
        // test expects it back.
        Player->Vitals.MP = 77;
        game::PlayInfo->Switches[275] = 1;
    }
    void TearDown() override {
        // PlayInfo is shared between tests, so the switch is put back before the base class tears
        // down.
        game::PlayInfo->Switches[275] = 0;
        TMonitorFixture::TearDown();
    }
    // Static because UseMaker takes a plain function with no fixture object, which is also why
    // FlyerSet is static.
    static TBEnemyObject* MakeFlyer(int32_t number) {
        auto* flyer = new TBEnemyObject("enemy");
        flyer->Create(number);
        flyer->TakeActionSet(FlyerSet);
        return flyer;
    }
    std::vector<TBCharaObject*> Flyers() const {
        std::vector<TBCharaObject*> flyers;
        // The count starts at slot 2, so an enemy in slot 1 is not taken for a flyer.
        for (int32_t k = 2; k <= 32; ++k)
            if (Battle->Enemies[k]) flyers.push_back(Battle->Enemies[k]);
        return flyers;
    }
    // Frames in which every flyer gets past the player before the monitor looks, until the game has counted
    // `frames` frames.
    void PlayUntil(int32_t frames) {
        // The loop ends only if the monitor is really counting: rules seen, battle not paused, and
        // `frames` at most 5400, since the count stands still once the results scene starts.
        while (MonitorState.MiniGameFrames < frames) {
            // At X 700 a flyer leaves without being counted as hit, so none pile up and
            // Variables[30] stays unchanged.
            for (TBCharaObject* flyer : Flyers())
                flyer->Position.X = 700;
            MonitorFrames(20, 1);
        }
    }

    static inline TBActionSet FlyerSet;
    kvtest::TTestFighter* Player = nullptr;
};

TEST_F(BattleMonitorMiniGame, TheRulesSceneShowsUntilItsScriptSetsFlagThree) {
    game::PlayInfo->Switches[275] = 0;
    // A leftover count from an earlier game; the monitor must reset it to 0.
    game::PlayInfo->Variables[30] = 9;
    // Event 19 is the rules scene and 20 the results scene, while 0 means the game is being
    // played.
    EXPECT_EQ(MonitorFrames(20, 3), 19);
    EXPECT_EQ(MonitorState.MiniGameFrames, 0) << "the rules scene is not played time";
    EXPECT_EQ(game::PlayInfo->Variables[30], 0);
    // Variables[31] is the number of the next row to launch, so it starts at 1.
    EXPECT_EQ(game::PlayInfo->Variables[31], 1);
    EXPECT_EQ(game::PlayInfo->Variables[90], 77);
    EXPECT_EQ(Battle->ItemsForbidden, 1);
    EXPECT_EQ(Battle->PartyChangeForbidden, 1);
    EXPECT_NE(Battle->FindPreloadedEnemy(73), nullptr);
    EXPECT_EQ(Player->Vitals.MP, 77) << "nothing else runs";
    Flags[3] = 1;
    EXPECT_EQ(MonitorFrames(20, 1), 0);
    EXPECT_EQ(MonitorState.MiniGameFrames, 1);
    EXPECT_EQ(Player->Vitals.MP, 0);

    // A player who has seen the rules before goes straight to the game.
    Flags.Fill(0);
    // With the flags cleared as in a new battle, the switch alone skips the scene, and the monitor
    // sets flag 3 itself.
    game::PlayInfo->Switches[275] = 1;
    EXPECT_EQ(MonitorFrames(20, 1), 0);
    EXPECT_EQ(Flags[3], 1);
}

TEST_F(BattleMonitorMiniGame, ThePlayerStandsStillWithoutMpAndPausedFramesAreNotCounted) {
    // X and Z are forced to 400 and 100, but Y keeps its -30, so only the place on the ground is
    // fixed.
    Player->Position = core::TVec3{100, -30, 250};
    // The fraction collected towards the next MP point has to be cleared as well as the MP.
    Player->Ailments.Real(AilmentMPAccumulator) = 0.5f;
    MonitorFrames(20, 1);
    EXPECT_EQ(Player->Position, (core::TVec3{400, -30, 100}));
    EXPECT_EQ(Player->Vitals.MP, 0);
    EXPECT_EQ(Player->Ailments.Real(AilmentMPAccumulator), 0.0f);
    Battle->Paused = 1;
    // Were a paused frame to run the game, X would jump back to 400 and the count would pass 1.
    Player->Position.X = 5;
    EXPECT_EQ(MonitorFrames(20, 5), 0);
    EXPECT_EQ(MonitorState.MiniGameFrames, 1);
    EXPECT_EQ(Player->Position.X, 5.0f);
}

TEST_F(BattleMonitorMiniGame, FlyersEnterBySchedulePairsSharingASecondTogether) {
    // A row starts in the frame that begins with 60 x its second already counted: 60 counted
    // frames show nothing yet, the next one launches row 1.
    PlayUntil(60);
    EXPECT_TRUE(Flyers().empty()) << "nothing in the first second";
    MonitorFrames(20, 1);
    ASSERT_EQ(Flyers().size(), 1u) << "row 1 at second 1";

    // 3600 / 60 = second 60. Rows 1 to 30 are gone by then, so the next row is 31, and launching
    // two moves it to 33.
    PlayUntil(3600);
    EXPECT_TRUE(Flyers().empty());
    EXPECT_EQ(game::PlayInfo->Variables[31], 31);
    MonitorFrames(20, 1);
    const std::vector<TBCharaObject*> pair = Flyers();
    ASSERT_EQ(pair.size(), 2u) << "rows 31 and 32, both at second 60";
    EXPECT_EQ(game::PlayInfo->Variables[31], 33);
    const float heights[] = {-20, -60};
    for (size_t i = 0; i < 2; ++i) {
        const TBCharaObject& flyer = *pair[i];
        EXPECT_EQ(flyer.Number, 73);
        // Both enter left of the stage facing right, towards the player held at X 400; the height
        // alone tells them apart.
        EXPECT_EQ(flyer.Position, (core::TVec3{-50, heights[i], 100}));
        EXPECT_EQ(flyer.Direction, 6u);
        EXPECT_EQ(flyer.Ghost, 1);
        EXPECT_EQ(flyer.OnGround, 0);
        EXPECT_EQ(flyer.Action, 101u);
        EXPECT_EQ(flyer.Team, 2);
        EXPECT_EQ(Battle->Request.Enemies[flyer.TeamSlot].Id, 73);
    }
    // Earlier flyers have freed their slots, so the search begins at 2 again.
    EXPECT_EQ(pair[0]->TeamSlot, 2) << "the first empty slots";
    EXPECT_EQ(pair[1]->TeamSlot, 3);
}

TEST_F(BattleMonitorMiniGame, AHitFlyerCountsAndOneThatGetsPastDoesNot) {
    PlayUntil(1200);
    MonitorFrames(20, 1);
    // Row 11 (second 20) has just started.
    std::vector<TBCharaObject*> flyers = Flyers();
    ASSERT_EQ(flyers.size(), 1u);
    EXPECT_EQ(flyers[0]->Action, 103u);
    // One short of the limit, so the flyer must stay in play.
    flyers[0]->Position.X = 699;
    MonitorFrames(20, 1);
    EXPECT_EQ(Flyers().size(), 1u) << "short of x 700";
    // Stunned is what marks a flyer as hit; the monitor then removes it and raises Variables[30].
    flyers[0]->Stunned = 1;
    MonitorFrames(20, 1);
    EXPECT_TRUE(Flyers().empty());
    EXPECT_EQ(game::PlayInfo->Variables[30], 1) << "hit";
    // The request entry is cleared along with the flyer in slot 2.
    EXPECT_EQ(Battle->Request.Enemies[2].Id, 0);
    // 1320 / 60 = second 22, when the next flyer used here starts.
    PlayUntil(1320);
    MonitorFrames(20, 1);
    ASSERT_EQ(Flyers().size(), 1u);
    Flyers()[0]->Position.X = 700;
    MonitorFrames(20, 1);
    EXPECT_TRUE(Flyers().empty());
    EXPECT_EQ(game::PlayInfo->Variables[30], 1) << "past the player uncounted";
}

TEST_F(BattleMonitorMiniGame, AfterNinetySecondsTheResultsSceneRunsThenTheBattleEnds) {
    int32_t launched = 0;
    // 90 seconds x 60 frames. Each flyer is pushed to X 700 before the next frame removes it, so
    // it is added to `launched` exactly once.
    while (MonitorState.MiniGameFrames < 5400) {
        for (TBCharaObject* flyer : Flyers())
            flyer->Position.X = 700;
        MonitorFrames(20, 1);
        launched += int32_t(Flyers().size());
    }
    EXPECT_EQ(launched, MiniGameRowCount) << "every row once";
    // One past the last row launched; the results scene then counts this same variable down.
    EXPECT_EQ(game::PlayInfo->Variables[31], 51);
    EXPECT_EQ(MonitorFrames(20, 1), 20);
    EXPECT_EQ(game::PlayInfo->Variables[31], 50);
    EXPECT_EQ(MonitorFrames(20, 1), 20);
    EXPECT_EQ(game::PlayInfo->Variables[31], 49) << "lowered in each frame of the scene";
    EXPECT_EQ(MonitorState.MiniGameFrames, 5400);
    EXPECT_EQ(Battle->Over, 0);

    // Slot 1 lies outside what Flyers() looks at, so this enemy shows that the final clearing
    // covers more than the flyers. The pointer is afterwards only looked up in the list, never
    // read, since the object may be gone.
    const kvtest::TTestFighter* stray = &EnemyAt(1);
    Battle->Request.Enemies[1].Id = 1;
    Flags[2] = 1;
    EXPECT_EQ(MonitorFrames(20, 1), 0);
    EXPECT_FALSE(Listed(stray)) << "every enemy goes, slot 1 too";
    EXPECT_EQ(Battle->Request.Enemies[1].Id, 0);
    EXPECT_EQ(Battle->Over, 1);
    EXPECT_EQ(Battle->Result, 1);
    EXPECT_EQ(Battle->NoRewards, 1);
    EXPECT_EQ(Player->Vitals.MP, 77);
    // One more frame after the decision: the MP would drop to 0 again if the game still held it
    // there.
    MonitorFrames(20, 1);
    EXPECT_EQ(Player->Vitals.MP, 77) << "no longer taken once decided";
}

} // namespace
