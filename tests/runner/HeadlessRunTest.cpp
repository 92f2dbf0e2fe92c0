#include "HeadlessRun.h"

#include "platform/gfx/Png.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {
// A run of the real program loop on a copy of the demo tree, with a script and the frames it captured.
class Scenario : public ::testing::Test {
protected:
    void SetUp() override { Tree.CopyDemoTree(); }

    kvrun::TRunResult Run(const std::string& script, int64_t frames, std::initializer_list<int64_t> captured) {
        kvrun::TRunOptions options;
        options.DataTree = Tree.Dir();
        options.Frames = frames;
        if (!script.empty()) {
            Tree.Write("input.txt", script);
            options.InputScript = Tree.Dir() + "input.txt";
        }
        for (int64_t f : captured)
            options.Pngs[f] = PngOf(f);
        return kvrun::RunHeadless(options);
    }
    platform::gfx::Surface Frame(int64_t f) const { return platform::gfx::ReadPng(PngOf(f)); }
    std::string PngOf(int64_t f) const { return Tree.Dir() + "frame" + std::to_string(f) + ".png"; }

    kvtest::TempDir Tree;
};

// Confirm on the title starts a new game; its sweep ends on the first map by frame 110.
const std::string NewGame = "10 1 button 0 down\n12 1 button 0 up\n";
} // namespace

TEST_F(Scenario, SixHundredFramesTakeTenSecondsOfGameTimeAndWriteAFrame) {
    kvrun::TRunResult r = Run("", 600, {600});
    EXPECT_EQ(r.Frames, 600);
    EXPECT_EQ(r.VirtualMs, 10000u) << "the pacer's table: sixty frames a second";
    EXPECT_EQ(r.FramesPerSecond, 60);
    EXPECT_FALSE(r.Halted);
    auto frame = Frame(600);
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 480);
}

TEST_F(Scenario, TitleNewGameF12AndBackToTheTitle) {
    // Walk right on the first map, F12 there, then F12 on the title.
    kvrun::TRunResult r = Run(NewGame + "150 1 dir 6\n180 1 dir 5\n200 key 123\n260 key 123\n", 400, {5, 60, 190, 230});
    EXPECT_FALSE(r.Halted);
    // F12 on the title closes the program: the run ends there, not at 400.
    EXPECT_EQ(r.Frames, 259);
    const auto title = Frame(5), sweep = Frame(60), map = Frame(190), again = Frame(230);
    EXPECT_EQ(title.Pixels, again.Pixels) << "the title after F12 is the title of the start";
    EXPECT_NE(title.Pixels, sweep.Pixels);
    EXPECT_NE(title.Pixels, map.Pixels);
    // The stand-in map's floor is tiled: neighbouring tiles differ.
    EXPECT_NE(map.At(16, 100), map.At(48, 100));
}

TEST_F(Scenario, SaveOnTheMapThenContinueFromTheTitle) {
    // Walk right; menu button, up to the system entry, confirm, confirm saves slot 1; back out twice; walk
    // left; F12; the title's cursor now rests on "continue": confirm, confirm loads slot 1.
    kvrun::TRunResult r = Run(NewGame + "130 1 dir 6\n145 1 dir 5\n"
                                        "150 1 button 5 down\n152 1 button 5 up\n"
                                        "160 1 dir 8\n162 1 dir 5\n"
                                        "170 1 button 0 down\n172 1 button 0 up\n"
                                        "190 1 button 0 down\n192 1 button 0 up\n"
                                        "210 1 button 1 down\n212 1 button 1 up\n"
                                        "230 1 button 1 down\n232 1 button 1 up\n"
                                        "240 1 dir 4\n260 1 dir 5\n"
                                        "270 key 123\n"
                                        "290 1 button 0 down\n292 1 button 0 up\n"
                                        "360 1 button 0 down\n362 1 button 0 up\n",
                              420, {148, 265, 419});
    EXPECT_FALSE(r.Halted);
    EXPECT_EQ(r.Frames, 420);
    const std::string slot = Tree.Read("save/save1.dat");
    EXPECT_FALSE(slot.empty());
    EXPECT_EQ(slot.size() % 256, 0u);
    EXPECT_EQ(Tree.Read("save/savesys.dat").size(), 256u);
    EXPECT_NE(Frame(148).Pixels, Frame(265).Pixels);
    EXPECT_EQ(Frame(148).Pixels, Frame(419).Pixels) << "the loaded game stands where it was saved";
}

TEST_F(Scenario, TheWindowsTakeTheMapsInputWhileTheyShow) {
    // Button 2 on the map starts the windows' demonstration; walking meanwhile moves nothing. Confirm goes on to
    // the second message.
    kvrun::TRunResult r = Run(NewGame + "130 1 button 2 down\n132 1 button 2 up\n"
                                        "170 1 dir 6\n190 1 dir 5\n"
                                        "200 1 button 0 down\n202 1 button 0 up\n",
                              240, {120, 165, 195, 235});
    EXPECT_FALSE(r.Halted);
    const auto map = Frame(120), first = Frame(165), walked = Frame(195), second = Frame(235);
    EXPECT_NE(map.Pixels, first.Pixels) << "the first message shows";
    EXPECT_EQ(first.Pixels, walked.Pixels) << "the map took no input while the message showed";
    EXPECT_NE(first.Pixels, second.Pixels) << "confirm moved on";
}

TEST_F(Scenario, ABadScriptIsAClearError) {
    EXPECT_THROW(Run("10 1 button 9 down\n", 10, {}), std::exception);
}
