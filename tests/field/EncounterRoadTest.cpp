// A random encounter on the road of the demo: a game saved in the dungeon's entrance hall loads there, walking
// east meets one of the dungeon's parties within the countdown, the battle begins after its cover, and when it
// ends the dungeon is back with its chips, pictures, song and the countdown drawn at the encounter; standing
// still meets nobody. Through kvrun the same walk gives the same dumps and the same request twice.
#include "battle/uBattleInfo.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;

namespace {

// In the entrance hall, with rock floor for a dozen steps east: the map's own stage.
kvtest::TPreparedSave HallSave() {
    kvtest::TPreparedSave save;
    save.Map = 2;
    save.X = 5 * 32 + 16;
    save.Y = 17 * 32 + 16;
    return save;
}

// The dungeon's countdown runs 6..12 steps of 3; a walk of 13 frames meets a party whatever the draw.
struct TEncounterRoad {
    TRoad Road;
    int64_t Loaded = Road.Then(ContinueFromSlot1).Frame;
    int64_t Walked = Road.Then(Walk(6, 13)).Frame;
};

class EncounterRoad : public kvtest::THeadlessGame {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
};

} // namespace

TEST_F(EncounterRoad, WalkingInTheDungeonMeetsAPartyAndTheBattleGivesTheDungeonBack) {
    kvtest::WritePreparedSave(Tree.Dir(), 1, HallSave());
    const TEncounterRoad r;
    StartScripted(r.Road.Script, 5);
    StepTo(r.Loaded);
    game::TPlayInfo& p = Play();
    field::TMapInfo* map = p.Map.get();
    ASSERT_EQ(p.ActiveChild, map);
    ASSERT_EQ(map->MapId, 2);
    const int32_t countdown = map->EncounterCountdown;
    EXPECT_GE(countdown, 18);
    EXPECT_LE(countdown, 36);

    int32_t steps = 0;
    while (!map->Busy && FramesRun < r.Walked) {
        const float x = map->Player->Position.X;
        StepFrames(1);
        steps += map->Player->Position.X != x;
    }
    ASSERT_TRUE(map->Busy) << "a party met within the walk";
    EXPECT_EQ(steps, (countdown + 2) / 3) << "three off the countdown for each step";
    const int32_t drawnAfresh = map->EncounterCountdown;
    EXPECT_GE(drawnAfresh, 18);
    EXPECT_LE(drawnAfresh, 36);
    const game::TBattleRequest request = p.BattleRequest;
    const int32_t first = request.Enemies[1].Id;
    EXPECT_TRUE(first == 1 || first == 2) << "the slimes or the goblins; the bats live past the chasm: " << first;
    EXPECT_EQ(request.Stage, 1);
    EXPECT_EQ((std::array<int32_t, 2>{request.Party[1].Id, int32_t(request.Party[1].X)}), (std::array{1, 450}));

    const int64_t asked = FramesRun;
    while (!p.Battle && FramesRun < asked + 100)
        StepFrames(1);
    ASSERT_NE(p.Battle, nullptr);
    EXPECT_GE(FramesRun - asked, 62) << "after the cover transition";
    EXPECT_EQ(p.ActiveChild, static_cast<core::TManagementObject*>(p.Battle.get()));
    // The battle's own copy gives the empty party slots the stage's entry point; the rest is the request.
    EXPECT_EQ(p.Battle->Request.Party[1], request.Party[1]);
    EXPECT_EQ(p.Battle->Request.Enemies[1], request.Enemies[1]);
    EXPECT_EQ(p.Battle->Request.Stage, request.Stage);
    EXPECT_TRUE(map->Frozen);
    StepFrames(20);

    // The battle ends as the battle engine ends it: its result and the end request.
    p.LastBattleResult = 1;
    p.BattleEndRequest = 1;
    while (p.Battle && FramesRun < asked + 300)
        StepFrames(1);
    ASSERT_EQ(p.Battle, nullptr);
    EXPECT_EQ(p.Map.get(), map);
    EXPECT_EQ(p.ActiveChild, map);
    EXPECT_TRUE(map->InputBlocked);
    EXPECT_FALSE(map->Frozen);
    EXPECT_EQ(map->EncounterCountdown, drawnAfresh) << "the countdown waits through the battle";
    EXPECT_EQ(map->ChipBox.ChipCount(), 21);
    EXPECT_NE(map->ChipBox.Chip(1)->Texture, nullptr);
    bool cached = false;
    for (const auto& [path, set] : p.SurfaceBox->GraphicSets)
        cached = cached || set.get() == map->Player->Sprites;
    EXPECT_TRUE(cached) << "the player's pictures are loaded again";
    EXPECT_TRUE(p.Music->BgmPlaying);
    EXPECT_EQ(p.Music->CurrentBgm, 3) << "the dungeon's song";
    StepFrames(1);
    EXPECT_FALSE(map->InputBlocked) << "for one frame";

    // The player's last step still carries over the first frame back; then he stands.
    StepFrames(1);
    const int32_t standing = map->EncounterCountdown;
    const float x = map->Player->Position.X;
    StepFrames(300);
    EXPECT_EQ(map->Player->Position.X, x);
    EXPECT_EQ(map->EncounterCountdown, standing);
    EXPECT_FALSE(map->Busy);
    EXPECT_EQ(p.Battle, nullptr);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

namespace {
class EncounterRuns : public kvtest::TScenario {};
} // namespace

TEST_F(EncounterRuns, OneSeedAndOneWalkGiveTheSameDumpsAndTheSameRequestTwice) {
    kvtest::WritePreparedSave(Tree.Dir(), 1, HallSave());
    const TEncounterRoad r;
    // The cover takes at most 77 frames and the uncover 62; the default seed's party is the lone slime.
    const int64_t inBattle = r.Walked + 77 + 62 + 5;
    const TPiece won = WinBattle(inBattle);
    const int64_t back = won.End;
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Run(r.Road.Script + won.Script, back, {}, {r.Loaded, inBattle, back}).Stop,
                  kvrun::TRunResult::TStop::FrameCount);
        std::vector<std::string> dumps{DumpText(r.Loaded), DumpText(inBattle), DumpText(back)};
        if (run == 0)
            first = dumps;
        else
            EXPECT_EQ(dumps, first) << "byte for byte";
    }
    const kvtest::TStateMap loaded = kvtest::ParseStateDump(first[0]);
    const kvtest::TStateMap battle = kvtest::ParseStateDump(first[1]);
    const kvtest::TStateMap after = kvtest::ParseStateDump(first[2]);
    EXPECT_EQ(loaded.at("play.map"), "2");
    EXPECT_EQ(loaded.at("map.encounter.off"), "0");
    EXPECT_EQ(loaded.count("battle_request.enemy.01"), 0u) << "no battle asked for yet";
    EXPECT_EQ(battle.at("play.scene"), "TBattleInfo");
    EXPECT_EQ(battle.at("battle_request.stage"), "1");
    EXPECT_EQ(battle.at("battle_request.music"), "11");
    EXPECT_EQ(battle.at("battle_request.party"), "1 0 0 0");
    EXPECT_EQ(battle.count("battle_request.enemy.01"), 1u);
    EXPECT_EQ(battle.at("battle.fighter.01.class"), "TPlayer_Will") << "the battle's own section, mid-battle";
    EXPECT_EQ(battle.at("battle.fighter.02.team"), "2");
    EXPECT_EQ(after.at("play.scene"), "TMapInfo");
    EXPECT_EQ(after.at("play.last_battle_result"), "1");
    EXPECT_EQ(after.count("battle.frame"), 0u) << "no battle, no battle section";
    // The step the player was taking when the party met him carries over into the first frame back.
    EXPECT_EQ(std::stoi(after.at("map.encounter.countdown")), std::stoi(battle.at("map.encounter.countdown")) - 3);
}
