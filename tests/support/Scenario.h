// The scenario fixture: runs of the real program loop (kvrun's RunHeadless) on a copy of the demo data tree,
// with an input script and a seed, and the pictures and game-state dumps of chosen frames. Scene tests of
// every area reach their places through the road pieces of support/DemoRoad.h.
#pragma once

#include "HeadlessRun.h"
#include "platform/gfx/GfxTypes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

// A state dump as a key -> value table.
using TStateMap = std::map<std::string, std::string>;
TStateMap ParseStateDump(const std::string& text);
// The key "actor.NNN.<field>" of the first actor whose role is `role` ("player", "event 4"); the map's events
// come before the player in the list.
std::string ActorKey(const TStateMap& dump, const std::string& role, const std::string& field);

class TScenario : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs `frames` frames of `script` (empty: no input) and writes the pictures of the `captured` frames and the
    // state dumps of the `dumped` ones.
    kvrun::TRunResult Run(const std::string& script, int64_t frames, std::initializer_list<int64_t> captured = {},
                          std::initializer_list<int64_t> dumped = {});
    kvrun::TRunResult Run(const std::string& script, int64_t frames, const std::vector<int64_t>& captured,
                          const std::vector<int64_t>& dumped);
    // Runs twice as Run does and expects the same dumps from both runs; gives the second run's result.
    kvrun::TRunResult RunTwice(const std::string& script, int64_t frames, const std::vector<int64_t>& captured,
                               const std::vector<int64_t>& dumped);
    // The picture after frame f of the last run.
    platform::gfx::Surface Frame(int64_t f) const;
    // The state dump after frame f of the last run, as written and as a table; a dump not written fails the test.
    std::string DumpText(int64_t f) const;
    TStateMap Dump(int64_t f) const { return ParseStateDump(DumpText(f)); }

    static constexpr uint32_t DefaultSeed = 4242;
    // The generator's state after start-up for the runs: a fixed one, so every scenario repeats, unless a test
    // sets another or none.
    std::optional<uint32_t> Seed = DefaultSeed;
    // The game's folder (a copy of the demo tree; saves go to its save/).
    TempDir Tree;
    // Where the pictures and dumps go.
    TempDir Out;

private:
    std::string PngOf(int64_t f) const;
    std::string DumpOf(int64_t f) const;
};

} // namespace kvtest
