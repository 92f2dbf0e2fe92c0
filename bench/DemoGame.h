// The game started headless on the demo tree that is built beside the benchmarks (the build folder's "demo"),
// on a virtual clock, for benchmarks of whole frames.
#pragma once

#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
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

// The town's windows' demonstration: its automatic event runs while switch 28 is on.
inline void StartWindowDemonstration() {
    game::PlayInfo->Switches[28] = 1;
}

} // namespace kvbench
