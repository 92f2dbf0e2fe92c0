// The demo town's events through kvrun's loop with a seed and a script: the townswoman walks her round, the old
// man rests between his destinations, the villager turns to the player who speaks to him, and the chest opens once
// and is gone; two runs give the same dumps.
#include "support/DemoRoad.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

#include <set>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class TownEvents : public kvtest::TScenario {
protected:
    // Pixels of the chest's wood in the picture of frame f, around its place on the screen.
    int32_t ChestWood(int64_t f, const kvtest::TStateMap& dump) const {
        const platform::gfx::Surface picture = Frame(f);
        const std::string scroll = dump.at("map.scroll");
        const int32_t x = 1150 - std::stoi(scroll), y = 448 - std::stoi(scroll.substr(scroll.find(' ')));
        int32_t wood = 0;
        for (int32_t py = y - 32; py < y + 4; ++py)
            for (int32_t px = x - 18; px < x + 18; ++px)
                wood += (picture.At(px, py) & 0xFFFFFFu) == 0x8A5A2Cu;
        return wood;
    }
};

TEST_F(TownEvents, TheTownsPeopleWalkTurnToThePlayerAndTheChestOpensOnce) {
    TRoad road;
    const int64_t start = road.Then(NewGame).Frame;
    // East along the road until the villager (event 6) stops the player, who faces him.
    const int64_t atVillager = road.Then(Walk(6, 175)).Frame;
    const int64_t spoken = road.Then(Tap(Confirm, 4)).Frame;
    // His word, the choice, the answer to it, and the bell that follows once: each takes a press after the
    // windows' input delay.
    const int64_t talked = road.Then(Wait(21))
                               .Then(Tap(Confirm, 25))
                               .Then(Tap(Confirm, 25))
                               .Then(Tap(Confirm, 25))
                               .Then(Tap(Confirm, 25))
                               .Frame;
    // Back a little, down to the chest's row, east until it stops him.
    const int64_t atChest = road.Then(Walk(4, 5)).Then(Walk(2, 12)).Then(Walk(6, 30)).Frame;
    const int64_t opening = road.Then(Tap(Confirm, 2)).Frame;
    const int64_t gone = road.Then(Wait(30)).Frame;
    // The chest's notice stays 60 frames, then takes a press.
    const int64_t noticed = road.Then(Wait(30)).Then(Tap(Confirm, 5)).Frame;
    const int64_t again = road.Then(Tap(Confirm, 10)).Frame;
    std::vector<int64_t> dumped{atVillager, spoken, talked, atChest, opening, gone, noticed, again};
    for (int64_t f = start; f <= again; f += 5)
        dumped.push_back(f);
    const std::vector<int64_t> pictures{atChest, gone};

    ASSERT_EQ(RunTwice(road.Script, again, pictures, dumped).Stop, TStop::FrameCount);

    const kvtest::TStateMap v = Dump(atVillager), s = Dump(spoken), t = Dump(talked), c = Dump(atChest),
                            o = Dump(opening), g = Dump(gone), n = Dump(noticed), a = Dump(again);
    const auto key = [](const kvtest::TStateMap& d, const char* role, const char* field) {
        return d.at(kvtest::ActorKey(d, role, field));
    };
    EXPECT_EQ(key(v, "player", "facing"), "6");
    EXPECT_EQ(key(v, "event 6", "facing"), "2");
    EXPECT_EQ(key(s, "event 6", "facing"), "4") << "the villager turned to the player";
    EXPECT_EQ(s.at("map.event.running"), "6") << "his word waits for the player";
    EXPECT_EQ(s.at("window.msg1.shown"), "1");
    EXPECT_EQ(t.at("map.event.running"), "0");
    EXPECT_EQ(t.at("event.006.page"), "2") << "his switch moved the villager on to his second page";
    EXPECT_EQ(t.at("switch.0021"), "1") << "the bell rang once";

    EXPECT_EQ(key(c, "event 4", "visible"), "1");
    EXPECT_EQ(key(o, "event 4", "action"), "1") << "the chest plays its opening";
    EXPECT_EQ(key(o, "event 4", "visible"), "1");
    EXPECT_EQ(o.at("window.notice.active"), "1") << "and tells what it held";
    EXPECT_EQ(key(g, "event 4", "visible"), "0") << "and is gone";
    EXPECT_EQ(n.at("window.notice.active"), "0");
    EXPECT_EQ(n.at("event.004.page"), "2") << "its switch keeps it gone";
    EXPECT_EQ(n.at("play.money"), "100");
    EXPECT_NE(n.find("items.001"), n.end());
    EXPECT_EQ(key(a, "event 4", "visible"), "0") << "the action key again opens nothing";
    EXPECT_GT(ChestWood(atChest, c), 100) << "the picture shows the chest";
    EXPECT_EQ(ChestWood(gone, g), 0) << "and then no more";

    // The townswoman's round: the route entry she walks changes, her position with it; the old man rests after
    // each destination, standing where he is while his pause counts down.
    std::set<std::string> entries;
    int32_t restingStill = 0;
    for (size_t i = 8; i + 1 < dumped.size(); ++i) {
        const kvtest::TStateMap d = Dump(dumped[i]), next = Dump(dumped[i + 1]);
        entries.insert(d.at("event.001.route"));
        if (std::stoi(d.at("event.002.pause")) > 5 && key(d, "event 2", "x") == key(next, "event 2", "x") &&
            key(d, "event 2", "y") == key(next, "event 2", "y"))
            ++restingStill;
    }
    EXPECT_GE(entries.size(), 3u) << "she walks on from corner to corner";
    EXPECT_GT(restingStill, 0) << "he rests between destinations";
    const kvtest::TStateMap b = Dump(start);
    EXPECT_NE(key(g, "event 1", "x") + " " + key(g, "event 1", "y"),
              key(b, "event 1", "x") + " " + key(b, "event 1", "y"));
}

} // namespace
