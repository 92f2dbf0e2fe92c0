// How field actors move on town maps: velocity in steps of about two pixels, each axis tested on its own against
// the chips and the other actors, sliding past a wall's corner, stairs between layers, the four pairs of
// collision shapes, and wrapping maps.
#include "ActorFixture.h"

#include "game/uPlayInfo.h"
#include "support/HeadlessGame.h"

#include <tuple>
#include <vector>

using fieldtest::ActorMap;
namespace chips = fieldtest::chips;

namespace {

// An actor that notes every Move it is given.
class TRecordingChara : public field::TCharaObject {
public:
    // Notes the call before passing it on, so the real move still happens and the position can be
    // checked beside the calls.
    bool Move(int32_t steps, float dx, float dy) override {
        Calls.emplace_back(steps, dx, dy);
        return TCharaObject::Move(steps, dx, dy);
    }
    std::vector<std::tuple<int32_t, float, float>> Calls;
};

// Open ground, with a wall across cells 2..4 of row 1 (pixels 64..160, 32..64).
const std::vector<std::string> WallRows{"1 1 1 1 1 1", "1 1 2 2 2 1", "1 1 1 1 1 1", "1 1 1 1 1 1"};
const std::vector<std::string> OpenRows{"1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1"};

} // namespace

// Speed 5 halves to 2.5 and is cut down to two steps of 2.5, speed 3 gives a single step of 3, so
// the steps stretch and the distance stays exact. The first number of a call is the total of steps
// and does not count down. Standing still makes one call too, but does not count as moved.
TEST_F(ActorMap, ApplyVelocityMovesInStepsOfAboutTwoPixels) {
    Use(fieldtest::GridMap({OpenRows}));
    struct Case {
        core::TVec3 Velocity;
        std::vector<std::tuple<int32_t, float, float>> Calls;
        bool Moved;
    } cases[] = {
        {{5, 0, 0}, {{2, 2.5f, 0}, {2, 2.5f, 0}}, true},
        {{3, 0, 0}, {{1, 3, 0}}, true},
        {{1, 0, 0}, {{1, 1, 0}}, true},
        {{0, -4, 0}, {{2, 0, -2}, {2, 0, -2}}, true},
        {{4, 4, 0}, {{2, 2, 2}, {2, 2, 2}}, true},
        {{0, 0, 0}, {{1, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Velocity.X) + ", " + std::to_string(c.Velocity.Y));
        // Removes the previous case's actor, which would otherwise stand in the way at the same
        // spot.
        Map->ClearActors();
        auto& a = Walker<TRecordingChara>(96, 80);
        Step(a, c.Velocity);
        EXPECT_EQ(a.Calls, c.Calls);
        EXPECT_EQ(a.Moved, c.Moved);
        EXPECT_EQ((std::array{a.Position.X, a.Position.Y}), (std::array{96 + c.Velocity.X, 80 + c.Velocity.Y}));
    }
    Map->ClearActors();
    auto& still = Walker(96, 80);
    still.Immobile = 1;
    Step(still, core::TVec3{5, 0, 0});
    EXPECT_EQ(still.Position.X, 96) << "an immobile actor does not move";
}

TEST_F(ActorMap, EachAxisIsTestedOnItsOwnAndADiagonalStepDoesNotSlide) {
    Use(fieldtest::GridMap({WallRows}));
    // The foot box reaches 12 pixels to each side of the position and 6 up and down. At y 71 its
    // top is 65, just below the wall's lower edge at 64; two pixels up would bring it to 63,
    // inside the wall.
    auto& a = Walker(96, 71);
    Step(a, core::TVec3{2, -2, 0});
    EXPECT_EQ((std::array{a.Position.X, a.Position.Y}), (std::array{98.0f, 71.0f})) << "x goes on, y is stopped";
    // The stopped axis loses its velocity while the free one keeps it. Blocked and Moved can
    // therefore both be true after one step.
    EXPECT_EQ((std::array{a.Velocity.X, a.Velocity.Y}), (std::array{2.0f, 0.0f}));
    EXPECT_TRUE(a.Blocked);
    EXPECT_TRUE(a.Moved);

    // Step clears the marks first, so Blocked being false here means this move was free, not that
    // the mark was never set.
    Step(a, core::TVec3{0, 2, 0});
    EXPECT_FALSE(a.Blocked);
    EXPECT_EQ(a.Position.Y, 73.0f);
}

TEST_F(ActorMap, AStepUpIntoAWallCornerSlidesAlongItUntilTheWayIsClear) {
    Use(fieldtest::GridMap({WallRows}));
    // The feet at (70, 71) overlap the wall's left end by 18 pixels; at speed 3 a frame is one step.
    auto& a = Walker(70, 71);
    // Rounded to float before the multiplication, and then added frame by frame, because the test
    // compares floats for exact equality; 70 + frame * along could differ in the last bit.
    const float along = float(0.707L * -1) * 3.0f;
    // The feet are clear of the wall when x + 12 is at most 64, so at x 52. Each slide is about
    // 2.12 pixels: eight lead from 70 to about 53.03, still caught, and the ninth to about 50.91.
    float x = 70;
    for (int32_t frame = 1; frame <= 8; ++frame) {
        Step(a, core::TVec3{0, -3, 0});
        x += along;
        // Stops at the first wrong frame, as the positions after it build on it.
        ASSERT_EQ((std::array{a.Position.X, a.Position.Y}), (std::array{x, 71.0f})) << "frame " << frame;
        ASSERT_TRUE(a.Moved);
        ASSERT_TRUE(a.Blocked);
    }
    // The ninth slide clears the corner half-way, so its second half goes up too; then straight up.
    Step(a, core::TVec3{0, -3, 0});
    x += along;
    EXPECT_EQ(a.Position.X, x);
    EXPECT_LT(a.Position.Y, 71.0f);
    // Twelve frames of 3 pixels are 36, which from below 71 ends under 35. The unchanged x shows
    // that sliding stops once the way is clear.
    Step(a, core::TVec3{0, -3, 0}, 12);
    EXPECT_EQ(a.Position.X, x);
    EXPECT_LT(a.Position.Y, 40.0f) << "up past the wall's end";
}

// The mover starts where the wall made the actor of the test before slide left. With another actor
// in the way x must stay at 70.
TEST_F(ActorMap, AnActorInTheWayBlocksOnBothSidesAndNeverSlides) {
    Use(fieldtest::GridMap({WallRows}));
    auto& a = Walker(70, 71);
    // The circles are 21 apart and their radii add up to 20. The first step of 2 would leave 19,
    // so the mover is stopped before it has moved at all.
    auto& other = Walker(70, 50);
    Step(a, core::TVec3{0, -4, 0});
    EXPECT_EQ((std::array{a.Position.X, a.Position.Y}), (std::array{70.0f, 71.0f}));
    EXPECT_FALSE(a.Moved);
    EXPECT_TRUE(a.Bumped);
    EXPECT_EQ(a.BumpedActor, &other);
    EXPECT_EQ(other.BumpedActor, &a);
    EXPECT_FALSE(other.Bumped) << "only the mover is marked bumped";
}

// The change of layer hangs on the pair of cells crossed: link 1 to link 2 goes down, link 2 to
// link 1 goes up. Entering or leaving either end from plain ground changes nothing, and the result
// stays between layer 1 and the map's number of layers.
TEST_F(ActorMap, StairsLowerAndRaiseTheLayerWithinTheMapsLayers) {
    // A stair in column 1: its upper end (link 1) in row 1, its foot (link 2) in row 2, on both layers.
    const std::vector<std::string> stair{"1 1 1", "1 3 1", "1 4 1", "1 1 1"};
    struct Case {
        const char* What;
        int32_t Layers;
        uint8_t Layer;
        float X, Y, Dx, Dy;
        uint8_t After;
    } cases[] = {
        {"from the upper end onto the foot: down a layer", 2, 2, 48, 48, 0, 32, 1},
        {"from the foot onto the upper end: up a layer", 2, 1, 48, 80, 0, -32, 2},
        {"down on a map of one layer", 1, 1, 48, 48, 0, 32, 1},
        {"up on a map of one layer", 1, 1, 48, 80, 0, -32, 1},
        {"onto the foot from plain ground", 2, 2, 16, 80, 32, 0, 2},
        {"within the upper end's cell", 2, 2, 40, 48, 8, 0, 2},
        {"from the foot onto plain ground", 2, 2, 48, 80, 0, 32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Repeats the same stair on each layer, so the actor finds the same chips whichever layer
        // it is on. Use also frees the actor of the case before.
        Use(fieldtest::GridMap(std::vector(size_t(c.Layers), stair)));
        auto& a = Walker(c.X, c.Y);
        a.Layer = c.Layer;
        Step(a, core::TVec3{c.Dx, c.Dy, 0});
        // The full distance is covered even where the layer cannot change: a stair without a layer
        // to lead to does not block.
        EXPECT_EQ((std::array{a.Position.X, a.Position.Y}), (std::array{c.X + c.Dx, c.Y + c.Dy}));
        EXPECT_EQ(a.Layer, c.After);
    }
}

// Asks ActorBlocking about a place without moving there. Around (100, 100) the first actor is 0
// and the second 6 pixels away, both within the 20 of two radii, so taking the first out leaves
// the second as the answer.
TEST_F(ActorMap, TheFirstActorThatTakesPartInCollisionsBlocks) {
    Use(fieldtest::GridMap({OpenRows}));
    struct Case {
        const char* What;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*Change)(field::TCharaObject& mover, field::TCharaObject& first);
        int32_t Blocker; // 1 the first actor, 2 the one after it, 0 none
    } cases[] = {
        {"the first in the list", [](auto&, auto&) {}, 1},
        {"a pass-through actor leaves the one after it", [](auto&, auto& f) { f.PassThrough = 1; }, 2},
        {"so does an invisible one", [](auto&, auto& f) { f.Visible = false; }, 2},
        {"one without a shape", [](auto&, auto& f) { f.Shape = field::ShapeNone; }, 2},
        {"one on another layer", [](auto&, auto& f) { f.Layer = 2; }, 2},
        {"a pass-through mover runs into none", [](auto& m, auto&) { m.PassThrough = 1; }, 0},
        {"an invisible mover", [](auto& m, auto&) { m.Visible = false; }, 0},
        {"a mover without a shape", [](auto& m, auto&) { m.Shape = field::ShapeNone; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Map->ClearActors();
        auto& mover = Walker(20, 20);
        auto& first = Walker(100, 100);
        auto& second = Walker(106, 100);
        c.Change(mover, first);
        const field::TActionObject* expected = c.Blocker == 1 ? &first : c.Blocker == 2 ? &second : nullptr;
        EXPECT_EQ(mover.ActorBlocking(100, 100), expected);
        // The mover's own circle covers this place and the others are over 100 pixels away, so a
        // result could come from itself alone.
        EXPECT_EQ(mover.ActorBlocking(20, 20), nullptr) << "never itself";
    }
}

// A circle mover is tested at the test point, a rectangle mover where it stands. The test points
// of the rectangle cases are chosen to expose a mix-up: a rectangle at 60 spans 50..70 and misses
// one spanning 90..110, but at the test point 85 it would span 75..95 and hit.
TEST(ActorShapes, TheFourPairsOfShapes) {
    struct TShape {
        uint8_t Kind;
        float X, Y;
        // Shifts the circle's centre. With -20 the other circle sits at 80, 15 from the test point
        // 65, and is hit. The mover's own 20 would put it at 90, 10 from the other, yet the case
        // expects no hit, so that offset is left out.
        int32_t OffsetX = 0;
    };
    struct Case {
        const char* What;
        TShape Mover, Other;
        float TestX, TestY;
        bool Hit;
    } cases[] = {
        {"circles 15 apart", {1, 0, 0}, {1, 100, 100}, 85, 100, true},
        {"circles 30 apart", {1, 0, 0}, {1, 100, 100}, 70, 100, false},
        {"the other circle's centre offset counts", {1, 0, 0}, {1, 100, 100, -20}, 65, 100, true},
        {"the mover's centre offset does not", {1, 0, 0, 20}, {1, 100, 100}, 70, 100, false},
        {"a circle touching a rectangle", {1, 0, 0}, {2, 100, 100}, 85, 100, true},
        {"a circle clear of a rectangle", {1, 0, 0}, {2, 100, 100}, 70, 100, false},
        {"a rectangle mover where it stands, by a circle", {2, 85, 100}, {1, 100, 100}, 0, 0, true},
        {"a rectangle mover is not tested where it goes", {2, 0, 0}, {1, 100, 100}, 85, 100, false},
        {"the circle's offset is not applied against a rectangle", {2, 85, 100}, {1, 100, 100, 50}, 0, 0, true},
        {"rectangles where they stand", {2, 85, 100}, {2, 100, 100}, 0, 0, true},
        {"rectangles apart", {2, 60, 100}, {2, 100, 100}, 85, 100, false},
        {"a shape of another kind", {3, 0, 0}, {1, 100, 100}, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        field::TActionObject m, o;
        // Both actors get a radius and a rectangle, so Shape alone decides which is used.
        for (auto [a, s] : {std::pair{&m, c.Mover}, std::pair{&o, c.Other}}) {
            a->Shape = s.Kind;
            a->Position.X = s.X;
            a->Position.Y = s.Y;
            a->ShapeX = s.OffsetX;
            a->ShapeRadius = 10;
            a->ShapeRect = core::TRect{-10, -5, 10, 5};
        }
        EXPECT_EQ(field::CollidesWith(m, o, c.TestX, c.TestY), c.Hit);
    }
}

// The box spans 70..90 and the circle's centre is at 96, 6 pixels from its edge and within the
// radius of 10. As a rectangle is tested where it stands, the overlap is found for either
// direction and both moves are refused.
TEST_F(ActorMap, ARectangleMoverOverlappingAnotherCannotMoveAwayFromIt) {
    Use(fieldtest::GridMap({OpenRows}));
    auto& box = Walker(80, 60);
    box.Shape = field::ShapeRectangle;
    box.ShapeRect = core::TRect{-10, -5, 10, 5};
    Walker(96, 60);
    Step(box, core::TVec3{3, 0, 0});
    EXPECT_EQ(box.Position.X, 80.0f) << "the circle at 96 meets the rectangle where it stands";
    Step(box, core::TVec3{-3, 0, 0});
    EXPECT_EQ(box.Position.X, 80.0f) << "and keeps it there whatever the way";
}

TEST_F(ActorMap, WrappingMapsBringCoordinatesBackOnce) {
    // Four by three cells of 32 pixels make a map of 128 by 96. So 120 + 10 comes back as 2, 5 -
    // 10 as 123, and 90 + 10 down the map as 4, while 70 is inside and stays.
    Use(fieldtest::GridMap({{"1 1 1 1", "1 1 1 1", "1 1 1 1"}}, true));
    EXPECT_EQ((std::array{field::WrapX(120, 10), field::WrapX(5, -10), field::WrapY(90, 10), field::WrapX(60, 10)}),
              (std::array{2.0f, 123.0f, 4.0f, 70.0f}));
    EXPECT_EQ((std::array{field::WrapCellX(3, 1), field::WrapCellX(0, -1), field::WrapCellY(2, 1)}),
              (std::array{0, 3, 0}));
    auto& a = Walker(124, 48);
    // 124 + 8 is 132, less the width of 128 is 4.
    Step(a, core::TVec3{8, 0, 0});
    EXPECT_EQ(a.Position.X, 4.0f) << "across the seam";

    // The same map without wrapping: sums are returned as they are, even outside the map. This
    // frees the walker, so the reference to it must not be used from here on.
    Use(fieldtest::GridMap({{"1 1 1 1", "1 1 1 1", "1 1 1 1"}}, false));
    EXPECT_EQ((std::array{field::WrapX(120, 10), field::WrapX(5, -10), field::WrapY(90, 10)}),
              (std::array{130.0f, -5.0f, 100.0f}));
    EXPECT_EQ((std::array{field::WrapCellX(3, 1), field::WrapCellX(0, -1)}), (std::array{4, -1}));
    // The box is 12 to each side and 6 up and down: -1.5 and 22.5 become -2 and 22, 14.5 and 26.5
    // become 14 and 26.
    EXPECT_EQ(field::FootBox(10.5f, 20.5f), (core::TRect{-2, 14, 22, 26})) << "edges to the nearest, halves to even";
}

namespace {

// The wall of WallRows on the running game's map, for the option the player's sliding follows.
class PlayerSlide : public kvtest::THeadlessGame {
protected:
    // The test reads the map and options through PlayInfo, so a game is started and a new play
    // begun before the body runs.
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
        game::PlayInfo->NewGame();
    }
    render::TGraphicSet Set{"chips"};
};

} // namespace

// Each try looks 2 pixels further. Twelve reach 24, enough for the overlap of 18 at x 70 but not
// for 30 at x 82; twenty-four reach 48 and find that way too. Option 1 stops the player, but not
// one with walk orders nor an event.
TEST_F(PlayerSlide, TheWalkAvoidanceOptionDecidesHowFarThePlayerLooksForAWayPast) {
    struct Case {
        const char* What;
        uint8_t Option;
        float X; // the feet overlap the wall's end by X - 52 pixels
        bool Player, Orders, Slides;
    } cases[] = {
        {"option 1: the player stops", 1, 70, true, false, false},
        {"option 2: twelve tries of 2 pixels", 2, 70, true, false, true},
        {"option 2: not far enough", 2, 82, true, false, false},
        {"option 3: twenty-four tries", 3, 82, true, false, true},
        {"option 1 while walk orders run", 1, 82, true, true, true},
        {"option 1 for an event", 1, 82, false, false, true},
    };
    field::TMapInfo& map = *game::PlayInfo->Map;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Refurnishes for each case, freeing the earlier actors, so Player has to be pointed at
        // the new one below.
        fieldtest::Furnish(map, Set, fieldtest::GridMap({WallRows}));
        game::PlayInfo->Options.WalkAvoidance = c.Option;
        // Both branches yield a reference to the actor inside the map, so the changes below reach
        // the real object and not a copy.
        field::TCharaObject& a =
            c.Player ? *(map.Player = &map.AddActor<field::TCharaObject>()) : map.AddActor<field::TEventObject>();
        if (c.Orders) a.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&a, 8, 10));
        a.Position.X = c.X;
        a.Position.Y = 71;
        a.Velocity = core::TVec3{0, -3, 0};
        // Called directly: the actor is new, so there are no marks of an earlier frame to clear.
        // Speed 3 is a single step, which slides sideways or not at all.
        a.ApplyVelocity();
        // Even the cases that slide stay at this height, because one slide of about 2 pixels does
        // not clear an overlap of 18 or 30.
        EXPECT_EQ(a.Position.Y, 71.0f);
        EXPECT_EQ(a.Position.X < c.X, c.Slides);
        EXPECT_EQ(a.Moved, c.Slides);
    }
}
