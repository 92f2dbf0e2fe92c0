// The world map drawn on the software device under the world camera: a patch of the demo's terrain, the walking
// figure with its ground shadow, a boarded airship with its flat shadow, and the depth comparison each draw call
// meets around the shadows.
#include "WorldFixture.h"

#include "field/uFieldChara.h"
#include "field/uFieldInfo.h"
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <vector>

namespace {

namespace world = mkdemo::field::world;
using namespace platform::gfx;

class WorldPictures : public fieldtest::DemoWorldFiles {
protected:
    void SetUp() override {
        DemoWorldFiles::SetUp();
        render::ApplyFixedStates(Dev);
        render::SetDevice(&Dev);
        Dev.Clear(ClearTarget | ClearZBuffer, 0xFF203040u, 1.0f, 0);
        World = std::make_unique<field::TFieldInfo>();
        World->LoadTerrain();
        World->ChipBox.Load(0);
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    }
    void TearDown() override {
        World.reset();
        render::SetDevice(nullptr);
        DemoWorldFiles::TearDown();
    }

    // The camera over map pixel (x, y) as the world map sets it, then the sea floor and the land of the n x n
    // cells from (x0, y0): each cell from its four corners (wrapped by the 64 columns and rows), the land only
    // where a corner stands above 8, lowered by 10.
    void DrawTerrain(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t n) {
        World->ScrollX = x;
        World->ScrollY = y;
        render::SetCameraTransform(World->CameraRotation, 1.5f * float(x), 1.5f * float(y), 80.0f, -60.0f);
        render::SetWorldTranslation(0, 0, 0);
        render::SetLitMaterialColor(render::ColorWhite);
        render::SetBlendMode(1);
        Dev.SetFVF(FvfVertex3D);
        Dev.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
        Dev.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
        render::ResetTextureCache();
        for (const field::TTerrainPlane* plane : {&World->SeaCells, &World->LandCells})
            for (int32_t cy = y0; cy < y0 + n; ++cy)
                for (int32_t cx = x0; cx < x0 + n; ++cx) {
                    const int32_t r = (cx + 1) % world::Side, b = (cy + 1) % world::Side;
                    render::TTerrainCell k[4] = {plane->At(cx, cy), plane->At(r, cy), plane->At(cx, b),
                                                 plane->At(r, b)};
                    const bool land = plane == &World->LandCells;
                    if (land) {
                        if (k[0].Height <= 8 && k[1].Height <= 8 && k[2].Height <= 8 && k[3].Height <= 8) continue;
                        for (render::TTerrainCell& c : k)
                            c.Height = int8_t(c.Height - 10);
                    }
                    // Chip 0 under the land has no picture: nothing is drawn there.
                    const field::TMapChipObject* chip = World->ChipBox.Chip(k[0].Chip);
                    render::DrawTerrainCell(32 * cx, 32 * cy, k[0], k[1], k[2], k[3], 0.0f,
                                            chip ? chip->Texture.get() : nullptr, render::ColorWhite, 1.5f, false);
                }
        render::ResetTextureCache();
    }

    template <typename T> T& Figure(int32_t graphic, float x, float y, uint32_t facing) {
        T& a = World->AddActor<T>();
        a.SetGraphic(graphic);
        a.Position = core::TVec3{x, y, World->HeightAt(World->LandCells, x, y)};
        a.Direction = facing;
        a.SetAction(a.StandAction(), 0);
        return a;
    }

    // The depth comparison of every draw call from now on.
    std::vector<uint32_t>& RecordDepthTests() {
        Dev.DrawObserver = [this](const Device& d, const DrawCall&) {
            DepthTests.push_back(d.GetRenderState(RenderState::ZFunc));
        };
        return DepthTests;
    }

    Device Dev{640, 480};
    std::unique_ptr<field::TFieldInfo> World;
    std::vector<uint32_t> DepthTests;
};

} // namespace

TEST_F(WorldPictures, APatchOfTheDemoTerrainAroundTheBridge) {
    const int32_t row = world::BridgeRow;
    DrawTerrain(world::BridgeWestX * 32 + 64, row * 32 + 16, world::BridgeWestX - 1, row - 2, 6);
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Dev.BackBuffer()), "world_terrain_bridge");
}

TEST_F(WorldPictures, TheWalkingFigureOnTheMesasFaceShowsThroughItByItsGroundShadow) {
    // One figure on the mesa's northern face, whose top edge hides it from the camera up to its chest: its
    // ground shadow, drawn where the terrain is nearer, lets the figure show through the rock. The other stands
    // on open ground beside the mesa.
    const float x = world::MesaWest * 32 + 40, y = world::MesaNorth * 32 - 12;
    DrawTerrain(int32_t(x), int32_t(y), world::MesaWest - 3, world::MesaNorth - 3, 9);
    auto& onTheFace = Figure<field::TFieldCharaObject>(31, x, y, 2);
    auto& beside = Figure<field::TFieldCharaObject>(31, x - 80, y + 40, 3);
    std::vector<uint32_t>& tests = RecordDepthTests();
    onTheFace.Put();
    beside.Put();
    EXPECT_EQ(tests, (std::vector<uint32_t>{CmpGreaterEqual, CmpLessEqual, CmpGreaterEqual, CmpLessEqual}))
        << "each shadow with greater-or-equal, each figure after it with less-or-equal";
    EXPECT_EQ(Dev.GetRenderState(RenderState::ZFunc), uint32_t(CmpLessEqual));
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Dev.BackBuffer()), "world_walker_shadow");
}

TEST_F(WorldPictures, ABoardedAirshipWithItsFlatShadow) {
    const float x = 26 * 32, y = 24 * 32;
    DrawTerrain(int32_t(x), int32_t(y), 21, 21, 8);
    auto& airship = Figure<field::TFieldShip2Object>(21, x, y, 6);
    World->Player = &airship;
    World->AboardShip = true;
    airship.BoardFade = 1.0f;
    airship.Move(1, 0, 0);
    ASSERT_NEAR(airship.Position.Z, 16.0f, 1e-4) << "risen to its full height";
    ASSERT_EQ(airship.Rotation[0], 0.0f);
    auto& parked = Figure<field::TFieldShipObject>(20, x - 120, y + 60, 4);
    parked.Move(1, 0, 0);
    std::vector<uint32_t>& tests = RecordDepthTests();
    airship.Put();
    parked.Put();
    EXPECT_EQ(tests, (std::vector<uint32_t>{CmpGreaterEqual, CmpLessEqual, CmpLessEqual}))
        << "the airship's flat shadow, the airship, the sailing ship without a shadow";
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Dev.BackBuffer()), "world_airship_flat_shadow");
}

TEST_F(WorldPictures, ShadowsAreDrawnNearTheCameraAndFiguresAtTheirNearestCopy) {
    World->ScrollX = World->PixelWidth - 20;
    World->ScrollY = 300;
    render::SetCameraTransform(World->CameraRotation, 1.5f * float(World->ScrollX), 450.0f, 80.0f, -60.0f);
    auto& airship = Figure<field::TFieldShip2Object>(21, 10, 300, 2);
    auto& far = Figure<field::TFieldCharaObject>(31, World->PixelWidth - 20 - 950, 300, 2);
    std::vector<float> placedAt;
    Dev.DrawObserver = [&](const Device& d, const DrawCall&) {
        DepthTests.push_back(d.GetRenderState(RenderState::ZFunc));
        placedAt.push_back(d.GetTransform(TransformType::World).m[3][0]);
    };
    airship.Move(1, 0, 0);
    airship.Put();
    ASSERT_EQ(DepthTests, (std::vector<uint32_t>{CmpGreaterEqual, CmpLessEqual})) << "parked: the ground shadow";
    const float copy = render::ScreenXTo3D((10.0f + float(World->PixelWidth)) * 1.5f);
    EXPECT_EQ(placedAt, (std::vector<float>{copy, copy})) << "seen across the seam, at x 10 + PixelWidth";
    DepthTests.clear();
    far.Put();
    EXPECT_EQ(DepthTests, (std::vector<uint32_t>{CmpLessEqual})) << "farther than 900 pixels: no shadow";
}
