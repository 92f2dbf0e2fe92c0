// The game started headless on the demo tree that is built beside the benchmarks (the build folder's "demo"),
// on a virtual clock, for benchmarks of whole frames.
#pragma once

#include "field/uMapInfo.h"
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

// Gives event `n` of the current map a script of the one command `command` and makes it the running event, so
// that the event pass runs it.
inline void RunAsEvent(int32_t n, std::unique_ptr<field::TEventScriptObject> command) {
    field::TMapInfo& map = *field::CurrentMap;
    field::TEventObject& event = *map.Events[n];
    auto script = std::make_unique<field::TEventSourceManager>();
    script->Commands.push_back(std::move(command));
    map.Scripts[event.Page()->Script] = std::move(script);
    map.RunningEvent = n;
    map.RunningPage = event.ActivePage;
}

} // namespace kvbench
