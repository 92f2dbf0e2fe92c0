// Fill rate of the software device: a clear, a full-screen textured quad, and a heavy frame of sprites.
#include "../tests/gfx/GfxTestUtil.h"
#include "platform/gfx/DepthRow.h"
#include "platform/gfx/RasterWide.h"
#include "platform/gfx/TexelBlocks.h"
#include "platform/gfx/TexelFetch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace gfxtest;

// A picture whose alpha is opaque, or mixed: a quarter transparent, a quarter half-transparent. Written texel
// by texel through FillRect, as a loaded picture is, so that the device may hold it (its surface never handed out).
Texture MakePicture(int32_t w, int32_t h, bool mixedAlpha) {
    Texture t(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t alpha = 255;
            if (mixedAlpha) alpha = (x / 8 + y / 8) % 4 == 0 ? 0 : (x / 8 + y / 8) % 4 == 1 ? 128 : 255;
            t.FillRect(Rect{x, y, x + 1, y + 1},
                       alpha << 24 | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | 0x40u);
        }
    return t;
}

// Bilinear filtering, and the addressing where one is given.
void SetFiltered(Device& d) {
    d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    d.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
}
void SetFiltered(Device& d, uint32_t address) {
    SetFiltered(d);
    d.SetSamplerState(0, SamplerState::AddressU, address);
    d.SetSamplerState(0, SamplerState::AddressV, address);
}

// The states of the world map's ground and water: the tile filtered and addressed so, blended by its alpha, with
// depth test and write.
void SetWorldSurface(Device& d, Texture& tile, uint32_t address) {
    SetFiltered(d, address);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    d.SetTexture(0, &tile);
}

// A round sprite: transparent corners (colour key), a soft edge, an opaque middle.
Texture MakeSprite(int32_t size) {
    Texture t(size, size);
    const float r = size / 2.0f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r, d = std::sqrt(dx * dx + dy * dy);
            const uint32_t alpha = d >= r ? 0 : d > r - 4 ? uint32_t((r - d) * 63) : 255;
            t.GetSurface().At(x, y) = alpha << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0xC0u;
        }
    return t;
}

void DrawPicture(Device& d, Texture& t, int x, int y, float depth, uint32_t color, uint32_t src, uint32_t dst) {
    const SpriteQuad q = SetSpriteTransforms(d, x, y, float(t.ImageWidth()), float(t.ImageHeight()), depth);
    SetMaterialColor(d, color);
    SetBlend(d, src, dst);
    d.SetTexture(0, &t);
    Draw3D(d, q);
    d.SetTexture(0, nullptr);
}

void BM_ClearFullScreen(benchmark::State& state) {
    Device d(640, 480);
    for (auto _ : state) {
        d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFullScreen)->Unit(benchmark::kMicrosecond);

void BM_FullScreenQuadBlend1(benchmark::State& state) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture picture = MakePicture(640, 480, state.range(0) != 0);
    for (auto _ : state) {
        DrawPicture(d, picture, 0, 0, 0, 0xFFFFFFFFu, BlendSrcAlpha, BlendInvSrcAlpha);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(state.range(0) ? "mixed alpha " : "opaque ") + ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_FullScreenQuadBlend1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A stage background smaller than the screen, stretched over it with linear filtering.
void BM_FilteredBackground(benchmark::State& state) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture picture = MakePicture(512, 384, false);
    SetFiltered(d);
    for (auto _ : state) {
        const SpriteQuad q = SetSpriteTransforms(d, 0, 0, 640, 480, 0);
        SetMaterialColor(d, 0xFFFFFFFFu);
        SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
        d.SetTexture(0, &picture);
        Draw3D(d, q);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilteredBackground)->Unit(benchmark::kMicrosecond);

// The world map's haze: a background stretched over the whole screen twenty times, at depths 206-250 and alphas
// rising from 19 to 76, then once more in white at 331.25, filtered, blended, depth-tested but not written, inside
// a scene. The stored depths: the upper third sky (cleared), then a band where each pixel has its own depth, then
// land nearer than every layer.
void BM_HazeLayers(benchmark::State& state) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture picture = MakePicture(512, 256, false);
    SetFiltered(d);
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    DepthSurface& depth = d.AutoDepthSurface();
    for (int32_t y = 0; y < depth.Height; ++y)
        for (int32_t x = 0; x < depth.Width; ++x)
            depth.At(x, y) = y < 160 ? 0xFFFF : y < 240 ? uint16_t(0xF000 + (x * 2654435761u >> 20)) : 0x8000;
    const auto layer = [&](float z, uint32_t color) {
        const SpriteQuad q = SetSpriteTransforms(d, 0, 0, 640, 480, z);
        SetMaterialColor(d, color);
        SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
        d.SetTexture(0, &picture);
        Draw3D(d, q);
        d.SetTexture(0, nullptr);
    };
    for (auto _ : state) {
        d.BeginScene();
        for (int32_t i = 1; i <= 20; ++i)
            layer((float(i) / 4 + 8) * 25, uint32_t(3 * i + 16) << 24 | 0xFFFFFFu);
        layer(331.25f, 0xFFFFFFFFu);
        d.EndScene();
        benchmark::ClobberMemory();
    }
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_HazeLayers)->Unit(benchmark::kMicrosecond);

// A sheet of tiles running to the horizon, as the world map's water draws it: two triangles over the lower
// screen whose 1/w falls from 1 to 0.1 towards the top, a 32 x 32 tile wrapped 50 times each way, filtered,
// half transparent, with depth test and write over a cleared depth buffer.
void BM_PerspectiveFilteredSheet(benchmark::State& state) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture tile = MakePicture(32, 32, false);
    SetWorldSurface(d, tile, AddressWrap);
    const uint32_t half = 0x80FFFFFFu;
    const Vertex2D sheet[6] = {{-200, 160, 0.9f, 0.1f, half, 0, 0, 0},  {840, 160, 0.9f, 0.1f, half, 0, 50, 0},
                               {-200, 480, 0.1f, 1.0f, half, 0, 0, 50}, {840, 160, 0.9f, 0.1f, half, 0, 50, 0},
                               {840, 480, 0.1f, 1.0f, half, 0, 50, 50}, {-200, 480, 0.1f, 1.0f, half, 0, 0, 50}};
    d.SetFVF(FvfVertex2D);
    for (auto _ : state) {
        d.Clear(ClearZBuffer, 0, 1.0f, 0);
        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, sheet, sizeof(Vertex2D));
        benchmark::ClobberMemory();
    }
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_PerspectiveFilteredSheet)->Unit(benchmark::kMicrosecond);

// A field of small terrain cells as the world map draws them: 54 x 40 cells of about 12 x 11 pixels seen in
// perspective (1/w from 1/150 to 1/350), each its own draw call of two triangles (every third a fan of four)
// with one of four 32 x 32 chips, lit, filtered and clamped, blended by the material's alpha, depth tested
// and written. The cost lies in the calls, triangles and short spans, not in the pixels. With every triangle
// culled (BM_CellVertices) it draws nothing and needs no clear.
void DrawTerrainCells(benchmark::State& state, bool culled) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture chips[4] = {MakePicture(32, 32, false), MakePicture(32, 32, true), MakePicture(32, 32, false),
                        MakePicture(32, 32, true)};
    SetFiltered(d, AddressClamp);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    Material material;
    material.Diffuse = {0.9f, 0.8f, 0.7f, 0.75f};
    material.Ambient = {1, 1, 1, 1};
    material.Power = 1;
    d.SetMaterial(material);
    d.SetTransform(TransformType::World, Matrix::Identity());
    d.SetTransform(TransformType::View, Matrix::Identity());
    d.SetFVF(FvfVertex3D);
    if (culled) d.SetRenderState(RenderState::CullMode, CullClockwise);
    constexpr int Columns = 54, Rows = 40;
    // Row j lies at screen row 40 + 11 j at depth 150 + 5 j; the columns keep their world width.
    const auto corner = [](int i, int j, float u, float v) {
        const float z = 150.0f + 5.0f * float(j), sy = 40.0f + 11.0f * float(j);
        const float x = (12.0f * float(i) - 320.0f) * 250.0f / 320.0f, y = (240.0f - sy) * z / 320.0f;
        return Vertex3D{x, y, z, 0.1f * float(i % 3), 1.0f, -0.2f * float(j % 2), u, v};
    };
    d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
    for (auto _ : state) {
        if (!culled) d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        for (int j = 0; j < Rows; ++j)
            for (int i = 0; i < Columns; ++i) {
                d.SetTexture(0, &chips[(i + j) % 4]);
                const Vertex3D tl = corner(i, j, 0, 0), tr = corner(i + 1, j, 1, 0), bl = corner(i, j + 1, 0, 1),
                               br = corner(i + 1, j + 1, 1, 1);
                if ((i + j) % 3 != 0) {
                    const Vertex3D strip[4] = {tr, br, tl, bl};
                    d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, strip, sizeof(Vertex3D));
                    continue;
                }
                Vertex3D centre = tl;
                for (const Vertex3D* c : {&tr, &bl, &br}) {
                    centre.X += c->X, centre.Y += c->Y, centre.Z += c->Z;
                }
                centre.X /= 4, centre.Y /= 4, centre.Z /= 4, centre.U = centre.V = 0.5f;
                const Vertex3D fan[12] = {centre, tl, tr, centre, tr, br, centre, br, bl, centre, bl, tl};
                d.DrawPrimitiveUP(PrimitiveType::TriangleList, 4, fan, sizeof(Vertex3D));
            }
        benchmark::ClobberMemory();
    }
    d.SetTexture(0, nullptr);
    const std::vector<uint32_t>& pixels = d.BackBuffer().Pixels;
    state.counters["drawn"] = double(pixels.size() - size_t(std::count(pixels.begin(), pixels.end(), 0xFF000000u)));
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}

void BM_TerrainCells(benchmark::State& state) {
    DrawTerrainCells(state, false);
}
BENCHMARK(BM_TerrainCells)->Unit(benchmark::kMicrosecond);

// The same calls with every triangle culled: the vertex half alone (transform, light, the tests of whether a
// call needs clipping, the hand-off to the rasteriser) and no pixel.
void BM_CellVertices(benchmark::State& state) {
    DrawTerrainCells(state, true);
}
BENCHMARK(BM_CellVertices)->Unit(benchmark::kMicrosecond);

// Ground in small cells towards the horizon, as the world map's terrain draws it: 48 x 24 cells of two
// triangles each (spans of about 13 pixels), every cell its own 32 x 32 tile clamped at its edges, filtered,
// with depth test and write over a cleared depth buffer; 1/w falls from 1 to 0.3 towards the top.
void BM_PerspectiveFilteredCells(benchmark::State& state) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture tile = MakePicture(32, 32, false);
    SetWorldSurface(d, tile, AddressClamp);
    constexpr int32_t Columns = 48, Rows = 24;
    std::vector<Vertex2D> cells;
    const auto corner = [](int32_t cx, int32_t cy, float u, float v) {
        const float depth = float(cy) / Rows, rhw = 0.3f + 0.7f * depth;
        const float x = 320.0f + (float(cx) * 640.0f / Columns - 320.0f) * rhw, y = 160.0f + 320.0f * depth;
        return Vertex2D{x, y, 0.9f - 0.8f * depth, rhw, 0xFFFFFFFFu, 0, u, v};
    };
    for (int32_t cy = 0; cy < Rows; ++cy)
        for (int32_t cx = 0; cx < Columns; ++cx) {
            const Vertex2D a = corner(cx, cy, 0, 0), b = corner(cx + 1, cy, 1, 0), c = corner(cx, cy + 1, 0, 1),
                           e = corner(cx + 1, cy + 1, 1, 1);
            cells.insert(cells.end(), {a, b, c, b, e, c});
        }
    d.SetFVF(FvfVertex2D);
    for (auto _ : state) {
        d.Clear(ClearZBuffer, 0, 1.0f, 0);
        for (size_t i = 0; i < cells.size(); i += 6)
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, &cells[i], sizeof(Vertex2D));
        benchmark::ClobberMemory();
    }
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_PerspectiveFilteredCells)->Unit(benchmark::kMicrosecond);

// Spans as the world map has them, their planes made up front: the terrain's (24000 spans of 1 to 44 pixels,
// four in five within 16, over a 32 x 32 chip clamped, up to three texels a pixel across and a few rows down) and
// the water's (spans of 174 pixels over a 32 x 32 tile wrapped, under a texel a pixel), with the job that fetches
// them. The stored depths pass.
struct WorldSpans {
    struct Plane {
        double S, DS, T, DT, Q, DQ;
        int32_t Count;
    };
    std::vector<Plane> Planes;
    Surface Texture{32, 32};
    ClampedTexelBlocks Blocks;
    std::vector<uint32_t> Out;
    std::vector<uint16_t> Stored, Depths;
    std::vector<int32_t> Left, KnotS, KnotT, KnotSteps, RowFirst, RowEnd;
    BilinearSpanJob Job;

    explicit WorldSpans(bool water, size_t outRows) {
        uint32_t random = 2024;
        const auto unit = [&random] { // in [0, 1)
            random = random * 1103515245u + 12345u;
            return double(random >> 8) / double(1u << 24);
        };
        for (int32_t i = 0; i < (water ? 5700 : 24000); ++i) {
            const double q = 1.0 / (150.0 + 200.0 * unit()), dq = q * (unit() - 0.5) * 2e-3;
            const double s = 32.0 * unit(), t = 32.0 * unit();
            const double ds = water ? 0.3 + 0.5 * unit() : 0.5 + 2.5 * unit();
            const double dt = water ? 0.4 * (unit() - 0.5) : 0.8 * (unit() - 0.5);
            const int32_t count = water ? 174 : unit() < 0.78 ? 1 + int32_t(16 * unit()) : 17 + int32_t(28 * unit());
            // The coordinates at pixel i are about s + ds i, t + dt i.
            Planes.push_back({s * q, ds * q + s * dq, t * q, dt * q + t * dq, q, dq, count});
        }
        for (uint32_t& p : Texture.Pixels)
            p = random = random * 1103515245u + 12345u;
        Out.resize(256 * outRows), Stored.assign(256, 0xFFFF), Depths.assign(256, 0x4000), Left.resize(256);
        for (auto* knots : {&KnotS, &KnotT, &KnotSteps, &RowFirst, &RowEnd})
            knots->resize(size_t(KnotRoom(256)));
        Job.Pixels = Texture.Pixels.data();
        if (!water) Job.Blocks = Blocks.Of(Texture);
        Job.Width = Job.Height = 32;
        Job.AddressU = Job.AddressV = water ? GroupAddress::WrapPowerOfTwo : GroupAddress::Clamp;
        Job.Perspective = true;
        Job.Out = Out.data();
        Job.Stored = Stored.data();
        Job.Depths = Depths.data();
        Job.Left = Left.data();
        Job.KnotS = KnotS.data(), Job.KnotT = KnotT.data(), Job.KnotSteps = KnotSteps.data();
        Job.KnotRowFirst = RowFirst.data(), Job.KnotRowEnd = RowEnd.data();
    }
};

// The filtered perspective fetch alone on the world's spans (argument 0: the terrain's, 1: the water's), span by
// span.
void BM_FetchSpans(benchmark::State& state) {
    if (!TexelGroupsAvailable()) {
        state.SkipWithError("no texel groups at this shading width");
        return;
    }
    WorldSpans spans(state.range(0) == 1, 1);
    BilinearSpanJob& job = spans.Job;
    int64_t count = 0;
    for (auto _ : state) {
        for (const WorldSpans::Plane& p : spans.Planes) {
            job.S = p.S, job.DS = p.DS, job.T = p.T, job.DT = p.DT, job.Q = p.Q, job.DQ = p.DQ;
            job.Count = p.Count;
            benchmark::DoNotOptimize(FetchBilinearGroups(job));
            count += p.Count;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(count);
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_FetchSpans)->ArgName("water")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same spans through the eight-pixel rows kernel a dozen at a time, as a triangle's rows come (the dozen
// under the steps of its first plane): both tiles are kept in blocks.
void BM_FetchRows(benchmark::State& state) {
    if (!ProcessorHasShadingWidth(ShadingWidth::Eight)) {
        state.SkipWithError("no AVX2");
        return;
    }
    constexpr size_t Batch = 12;
    WorldSpans spans(state.range(0) == 1, Batch);
    BilinearSpanJob& job = spans.Job;
    BilinearRow rows[Batch];
    int64_t count = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < spans.Planes.size(); i += Batch) {
            const size_t n = std::min(Batch, spans.Planes.size() - i);
            const WorldSpans::Plane& first = spans.Planes[i];
            job.DS = first.DS, job.DT = first.DT, job.DQ = first.DQ;
            for (size_t r = 0; r < n; ++r) {
                const WorldSpans::Plane& p = spans.Planes[i + r];
                rows[r] = {
                    p.S, p.T, p.Q, 0, p.Count, spans.Out.data() + 256 * r, spans.Stored.data(), spans.Depths.data()};
                count += p.Count;
            }
            FetchSteppedEightRows(
                job, rows, int32_t(n), [](void*, const BilinearRow&, const int32_t*, int32_t) {}, nullptr);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_FetchRows)->ArgName("water")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rasteriser's per-row depth work alone on rows as the world map's terrain has them (24000 rows of 1 to 44
// pixels, four in five within 16) against stored depths that the row's depths pass in part, mostly in a run
// from somewhere inside the row to somewhere inside it: the depths made and narrowed in one (argument 0), or a
// constant depth narrowed (argument 1).
void BM_DepthRows(benchmark::State& state) {
    if (!TexelGroupsAvailable()) {
        state.SkipWithError("no texel groups at this shading width");
        return;
    }
    const bool constant = state.range(0) == 1;
    struct Row {
        double Z, Dz;
        int32_t Count, Stored;
    };
    constexpr int32_t Stride = 64;
    std::vector<Row> rows;
    std::vector<uint16_t> stored;
    uint32_t random = 2025;
    const auto unit = [&random] { // in [0, 1)
        random = random * 1103515245u + 12345u;
        return double(random >> 8) / double(1u << 24);
    };
    // The stored rows repeat after a few hundred, so that they stay in cache as the rasteriser's prefetched ones.
    constexpr int32_t StoredRows = 512;
    for (int32_t i = 0; i < 24000; ++i) {
        const int32_t count = unit() < 0.78 ? 1 + int32_t(16 * unit()) : 17 + int32_t(28 * unit());
        const double z = 0.2 + 0.6 * unit(), dz = (unit() - 0.5) * 1e-3;
        const auto from = int32_t(unit() * unit() * count), to = count - int32_t(unit() * unit() * (count - from));
        rows.push_back({z, dz, count, i % StoredRows * Stride});
        if (i >= StoredRows) continue;
        for (int32_t k = 0; k < Stride; ++k)
            stored.push_back(k >= from && k < to ? 0xFFFF : 0);
    }
    std::vector<uint16_t> out(Stride);
    int64_t count = 0;
    for (auto _ : state) {
        for (const Row& r : rows) {
            int32_t first = 0, end = r.Count;
            if (constant)
                NarrowToLessEqualGroups(&stored[size_t(r.Stored)], nullptr, 0x8000, first, end);
            else
                DepthRowNarrowedGroups(r.Z, r.Dz, r.Count, &stored[size_t(r.Stored)], out.data(), first, end);
            benchmark::DoNotOptimize(first);
            benchmark::DoNotOptimize(end);
            count += r.Count;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(count);
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_DepthRows)->ArgName("constant")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Clear, a full-screen background, then 300 sprites of 64 x 64 at mixed depths in mixed blend modes.
void BM_HeavyFrame(benchmark::State& state) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture background = MakePicture(640, 480, false);
    Texture sprite = MakeSprite(64);
    const std::pair<uint32_t, uint32_t> modes[] = {{BlendSrcAlpha, BlendInvSrcAlpha}, {BlendSrcAlpha, BlendInvSrcAlpha},
                                                   {BlendSrcAlpha, BlendOne},         {BlendZero, BlendInvSrcAlpha},
                                                   {BlendOne, BlendInvSrcAlpha},      {BlendSrcAlpha, BlendInvSrcColor},
                                                   {BlendZero, BlendSrcColor}};
    const uint32_t colors[] = {0xFFFFFFFFu, 0xC0FFFFFFu, 0xFFFF8080u, 0x80FFFFFFu};
    for (auto _ : state) {
        d.BeginScene();
        d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        DrawPicture(d, background, 0, 0, 500, 0xFFFFFFFFu, BlendSrcAlpha, BlendInvSrcAlpha);
        for (int i = 0; i < 300; ++i) {
            const auto& [src, dst] = modes[i % 7];
            DrawPicture(d, sprite, (i * 97) % 600 - 10, (i * 61) % 440 - 10, float((i * 37) % 480), colors[i % 4], src,
                        dst);
        }
        d.EndScene();
        benchmark::ClobberMemory();
    }
    state.SetLabel(ShadingWidthName(CurrentShadingWidth())); // KV_SHADING chooses it
}
BENCHMARK(BM_HeavyFrame)->Unit(benchmark::kMillisecond);

// How a span's texels and depths reach the pixel stage in BM_ShadeSpans: at rest (written long before), or
// written just before the span as the rasteriser writes them (the depths by DepthRowGroups, the texels copied
// from a group of sixteen as the fetch's part groups are), or the same writes into spare rows the stage does
// not read (the writing's own cost, without the stage waiting for it).
enum class SpanInputs { AtRest, JustWritten, WrittenElsewhere };

// The pixel stage alone on the world map's water and terrain: texels times a material colour, blended by their
// alpha, at per-pixel depths tested less-or-equal and written. Spans of the given length walk down a 640 x 480
// target in strips, a span a row as a triangle's rows come (long spans as the water's sheets have, short ones as
// the terrain's triangles), their starts shifting; the stored depths hide one pixel in eight.
// The world map's target, stored depths, texels and span depths, and the job of its water and terrain: texels
// times a material colour, blended by their alpha, at per-pixel depths tested less-or-equal and written. The
// stored depths hide one pixel in eight.
struct ShadeSpansScene {
    static constexpr int32_t Width = 640, Height = 480;
    std::vector<uint32_t> Target = std::vector<uint32_t>(Width * Height), Texels = std::vector<uint32_t>(Width + 16);
    std::vector<uint16_t> Depth = std::vector<uint16_t>(Width * Height), Depths = std::vector<uint16_t>(Width + 16);
    SpanJob Job;

    // Opaque texels (alpha 255, as the world's chips have them) or texels of every alpha.
    explicit ShadeSpansScene(int32_t count, bool opaqueTexels = false) {
        uint32_t random = 777;
        for (uint32_t& p : Target)
            p = random = random * 1103515245u + 12345u;
        for (uint32_t& p : Texels)
            p = (random = random * 1103515245u + 12345u) | (opaqueTexels ? 0xFF000000u : 0u);
        for (size_t i = 0; i < Depth.size(); ++i)
            Depth[i] = i % 8 == 3 ? 0 : 0xFFFF;
        for (size_t i = 0; i < Depths.size(); ++i)
            Depths[i] = uint16_t(0x4000 + 16 * i);
        Job.Texels = Texels.data();
        Job.Depths = Depths.data();
        Job.Count = count;
        Job.DstStride = Job.DepthStride = Width;
        Job.Kind = BlendKind::Alpha;
        Job.From = SpanSource::Modulated;
        Job.DepthForm = SpanDepth::Other; // as the rasteriser gives per-pixel depths
        Job.Mask = 0xFFFFFFFFu;
        Job.Multiplier = 0xB0E0F0FFu;
        Job.AlphaSpan = 255;
        Job.Less = Job.Equal = Job.DepthWrite = true;
        Job.SrcBlend = BlendSrcAlpha;
        Job.DestBlend = BlendInvSrcAlpha;
    }
};

void BM_ShadeSpans(benchmark::State& state) {
    const auto count = int32_t(state.range(0));
    const auto inputs = SpanInputs(state.range(1));
    constexpr int32_t Width = ShadeSpansScene::Width, Height = ShadeSpansScene::Height;
    ShadeSpansScene scene(count);
    std::vector<uint32_t>& texels = scene.Texels;
    std::vector<uint32_t> spareTexels(Width + 16);
    std::vector<uint16_t> spareDepths(Width + 16);
    const SpanShader shade = WideShader(CurrentShadingWidth());
    if (!shade) {
        state.SkipWithError("no wide shading width in use");
        return;
    }
    SpanJob& job = scene.Job;
    uint32_t* const texelsTo = inputs == SpanInputs::JustWritten ? texels.data() : spareTexels.data();
    uint16_t* const depthsTo = inputs == SpanInputs::JustWritten ? scene.Depths.data() : spareDepths.data();
    alignas(64) uint32_t group[16];
    for (int32_t k = 0; k < 16; ++k)
        group[k] = texels[size_t(k)];
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int32_t strip = 0; strip + count + 7 <= Width; strip += count + 7)
            for (int32_t y = 0; y < Height; ++y) {
                const int32_t x = strip + y % 7;
                if (inputs != SpanInputs::AtRest) {
                    DepthRowGroups(0.25 + 1e-6 * y, 1e-4, count, depthsTo);
                    for (int32_t at = 0; at < count; at += 16)
                        std::copy(group, group + std::min(count - at, 16), texelsTo + at);
                    benchmark::ClobberMemory();
                }
                job.Dst = scene.Target.data() + y * Width + x;
                job.Depth = scene.Depth.data() + y * Width + x;
                shade(job);
                pixels += count;
            }
        benchmark::ClobberMemory(); // the written depths pass again: every pass does the same work
    }
    state.SetItemsProcessed(pixels);
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_ShadeSpans)
    ->ArgNames({"count", "inputs"})
    ->ArgsProduct({{174, 12, 5},
                   {int64_t(SpanInputs::AtRest), int64_t(SpanInputs::JustWritten),
                    int64_t(SpanInputs::WrittenElsewhere)}})
    ->Unit(benchmark::kMicrosecond);

// Shades the scene's job as lists of spans.size() spans of the job's count, a span a row down the target's top
// height rows in strips, their starts shifting; the pixels shaded.
int64_t ShadeListsDownTheTarget(ShadeSpansScene& scene, SpanShader shade, std::vector<SpanRow>& spans, int32_t height) {
    constexpr int32_t Width = ShadeSpansScene::Width;
    SpanJob& job = scene.Job;
    const int32_t count = job.Count, rows = int32_t(spans.size());
    job.Spans = spans.data();
    job.SpansHaveRoom = true; // the texels and depths have sixteen spare values, the target rows end far off
    job.Rows = rows;
    int64_t pixels = 0;
    for (int32_t strip = 0; strip + count + 7 <= Width; strip += count + 7)
        for (int32_t top = 0; top + rows <= height; top += rows) {
            for (int32_t r = 0; r < rows; ++r) {
                const int32_t y = top + r, x = strip + y % 7;
                spans[size_t(r)] = SpanRow{scene.Target.data() + y * Width + x, scene.Depth.data() + y * Width + x,
                                           scene.Texels.data(), scene.Depths.data(), count};
            }
            shade(job);
            pixels += int64_t(count) * rows;
        }
    return pixels;
}

// BM_ShadeSpans' spans as a triangle's row batch gives them: one job with a list of rows spans each, with the
// world map's alpha test (alpha above 0) or none, over texels of every alpha or opaque ones (whose groups share
// the material's alpha).
void BM_ShadeSpanLists(benchmark::State& state) {
    const auto count = int32_t(state.range(0)), rows = int32_t(state.range(1));
    const bool alphaTest = state.range(2) != 0;
    constexpr int32_t Height = ShadeSpansScene::Height;
    ShadeSpansScene scene(count, state.range(3) != 0);
    const SpanShader shade = WideShader(CurrentShadingWidth());
    if (!shade) {
        state.SkipWithError("no wide shading width in use");
        return;
    }
    SpanJob& job = scene.Job;
    if (alphaTest) job.AlphaLow = 1, job.AlphaSpan = 254;
    std::vector<SpanRow> spans(static_cast<size_t>(rows));
    int64_t pixels = 0;
    for (auto _ : state) {
        pixels += ShadeListsDownTheTarget(scene, shade, spans, Height);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_ShadeSpanLists)
    ->ArgNames({"count", "rows", "alpha", "opaque"})
    ->ArgsProduct({{174, 12, 5}, {1, 6}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The world map's water sheets in the pixel stage: rows of 100 opaque texels, each row at one depth that passes
// less-or-equal everywhere and is written, under the first sheet's white material (the texels replace the target)
// or the others' of alpha 128 (blended), ten rows a job as a triangle's batches give them. Over the whole target
// (its lines come from far, as the world's frame has them) or its top 60 rows, whose lines stay near: there the
// stage's own work shows.
void BM_ShadeWaterRows(benchmark::State& state) {
    constexpr int32_t Count = 100, Rows = 10;
    const auto height = int32_t(state.range(1));
    ShadeSpansScene scene(Count, true);
    const SpanShader shade = WideShader(CurrentShadingWidth());
    if (!shade) {
        state.SkipWithError("no wide shading width in use");
        return;
    }
    std::fill(scene.Depth.begin(), scene.Depth.end(), uint16_t(0xFFFF));
    std::fill(scene.Depths.begin(), scene.Depths.end(), uint16_t(0x4000));
    SpanJob& job = scene.Job;
    job.DepthForm = SpanDepth::LessEqualWrite;
    if (state.range(0) == 255) {
        job.From = SpanSource::Texel;
        job.Multiplier = 0xFFFFFFFFu;
    } else {
        job.Multiplier = uint32_t(state.range(0)) << 24 | 0x00FFFFFFu;
    }
    std::vector<SpanRow> spans(size_t{Rows});
    int64_t pixels = 0;
    for (auto _ : state) {
        pixels += ShadeListsDownTheTarget(scene, shade, spans, height);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    state.SetLabel(ShadingWidthName(CurrentShadingWidth()));
}
BENCHMARK(BM_ShadeWaterRows)
    ->ArgNames({"alpha", "height"})
    ->ArgsProduct({{128, 255}, {ShadeSpansScene::Height, 60}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
