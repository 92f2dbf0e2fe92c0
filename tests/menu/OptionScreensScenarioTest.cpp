// The option list, the key assignment and the setting screen through kvrun's loop on the demo tree, read in the
// state dumps and pictures: from the title, the three headings, the system group unfolded, "描画スキップ" set to
// "２", the way back to a new title on "コンフィグ", a save that writes the system file and a second run that starts
// with its options; in the camp menu the key assignment of physical button 3 on two rows, used by the menus only
// after "戻る", and the setting screen's input type of the leader's controller and the companion's attack target.
// The BGM slider stops and restarts the map's song (the offline mixer hears it in the option list's own tests).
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

#include <cstdint>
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

// The bright pixels of the key assignment's value on row 1..6 (the 16 x 16 digit at x 58 + 268 and its row's y, in
// the window at (24, 48)), apart from the rows' backgrounds.
std::vector<bool> KeyValueInk(const platform::gfx::Surface& frame, int32_t row) {
    std::vector<bool> ink;
    const int32_t left = 24 + 58 + 268, top = 48 + 76 + 31 * (row - 1);
    for (int32_t y = top; y < top + 16; ++y)
        for (int32_t x = left; x < left + 16; ++x) {
            const uint32_t c = frame.At(x, y);
            ink.push_back(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 3 * 160);
        }
    return ink;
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

// From a new game on map 1, whose song plays: the camp menu's system entry (up wraps from entry 1), the tab strip
// moved left to "コンフィグ" and decided, the system group unfolded. Ends with the cursor on its heading.
TRoad ToOptionListFromTheMap() {
    TRoad road;
    road.Then(NewGame).Then(OpenCampMenu).Then(Wait(10)).Then(Walk(8, 3)).Then(Tap(Confirm, 20));
    road.Then(Walk(4, 3)).Then(Tap(Confirm, 4)).Then(Tap(Confirm, 4));
    return road;
}

TEST_F(OptionScreensScenario, TheBGMSliderAtZeroStopsTheSongInTheNextFrameAndRaisedStartsItAgain) {
    TRoad road = ToOptionListFromTheMap();
    road.Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    // Stop 8 down to stop 2, then the move to stop 1 (shown 0).
    for (int32_t i = 0; i < 6; ++i)
        road.Then(Walk(4, 3));
    const int64_t atOne = road.Frame;
    const int64_t lowered = road.Frame + 1;
    road.Then(Walk(4, 3));
    const int64_t stopped = lowered + 1;
    road.Then(Walk(6, 3));
    const int64_t raised = road.Frame;
    // Cancel closes the slider and keeps the moved value.
    road.Then(Tap(Cancel, 4));
    const int64_t closed = road.Frame;

    ASSERT_EQ(Run(road.Script, closed, {}, {atOne, lowered, stopped, raised, closed}).Stop, TStop::FrameCount);
    const kvtest::TStateMap a = Dump(atOne);
    EXPECT_EQ(At(a, "menu.screen.config.open_control"), "1");
    EXPECT_EQ(At(a, "menu.option.music_volume"), "2");
    EXPECT_EQ(At(a, "play.music.song"), "1");
    EXPECT_EQ(At(a, "play.music.playing"), "1");
    const kvtest::TStateMap l = Dump(lowered);
    EXPECT_EQ(At(l, "menu.option.music_volume"), "1");
    EXPECT_EQ(At(Dump(stopped), "play.music.playing"), "0") << "the music's next update stops it";
    const kvtest::TStateMap r = Dump(raised);
    EXPECT_EQ(At(r, "menu.option.music_volume"), "2");
    EXPECT_EQ(At(r, "play.music.playing"), "1");
    EXPECT_EQ(At(r, "play.music.song"), "1");
    const kvtest::TStateMap c = Dump(closed);
    EXPECT_EQ(At(c, "menu.screen.config.open_control"), "0");
    EXPECT_EQ(At(c, "menu.option.music_volume"), "2");
}

TEST_F(OptionScreensScenario, KeyAssignmentOfPhysicalThreeOnTwoRowsIsUsedByTheMenusOnlyAfterBack) {
    constexpr int32_t PhysicalThree = 3;
    TRoad road = ToOptionListFromTheMap();
    // "キーコンフィグ" is the ninth row.
    for (int32_t i = 0; i < 8; ++i)
        road.Then(Walk(2, 3));
    const int64_t onKeys = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t opened = road.Frame;
    // From "戻る" across to row 5 and up to row 1; physical 3 there and on row 2.
    road.Then(Walk(4, 3));
    for (int32_t i = 0; i < 4; ++i)
        road.Then(Walk(8, 3));
    road.Then(Tap(PhysicalThree, 4)).Then(Walk(2, 3)).Then(Tap(PhysicalThree, 4));
    const int64_t assigned = road.Frame;
    // Across to row 8 and down to "戻る", where physical 3 is still no decide.
    road.Then(Walk(6, 3)).Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Tap(PhysicalThree, 4));
    const int64_t stillOld = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t left = road.Frame;
    // Now physical 3 decides on "キーコンフィグ" and physical 0 no longer does.
    road.Then(Tap(PhysicalThree, 4));
    const int64_t reopened = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t ignored = road.Frame;

    ASSERT_EQ(Run(road.Script, ignored, {assigned}, {onKeys, opened, assigned, stillOld, left, reopened, ignored}).Stop,
              TStop::FrameCount);
    const kvtest::TStateMap k = Dump(onKeys);
    EXPECT_EQ(At(k, "menu.screen.config.help"), "8");
    EXPECT_EQ(At(k, "menu.screen.config.top_row"), "3");
    EXPECT_EQ(At(k, "menu.screen.config.cursor_row"), "6");
    const std::string defaults = At(k, "menu.control.1.buttons");
    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(At(o, "menu.screen.config.key.row"), "11");
    EXPECT_EQ(At(o, "menu.screen.guide"), "8");
    EXPECT_EQ(At(o, "menu.screen.focus"), "TStSystemConfigWindow");
    const kvtest::TStateMap a = Dump(assigned);
    EXPECT_EQ(At(a, "menu.screen.config.key.row"), "2");
    EXPECT_EQ(At(a, "menu.screen.guide"), "7");
    EXPECT_EQ(At(a, "menu.screen.config.key.buttons").substr(0, 4), "3 3 ");
    EXPECT_EQ(At(a, "menu.control.1.buttons").substr(0, 4), "3 3 ");
    // Both rows show the same digit, 4, and row 4 (physical 3 by default) shows it too.
    EXPECT_EQ(KeyValueInk(Frame(assigned), 1), KeyValueInk(Frame(assigned), 2));
    EXPECT_EQ(KeyValueInk(Frame(assigned), 1), KeyValueInk(Frame(assigned), 4));
    EXPECT_NE(KeyValueInk(Frame(assigned), 1), KeyValueInk(Frame(assigned), 3));
    const kvtest::TStateMap s = Dump(stillOld);
    EXPECT_EQ(At(s, "menu.screen.config.key.row"), "11");
    // The guide shows which window has the option list's input: 8 the key assignment on "戻る", 4 the list.
    EXPECT_EQ(At(s, "menu.screen.guide"), "8") << "physical 3 is no decide before the mapping changes";
    const kvtest::TStateMap l = Dump(left);
    EXPECT_EQ(At(l, "menu.screen.guide"), "4");
    EXPECT_EQ(At(l, "menu.screen.config.help"), "8");
    EXPECT_EQ(At(Dump(reopened), "menu.screen.guide"), "8");
    EXPECT_EQ(At(Dump(ignored), "menu.screen.guide"), "8") << "physical 0 serves no function now";
    EXPECT_NE(defaults.substr(0, 4), "3 3 ");
}

TEST_F(OptionScreensScenario, SettingScreenMoveTypeOfTheLeadersControllerAndTheCompanionsAttackTarget) {
    kvtest::TPreparedSave save;
    save.Members = {{1}, {2}};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    road.Then(ContinueFromSlot1).Then(OpenCampMenu).Then(Wait(10));
    // Entry 6 from entry 1; the panels' choice of Will.
    for (int32_t e = 1; e < 6; ++e)
        road.Then(Walk(2, 3));
    road.Then(Tap(Confirm, 5)).Then(Tap(Confirm, 12));
    const int64_t opened = road.Frame;
    // "移動入力": "タイプ２".
    road.Then(Tap(Confirm, 4)).Then(Walk(2, 3));
    const int64_t pulldown = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t moveType = road.Frame;
    // The strip to the companion, her page, "攻撃目標": "ＨＰが低い敵".
    road.Then(Tap(Cancel, 4)).Then(Walk(6, 3));
    const int64_t companion = road.Frame;
    road.Then(Tap(Confirm, 4)).Then(Tap(Confirm, 4)).Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    const int64_t target = road.Frame;
    road.Then(Tap(Cancel, 4)).Then(Tap(Cancel, 12));
    const int64_t closed = road.Frame;

    ASSERT_EQ(
        Run(road.Script, closed, {opened, companion, target}, {opened, pulldown, moveType, companion, target, closed})
            .Stop,
        TStop::FrameCount);
    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(At(o, "menu.stack"), "TStatusInfo TStSettingManager");
    EXPECT_EQ(At(o, "menu.screen.focus"), "TStSettingControlWindow");
    EXPECT_EQ(At(o, "menu.screen.page"), "1");
    EXPECT_EQ(At(o, "menu.screen.party_slot"), "1");
    EXPECT_EQ(At(o, "menu.screen.control.controller"), "1");
    EXPECT_EQ(At(o, "menu.screen.control.types"), "1 1 1");
    EXPECT_EQ(At(o, "menu.screen.guide"), "1");
    const kvtest::TStateMap p = Dump(pulldown);
    EXPECT_EQ(At(p, "menu.screen.control.open"), "1");
    EXPECT_EQ(At(p, "menu.screen.guide"), "4");
    const kvtest::TStateMap m = Dump(moveType);
    EXPECT_EQ(At(m, "menu.control.1.move_type"), "2");
    EXPECT_EQ(At(m, "menu.screen.control.types"), "2 1 1") << "move, attack, magic";
    const kvtest::TStateMap c = Dump(companion);
    EXPECT_EQ(At(c, "menu.screen.focus"), "TStSettingStatusWindow");
    EXPECT_EQ(At(c, "menu.screen.party_slot"), "2");
    EXPECT_EQ(At(c, "menu.screen.page"), "2");
    EXPECT_EQ(At(c, "menu.screen.guide"), "3");
    EXPECT_NE(Frame(companion).Pixels, Frame(opened).Pixels);
    const kvtest::TStateMap t = Dump(target);
    EXPECT_EQ(At(t, "menu.screen.focus"), "TStSettingAlgorithmWindow");
    EXPECT_EQ(At(t, "menu.screen.algorithm.rules").substr(0, 2), "2 ");
    EXPECT_EQ(At(t, "menu.control.1.move_type"), "2");
    EXPECT_EQ(At(t, "menu.control.2.move_type"), "1") << "only the menu controller's record changed";
    EXPECT_EQ(At(Dump(closed), "menu.stack"), "TStatusInfo");
}

} // namespace
