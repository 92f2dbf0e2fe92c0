// A whole frame of the world map on the demo tree, headless: the harbour with the ship in view, the haze of
// option WorldMapBlur 1 (20 layers), the largest minimap with the destination's marker. Then the frame's
// drawing steps one by one under the depth and filtering states given by the argument (bit 0 depth test and
// write, bit 1 linear filtering; the scene draws its terrain, water and haze with 3 and its minimap with 0).
#include "DemoGame.h"

#include "field/uFieldInfo.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <benchmark/benchmark.h>

namespace {
using kvbench::TDemoGame;
using namespace platform::gfx;

// The demo world's harbour, where the first ship waits.
constexpr int32_t HarbourX = 1050, HarbourY = 656;

void EnterHarbour() {
    game::TPlayInfo& p = *game::PlayInfo;
    p.NewGame();
    p.Options.WorldMapBlur = 1;
    p.Options.MinimapSize = 4;
    p.ShipX = HarbourX;
    p.ShipY = HarbourY;
    p.ShipFacing = 4;
    p.Map->EntryX = HarbourX - 40;
    p.Map->EntryY = HarbourY + 8;
    p.Map->EntryFacing = 6;
    p.ChangeMap(0);
    field::WorldMap->CameraRotation.Y = 30;
    for (int i = 0; i < 4; ++i)
        p.Step();
}

// The root object's frame on the world map, on a presented frame each time (the frame count goes up first).
void BM_WorldFrame(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    game::TPlayInfo& p = *game::PlayInfo;
    for (auto _ : state) {
        p.FrameCount |= 1;
        p.Step();
    }
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond);

// The frame the world map does not present: update and input only.
void BM_WorldFrameNotPresented(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    game::TPlayInfo& p = *game::PlayInfo;
    for (auto _ : state) {
        p.FrameCount &= ~1;
        p.Step();
    }
}
BENCHMARK(BM_WorldFrameNotPresented)->Unit(benchmark::kMicrosecond);

// The scene's drawing alone, on a cleared frame.
void BM_WorldDraw(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    field::TFieldInfo& w = *field::WorldMap;
    Device& d = render::Device();
    for (auto _ : state) {
        d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        w.Draw();
    }
}
BENCHMARK(BM_WorldDraw)->Unit(benchmark::kMillisecond);

enum class TStep { Terrain, Water, Actors, Haze, Minimap };

template <TStep Step> void BM_WorldDrawStep(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    field::TFieldInfo& w = *field::WorldMap;
    w.Draw();
    Device& d = render::Device();
    const uint32_t depth = state.range(0) & 1, filter = state.range(0) & 2 ? FilterLinear : FilterPoint;
    d.SetRenderState(RenderState::ZEnable, depth);
    d.SetRenderState(RenderState::ZWriteEnable, depth);
    d.SetSamplerState(0, SamplerState::MagFilter, filter);
    d.SetSamplerState(0, SamplerState::MinFilter, filter);
    for (auto _ : state) {
        if constexpr (Step == TStep::Terrain) w.DrawTerrain();
        if constexpr (Step == TStep::Water) w.DrawWater();
        if constexpr (Step == TStep::Actors)
            for (const auto& a : w.Actors)
                a->Put();
        if constexpr (Step == TStep::Haze) w.DrawHaze();
        if constexpr (Step == TStep::Minimap) w.DrawMinimap();
    }
}
BENCHMARK(BM_WorldDrawStep<TStep::Terrain>)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDrawStep<TStep::Water>)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDrawStep<TStep::Actors>)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDrawStep<TStep::Haze>)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDrawStep<TStep::Minimap>)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
