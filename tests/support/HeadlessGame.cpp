/*
 * Puts the game's process-wide services (clock, application state, message handler) under the
 * test's control, then builds the main form on them and advances the root object by hand. SetUp
 * must come before Start, and TearDown ends the form before it takes the clock and handler away.
 */
#include "support/HeadlessGame.h"

#include "core/uError.h"
#include "game/uPlayInfo.h"
#include "platform/system/Application.h"
#include "platform/system/MessageBox.h"

namespace kvtest {

void THeadlessGame::SetUp() {
    platform::SetClock(&Clock);
    platform::Application().Restart();
    platform::Application().IdleAttached = true;
    platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    Tree.CopyDemoTree();
}

void THeadlessGame::TearDown() {
    // Null when a test never called Start or has already ended its form itself.
    if (Form) Form->FormDestroy();
    Form.reset();
    platform::SetMessageBoxHandler(nullptr);
    platform::SetClock(nullptr);
    core::HaltRequested = false;
}

void THeadlessGame::Start(platform::input::IInputBackend* input, std::optional<uint32_t> seed) {
    FramesRun = 0;
    Form = std::make_unique<game::TfMain>(game::TStartOptions{Tree.Dir(), true, input, seed});
    Form->FormCreate();
    // A failed fatal assertion leaves only this function; the calling test carries on.
    ASSERT_FALSE(core::HaltRequested) << (Boxes.empty() ? "" : Boxes.front());
}

void THeadlessGame::StartScripted(const std::string& script, uint32_t seed) {
    Script.emplace(platform::input::TInputScript::Parse(script));
    Start(&*Script, seed);
}

void THeadlessGame::StepFrames(int32_t count) {
    for (int32_t i = 0; i < count && !platform::Application().IsTerminated(); ++i) {
        if (Script) {
            // FramesRun still counts finished frames here, so the first step plays the script's
            // frame 1.
            Script->BeginFrame(FramesRun + 1);
            for (int32_t key : Script->KeyDowns())
                Form->FormKeyDown(static_cast<uint16_t>(key));
            // A key-down may have closed the game; that frame is then neither stepped nor counted.
            if (platform::Application().IsTerminated()) break;
        }
        game::PlayInfo->Step();
        ++FramesRun;
    }
}

} // namespace kvtest
