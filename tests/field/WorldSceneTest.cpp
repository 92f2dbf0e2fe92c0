// The world map scene in the running game: a fresh scene on every entry with its terrain, heights raised once,
// the ship's class by switches, the camera's ease and its turning by buttons 2 and 3, the minimap's size cycle,
// boarding and leaving with their fades, the landing rules of both ship kinds, the destinations, the world's
// countdown and the stage of its land chips, a game saved aboard, and one presented frame in two.
#include "field/uEventCommands.h"
#include "field/uFieldInfo.h"
#include "field/uMapChip.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace kvtest::road;

namespace {

namespace world = mkdemo::field::world;

// The walker on the harbour's beach, one cell west of the first ship's berth.
constexpr float BeachX = world::HarbourX - 30, BeachY = world::HarbourY;
// Numbers of the turning buttons as the input script writes them. Holding 2 raises the camera's
// yaw and holding 3 lowers it; pressed together they step the minimap's size instead.
constexpr int32_t TurnLeft = 2, TurnRight = 3;

// The common start of these tests: a scripted new game runs to the town, EnterWorld then changes
// to map 0, and the tests either step frames under scripted input or call the scene's methods
// directly. Input has to be written before StartInTown, since the whole script is handed over at
// the start.
class WorldSceneGame : public kvtest::THeadlessGame {
protected:
    // A new game in the town, then `script` (frames counted from the town's first frame of input, `At(0)`).
    void StartInTown(const std::string& script = "", uint32_t seed = 7) {
        // The road's own lines come first and take the game to the town; the test's lines carry
        // absolute frame numbers, which Buttons and Direction work out through At.
        StartScripted(TownRoad().Script + script, seed);
        StepTo(Town);
    }
    // Static because the initializer of Town calls it while the fixture is still being
    // constructed. StartInTown builds the same road again, so the script and the frame number in
    // Town agree.
    static TRoad TownRoad() {
        TRoad road;
        road.Then(NewGame);
        return road;
    }
    // The road ends on frame Town, so At(0) is the frame after it. At(2), the first press in
    // several tests, is Town + 3.
    int64_t At(int64_t f) const { return Town + 1 + f; }
    // Onto the world map at (x, y) facing `facing`, the first ship berthed at the harbour unless it is kept where
    // it is.
    field::TFieldInfo& EnterWorld(float x = BeachX, float y = BeachY, uint8_t facing = 6, bool berth = true) {
        // The order matters: the entry and the ship's place are written first, the entry into the
        // map being left, because ChangeMap builds the scene from them and the tests look at the
        // figures' positions directly afterwards.
        game::TPlayInfo& p = *game::PlayInfo;
        if (berth) {
            p.ShipX = world::HarbourX;
            p.ShipY = world::HarbourY;
            p.ShipFacing = 4;
        }
        p.Map->EntryX = int32_t(x);
        p.Map->EntryY = int32_t(y);
        p.Map->EntryFacing = facing;
        p.Map->EntryLayer = 1;
        p.ChangeMap(0);
        // The scene lives until the next ChangeMap, so the returned reference must not be used
        // past it.
        return *field::WorldMap;
    }
    // Two script lines, the press at `from` and the release at `to`. Buttons(2, 2, 40) presses on
    // Town + 3 and releases on Town + 41. The lines of a script need not be sorted by frame: a
    // test joins the press and release of button 2 before the press of button 3 on the same frame.
    std::string Buttons(int32_t button, int64_t from, int64_t to) const {
        return std::to_string(At(from)) + " 1 button " + std::to_string(button) + " down\n" + std::to_string(At(to)) +
               " 1 button " + std::to_string(button) + " up\n";
    }
    // Directions are laid out like a number pad: 2 south, 4 west, 6 east, 8 north, the odd numbers
    // the diagonals, and 5 lets go, which ends the movement at `to`.
    std::string Direction(int32_t dir, int64_t from, int64_t to) const {
        return std::to_string(At(from)) + " 1 dir " + std::to_string(dir) + "\n" + std::to_string(At(to)) +
               " 1 dir 5\n";
    }
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    // The town's road takes the first frames; the script's frames count on from there.
    const int64_t Town = TownRoad().Frame;
};

} // namespace

TEST_F(WorldSceneGame, EveryEntryMakesAFreshSceneOnTheRaisedTerrainFacingYawZero) {
    StartInTown();
    field::TFieldInfo& first = EnterWorld();
    ASSERT_EQ(Play().Map.get(), &first);
    EXPECT_EQ(Play().ActiveChild, &first);
    EXPECT_EQ(first.MapId, 0);
    EXPECT_EQ(first.CameraRotation.Y, 0.0f);
    // A yaw left behind on purpose, so that the second entry below can show that it starts from 0
    // again.
    first.CameraRotation.Y = 120;
    // The beach vertex west of the berth is -1 in the file: raised by 10 once.
    EXPECT_EQ(first.LandCells.At(31, 20).Height, 9);
    EXPECT_EQ(first.SeaCells.At(31, 20).Height, world::BeachSeaHeight) << "the sea is not raised";
    ASSERT_NE(first.Player, nullptr);
    EXPECT_EQ(first.Player->ClassName(), std::string("TFieldCharaObject"));
    EXPECT_EQ(first.Player->Graphic, 31);
    EXPECT_EQ(first.Player->Position.Z, first.HeightAt(first.LandCells, BeachX, BeachY));
    EXPECT_EQ(first.Player->Position.Z, 9.0f);
    // The slots of Events may be empty, hence the test for null before the height is compared.
    for (const field::TEventObject* e : first.Events)
        if (e) {
            EXPECT_EQ(e->Position.Z, first.HeightAt(first.LandCells, e->Position.X, e->Position.Y));
        }
    EXPECT_EQ(first.EventCount(), 3);
    for (const auto& f : first.Followers)
        EXPECT_EQ(f, nullptr) << "no followers on the world map";
    EXPECT_GE(first.EncounterCountdown, 20);
    EXPECT_LE(first.EncounterCountdown, 40) << "the world's countdown is not multiplied by 3";
    ASSERT_NE(first.MinimapTexture, nullptr);
    EXPECT_EQ(first.MinimapTexture->ImageWidth(), 256);
    ASSERT_NE(first.Background, nullptr) << "the haze picture";

    StepFrames(2);
    // Leaving destroys the first scene, so `first` is not touched from here on.
    Play().ChangeMap(1);
    EXPECT_EQ(field::WorldMap, nullptr);
    field::TFieldInfo& second = EnterWorld();
    EXPECT_EQ(second.CameraRotation.Y, 0.0f) << "the yaw is not kept";
    // 9 again and not 19: the raise by 10 starts from freshly loaded heights and does not add up
    // over entries.
    EXPECT_EQ(second.LandCells.At(31, 20).Height, 9);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(WorldSceneGame, TheTerrainDrawsTheCellsInTheViewOfTheRoundedYaw) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    constexpr int32_t reach = field::TFieldInfo::ViewReach;
    for (float yaw : {0.0f, 30.0f, 44.6f, 90.0f, 135.0f, 180.0f, 225.5f, 270.0f, 359.0f, -30.0f}) {
        w.CameraRotation.Y = yaw;
        // DrawTerrain refills ViewCells for the yaw just set; without this call the loop below
        // would compare the cells of the previous yaw.
        w.DrawTerrain();
        // ViewCells is a square of 2 * reach + 1 cells a side, stored row by row around the centre
        // cell: (-reach, -reach) is index 0, and (0, 0) is the middle one. The yaws include
        // fractions, a negative one and one just under a full turn, where rounding and wrapping
        // count.
        for (int32_t j = -reach; j <= reach; ++j)
            for (int32_t i = -reach; i <= reach; ++i)
                ASSERT_EQ(w.ViewCells[size_t((j + reach) * (2 * reach + 1) + i + reach)], w.VisibleCell(i, j))
                    << "yaw " << yaw << " cell " << i << ", " << j;
    }
}

TEST_F(WorldSceneGame, TheShipsClassFollowsSwitches118And99) {
    StartInTown();
    struct Case {
        bool Airship, Second;
        const char* Class;
        int32_t Graphic;
    };
    // Switch 118 wins over 99: with both on the ship is still a TFieldShip3Object. The two later
    // classes share graphic 21, so the class name is what tells them apart.
    const Case cases[] = {{false, false, "TFieldShipObject", 20},
                          {false, true, "TFieldShip2Object", 21},
                          {true, false, "TFieldShip3Object", 21},
                          {true, true, "TFieldShip3Object", 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class);
        Play().Switches[118] = c.Airship;
        Play().Switches[99] = c.Second;
        field::TFieldInfo& w = EnterWorld();
        EXPECT_EQ(w.Ship->ClassName(), std::string(c.Class));
        EXPECT_EQ(w.Ship->Graphic, c.Graphic);
        EXPECT_EQ(w.Ship->Position.X, float(world::HarbourX));
        EXPECT_EQ(w.Ship->Direction, 4u);
        // Back to the town, so that the next case builds a new scene; the ship's class is chosen
        // from the switches on entry.
        Play().ChangeMap(1);
    }
}

TEST_F(WorldSceneGame, TheCameraEasesAQuarterOfTheWayTheShortWayRound) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    struct Case {
        float Yaw, Target, Next;
    };
    // From 10 toward 350 the short way is -20, a quarter of it -5, giving 5. A rest of one degree
    // or less is closed at once (0 to 1 gives 1), while two degrees still move by a quarter (359
    // to 1 gives 359.5). 358 toward 6 gives 360: the result is not folded back to 0 in this call.
    // At exactly 180 apart the yaw falls.
    const Case cases[] = {{10, 350, 5},   {350, 10, 355}, {0, 1, 1},   {0, 0.5f, 0.5f}, {359, 1, 359.5f},
                          {1, 359, 0.5f}, {358, 6, 360},  {2, 354, 0}, {180, 0, 135},   {90, 90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Yaw << " toward " << c.Target);
        w.CameraRotation.Y = c.Yaw;
        w.CameraTarget.Y = c.Target;
        w.EaseCamera();
        EXPECT_FLOAT_EQ(w.CameraRotation.Y, c.Next);
    }
}

TEST_F(WorldSceneGame, HoldingButtonTwoTurnsOneDegreeFirstAndNeverMoreThanTwoAFrame) {
    // Button 2 is held from frame 2 to 40 and button 3 for the single frame 60; the gap lets the
    // camera come to rest before it turns back.
    StartInTown(Buttons(TurnLeft, 2, 40) + Buttons(TurnRight, 60, 61));
    field::TFieldInfo& w = EnterWorld();
    StepTo(At(1));
    EXPECT_EQ(w.CameraRotation.Y, 0.0f);
    StepTo(At(2));
    EXPECT_FLOAT_EQ(w.CameraRotation.Y, 1.0f) << "held one frame: one degree";
    float last = w.CameraRotation.Y, most = 0;
    // The largest rise between two frames is kept. No wrap needs handling: from 1 degree, 38
    // frames of at most 2 degrees end at 77, well below a full turn.
    while (FramesRun < At(40)) {
        StepFrames(1);
        most = std::max(most, w.CameraRotation.Y - last);
        last = w.CameraRotation.Y;
    }
    EXPECT_FLOAT_EQ(most, 2.0f);
    EXPECT_GT(w.CameraRotation.Y, 60.0f);
    // Nineteen frames after the release the ease has settled, so the one degree measured next
    // comes from button 3 alone.
    StepTo(At(59));
    const float turned = w.CameraRotation.Y;
    StepTo(At(61));
    EXPECT_FLOAT_EQ(w.CameraRotation.Y, turned - 1.0f) << "button 3 turns the other way";
    EXPECT_EQ(w.Player->Position.X, BeachX) << "turning does not walk";
}

TEST_F(WorldSceneGame, ButtonsTwoAndThreeTogetherStepTheMinimapSize) {
    // Four presses, eight frames apart, each holding both buttons over the same two frames.
    std::string script;
    for (int64_t f : {2, 10, 18, 26})
        script += Buttons(TurnLeft, f, f + 2) + Buttons(TurnRight, f, f + 2);
    StartInTown(script);
    Play().Options.MinimapSize = 1;
    field::TFieldInfo& w = EnterWorld();
    int32_t sizes[4] = {};
    for (int32_t k = 0; k < 4; ++k) {
        // Each reading falls between two presses: the first at frame 8, after the press at 2 and
        // before the one at 10. Starting from size 1, the fourth press wraps from 4 to 1.
        StepTo(At(8 + 8 * k));
        sizes[k] = Play().Options.MinimapSize;
    }
    EXPECT_EQ((std::array{sizes[0], sizes[1], sizes[2], sizes[3]}), (std::array{2, 3, 4, 1}));
    EXPECT_EQ(w.Player->Position.X, BeachX);
}

TEST_F(WorldSceneGame, TheShipBoardsInTheSectorThePlayerFaces) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    struct Case {
        bool ShipHeld;
        uint8_t Facing;
        float Dx, Dy;
        bool Boards;
    };
    // Y grows southward, so a ship at Dy -20 lies north of the walker. Besides the facing,
    // distance decides: 32 pixels west still boards, 33 east does not, and the diagonal (20, 20),
    // about 28 pixels away, boards. With switch 66 off nothing boards, even straight ahead.
    const Case cases[] = {
        {true, 6, 20, 0, true},   {true, 8, 20, 0, false},  {true, 8, 0, -20, true},  {true, 2, 0, 20, true},
        {true, 9, 14, -14, true}, {true, 6, 0, -31, false}, {true, 6, 33, 0, false},  {true, 3, 20, 20, true},
        {true, 4, -32, 0, true},  {true, 1, -20, 20, true}, {false, 6, 20, 0, false},
    };
    // Kept here because w.Player points to the ship once boarding succeeds.
    field::TCharaObject* walker = w.Player;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << int(c.Facing) << ", ship at " << c.Dx << ", " << c.Dy);
        Play().Switches[66] = c.ShipHeld;
        w.Ship->Position = core::TVec3{walker->Position.X + c.Dx, walker->Position.Y + c.Dy, 0};
        walker->Direction = c.Facing;
        w.TryBoardShip();
        EXPECT_EQ(w.AboardShip, c.Boards);
        EXPECT_EQ(w.Player, c.Boards ? static_cast<field::TCharaObject*>(w.Ship) : walker);
        if (!c.Boards) continue;
        EXPECT_FALSE(walker->Visible);
        EXPECT_EQ(w.WalkingFigure, walker);
        EXPECT_EQ(Play().Switches[253], 1);
        EXPECT_EQ(w.BoardFrames, 30);
        // Back on foot for the next case.
        w.AboardShip = false;
        // The boarding is undone by hand, field by field, rather than by TryLeaveShip, which has
        // conditions of its own and starts a fade.
        w.BoardFrames = 0;
        w.Player = walker;
        walker->Visible = true;
    }

    // Before the second ship the harbour's event answers.
    Play().Switches[66] = Play().Switches[94] = 1;
    // With switches 66 and 94 on and 99 off, TryBoardShip starts page 1 of event 100 instead of
    // boarding, though the ship lies 20 pixels straight ahead.
    w.Ship->Position = core::TVec3{walker->Position.X + 20, walker->Position.Y, 0};
    walker->Direction = 6;
    w.TryBoardShip();
    EXPECT_FALSE(w.AboardShip);
    EXPECT_EQ(w.RunningEvent, 100);
    EXPECT_EQ(w.RunningPage, 1);
    // The event is ended by hand, so that switch 99 makes the difference in the second try.
    w.RunningEvent = 0;
    Play().Switches[99] = 1;
    w.TryBoardShip();
    EXPECT_TRUE(w.AboardShip) << "with the second ship the player boards";
}

TEST_F(WorldSceneGame, LeavingTheShipNeedsLevelGroundAheadAndForTheSecondShipUnderItAndNoEvent) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    // The harbour's sign covers x 990..1022, y 592..624.
    struct Case {
        bool Second;
        float X, Y;
        uint8_t Facing;
        bool Leaves;
        const char* What;
    };
    // The first ship looks only at the ground ahead, which must be level at the beach's height 9:
    // grass at 10 is refused as well as the slope below 9. The second ship may land on grass too,
    // but needs ground under it as well as ahead. The sign's rectangle refuses it on either side:
    // at (1000, 610) the ship is over it, at (1000, 640) it looks north into it from 16 pixels
    // below.
    const Case cases[] = {
        {false, 1050, 656, 4, true, "the beach ahead"},
        {false, 1050, 656, 6, false, "the sea ahead"},
        {false, 1058, 656, 4, false, "the slope into the water ahead, below height 9"},
        {false, 900, 656, 4, false, "grass at height 10 ahead"},
        {false, 1040, 680, 7, true, "diagonally onto the beach"},
        {true, 1000, 656, 4, true, "hovering over the beach, the beach ahead"},
        {true, 900, 656, 4, true, "over the grass, grass ahead"},
        {true, 1068, 656, 4, false, "over the sea"},
        {true, 1000, 640, 8, false, "the sign's rectangle ahead"},
        {true, 1000, 610, 2, false, "over the sign's rectangle"},
        {true, 1000, 656, 6, false, "the slope ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The scene is entered once, before the loop, so the ship object stays the same while this
        // switch changes. The landing rule therefore has to read the switch when the player
        // leaves, not the ship's class.
        Play().Switches[99] = c.Second;
        Play().Switches[66] = 1;
        field::TCharaObject* walker = w.Player;
        w.Ship->Position = core::TVec3{walker->Position.X + 20, walker->Position.Y, 0};
        walker->Direction = 6;
        // BoardShip puts the player aboard; the two lines after the check finish its fade at once,
        // so that TryLeaveShip meets a ship under way.
        w.BoardShip();
        ASSERT_TRUE(w.AboardShip);
        w.BoardFrames = 0;
        w.Ship->BoardFade = 1;
        w.Ship->Position = core::TVec3{c.X, c.Y, 0};
        w.Ship->Direction = c.Facing;
        // A speed that is not zero, so that the check for 0 after leaving shows that the ship was
        // stopped.
        w.Ship->Velocity = core::TVec3{1, 1, 0};
        w.TryLeaveShip();
        EXPECT_EQ(w.BoardFrames, c.Leaves ? 30 : 0);
        if (c.Leaves) {
            EXPECT_EQ(w.BoardStep, -0.05f);
            EXPECT_EQ(w.Ship->Velocity.X, 0.0f);
            EXPECT_EQ(Play().Switches[253], 0);
            EXPECT_EQ(w.WalkingFigure->Position.Z,
                      w.HeightAt(w.LandCells, w.WalkingFigure->Position.X, w.WalkingFigure->Position.Y));
        }
        // Ashore at once for the next case.
        w.BoardFrames = 1;
        // One frame left and a negative step make StepBoardFade finish a leaving in a single call.
        // This also brings the player ashore in the cases TryLeaveShip refused, so every case
        // starts on foot.
        w.BoardStep = -1;
        w.StepBoardFade();
        ASSERT_FALSE(w.AboardShip);
        ASSERT_EQ(w.Player, walker);
        // Cleared by hand so that the busy state does not reach into the next case.
        w.Busy = false;
    }
    // The last case's position, (1000, 656). Reaching the shore is what writes it to the play
    // info.
    EXPECT_EQ(Play().ShipX, 1000) << "the ship's place is kept when the player is ashore";
    EXPECT_EQ(Play().ShipY, 656);
}

TEST_F(WorldSceneGame, BoardingAndLeavingEachTakeThirtyBusyFrames) {
    // Board facing the ship, sail east 20 frames, back west until the beach stops the ship, leave facing west.
    StartInTown(Buttons(0, 2, 4) + Direction(6, 40, 60) + Direction(4, 70, 110) + Buttons(0, 115, 117));
    // Without switch 66 the press at frame 2 would not board.
    Play().Switches[66] = 1;
    field::TFieldInfo& w = EnterWorld();
    field::TCharaObject* walker = w.Player;
    StepTo(At(1));
    EXPECT_FALSE(w.AboardShip);
    StepTo(At(2));
    ASSERT_TRUE(w.AboardShip) << "boards on the frame of the press";
    EXPECT_EQ(w.Player, w.Ship);
    EXPECT_EQ(w.PlayerGraphic(-1), 20);
    // The frames that end Busy, from the press on.
    const auto busyFrames = [&](int64_t until) {
        // Starts with the frame already run, the one of the press, and then adds one for each
        // further frame that ends busy.
        int32_t busy = w.Busy;
        while (FramesRun < until) {
            StepFrames(1);
            busy += w.Busy;
        }
        return busy;
    };
    // 30 is set on the press, and the same frame already takes one off.
    EXPECT_EQ(w.BoardFrames, 29);
    // The fade spans 30 frames, but its last one clears Busy before it ends: the frame of the
    // press and 28 after it make 29.
    EXPECT_EQ(busyFrames(At(40)), 29) << "busy from the press until the fade's last frame";
    EXPECT_EQ(w.Ship->BoardFade, 1.0f);
    StepTo(At(62));
    EXPECT_GT(w.Ship->Position.X, float(world::HarbourX + 60)) << "under way";
    EXPECT_EQ(walker->Position.X, BeachX) << "the walker waits ashore";
    StepTo(At(114));
    // West is held for 40 frames against 20 eastward, so without the beach the ship would run on
    // past its berth.
    EXPECT_LT(w.Ship->Position.X, float(world::HarbourX + 2)) << "back at the beach";
    EXPECT_EQ(w.Ship->Direction, 4u);
    StepTo(At(115));
    ASSERT_EQ(w.BoardFrames, 29) << "leaving";
    EXPECT_TRUE(w.AboardShip);
    EXPECT_EQ(busyFrames(At(150)), 29);
    EXPECT_FALSE(w.AboardShip);
    EXPECT_EQ(w.Player, walker);
    EXPECT_TRUE(walker->Visible);
    EXPECT_EQ(walker->Direction, 4u) << "the ship's facing";
    EXPECT_EQ(w.Ship->BoardFade, 0.0f);
    // The play info keeps whole pixels, rounded to the nearest, while the ship moves in fractions.
    EXPECT_EQ(Play().ShipX, int32_t(std::lround(w.Ship->Position.X)));
    EXPECT_EQ(Play().ShipFacing, 4);
    EXPECT_EQ(w.PlayerGraphic(-1), 31);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(WorldSceneGame, TheLastDestinationWhoseConditionsHoldGivesTheMarkers) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    w.Destinations = field::ReadDestinations(core::TDataTextFile("# the story\n"
                                                                 "5 1|10 10\n"
                                                                 "5 1*6 0|20 20*30 30\n"
                                                                 "7 1|40 40\n"
                                                                 "2000 0|50 50\n"));
    struct Case {
        bool S5, S6, S7;
        int32_t Line;
    };
    const Case cases[] = {{false, false, false, 0},
                          {true, false, false, 3},
                          {true, true, false, 2},
                          {true, false, true, 4},
                          {false, false, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.S5 << c.S6 << c.S7);
        Play().Switches[5] = c.S5;
        Play().Switches[6] = c.S6;
        Play().Switches[7] = c.S7;
        w.ChooseDestination();
        // 0 stands for no destination, since ActiveDestination is null when no line holds.
        EXPECT_EQ(w.ActiveDestination ? w.ActiveDestination->Line : 0, c.Line);
    }
}

TEST_F(WorldSceneGame, OnFootTheCountdownFallsByOneAMovedFrameAndAboardNotAtAll) {
    // South over the island's grass toward the mesa, far from the coast.
    StartInTown(Direction(2, 2, 200), 11);
    // Turned on beforehand, so that the check below can see the encounter turn it off.
    Play().Switches[253] = 1;
    field::TFieldInfo& w = EnterWorld(27 * 32 + 16, 21 * 32, 2);
    const int32_t start = w.EncounterCountdown;
    StepTo(At(1));
    // The walk begins at frame 2, so the countdown has not moved yet.
    EXPECT_EQ(w.EncounterCountdown, start);
    int32_t moved = 0;
    // Counts the frames in which the walker moved until the party is met. On the frame of the
    // encounter Moved is already cleared, so Busy stands in for it; otherwise the sum would be one
    // short of the starting countdown. The limit of 200 ends the loop if no party comes.
    while (!w.Busy && FramesRun < At(200)) {
        StepFrames(1);
        // The encounter clears the frame's Moved.
        moved += w.Player->Moved || w.Busy;
    }
    ASSERT_TRUE(w.Busy) << "a party met on foot";
    EXPECT_EQ(moved, start) << "one off the countdown a moved frame";
    // The encounter has already drawn a new countdown, in the same range as on entry.
    EXPECT_GE(w.EncounterCountdown, 20);
    EXPECT_LE(w.EncounterCountdown, 40);
    EXPECT_EQ(Play().Switches[253], 0) << "the encounter turns switch 253 off";
    const int32_t first = Play().BattleRequest.Enemies[1].Id;
    EXPECT_TRUE(first == 1 || first == 2) << first;
    EXPECT_EQ(Play().BattleRequest.Stage, 1) << "the grass has no stage of its own: the map's";
    while (!Play().Battle && FramesRun < At(320))
        StepFrames(1);
    EXPECT_NE(Play().Battle, nullptr) << "the battle in place starts";

    // Aboard, or with switch 1023, the countdown stands.
    w.Player->Moved = true;
    // From here CountEncounter is called directly, with Moved set by hand, so that each condition
    // is tried alone: aboard and switch 1023 leave the 5 as it is, switch 1021 lets it fall to 4.
    w.EncounterCountdown = 5;
    w.AboardShip = true;
    w.CountEncounter();
    EXPECT_EQ(w.EncounterCountdown, 5);
    w.AboardShip = false;
    Play().Switches[1023] = 1;
    w.CountEncounter();
    EXPECT_EQ(w.EncounterCountdown, 5);
    Play().Switches[1023] = 0;
    Play().Switches[1021] = 1;
    w.CountEncounter();
    EXPECT_EQ(w.EncounterCountdown, 4) << "switch 1021 holds back only towns and dungeons";
}

TEST_F(WorldSceneGame, TheLandChipUnderThePlayerGivesTheStage) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    // The chip box gives out its chips as const; the cast lets the test give the grass a stage,
    // which this scene's own chip box holds.
    field::TMapChipObject* grass = const_cast<field::TMapChipObject*>(w.ChipBox.Chip(world::Grass));
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(w.EncounterChipStage(), 0) << "the beach's sand has none";
    grass->EncounterStage = 4;
    // Five pixels inside cell (27, 20), so the chip comes from the cell the position lies in and
    // not from an exact corner.
    w.Player->Position = core::TVec3{27 * 32 + 5, 20 * 32 + 5, 10};
    EXPECT_EQ(w.EncounterChipStage(), 4);
    w.Player->Position.X = -1;
    EXPECT_EQ(w.EncounterChipStage(), 0) << "no cell left of the map";
}

TEST_F(WorldSceneGame, OnTheWorldMapOnlyEverySecondFrameIsPresented) {
    StartInTown();
    EXPECT_TRUE(Play().IsDrawFrame());
    // An odd frame count, the kind a skip could leave out; on the world map the same option
    // presents only half of the ten counts below.
    Play().FrameCount = 1;
    EXPECT_TRUE(Play().IsDrawFrame()) << "towns draw every frame at frame skip 1";
    EnterWorld();
    ASSERT_EQ(Play().Options.FrameSkip, 1);
    int32_t drawn = 0;
    for (int32_t f = 0; f < 10; ++f) {
        Play().FrameCount = f;
        drawn += Play().IsDrawFrame();
    }
    EXPECT_EQ(drawn, 5);
}

TEST_F(WorldSceneGame, AGameSavedAboardLoadsAboardAndLeavesAtTheBeachAgain) {
    StartInTown();
    Play().Switches[66] = 1;
    field::TFieldInfo& w = EnterWorld();
    w.TryBoardShip();
    ASSERT_TRUE(w.AboardShip);
    // The 30 frames of the boarding fade and one more, so that the game is saved with the ship
    // under way.
    StepFrames(31);
    // Moved off its berth, so that the loaded position can only come from the save.
    w.Ship->Position.X = 1048;
    ASSERT_TRUE(game::SaveGame(1));
    // This destroys the scene behind `w`; after loading, the new scene is reached through
    // `loaded`.
    Play().ChangeMap(1);
    ASSERT_TRUE(game::LoadGame(1));
    ASSERT_NE(field::WorldMap, nullptr);
    field::TFieldInfo& loaded = *field::WorldMap;
    EXPECT_TRUE(loaded.AboardShip);
    EXPECT_EQ(loaded.Player, loaded.Ship);
    EXPECT_EQ(loaded.Ship->Position.X, 1048.0f);
    EXPECT_EQ(loaded.Ship->BoardFade, 1.0f);
    // The walker is rebuilt too, though hidden: leaving the ship needs a figure to put ashore.
    ASSERT_NE(loaded.WalkingFigure, nullptr);
    EXPECT_FALSE(loaded.WalkingFigure->Visible);
    loaded.BoardFrames = 0;
    loaded.Busy = false;
    // Turned west toward the beach, where TryLeaveShip finds the level ground it asks for.
    loaded.Ship->Direction = 4;
    loaded.TryLeaveShip();
    StepFrames(31);
    EXPECT_FALSE(loaded.AboardShip);
    EXPECT_EQ(loaded.Player, loaded.WalkingFigure);
    EXPECT_TRUE(loaded.Player->Visible);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(WorldSceneGame, ProgramTenBoardsAtOnceAndDoesNothingWithoutAWorldMap) {
    StartInTown();
    field::TevtRunProgram program;
    program.Program = 10;
    field::TEventSourceManager script;
    EXPECT_TRUE(program.Execute(script));
    EXPECT_FALSE(Play().Map->AboardShip) << "no world map: nothing";
    field::TFieldInfo& w = EnterWorld();
    // Hidden first, so that the program is seen to show the ship itself.
    w.Ship->Visible = false;
    EXPECT_TRUE(program.Execute(script));
    EXPECT_TRUE(w.AboardShip);
    EXPECT_TRUE(w.Ship->Visible);
    // Unlike boarding by the button, the program goes without the fade of 30 frames.
    EXPECT_EQ(w.Ship->BoardFade, 1.0f) << "under way at once";
    EXPECT_EQ(w.Player, w.Ship);
    program.Program = 11;
    EXPECT_TRUE(program.Execute(script)) << "a number without a program is done at once";
}

TEST_F(WorldSceneGame, TheTeleportMovesTheShipAboardAndTheBoardableShipByMinusOne) {
    StartInTown();
    field::TevtTeleport town;
    // -1 names the ship the player can board; 0, further down, names the player, who is the ship
    // itself once aboard.
    town.Object = -1;
    town.X = 1100;
    town.Y = 700;
    town.Layer = 1;
    town.Facing = 6;
    field::TEventSourceManager script;
    EXPECT_TRUE(town.Execute(script));
    EXPECT_EQ((std::array{Play().ShipX, Play().ShipY, int32_t(Play().ShipFacing)}), (std::array{1100, 700, 6}))
        << "on a town map the ship's place is only kept";
    // `berth` is false here, because EnterWorld would otherwise put the ship back at the harbour
    // and overwrite what the teleport stored.
    field::TFieldInfo& w = EnterWorld(BeachX, BeachY, 6, false);
    EXPECT_EQ(w.Ship->Position.X, 1100.0f) << "the world map puts the ship where the town's event sent it";

    // The copy keeps object -1 and layer 1; only the place and the facing change.
    field::TevtTeleport ship = town;
    ship.X = world::HarbourX;
    ship.Y = world::HarbourY;
    ship.Facing = 4;
    EXPECT_TRUE(ship.Execute(script));
    EXPECT_EQ(w.Ship->Position.X, float(world::HarbourX));
    EXPECT_EQ(w.Ship->Direction, 4u);
    EXPECT_EQ(Play().ShipX, world::HarbourX);
    EXPECT_EQ(w.Player->Position.X, BeachX) << "the walker stays";

    field::EventProgramBoardShip();
    field::TevtTeleport aboard;
    aboard.Object = 0;
    aboard.X = 1200;
    aboard.Y = 800;
    aboard.Layer = 1;
    aboard.Facing = 2;
    EXPECT_TRUE(aboard.Execute(script));
    EXPECT_EQ(w.Ship->Position.X, 1200.0f) << "aboard, the player is the ship";
    EXPECT_EQ(w.Ship->Direction, 2u);
    EXPECT_EQ(w.WalkingFigure->Position.X, BeachX);
    EXPECT_EQ(w.ScrollX, 1200) << "the view follows";
}

namespace {

// What a draw call hands the device: its vertices' bytes and the texture bound.
struct TRecordedDraw {
    // Copied during the call, because the vertices belong to the caller and the lists are compared
    // only after all the drawing is done.
    std::vector<uint8_t> Bytes;
    // Compared as a pointer: two draws are equal only with the same texture object, not merely the
    // same picture.
    const platform::gfx::Texture* Texture;
    bool operator==(const TRecordedDraw&) const = default;
};

// Runs `draw` and returns its draw calls in order. It takes over the device's single observer, so
// one set earlier is lost.
std::vector<TRecordedDraw> RecordDraws(const std::function<void()>& draw) {
    platform::gfx::Device& d = render::Device();
    std::vector<TRecordedDraw> calls;
    d.DrawObserver = [&](const platform::gfx::Device& device, const platform::gfx::DrawCall& c) {
        // A strip of n triangles has n + 2 vertices, and every other type is counted as a list of
        // 3n: a square of two triangles gives 4 or 6. Multiplied by the stride this is the number
        // of bytes to copy.
        const size_t count =
            c.Type == platform::gfx::PrimitiveType::TriangleStrip ? c.PrimitiveCount + 2 : 3 * size_t(c.PrimitiveCount);
        const auto* p = static_cast<const uint8_t*>(c.Vertices);
        calls.push_back({std::vector<uint8_t>(p, p + count * c.Stride), device.GetTexture(0)});
    };
    draw();
    // The observer holds references to locals of this function, so it must be gone before they
    // are.
    d.DrawObserver = nullptr;
    return calls;
}

// The terrain's cells as drawn one by one: each cell in view wraps its own columns and rows and copies its corners.
void DrawTerrainCellByCell(const field::TFieldInfo& w) {
    constexpr int32_t reach = field::TFieldInfo::ViewReach;
    // The remainder keeps the sign of a negative number in C++, hence the second step: with 64
    // columns, -1 gives 63 and 64 gives 0.
    const auto wrapped = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
    const auto picture = [&](int32_t chip) {
        const field::TMapChipObject* c = w.ChipBox.Chip(chip);
        return c ? c->Texture.get() : nullptr;
    };
    const auto each = [&](const field::TTerrainPlane& plane, bool land) {
        // The cell under the view's centre. For a negative scroll the rounding counts: -300 / 32
        // is -9.375, and the cells only agree if this rounds as the scene does.
        const int32_t cx = rtl::Div(w.ScrollX, field::CellSize), cy = rtl::Div(w.ScrollY, field::CellSize);
        // Rows run from the highest y to the lowest and columns upward. The order is part of the
        // result, since the recorded draws are compared one by one.
        for (int32_t j = reach; j >= -reach; --j)
            for (int32_t i = -reach; i <= reach; ++i) {
                // Reads what the scene's own terrain drawing left in ViewCells, so that drawing
                // has to run first with the same scroll and yaw.
                if (!w.ViewCells[size_t((j + reach) * (2 * reach + 1) + i + reach)]) continue;
                // x and y stay unwrapped for the place on the screen; only the lookups wrap. Thus
                // a cell past the edge takes its data from the opposite side but is drawn next to
                // its neighbour.
                const int32_t x = cx + i, y = cy + j, columns = w.Width + 1, rows = w.Height + 1;
                render::TTerrainCell k[4] = {plane.At(wrapped(x, columns), wrapped(y, rows)),
                                             plane.At(wrapped(x + 1, columns), wrapped(y, rows)),
                                             plane.At(wrapped(x, columns), wrapped(y + 1, rows)),
                                             plane.At(wrapped(x + 1, columns), wrapped(y + 1, rows))};
                // Land is drawn only where at least one corner stands above 8, and lowered by 10,
                // which takes back the raise made on loading: the beach's 9 becomes -1. The
                // corners are copies, so the plane keeps its heights.
                if (land) {
                    if (std::none_of(k, k + 4, [](const render::TTerrainCell& c) { return c.Height > 8; })) continue;
                    for (render::TTerrainCell& c : k)
                        c.Height = int8_t(c.Height - 10);
                }
                render::DrawTerrainCell(field::CellSize * x, field::CellSize * y, k[0], k[1], k[2], k[3], 0.0f,
                                        picture(k[0].Chip), render::ColorWhite, 1.5f, false);
            }
    };
    render::ResetTextureCache();
    each(w.SeaCells, false);
    each(w.LandCells, true);
    render::ResetTextureCache();
}

} // namespace

// The sea-floor cells the first water sheet hides are left out; the frame after the water, pixels and depths, is
// the one every cell in view gives, over the map's edges, at every turn and at other pitches of the camera.
TEST_F(WorldSceneGame, TheSeaFloorCellsTheFirstSheetHidesLeaveTheFrameAsDrawingEveryCell) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    platform::gfx::Device& d = render::Device();
    const int32_t right = field::CellSize * w.Width, bottom = field::CellSize * w.Height;
    // Draws one whole frame with the given terrain and returns copies of its pixels and depths, as
    // the next frame overwrites the device's own. `draws` counts the terrain's calls alone, being
    // taken before the water.
    const auto frame = [&](const std::function<void()>& terrain, uint64_t& draws) {
        d.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
        d.BeginScene();
        w.BeginDraw();
        const uint64_t before = d.DrawCallCount();
        terrain();
        draws = d.DrawCallCount() - before;
        // The water belongs to the comparison: a cell left out may only show as a difference
        // before the sheet covers it.
        w.DrawStep(field::TFieldInfo::TDrawStep::Water);
        d.EndScene();
        return std::pair(d.GetRenderTarget()->Pixels, d.GetDepthStencilSurface()->Depth);
    };
    struct TCase {
        int32_t X, Y;
        float Yaw, Pitch;
    };
    uint64_t leftOut = 0;
    for (const TCase& c :
         {TCase{world::HarbourX, world::HarbourY, 30.0f, -40.0f}, TCase{right / 2, bottom / 2, 0.0f, -40.0f},
          TCase{right / 2, bottom / 2, 100.0f, -25.0f}, TCase{100, 40, 200.0f, -40.0f},
          TCase{right - 50, bottom - 20, 315.0f, -55.0f}, TCase{-300, bottom + 700, 270.0f, -40.0f}}) {
        w.ScrollX = c.X, w.ScrollY = c.Y, w.CameraRotation.Y = c.Yaw, w.CameraRotation.X = c.Pitch;
        uint64_t some = 0, all = 0;
        // This frame must come first: it fills ViewCells for the view just set, and
        // DrawTerrainCellByCell reads them in the second frame.
        const auto withHidden = frame([&] { w.DrawStep(field::TFieldInfo::TDrawStep::Terrain); }, some);
        const auto withEvery = frame([&] { DrawTerrainCellByCell(w); }, all);
        // Compared inside EXPECT_TRUE, so that a failure names the view instead of printing two
        // whole buffers.
        EXPECT_TRUE(withHidden.first == withEvery.first) << "pixels at " << c.X << ", " << c.Y << " yaw " << c.Yaw;
        EXPECT_TRUE(withHidden.second == withEvery.second) << "depths at " << c.X << ", " << c.Y << " yaw " << c.Yaw;
        EXPECT_LE(some, all);
        leftOut += all - some;
    }
    // Without this the test would also pass if no cell were ever left out and both frames were
    // drawn alike.
    EXPECT_GT(leftOut, 1000u) << "the views leave out many cells";
}

TEST_F(WorldSceneGame, TheTerrainDrawsTheCellsInViewWithTheirCornersWrappedAcrossTheMapsEdges) {
    StartInTown();
    field::TFieldInfo& w = EnterWorld();
    const int32_t right = field::CellSize * w.Width, bottom = field::CellSize * w.Height;
    struct TCase {
        int32_t X, Y;
        float Yaw;
    };
    // The middle, views over the left and top edges, over the right and bottom ones, and one beyond the map.
    for (const TCase& c : {TCase{right / 2, bottom / 2, 30.0f}, TCase{100, 40, 0.0f},
                           TCase{right - 50, bottom - 20, 135.0f}, TCase{-300, bottom + 700, 270.0f}}) {
        w.ScrollX = c.X, w.ScrollY = c.Y, w.CameraRotation.Y = c.Yaw;
        w.BeginDraw();
        // Without depth writes the first water sheet hides nothing, so that every cell in view is drawn.
        render::Device().SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
        // The scene draws first here too, since the expected list is built from the ViewCells it
        // leaves.
        const std::vector<TRecordedDraw> drawn = RecordDraws([&] { w.DrawTerrain(); });
        const std::vector<TRecordedDraw> expected = RecordDraws([&] { DrawTerrainCellByCell(w); });
        // Two empty lists would be equal as well, so a view with enough cells is required first.
        ASSERT_GT(drawn.size(), 500u);
        EXPECT_TRUE(drawn == expected) << "view at " << c.X << ", " << c.Y << ": " << drawn.size() << " draws, "
                                       << expected.size() << " expected";
    }
}
