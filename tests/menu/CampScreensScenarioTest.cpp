// The equip, status and party screens through kvrun's loop on the demo tree, from prepared saves, read in the state
// dumps and pictures: Will's armour chosen after previewing two candidates, the first slot's silent empty row and
// the circlet taken off with HP lowered to the new maximum; the status pages 1, 2, 0, 1 and the next member; and
// the party's leader swapped, one member benched and the party closed up when the screen closes.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class CampScreensScenario : public kvtest::TScenario {};

constexpr int32_t Submenu = 3;

// From the map of a game loaded from the title (which leaves the camp menu's cursor on entry 1): the camp menu,
// its cursor moved down to `entry` and the entry chosen.
void ToEntry(TRoad& road, int32_t entry, bool viaPanels) {
    road.Then(OpenCampMenu).Then(Wait(10));
    for (int32_t i = 1; i < entry; ++i)
        road.Then(Walk(2, 3));
    if (viaPanels) road.Then(Tap(Confirm, 5)); // the panels, on Will
    road.Then(Tap(Confirm, 12));               // the root fades out and the screen opens
}

// The ten battle values of a dump's list.
std::vector<int32_t> Values(const std::string& list) {
    std::istringstream in(list);
    std::vector<int32_t> values;
    for (int32_t v; in >> v;)
        values.push_back(v);
    return values;
}

TEST_F(CampScreensScenario, WillTakesTheSecondArmourPreviewedThenTheCircletComesOff) {
    kvtest::TPreparedSave save;
    // Will at level 5: 154 HP, 184 with the circlet of life, and full.
    save.Members = {{1, 1848, -1, {20, 30, 417, 0}}, {2}};
    save.Items = {{1, 5}, {31, 1}, {33, 2}};
    save.Switches = {1022};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    ToEntry(road, 4, true);
    const int64_t opened = road.Frame;
    road.Then(Walk(2, 3)).Then(Tap(Confirm, 5));
    const int64_t first = road.Frame;
    road.Then(Walk(2, 3));
    const int64_t second = road.Frame;
    road.Then(Tap(Confirm, 5));
    const int64_t equipped = road.Frame;
    road.Then(Walk(8, 3)).Then(Tap(Confirm, 5));
    const int64_t silent = road.Frame + 1;
    road.Then(Tap(Confirm, 5));
    road.Then(Tap(Cancel, 5)).Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 5));
    const int64_t takenOff = road.Frame + 1;
    road.Then(Tap(Confirm, 5));
    const int64_t after = road.Frame;

    const std::vector<int64_t> frames = {opened, first, second, equipped, silent, takenOff, after};
    ASSERT_EQ(Run(road.Script, after, {first, after}, frames).Stop, TStop::FrameCount);

    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(o.at("menu.stack"), "TStatusInfo TStEquipManager");
    EXPECT_EQ(o.at("menu.screen.focus"), "parameter");
    EXPECT_EQ(o.at("chara.01.equipment"), "20 30 417 0");
    EXPECT_EQ(o.at("chara.01.max_hp"), "1848");

    // Slot 2's list: the chain mail and the mithril vest, the leather armour Will wears not among them.
    const kvtest::TStateMap a = Dump(first);
    EXPECT_EQ(a.at("menu.screen.focus"), "list");
    EXPECT_EQ(a.at("menu.screen.list_slot"), "2");
    EXPECT_EQ(a.at("menu.screen.candidates"), "31 33");
    EXPECT_EQ(a.at("menu.screen.current_index"), "1");
    EXPECT_EQ(a.at("menu.screen.preview_item"), "31");
    const std::vector<int32_t> now = Values(a.at("menu.screen.stats_now"));
    const std::vector<int32_t> mail = Values(a.at("menu.screen.stats_preview"));
    ASSERT_EQ(now.size(), 10u);
    // The chain mail's defence 14 for the leather's 8; evasion 3 less; magic defence 0 for 2.
    EXPECT_EQ(mail[1] - now[1], 14 - 8);
    EXPECT_EQ(mail[3] - now[3], -3);
    EXPECT_EQ(mail[6] - now[6], -2);
    EXPECT_EQ(mail[0], now[0]);
    const kvtest::TStateMap b = Dump(second);
    EXPECT_EQ(b.at("menu.screen.current_index"), "2");
    EXPECT_EQ(b.at("menu.screen.preview_item"), "33");
    const std::vector<int32_t> vest = Values(b.at("menu.screen.stats_preview"));
    EXPECT_EQ(vest[1] - now[1], 10 - 8);
    EXPECT_EQ(vest[3] - now[3], 4);
    EXPECT_EQ(vest[6] - now[6], 6 - 2);

    // Worn: the leather armour goes to the first free box slot, one vest leaves the box.
    const kvtest::TStateMap e = Dump(equipped);
    EXPECT_EQ(e.at("menu.screen.focus"), "parameter");
    EXPECT_EQ(e.at("chara.01.equipment"), "20 33 417 0");
    EXPECT_EQ(e.at("items.001"), "1 5");
    EXPECT_EQ(e.at("items.002"), "31 1");
    EXPECT_EQ(e.at("items.003"), "33 1");
    EXPECT_EQ(e.at("items.004"), "30 1");
    EXPECT_EQ(Values(e.at("menu.screen.stats_now")), vest) << "the values previewed are the values now";
    EXPECT_EQ(e.count("menu.screen.stats_preview"), 0u);
    EXPECT_EQ(e.at("menu.screen.candidates"), "31 33 30") << "the list built again, with the leather armour";

    // Slot 1's list is empty; its empty row does nothing and says nothing.
    const kvtest::TStateMap s = Dump(silent);
    EXPECT_EQ(s.at("menu.screen.list_slot"), "1");
    EXPECT_EQ(s.at("menu.screen.candidates"), "");
    EXPECT_EQ(s.count("menu.sounds"), 0u);
    EXPECT_EQ(s.at("menu.screen.focus"), "list");
    EXPECT_EQ(s.at("chara.01.equipment"), "20 33 417 0");

    // Slot 3's empty row takes the circlet off: HP falls to the new maximum at once.
    const kvtest::TStateMap t = Dump(takenOff);
    EXPECT_EQ(t.at("menu.sounds"), "2:0");
    EXPECT_EQ(t.at("chara.01.equipment"), "20 33 0 0");
    EXPECT_EQ(t.at("chara.01.max_hp"), "1540");
    EXPECT_EQ(t.at("chara.01.hp"), "1540");
    EXPECT_EQ(t.at("items.005"), "417 1");
    EXPECT_NE(Frame(first).Pixels, Frame(after).Pixels);
}

TEST_F(CampScreensScenario, StatusPagesOneTwoZeroOneAndTheNextMember) {
    kvtest::TPreparedSave save;
    save.Members = {{1, -1, -1, {23, 31, 417, 50}}, {3}};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    ToEntry(road, 5, true);
    std::vector<int64_t> pages = {road.Frame};
    for (int32_t i = 0; i < 3; ++i) {
        road.Then(Tap(Submenu, 5));
        pages.push_back(road.Frame);
    }
    road.Then(Walk(6, 3));
    const int64_t next = road.Frame;

    std::vector<int64_t> frames = pages;
    frames.push_back(next);
    ASSERT_EQ(Run(road.Script, next, {pages[0], pages[1], pages[2]}, frames).Stop, TStop::FrameCount);
    const char* expected[] = {"1", "2", "0", "1"};
    for (size_t i = 0; i < pages.size(); ++i) {
        const kvtest::TStateMap d = Dump(pages[i]);
        EXPECT_EQ(d.at("menu.stack"), "TStatusInfo TStStatusManager");
        EXPECT_EQ(d.at("menu.screen.page"), expected[i]) << i;
        EXPECT_EQ(d.at("menu.screen.player_data"), "1");
    }
    EXPECT_NE(Frame(pages[0]).Pixels, Frame(pages[1]).Pixels);
    EXPECT_NE(Frame(pages[1]).Pixels, Frame(pages[2]).Pixels);
    const kvtest::TStateMap n = Dump(next);
    EXPECT_EQ(n.at("menu.screen.party_slot"), "2");
    EXPECT_EQ(n.at("menu.screen.character"), "3");
    EXPECT_EQ(n.at("menu.screen.player_data"), "3");
    EXPECT_EQ(n.at("menu.screen.page"), "1") << "the page stays";
}

TEST_F(CampScreensScenario, TheCompanionLeadsWillIsBenchedAndThePartyClosesUp) {
    kvtest::TPreparedSave save;
    save.Members = {{1}, {2}};
    save.Switches = {1022};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    ToEntry(road, 7, false);
    const int64_t opened = road.Frame;
    road.Then(Tap(Confirm, 5)).Then(Walk(2, 3)).Then(Tap(Confirm, 5));
    const int64_t swapped = road.Frame;
    road.Then(Tap(Submenu, 5));
    const int64_t benched = road.Frame;
    road.Then(Tap(Cancel, 12));
    const int64_t closed = road.Frame;
    road.Then(Tap(Cancel, 12));
    const int64_t onMap = road.Frame;

    const std::vector<int64_t> frames = {opened, swapped, benched, closed, onMap};
    ASSERT_EQ(Run(road.Script, onMap, {swapped, closed}, frames).Stop, TStop::FrameCount);

    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(o.at("menu.stack"), "TStatusInfo TStPartyManager");
    EXPECT_EQ(o.at("menu.screen.slots"), "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(o.at("switch.1022"), "1");
    const kvtest::TStateMap s = Dump(swapped);
    EXPECT_EQ(s.at("menu.screen.slots"), "2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(s.at("menu.screen.picked"), "0");
    EXPECT_EQ(s.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0") << "nothing reaches the party before closing";
    const kvtest::TStateMap b = Dump(benched);
    EXPECT_EQ(b.at("menu.screen.slots"), "2 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0");
    const kvtest::TStateMap c = Dump(closed);
    EXPECT_EQ(c.at("menu.stack"), "TStatusInfo");
    EXPECT_EQ(c.at("party.order"), "2 1 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(c.at("party.active"), "2 0 0 0");
    EXPECT_EQ(c.at("menu.panels.characters"), "2 1 0 0 0 0 0 0 0 0 0 0");
    // Back on the map the player takes the graphic of the map's rule for the current preset again: without a
    // preset that is its own, so the hero still walks there whoever leads.
    const kvtest::TStateMap m = Dump(onMap);
    EXPECT_EQ(m.at("play.scene"), "TMapInfo");
    std::string player;
    for (const auto& [key, value] : m)
        if (value == "player" && key.ends_with(".role")) player = key.substr(0, key.size() - 4);
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(m.at(player + "graphic"), Dump(opened).at(player + "graphic"));
}

} // namespace
