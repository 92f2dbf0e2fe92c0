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
    if (Form) Form->FormDestroy();
    Form.reset();
    platform::SetMessageBoxHandler(nullptr);
    platform::SetClock(nullptr);
    core::HaltRequested = false;
}

void THeadlessGame::Start(platform::input::IInputBackend* input) {
    Form = std::make_unique<game::TfMain>(game::TStartOptions{Tree.Dir(), true, input});
    Form->FormCreate();
    ASSERT_FALSE(core::HaltRequested) << (Boxes.empty() ? "" : Boxes.front());
}

void THeadlessGame::StepFrames(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        game::PlayInfo->Step();
}

} // namespace kvtest
