// Fixture of the window tests: the game started headless on a copy of the demo tree with the windows'
// pictures, controller 1 held by hand, and the field scene's windows made as the field makes them.
#pragma once

#include "game/uFieldWindow.h"
#include "game/uFieldWindowEvents.h"
#include "game/uMain.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/input/InputDevices.h"
#include "platform/system/Clock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace render {
class TGraphicSet;
}

namespace kvtest {

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Controller 1's physical button b (logical b with the default mapping) and its direction.
    void Hold(int32_t button, bool down = true);
    void Release(int32_t button) { Hold(button, false); }
    void Direction(int32_t digit);
    void ReleaseAll();

    // Starts a frame: the given colour over the whole screen, depth 1.0.
    void ClearFrame(uint32_t argb = 0xFF203040u);
    platform::gfx::Surface Frame() const;
    uint32_t Pixel(int32_t x, int32_t y) const;

    // One field frame as the field scene runs it: `command` (the event pass), the routed input, the windows.
    template <typename F> void FieldFrame(F command) {
        command();
        Windows->RouteWindowInput();
        Windows->StepWindows();
    }

    TempDir Tree;
    platform::TVirtualClock Clock;
    platform::input::TFixedInputBackend Pads;
    std::unique_ptr<game::TfMain> Form;
    std::vector<std::string> Boxes;
    render::TGraphicSet* CursorSet = nullptr;
    std::unique_ptr<game::TLocationWindow> Location;
    std::unique_ptr<game::TFieldWindows> Windows;
};

} // namespace kvtest
