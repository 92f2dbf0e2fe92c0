#include "HeadlessRun.h"

#include "platform/gfx/Png.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

TEST(HeadlessRun, TitleNewGameF12AndBackToTheTitle) {
    kvtest::TempDir dir;
    dir.CopyDemoTree();
    dir.Write("input.txt", "# confirm on the title, walk right on the first map, F12 there, F12 on the title\n"
                           "10 1 button 0 down\n"
                           "12 1 button 0 up\n"
                           "150 1 dir 6\n"
                           "180 1 dir 5\n"
                           "200 key 123\n"
                           "260 key 123\n");
    kvrun::TRunOptions options;
    options.DataTree = dir.Dir();
    options.Frames = 400;
    options.InputScript = dir.Dir() + "input.txt";
    options.Pngs[5] = dir.Dir() + "title.png";
    options.Pngs[60] = dir.Dir() + "sweep.png";
    options.Pngs[190] = dir.Dir() + "map.png";
    options.Pngs[230] = dir.Dir() + "title-again.png";
    kvrun::TRunResult r = kvrun::RunHeadless(options);
    EXPECT_FALSE(r.Halted);
    // F12 on the title closes the program: the run ends there, not at 400.
    EXPECT_EQ(r.Frames, 259);
    const auto title = platform::gfx::ReadPng(options.Pngs[5]);
    const auto sweep = platform::gfx::ReadPng(options.Pngs[60]);
    const auto map = platform::gfx::ReadPng(options.Pngs[190]);
    const auto again = platform::gfx::ReadPng(options.Pngs[230]);
    EXPECT_EQ(title.Pixels, again.Pixels) << "the title after F12 is the title of the start";
    EXPECT_NE(title.Pixels, sweep.Pixels);
    EXPECT_NE(title.Pixels, map.Pixels);
    // The stand-in map's floor is tiled: neighbouring tiles differ.
    EXPECT_NE(map.At(16, 100), map.At(48, 100));
}

TEST(HeadlessRun, SaveOnTheMapThenContinueFromTheTitle) {
    kvtest::TempDir dir;
    dir.CopyDemoTree();
    // New game; walk right; menu button, up to the system entry, confirm, confirm saves slot 1; back out twice;
    // walk left; F12; the title's cursor now rests on "continue": confirm, confirm loads slot 1.
    dir.Write("input.txt", "10 1 button 0 down\n12 1 button 0 up\n"
                           "130 1 dir 6\n145 1 dir 5\n"
                           "150 1 button 5 down\n152 1 button 5 up\n"
                           "160 1 dir 8\n162 1 dir 5\n"
                           "170 1 button 0 down\n172 1 button 0 up\n"
                           "190 1 button 0 down\n192 1 button 0 up\n"
                           "210 1 button 1 down\n212 1 button 1 up\n"
                           "230 1 button 1 down\n232 1 button 1 up\n"
                           "240 1 dir 4\n260 1 dir 5\n"
                           "270 key 123\n"
                           "290 1 button 0 down\n292 1 button 0 up\n"
                           "360 1 button 0 down\n362 1 button 0 up\n");
    kvrun::TRunOptions options;
    options.DataTree = dir.Dir();
    options.Frames = 420;
    options.InputScript = dir.Dir() + "input.txt";
    options.Pngs[148] = dir.Dir() + "saved-place.png";
    options.Pngs[265] = dir.Dir() + "walked-away.png";
    options.Pngs[419] = dir.Dir() + "loaded.png";
    kvrun::TRunResult r = kvrun::RunHeadless(options);
    EXPECT_FALSE(r.Halted);
    EXPECT_EQ(r.Frames, 420);
    EXPECT_EQ(dir.Read("save/save1.dat").size() % 256, 0u);
    EXPECT_FALSE(dir.Read("save/save1.dat").empty());
    EXPECT_EQ(dir.Read("save/savesys.dat").size(), 256u);
    const auto saved = platform::gfx::ReadPng(options.Pngs[148]);
    const auto away = platform::gfx::ReadPng(options.Pngs[265]);
    const auto loaded = platform::gfx::ReadPng(options.Pngs[419]);
    EXPECT_NE(saved.Pixels, away.Pixels);
    EXPECT_EQ(saved.Pixels, loaded.Pixels) << "the loaded game stands where it was saved";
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
