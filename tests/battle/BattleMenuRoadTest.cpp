// The battle menus on the demo's road, through kvrun's loop with a seed and a script: in the dungeon's encounter
// with the lone slime, once the slime has hit Will, the menu button pauses the fight, the item list gives a Heal
// Potion aimed at Will through his target selector and he drinks it within the item's 60 frames; then escape with
// button 2 held sends the party off, and 60 frames later the battle ends into the dungeon with the escape counted.
#include "support/DemoRoad.h"
#include "support/Golden.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class BattleMenuRoad : public kvtest::TScenario {};

std::string Line(int64_t frame, const std::string& what) {
    return std::to_string(frame) + " 1 " + what + "\n";
}
// A button down for two frames.
std::string Press(int64_t frame, int32_t button) {
    const std::string b = "button " + std::to_string(button);
    return Line(frame, b + " down") + Line(frame + 2, b + " up");
}

// The battle's own menu button on controller 1, and the button that must be held for escape.
constexpr int32_t BattleMenuButton = 5;
constexpr int32_t EscapeHold = 2;

// The road into the encounter (seed 1 draws the lone slime), Will a few steps towards it; the slime's first hit
// on him comes at frame 1522.
struct TMenuRoad {
    TRoad Road;
    int64_t InBattle = Road.Then(NewGame).Then(WalkIntoBattle).Frame;
    int64_t Near = Road.Then(Walk(4, 50)).Frame;
    int64_t Hit = 1522;
    int64_t MenuOpened = 1530;
    // Confirm on the items row, on the Heal Potion (the new game's five, in the box's first slot), on Will.
    int64_t Items = MenuOpened + 15, Potion = Items + 15, Aimed = Potion + 15;
    int64_t Used = Aimed + 60;
    int64_t MenuAgain = Used + 10;
    // The cursor, kept on items, two rows down to escape; button 2 held through the confirm.
    int64_t Escape = MenuAgain + 30;
    int64_t Running = Escape + 10;
    int64_t BackOnMap = Escape + 60 + 77 + 62 + 10;

    std::string Script() const {
        std::string s = Road.Script + Press(MenuOpened, BattleMenuButton) + Press(Items, Confirm) +
                        Press(Potion, Confirm) + Press(Aimed, Confirm) + Press(MenuAgain, BattleMenuButton);
        for (int64_t f : {MenuAgain + 15, MenuAgain + 19})
            s += Line(f, "dir 2") + Line(f + 1, "dir 5");
        const std::string hold = "button " + std::to_string(EscapeHold);
        return s + Line(Escape - 2, hold + " down") + Press(Escape, Confirm) + Line(Escape + 4, hold + " up");
    }
};

} // namespace

TEST_F(BattleMenuRoad, APotionFromTheItemListThenEscapeWithButtonTwoHeld) {
    const TMenuRoad r;
    Seed = 1;
    std::vector<int64_t> dumped{r.Hit - 1, r.Hit, r.MenuOpened + 1, r.Items - 1, r.Aimed - 1, r.Aimed + 1};
    for (int64_t f = r.Aimed + 2; f <= r.Used; f += 2)
        dumped.push_back(f);
    for (int64_t f : {r.Running, r.BackOnMap})
        dumped.push_back(f);
    const std::vector<int64_t> captured{r.Items - 1, r.Potion - 1, r.Aimed - 1, r.Running};
    ASSERT_EQ(Run(r.Script(), r.BackOnMap, captured, dumped).Stop, TStop::FrameCount);
    const kvtest::TStateMap before = Dump(r.Hit - 1), hit = Dump(r.Hit), opened = Dump(r.MenuOpened + 1),
                            paused = Dump(r.Items - 1), aiming = Dump(r.Aimed - 1), used = Dump(r.Used),
                            running = Dump(r.Running), back = Dump(r.BackOnMap);
    ASSERT_EQ(hit.at("play.scene"), "TBattleInfo");
    const int32_t hurt = std::stoi(hit.at("battle.fighter.01.hp"));
    EXPECT_LT(hurt, std::stoi(before.at("battle.fighter.01.hp"))) << "the slime has hit Will";

    EXPECT_EQ(opened.at("battle.focus"), "TBSMSelectCommand");
    EXPECT_EQ(opened.at("battle.paused"), "1");
    EXPECT_EQ(paused.at("battle.frame"), opened.at("battle.frame")) << "the fight stands still";
    EXPECT_EQ(aiming.at("battle.frame"), opened.at("battle.frame"));
    EXPECT_EQ(aiming.at("battle.fighter.01.x"), opened.at("battle.fighter.01.x"));

    EXPECT_EQ(Dump(r.Aimed + 1).at("battle.paused"), "0") << "the aimed potion closes the menus";
    EXPECT_EQ(used.at("items.001"), "1 4") << "one Heal Potion fewer";
    const int32_t maxHP = std::stoi(hit.at("chara.01.max_hp")) / 10;
    EXPECT_EQ(std::stoi(used.at("battle.fighter.01.hp")), std::min(hurt + 500, maxHP));
    bool popup = false;
    for (int64_t f = r.Aimed + 2; f <= r.Used; f += 2) {
        const kvtest::TStateMap d = Dump(f);
        popup = popup || (d.count("battle.popups") && d.at("battle.popups").find(":500") != std::string::npos);
    }
    EXPECT_TRUE(popup) << "the 500 healed shows over Will";

    EXPECT_EQ(running.at("battle.escaping"), "1");
    EXPECT_EQ(running.at("battle.paused"), "0");
    EXPECT_EQ(running.at("battle.focus"), "TBattleInfo");
    EXPECT_EQ(back.at("play.scene"), "TMapInfo");
    EXPECT_EQ(back.at("play.map"), "2");
    EXPECT_EQ(back.at("play.last_battle_result"), "3");
    EXPECT_EQ(std::stoi(back.at("play.escapes")), std::stoi(hit.at("play.escapes")) + 1);
    kvtest::ExpectMatchesGolden(Frame(r.Items - 1), "battle_menu_road_command_window");
    kvtest::ExpectMatchesGolden(Frame(r.Potion - 1), "battle_menu_road_item_list");
    kvtest::ExpectMatchesGolden(Frame(r.Aimed - 1), "battle_menu_road_target");
    kvtest::ExpectMatchesGolden(Frame(r.Running), "battle_menu_road_escape");
}
