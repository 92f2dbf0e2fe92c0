// Whole frames of the game's scenes on the demo tree, headless: the title, the town, and the town with its windows.
#include "DemoGame.h"

#include "field/uMapInfo.h"
#include "game/uFieldWindowEvents.h"
#include "game/uPlayInfo.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using kvbench::TDemoGame;

void BM_TitleFrame(benchmark::State& state) {
    TDemoGame game;
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_MapFrame(benchmark::State& state) {
    TDemoGame game;
    game::PlayInfo->NewGame();
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_MapFrameWithWindows(benchmark::State& state) {
    TDemoGame game;
    game::PlayInfo->NewGame();
    // The windows' demonstration, run on the map's windows before each frame as the event pass would.
    auto& map = *game::PlayInfo->Map;
    game::TWindowDemoEvent demo;
    auto frame = [&] {
        demo.Run(map);
        game::PlayInfo->Step();
    };
    for (int i = 0; i < 40; ++i)
        frame(); // past the windows' opening
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_MapFrameWithWindows)->Unit(benchmark::kMicrosecond);
} // namespace
