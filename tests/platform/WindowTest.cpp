#include "platform/window/Window.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Opens the window in a child process whose environment has no display and the given video driver request
// (none when null), and ends it with 0 when the window opened, else 1.
void OpenWithout(const char* driver) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (driver)
        setenv("SDL_VIDEODRIVER", driver, 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    platform::TWindow window;
    std::_Exit(window.Open("test", 640, 480) ? 0 : 1);
}
} // namespace

TEST(WindowDeathTest, WithoutADisplayTheWindowSaysWhyUnlessAShowNothingDriverIsAskedFor) {
    // A console with a graphics card is a display of its own; there the first case would open a window.
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has a graphics device";
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(OpenWithout(nullptr), testing::ExitedWithCode(1),
                "window: no display .*fell back to its \"(offscreen|dummy)\" driver.*set DISPLAY or WAYLAND_DISPLAY");
    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        EXPECT_EXIT(OpenWithout(driver), testing::ExitedWithCode(0), "");
    }
}
