// Whole frames of the game's scenes on the demo tree, headless: the title, a map, and a map with its windows.
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
// The demo tree is built beside the benchmarks, in the build folder's "demo".
class TDemoGame {
public:
    TDemoGame() {
        platform::SetClock(&Clock);
        platform::Application().Restart();
        Form = std::make_unique<game::TfMain>(game::TStartOptions{platform::ExeFolder() + "../demo/", true});
        Form->FormCreate();
    }
    ~TDemoGame() {
        Form->FormDestroy();
        platform::SetClock(nullptr);
    }
    platform::TVirtualClock Clock;
    std::unique_ptr<game::TfMain> Form;
};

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
