// The game started headless on the demo tree that is built beside the benchmarks (the build folder's "demo"),
// on a virtual clock, for benchmarks of whole frames.
#pragma once

#include "game/uMain.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"

#include <memory>

namespace kvbench {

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
    TDemoGame(const TDemoGame&) = delete;
    TDemoGame& operator=(const TDemoGame&) = delete;

    platform::TVirtualClock Clock;
    std::unique_ptr<game::TfMain> Form;
};

} // namespace kvbench
