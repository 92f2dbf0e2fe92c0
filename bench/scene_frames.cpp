// Whole frames of the game's scenes on the demo tree, headless: the title, a map, and a map with its windows.
#include "DemoGame.h"

#include "field/uMapInfo.h"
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
    auto& map = *game::PlayInfo->Map;
    map.DemoEvent = std::make_unique<game::TWindowDemoEvent>();
    for (int i = 0; i < 40; ++i)
        game::PlayInfo->Step(); // past the windows' opening
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_MapFrameWithWindows)->Unit(benchmark::kMicrosecond);
} // namespace
