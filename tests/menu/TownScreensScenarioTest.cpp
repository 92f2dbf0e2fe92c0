// The training screen and the party screen through the game's frame loop, from a prepared save loaded on the
// title, each opened over the map as its story program opens it, played with controller 1's script and read in the
// state dumps. Training: the 8-frame fade-in, Will's unknown skills, the confirmation on "習得しない", learning one
// skill (the money down by the price, the lists and the price rebuilt), the buzzer and the pink remainder once the
// money falls short, left and right between the lists, and the strip's cancel back to the map. Party screen of two
// teams: Will in the locked slot 1 and the companion in slot 7, the buzzer on slot 1, an unbalanced grouping
// refused, a balanced one confirmed with the map current again and the screen kept for its program.
#include "OpenedSceneScenario.h"

#include "game/uPlayInfo.h"
#include "menu/uPartyInfo.h"
#include "menu/uTraining.h"
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvtest::road;

namespace {

constexpr uint32_t Seed = 3939;

class TownScreensScenario : public kvtest::OpenedSceneScenario {};

TEST_F(TownScreensScenario, TrainingLearnsASkillRefusesWhenShortAndGivesTheMapBack) {
    kvtest::TPreparedSave save;
    save.Members = {{1}, {2}};
    save.Money = 3500;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t opened = road.Frame + 1;
    road.Then(Wait(8));
    const int64_t faded = road.Frame;
    road.Then(Wait(2)).Then(Tap(Confirm, 5));
    const int64_t confirming = road.Frame;
    road.Then(Walk(8, 3)).Then(Tap(Confirm, 5));
    const int64_t learned = road.Frame;
    const int64_t refusedPress = road.Frame + 1;
    road.Then(Tap(Confirm, 5));
    const int64_t refused = road.Frame;
    road.Then(Walk(4, 3));
    const int64_t onLearned = road.Frame;
    road.Then(Walk(6, 3));
    const int64_t backOnLearn = road.Frame;
    road.Then(Tap(Cancel, 5));
    const int64_t onStrip = road.Frame;
    road.Then(Tap(Cancel, 5));
    const int64_t left = road.Frame;

    const std::vector<int64_t> frames = {opened,  faded,     confirming,  learned, refusedPress,
                                         refused, onLearned, backOnLearn, onStrip, left};
    auto dumps = Run(
        road.Script, Seed, opened - 1, [] { menu::OpenTraining(); }, frames, left);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();

    const kvtest::TStateMap& o = dumps[opened];
    EXPECT_EQ(o.at("play.scene"), "TTrainingInfo");
    EXPECT_EQ(o.at("menu.stack"), "TTrainingInfo TTrainingListWindow1");
    EXPECT_EQ(o.at("menu.training.fade"), "1");
    EXPECT_EQ(o.at("menu.training.character"), "1");
    EXPECT_EQ(o.at("menu.training.focus"), "learn");
    EXPECT_EQ(o.at("menu.training.learn.skills"), "12 13 14 15 16 17 0 0");
    EXPECT_EQ(o.at("menu.training.learned.skills"), "11 0 0 0 0 0 0 0");
    EXPECT_EQ(o.at("menu.training.price"), "1000");
    EXPECT_EQ(o.at("menu.training.money.after"), "2500");
    EXPECT_EQ(o.at("menu.training.guide"), "1");
    // The eighth frame draws the fade-in's last rectangle, of alpha 0.
    EXPECT_EQ(dumps[faded].at("menu.training.fade"), "8");

    const kvtest::TStateMap& c = dumps[confirming];
    EXPECT_EQ(c.at("menu.training.confirm.open"), "1");
    EXPECT_EQ(c.at("menu.training.confirm.cursor"), "2");
    EXPECT_EQ(c.at("menu.stack"), "TTrainingInfo TTrainingListWindow1 TTrainingConfirmWindow");
    EXPECT_EQ(c.at("menu.training.popup.shown"), "0");

    const kvtest::TStateMap& l = dumps[learned];
    EXPECT_EQ(l.at("menu.training.confirm.open"), "0");
    EXPECT_EQ(l.at("play.money"), "2500");
    EXPECT_EQ(l.at("menu.training.learned.skills"), "11 12 0 0 0 0 0 0");
    EXPECT_EQ(l.at("menu.training.learn.skills"), "13 14 15 16 17 0 0 0");
    EXPECT_EQ(l.at("menu.training.price"), "3000");
    EXPECT_EQ(l.at("menu.training.money.after"), "-500");

    EXPECT_EQ(dumps[refusedPress].at("menu.sounds"), "4:0");
    EXPECT_EQ(dumps[refused].at("menu.training.confirm.open"), "0");
    EXPECT_EQ(dumps[refused].at("play.money"), "2500");

    EXPECT_EQ(dumps[onLearned].at("menu.training.focus"), "learned");
    EXPECT_EQ(dumps[onLearned].at("menu.training.guide"), "2");
    EXPECT_EQ(dumps[onLearned].at("menu.training.detail"), "11");
    EXPECT_EQ(dumps[backOnLearn].at("menu.training.focus"), "learn");
    EXPECT_EQ(dumps[onStrip].at("menu.training.focus"), "strip");
    EXPECT_EQ(dumps[onStrip].at("menu.training.guide"), "3");

    const kvtest::TStateMap& e = dumps[left];
    EXPECT_EQ(e.at("play.scene"), "TMapInfo");
    EXPECT_EQ(e.count("menu.training.focus"), 0u);
    EXPECT_EQ(game::PlayInfo->Training, nullptr);
}

TEST_F(TownScreensScenario, TheTwoTeamsRefuseTheLockedSlotAndAnUnbalancedSplitAndConfirmABalancedOne) {
    kvtest::TPreparedSave save;
    save.Members = {{1}, {2}};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t opened = road.Frame + 1;
    road.Then(Wait(10));
    const int64_t lockedPress = road.Frame + 1;
    road.Then(Tap(Confirm, 5));
    // The companion (slot 7, two columns to the right) into slot 2 under Will: 2 and 0.
    road.Then(Walk(6, 3)).Then(Walk(6, 3)).Then(Tap(Confirm, 5));
    const int64_t picked = road.Frame;
    road.Then(Walk(4, 3)).Then(Walk(4, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 5));
    const int64_t moved = road.Frame;
    const int64_t unbalancedPress = road.Frame + 1;
    road.Then(Tap(Cancel, 5));
    // Back to slot 10, the second team's second column: 1 and 1.
    road.Then(Tap(Confirm, 5)).Then(Walk(6, 3)).Then(Walk(6, 3)).Then(Walk(6, 3)).Then(Walk(8, 3));
    road.Then(Tap(Confirm, 5));
    const int64_t balanced = road.Frame;
    const int64_t confirmPress = road.Frame + 1;
    road.Then(Tap(Cancel, 5));
    const int64_t after = road.Frame;

    const std::vector<int64_t> frames = {opened,          lockedPress, picked,       moved,
                                         unbalancedPress, balanced,    confirmPress, after};
    auto dumps = Run(
        road.Script, Seed, opened - 1, [] { menu::OpenPartyScreen(2); }, frames, after);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();

    const kvtest::TStateMap& o = dumps[opened];
    EXPECT_EQ(o.at("play.scene"), "TPartyInfo");
    EXPECT_EQ(o.at("menu.stack"), "TPartyInfo TPartyMemberWindow");
    EXPECT_EQ(o.at("menu.party_screen.kind"), "2");
    EXPECT_EQ(o.at("menu.party_screen.slots"), "1 0 0 0 0 0 2 0 0 0 0 0");
    EXPECT_EQ(o.at("menu.party_screen.locked"), "1 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(o.at("menu.party_screen.balanced"), "1");
    EXPECT_EQ(o.at("menu.party_screen.fade"), "1");

    EXPECT_EQ(dumps[lockedPress].at("menu.sounds"), "4:0");
    EXPECT_EQ(dumps[picked].at("menu.party_screen.swap_mode"), "1");
    EXPECT_EQ(dumps[picked].at("menu.party_screen.swap_slot"), "7");
    EXPECT_EQ(dumps[picked].at("menu.party_screen.guide"), "3");

    const kvtest::TStateMap& m = dumps[moved];
    EXPECT_EQ(m.at("menu.party_screen.slots"), "1 2 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(m.at("menu.party_screen.balanced"), "0");
    EXPECT_EQ(dumps[unbalancedPress].at("menu.sounds"), "4:0");
    EXPECT_EQ(dumps[unbalancedPress].at("menu.party_screen.finished"), "0");

    EXPECT_EQ(dumps[balanced].at("menu.party_screen.slots"), "1 0 0 0 0 0 0 0 0 2 0 0");
    EXPECT_EQ(dumps[balanced].at("menu.party_screen.balanced"), "1");

    const kvtest::TStateMap& f = dumps[confirmPress];
    EXPECT_EQ(f.at("menu.sounds"), "2:0");
    EXPECT_EQ(f.at("menu.party_screen.finished"), "1");
    EXPECT_EQ(f.at("play.scene"), "TMapInfo");
    // The screen stays, finished, until its program reads the slots and frees it.
    const kvtest::TStateMap& a = dumps[after];
    EXPECT_EQ(a.at("play.scene"), "TMapInfo");
    EXPECT_EQ(a.at("menu.party_screen.finished"), "1");
    EXPECT_EQ(a.at("menu.party_screen.slots"), "1 0 0 0 0 0 0 0 0 2 0 0");
    EXPECT_EQ(a.at("party.order"), "1 2 0 0 0 0 0 0 0 0 0 0");
}

} // namespace
