// Textures clamped on both axes, filtered in perspective at the Eight width, take their texels from the blocks the
// texture keeps: every drawn pixel must equal the single-pixel rules' at every edge and size, and after every way
// the texels can change between two draws.
#include "BmpWriter.h"
#include "GfxTestUtil.h"
#include "platform/gfx/RasterWide.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gfxtest;

// Random texels written through FillRect, as a loaded picture is, so that the texture keeps blocks (a texture
// whose surface was handed out keeps none).
Texture NoisyTexture(int32_t width, int32_t height, uint32_t seed) {
    Texture t(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            t.FillRect(Rect{x, y, x + 1, y + 1}, seed = seed * 1103515245u + 12345u);
    return t;
}

// Triangles in perspective over the texture, clamped and filtered, blended and depth tested against runs of
// hidden pixels, so that rows hold hidden, whole and part groups. Given a second texture, the triangles take the
// two in turn, in the same states otherwise (as the terrain's cells take their chips).
std::vector<uint32_t> DrawClamped(Texture& texture, Texture* second = nullptr) {
    Device d(96, 64);
    ApplyGameStates(d);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    SetBilinear(d, AddressClamp, AddressClamp);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.Clear(ClearTarget | ClearZBuffer, 0xFF304050u, 0.6f, 0);
    for (int32_t y = 0; y < 64; y += 3)
        for (int32_t x = y % 16; x < 96; x += 40)
            for (int32_t i = x; i < std::min(x + 16, 96); ++i)
                d.AutoDepthSurface().At(i, y) = 0;
    const uint32_t c = 0xF0FFE0C0u;
    // From far above and left of the texture to far below and right of it.
    const Vertex2D around[3] = {{0, 0, 0.2f, 1.0f, c, 0, -1.7f, -1.3f},
                                {95, 2, 0.3f, 0.4f, c, 0, 2.6f, -0.9f},
                                {8, 63, 0.4f, 0.7f, c, 0, -1.1f, 2.4f}};
    // Magnified over the last column and row and beyond: every weight between them and the clamped texels.
    const Vertex2D lastEdges[3] = {{40, 4, 0.1f, 0.9f, c, 0, 0.93f, 0.9f},
                                   {94, 10, 0.1f, 0.8f, c, 0, 1.08f, 0.92f},
                                   {50, 60, 0.1f, 0.85f, c, 0, 0.95f, 1.1f}};
    // The same over the first column and row and before them.
    const Vertex2D firstEdges[3] = {{1, 30, 0.15f, 0.8f, c, 0, -0.08f, -0.1f},
                                    {60, 34, 0.15f, 0.9f, c, 0, 0.07f, -0.09f},
                                    {4, 63, 0.15f, 0.85f, c, 0, -0.06f, 0.08f}};
    // Many texture sizes away on every side, where only edge texels remain.
    const Vertex2D far[3] = {{20, 8, 0.05f, 1.0f, c, 0, -40.0f, 30.0f}, {90, 40, 0.05f, 0.6f, c, 0, 45.0f, -35.0f},
                             {30, 62, 0.05f, 0.8f, c, 0, 20.0f, 50.0f}};
    d.SetFVF(FvfVertex2D);
    int32_t drawn = 0;
    for (const Vertex2D* t : {around, lastEdges, firstEdges, far}) {
        d.SetTexture(0, second && drawn++ % 2 != 0 ? second : &texture);
        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, t, sizeof(Vertex2D));
    }
    d.SetTexture(0, nullptr);
    return d.BackBuffer().Pixels;
}

class ClampedBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ProcessorHasShadingWidth(ShadingWidth::Eight)) GTEST_SKIP() << "this processor lacks avx2";
    }
    void TearDown() override { SelectShadingWidth(ShadingWidthName(Before)); }

    // The texture drawn at the Eight width gives the single-pixel frame.
    static void ExpectSinglePixelFrame(Texture& texture, const std::string& what, Texture* second = nullptr) {
        ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
        const std::vector<uint32_t> one = DrawClamped(texture, second);
        ASSERT_EQ(SelectShadingWidth("avx2"), ShadingWidth::Eight);
        const std::vector<uint32_t> wide = DrawClamped(texture, second);
        ASSERT_EQ(wide.size(), one.size());
        for (size_t i = 0; i < one.size(); ++i)
            ASSERT_EQ(wide[i], one[i]) << what << ": pixel " << i % 96 << "," << i / 96;
    }

    const ShadingWidth Before = CurrentShadingWidth();
};

TEST_F(ClampedBlocks, FilterAsTheSinglePixelRulesToEveryEdgeOfEverySize) {
    struct Size {
        int32_t Width, Height;
    };
    // Square and not, powers of two and not, under eight texels wide, the largest that take blocks
    // (ClampedTexelBlocks::MaxTexels) and those just past them, which filter without.
    const Size sizes[] = {{32, 32}, {37, 5}, {5, 37}, {1, 1}, {3, 2}, {7, 9}, {16, 256}, {64, 64},
                          {4096, 1}, {1, 4096}, {65, 64}, {64, 65}, {4097, 1}};
    for (const Size& size : sizes) {
        Texture texture = NoisyTexture(size.Width, size.Height, uint32_t(size.Width * 7919 + size.Height));
        ExpectSinglePixelFrame(texture, std::to_string(size.Width) + "x" + std::to_string(size.Height));
    }
}

// Channels of only 0 and 255 give the filter's largest and smallest sums at every weight, and texels at both
// ends of a byte.
TEST_F(ClampedBlocks, TexelsOfEmptyAndFullChannelsFilterAsTheSinglePixelRules) {
    for (const int32_t size : {32, 7}) {
        Texture texture(size, size);
        uint32_t seed = uint32_t(size);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                seed = seed * 1103515245u + 12345u;
                uint32_t texel = 0;
                for (int32_t c = 0; c < 4; ++c)
                    texel |= (seed >> (16 + c) & 1) != 0 ? 0xFFu << (8 * c) : 0;
                texture.FillRect(Rect{x, y, x + 1, y + 1}, texel);
            }
        ExpectSinglePixelFrame(texture, "channels of 0 and 255, " + std::to_string(size) + " texels wide");
    }
}

// Draws one after another in the same states but for their textures each take their own texture's blocks.
TEST_F(ClampedBlocks, DrawsThatDifferOnlyInTheirTexturesTakeTheirOwnBlocks) {
    Texture first = NoisyTexture(32, 32, 3), second = NoisyTexture(32, 32, 4);
    ExpectSinglePixelFrame(first, "two textures in turn", &second);
    Texture small = NoisyTexture(7, 9, 5);
    ExpectSinglePixelFrame(first, "a texture of another size in turn", &small);
}

// A picture of the given size for LoadBmp, its texels from seed.
std::vector<uint8_t> NoisyPicture(int32_t width, int32_t height, uint32_t seed) {
    Bmp b;
    b.Width = width, b.Height = height, b.Bits = 24;
    b.Value = [seed](int32_t x, int32_t y) { return (uint32_t(x * 131 + y * 977) * 2654435761u + seed) >> 8; };
    return b.Bytes();
}

// Each way a texture's texels change between a draw that made its blocks and the next draw.
TEST_F(ClampedBlocks, TexelsChangedBetweenTwoDrawsAreTheOnesDrawn) {
    Texture other = NoisyTexture(32, 32, 99);
    Surface* kept = nullptr; // a writable surface handed out before the first draw
    struct Change {
        const char* Name;
        std::function<void(Texture&)> Before, Between;
    };
    const auto none = [](Texture&) {};
    const Change changes[] = {
        {"fill of the last column", none, [](Texture& t) { t.FillRect(Rect{31, 0, 32, 32}, 0x80FF0000u); }},
        {"fill of the first texel", none, [](Texture& t) { t.FillRect(Rect{0, 0, 1, 1}, 0xFF00FF00u); }},
        {"colour key", none, [](Texture& t) { t.SetColorKey(t.Bounds(), std::as_const(t).GetSurface().At(31, 31)); }},
        {"picture of the same size", none, [](Texture& t) { t.LoadBmp(NoisyPicture(32, 32, 5)); }},
        {"picture of another size", none, [](Texture& t) { t.LoadBmp(NoisyPicture(20, 12, 6)); }},
        {"new size", none,
         [](Texture& t) {
             t.SetSize(32, 32);
             t.FillRect(Rect{0, 0, 16, 32}, 0xFFFFFFFFu);
         }},
        {"copy of another", none, [&](Texture& t) { t = other; }},
        {"move of another", none, [&](Texture& t) { t = NoisyTexture(32, 32, 1234); }},
        {"surface handed out after the first draw", none, [](Texture& t) { t.GetSurface().At(31, 0) = 0xFF0000FFu; }},
        {"surface handed out before the first draw", [&](Texture& t) { kept = &t.GetSurface(); },
         [&](Texture&) { kept->At(0, 31) = 0xFFFF00FFu, kept->At(31, 31) = 0x00000000u; }},
    };
    for (const Change& change : changes) {
        Texture texture = NoisyTexture(32, 32, 42);
        change.Before(texture);
        ExpectSinglePixelFrame(texture, std::string(change.Name) + ", before");
        change.Between(texture);
        ExpectSinglePixelFrame(texture, std::string(change.Name) + ", after");
    }
}

// Copies and moves of textures that have drawn (and so made blocks) draw their own texels, as do the textures
// they came from once those change.
TEST_F(ClampedBlocks, CopiesAndMovesOfATextureWithBlocksDrawTheirOwnTexels) {
    Texture original = NoisyTexture(32, 32, 7);
    ExpectSinglePixelFrame(original, "original");
    Texture copy(original);
    ExpectSinglePixelFrame(copy, "copy");
    original.FillRect(Rect{0, 0, 32, 4}, 0xFF102030u);
    ExpectSinglePixelFrame(original, "original changed after the copy");
    ExpectSinglePixelFrame(copy, "copy of the original before it changed");
    copy.FillRect(Rect{28, 0, 32, 32}, 0xFF405060u);
    ExpectSinglePixelFrame(copy, "copy changed");

    Texture moved(std::move(original));
    ExpectSinglePixelFrame(moved, "moved");
    original = NoisyTexture(32, 32, 8);
    ExpectSinglePixelFrame(original, "moved from, then given new texels");

    Texture target = NoisyTexture(32, 32, 9);
    ExpectSinglePixelFrame(target, "move target before");
    target = std::move(moved);
    ExpectSinglePixelFrame(target, "move target after");
    moved.SetSize(32, 32);
    moved.FillRect(Rect{0, 0, 32, 32}, 0xFF00FF00u);
    ExpectSinglePixelFrame(moved, "moved from, then filled");
}

} // namespace
