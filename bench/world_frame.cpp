// A whole frame of the world map on the demo tree, headless: the harbour with the ship in view, the haze of
// option WorldMapBlur 1 (20 layers), the largest minimap with the destination's marker. Then the frame's
// drawing through each of its steps (terrain, water, actors, haze, minimap).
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

// The root object's frames one after another as the game runs them: the world map presents every second frame
// at the least frame skip (1) and fewer at the others, so this is the time of a game frame on the world map.
void BM_WorldFrames(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    game::TPlayInfo& p = *game::PlayInfo;
    for (auto _ : state)
        p.Step();
}
BENCHMARK(BM_WorldFrames)->Unit(benchmark::kMillisecond);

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

// The scene's drawing alone, on a cleared frame, inside the device's scene as the root object's frame draws it.
void BM_WorldDraw(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    field::TFieldInfo& w = *field::WorldMap;
    Device& d = render::Device();
    for (auto _ : state) {
        d.BeginScene();
        d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        w.Draw();
        d.EndScene();
    }
}
BENCHMARK(BM_WorldDraw)->Unit(benchmark::kMillisecond);

using TDrawStep = field::TFieldInfo::TDrawStep;

// The frame's drawing through one of its steps, each step in the states and on the depths the steps before it
// leave, as in the scene's own frame: the differences between neighbours are what each step costs. The terrain
// leaves out the sea-floor cells the first water sheet hides, so that its step alone shows holes there.
void BM_WorldDrawThrough(benchmark::State& state) {
    TDemoGame game;
    EnterHarbour();
    field::TFieldInfo& w = *field::WorldMap;
    Device& d = render::Device();
    const auto last = TDrawStep(state.range(0));
    for (auto _ : state) {
        d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        d.BeginScene();
        w.BeginDraw();
        for (int32_t step = 0; step <= int32_t(last); ++step)
            w.DrawStep(TDrawStep(step));
        d.EndScene();
    }
}
BENCHMARK(BM_WorldDrawThrough)
    ->ArgName("through")
    ->DenseRange(int32_t(TDrawStep::Terrain), int32_t(TDrawStep::Minimap))
    ->Unit(benchmark::kMillisecond);
} // namespace
