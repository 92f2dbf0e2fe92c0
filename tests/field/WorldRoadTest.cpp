// The world map through kvrun's loop with a seed, a script and dumps: from the new game's town the harbour master
// sends the first ship to the harbour and the main road's east end leads out onto the world map; the walker goes
// east along the town's coast to the harbour's beach, boards the ship (30 busy frames), sails round the large
// island's east coast to the small island, leaves at its beach, turns the camera with buttons 2 and 3 and walks
// inland until a party meets the walker; the battle in place starts. The pictures show the haze, the minimap's
// arrow turned with the camera and the blinking marker; two runs give the same dumps byte for byte. The main
// road's east end also leads onto the world map directly, whose town zone leads back; and the dungeon's way out
// leads onto the world map at its mouth, which leads back in.
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Png.h"
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvtest::road;

namespace {

namespace world = mkdemo::field::world;

// The road, with the frame after each of its places.
struct TWorldRoad {
    TRoad Road;
    int64_t Town = Road.Then(NewGame).Frame;
    int64_t OutOfTown = Road.Then(OutByTheHarbourMaster).Frame;
    // East along the coast, 2.25 pixels a frame, to 30 pixels west of the ship.
    int64_t OnTheBeach = Road.Then(Walk(6, 76)).Frame;
    int64_t FacingTheShip = Road.Then(Walk(6, 1)).Frame;
    int64_t Boarded = Road.Then(Tap(Confirm, 40)).Frame;
    int64_t OffTheCoast = Road.Then(Walk(6, 20)).Frame;
    int64_t SouthOfTheIsland = Road.Then(Walk(2, 156)).Frame;
    int64_t AtTheBeach = Road.Then(Walk(6, 40)).Frame;
    int64_t Ashore = Road.Then(Tap(Confirm, 40)).Frame;
    int64_t Turned = Road.Then(WalkHolding(2, 5, 24)).Then(Wait(30)).Frame;
    int64_t TurnedBack = Road.Then(WalkHolding(3, 5, 6)).Then(Wait(30)).Frame;
    int64_t Walked = Road.Then(Walk(6, 100)).Frame;
    int64_t InBattle = Road.Then(Wait(120)).Frame;
};

class WorldRoad : public kvtest::TScenario {};

} // namespace

TEST_F(WorldRoad, FromTheTownByTheHarbourAndSeaToTheSmallIslandAndAPartyOnFoot) {
    const TWorldRoad r;
    const std::vector<int64_t> dumped{r.Town,   r.OutOfTown, r.OnTheBeach, r.Boarded, r.SouthOfTheIsland, r.AtTheBeach,
                                      r.Ashore, r.Turned,    r.TurnedBack, r.Walked,  r.InBattle};
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Run(r.Road.Script, r.InBattle, std::vector<int64_t>{r.Turned, r.Turned + 1}, dumped).Stop,
                  kvrun::TRunResult::TStop::FrameCount);
        std::vector<std::string> dumps;
        for (int64_t f : dumped)
            dumps.push_back(DumpText(f));
        if (run == 0)
            first = dumps;
        else
            EXPECT_EQ(dumps, first) << "byte for byte";
    }
    const auto dump = [&](int64_t f) { return Dump(f); };
    // Switches off are not written.
    const auto switchOf = [](const kvtest::TStateMap& m, const std::string& key) {
        return m.count(key) ? m.at(key) : "0";
    };
    EXPECT_EQ(dump(r.Town).at("play.map"), "1");
    const kvtest::TStateMap out = dump(r.OutOfTown);
    EXPECT_EQ(out.at("play.map"), "0");
    EXPECT_EQ(switchOf(out, "switch.0066"), "1") << "the harbour master sent the ship";
    EXPECT_EQ(out.at("world.walker").substr(0, 11), "848 649.25 ") << "just south of the town";
    const kvtest::TStateMap beach = dump(r.OnTheBeach);
    EXPECT_EQ(beach.at("play.scene"), "TFieldInfo") << "no party on the town's coast";
    EXPECT_EQ(beach.at("world.aboard"), "0");
    EXPECT_EQ(beach.at("world.ship.x"), std::to_string(world::HarbourX));
    EXPECT_EQ(beach.at("world.ship.y"), std::to_string(world::HarbourY));
    EXPECT_EQ(beach.at("world.destination"), "3") << "the guardian is not beaten: the dungeon's mouth";

    const kvtest::TStateMap boarded = dump(r.Boarded);
    EXPECT_EQ(boarded.at("world.aboard"), "1");
    EXPECT_EQ(boarded.at("world.board.frames"), "0");
    EXPECT_EQ(boarded.at("world.ship.fade"), "1");
    EXPECT_EQ(switchOf(boarded, "switch.0253"), "1");

    const kvtest::TStateMap south = dump(r.SouthOfTheIsland);
    EXPECT_GT(std::stof(south.at("world.ship.y")), 1300.0f);
    const kvtest::TStateMap island = dump(r.AtTheBeach);
    EXPECT_GT(std::stof(island.at("world.ship.x")), 1220.0f);
    EXPECT_EQ(island.at("world.aboard"), "1");

    const kvtest::TStateMap ashore = dump(r.Ashore);
    EXPECT_EQ(ashore.at("world.aboard"), "0") << "left at the small island's beach";
    EXPECT_EQ(ashore.at("world.board.frames"), "0");
    EXPECT_EQ(switchOf(ashore, "switch.0253"), "0");

    const float turned = std::stof(dump(r.Turned).at("world.camera").substr(4));
    EXPECT_GT(turned, 30.0f) << "button 2 turned the camera";
    const float back = std::stof(dump(r.TurnedBack).at("world.camera").substr(4));
    EXPECT_LT(back, turned) << "button 3 turns it back";

    const kvtest::TStateMap battle = dump(r.InBattle);
    EXPECT_EQ(battle.at("play.scene"), "TBattleInfo") << "a party met the walker on foot";
    EXPECT_EQ(battle.at("battle_request.stage"), "1");
    EXPECT_EQ(battle.count("battle_request.enemy.01"), 1u);
    EXPECT_EQ(switchOf(battle, "switch.0253"), "0");

    // One of the two frames is presented; it shows the sky's haze at the top and the minimap.
    const platform::gfx::Surface a = Frame(r.Turned), b = Frame(r.Turned + 1);
    const platform::gfx::Surface& shown = (a.At(320, 2) & 0xFFFFFFu) != 0 ? a : b;
    EXPECT_NE(shown.At(320, 2) & 0xFFFFFFu, 0u);
    EXPECT_NE(shown.At(500, 100), shown.At(100, 400)) << "the minimap over the sea";
}

TEST_F(WorldRoad, TheMainRoadsEastEndLeadsOntoTheWorldMapAndTheTownsZoneBack) {
    TRoad road;
    const int64_t town = road.Then(NewGame).Frame;
    // Below the chest that stands on the road.
    const int64_t onTheRoad = road.Then(Walk(2, 17)).Frame;
    const int64_t out = road.Then(Walk(6, 215)).Then(Wait(10)).Frame;
    // The walk goes on a few frames past the arrival; back west, then north into the town's cell.
    const int64_t back = road.Then(Walk(4, 12)).Then(Walk(8, 14)).Then(Wait(10)).Frame;
    ASSERT_EQ(Run(road.Script, back, {}, {town, onTheRoad, out, back}).Stop, kvrun::TRunResult::TStop::FrameCount);
    EXPECT_EQ(Dump(town).at("play.map"), "1");
    const kvtest::TStateMap world = Dump(out);
    EXPECT_EQ(world.at("play.map"), "0");
    EXPECT_EQ(world.at("play.scene"), "TFieldInfo");
    const std::string walker = world.at("world.walker");
    EXPECT_GE(std::stof(walker), 848.0f) << "just south of the town: " << walker;
    EXPECT_EQ(walker.substr(walker.find(' '), 5), " 656 ");
    EXPECT_EQ(world.at("world.camera"), "-40 0 0");
    EXPECT_EQ(Dump(back).at("play.map"), "1") << "walking north into the town's cell enters the town";
}

TEST_F(WorldRoad, TheDungeonsWayOutLeadsOntoTheWorldMapAtItsMouthWhichLeadsBackIn) {
    kvtest::TPreparedSave save;
    save.Map = 2;
    save.X = 176; // where the world map's mouth leads in
    save.Y = 560;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    TRoad road;
    const int64_t loaded = road.Then(ContinueFromSlot1).Frame;
    // West, the way back to the mouth, and the action button.
    const int64_t out = road.Then(Walk(4, 1)).Then(Wait(2)).Then(Tap(ActionButton, 10)).Frame;
    // North into the mouth's cell.
    const int64_t back = road.Then(Walk(8, 10)).Then(Wait(10)).Frame;
    ASSERT_EQ(Run(road.Script, back, {}, {loaded, out, back}).Stop, kvrun::TRunResult::TStop::FrameCount);
    EXPECT_EQ(Dump(loaded).at("play.map"), "2");
    const kvtest::TStateMap world = Dump(out);
    EXPECT_EQ(world.at("play.map"), "0");
    EXPECT_EQ(world.at("play.scene"), "TFieldInfo");
    const std::string walker = world.at("world.walker");
    const int32_t mouthX = 32 * world::DungeonMouthX, mouthBottom = 32 * (world::DungeonMouthY + 1);
    EXPECT_EQ(std::stof(walker), float(mouthX + 16)) << "below the mouth: " << walker;
    const float y = std::stof(walker.substr(walker.find(' ')));
    EXPECT_GT(y, float(mouthBottom)) << "outside the mouth's zone";
    EXPECT_LT(y, float(mouthBottom + 32));
    const kvtest::TStateMap in = Dump(back);
    EXPECT_EQ(in.at("play.map"), "2") << "the mouth leads back in";
    EXPECT_EQ(in.at("play.scene"), "TMapInfo");
}
