// The world map on the demo tree, headless: reading the world map file and building its mesh (once per visit of
// the world map), a frame of moves of 48 walking figures and the three ships over the terrain, and a frame of 24
// figures and two ships put on the software device in three dimensions with their shadows.
#include "DemoGame.h"

#include "field/uFieldChara.h"
#include "field/uFieldInfo.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
using kvbench::TDemoGame;

// The game on the world map with its terrain built.
field::TFieldInfo& WorldMap() {
    game::PlayInfo->NewGame();
    game::PlayInfo->ChangeMap(0);
    field::TFieldInfo& world = *field::WorldMap;
    world.LoadTerrain();
    return world;
}

// Figures on a grid round the large island's middle (the grass, the hill's foot, the river's banks).
std::vector<field::TFieldCharaObject*> Walkers(field::TFieldInfo& world, int32_t count) {
    std::vector<field::TFieldCharaObject*> walkers;
    for (int32_t i = 0; i < count; ++i) {
        field::TFieldCharaObject& a = world.AddActor<field::TFieldCharaObject>();
        a.SetGraphic(31);
        a.Position.X = float(16 * 32 + (i % 8) * 56);
        a.Position.Y = float(18 * 32 + (i / 8) * 40);
        a.Position.Z = world.HeightAt(world.LandCells, a.Position.X, a.Position.Y);
        a.SetAction(a.StandAction(), 0);
        walkers.push_back(&a);
    }
    return walkers;
}

void BM_WorldTerrainLoad(benchmark::State& state) {
    TDemoGame game;
    field::TFieldInfo& world = WorldMap();
    for (auto _ : state) {
        world.LoadTerrain();
        benchmark::DoNotOptimize(world.LandCells.Cells().data());
    }
}
BENCHMARK(BM_WorldTerrainLoad)->Unit(benchmark::kMillisecond);

void BM_WorldFiguresMoveFrame(benchmark::State& state) {
    TDemoGame game;
    field::TFieldInfo& world = WorldMap();
    const std::vector<field::TFieldCharaObject*> walkers = Walkers(world, 48);
    field::TFieldShipObject& ship = world.AddActor<field::TFieldShipObject>();
    field::TFieldShip2Object& ship2 = world.AddActor<field::TFieldShip2Object>();
    field::TFieldShip3Object& ship3 = world.AddActor<field::TFieldShip3Object>();
    ship.Position = core::TVec3{4 * 32, 4 * 32, 10};
    ship2.Position = core::TVec3{26 * 32, 24 * 32, 11};
    ship3.Position = core::TVec3{30 * 32, 30 * 32, 11};
    static constexpr int32_t Directions[8] = {8, 9, 6, 3, 2, 1, 4, 7};
    int64_t frame = 0, moved = 0;
    for (auto _ : state) {
        // Each figure turns every 20 frames, so that they meet slopes, coasts and each other.
        const int32_t turn = int32_t(frame++ / 20);
        for (size_t i = 0; i < walkers.size(); ++i) {
            field::TFieldCharaObject& a = *walkers[i];
            a.BumpedActor = nullptr;
            a.Blocked = a.Bumped = a.Moved = false;
            a.Walk(Directions[(size_t(turn) + i) % 8], a.Speed);
            a.ApplyVelocity();
            moved += a.Moved ? 1 : 0;
        }
        for (field::TWorldShip* s : {static_cast<field::TWorldShip*>(&ship), static_cast<field::TWorldShip*>(&ship2),
                                     static_cast<field::TWorldShip*>(&ship3)}) {
            s->Walk(Directions[size_t(turn) % 8], s->Speed);
            s->ApplyVelocity();
        }
    }
    // How many of the walkers' moves got through: the frame is not one of figures standing against walls.
    state.counters["walkers_moved"] = double(moved) / double(frame * int64_t(walkers.size()));
}
BENCHMARK(BM_WorldFiguresMoveFrame)->Unit(benchmark::kMicrosecond);

void BM_WorldFiguresPutFrame(benchmark::State& state) {
    TDemoGame game;
    field::TFieldInfo& world = WorldMap();
    platform::gfx::Device device{640, 480};
    render::ApplyFixedStates(device);
    render::SetDevice(&device);
    const std::vector<field::TFieldCharaObject*> walkers = Walkers(world, 24);
    field::TFieldShip2Object& airship = world.AddActor<field::TFieldShip2Object>();
    airship.SetGraphic(airship.Row.Graphic);
    airship.Position = core::TVec3{20 * 32, 20 * 32, 0};
    world.Player = &airship;
    world.AboardShip = true;
    airship.BoardFade = 1.0f;
    airship.Move(1, 0, 0);
    world.Ship->Position = core::TVec3{18 * 32, 19 * 32, 0};
    world.Ship->Move(1, 0, 0);
    // The camera over the figures as the world map sets it.
    world.ScrollX = 20 * 32;
    world.ScrollY = 20 * 32;
    int64_t draws = 0, frames = 0;
    device.DrawObserver = [&draws](const platform::gfx::Device&, const platform::gfx::DrawCall&) { ++draws; };
    for (auto _ : state) {
        ++frames;
        device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF203040u, 1.0f, 0);
        render::SetCameraTransform(world.CameraRotation, 1.5f * float(world.ScrollX), 1.5f * float(world.ScrollY),
                                   80.0f, -60.0f);
        for (field::TFieldCharaObject* a : walkers)
            a->Put();
        airship.Put();
        world.Ship->Put();
    }
    // Every figure with its shadow, the airship with its flat one, the sailing ship alone.
    state.counters["draws"] = double(draws) / double(frames);
    render::SetDevice(nullptr);
}
BENCHMARK(BM_WorldFiguresPutFrame)->Unit(benchmark::kMicrosecond);

} // namespace
