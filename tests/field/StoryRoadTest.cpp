// The story programs in the demo, through kvrun's loop with a seed, scripts and dumps: a night at the inn heals
// the party in full, the travelling girl waiting at the dungeon's end joins with a level fitted to the hero, and
// the town's sign shows the record window until it is closed. Two runs give the same dumps.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class StoryRoad : public kvtest::TScenario {};

TEST_F(StoryRoad, ANightAtTheInnRestoresTheHPAndMPOfTheParty) {
    kvtest::TPreparedSave save;
    save.Members = {{.Character = 1, .MP = 0, .Wound = 500}, {.Character = 3, .MP = 10, .Wound = 120}};
    save.Money = 5000;
    save.X = 336; // east of the innkeeper at (300, 560)
    save.Y = 560;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1).Then(Walk(4, 5)).Then(Tap(Confirm, 4)).Then(Wait(21));
    const int64_t paid = road.Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25)).Frame;
    const int64_t done = road.Then(Wait(210)).Then(Tap(Confirm, 25)).Frame;
    ASSERT_EQ(RunTwice(road.Script, done, std::vector<int64_t>{}, std::vector<int64_t>{paid, done}).Stop,
              TStop::FrameCount);

    const kvtest::TStateMap p = Dump(paid), d = Dump(done);
    EXPECT_EQ(p.at("play.money"), "4980") << "ten for each of the two";
    for (const char* c : {"chara.01", "chara.03"}) {
        const std::string k = c;
        EXPECT_LT(std::stoi(p.at(k + ".hp")), std::stoi(p.at(k + ".max_hp"))) << c << " before the night";
        EXPECT_LT(std::stoi(p.at(k + ".mp")), std::stoi(p.at(k + ".max_mp"))) << c;
        EXPECT_EQ(d.at(k + ".hp"), d.at(k + ".max_hp")) << c << " in the morning";
        EXPECT_EQ(d.at(k + ".mp"), d.at(k + ".max_mp")) << c;
    }
    EXPECT_EQ(d.at("map.event.running"), "0");
}

TEST_F(StoryRoad, TheGirlAtTheDungeonsEndJoinsWithEightTenthsOfTheHerosExperience) {
    kvtest::TPreparedSave save;
    save.Members = {{.Character = 1, .Experience = 5000}};
    save.Map = 2;
    save.X = 832; // below her at (832, 176)
    save.Y = 210;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t before = road.Then(Walk(8, 6)).Then(Wait(2)).Frame;
    const int64_t asked = road.Then(Tap(Confirm, 25)).Frame;
    const int64_t joined = road.Then(Tap(Confirm, 25)).Frame;
    const int64_t done = road.Then(Wait(70)).Frame;
    ASSERT_EQ(
        RunTwice(road.Script, done, std::vector<int64_t>{}, std::vector<int64_t>{before, asked, joined, done}).Stop,
        TStop::FrameCount);

    const kvtest::TStateMap b = Dump(before), a = Dump(asked), j = Dump(joined), d = Dump(done);
    EXPECT_EQ(b.at("party.order"), "1 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(a.at("map.event.running"), "5") << "her word";
    EXPECT_EQ(j.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0") << "behind the hero";
    EXPECT_EQ(j.at("party.active"), "1 2 0 0");
    EXPECT_EQ(j.at("chara.01.exp"), "5300") << "the new game's 300 and 5000";
    EXPECT_EQ(j.at("chara.02.exp"), "4240");
    EXPECT_GT(std::stoi(j.at("chara.02.level")), 1) << "the levels the experience brings";
    EXPECT_EQ(j.at("chara.02.hp"), j.at("chara.02.max_hp"));
    EXPECT_EQ(j.at("chara.02.mp"), j.at("chara.02.max_mp"));
    EXPECT_EQ(d.at("switch.0032"), "1");
    EXPECT_EQ(d.at("map.event.running"), "0");
}

TEST_F(StoryRoad, TheTownsSignShowsTheRecordWindowUntilItIsClosed) {
    kvtest::TPreparedSave save;
    save.X = 720; // below the sign at (704, 392)
    save.Y = 430;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t read = road.Then(Walk(8, 5)).Then(Wait(2)).Then(Tap(Confirm, 25)).Frame;
    const int64_t shown = road.Then(Tap(Confirm, 25)).Frame;
    const int64_t closed = road.Then(Tap(Confirm, 4)).Frame;
    ASSERT_EQ(RunTwice(road.Script, closed, std::vector<int64_t>{}, std::vector<int64_t>{read, shown, closed}).Stop,
              TStop::FrameCount);

    const kvtest::TStateMap r = Dump(read), s = Dump(shown), c = Dump(closed);
    EXPECT_EQ(r.at("map.event.running"), "27");
    EXPECT_EQ(r.at("map.playinfowindow"), "0") << "the sign's word first";
    EXPECT_EQ(s.at("map.playinfowindow"), "1");
    EXPECT_EQ(s.at("map.event.running"), "27") << "the script waits on the window";
    EXPECT_EQ(c.at("map.playinfowindow"), "0") << "closed and freed";
    EXPECT_EQ(c.at("map.event.running"), "0");
}

TEST_F(StoryRoad, TheTrainingMasterHandsTheGameToTheTrainingScreenAndSaysFarewellAfterIt) {
    kvtest::TPreparedSave save;
    save.X = 720; // below the master at (720, 800)
    save.Y = 840;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t greeted = road.Then(Walk(8, 6)).Then(Wait(2)).Then(Tap(Confirm, 25)).Frame;
    const int64_t training = road.Then(Tap(Confirm, 25)).Frame;
    const int64_t back = road.Then(Tap(Cancel, 25)).Then(Tap(Cancel, 25)).Frame;
    const int64_t done = road.Then(Tap(Confirm, 25)).Frame;
    ASSERT_EQ(
        RunTwice(road.Script, done, std::vector<int64_t>{}, std::vector<int64_t>{greeted, training, back, done}).Stop,
        TStop::FrameCount);

    const kvtest::TStateMap g = Dump(greeted), t = Dump(training), b = Dump(back), d = Dump(done);
    EXPECT_EQ(g.at("map.event.running"), "26");
    EXPECT_EQ(g.at("play.scene"), "TMapInfo");
    EXPECT_EQ(t.at("play.scene"), "TTrainingInfo");
    EXPECT_EQ(b.at("play.scene"), "TMapInfo");
    EXPECT_EQ(b.at("map.event.running"), "26") << "his farewell";
    EXPECT_EQ(b.at("window.msg1.shown"), "1");
    EXPECT_EQ(d.at("map.event.running"), "0");
}

} // namespace
