// The terrain cells a sea tile hides: leaving them out changes no pixel and no depth the tile leaves behind, and
// the tile hides nothing where its texels, the states or the eye do not let it replace what it covers.
#include "render/RenderFixture.h"
#include "render/uTerrainCover.h"

#include <memory>
#include <random>
#include <vector>

using namespace render;
using namespace platform::gfx;

namespace {

constexpr float Scale = 1.5f, TileBase = -5.0f;
constexpr int32_t Cell = 32;

// Opaque texels of several colours, set without handing the surface out (Texture::Opaque looks at such textures).
std::unique_ptr<Texture> OpaqueChip(uint32_t seed) {
    auto t = std::make_unique<Texture>(Cell, Cell);
    for (int32_t j = 0; j < Cell; ++j)
        for (int32_t i = 0; i < Cell; ++i)
            t->FillRect(Rect{i, j, i + 1, j + 1},
                        0xFF000000u | (seed * 0x9E3779B9u + uint32_t(i * 37 + j * 101)) % 0xFFFFFFu);
    return t;
}

class TerrainCover : public kvtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        SceneStates();
    }
    // The world map's scene states over the device's defaults, and a fresh opaque tile.
    void Restart() {
        Dev.Reset();
        RenderTest::SetUp();
        SceneStates();
        Sheet = OpaqueChip(1);
    }
    void SceneStates() {
        Dev.SetFVF(FvfVertex3D);
        SetWorldTranslation(0, 0, 0);
        SetBlendMode(1);
        SetLitMaterialColor(ColorWhite);
        Dev.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
        Dev.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
        Dev.SetSamplerState(0, SamplerState::AddressU, AddressClamp);
        Dev.SetSamplerState(0, SamplerState::AddressV, AddressClamp);
        LookAt(-40.0f, 30.0f);
    }
    // The world map's camera over the focus, 80 up and 60 back, at the pitch and yaw given.
    void LookAt(float pitch, float yaw) {
        SetCameraTransform(TVec3{pitch, yaw, 0.0f}, Scale * FocusX, Scale * FocusY, 80.0f, -60.0f);
    }
    TTileCover Cover() const { return TTileCover(Sheet.get(), TileX, TileY, 0, TileBase, Scale); }
    void DrawSheet() {
        ResetTextureCache();
        Dev.SetSamplerState(0, SamplerState::AddressU, AddressWrap);
        Dev.SetSamplerState(0, SamplerState::AddressV, AddressWrap);
        DrawTerrainTile(Sheet.get(), TileX, TileY, 0, TileBase, Scale, false);
        Dev.SetSamplerState(0, SamplerState::AddressU, AddressClamp);
        Dev.SetSamplerState(0, SamplerState::AddressV, AddressClamp);
    }

    static constexpr int32_t FocusX = 2000, FocusY = 1500;
    static constexpr int32_t TileX = FocusX - 1600, TileY = FocusY - 1600;
    std::unique_ptr<Texture> Sheet = OpaqueChip(1), Floor = OpaqueChip(2);
};

// A level cell of the floor chip at the height given (in cell heights: y = 5 h below 0).
TTerrainCell Level(int8_t height) {
    TTerrainCell c;
    c.Height = height;
    for (TVec3& n : c.Normals)
        n = TVec3{0.0f, 16.0f, 0.0f};
    return c;
}

TEST_F(TerrainCover, CellsWhollyUnderTheTileAndAwayFromItsDiagonalsAreHidden) {
    const TTileCover cover = Cover();
    ASSERT_TRUE(cover.HidesAny());
    struct Case {
        const char* Name;
        int32_t Dx, Dy; // cells from the focus
        int8_t Height;
        float Base;
        bool Hidden;
    };
    // The tile's centre is the focus: its diagonals cross there.
    const Case cases[] = {
        {"deep, beside the focus", 2, 0, -4, 0.0f, true},
        {"deep, in front", 0, 4, -6, 0.0f, true},
        {"just under the tile", 2, 0, -2, 0.0f, true},  // y = -10
        {"at the tile's level", 2, 0, -1, 0.0f, false}, // y = -5
        {"under it by a hundredth", 2, 0, -1, -0.01f, false},
        {"above the tile", 2, 0, 1, 0.0f, false},
        {"on the tile's diagonals at its centre", 0, 0, -6, 0.0f, false},
        {"on them before its centre", -1, -1, -6, 0.0f, false},
        {"on one of them away from it", 3, 3, -6, 0.0f, false},
        {"where its rays pass beyond the tile's far edge", 0, -70, -6, 0.0f, false},
        {"before it", 0, -45, -6, 0.0f, true},
    };
    for (const Case& c : cases) {
        const TTerrainCell cell = Level(c.Height);
        const int32_t x = FocusX + Cell * c.Dx, y = FocusY + Cell * c.Dy;
        EXPECT_EQ(cover.Hides(x, y, cell, cell, cell, cell, c.Base, Floor.get(), Scale), c.Hidden) << c.Name;
    }
}

TEST_F(TerrainCover, NothingIsHiddenWhereTheTileCannotReplaceWhatItCovers) {
    struct Case {
        const char* Name;
        void (*Apply)(platform::gfx::Device& d, Texture& sheet);
    };
    const Case cases[] = {
        {"a clear texel in the tile",
         [](platform::gfx::Device&, Texture& sheet) {
             sheet.FillRect(Rect{5, 7, 6, 8}, 0x00FFFFFFu);
         }},
        {"a half-clear texel",
         [](platform::gfx::Device&, Texture& sheet) {
             sheet.FillRect(Rect{0, 0, 1, 1}, 0xFE102030u);
         }},
        {"no depth writes", [](platform::gfx::Device& d, Texture&) { d.SetRenderState(RenderState::ZWriteEnable, 0); }},
        {"the depth test passing farther pixels",
         [](platform::gfx::Device& d, Texture&) { d.SetRenderState(RenderState::ZFunc, CmpGreaterEqual); }},
        {"an additive blend", [](platform::gfx::Device&, Texture&) { SetBlendMode(3); }},
        {"a material not quite opaque",
         [](platform::gfx::Device&, Texture&) {
             SetLitMaterialColor(TBlendColor{1, 254, 255, 255, 255});
         }},
        {"a cull that drops the tile seen from above",
         [](platform::gfx::Device& d, Texture&) { d.SetRenderState(RenderState::CullMode, CullClockwise); }},
    };
    for (const Case& c : cases) {
        Restart();
        ASSERT_TRUE(Cover().HidesAny());
        c.Apply(Dev, *Sheet);
        EXPECT_FALSE(Cover().HidesAny()) << c.Name;
    }
    Restart();
    EXPECT_FALSE(TTileCover(Sheet.get(), TileX, TileY, 0, 200.0f, Scale).HidesAny()) << "the eye under the tile";
    Dev.SetRenderState(RenderState::CullMode, CullNone);
    EXPECT_TRUE(Cover().HidesAny()) << "no cull";
}

// Rows of cells of random heights round the focus, many under the tile by little, drawn back to front as the
// world map does, then the tile: with the hidden cells left out the frame and its depths stay the same.
TEST_F(TerrainCover, LeavingTheHiddenCellsOutLeavesTheTilesFrameAsDrawingThem) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> height(-12, 1);
    constexpr int32_t Reach = 14;
    std::vector<TTerrainCell> corners(size_t(2 * Reach + 2) * size_t(2 * Reach + 2));
    for (TTerrainCell& c : corners)
        c = Level(int8_t(height(random)));
    const auto corner = [&](int32_t i, int32_t j) -> const TTerrainCell& {
        return corners[size_t(j + Reach) * size_t(2 * Reach + 2) + size_t(i + Reach)];
    };
    struct View {
        float Pitch, Yaw;
    };
    for (const View v : {View{-40.0f, 30.0f}, View{-40.0f, 0.0f}, View{-25.0f, 200.0f}, View{-60.0f, 95.0f}}) {
        LookAt(v.Pitch, v.Yaw);
        const TTileCover cover = Cover();
        ASSERT_TRUE(cover.HidesAny());
        int32_t hidden = 0, drawn = 0;
        const auto frame = [&](bool leaveOut) {
            ClearFrame();
            ResetTextureCache();
            for (int32_t j = Reach; j >= -Reach; --j)
                for (int32_t i = -Reach; i <= Reach; ++i) {
                    const int32_t x = FocusX + Cell * i, y = FocusY + Cell * j;
                    const TTerrainCell &k0 = corner(i, j), &k1 = corner(i + 1, j), &k2 = corner(i, j + 1),
                                       &k3 = corner(i + 1, j + 1);
                    if (leaveOut && cover.Hides(x, y, k0, k1, k2, k3, 0.0f, Floor.get(), Scale)) {
                        ++hidden;
                        continue;
                    }
                    drawn += leaveOut ? 1 : 0;
                    DrawTerrainCell(x, y, k0, k1, k2, k3, 0.0f, Floor.get(), ColorWhite, Scale, false);
                }
            DrawSheet();
            return std::pair(Dev.BackBuffer().Pixels, Dev.AutoDepthSurface().Depth);
        };
        const auto all = frame(false), some = frame(true);
        EXPECT_GT(hidden, 100) << v.Yaw;
        EXPECT_GT(drawn, 100) << v.Yaw;
        EXPECT_TRUE(all.first == some.first) << "pixels at yaw " << v.Yaw;
        EXPECT_TRUE(all.second == some.second) << "depths at yaw " << v.Yaw;
    }
}

} // namespace
