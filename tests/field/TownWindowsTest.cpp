// The windows' demonstration of the demo town, through kvrun's loop with a seed and a script: the sign west of
// the start offers it, and the town's automatic event on switch 28 shows the money window on the lower message
// window, the upper one with a face and coloured words over it, a choice and the answer to it, a notice and the
// place name, each waiting for the windows' own input while the map takes none.
#include "support/DemoRoad.h"
#include "support/Golden.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class TownWindows : public kvtest::TScenario {
protected:
    // From the start, once the town's name has gone, west to the sign; its word, then its choice to see the
    // demonstration. Every window takes a press once its input delay of 20 frames is over.
    static TRoad ToTheDemonstration() {
        TRoad road;
        road.Then(NewGame).Then(Wait(60)).Then(Walk(4, 37));
        road.Then(Tap(Confirm, 22)).Then(Tap(Confirm, 22)).Then(Tap(Confirm, 22));
        return road;
    }
    std::string PlayerX(const kvtest::TStateMap& d) const { return d.at(kvtest::ActorKey(d, "player", "x")); }
};

TEST_F(TownWindows, TheSignsDemonstrationShowsEachWindowInTurn) {
    TRoad road = ToTheDemonstration();
    const int64_t money = road.Frame;
    // The map takes no input while a message shows.
    const int64_t held = road.Then(Walk(6, 20)).Frame;
    const int64_t upper = road.Then(Tap(Confirm, 22)).Frame;
    const int64_t choice = road.Then(Tap(Confirm, 22)).Frame;
    const int64_t reply = road.Then(Tap(Confirm, 22)).Frame;
    const int64_t notice = road.Then(Tap(Confirm, 22)).Frame;
    const int64_t place = road.Then(Tap(Confirm, 5)).Frame;
    const std::vector<int64_t> dumped{money, held, upper, choice, reply, notice, place};

    ASSERT_EQ(RunTwice(road.Script, place, std::vector<int64_t>{money, upper, choice, notice, place}, dumped).Stop,
              TStop::FrameCount);

    const kvtest::TStateMap m = Dump(money), h = Dump(held), u = Dump(upper), c = Dump(choice), r = Dump(reply),
                            n = Dump(notice), p = Dump(place);
    EXPECT_EQ(m.at("map.event.running"), "25");
    EXPECT_EQ(m.at("map.subwindow"), "2");
    EXPECT_EQ(m.at("window.msg2.face"), "1");
    EXPECT_EQ(PlayerX(h), PlayerX(m)) << "the map took no input";
    EXPECT_EQ(u.at("map.subwindow"), "1");
    EXPECT_EQ(u.at("window.msg1.face"), "1");
    EXPECT_EQ(u.at("window.msg1.brightness"), "255");
    EXPECT_EQ(u.at("window.msg2.shown"), "1");
    EXPECT_EQ(u.at("window.msg2.brightness"), "160") << "the lower window dimmed";
    EXPECT_EQ(c.at("window.select.open"), "1");
    EXPECT_EQ(c.at("window.select.count"), "2");
    EXPECT_EQ(c.at("map.subwindow"), "0");
    EXPECT_EQ(r.at("var.003"), "1") << "the answer: yes";
    EXPECT_EQ(r.at("window.msg1.bound"), "1");
    EXPECT_EQ(n.at("window.notice.active"), "1");
    EXPECT_EQ(n.at("window.msg1.shown"), "0") << "closed before the notice";
    EXPECT_EQ(n.at("window.msg2.shown"), "0");
    EXPECT_EQ(p.at("window.location.shown"), "1");
    EXPECT_EQ(p.at("window.notice.active"), "0");
    EXPECT_EQ(p.at("map.event.running"), "0");
    EXPECT_EQ(p.count("switch.0028"), 0u) << "the demonstration can be seen again";

    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Frame(money)), "town_windows_money");
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Frame(upper)), "town_windows_upper_over_lower");
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Frame(choice)), "town_windows_choice");
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Frame(notice)), "town_windows_notice");
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Frame(place)), "town_windows_place");
}

TEST_F(TownWindows, TheChoiceCanBeCancelled) {
    TRoad road = ToTheDemonstration();
    road.Then(Tap(Confirm, 22)).Then(Tap(Confirm, 22));
    const int64_t asked = road.Frame;
    const int64_t cancelled = road.Then(Tap(Cancel, 22)).Frame;
    ASSERT_EQ(Run(road.Script, cancelled, {}, {asked, cancelled}).Stop, TStop::FrameCount);
    const kvtest::TStateMap a = Dump(asked), c = Dump(cancelled);
    EXPECT_EQ(a.at("window.select.open"), "1");
    EXPECT_EQ(c.at("window.select.open"), "0");
    EXPECT_EQ(c.count("var.003"), 0u) << "no branch ran";
    EXPECT_EQ(c.at("window.msg1.bound"), "1") << "the reply to a cancel";
    EXPECT_EQ(c.at("map.event.running"), "25");
    EXPECT_EQ(PlayerX(c), PlayerX(a));
}

} // namespace
