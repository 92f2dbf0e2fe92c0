// The field scene through kvrun's loop with a seed and a script: a new game in the town walks, runs, goes under
// the roofed lane and up the stairs to the loft and returns to the title, the same for two runs; and a game
// saved in the dungeon loads there with its place, tint, background and song, and opens the camp menu.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class FieldRoad : public kvtest::TScenario {
protected:
    // A map point on the screen of the dump's frame.
    static std::pair<int32_t, int32_t> OnScreen(const kvtest::TStateMap& dump, int32_t x, int32_t y) {
        const std::string scroll = dump.at("map.scroll");
        return {x - std::stoi(scroll), y - std::stoi(scroll.substr(scroll.find(' ')))};
    }
    // The player's feet there.
    static std::pair<int32_t, int32_t> OnScreen(const kvtest::TStateMap& dump) {
        return OnScreen(dump, int32_t(std::stof(dump.at(kvtest::ActorKey(dump, "player", "x")))),
                        int32_t(std::stof(dump.at(kvtest::ActorKey(dump, "player", "y")))));
    }
    // How many pixels of the hero's tunic show in his frame's box on the picture of frame f.
    int32_t TunicShown(int64_t f, const kvtest::TStateMap& dump) const {
        const platform::gfx::Surface picture = Frame(f);
        const auto [x, y] = OnScreen(dump);
        int32_t tunic = 0;
        for (int32_t py = y - 46; py < y + 2; ++py)
            for (int32_t px = x - 16; px < x + 16; ++px)
                tunic += (picture.At(px, py) & 0xFFFFFFu) == 0x2E62C8u;
        return tunic;
    }
};

// The run button held with a direction for `frames` frames.
TPieceAt RunWith(int32_t direction, int64_t frames) {
    return [=](int64_t start) {
        const std::string b = std::to_string(RunButton);
        return TPiece{std::to_string(start) + " 1 button " + b + " down\n" + std::to_string(start) + " 1 dir " +
                          std::to_string(direction) + "\n" + std::to_string(start + frames) + " 1 dir 5\n" +
                          std::to_string(start + frames) + " 1 button " + b + " up\n",
                      start + frames};
    };
}

} // namespace

TEST_F(FieldRoad, ANewGameWalksRunsGoesUnderTheRoofUpToTheLoftAndBackToTheTitle) {
    TRoad road;
    const int64_t start = road.Then(NewGame).Frame;
    const int64_t walked = road.Then(Walk(6, 60)).Frame;
    const int64_t ran = road.Then(RunWith(4, 60)).Frame;
    const int64_t underRoof = road.Then(Walk(2, 61)).Frame;
    // Back up, through the house's door, across its floor and up the stair by its east wall to the loft.
    const int64_t loft = road.Then(Walk(8, 61))
                             .Then(Walk(6, 21))
                             .Then(Walk(8, 24))
                             .Then(Walk(6, 32))
                             .Then(Walk(8, 24))
                             .Then(Walk(4, 10))
                             .Frame;
    const int64_t title = road.Then(ReturnToTitle).Frame;
    const std::vector<int64_t> dumped = {start, walked, ran, underRoof, loft, title};
    std::string first;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Run(road.Script, title, {underRoof, loft}, dumped).Stop, TStop::FrameCount);
        std::string text;
        for (int64_t f : dumped)
            text += DumpText(f) + "--\n";
        if (run == 0)
            first = text;
        else
            EXPECT_EQ(text, first) << "one seed and one script, one dump";
    }

    const kvtest::TStateMap s = Dump(start), w = Dump(walked), r = Dump(ran), u = Dump(underRoof), l = Dump(loft);
    EXPECT_EQ(s.at("play.scene"), "TMapInfo");
    EXPECT_EQ(s.at("play.map"), "1");
    EXPECT_EQ((std::array{s.at(kvtest::ActorKey(s, "player", "x")), s.at(kvtest::ActorKey(s, "player", "y")),
                          s.at(kvtest::ActorKey(s, "player", "facing"))}),
              (std::array<std::string, 3>{"400", "400", "2"}));
    EXPECT_EQ(s.at("map.entry"), "400 400 2 1");
    EXPECT_EQ(s.at("map.song"), "1");
    EXPECT_EQ(w.at(kvtest::ActorKey(w, "player", "x")), "640") << "60 frames walking: 240 pixels";
    // A run is made of short steps, whose sum is a little off.
    EXPECT_NEAR(std::stof(r.at(kvtest::ActorKey(r, "player", "x"))), 220.0f, 0.001f) << "60 frames running: 420 pixels";
    EXPECT_EQ(u.at(kvtest::ActorKey(u, "player", "y")), "644");

    EXPECT_LT(TunicShown(underRoof, u), 5) << "the roof covers the hero";
    EXPECT_EQ(l.at(kvtest::ActorKey(l, "player", "layer")), "2") << "up the stair";
    EXPECT_GT(TunicShown(loft, l), 20) << "the loft shows him";
    EXPECT_EQ(Dump(title).at("play.scene"), "TTitleInfo");
}

TEST_F(FieldRoad, AGameSavedOnTheDungeonsBridgeLoadsThereAndTheMenuButtonOpensTheCampMenu) {
    kvtest::TPreparedSave save;
    save.Map = 2;
    save.X = 560;
    save.Y = 336;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    const int64_t loaded = road.Then(ContinueFromSlot1).Frame;
    const int64_t menu = road.Then(OpenCampMenu).Frame;
    const int64_t back = road.Then(Tap(Cancel, 20)).Frame;
    ASSERT_EQ(Run(road.Script, back, {loaded}, {loaded, menu, back}).Stop, TStop::FrameCount);

    const kvtest::TStateMap d = Dump(loaded);
    EXPECT_EQ(d.at("play.scene"), "TMapInfo");
    EXPECT_EQ(d.at("play.map"), "2");
    EXPECT_EQ((std::array{d.at(kvtest::ActorKey(d, "player", "x")), d.at(kvtest::ActorKey(d, "player", "y")),
                          d.at(kvtest::ActorKey(d, "player", "layer"))}),
              (std::array<std::string, 3>{"560", "336", "1"}));
    EXPECT_EQ(d.at("map.tint"), "1 60 0 0 48");
    EXPECT_EQ(d.at("map.background"), "1");
    EXPECT_EQ(d.at("map.song"), "3");
    // The chasm north of the bridge shows the background under the dungeon's tint: dark, blue above red.
    const auto [sx, sy] = OnScreen(d, 17 * 32 + 16, 5 * 32 + 16);
    const uint32_t chasm = Frame(loaded).At(sx, sy);
    EXPECT_GT(chasm & 0xFF, (chasm >> 16) & 0xFF) << std::hex << chasm;
    EXPECT_LT(chasm & 0xFF, 0x80u);

    EXPECT_EQ(Dump(menu).at("play.scene"), "TStatusInfo");
    EXPECT_EQ(Dump(back).at("play.scene"), "TMapInfo") << "button 1 gives the map back";
    EXPECT_EQ(Dump(back).at("play.map"), "2");
}
