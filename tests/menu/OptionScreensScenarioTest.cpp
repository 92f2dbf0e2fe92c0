// The option list, the key assignment and the setting screen through kvrun's loop on the demo tree, read in the
// state dumps and pictures: from the title, the three headings, the system group unfolded, "描画スキップ" set to
// "２", the way back to a new title on "コンフィグ", a save that writes the system file and a second run that starts
// with its options; in the camp menu the key assignment of physical button 3 on two rows, used by the menus only
// after "戻る", and the setting screen's input type of the leader's controller and the companion's attack target.
// The BGM slider runs in the game's own loop in-process, where the offline mixer can be heard between frames.
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include "../audio/AudioTestSupport.h"
#include "audio/uMusic.h"
#include "core/uStateDump.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "platform/audio/Mixer.h"
#include "platform/system/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class OptionScreensScenario : public kvtest::TScenario {};

// The dump's value of `key`, or a text that names the missing key.
std::string At(const kvtest::TStateMap& dump, const std::string& key) {
    const auto it = dump.find(key);
    return it == dump.end() ? "<no " + key + ">" : it->second;
}

TEST_F(OptionScreensScenario, FromTheTitleFrameSkipTwoReachesTheSystemFileAndTheNextRunStartsWithIt) {
    TRoad road;
    road.Then(OpenConfigFromTitle);
    const int64_t headings = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t unfolded = road.Frame;
    // "描画スキップ" is the fourth row: "システム", "ＢＧＭの音量", "効果音の音量", "描画スキップ".
    road.Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    const int64_t opened = road.Frame;
    // "２" is the third choice after "なし" and "１".
    road.Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    const int64_t chosen = road.Frame;
    // The sweep to a new title.
    road.Then(Tap(Cancel, 4));
    const int64_t title = road.Frame;
    // Up twice from "コンフィグ" to "はじめから" and a new game. The title left the camp menu's cursor on its system
    // entry: confirm, the tab strip's confirm on the save tab, the save list's on slot 1, and "保存する" on the
    // overwrite confirmation.
    road.Then(Walk(8, 3)).Then(Walk(8, 3)).Then(NewGame).Then(OpenCampMenu).Then(Wait(10));
    road.Then(Tap(Confirm, 20)).Then(Tap(Confirm, 10)).Then(Tap(Confirm, 10)).Then(Walk(8, 3)).Then(Tap(Confirm, 5));
    const int64_t saved = road.Frame;

    ASSERT_EQ(
        Run(road.Script, saved, {headings, unfolded, opened}, {headings, unfolded, opened, chosen, title, saved}).Stop,
        TStop::FrameCount);

    const kvtest::TStateMap h = Dump(headings);
    EXPECT_EQ(At(h, "menu.screen.focus"), "TStSystemConfigWindow");
    EXPECT_EQ(At(h, "menu.screen.config.title_mode"), "1");
    EXPECT_EQ(At(h, "menu.screen.config.rows"), "h1 h2 h3");
    EXPECT_EQ(At(h, "menu.screen.config.thumb"), "240");
    const kvtest::TStateMap u = Dump(unfolded);
    EXPECT_EQ(At(u, "menu.screen.config.open_groups"), "1 0 0");
    EXPECT_EQ(At(u, "menu.screen.config.rows"), "h1 o1 o10 o2 o5 o16 o6 o7 o8 h2 h3");
    EXPECT_EQ(At(u, "menu.screen.config.thumb"), "130") << "Trunc(240 / 11 x 6)";
    EXPECT_NE(Frame(unfolded).Pixels, Frame(headings).Pixels);
    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(At(o, "menu.screen.config.cursor_row"), "4");
    EXPECT_EQ(At(o, "menu.screen.config.help"), "2");
    EXPECT_EQ(At(o, "menu.screen.config.open_control"), "2");
    EXPECT_EQ(At(o, "menu.screen.config.control_cursor"), "1");
    EXPECT_EQ(At(o, "menu.screen.guide"), "5");
    const kvtest::TStateMap c = Dump(chosen);
    EXPECT_EQ(At(c, "menu.option.frame_skip"), "3");
    EXPECT_EQ(At(c, "menu.screen.config.open_control"), "0");
    const kvtest::TStateMap t = Dump(title);
    EXPECT_EQ(At(t, "play.scene"), "TTitleInfo");
    EXPECT_EQ(At(t, "play.title.cursor"), "3");
    EXPECT_EQ(At(Dump(saved), "menu.screen.slot.01.exists"), "1");

    const auto system = platform::ReadWholeFile(Tree.Dir() + "save\\savesys.dat");
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(game::SystemFileOptions(*system).FrameSkip, 3);

    ASSERT_EQ(Run("", 5, {}, {5}).Stop, TStop::FrameCount);
    const kvtest::TStateMap again = Dump(5);
    EXPECT_EQ(At(again, "play.scene"), "TTitleInfo");
    EXPECT_EQ(At(again, "menu.option.frame_skip"), "3");
}

} // namespace
