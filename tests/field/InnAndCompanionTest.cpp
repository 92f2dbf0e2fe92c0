// The demo town's inn and its travelling girl, through kvrun's loop with a seed and a script: she joins, steps
// out beside the player, the chest's money pays the inn for both, and she leaves again at the south end of the
// road; two runs give the same dumps.
#include "support/DemoRoad.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class InnAndCompanion : public kvtest::TScenario {
protected:
    static std::string Of(const kvtest::TStateMap& d, const char* role, const char* field) {
        return d.at(kvtest::ActorKey(d, role, field));
    }
};

TEST_F(InnAndCompanion, SheJoinsTheInnTakesThePriceForBothAndSheLeavesAtTheRoadsEnd) {
    // Every message and choice takes a press once its input delay of 20 frames is over.
    TRoad road;
    road.Then(NewGame).Then(Wait(60));
    // Down to her row, east until she stops the player; her word, then she joins and walks to his right.
    const int64_t atGirl = road.Then(Walk(2, 50)).Then(Walk(6, 30)).Frame;
    const int64_t joined = road.Then(Tap(Confirm, 22)).Then(Tap(Confirm, 4)).Frame;
    const int64_t beside = road.Then(Wait(70)).Frame;
    // Up to the road and east to the chest, whose notice stays 60 frames: 100 gold.
    const int64_t paid = road.Then(Walk(8, 38))
                             .Then(Walk(6, 170))
                             .Then(Tap(Confirm, 62))
                             .Then(Tap(Confirm, 5))
                             // Back west, down to the inn's row and west to the innkeeper.
                             .Then(Walk(4, 181))
                             .Then(Walk(2, 28))
                             .Then(Walk(4, 30))
                             .Frame;
    const int64_t asked = road.Then(Tap(Confirm, 22)).Frame; // the price, the money window, then the choice
    // Stay, the innkeeper's thanks, the night (faded out and in) and his good morning.
    const int64_t stayed = road.Then(Tap(Confirm, 22))
                               .Then(Tap(Confirm, 22))
                               .Then(Tap(Confirm, 22))
                               .Then(Wait(210))
                               .Then(Tap(Confirm, 22))
                               .Frame;
    // East to the south road and down to its end, where she says goodbye and walks back to him.
    const int64_t parting = road.Then(Walk(6, 78)).Then(Walk(2, 80)).Frame;
    const int64_t left = road.Then(Wait(22)).Then(Tap(Confirm, 30)).Frame;
    const int64_t gone = road.Then(Wait(70)).Frame;
    const std::vector<int64_t> dumped{atGirl, joined, beside, paid, asked, stayed, parting, left, gone};

    ASSERT_EQ(RunTwice(road.Script, gone, std::vector<int64_t>{}, dumped).Stop, TStop::FrameCount);

    const kvtest::TStateMap g = Dump(atGirl), j = Dump(joined), b = Dump(beside), p = Dump(paid), a = Dump(asked),
                            s = Dump(stayed), t = Dump(parting), l = Dump(left), e = Dump(gone);
    EXPECT_EQ(g.at("party.order"), "1 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(j.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(j.at("party.active"), "1 2 0 0");
    EXPECT_EQ(j.at("party.members"), "2");
    EXPECT_EQ(Of(j, "follower 2", "visible"), "1");
    const float px = std::stof(Of(j, "player", "x")), fx = std::stof(Of(j, "follower 2", "x"));
    EXPECT_GT(fx, px) << "she steps out from the player, four pixels a frame";
    EXPECT_LT(fx, px + 32.0f);
    EXPECT_EQ(std::stof(Of(b, "follower 2", "x")) - std::stof(Of(b, "player", "x")), 32.0f) << "to his right";
    EXPECT_EQ(Of(b, "follower 2", "facing"), Of(b, "player", "facing"));
    EXPECT_EQ(Of(b, "follower 2", "passthrough"), "1");
    EXPECT_EQ(Of(b, "event 23", "visible"), "0") << "her townsperson's page is empty now";

    EXPECT_EQ(p.at("play.money"), "100");
    EXPECT_EQ(a.at("inn.price"), "20") << "two members at 10";
    EXPECT_EQ(a.at("map.event.running"), "22");
    EXPECT_EQ(s.at("play.money"), "80") << "the price times the members";
    EXPECT_EQ(s.at("map.event.running"), "0");

    EXPECT_EQ(t.at("map.event.running"), "24");
    EXPECT_EQ(l.at("party.order"), "1 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(l.at("party.active"), "1 0 0 0");
    EXPECT_EQ(l.at("party.members"), "1");
    EXPECT_EQ(Of(l, "follower 2", "visible"), "1") << "she walks back to him first";
    EXPECT_EQ(Of(e, "follower 2", "visible"), "0") << "and vanishes there";
    EXPECT_EQ(e.at("map.event.running"), "0");
}

} // namespace
