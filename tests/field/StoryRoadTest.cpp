// The story programs in the demo, through kvrun's loop with a seed, scripts and dumps (the inn's heal is shown
// with the night in FlowRoadTest): the travelling girl waiting at the dungeon's end joins with a level fitted to the
// hero, and the town's sign shows the record window until it is closed. Two runs give the same dumps.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class StoryRoad : public kvtest::TScenario {};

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

namespace {

// The block room of map 76: blocks 1 and 3 start at cells (6, 6) and (9, 6), a pillar stands at (10, 6).
class BlockRoom : public kvtest::TScenario {
protected:
    static std::string Block(const kvtest::TStateMap& d, int32_t n, const char* field) {
        return d.at(kvtest::ActorKey(d, ("event " + std::to_string(n)).c_str(), field));
    }
    static std::string PlayerAt(const kvtest::TStateMap& d, const char* field) {
        return d.at(kvtest::ActorKey(d, "player", field));
    }
};

TEST_F(BlockRoom, ThePlayerLinesUpPushesABlockOneCellIsRefusedAtTheWallAndButtonThreeResetsTheRoom) {
    kvtest::TPreparedSave save;
    save.Map = 76;
    save.X = 160; // west of block 1, 8 pixels below its line
    save.Y = 216;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t pushed = road.Then(Walk(6, 6)).Then(Wait(40)).Frame;
    // Down a row, east to the gap between block 1's new place and block 3, up the gap to their row, then east
    // against block 3, whose way the pillar closes.
    const int64_t refused =
        road.Then(Walk(2, 16)).Then(Walk(6, 16)).Then(Walk(8, 16)).Then(Walk(6, 6)).Then(Wait(20)).Frame;
    const int64_t reset = road.Then(Tap(3, 4)).Then(Wait(80)).Frame;
    ASSERT_EQ(RunTwice(road.Script, reset, std::vector<int64_t>{}, std::vector<int64_t>{pushed, refused, reset}).Stop,
              TStop::FrameCount);

    const kvtest::TStateMap p = Dump(pushed), r = Dump(refused), s = Dump(reset);
    EXPECT_EQ(Block(p, 1, "x"), "240") << "one cell east";
    EXPECT_EQ(Block(p, 1, "y"), "208");
    EXPECT_EQ(PlayerAt(p, "y"), "210") << "lined up to within 3 pixels before the push, at 2 pixels a frame";
    EXPECT_EQ(p.at("map.inputblocked"), "0");
    EXPECT_EQ(Block(r, 3, "x"), "304") << "the pillar holds it";
    EXPECT_EQ(Block(r, 3, "y"), "208");
    EXPECT_LT(std::stof(PlayerAt(r, "x")), 289.0f) << "against its west side";
    EXPECT_EQ(r.at("map.inputblocked"), "0");
    EXPECT_EQ(Block(s, 1, "x"), "208") << "back where it began";
    EXPECT_EQ(Block(s, 3, "x"), "304");
}

} // namespace
