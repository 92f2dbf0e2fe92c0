/*
 * Starts the whole game for each window test on a virtual clock, scripted controllers and a
 * temporary copy of the demo tree, and takes it down again. SetUp goes from the platform hooks to
 * the files, the form and finally the windows, and TearDown releases the windows before the form
 * and the hooks. In between, tests change the controller state, step windows and read the back
 * buffer.
 */
#include "WindowFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "mkdemo/windows/DemoWindowPictures.h"
#include "platform/gfx/Device.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/Application.h"
#include "platform/system/MessageBox.h"
#include "render/uSurfaceSets.h"

namespace kvtest {

void WindowTest::SetUp() {
    platform::SetClock(&Clock);
    platform::Application().Restart();
    // Error messages are collected instead of shown, so tests can count and read them.
    platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    Tree.CopyDemoTree();
    mkdemo::windows::BuildDemoWindowPictures(Tree.Path().string());
    game::TStartOptions options{Tree.Dir(), true, &Pads};
    Form = std::make_unique<game::TfMain>(options);
    Form->FormCreate();
    ASSERT_FALSE(core::HaltRequested);

    // The field's sprite set, as the field scene loads it for the message prompt.
    CursorSet = game::LoadFieldObjectSet();
    ASSERT_TRUE(CursorSet && CursorSet->Frames[6]);
    Location = std::make_unique<game::TLocationWindow>(177, 32, 286, 44);
    Windows = std::make_unique<game::TFieldWindows>();
    Windows->CreateFieldWindows(Location.get(), render::TGraphicSetHandle::OfSlot(render::TSetSlot::FieldObjects));
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
}

void WindowTest::TearDown() {
    // The windows were given a plain pointer to Location, so they go first.
    Windows.reset();
    Location.reset();
    Form->FormDestroy();
    Form.reset();
    // The handler captures this fixture and the clock is its member, so both hooks must be cleared
    // before it is destroyed. HaltRequested is global and would fail the next SetUp.
    platform::SetMessageBoxHandler(nullptr);
    platform::SetClock(nullptr);
    core::HaltRequested = false;
}

void WindowTest::Hold(int32_t button, bool down) {
    Pads.State(platform::input::FirstPadDevice).Buttons[size_t(button)] = down;
}

void WindowTest::Direction(int32_t digit) {
    platform::input::TDeviceState& s = Pads.State(platform::input::FirstPadDevice);
    platform::input::AxesOfDirection(digit, s.X, s.Y);
}

void WindowTest::ReleaseAll() {
    Pads.ReleaseAll();
}

void WindowTest::ClearFrame(uint32_t argb) {
    game::D3DDevice().Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, argb, 1.0f, 0);
}

platform::gfx::Surface WindowTest::Frame() const {
    platform::gfx::Surface shown = game::D3DDevice().BackBuffer();
    // The alpha is set to opaque in the copy, so that 0x00203040 compares equal to 0xFF203040.
    for (uint32_t& p : shown.Pixels)
        p |= 0xFF000000u;
    return shown;
}

uint32_t WindowTest::Pixel(int32_t x, int32_t y) const {
    return game::D3DDevice().BackBuffer().At(x, y) | 0xFF000000u;
}

} // namespace kvtest
