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
    kvbench::StartWindowDemonstration();
    for (int i = 0; i < 40; ++i)
        game::PlayInfo->Step(); // past the windows' opening; its first message waits for a press
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_MapFrameWithWindows)->Unit(benchmark::kMicrosecond);
} // namespace
