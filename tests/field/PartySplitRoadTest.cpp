// The town's split and reunion signs through kvrun's loop with a seed, a script, dumps and pictures: with the
// travelling girl in the party the split sign opens the party screen of two teams over the map (Will locked in
// slot 1, the girl in slot 7); the locked slot and an unbalanced grouping are refused, a balanced one is taken:
// presets 1 and 2 hold one team each and the party in play is team 1. The reunion sign brings the girl back with
// her experience as it was, and without a split it only says so. Alone, the split sign opens no screen.
#include "support/DemoRoad.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class PartySplitRoad : public kvtest::TScenario {
protected:
    static std::string Of(const kvtest::TStateMap& d, const char* role, const char* field) {
        return d.at(kvtest::ActorKey(d, role, field));
    }
    // Switches off are not written.
    static std::string SwitchOf(const kvtest::TStateMap& d, const char* key) { return d.count(key) ? d.at(key) : "0"; }
    // The inside of the card at the party screen's slot whose corner is at (x, y), without its frame and the
    // cursor around it.
    std::vector<uint32_t> CardAt(int64_t frame, int32_t x, int32_t y) const {
        const platform::gfx::Surface picture = Frame(frame);
        std::vector<uint32_t> pixels;
        for (int32_t py = y + 6; py < y + 74; ++py)
            for (int32_t px = x + 6; px < x + 122; ++px)
                pixels.push_back(picture.At(px, py) & 0xFFFFFFu);
        return pixels;
    }
};

// The cards' corners on screen: team 1's first column, rows 1 and 2, and team 2's first column, row 1.
constexpr int32_t TeamOneX = 48, TeamTwoX = 332, RowOneY = 58, RowTwoY = 146;

TEST_F(PartySplitRoad, TheSplitSignDealsTwoTeamsOnThePartyScreenAndTheReunionSignBringsTheGirlBack) {
    TRoad road;
    road.Then(NewGame).Then(CompanionJoins);
    // Up to below the split sign, its word, the choice, and the screen.
    const int64_t atSign = road.Then(Walk(8, 48)).Then(Wait(2)).Frame;
    const int64_t choice = road.Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25)).Frame;
    const int64_t opened = road.Then(Tap(Confirm, 12)).Frame;
    const int64_t lockedPress = road.Frame + 1;
    road.Then(Tap(Confirm, 5));
    // The girl (slot 7, two columns to the right) into slot 2 under Will: 2 and 0.
    const int64_t picked = road.Then(Walk(6, 3)).Then(Walk(6, 3)).Then(Tap(Confirm, 5)).Frame;
    const int64_t moved = road.Then(Walk(4, 3)).Then(Walk(4, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 5)).Frame;
    const int64_t unbalancedPress = road.Frame + 1;
    road.Then(Tap(Cancel, 5));
    // Back to slot 10, the second team's second column: 1 and 1.
    road.Then(Tap(Confirm, 5)).Then(Walk(6, 3)).Then(Walk(6, 3)).Then(Walk(6, 3)).Then(Walk(8, 3));
    const int64_t balanced = road.Then(Tap(Confirm, 5)).Frame;
    const int64_t confirmPress = road.Frame + 1;
    road.Then(Tap(Cancel, 5));
    // The sign's notice, and the girl walks back to Will and is gone.
    const int64_t split = road.Then(Wait(80)).Frame;
    // East to below the reunion sign, facing up; its word, the choice, and the girl back.
    const int64_t atReunion = road.Then(Walk(6, 16)).Then(Walk(8, 1)).Then(Wait(2)).Frame;
    const int64_t reunited =
        road.Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25)).Then(Tap(Confirm, 5)).Then(Wait(80)).Frame;
    // Read again with no split: only its word.
    const int64_t readAgain = road.Then(Tap(Confirm, 25)).Frame;
    const int64_t closed = road.Then(Tap(Confirm, 25)).Frame;
    const std::vector<int64_t> dumped{atSign,   choice,       opened, lockedPress, picked,   moved,     unbalancedPress,
                                      balanced, confirmPress, split,  atReunion,   reunited, readAgain, closed};
    ASSERT_EQ(RunTwice(road.Script, closed, std::vector<int64_t>{opened, moved}, dumped).Stop, TStop::FrameCount);

    const kvtest::TStateMap before = Dump(atSign);
    EXPECT_EQ(before.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(before.at("play.preset"), "0");
    EXPECT_EQ(Dump(choice).at("window.select.open"), "1") << "with the girl the sign offers the split";

    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(o.at("play.scene"), "TPartyInfo");
    EXPECT_EQ(o.at("map.event.running"), "28") << "the sign's script waits on the screen";
    EXPECT_EQ(o.at("menu.party_screen.kind"), "2");
    EXPECT_EQ(o.at("menu.party_screen.slots"), "1 0 0 0 0 0 2 0 0 0 0 0");
    EXPECT_EQ(o.at("menu.party_screen.locked"), "1 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Dump(lockedPress).at("menu.sounds"), "4:0") << "the buzzer on the locked slot";
    EXPECT_EQ(Dump(lockedPress).at("menu.party_screen.swap_mode"), "0");
    EXPECT_EQ(Dump(picked).at("menu.party_screen.swap_slot"), "7");

    const kvtest::TStateMap m = Dump(moved), u = Dump(unbalancedPress);
    EXPECT_EQ(m.at("menu.party_screen.slots"), "1 2 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(m.at("menu.party_screen.balanced"), "0");
    EXPECT_EQ(u.at("menu.sounds"), "4:0") << "an unbalanced grouping is refused";
    EXPECT_EQ(u.at("play.scene"), "TPartyInfo");
    EXPECT_EQ(Dump(balanced).at("menu.party_screen.slots"), "1 0 0 0 0 0 0 0 0 2 0 0");
    EXPECT_EQ(Dump(balanced).at("menu.party_screen.balanced"), "1");
    const kvtest::TStateMap c = Dump(confirmPress);
    EXPECT_EQ(c.at("menu.party_screen.finished"), "1");
    EXPECT_EQ(c.at("play.scene"), "TMapInfo");

    // The pictures follow the slots: the girl's card stood in team 2 and now stands under Will's.
    const std::vector<uint32_t> girl = CardAt(opened, TeamTwoX, RowOneY);
    EXPECT_EQ(CardAt(moved, TeamOneX, RowTwoY), girl);
    EXPECT_NE(CardAt(moved, TeamTwoX, RowOneY), girl);
    EXPECT_NE(CardAt(opened, TeamOneX, RowTwoY), girl);

    const kvtest::TStateMap s = Dump(split);
    EXPECT_EQ(s.at("play.preset"), "1");
    EXPECT_EQ(s.at("preset.1.members"), "1");
    EXPECT_EQ(s.at("preset.2.members"), "2");
    EXPECT_EQ(s.at("preset.1.active"), "4");
    EXPECT_EQ(s.at("party.order"), "1 0 0 0 0 0 0 0 0 0 0 0") << "team 1 in play";
    EXPECT_EQ(s.at("party.active"), "1 0 0 0");
    EXPECT_EQ(s.count("menu.party_screen.kind"), 0u) << "the program read the slots and freed the screen";
    EXPECT_EQ(s.at("map.event.running"), "0");
    EXPECT_EQ(SwitchOf(s, "switch.0033"), "1");
    EXPECT_EQ(Of(Dump(atReunion), "follower 2", "visible"), "0") << "she went with team 2";

    const kvtest::TStateMap r = Dump(reunited);
    EXPECT_EQ(r.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(r.at("party.active"), "1 2 0 0");
    EXPECT_EQ(r.at("play.preset"), "0");
    EXPECT_EQ(r.at("chara.02.exp"), before.at("chara.02.exp")) << "variable 51 keeps her experience as it was";
    EXPECT_EQ(r.at("var.051"), "1");
    EXPECT_EQ(SwitchOf(r, "switch.0033"), "0");
    EXPECT_EQ(Of(r, "follower 2", "visible"), "1");
    EXPECT_EQ(r.at("map.event.running"), "0");

    EXPECT_EQ(Dump(readAgain).at("map.event.running"), "29");
    const kvtest::TStateMap e = Dump(closed);
    EXPECT_EQ(e.at("map.event.running"), "0");
    EXPECT_EQ(e.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0") << "no split, nothing to undo";
    EXPECT_EQ(e.at("play.scene"), "TMapInfo");
}

TEST_F(PartySplitRoad, AloneTheSplitSignOnlySpeaks) {
    TRoad road;
    road.Then(NewGame).Then(Wait(60));
    // East along the new game's row to below the sign, then a step up to face it.
    const int64_t read = road.Then(Walk(6, 22)).Then(Walk(8, 1)).Then(Wait(2)).Then(Tap(Confirm, 25)).Frame;
    const int64_t alone = road.Then(Tap(Confirm, 25)).Frame;
    const int64_t closed = road.Then(Tap(Confirm, 25)).Frame;
    ASSERT_EQ(Run(road.Script, closed, {}, {read, alone, closed}).Stop, TStop::FrameCount);
    EXPECT_EQ(Dump(read).at("map.event.running"), "28");
    const kvtest::TStateMap a = Dump(alone);
    EXPECT_EQ(a.at("map.event.running"), "28");
    EXPECT_EQ(a.at("window.msg1.shown"), "1") << "its word that one cannot split alone";
    EXPECT_EQ(a.at("window.select.open"), "0") << "and no choice";
    const kvtest::TStateMap e = Dump(closed);
    EXPECT_EQ(e.at("map.event.running"), "0");
    EXPECT_EQ(e.at("play.scene"), "TMapInfo");
    EXPECT_EQ(e.count("menu.party_screen.kind"), 0u);
    EXPECT_EQ(e.at("play.preset"), "0");
    EXPECT_EQ(e.at("party.order"), "1 0 0 0 0 0 0 0 0 0 0 0");
}

} // namespace
