// The root game object's section of the state dump: what it writes, in which keys, and what it leaves out.
#include "core/uStateDump.h"
#include "game/uPlayInfo.h"
#include "game/uStateSections.h"
#include "support/HeadlessGame.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace game;

namespace {
// Each test starts its own game. Dump() puts the section's pairs in a map, so a test looks keys up
// by name and the order of writing plays no part.
class PlayState : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
    }
    // The root section alone: the other areas' sections grow with their work.
    kvtest::TStateMap Dump() const {
        core::TStateWriter out;
        WritePlayInfoState(out);
        return kvtest::TStateMap(out.Pairs.begin(), out.Pairs.end());
    }
};
} // namespace

TEST_F(PlayState, TheRootSectionWritesTheGameAndLeavesOutWhatIsEmpty) {
    TPlayInfo& p = *PlayInfo;
    // NewGame comes first because the values below are laid over its start state, parts of which
    // stay in the expected list, such as item 1 and character 1's equipment.
    p.NewGame();
    p.Money = 1234;
    p.PlayTime = TPlayTime{12, 3, 4};
    // The party arrays count from 1: Joined[3] comes out as the third number of "1 0 1 0 ...", and
    // Order[2] as the second of party.order.
    p.Party.Joined[3] = 1;
    p.Party.Order[2] = 3;
    p.Party.Reserve[1] = 3;
    p.Party.MemberCount = 2;
    p.Characters[3]->Experience = 77;
    // HP below zero is written with its sign and is not raised to 0.
    p.Characters[3]->HP = -5;
    p.Characters[3]->Equipment[2] = 31;
    // A slot's first two values are the item and its count, so {12, 3, 0} is written as "12 3".
    p.ItemBox.Slots[7] = core::TItemBoxSlot{12, 3, 0};
    p.ItemBox.Slots[256] = core::TItemBoxSlot{512, 99, 0};
    p.Switches[0] = 1;
    p.Switches[123] = 1;
    // A switch is written with its value and not as on or off, hence the 2.
    p.Switches[1024] = 2;
    p.Variables[17] = -4;
    p.Variables[128] = 7;
    p.BattleRequest.BattleType = 14;
    p.BattleRequest.Stage = 3;
    p.BattleRequest.Music = 11;
    p.BattleRequest.GameOverOnDefeat = 1;
    // Party and reserve are each written as one line of four places with zeros kept, so Ids 1 and
    // 3 in places 1 and 4 give "1 0 0 3". Enemies get a key each, and empty places get none.
    p.BattleRequest.Party[1].Id = 1;
    p.BattleRequest.Party[4].Id = 3;
    p.BattleRequest.Reserve[2].Id = 9;
    p.BattleRequest.Enemies[1].Id = 5;
    p.BattleRequest.Enemies[32].Id = 40;
    p.LastBattleResult = 2;
    p.Statistics.BattleCount = 6;
    p.Statistics.EscapeCount = 2;
    p.Statistics.DefeatCount = 1;
    p.MapChangeTarget = 2;
    // No frame is stepped after this, so the map change is still pending when the dump is taken.
    p.MapChangeRequest = 1;

    const kvtest::TStateMap dump = Dump();
    // Values that come from the running game, such as character 1's level, are read from the
    // objects. The others are fixed text, which also checks the form: 12, 3, 4 must become
    // "12:03:04".
    const std::pair<const char*, std::string> expected[] = {
        {"play.frames", std::to_string(p.FrameCount)},
        {"play.time", "12:03:04"},
        {"play.money", "1234"},
        {"play.preset", "0"},
        {"play.map", "1"},
        {"play.scene", "TMapInfo"},
        {"play.battles", "6"},
        {"play.escapes", "2"},
        {"play.defeats", "1"},
        {"play.last_battle_result", "2"},
        {"play.request.battle_start", "0"},
        {"play.request.battle_end", "0"},
        {"play.request.map_change", "1"},
        {"play.request.map_target", "2"},
        {"play.request.title", "0"},
        {"play.music.song", std::to_string(p.Music->CurrentBgm)},
        {"play.music.playing", std::to_string(int32_t(p.Music->BgmPlaying))},
        {"party.joined", "1 0 1 0 0 0 0 0 0 0 0 0"},
        {"party.order", "1 3 0 0 0 0 0 0 0 0 0 0"},
        {"party.active", "1 0 0 0"},
        {"party.reserve", "3 0 0 0"},
        {"party.members", "2"},
        {"chara.01.level", std::to_string(p.Characters[1]->Level)},
        {"chara.01.exp", std::to_string(p.Characters[1]->Experience)},
        {"chara.01.hp", std::to_string(p.Characters[1]->HP)},
        {"chara.01.mp", std::to_string(p.Characters[1]->MP)},
        {"chara.01.max_hp", std::to_string(p.Characters[1]->MaxHP())},
        {"chara.01.max_mp", std::to_string(p.Characters[1]->MaxMP())},
        {"chara.01.equipment", "200 350 400 0"}, // the new game's
        {"chara.03.exp", "77"},
        {"chara.03.hp", "-5"},
        {"chara.03.equipment", "0 31 0 0"},
        {"items.001", "1 5"}, // the new game's five of item 1
        {"items.007", "12 3"},
        {"items.256", "512 99"},
        {"switch.0000", "1"},
        {"switch.0123", "1"},
        {"switch.1024", "2"},
        {"switch.0024", "1"}, // the town's name was shown on the first entry
        {"var.017", "-4"},
        {"var.128", "7"},
        {"battle_request.type", "14"},
        {"battle_request.stage", "3"},
        {"battle_request.music", "11"},
        {"battle_request.game_over", "1"},
        {"battle_request.party", "1 0 0 3"},
        {"battle_request.reserve", "0 9 0 0"},
        {"battle_request.enemy.01", "5"},
        {"battle_request.enemy.32", "40"},
    };
    for (const auto& [key, value] : expected) {
        // A missing key has to end the test here, since at() would throw on it.
        ASSERT_TRUE(dump.count(key)) << key;
        EXPECT_EQ(dump.at(key), value) << key;
    }
    // Characters that have not joined, empty slots, and switches and variables at zero are left out.
    for (const char* absent : {"chara.02.level", "items.002", "switch.0001", "var.001", "battle_request.enemy.02",
                               "play.transition", "play.scene.child", "play.title.cursor"})
        EXPECT_FALSE(dump.count(absent)) << absent;
    // The size rules out keys that nobody listed: the four named in the message are the ones
    // allowed without a check of their value.
    EXPECT_EQ(dump.size(), std::size(expected) + 4) << "chara.03.level, .mp, .max_hp and .max_mp besides";
}

TEST_F(PlayState, TheSceneChildAndTheTransitionAreNamedWhileTheyExist) {
    PlayInfo->NewGame();
    PlayInfo->OpenLoad();
    PlayInfo->RequestBattle(PlayInfo->BattleRequest);
    // One frame is enough for the requested battle to have its transition while the load screen is
    // still the scene.
    StepFrames(1);
    const kvtest::TStateMap dump = Dump();
    EXPECT_EQ(dump.at("play.scene"), "TStatusInfo");
    EXPECT_EQ(dump.at("play.scene.child"), "TStSystemManager");
    // Either transition type will do, as the test does not fix which one is picked.
    EXPECT_TRUE(dump.at("play.transition") == "TTransInfo1" || dump.at("play.transition") == "TTransInfo2");
}

TEST_F(PlayState, NoRootObjectWritesNothing) {
    TPlayInfo* play = PlayInfo;
    // Just the global pointer is cleared. The object lives on, and the pointer is put back before
    // the fixture is torn down.
    PlayInfo = nullptr;
    // This is the whole dump and not the root section alone, so the empty text covers the other
    // sections too.
    const std::string text = core::StateDump().Text();
    PlayInfo = play;
    EXPECT_EQ(text, "");
}
