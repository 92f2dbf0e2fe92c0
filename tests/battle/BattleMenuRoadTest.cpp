// The battle menus on the demo's road, through kvrun's loop with a seed and a script: in the dungeon's encounter
// with the lone slime, once the slime has hit Will, the menu button pauses the fight; escape with button 2 held
// sends the party off, and 60 frames later the battle ends into the dungeon with the escape recorded.
#include "support/DemoRoad.h"
#include "support/Golden.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class BattleMenuRoad : public kvtest::TScenario {};

// The battle's own menu button on controller 1.
constexpr int32_t BattleMenuButton = 5;
constexpr int32_t EscapeHold = 2;

std::string Line(int64_t frame, const std::string& what) {
    return std::to_string(frame) + " 1 " + what + "\n";
}

// The road into the encounter (seed 1 draws the lone slime), Will a few steps towards it; the slime's first hit
// on him comes at frame 1522.
struct TMenuRoad {
    TRoad Road;
    int64_t InBattle = Road.Then(NewGame).Then(WalkIntoBattle).Frame;
    int64_t Near = Road.Then(Walk(4, 50)).Frame;
    int64_t Hit = 1522;
    int64_t MenuOpened = 1530;
    int64_t Paused = MenuOpened + 20;
    // The cursor two rows down to escape, button 2 held through the confirm.
    int64_t Escape = Paused + 20;
    int64_t Running = Escape + 10;
    int64_t BackOnMap = Escape + 60 + 77 + 62 + 10;

    std::string Script() const {
        std::string s = Road.Script;
        s += Line(MenuOpened, "button 5 down") + Line(MenuOpened + 2, "button 5 up");
        for (int64_t f : {Paused, Paused + 4})
            s += Line(f, "dir 2") + Line(f + 1, "dir 5");
        s += Line(Escape - 2, "button 2 down") + Line(Escape, "button 0 down") + Line(Escape + 2, "button 0 up") +
             Line(Escape + 4, "button 2 up");
        return s;
    }
};

} // namespace

TEST_F(BattleMenuRoad, TheMenuButtonPausesTheFightAndEscapeWithButtonTwoHeldEndsIt) {
    static_assert(BattleMenuButton == 5 && EscapeHold == 2);
    const TMenuRoad r;
    Seed = 1;
    ASSERT_EQ(
        Run(r.Script(), r.BackOnMap, {r.Paused}, {r.Hit - 1, r.Hit, r.MenuOpened + 1, r.Paused, r.Running, r.BackOnMap})
            .Stop,
        TStop::FrameCount);
    const kvtest::TStateMap before = Dump(r.Hit - 1), hit = Dump(r.Hit), opened = Dump(r.MenuOpened + 1),
                            paused = Dump(r.Paused), running = Dump(r.Running), back = Dump(r.BackOnMap);
    ASSERT_EQ(hit.at("play.scene"), "TBattleInfo");
    EXPECT_LT(std::stoi(hit.at("battle.fighter.01.hp")), std::stoi(before.at("battle.fighter.01.hp")))
        << "the slime has hit Will";
    EXPECT_EQ(opened.at("battle.focus"), "TBSMSelectCommand");
    EXPECT_EQ(opened.at("battle.paused"), "1");
    EXPECT_EQ(paused.at("battle.frame"), opened.at("battle.frame")) << "the fight stands still";
    EXPECT_EQ(paused.at("battle.fighter.01.x"), opened.at("battle.fighter.01.x"));
    EXPECT_EQ(running.at("battle.escaping"), "1");
    EXPECT_EQ(running.at("battle.paused"), "0");
    EXPECT_EQ(running.at("battle.focus"), "TBattleInfo");
    EXPECT_EQ(back.at("play.scene"), "TMapInfo");
    EXPECT_EQ(back.at("play.map"), "2");
    EXPECT_EQ(back.at("play.last_battle_result"), "3");
    kvtest::ExpectMatchesGolden(Frame(r.Paused), "battle_menu_road_command_window");
}
