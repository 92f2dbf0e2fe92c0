// The camp menu through kvrun's loop on the demo tree, read in the state dumps and pictures: opened from the first
// map, its entries sliding in over the fade, the cursor's wrap, the status screen's character chosen on the panels,
// the way back to the map and F12; and from a prepared save of six members, the page turns of the panels and the
// controllers that take their places.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class CampMenuScenario : public kvtest::TScenario {};

// Controller `controller`'s physical button `button` pressed for two frames at the piece's start.
TPieceAt PadPress(int32_t controller, int32_t button, int64_t frames) {
    return [=](int64_t start) {
        std::ostringstream s;
        s << start << " " << controller << " button " << button << " down\n"
          << start + 2 << " " << controller << " button " << button << " up\n";
        return TPiece{s.str(), start + frames - 1};
    };
}

// The drawn x of entries 1..8 in the first 12 frames after the field opened the camp menu. Entry i waits i - 1
// frames, then steps a third of the way to its target (entry 1, under the cursor, to 480; the others to 512), at
// least 2 pixels a frame, landing once it is nearer than 2: from 640, (512 - 640) / 3 = -42.67 gives 597.33, and so
// on. Positions are Singles, drawn rounded half to even.
const std::vector<int32_t> SlideIn[9] = {
    {},
    {587, 551, 527, 512, 501, 494, 489, 486, 484, 482, 480, 480},
    {640, 597, 569, 550, 537, 529, 523, 519, 517, 515, 513, 512},
    {640, 640, 597, 569, 550, 537, 529, 523, 519, 517, 515, 513},
    {640, 640, 640, 597, 569, 550, 537, 529, 523, 519, 517, 515},
    {640, 640, 640, 640, 597, 569, 550, 537, 529, 523, 519, 517},
    {640, 640, 640, 640, 640, 597, 569, 550, 537, 529, 523, 519},
    {640, 640, 640, 640, 640, 640, 597, 569, 550, 537, 529, 523},
    {640, 640, 640, 640, 640, 640, 640, 597, 569, 550, 537, 529},
};

TEST_F(CampMenuScenario, FromTheFirstMapToTheStatusScreenAndBackAndF12) {
    TRoad road;
    road.Then(NewGame);
    const int64_t opened = road.Frame + 1; // the menu button's frame
    road.Then(OpenCampMenu).Then(Wait(10)).Then(Walk(8, 3));
    const int64_t up = road.Frame;
    road.Then(Walk(2, 3));
    const int64_t down = road.Frame;
    for (int32_t i = 0; i < 4; ++i)
        road.Then(Walk(2, 3));
    const int64_t decided = road.Frame + 1;
    road.Then(Tap(Confirm, 5));
    const int64_t panels = road.Frame;
    road.Then(Tap(Confirm, 12));
    const int64_t status = road.Frame;
    road.Then(Tap(Cancel, 12));
    const int64_t backOnRoot = road.Frame;
    const int64_t leaving = road.Frame + 4;
    road.Then(Tap(Cancel, 12));
    const int64_t onMap = road.Frame;
    road.Then(OpenCampMenu).Then(ReturnToTitle);
    const int64_t title = road.Frame;

    std::vector<int64_t> dumped = {up, down, decided, panels, status, backOnRoot, leaving, onMap, title};
    for (int64_t f = opened + 1; f <= opened + 12; ++f)
        dumped.push_back(f);
    auto run = [&] {
        EXPECT_EQ(Run(road.Script, title, {}, dumped).Stop, TStop::FrameCount);
        std::string text;
        for (int64_t f : dumped)
            text += DumpText(f) + "--\n";
        return text;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first) << "one seed, one script: the same dumps";

    // The entries slide in one after another over the 8-frame fade.
    for (int32_t n = 1; n <= 12; ++n) {
        const kvtest::TStateMap d = Dump(opened + n);
        SCOPED_TRACE("frame " + std::to_string(n) + " of the camp menu");
        EXPECT_EQ(d.at("play.scene"), "TStatusInfo");
        EXPECT_EQ(d.at("menu.fade"), std::to_string(n));
        for (int32_t i = 1; i <= 8; ++i)
            EXPECT_EQ(d.at("menu.entry." + std::to_string(i) + ".at"),
                      std::to_string(SlideIn[i][size_t(n - 1)]) + " " + std::to_string(32 * i))
                << "entry " << i;
    }
    // Up from entry 1 wraps to 8, down from 8 to 1, with the cursor sound.
    EXPECT_EQ(Dump(up).at("menu.entry_cursor"), "8");
    EXPECT_EQ(Dump(down).at("menu.entry_cursor"), "1");
    EXPECT_EQ(Dump(up).at("menu.entry.8.target"), "480 256");

    // Entry 5 asks for a character on the panels.
    const kvtest::TStateMap d = Dump(decided);
    EXPECT_EQ(d.at("menu.entry_cursor"), "5");
    EXPECT_EQ(d.at("menu.sounds"), "2:0") << "the decide sound on channel 0";
    EXPECT_EQ(d.at("menu.stack"), "TStatusInfo TStPlayerInfoManager");
    EXPECT_EQ(d.at("menu.panels.target"), "TStStatusManager");
    // The panel's decide: after the fade-out the status screen has the character.
    const kvtest::TStateMap s = Dump(status);
    EXPECT_EQ(s.at("menu.stack"), "TStatusInfo TStStatusManager");
    EXPECT_EQ(s.at("menu.screen.party_slot"), "1");
    EXPECT_EQ(s.at("menu.screen.character"), "1");
    EXPECT_EQ(s.at("menu.screen.player_data"), "1");
    EXPECT_EQ(s.at("menu.screen.mode"), "1");
    EXPECT_EQ(s.at("menu.entry.5.target"), "480 440") << "the screen's entry below the panels";
    // Its cancel hands the root back, the entries sliding back into the column.
    const kvtest::TStateMap b = Dump(backOnRoot);
    EXPECT_EQ(b.at("menu.stack"), "TStatusInfo");
    EXPECT_EQ(b.at("menu.entry.5.target"), "480 160");
    EXPECT_EQ(b.at("menu.entry.1.target"), "512 32");
    // The root's cancel slides every entry out to x 700 while it fades, then the map comes back.
    const kvtest::TStateMap l = Dump(leaving);
    EXPECT_EQ(l.at("menu.closing"), "1");
    EXPECT_EQ(l.at("menu.chosen_entry"), "-1");
    for (int32_t i = 1; i <= 8; ++i)
        EXPECT_EQ(l.at("menu.entry." + std::to_string(i) + ".target"), "700 " + std::to_string(32 * i));
    EXPECT_GT(std::stoi(l.at("menu.entry.1.at")), 600);
    const kvtest::TStateMap m = Dump(onMap);
    EXPECT_EQ(m.at("play.scene"), "TMapInfo");
    EXPECT_EQ(m.at("menu.current"), "0");
    // F12 in the camp menu: the title in the same frame.
    EXPECT_EQ(Dump(title).at("play.scene"), "TTitleInfo");
}

// The panels' pixel where a controller icon shows on panel `panel` of the first page.
uint32_t IconPixel(const platform::gfx::Surface& frame, int32_t panel) {
    return frame.At(24 + 370 + 12, (panel - 1) * 104 + 16 + 8 + 8);
}

TEST_F(CampMenuScenario, SixMembersFromAPreparedSaveTurnThePagesAndTakeTheirPlaces) {
    kvtest::TPreparedSave save;
    save.Members = {{1}, {2, 500, 100}, {3}, {4}, {5}, {6, 300}};
    save.Items = {{1, 3}, {6, 1}};
    save.Money = 4321;
    save.Switches = {12};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t loaded = road.Frame;
    road.Then(OpenCampMenu).Then(Wait(10));
    for (int32_t i = 0; i < 4; ++i)
        road.Then(Walk(2, 3));
    road.Then(Tap(Confirm, 5)).Then(Walk(2, 3)).Then(Walk(2, 3));
    const int64_t third = road.Frame;
    road.Then(Walk(6, 3));
    const int64_t turned = road.Frame;
    road.Then(Walk(4, 3));
    const int64_t back = road.Frame;
    // Right and decide in one frame: the turn takes the frame, and the decide is gone the frame after.
    road.Then(TPieceAt([](int64_t start) {
        const std::string t = std::to_string(start);
        return TPiece{t + " 1 dir 6\n" + t + " 1 button 0 down\n" + std::to_string(start + 1) + " 1 button 0 up\n" +
                          std::to_string(start + 2) + " 1 dir 5\n",
                      start + 5};
    }));
    const int64_t turnedWithDecide = road.Frame;
    road.Then(Walk(4, 3)).Then(Tap(Cancel, 5));
    const int64_t onRoot = road.Frame;
    road.Then(PadPress(3, 0, 5));
    const int64_t twoPlayers = road.Frame;
    road.Then(PadPress(3, 0, 5));
    const int64_t onePlayer = road.Frame;

    const std::vector<int64_t> frames = {loaded, third, turned, back, turnedWithDecide, onRoot, twoPlayers, onePlayer};
    ASSERT_EQ(Run(road.Script, onePlayer, {onRoot, twoPlayers, onePlayer}, frames).Stop, TStop::FrameCount);

    const kvtest::TStateMap l = Dump(loaded);
    EXPECT_EQ(l.at("play.scene"), "TMapInfo");
    EXPECT_EQ(l.at("party.order"), "1 2 3 4 5 6 0 0 0 0 0 0");
    EXPECT_EQ(l.at("chara.02.hp"), "500");
    EXPECT_EQ(l.at("chara.06.hp"), "300");
    EXPECT_EQ(l.at("items.002"), "6 1");
    EXPECT_EQ(l.at("play.money"), "4321");
    EXPECT_EQ(l.at("switch.0012"), "1");
    EXPECT_EQ(l.at("menu.panels.characters"), "1 2 3 4 5 6 0 0 0 0 0 0") << "the panels show the loaded party";

    EXPECT_EQ(Dump(third).at("menu.panels.cursor"), "3");
    const kvtest::TStateMap t = Dump(turned);
    EXPECT_EQ(t.at("menu.panels.page"), "2");
    EXPECT_EQ(t.at("menu.panels.cursor"), "6");
    const kvtest::TStateMap b = Dump(back);
    EXPECT_EQ(b.at("menu.panels.page"), "1");
    EXPECT_EQ(b.at("menu.panels.cursor"), "2");
    const kvtest::TStateMap d = Dump(turnedWithDecide);
    EXPECT_EQ(d.at("menu.panels.page"), "2");
    EXPECT_EQ(d.at("menu.stack"), "TStatusInfo TStPlayerInfoManager") << "the decide was not seen";
    EXPECT_EQ(d.at("menu.closing"), "0");

    EXPECT_EQ(Dump(onRoot).at("menu.party.control"), "1 2 2 2");
    EXPECT_EQ(Dump(onRoot).at("menu.multiplayer"), "0");
    const kvtest::TStateMap two = Dump(twoPlayers);
    EXPECT_EQ(two.at("menu.party.control"), "1 2 1 2");
    EXPECT_EQ(two.at("menu.multiplayer"), "1") << "place 1 counts as a player";
    EXPECT_EQ(two.at("menu.controller"), "1");
    const kvtest::TStateMap one = Dump(onePlayer);
    EXPECT_EQ(one.at("menu.party.control"), "1 2 2 2");
    EXPECT_EQ(one.at("menu.multiplayer"), "0");

    // The icons of places 1 and 3 show while two play, and only then.
    const auto before = Frame(onRoot), during = Frame(twoPlayers), after = Frame(onePlayer);
    EXPECT_NE(IconPixel(during, 1), IconPixel(before, 1));
    EXPECT_EQ(IconPixel(during, 2), IconPixel(before, 2));
    EXPECT_NE(IconPixel(during, 3), IconPixel(before, 3));
    EXPECT_EQ(after.Pixels, before.Pixels);
}

} // namespace
