// Scenes along the demo's road, run with a script and a seed: a new game, a battle won and lost, a change of map
// and the camp menu, checked through the state dump of kvrun's loop and, stepping in process, through the root
// object itself.
#include "support/DemoRoad.h"
#include "battle/uBChr.h"
#include "battle/uBSMResult.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "core/uError.h"
#include "core/uStateDump.h"
#include "field/uMapInfo.h"
#include "game/uBattleRequest.h"
#include "game/uDataTables.h"
#include "game/uPlayInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/system/Application.h"
#include "rtl/Exceptions.h"
#include "support/Golden.h"
#include "support/HeadlessGame.h"
#include "support/Scenario.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {
class DemoRoad : public kvtest::TScenario {};

// The places of the road, the frame each is reached at.
struct TBattleRoad {
    TRoad Road;
    int64_t OnMap = 0, Covering = 0, InBattle = 0, BackOnMap = 0, OnMap2 = 0, InCampMenu = 0;

    TBattleRoad() {
        OnMap = Road.Then(NewGame).Frame;
        InBattle = Road.Then(WalkIntoBattle).Frame;
        // Half-way through the cover drawn at random, which begins within the walk's 13 frames after the gate.
        Covering = InBattle - 62 - 5 - 77 + 30;
        BackOnMap = Road.Then(WinBattle).Frame;
        OnMap2 = Road.Then(ChangeMap).Frame;
        InCampMenu = Road.Then(OpenCampMenu).Frame;
    }
};
} // namespace

TEST_F(DemoRoad, NewGameBattleWonAnotherMapAndTheCampMenuForEitherCover) {
    const TBattleRoad r;
    std::set<std::string> covers;
    // Two seeds that draw the two cover transitions before the battle.
    for (uint32_t seed : {1u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Seed = seed;
        ASSERT_EQ(
            Run(r.Road.Script, r.InCampMenu, {}, {r.OnMap, r.Covering, r.InBattle, r.BackOnMap, r.OnMap2, r.InCampMenu})
                .Stop,
            TStop::FrameCount);
        const kvtest::TStateMap onMap = Dump(r.OnMap), covering = Dump(r.Covering), inBattle = Dump(r.InBattle),
                                back = Dump(r.BackOnMap), map2 = Dump(r.OnMap2), menu = Dump(r.InCampMenu);
        EXPECT_EQ(onMap.at("play.scene"), "TMapInfo");
        EXPECT_EQ(onMap.at("play.map"), "1");
        EXPECT_EQ(onMap.at("party.active"), "1 0 0 0");
        EXPECT_FALSE(onMap.count("play.transition"));
        covers.insert(covering.at("play.transition"));

        EXPECT_EQ(inBattle.at("play.scene"), "TBattleInfo");
        EXPECT_FALSE(inBattle.count("play.transition"));
        EXPECT_EQ(inBattle.at("play.battles"), "1");
        EXPECT_EQ(inBattle.at("battle_request.party"), "1 0 0 0");
        EXPECT_EQ(inBattle.at("battle_request.stage"), "1");
        EXPECT_EQ(inBattle.at("battle_request.music"), "11");
        EXPECT_TRUE(inBattle.count("battle_request.enemy.01")) << "enemy party 1 stands in the first slots";
        EXPECT_EQ(inBattle.at("play.last_battle_result"), "0");

        // The goblins of the other draw outlast Will's chain; the lone slime of seed 1 falls to it.
        if (seed != 1) continue;
        EXPECT_EQ(back.at("play.scene"), "TMapInfo");
        EXPECT_EQ(back.at("play.map"), "2") << "the dungeon where the party was met";
        EXPECT_EQ(back.at("play.last_battle_result"), "1");
        EXPECT_FALSE(back.count("play.transition"));
        EXPECT_GT(std::stoi(back.at("chara.01.exp")), std::stoi(onMap.at("chara.01.exp"))) << "the slime's experience";
        EXPECT_EQ(std::stoi(back.at("play.money")), std::stoi(onMap.at("play.money")) + 6) << "the slime's money";
        EXPECT_EQ(back.at("var.061"), "1") << "Will's battles";
        // The battle's HP in whole points, the tenths the battle does not see kept.
        EXPECT_EQ(std::stoi(back.at("chara.01.hp")) % 10, std::stoi(onMap.at("chara.01.hp")) % 10);
        EXPECT_LE(std::stoi(back.at("chara.01.hp")), std::stoi(back.at("chara.01.max_hp")));
        EXPECT_EQ(inBattle.at("battle.fighter.01.class"), "TPlayer_Will");

        EXPECT_EQ(map2.at("play.map"), "1") << "through the gate back to the town";
        EXPECT_EQ(map2.at("play.scene"), "TMapInfo");
        EXPECT_EQ(menu.at("play.scene"), "TStatusInfo");
        EXPECT_EQ(menu.at("play.map"), "1");
    }
    EXPECT_EQ(covers, (std::set<std::string>{"TTransInfo1", "TTransInfo2"}));
}

TEST_F(DemoRoad, TheBattleShowsItsPanelsAndAWonBattleItsResultScreen) {
    TRoad road;
    road.Then(NewGame).Then(WalkIntoBattle);
    const int64_t inBattle = road.Frame;
    const int64_t back = road.Then(WinBattle).Frame;
    // WinBattle's confirm comes 405 frames into it, the result screen laid out by then.
    const int64_t result = inBattle + 400;
    Seed = 1;
    ASSERT_EQ(Run(road.Script, back, {inBattle + 30, result}, {result}).Stop, TStop::FrameCount);
    EXPECT_EQ(Dump(result).at("battle.focus"), "TBSMShowResult");
    kvtest::ExpectMatchesGolden(Frame(inBattle + 30), "battle_scene_panels");
    kvtest::ExpectMatchesGolden(Frame(result), "battle_scene_result");
}

namespace {
// The same road stepped frame by frame in the test, looking at the root object between frames.
class DemoRoadInProcess : public kvtest::THeadlessGame {};
} // namespace

TEST_F(DemoRoadInProcess, ALostEncounterEndsTheGameOnTheTitle) {
    TRoad road;
    road.Then(NewGame).Then(WalkIntoBattle);
    const int64_t inBattle = road.Frame;
    // Confirm on the result screen of the lost battle, once the fighters have come to rest.
    const std::string confirm =
        std::to_string(inBattle + 900) + " 1 button 0 down\n" + std::to_string(inBattle + 902) + " 1 button 0 up\n";
    StartScripted(road.Script + confirm, 1);
    StepTo(inBattle);
    ASSERT_NE(battle::BattleInfo, nullptr);
    battle::TBCharaObject& will = *battle::BattleInfo->Players[1];
    will.AddHP(-will.Vitals.HP, false);
    StepTo(inBattle + 899);
    ASSERT_NE(battle::BattleInfo, nullptr);
    EXPECT_EQ(battle::BattleInfo->Result, 2);
    EXPECT_EQ(battle::BattleInfo->Focus, battle::BattleInfo->ResultScreen.get());
    // The title follows the cover at once.
    StepTo(inBattle + 902 + 77 + 5);
    EXPECT_EQ(game::PlayInfo->ActiveChild, game::PlayInfo->Title.get()) << "the encounter's defeat ends the game";
    EXPECT_EQ(game::PlayInfo->LastBattleResult, 2);
}

// Losing to Will's copy with no input takes it thousands of frames, so the test fells Will itself as the battle
// begins; the sign's battle goes on after the defeat, where the encounter's ends the game.
TEST_F(DemoRoadInProcess, TheTownSignsBattleIsLostToWillsCopyAndTheGameGoesOnInTheTown) {
    TRoad road;
    road.Then(NewGame);
    const int64_t inBattle = road.Then(DuelWithTheCopy).Frame;
    // Confirm on the lost battle's result screen once everyone has come to rest.
    const int64_t back = road.Then(Wait(899)).Then(Tap(Confirm, 2 + 77 + 62 + 5)).Frame;
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (Form) Form->FormDestroy();
        Form.reset();
        FramesRun = 0;
        StartScripted(road.Script, 3);
        StepTo(inBattle);
        ASSERT_NE(battle::BattleInfo, nullptr);
        std::vector<std::string> dumps{core::StateDump().Text()};
        battle::TBCharaObject& will = *battle::BattleInfo->Players[1];
        will.AddHP(-will.Vitals.HP, false);
        StepTo(back);
        dumps.push_back(core::StateDump().Text());
        if (run == 0)
            first = dumps;
        else
            EXPECT_EQ(dumps, first) << "the same seed and script, the same dumps";
    }
    const kvtest::TStateMap fight = kvtest::ParseStateDump(first[0]), after = kvtest::ParseStateDump(first[1]);
    // The sign's request: no game over, song 11 on stage 1, Will against his copy; the player before the sign.
    const std::pair<const char*, const char*> asked[] = {{"play.scene", "TBattleInfo"},
                                                         {"map.event.running", "30"},
                                                         {"battle_request.game_over", "0"},
                                                         {"battle_request.music", "11"},
                                                         {"battle_request.stage", "1"},
                                                         {"battle_request.party", "1 0 0 0"},
                                                         {"battle_request.enemy.01", "61"},
                                                         {"battle.fighter.01.class", "TPlayer_Will"},
                                                         {"battle.fighter.02.class", "TEnemyD_Will"}};
    for (const auto& [key, value] : asked)
        EXPECT_EQ(fight.at(key), value) << key;
    EXPECT_EQ(fight.at(kvtest::ActorKey(fight, "player", "x")), "352");
    EXPECT_EQ(fight.at(kvtest::ActorKey(fight, "player", "facing")), "4");
    EXPECT_EQ(fight.count("battle_request.enemy.02"), 0u) << "the copy alone";
    EXPECT_EQ(fight.count("battle.fighter.03.class"), 0u);
    EXPECT_EQ(after.at("play.scene"), "TMapInfo") << "the map, not the title";
    EXPECT_EQ(after.at("play.map"), "1");
    EXPECT_EQ(after.at("play.last_battle_result"), "2");
    EXPECT_EQ(after.count("battle.frame"), 0u);
    EXPECT_EQ(after.at("map.event.running"), "30") << "the sign's word for the defeat waits";
    EXPECT_EQ(after.at("window.msg1.shown"), "1");
}

TEST_F(DemoRoadInProcess, TheScriptPlaysFrameByFrameAndTheSeedRepeatsTheRun) {
    const TBattleRoad r;
    StartScripted(r.Road.Script, 4);
    game::TPlayInfo& p = *game::PlayInfo;
    std::vector<std::string> dumps;
    auto at = [&](int64_t frame) {
        StepTo(frame);
        dumps.push_back(core::StateDump().Text());
    };
    at(r.OnMap);
    ASSERT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(p.Map->MapId, 1);
    const int32_t encounter = p.Map->EncounterMax;
    at(r.Covering);
    EXPECT_NE(p.Transition, nullptr);
    at(r.InBattle);
    ASSERT_NE(p.Battle, nullptr);
    EXPECT_EQ(p.ActiveChild, p.Battle.get());
    EXPECT_EQ(p.Transition, nullptr);
    at(r.BackOnMap);
    EXPECT_EQ(p.Battle, nullptr);
    EXPECT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(p.LastBattleResult, 1);
    EXPECT_EQ(p.Statistics.BattleCount, 1);
    at(r.InCampMenu);
    EXPECT_EQ(p.ActiveChild, p.StatusInfo.get());
    EXPECT_EQ(p.Map->MapId, 1);
    EXPECT_EQ(FramesRun, r.InCampMenu);

    // A second start with the same seed draws the same: the encounter count of map 1, the transitions.
    Form->FormDestroy();
    Form.reset();
    const std::vector<std::string> first = std::move(dumps);
    dumps.clear();
    StartScripted(r.Road.Script, 4);
    at(r.OnMap);
    EXPECT_EQ(game::PlayInfo->Map->EncounterMax, encounter);
    for (int64_t frame : {r.Covering, r.InBattle, r.BackOnMap, r.InCampMenu})
        at(frame);
    EXPECT_EQ(dumps, first);
}

TEST_F(DemoRoadInProcess, NoFrameRunsOnceTheGameHasClosed) {
    StartScripted(QuitFromTitle(20).Script, 1);
    StepFrames(50);
    EXPECT_TRUE(platform::Application().IsTerminated());
    EXPECT_EQ(FramesRun, 19);
}

namespace {
// An actor whose run fails the way a broken script would.
class TFailingActor : public battle::TBActionObject {
public:
    TFailingActor() : TBActionObject("action") {}
    void Run(bool) override { throw rtl::ERangeError("Range check error: index 300 outside 0..256"); }
};
} // namespace

TEST_F(DemoRoadInProcess, AFaultInABattleFrameWritesTheBattlesObjectsBesideTheReport) {
    TRoad road;
    road.Then(NewGame).Then(WalkIntoBattle);
    StartScripted(road.Script, 1);
    StepTo(road.Frame);
    ASSERT_NE(battle::BattleInfo, nullptr);
    new TFailingActor;
    const size_t objects = battle::BattleInfo->Objects.size();
    // The frame as the game's loop runs it, under the frame guard.
    core::RunGuarded([&] { StepFrames(1); });
    ASSERT_FALSE(Boxes.empty()) << "the frame guard reports the fault";
    std::ifstream in(std::filesystem::path(core::ExeDir) / "chrstatus.log", std::ios::binary);
    ASSERT_TRUE(in) << "chrstatus.log";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines.size(), objects);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("chr:", 0), 0u) << lines.front();
    EXPECT_EQ(lines.back().rfind("other,", 0), 0u) << lines.back();
}

TEST_F(DemoRoadInProcess, ABattleLostToWillsCopyThatGoesOnReturnsToTheMap) {
    TRoad road;
    road.Then(NewGame);
    const int64_t onMap = road.Frame;
    // Confirm on the lost battle's result screen once everyone has come to rest.
    const int64_t confirm = onMap + 900;
    StartScripted(road.Script + std::to_string(confirm) + " 1 button 0 down\n" + std::to_string(confirm + 2) +
                      " 1 button 0 up\n",
                  1);
    StepTo(onMap);
    game::TPlayInfo& p = *game::PlayInfo;
    // The event battle against Will's copy alone, as a battle event that goes on after a defeat asks for it.
    game::TBattleRequest request;
    const std::array<int32_t, 4> active{1, 0, 0, 0}, reserve{};
    game::FillPartySlots(request, active, reserve);
    game::FillEnemySlots(request, p.EnemyParties[6]);
    game::SetEventBattleRules(request, 0, 1, 11, 0, true);
    p.RequestBattle(request);
    StepTo(onMap + 200);
    ASSERT_NE(battle::BattleInfo, nullptr);
    ASSERT_NE(battle::BattleInfo->Enemies[1], nullptr);
    EXPECT_EQ(battle::BattleInfo->Enemies[1]->ClassName(), "TEnemyD_Will");
    battle::TBCharaObject& will = *battle::BattleInfo->Players[1];
    will.AddHP(-will.Vitals.HP, false);
    StepTo(confirm + 2 + 77 + 62 + 5);
    EXPECT_EQ(p.ActiveChild, p.Map.get()) << "the battle event goes on after the defeat";
    EXPECT_EQ(p.LastBattleResult, 2);
    EXPECT_EQ(p.Battle, nullptr);
}
