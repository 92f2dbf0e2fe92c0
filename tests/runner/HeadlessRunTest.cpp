#include "HeadlessRun.h"

#include "platform/gfx/Png.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
uint32_t PixelAt(const std::string& png, int32_t x, int32_t y) {
    return platform::gfx::ReadPng(png).At(x, y) & 0xFFFFFFu;
}
} // namespace

TEST(HeadlessRun, SixHundredFramesTakeTenSecondsOfGameTimeAndWriteAFrame) {
    kvtest::TempDir dir;
    dir.CopyDemoTree();
    kvrun::TRunOptions options;
    options.DataTree = dir.Dir();
    options.Frames = 600;
    options.Pngs[600] = dir.Dir() + "frame600.png";
    kvrun::TRunResult r = kvrun::RunHeadless(options);
    EXPECT_EQ(r.Frames, 600);
    EXPECT_EQ(r.VirtualMs, 10000u) << "the pacer's table: sixty frames a second";
    EXPECT_EQ(r.FramesPerSecond, 60);
    EXPECT_FALSE(r.Halted);
    auto frame = platform::gfx::ReadPng(options.Pngs[600]);
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 480);
}

TEST(HeadlessRun, ScriptedPadsAndKeysReachTheScene) {
    kvtest::TempDir dir;
    dir.CopyDemoTree();
    dir.Write("input.txt", "# hold button 3 of controller 1 from frame 10 to 20, then F12\n"
                           "10 1 button 3 down\n"
                           "20 1 button 3 up\n"
                           "40 key 123\n");
    kvrun::TRunOptions options;
    options.DataTree = dir.Dir();
    options.Frames = 100;
    options.InputScript = dir.Dir() + "input.txt";
    options.Pngs[15] = dir.Dir() + "held.png";
    options.Pngs[25] = dir.Dir() + "released.png";
    kvrun::TRunResult r = kvrun::RunHeadless(options);
    // The stand-in title lights button 3's lamp at (68, 446) while it is held.
    EXPECT_EQ(PixelAt(options.Pngs[15], 70, 450), 0x60E060u);
    EXPECT_EQ(PixelAt(options.Pngs[25], 70, 450), 0x304030u);
    // F12 on the title closes the program: the run ends at that frame, not at 100.
    EXPECT_EQ(r.Frames, 39);
}

TEST(HeadlessRun, ABadScriptIsAClearError) {
    kvtest::TempDir dir;
    dir.CopyDemoTree();
    dir.Write("input.txt", "10 1 button 9 down\n");
    kvrun::TRunOptions options;
    options.DataTree = dir.Dir();
    options.InputScript = dir.Dir() + "input.txt";
    EXPECT_THROW(kvrun::RunHeadless(options), std::exception);
}
