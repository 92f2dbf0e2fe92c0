// The demo joined up, through kvrun's loop with a seed, scripts, dumps and pictures: a new game through the gate
// into the dungeon and back, the shop reached at its counter in the town, a night at the inn, and the dungeon's
// guard whose event battle goes on in the branch of its outcome, and the town's cottage entered and left by its door.
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

// Each test strings key presses and waits into a road and keeps the frame number reached after the
// steps that matter. The road's script is then run, and the state dumps and pictures of those
// frames are checked. Since the numbers come from the road itself, a longer wait in the middle
// moves the later checks along with it.
class FlowRoad : public kvtest::TScenario {
protected:
    // Frames of walking that take the player from the grass into the cottage's door and from the room's arrival
    // point into its door.
    static constexpr int64_t WalkIn = 12, WalkOut = 24;
    // The dumps hold text, so the tests compare coordinates, facing and layer as strings such as
    // "400".
    static std::string Player(const kvtest::TStateMap& d, const char* field) {
        return d.at(kvtest::ActorKey(d, "player", field));
    }
    // The fade's alpha, the last of map.fade.
    static int32_t Cover(const kvtest::TStateMap& d) {
        // Takes what follows the last space, so a line ending in " 255" gives 255.
        const std::string& f = d.at("map.fade");
        return std::stoi(f.substr(f.rfind(' ') + 1));
    }
};

TEST_F(FlowRoad, ANewGameTakesTheGateIntoTheDungeonAndBackUnderTheFadeItCarries) {
    TRoad road;
    const int64_t start = road.Then(NewGame).Frame;
    const int64_t inDungeon = road.Then(ChangeMap).Frame;
    const int64_t backInTown = road.Then(ChangeMap).Frame;
    std::vector<int64_t> dumped;
    // The frame of the map change isn't known beforehand, so the whole stretch is dumped and
    // searched afterwards.
    for (int64_t f = start; f <= backInTown; ++f)
        dumped.push_back(f);
    // The frames about the first change, found below; their pictures are taken in the second run.
    ASSERT_EQ(RunTwice(road.Script, backInTown, {}, dumped).Stop, TStop::FrameCount);

    // The change is made at the end of the frame that asks for it.
    int64_t arrived = 0;
    // Starts one frame after the first dump, so that arrived - 1 is a dumped frame too. A 0 means
    // the dungeon was never reached.
    for (int64_t f = start + 1; f <= inDungeon && !arrived; ++f)
        if (Dump(f).at("play.map") == "2") arrived = f;
    ASSERT_NE(arrived, 0);
    const int64_t asked = arrived - 1;
    const kvtest::TStateMap before = Dump(asked), after = Dump(arrived), settled = Dump(inDungeon),
                            home = Dump(backInTown);
    EXPECT_EQ(before.at("play.map"), "1");
    EXPECT_EQ(Cover(before), 255) << "the town faded to black";
    EXPECT_EQ(Cover(after), 255) << "the dungeon begins covered";
    // Only the front of the line is compared, since the alpha at its end is checked by Cover.
    EXPECT_EQ(after.at("map.fade").substr(0, 8), "1 0 0 32") << "and fades back";
    EXPECT_EQ(after.at("map.change"), "0");
    EXPECT_EQ(before.at("map.event.running"), "7") << "the gate's script waits on its fade";
    // The gate uses the same place, facing and layer on both maps, so one set of values serves the
    // arrival, the settled dungeon and the return to town.
    for (const kvtest::TStateMap* d : {&after, &settled, &home}) {
        EXPECT_EQ(Player(*d, "x"), "400");
        EXPECT_EQ(Player(*d, "y"), "400");
        EXPECT_EQ(Player(*d, "facing"), "2");
        EXPECT_EQ(Player(*d, "layer"), "1");
    }
    EXPECT_EQ(Cover(settled), 0);
    EXPECT_EQ(settled.at("map.inputblocked"), "0");
    EXPECT_EQ(before.at("switch.0030"), "1");
    // A switch that is off has no entry in the dump, so a missing key is the proof here.
    EXPECT_FALSE(settled.count("switch.0030")) << "the arrival turned the gate's switch off";
    EXPECT_EQ(home.at("play.map"), "1");
    EXPECT_EQ(Cover(home), 0);

    // Run again for the pictures, now that the frames around the change are known. The same script
    // brings the same frames.
    ASSERT_EQ(Run(road.Script, backInTown, {asked, arrived + 4, inDungeon}, {}).Stop, TStop::FrameCount);
    // The mask leaves the top byte of the pixel out, so only its colour is compared.
    EXPECT_EQ(Frame(asked).At(320, 240) & 0xFFFFFFu, 0u) << "black";
    const uint32_t lit = Frame(inDungeon).At(400, 300) & 0xFFFFFFu;
    EXPECT_NE(lit, 0u);
    // Four frames after the arrival, steps of 32 leave 255 - 4 * 32 = 127 of the cover, so the
    // same spot must be darker than in the settled picture. Only the lowest byte is compared.
    const uint32_t half = Frame(arrived + 4).At(400, 300) & 0xFFFFFFu;
    EXPECT_LT(half & 0xFF, lit & 0xFF) << "half covered on the way back";
}

TEST_F(FlowRoad, TheShopCounterOpensTheShopAndTheScriptSaysFarewellBackOnTheMap) {
    kvtest::TPreparedSave save;
    // Written before the run, because the road's first step continues from slot 1.
    save.Money = 5000;
    save.Y = 760; // above the shopkeeper at (400, 800)
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    // Directions are numbered as on a number pad: 2 is down, 4 left, 6 right and 8 up. Ten frames
    // down from y 760 bring the player to the counter, facing the shopkeeper, and the tap then
    // talks to him.
    road.Then(ContinueFromSlot1).Then(Walk(2, 10)).Then(Tap(Confirm, 4));
    const int64_t greeted = road.Then(Wait(21)).Frame;
    const int64_t inShop = road.Then(Tap(Confirm, 25)).Frame;
    // Buying: one potion, decide, "購入する", decide.
    road.Then(Wait(2)).Then(Tap(Confirm, 5)).Then(Walk(6, 3)).Then(Tap(Confirm, 5)).Then(Walk(8, 3));
    const int64_t bought = road.Then(Tap(Confirm, 5)).Frame;
    // Two cancels are needed to get from the purchase out of the shop; the dump after them must
    // show the map as the scene again.
    const int64_t left = road.Then(Tap(Cancel, 5)).Then(Tap(Cancel, 5)).Frame;
    const int64_t farewell = road.Then(Wait(21)).Frame;
    const int64_t done = road.Then(Tap(Confirm, 25)).Frame;
    const std::vector<int64_t> dumped{greeted, inShop, bought, left, farewell, done};
    ASSERT_EQ(RunTwice(road.Script, done, {inShop, farewell}, dumped).Stop, TStop::FrameCount);

    const kvtest::TStateMap g = Dump(greeted), s = Dump(inShop), b = Dump(bought), l = Dump(left), f = Dump(farewell),
                            d = Dump(done);
    EXPECT_EQ(g.at("map.event.running"), "9");
    EXPECT_EQ(g.at("window.msg1.shown"), "1") << "the greeting";
    EXPECT_EQ(s.at("play.scene"), "TShopInfo");
    EXPECT_EQ(s.at("shop.open"), "1");
    EXPECT_EQ(s.at("shop.goods"), "1 2 81 60 20 30 40 50");
    // One potion at 50: 5000 - 50 = 4950. The same sum after the farewell shows that nothing more
    // was charged on the way out.
    EXPECT_EQ(b.at("play.money"), "4950");
    EXPECT_EQ(b.at("items.001"), "1 1") << "the prepared box was empty: the potion bought in its first slot";
    EXPECT_EQ(l.at("play.scene"), "TMapInfo");
    EXPECT_EQ(l.at("shop.open"), "0");
    EXPECT_EQ(f.at("map.event.running"), "9") << "the script goes on after the shop";
    // The counter starts at 0, so 2 is the script's third command: the greeting and the shop are
    // behind it and the farewell is showing.
    EXPECT_EQ(f.at("map.event.pc"), "2");
    EXPECT_EQ(f.at("window.msg1.shown"), "1");
    EXPECT_EQ(d.at("map.event.running"), "0");
    EXPECT_EQ(d.at("play.money"), "4950");
}

TEST_F(FlowRoad, ANightAtTheInnTakesTheMoneyFadesOutAndInAndHealsTheParty) {
    kvtest::TPreparedSave save;
    // Both members are short of HP and MP, so the healing can be seen in both values; a member who
    // was already full would prove nothing.
    save.Members = {{.Character = 1, .MP = 0, .Wound = 500}, {.Character = 3, .MP = 10, .Wound = 120}};
    save.Money = 5000;
    save.X = 336; // east of the innkeeper at (300, 560)
    save.Y = 560;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1).Then(Walk(4, 5)).Then(Tap(Confirm, 4)).Then(Wait(21));
    // The price, the choice on "泊まる", his thanks.
    const int64_t paid = road.Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25)).Frame;
    // The waits are chosen to land inside the two quiet stretches, the first while the screen is
    // fully black and the second after it has cleared and the morning message is up. A change to
    // the inn's fades or pauses may call for new numbers here.
    const int64_t night = road.Then(Wait(60)).Frame;
    const int64_t morning = road.Then(Wait(150)).Frame;
    const int64_t done = road.Then(Tap(Confirm, 25)).Frame;
    const std::vector<int64_t> dumped{paid, night, morning, done};
    ASSERT_EQ(RunTwice(road.Script, done, {night, morning}, dumped).Stop, TStop::FrameCount);

    const kvtest::TStateMap p = Dump(paid), n = Dump(night), m = Dump(morning), d = Dump(done);
    // Two members at 10 each: 5000 - 20 = 4980.
    EXPECT_EQ(p.at("play.money"), "4980") << "ten for each of the two";
    EXPECT_EQ(p.at("map.inputblocked"), "1");
    EXPECT_EQ(Cover(n), 255);
    EXPECT_EQ(n.at("map.song"), "5") << "the night's song";
    EXPECT_EQ(n.at("map.eventmusic"), "5");
    EXPECT_EQ(Cover(m), 0);
    EXPECT_EQ(m.at("map.song"), "1");
    EXPECT_EQ(m.at("window.msg1.shown"), "1") << "good morning";
    EXPECT_EQ(d.at("map.event.running"), "0");
    // With the script over, -1 stands for no song set by an event, so the map's own song 1 is
    // playing again.
    EXPECT_EQ(d.at("map.eventmusic"), "-1");
    EXPECT_EQ(Frame(night).At(40, 40) & 0xFFFFFFu, 0u) << "the map under the black";
    // Looking at the paid frame as well as the last one shows that the healing comes after the
    // payment, and that the saved wounds did reach the game.
    for (const std::string k : {"chara.01", "chara.03"}) {
        EXPECT_LT(std::stoi(p.at(k + ".hp")), std::stoi(p.at(k + ".max_hp"))) << k << " before the night";
        EXPECT_LT(std::stoi(p.at(k + ".mp")), std::stoi(p.at(k + ".max_mp"))) << k;
        EXPECT_EQ(d.at(k + ".hp"), d.at(k + ".max_hp")) << k << " in the morning";
        EXPECT_EQ(d.at(k + ".mp"), d.at(k + ".max_mp")) << k;
    }
}

// The cottage in the town's north-east corner: its door, entered walking up, leads into the interior map and
// the interior's door, entered walking down, back out, each way under a fade out and back, with the arrival's
// place and facing the door's map change names.
TEST_F(FlowRoad, TheCottageDoorLeadsIntoItsRoomAndBackOutUnderAFadeEachWay) {
    kvtest::TPreparedSave save;
    // This is also the spot where the room's door puts the player down again, so the way out is
    // checked against the same 1168 and 208.
    save.X = 1168; // on the grass south of the cottage's door
    save.Y = 208;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    const int64_t start = road.Then(ContinueFromSlot1).Frame;
    // Forty frames after the walk leave room for the fade out, the change and the fade back, which
    // at steps of 32 needs eight frames to clear 255. The settled checks rely on that.
    const int64_t inside = road.Then(Walk(8, WalkIn)).Then(Wait(40)).Frame;
    const int64_t outside = road.Then(Walk(2, WalkOut)).Then(Wait(40)).Frame;
    std::vector<int64_t> dumped;
    for (int64_t f = start; f <= outside; ++f)
        dumped.push_back(f);
    ASSERT_EQ(RunTwice(road.Script, outside, {}, dumped).Stop, TStop::FrameCount);

    // The frame a change is made on: the first whose map is `map`, after `from`.
    const auto arrival = [&](int64_t from, const char* map) {
        // The search begins after `from`, so a real answer is at least 1 and 0 is free to mean
        // that no such frame was found. Each caller asserts on it.
        for (int64_t f = from + 1; f <= outside; ++f)
            if (Dump(f).at("play.map") == map) return f;
        return int64_t(0);
    };
    const int64_t in = arrival(start, "3");
    ASSERT_NE(in, 0) << "the cottage's door never changed the map";
    // Searched from `in` and not from the start, because map 1 is also the map the player set out
    // from.
    const int64_t out = arrival(in, "1");
    ASSERT_NE(out, 0) << "the room's door never led back out";
    struct TWay {
        int64_t Asked, Arrived, Settled;
        const char *From, *Script, *X, *Y, *Facing;
    };
    // Going in, event 50 of map 1 leads to (176, 240) facing 8; coming out, event 1 of map 3 leads
    // to (1168, 208) facing 2. The frame asked for is always the one before the arrival, the last
    // that still shows the old map.
    for (const TWay& way : {TWay{in - 1, in, inside, "1", "50", "176", "240", "8"},
                            TWay{out - 1, out, outside, "3", "1", "1168", "208", "2"}}) {
        SCOPED_TRACE(way.Arrived);
        const kvtest::TStateMap before = Dump(way.Asked), after = Dump(way.Arrived), settled = Dump(way.Settled);
        EXPECT_EQ(before.at("play.map"), way.From);
        EXPECT_EQ(before.at("map.event.running"), way.Script) << "the door's script waits on its fade";
        EXPECT_EQ(Cover(before), 255) << "faded out before the change";
        EXPECT_EQ(before.at("switch.0030"), "1");
        EXPECT_EQ(Cover(after), 255) << "the new map begins covered";
        EXPECT_EQ(after.at("map.fade").substr(0, 8), "1 0 0 32") << "and fades back";
        for (const kvtest::TStateMap* d : {&after, &settled}) {
            EXPECT_EQ(Player(*d, "x"), way.X);
            EXPECT_EQ(Player(*d, "y"), way.Y);
            EXPECT_EQ(Player(*d, "facing"), way.Facing);
            EXPECT_EQ(Player(*d, "layer"), "1");
        }
        EXPECT_EQ(Cover(settled), 0);
        EXPECT_EQ(settled.at("map.inputblocked"), "0");
        EXPECT_EQ(settled.at("map.event.running"), "0");
        EXPECT_FALSE(settled.count("switch.0030")) << "the arrival turned the door's switch off";
    }

    // A run of its own for the pictures, as the frame before the change is known only from the
    // dumps of the first.
    ASSERT_EQ(Run(road.Script, outside, {in - 1, inside}, {}).Stop, TStop::FrameCount);
    EXPECT_EQ(Frame(in - 1).At(320, 240) & 0xFFFFFFu, 0u) << "black";
    EXPECT_NE(Frame(inside).At(320, 240) & 0xFFFFFFu, 0u) << "the room lit";
}

// The guard's event battle stepped in process, ended by the test as the battle engine ends it.
class GuardBattle : public kvtest::THeadlessGame {};

// Runs the game in this process instead of through dumps, since the test has to set the battle's
// result itself. Each outcome begins again from a new game and walks the same road to the guard.
TEST_F(GuardBattle, TheScriptGoesOnInTheBranchOfTheOutcomeAndADefeatKeepsTheGame) {
    TRoad road;
    road.Then(NewGame).Then(ChangeMap);
    const int64_t inBattle = road.Then(EventBattle).Frame;
    for (uint8_t result : {1, 2, 3}) {
        SCOPED_TRACE(int(result));
        // The old game is taken down completely before the next one starts, and FramesRun goes
        // back to 0 because StepTo(inBattle) counts from the start of the script. PlayInfo is
        // fetched only after the new start for the same reason.
        if (Form) Form->FormDestroy();
        Form.reset();
        FramesRun = 0;
        StartScripted(road.Script, 11);
        game::TPlayInfo& p = *game::PlayInfo;
        StepTo(inBattle);
        ASSERT_NE(p.Battle, nullptr);
        EXPECT_EQ(p.BattleRequest.Stage, 2);
        EXPECT_EQ(p.BattleRequest.GameOverOnDefeat, 0);
        EXPECT_EQ(p.BattleRequest.EscapeAllowed, 1);
        EXPECT_EQ(p.BattleRequest.Enemies[1].Id, p.EnemyParties[1].Members[1].Id);
        // Same order as EndBattle in FlowCommandsTest.cpp: the result and the request are in place
        // before a frame is stepped, then battle and transition are waited out.
        p.LastBattleResult = result;
        p.BattleEndRequest = 1;
        for (int32_t i = 0; i < 300 && (p.Battle || p.Transition); ++i)
            StepFrames(1);
        // Gives the script time to complete its battle command, enter the branch and open the
        // message.
        StepFrames(2);
        ASSERT_EQ(p.ActiveChild, p.Map.get());
        EXPECT_EQ(p.Map->MapId, 2);
        // Variable 20 takes the result itself (1, 2 or 3), while switch 31 and the guard's second
        // page belong to result 1 alone. With result 2 the map is still the scene, so the defeat
        // did not end the game.
        EXPECT_EQ(p.Variables[20], result) << "the branch of the outcome ran";
        EXPECT_EQ(p.Switches[31], result == 1 ? 1 : 0);
        EXPECT_EQ(p.Map->RunningEvent, 4) << "his word waits";
        EXPECT_TRUE(p.Map->MessageWindow1->Shown);
        EXPECT_EQ(p.Map->Events[4]->ActivePage, result == 1 ? 2 : 1) << "beaten, he is gone";
    }
}
} // namespace

namespace {

class ArenaClerk : public kvtest::THeadlessGame {};

// The choice made in the window has to arrive in the battle request: row 2 is put into variable 5
// and comes out as enemy 2, standing alone.
TEST_F(ArenaClerk, HisChoiceNamesRowOneAndTheChosenEnemyFightsAlone) {
    kvtest::TPreparedSave save;
    save.X = 560; // above the clerk at (560, 800)
    save.Y = 760;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1).Then(Walk(2, 10)).Then(Tap(Confirm, 4)).Then(Wait(21));
    const int64_t choosing = road.Then(Tap(Confirm, 25)).Frame;
    // The second name, decided.
    const int64_t asked = road.Then(Walk(2, 3)).Then(Tap(Confirm, 3)).Frame;
    StartScripted(road.Script, 3);
    game::TPlayInfo& p = *game::PlayInfo;
    // Stops first while the window is still open, since the names must be read before the decision
    // closes it. The frames only run forward, so `choosing` has to come before `asked`.
    StepTo(choosing);
    const game::TSelectWindow& select = *p.Map->SelectWindow;
    ASSERT_TRUE(select.Open);
    ASSERT_EQ(select.Count, 4);
    // Choices counts from 1, so the four names are at 1 to 4. They are kept in Shift-JIS and
    // converted to compare with the literals below.
    const std::vector<std::string> names{rtl::SjisToUtf8(select.Choices[1]), rtl::SjisToUtf8(select.Choices[2]),
                                         rtl::SjisToUtf8(select.Choices[3]), rtl::SjisToUtf8(select.Choices[4])};
    EXPECT_EQ(names, (std::vector<std::string>{"ゴブリン", "ホーネット", "大ムカデ", "大コウモリ"}));
    StepTo(asked);
    EXPECT_EQ(p.Variables[5], 2);
    EXPECT_TRUE(p.Map->Busy) << "the battle is asked for";
    const game::TBattleRequest& r = p.BattleRequest;
    EXPECT_EQ(r.Enemies[1].Id, 2) << "the hornet";
    EXPECT_EQ(r.Enemies[1].X, 100);
    // An Id of 0 marks an empty place in the request, so this shows that no second enemy was
    // added.
    EXPECT_EQ(r.Enemies[2].Id, 0) << "variable 6 is 1: one enemy";
    EXPECT_EQ(r.GameOverOnDefeat, 0);
    for (int32_t i = 0; i < 200 && !p.Battle; ++i)
        StepFrames(1);
    ASSERT_NE(p.Battle, nullptr);
    p.LastBattleResult = 1;
    p.BattleEndRequest = 1;
    for (int32_t i = 0; i < 300 && (p.Battle || p.Transition); ++i)
        StepFrames(1);
    // As with the guard, two frames let the script pass its battle command and open the next
    // message. Event 11 is still running because that message waits for a key.
    StepFrames(2);
    EXPECT_EQ(p.Map->RunningEvent, 11) << "his congratulations wait";
    EXPECT_TRUE(p.Map->MessageWindow1->Shown);
}

} // namespace
