// The demo tree's field files in the running game: the town, the dungeon, chip set 1, the background and the
// field sprite set load without a report; the battle frees the chip pictures and the map takes them again after
// it; the map section of the state dump repeats with the seed; a bad map file is reported by the frame guard; the
// world map's parties meet the walker everywhere but on the town's strip of coast.
#include "mkdemo/field/DemoField.h"
#include "core/Folders.h"
#include "core/uError.h"
#include "core/uStateDump.h"
#include "field/uFieldInfo.h"
#include "field/uFieldState.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindowEvents.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

using namespace kvtest::road;
namespace chip = mkdemo::field::chip;

namespace {

// The road from the title onto map 1 and into the stand-in battle.
struct TBattleRoad {
    // Members are initialised in the order they are declared, and both calls of Then extend this
    // same road. Road must therefore stay first and OnMap before InBattle, or the frames would
    // belong to another script.
    TRoad Road;
    int64_t OnMap = Road.Then(NewGame).Frame;
    int64_t InBattle = Road.Then(WalkIntoBattle).Frame;
};

class DemoField : public kvtest::THeadlessGame {
protected:
    // The game must be started before NewGame can be called on PlayInfo. A fatal failure here
    // keeps the test body from running, so a report during start-up is shown by itself and not as
    // a string of later failures.
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
        game::PlayInfo->NewGame();
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    }
    field::TMapInfo& Map() const { return *game::PlayInfo->Map; }
    // The path goes in without its extension: LoadMap(9) reads the map9.dat that a test wrote into
    // the tree.
    void LoadMap(int32_t n) const { Map().LoadMapFile(core::DataDir + "map\\map\\map" + std::to_string(n)); }
    // An empty cell gives -1, which keeps it apart from a chip whose link kind is 0.
    int32_t LinkAt(int32_t layer, int32_t x, int32_t y) const {
        const field::TMapChipObject* c = Map().Layers[layer]->ChipAt(x, y);
        return c ? c->LinkKind : -1;
    }
    // Whether a walker standing at the centre of cell (x, y) of `layer` is stopped there.
    bool Blocked(int32_t layer, int32_t x, int32_t y) const {
        // Cells are 32 pixels wide and the walker's box is 24 by 12 round the centre. Cell (12,
        // 12) has its centre at 32 * 12 + 16 = 400 and gives the box 388, 394, 412, 406, which
        // stays inside the one cell, so neighbours do not decide the answer.
        const int32_t px = 32 * x + 16, py = 32 * y + 16;
        return Map().ChipBlocks(x, y, core::TRect{px - 12, py - 6, px + 12, py + 6}, layer);
    }
};

} // namespace

TEST_F(DemoField, ChipSetOneHasEveryChipWithItsPictureAndProperties) {
    // No map is loaded here: the new game in SetUp has already filled the box with set 1.
    const field::TMapChipBox& box = Map().ChipBox;
    EXPECT_EQ(box.Number, 1);
    EXPECT_EQ(box.ChipCount(), chip::Count);
    for (int32_t n = 0; n < chip::Count; ++n) {
        SCOPED_TRACE(n);
        const field::TMapChipObject* c = box.Chip(n);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->Texture, nullptr);
        // The pattern tiles two cells by two; the roof and the eaves reach up into the cell above theirs.
        const bool tall = n == chip::Roof || n == chip::Eaves;
        // This gives 64 by 64 for the pattern, 32 by 64 for the roof and the eaves, and 32 by 32
        // for the rest.
        const int32_t width = n == chip::Pattern ? 64 : 32, height = tall || n == chip::Pattern ? 64 : 32;
        EXPECT_EQ(c->Texture->ImageWidth(), width);
        EXPECT_EQ(c->Texture->ImageHeight(), height);
        EXPECT_EQ(c->Width, width);
        EXPECT_EQ(c->Height, height);
        EXPECT_EQ(c->Frame.AnchorX, 0);
        // With the anchor 32 down a picture 64 high, the upper half lies above the chip's cell.
        // The pattern is as high but has its anchor at 0, so it reaches downward instead.
        EXPECT_EQ(c->Frame.AnchorY, tall ? 32 : 0);
    }
    // These are the two link kinds that the town's stairs are checked for in the next test: 1 at
    // the upper end and 2 at the foot.
    EXPECT_EQ(box.Chip(chip::StairTop)->LinkKind, 1);
    EXPECT_EQ(box.Chip(chip::StairFoot)->LinkKind, 2);
    EXPECT_EQ(box.Chip(chip::CaveFloor)->EncounterStage, chip::CaveStage);
    EXPECT_FALSE(box.Chip(chip::Blocker)->Visible);
    // The fence blocks in quarter 1 and is open in quarter 3, so passability must be asked per
    // quarter and not per chip.
    EXPECT_EQ((std::array{box.Chip(chip::Fence)->Passable[1], box.Chip(chip::Fence)->Passable[3]}),
              (std::array{false, true}));
}

TEST_F(DemoField, TheTownHasItsThreeLayersStairsRoofAndTower) {
    LoadMap(1);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    field::TMapInfo& m = Map();
    EXPECT_EQ(m.MapName, rtl::SJ("ミルダの町"));
    EXPECT_EQ((std::array{m.MapId, m.Width, m.Height, m.LayerCount, m.ChipSetNumber}), (std::array{1, 40, 30, 3, 1}));
    // The element type is written out because plain literals would make an array of int, which
    // does not compare with an array of bytes.
    EXPECT_EQ((std::array{m.Wrap, m.MapMusic, m.BackgroundNumber, m.MapStage}), (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(m.Tint, (core::TBlendColor{1, 0, 0, 0, 0}));
    EXPECT_EQ(m.EncounterMax, 0);
    // Layers count from 1. The loop stops the test on a null layer, since the checks below go
    // through these pointers.
    for (int32_t l = 1; l <= 3; ++l)
        ASSERT_NE(m.Layers[l], nullptr) << "layer " << l;

    EXPECT_FALSE(Blocked(1, 12, 12)) << "the new game's start (400, 400)";
    EXPECT_TRUE(Blocked(1, 0, 12)) << "the trees round the town";
    // The roof stands in the layer's upper chips at a cell that is open to the walker, so an upper
    // chip may cover a cell without closing it.
    EXPECT_EQ(m.Layers[1]->Upper.At(5, 20), chip::Roof);
    EXPECT_FALSE(Blocked(1, 5, 20)) << "the lane under the roof";
    EXPECT_FALSE(Blocked(1, 25, 21)) << "the bridge";
    EXPECT_TRUE(Blocked(1, 25, 20)) << "the pond";
    // A 0 means that no chip is laid in the lower half at this cell.
    EXPECT_EQ(m.Layers[1]->Lower.At(27, 18), 0) << "its depth shows the pattern";
    // Each stair stands with the same chips in the two layers it joins: its foot on the lower, its upper end
    // reached from its foot only, then the floor above.
    struct Stair {
        int32_t lower, topX, topY;
    } stairs[] = {{1, 13, 7}, {1, 33, 3}, {2, 28, 3}};
    for (const Stair& s : stairs) {
        SCOPED_TRACE(std::to_string(s.topX) + ", " + std::to_string(s.topY));
        // The first stair joins layers 1 and 2: in both of them cell (13, 7) must have link kind 1
        // and cell (13, 8) kind 2. Chips that differed between the layers would break the passage
        // from one to the other.
        for (int32_t l : {s.lower, s.lower + 1}) {
            EXPECT_EQ(LinkAt(l, s.topX, s.topY), 1) << "layer " << l;
            EXPECT_EQ(LinkAt(l, s.topX, s.topY + 1), 2) << "layer " << l;
        }
        // For the same stair the foot (13, 8) must be free on layer 1 and the upper end (13, 7)
        // free on layer 2, which are the two places a walker stands in when changing layers.
        EXPECT_FALSE(Blocked(s.lower, s.topX, s.topY + 1));
        EXPECT_FALSE(Blocked(s.lower + 1, s.topX, s.topY));
    }
    EXPECT_FALSE(Blocked(2, 8, 6)) << "the loft";
    EXPECT_TRUE(Blocked(2, 8, 9)) << "below the loft's edge layer 2 is a drop";
    EXPECT_FALSE(Blocked(3, 31, 6)) << "the tower top";
    EXPECT_TRUE(Blocked(3, 27, 6)) << "its battlements";
}

TEST_F(DemoField, TheDungeonHasItsBackgroundTintEncountersAndCaveStage) {
    LoadMap(2);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    field::TMapInfo& m = Map();
    EXPECT_EQ((std::array{m.MapId, m.Width, m.Height, m.LayerCount}), (std::array{2, 30, 24, 1}));
    EXPECT_EQ((std::array{m.MapMusic, m.BackgroundNumber, m.MapStage}), (std::array<uint8_t, 3>{3, 1, 1}));
    EXPECT_EQ(m.Tint, (core::TBlendColor{1, 60, 0, 0, 48}));
    EXPECT_EQ(m.EncounterCount, 3);
    int32_t weights = 0;
    // Encounter entries count from 1, like the layers. The party numbers must lie in 1 to 5 and
    // the weights of the three entries add up to 7.
    for (int32_t e = 1; e <= m.EncounterCount; ++e) {
        EXPECT_GE(m.Encounters[e].Party, 1);
        EXPECT_LE(m.Encounters[e].Party, 5);
        weights += m.Encounters[e].Weight;
    }
    EXPECT_EQ(weights, 7);
    const field::TEncounterEntry& bats = m.Encounters[3];
    // In cells of 32 pixels this is column 20 (640 / 32) to column 29 (959 = 30 * 32 - 1) and rows
    // 0 to 23, the full height of the 30 by 24 map. The right and bottom edges are inclusive.
    EXPECT_EQ((std::array{bats.X1, bats.Y1, bats.X2, bats.Y2}), (std::array{640, 0, 959, 767}))
        << "the bats only past the chasm";
    // A right edge of 0 marks an entry without a rectangle, so it must not be read as an empty
    // area.
    EXPECT_EQ((std::array{m.Encounters[1].X2, m.Encounters[2].X2}), (std::array{0, 0})) << "the others anywhere";
    // A chip may carry its own stage. Where its stage is 0, as at the entrance, the map's stage 1
    // holds.
    EXPECT_EQ(m.Layers[1]->ChipAt(24, 5)->EncounterStage, chip::CaveStage);
    EXPECT_EQ(m.Layers[1]->ChipAt(5, 17)->EncounterStage, 0) << "the entrance has the map's stage";
    EXPECT_TRUE(Blocked(1, 17, 5)) << "the chasm";
    // The chasm is a real chip that blocks and is not drawn. An empty cell would not do for this
    // check, because ChipAt gives null for one.
    EXPECT_FALSE(m.Layers[1]->ChipAt(17, 5)->Visible) << "where the background shows";
    EXPECT_FALSE(Blocked(1, 17, 10)) << "the bridge over it";

    // The archive is opened directly and not through the map, so this checks the picture's file
    // and its entry name apart from the drawing.
    render::TSpriteArchive archive(core::SprDir + "map\\bg\\bg1.spr");
    platform::gfx::Texture background;
    ASSERT_TRUE(archive.LoadTexture(background, "bg"));
    EXPECT_GT(background.ImageWidth(), 640) << "wider than the screen, for the parallax";
    EXPECT_GT(background.ImageHeight(), 480);
}

TEST_F(DemoField, TheWorldSectionDescribesTheWorldMapAndItsShipOnlyThere) {
    // A new writer is used for each call, so the pairs of one dump cannot run into the next.
    const auto dump = [] {
        core::TStateWriter out;
        field::WriteWorldState(out);
        return kvtest::TStateMap(out.Pairs.begin(), out.Pairs.end());
    };
    EXPECT_TRUE(dump().empty()) << "a town has no world";
    // The ship's place is set before the change to map 0, and the dump below must give back the
    // same 96, 64 and 8.
    game::PlayInfo->ShipX = 96;
    game::PlayInfo->ShipY = 64;
    game::PlayInfo->ShipFacing = 8;
    game::PlayInfo->ChangeMap(0);
    StepFrames(2);
    // The digest of a plane with nothing in it is the yardstick: a land digest equal to it would
    // mean that no terrain was loaded.
    const std::string empty = field::TWorldTerrain::Digest(field::TTerrainPlane{});
    const kvtest::TStateMap parked = dump();
    // The digests and the walker are copied from the dump itself, so for them this proves just
    // that the keys exist. Their values are checked further down. Comparing whole maps also
    // catches an additional key, which single lookups would miss.
    const kvtest::TStateMap expected{{"world.size", "63 63"},
                                     {"world.land.digest", parked.at("world.land.digest")},
                                     {"world.sea.digest", parked.at("world.sea.digest")},
                                     {"world.aboard", "0"},
                                     {"world.camera", "-40 0 0"},
                                     {"world.camera.target", "0 0 0"},
                                     {"world.minimap", "4"},
                                     {"world.board.frames", "0"},
                                     {"world.board.step", "0"},
                                     {"world.destination", "3"},
                                     {"world.walker", parked.at("world.walker")},
                                     {"world.ship.class", "TFieldShipObject"},
                                     {"world.ship.x", "96"},
                                     {"world.ship.y", "64"},
                                     {"world.ship.z", "10"},
                                     {"world.ship.facing", "8"},
                                     {"world.ship.fade", "0"}};
    EXPECT_EQ(parked, expected) << "the first ship rides at sea level from its first frame; the guardian is not "
                                   "beaten, so the destination file's first record (its line 3) holds";
    EXPECT_NE(parked.at("world.land.digest"), empty);
    EXPECT_NE(parked.at("world.sea.digest"), parked.at("world.land.digest"));
    // The eight characters include the space after the second number, so a y of 4001 would not
    // pass for 400.
    EXPECT_EQ(parked.at("world.walker").substr(0, 8), "400 400 ") << "the walker stands at the entry";
    // Boarding is called directly and no frame is stepped before the dump, so the 30 boarding
    // frames are seen before any is used up.
    field::EventProgramBoardShip();
    const kvtest::TStateMap aboard = dump();
    EXPECT_EQ(aboard.at("world.aboard"), "1");
    EXPECT_EQ(aboard.at("world.ship.fade"), "1");
    EXPECT_EQ(aboard.at("world.board.frames"), "30");
    EXPECT_EQ(aboard.at("world.walker"), parked.at("world.walker")) << "the walker is kept aboard";
}

TEST_F(DemoField, TheWorldsPartiesMeetTheWalkerEverywhereButOnTheTownsStripOfCoast) {
    namespace world = mkdemo::field::world;
    game::PlayInfo->ChangeMap(0);
    StepFrames(2);
    field::TMapInfo& w = Map();
    ASSERT_EQ(w.MapId, 0);
    // The safe cells are turned into inclusive pixel edges. The last pixel of cell c is 32 * (c +
    // 1) - 1, for c = 10 that is 351, so East + 1 and South + 1 are the first pixels outside.
    constexpr int32_t West = 32 * world::SafeWest, East = 32 * (world::SafeEast + 1) - 1;
    constexpr int32_t North = 32 * world::SafeNorth, South = 32 * (world::SafeSouth + 1) - 1;
    // The two corners and the points one pixel beyond each edge pin the strip's border on all four
    // sides. The other places are ones a player comes to.
    const struct {
        const char* Where;
        int32_t X, Y;
        bool Meets;
    } cases[] = {
        {"the strip's north-west corner", West, North, false},
        {"its south-east corner", East, South, false},
        {"below the town, where its road leads out", 848, 656, false},
        {"the harbour's beach", world::HarbourX - 30, world::HarbourY, false},
        {"west of it, across the river", West - 1, North + 40, true},
        {"east of it, out at sea", East + 1, North + 40, true},
        {"north of it", West + 40, North - 1, true},
        {"south of it, toward the mesa", West + 40, South + 1, true},
        {"the small island", 32 * world::KnollX, 32 * world::KnollY, true},
    };
    for (const auto& c : cases) {
        // The request is cleared for each place, or one meeting would make all the later places
        // look like meetings.
        game::PlayInfo->BattleStartRequest = 0;
        w.Player->Position.X = float(c.X);
        w.Player->Position.Y = float(c.Y);
        // The walker is put in place by hand and no frame runs between the cases, so a requested
        // battle never starts and the map stays in place for the next one.
        w.StartRandomBattle();
        EXPECT_EQ(game::PlayInfo->BattleStartRequest != 0, c.Meets) << c.Where;
    }
}

TEST_F(DemoField, TheFieldSpriteSetHasTheFieldsOwnFrames) {
    render::TGraphicSet* set = game::LoadFieldObjectSet();
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    for (int32_t f : {1, 6, 10, 20, 30}) {
        SCOPED_TRACE(f);
        // Frame and texture are both asserted before use, because the comparison below goes
        // through them.
        ASSERT_TRUE(set->Frames[f]);
        ASSERT_NE(set->Textures[f], nullptr);
        EXPECT_EQ(set->Textures[f]->ImageWidth(), set->Frames[f]->Width()) << "the picture carries the margin";
    }
    EXPECT_EQ(set->Frames[30]->Width(), 34);
}

TEST_F(DemoField, AWordInAMapFileIsReportedByTheFrameGuardAndAMissingFileLeavesTheMapEmpty) {
    // The x stands where a chip number belongs. The name and the number lines before it are well
    // formed, so the reading gets as far as the layer before it fails.
    Tree.Write("data/map/map/map9.dat", "Bad\r\n9 2 2 1 1 0 0 0\r\n0 0\r\n# lower\r\n1 x\r\n");
    // The guard turns the exception into a report and a request to halt. Without it the exception
    // would leave the test body and nothing could be checked afterwards.
    core::RunGuarded([&] { LoadMap(9); });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("TMapInfo.LoadMapFile"), std::string::npos) << Boxes[0];
    EXPECT_TRUE(core::HaltRequested);

    core::HaltRequested = false;
    Boxes.clear();
    // Map 1 is loaded first so that there is something to lose: a width of 0 and a null layer then
    // show that the missing file emptied the map. The single report also shows that map 1 added
    // none.
    LoadMap(1);
    LoadMap(8);
    EXPECT_EQ(Boxes.size(), 1u) << "map 8 does not exist";
    EXPECT_EQ(Map().Width, 0);
    EXPECT_EQ(Map().Layers[1], nullptr);
}

namespace {
// This does not build on DemoField, whose SetUp starts a game of its own. Here StartScripted must
// do the starting, with the road's script and the seed.
class DemoFieldRoad : public kvtest::THeadlessGame {};
} // namespace

TEST_F(DemoFieldRoad, ABattleFreesTheChipPicturesAndTheMapLoadsChipSetOneAgainAfterIt) {
    const TBattleRoad r;
    StartScripted(r.Road.Script, 7);
    game::TPlayInfo& p = *game::PlayInfo;
    StepTo(r.OnMap);
    ASSERT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(p.Map->ChipBox.ChipCount(), chip::Count);
    // The line break belongs to the search text, so that a count of 4 is not found in a line that
    // says 40.
    EXPECT_NE(core::StateDump().Text().find("map.chips=" + std::to_string(chip::Count) + "\n"), std::string::npos);

    StepTo(r.InBattle);
    ASSERT_NE(p.Battle, nullptr);
    EXPECT_EQ(p.Map->ChipBox.ChipCount(), 0);
    EXPECT_EQ(p.Map->ChipBox.Sprites, nullptr);
    // The number stays while the box is empty, and it is the same set 1 that must be back in the
    // box after the battle.
    EXPECT_EQ(p.Map->ChipSetNumber, 1);
    EXPECT_NE(core::StateDump().Text().find("map.chips=0\n"), std::string::npos);

    // The battle ends as the battle engine ends it: its result and the end request.
    p.LastBattleResult = 1;
    p.BattleEndRequest = 1;
    // The wait covers the battle and the transition after it. The limit of 300 frames keeps a
    // battle that never ends from hanging the test, and the assertions below then report it.
    for (int32_t i = 0; i < 300 && (p.Battle || p.Transition); ++i)
        StepFrames(1);
    ASSERT_EQ(p.Battle, nullptr);
    ASSERT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(p.Map->ChipBox.Number, 1);
    EXPECT_EQ(p.Map->ChipBox.ChipCount(), chip::Count);
    ASSERT_NE(p.Map->ChipBox.Chip(chip::Grass), nullptr);
    EXPECT_NE(p.Map->ChipBox.Chip(chip::Grass)->Texture, nullptr);
    bool cached = false;
    // The set is looked up by address among those the cache holds at this moment. A pointer kept
    // from before the battle could look valid in the box and still have no owner.
    for (const auto& [path, set] : p.SurfaceBox->GraphicSets)
        cached = cached || set.get() == p.Map->ChipBox.Sprites;
    EXPECT_TRUE(cached) << "the chip set's sprite set is one the cache holds now";
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

namespace {
class DemoFieldRuns : public kvtest::TScenario {};
} // namespace

TEST_F(DemoFieldRuns, TwoRunsOfOneSeedAndScriptGiveEqualDumpsWithTheMapSection) {
    const TBattleRoad r;
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        // Stopping at FrameCount means that the run reached the battle frame. One that ended early
        // would give incomplete dumps, and two of those could still be equal.
        ASSERT_EQ(Run(r.Road.Script, r.InBattle, {}, {r.OnMap, r.InBattle}).Stop, kvrun::TRunResult::TStop::FrameCount);
        std::vector<std::string> dumps{DumpText(r.OnMap), DumpText(r.InBattle)};
        if (run == 0)
            first = dumps;
        else
            EXPECT_EQ(dumps, first);
    }
    // Equal dumps prove nothing if both lack the map section, so its values are read as well.
    const kvtest::TStateMap map = kvtest::ParseStateDump(first[0]);
    EXPECT_EQ(map.at("map.chipset"), "1");
    EXPECT_EQ(map.at("map.chips"), std::to_string(chip::Count));
    EXPECT_EQ(map.at("map.tint"), "1 0 0 0 0");
    EXPECT_EQ(map.at("map.width"), "40") << "the town's file";
    EXPECT_EQ(map.at("map.layers"), "3");
    // The second dump is taken in battle, where the chips are freed.
    EXPECT_EQ(kvtest::ParseStateDump(first[1]).at("map.chips"), "0");
}
