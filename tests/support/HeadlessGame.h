// A headless game for tests of scenes and game state: the main form on a virtual clock over a copy of the demo
// data tree, with failure reports recorded instead of shown. Frames are stepped one by one in the test, so the
// game's objects can be looked at between them; an input script plays into the controllers as in kvrun.
#pragma once

#include "game/uMain.h"
#include "platform/input/InputDevices.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/Clock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

class THeadlessGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the main form and runs its start-up; `input` feeds the controllers when given, `seed` sets the
    // random generator after start-up.
    void Start(platform::input::IInputBackend* input = nullptr, std::optional<uint32_t> seed = std::nullopt);
    // Starts with an input script (ScriptedInput.h) that StepFrames plays frame by frame.
    void StartScripted(const std::string& script, uint32_t seed);
    // Runs the root object's frame step `count` times. With a script, each frame first applies the script's
    // entries of that frame and hands its key-downs to the form, as kvrun does. Once the game has closed
    // (F12 on the title) no more frames run.
    void StepFrames(int32_t count);
    // Steps until `FramesRun` is `frame`.
    void StepTo(int64_t frame) { StepFrames(int32_t(frame - FramesRun)); }

    TempDir Tree;
    platform::TVirtualClock Clock;
    // Declared before the form, which reads it until it goes.
    std::optional<platform::input::TScriptedInputBackend> Script;
    std::unique_ptr<game::TfMain> Form;
    // Frames stepped since the start; the script's frame numbers count these from 1.
    int64_t FramesRun = 0;
    // Texts of the failure reports, in order.
    std::vector<std::string> Boxes;
};

} // namespace kvtest
