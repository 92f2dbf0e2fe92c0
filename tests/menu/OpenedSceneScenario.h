// Scenarios of the scenes an event opens over the map (the shop, the training and party screens) before the event
// commands that open them act: the game is played from an input script, the scene is opened in process after a
// given frame as its command or program opens it, and the state dumps of chosen frames are kept.
#pragma once

#include "core/uStateDump.h"
#include "support/HeadlessGame.h"
#include "support/Scenario.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

class OpenedSceneScenario : public THeadlessGame {
protected:
    // Plays `script` up to `end` with `seed`, with `open` run after frame `openAfter`; the dumps after `dumped`.
    std::map<int64_t, TStateMap> Run(const std::string& script, uint32_t seed, int64_t openAfter,
                                     const std::function<void()>& open, const std::vector<int64_t>& dumped,
                                     int64_t end) {
        std::map<int64_t, TStateMap> dumps;
        StartScripted(script, seed);
        StepTo(openAfter);
        open();
        while (FramesRun < end) {
            StepFrames(1);
            for (int64_t f : dumped)
                if (f == FramesRun) dumps[f] = ParseStateDump(core::StateDump().Text());
        }
        return dumps;
    }
};

} // namespace kvtest
