// A headless game for tests of scenes and game state: the main form on a virtual clock over a copy of the demo
// data tree, with failure reports recorded instead of shown.
#pragma once

#include "game/uMain.h"
#include "platform/input/InputDevices.h"
#include "platform/system/Clock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class THeadlessGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the main form and runs its start-up; `input` feeds the controllers when given.
    void Start(platform::input::IInputBackend* input = nullptr);
    // Runs the root object's frame step `count` times.
    void StepFrames(int32_t count);

    TempDir Tree;
    platform::TVirtualClock Clock;
    std::unique_ptr<game::TfMain> Form;
    // Texts of the failure reports, in order.
    std::vector<std::string> Boxes;
};

} // namespace kvtest
