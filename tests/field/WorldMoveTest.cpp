// Figures on the world map: the walk and stand actions seen from the camera, the walking figure's walk turned by
// the camera's yaw, the terrain move (heights, steep faces, the bridge chip, the coast slide), the three ships'
// bands and their slide, the wrap copy nearest the camera, and points without a triangle, which stop everyone.
#include "WorldFixture.h"

#include "field/uActWorld.h"
#include "field/uFieldChara.h"
#include "field/uFieldInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using fieldtest::TWorldGrids;
using fieldtest::WorldScene;

// One frame of the field's actors for `a`: its marks cleared, then its velocity applied.
void Frame(field::TCharaObject& a, core::TVec3 velocity) {
    a.BumpedActor = nullptr;
    a.Blocked = a.Bumped = a.Moved = false;
    a.Velocity = velocity;
    a.ApplyVelocity();
}

// The walking figure's frames under the controller's direction at its speed.
void Walk(field::TFieldCharaObject& a, int32_t direction, int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
        a.BumpedActor = nullptr;
        a.Blocked = a.Bumped = a.Moved = false;
        a.Walk(direction, a.Speed);
        a.ApplyVelocity();
    }
}

class WorldFigures : public WorldScene {
protected:
    template <typename T = field::TFieldCharaObject> T& Figure(float x, float y) {
        T& a = World->AddActor<T>();
        a.Position.X = x;
        a.Position.Y = y;
        return a;
    }
};

} // namespace

TEST_F(WorldFigures, WalkAndStandActionsAreSeenFromTheCamera) {
    struct Case {
        uint32_t Facing;
        float Yaw;
        uint32_t Action;
    };
    const Case cases[] = {
        {2, 0, 2},     {2, 90, 4},    {6, 0, 6},     {6, 90, 2},     {8, 45, 9}, {1, 300, 2},
        {9, 22.4f, 9}, {9, 22.5f, 9}, {9, 23.5f, 6}, {4, 359.6f, 4}, {5, 0, 8},  {0, 180, 2},
    };
    field::TFieldCharaObject& walker = Figure(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.Facing << ", yaw " << c.Yaw);
        World->CameraRotation.Y = c.Yaw;
        walker.Direction = c.Facing;
        EXPECT_EQ(walker.WalkAction(), c.Action);
        EXPECT_EQ(walker.StandAction(), c.Action + 10);
    }
}

TEST_F(WorldFigures, TheWalkingFigureWalksTheControllersDirectionTurnedByTheYaw) {
    Build(TWorldGrids{});
    struct Case {
        int32_t Direction;
        float Yaw;
        float Vx, Vy;
        uint32_t Facing;
        bool FixedFacing;
    };
    const float d = 3.0f * std::sqrt(0.5f);
    const Case cases[] = {
        {6, 0, 3, 0, 6, false},   {6, 90, 0, -3, 8, false}, {2, 0, 0, 3, 2, false},
        {8, 180, 0, 3, 2, false}, {9, 0, d, -d, 9, false},  {4, 270, 0, -3, 8, false},
        {5, 90, 0, 0, 7, false},  {6, 90, 0, -3, 7, true},  {10, 0, 0, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.Direction << ", yaw " << c.Yaw);
        field::TFieldCharaObject& walker = Figure(100, 100);
        walker.Direction = 7;
        walker.FixedFacing = c.FixedFacing;
        World->CameraRotation.Y = c.Yaw;
        walker.Walk(c.Direction, walker.Speed);
        EXPECT_NEAR(walker.Velocity.X, c.Vx, 1e-5);
        EXPECT_NEAR(walker.Velocity.Y, c.Vy, 1e-5);
        EXPECT_EQ(walker.Direction, c.Facing);
        walker.ApplyVelocity();
        EXPECT_NEAR(walker.Position.X, 100 + c.Vx, 1e-4) << "over level land";
        EXPECT_NEAR(walker.Position.Y, 100 + c.Vy, 1e-4);
        if (c.Vx != 0 || c.Vy != 0) {
            EXPECT_EQ(walker.Position.Z, 10.0f) << "a move takes the ground's height";
        }
        walker.Visible = false;
    }
}

namespace {
// Land of height 10 with a channel of water (vertices 4 and 5, land height 4) that a bridge crosses on row 3
// (sea chip 110 on the channel's cells 3..5), and a cliff of height 13 from vertex 11 on.
TWorldGrids ChannelAndCliff() {
    TWorldGrids g;
    g.Width = g.Height = 15;
    g.LandHeight = [](int32_t x, int32_t) { return x == 4 || x == 5 ? -6 : x >= 11 ? 3 : 0; };
    g.SeaChip = [](int32_t x, int32_t y) { return x >= 3 && x <= 5 ? (y == 3 ? 110 : 5) : 0; };
    return g;
}
} // namespace

TEST_F(WorldFigures, AWalkerCrossesWaterOnlyOnABridgeAndStopsAtASteepFace) {
    Build(ChannelAndCliff());
    field::TFieldCharaObject& bridge = Figure(40, 3 * 32 + 16);
    Walk(bridge, 6, 30);
    EXPECT_EQ(bridge.Position.X, 130.0f) << "on the bridge over the channel";
    EXPECT_LT(World->HeightAt(World->LandCells, bridge.Position.X, bridge.Position.Y), 9.0f);
    EXPECT_EQ(bridge.Position.Z, 10.0f) << "on the deck: the sea's height plus 10";
    Walk(bridge, 6, 30);
    EXPECT_EQ(bridge.Position.X, 220.0f) << "over and on";
    EXPECT_EQ(bridge.Position.Z, 10.0f);

    field::TFieldCharaObject& shore = Figure(40, 6 * 32 + 16);
    Walk(shore, 6, 60);
    EXPECT_EQ(shore.Position.X, 94.0f) << "stopped at the water's edge";
    EXPECT_EQ(shore.Velocity.X, 0.0f);

    field::TFieldCharaObject& cliff = Figure(250, 8 * 32 + 16);
    Walk(cliff, 6, 60);
    EXPECT_EQ(cliff.Position.X, 319.0f) << "the last level pixel before the cliff";
    EXPECT_EQ(cliff.Position.Z, 10.0f);
    EXPECT_TRUE(cliff.Blocked);
}

TEST_F(WorldFigures, ShipsMoveWithinTheirBandsOfLandHeight) {
    // The land rises one height per cell to the east: height x / 32 at map pixel x.
    TWorldGrids g;
    g.Width = 31;
    g.LandHeight = [](int32_t x, int32_t) { return x - 10; };
    Build(g);
    struct Case {
        const char* Name;
        std::unique_ptr<field::TWorldShip> (*Make)();
        float From, Step, To;
    };
    const auto ship = [] { return std::unique_ptr<field::TWorldShip>(std::make_unique<field::TFieldShipObject>()); };
    const auto ship2 = [] { return std::unique_ptr<field::TWorldShip>(std::make_unique<field::TFieldShip2Object>()); };
    const auto ship3 = [] { return std::unique_ptr<field::TWorldShip>(std::make_unique<field::TFieldShip3Object>()); };
    const Case cases[] = {
        {"the first ship stops short of land of height 7", ship, 101, 1, 223},
        {"the second stops short of land of 12", ship2, 301, 1, 383},
        {"and of water below 7", ship2, 301, -1, 225},
        {"the third only at 22", ship3, 601, 1, 703},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<field::TWorldShip> s = c.Make();
        s->Position = core::TVec3{c.From, 100, 0};
        for (int32_t f = 0; f < 40; ++f)
            Frame(*s, core::TVec3{c.Step * s->Speed, 0, 0});
        EXPECT_EQ(s->Position.X, c.To);
        EXPECT_TRUE(s->Passable(World->HeightAt(World->LandCells, c.To, 100)));
        EXPECT_FALSE(s->Passable(World->HeightAt(World->LandCells, c.To + 2 * c.Step, 100)));
    }
}

TEST_F(WorldFigures, AShipBlockedAheadSlidesToTheSideThatOpensWithin128Pixels) {
    // Land (height 10) over sea (4): a roof over rows 0..6 and a wall down to row 12, the ship under the roof.
    struct Case {
        const char* Name;
        int32_t RoofWest, RoofEast, WallWest, WallEast;
        float X;
        int32_t Side; // 1 up-right, -1 up-left, 0 no slide
    };
    const Case cases[] = {
        {"the coast 20 pixels to the left, the right open", 2, 9, 2, 6, 228, 1},
        {"the right closed within reach", 2, 14, 2, 6, 228, 0},
        {"the coast to the right, the left open", 5, 14, 10, 14, 260, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorldGrids g;
        g.Width = g.Height = 15;
        g.LandHeight = [&c](int32_t x, int32_t y) {
            const bool roof = y <= 6 && x >= c.RoofWest && x <= c.RoofEast;
            const bool wall = y <= 12 && x >= c.WallWest && x <= c.WallEast;
            return roof || wall ? 0 : -6;
        };
        Build(g);
        field::TFieldShipObject& s = Figure<field::TFieldShipObject>(c.X, 236);
        // Sailing up (three steps of 2 a frame) until the coast stops it, then one frame more.
        for (int32_t f = 0; f < 8; ++f)
            Frame(s, core::TVec3{0, -s.Speed, 0});
        const float x = s.Position.X;
        EXPECT_GE(World->HeightAt(World->LandCells, x, s.Position.Y - 2), 7.0f) << "land ahead";
        Frame(s, core::TVec3{0, -s.Speed, 0});
        // The frame's first step slides once along the diagonal on the open side, and the velocity becomes three
        // times that slide; the steps after it meet the coast again.
        EXPECT_NEAR(s.Position.X - x, float(c.Side) * 1.414f, 1e-4);
        EXPECT_NEAR(s.Velocity.X, float(c.Side) * 3 * 1.414f, 1e-4);
        EXPECT_LE(s.Velocity.Y, 0.0f);
        if (c.Side == 0) {
            EXPECT_EQ(s.Velocity.Y, 0.0f);
        }
    }
}

TEST_F(WorldFigures, FiguresAreDrawnAtTheWrapCopyNearestTheCamera) {
    Build(TWorldGrids{});
    const float w = float(World->PixelWidth), h = float(World->PixelHeight);
    struct Case {
        int32_t ScrollX, ScrollY;
        float X, Y, CopyX, CopyY;
    };
    const Case cases[] = {
        {int32_t(w) - 20, 100, 10, 100, 10 + w, 100},
        {20, 100, w - 10, 100, -10, 100},
        {100, int32_t(h) - 5, 100, 3, 100, 3 + h},
        {100, 100, 200, 150, 200, 150},
        {int32_t(w / 2), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y << " seen from " << c.ScrollX << ", " << c.ScrollY);
        World->ScrollX = c.ScrollX;
        World->ScrollY = c.ScrollY;
        EXPECT_EQ(field::NearestCopy(*World, c.X, c.Y), (core::TPointF{c.CopyX, c.CopyY}));
    }
}

TEST_F(WorldFigures, APointWithoutATriangleStopsTheWalkerAndTheShips) {
    struct Case {
        const char* Name;
        int32_t LandHeight, LandChip;
        std::unique_ptr<field::TCharaObject> (*Make)();
    };
    const auto walker = [] {
        return std::unique_ptr<field::TCharaObject>(std::make_unique<field::TFieldCharaObject>());
    };
    const auto ship = [] { return std::unique_ptr<field::TCharaObject>(std::make_unique<field::TFieldShipObject>()); };
    const auto ship2 = [] {
        return std::unique_ptr<field::TCharaObject>(std::make_unique<field::TFieldShip2Object>());
    };
    const auto ship3 = [] {
        return std::unique_ptr<field::TCharaObject>(std::make_unique<field::TFieldShip3Object>());
    };
    const Case cases[] = {
        {"a walker", 0, 1, walker},      {"a walker on chip 0, which skips the steepness", 0, 0, walker},
        {"the first ship", -6, 1, ship}, {"the second", -2, 1, ship2},
        {"the third", 5, 1, ship3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (bool holes : {false, true}) {
            TWorldGrids g;
            g.LandHeight = [&c](int32_t, int32_t) { return c.LandHeight; };
            g.LandChip = [&c](int32_t, int32_t) { return c.LandChip; };
            Build(g);
            if (holes)
                for (int32_t y = 0; y < field::MapSide; ++y)
                    for (int32_t x = 0; x < field::MapSide; ++x)
                        Land(x, y).ShiftX = 100;
            std::unique_ptr<field::TCharaObject> a = c.Make();
            a->Position = core::TVec3{100, 100, 10};
            Frame(*a, core::TVec3{3, 0, 0});
            EXPECT_EQ(a->Position.X, holes ? 100.0f : 103.0f) << (holes ? "without ground" : "on its ground");
        }
    }
}
