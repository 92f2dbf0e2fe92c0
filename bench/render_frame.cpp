// A synthetic heavy frame through the drawing layer (clear, a full-screen background, 300 sprites of 64 x 64 in
// mixed blend modes at mixed depths, 40 text labels, 30 numbers), and the text writer filling a message line.
#include "platform/gfx/Device.h"
#include "platform/gfx/RasterWide.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/GeneratedNumberGlyphs.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform::gfx;
using namespace render;

namespace {

// A 64 x 64 sprite: a disc with soft colour bands, black (transparent) outside as the sprite sets key it.
std::unique_ptr<Texture> SpriteTexture(uint32_t tint) {
    // The new surface's pixels outside the disc are left unwritten, and the key set at the end
    // covers the whole sprite.
    auto t = std::make_unique<Texture>(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
            if (r2 >= 31 * 31) continue;
            // Brightness falls with the squared distance from the centre: 255 at r2 = 0, and 96 at
            // the rim, where r2 = 960 gives 960 * 160 / 961 = 159.
            const uint32_t shade = 255 - uint32_t(r2 * 160 / (31 * 31));
            // The darkest channel of the tints passed in is 0x40, which at the rim still gives 64
            // * 96 / 255 = 24, so no pixel of the disc comes out black and meets the colour key.
            t->GetSurface().At(x, y) = 0xFF000000u | (((tint >> 16 & 0xFF) * shade / 255) << 16) |
                                       (((tint >> 8 & 0xFF) * shade / 255) << 8) | ((tint & 0xFF) * shade / 255);
        }
    t->SetColorKey(t->Bounds(), 0);
    return t;
}

// One precomputed draw; Texture is an index into SpriteTextures, not a pointer.
struct Sprite {
    int32_t X, Y;
    float Depth;
    TBlendColor Colour;
    int32_t Texture;
};

// Everything random or slow is prepared in the constructor, so Draw only issues draw calls and
// repeats the same frame. The device and glyphs are registered globally, so two of these must not
// live at once: the second would replace the first's registration, and either destructor would
// clear it.
class HeavyFrame {
public:
    HeavyFrame() : Dev(640, 480) {
        ApplyFixedStates(Dev);
        SetDevice(&Dev);
        SetNumberGlyphs(&Glyphs);

        BackgroundTexture = std::make_unique<Texture>(640, 480);
        // Red rises from 0 to 255 left to right, green likewise top to bottom, and blue stays at
        // 0x40.
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                BackgroundTexture->GetSurface().At(x, y) =
                    0xFF000000u | uint32_t(x * 255 / 639) << 16 | uint32_t(y * 255 / 479) << 8 | 0x40u;
        for (uint32_t tint : {0xFFFFFFu, 0xFF8040u, 0x40C0FFu, 0x80FF80u})
            SpriteTextures.push_back(SpriteTexture(tint));

        // Mixed modes: mostly ordinary transparency, some glow, shadow, screen and additive draws.
        static constexpr int8_t modes[10] = {1, 1, 1, 1, 0, 2, 6, 1, 3, 1};
        // A fixed seed gives the same placement in every run, which keeps timings comparable.
        uint32_t r = 12345;
        // Scales the 32-bit state to 0..n-1 through the high word of the product. The first call,
        // next(96), has r = 1655067934 and returns 36, so the first sprite's alpha is 196.
        auto next = [&r](uint32_t n) {
            r = r * 134775813u + 1u;
            return uint32_t((uint64_t(r) * n) >> 32);
        };
        for (int32_t i = 0; i < 300; ++i) {
            const int8_t mode = modes[i % 10];
            const uint8_t alpha = mode == 2 ? 96 : uint8_t(160 + next(96));
            // Braced initialisers are evaluated left to right, so the X, Y and depth draws keep a
            // defined order. X runs from -20 to 659 and Y from -20 to 499, so some sprites are cut
            // by the screen edges or miss it entirely.
            Placed.push_back(Sprite{int32_t(next(680)) - 20, int32_t(next(520)) - 20, float(next(960)),
                                    TBlendColor{mode, alpha, 255, 255, 255}, int32_t(i % 4)});
        }

        // Font and writer are needed only here: the labels are kept as finished textures, so Draw
        // measures no text rendering.
        platform::text::Font font(16);
        platform::text::TextWriter writer;
        writer.SetFont(&font);
        for (int32_t i = 0; i < 40; ++i) {
            auto t = std::make_unique<Texture>(128, 16);
            writer.TextOut(*t, 0, 0, rtl::SJ(i % 2 ? "ポーション x" : "ファイア Lv") + std::to_string(i));
            LabelTextures.push_back(std::move(t));
        }
    }
    // The global pointers are cleared before the members they point to are destroyed.
    ~HeavyFrame() {
        SetNumberGlyphs(nullptr);
        SetDevice(nullptr);
    }

    // Bits that combine into Draw's mask; their values also index the name table in
    // BM_HeavyFramePart.
    enum Part : uint32_t { Clear = 1, Background = 2, Sprites = 4, Labels = 8, Numbers = 16, All = 31 };

    void Draw(uint32_t parts = All) {
        Dev.BeginScene();
        if (parts & Clear) Dev.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        if (parts & Background) DrawTexture(0, 0, BackgroundTexture.get(), 9000.0f, ColorWhite);
        if (parts & Sprites)
            for (const Sprite& s : Placed)
                DrawTexture(s.X, s.Y, SpriteTextures[size_t(s.Texture)].get(), s.Depth, s.Colour);
        // Four columns by ten rows; the last label, i = 39, lands at 484, 412.
        if (parts & Labels)
            for (int32_t i = 0; i < 40; ++i)
                DrawLabel(16 + (i % 4) * 156, 16 + (i / 4) * 44, LabelTextures[size_t(i)].get(), ColorWhite,
                          ColorBlack);
        if (parts & Numbers)
            for (int32_t i = 0; i < 30; ++i)
                DrawNumber(40 + (i % 5) * 120, 36 + (i / 5) * 70, 9999 * i, 5, 14, ColorWhite);
        Dev.EndScene();
    }

    // Declared first, so it is destroyed after the textures; public because the benchmarks read
    // its back buffer and draw count.
    platform::gfx::Device Dev;

private:
    TGeneratedNumberGlyphs Glyphs;
    std::unique_ptr<Texture> BackgroundTexture;
    std::vector<std::unique_ptr<Texture>> SpriteTextures;
    std::vector<Sprite> Placed;
    std::vector<std::unique_ptr<Texture>> LabelTextures;
};

void BM_HeavyFrame(benchmark::State& state) {
    HeavyFrame frame;
    for (auto _ : state) {
        frame.Draw();
        benchmark::DoNotOptimize(frame.Dev.BackBuffer().Pixels.data());
    }
    // Nothing is drawn before the loop, so the division yields draws per frame.
    state.counters["draws"] = benchmark::Counter(double(frame.Dev.DrawCallCount()) / double(state.iterations()));
    state.SetLabel(ShadingWidthName(CurrentShadingWidth())); // KV_SHADING chooses it
}
BENCHMARK(BM_HeavyFrame)->Unit(benchmark::kMillisecond);

// The heavy frame's parts alone (after one whole frame, so depths and colours are as in the frame).
void BM_HeavyFramePart(benchmark::State& state) {
    HeavyFrame frame;
    // Only the clear part resets depth, so the other parts keep drawing over the depths and
    // colours left by this frame and by their own earlier iterations.
    frame.Draw();
    const auto part = uint32_t(state.range(0));
    for (auto _ : state) {
        frame.Draw(part);
        benchmark::DoNotOptimize(frame.Dev.BackBuffer().Pixels.data());
    }
    // Indexed by the part's bit, with blanks between the powers of two; Numbers is 16, past the
    // end, hence the check below.
    static const char* const names[] = {"", "clear", "background", "", "sprites", "", "", "", "labels"};
    state.SetLabel(std::string(part < 9 ? names[part] : "numbers") + " " + ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_HeavyFramePart)
    ->Arg(HeavyFrame::Clear)
    ->Arg(HeavyFrame::Background)
    ->Arg(HeavyFrame::Sprites)
    ->Arg(HeavyFrame::Labels)
    ->Arg(HeavyFrame::Numbers)
    ->Unit(benchmark::kMicrosecond);

// One message line of 32 double-byte characters in the message font, as a message window prepares it.
void BM_TextLine(benchmark::State& state) {
    platform::text::Font font(18);
    platform::text::TextWriter writer;
    writer.SetFont(&font);
    Texture target(512, 32);
    const std::string line = rtl::SJ("ようこそ、旅の方。この町には古い言い伝えがあるのです。聞いていきますか？");
    for (auto _ : state) {
        // Wiping the line first keeps glyphs from piling up over earlier iterations; its cost is
        // part of the measured time.
        target.FillRect(target.Bounds(), 0);
        writer.TextOut(target, 0, 0, line);
        benchmark::DoNotOptimize(target.GetSurface().Pixels.data());
    }
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

} // namespace
