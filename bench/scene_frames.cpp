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

// The windows' demonstration as a command that waits until it has ended.
class TWindowDemoCommand : public field::TEventScriptObject {
public:
    bool Execute(field::TEventSourceManager&) override { return Demo.Run(*field::CurrentMap); }
    game::TWindowDemoEvent Demo;
};

void BM_MapFrameWithWindows(benchmark::State& state) {
    TDemoGame game;
    game::PlayInfo->NewGame();
    // The demonstration is the script of the town's event 6 (standing by the road), run by the event pass.
    kvbench::RunAsEvent(6, std::make_unique<TWindowDemoCommand>());
    for (int i = 0; i < 40; ++i)
        game::PlayInfo->Step(); // past the windows' opening
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_MapFrameWithWindows)->Unit(benchmark::kMicrosecond);
} // namespace
