/*
 * Drives the game's main form headless on a clock that moves only when a test or the form's own
 * waiting advances it, so pacing can be checked to the millisecond. The fixture installs the clock
 * and a copy of the demo tree first, and Start then creates the form over them. Frames go through
 * the idle handler, with OnFrameDone standing for the time their work takes. A test that starts
 * several forms must call FormDestroy and reset Form before the next Start. The key-letter and
 * single-instance tests do without the fixture.
 */
#include "core/Folders.h"
#include "core/uError.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "platform/system/SingleInstance.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

using namespace game;

namespace {
// A headless main form on a virtual clock, over a temporary data tree.
class MainForm : public ::testing::Test {
protected:
    // Clock and application are shared by the whole process, so each test sets them anew. The
    // clock has to be in place before Start, because the form's play-time timer counts from the
    // moment the form is created.
    void SetUp() override {
        platform::SetClock(&Clock);
        platform::Application().Restart();
        platform::Application().IdleAttached = true;
        Tree.CopyDemoTree();
    }
    void TearDown() override {
        // Form is already null after tests that destroy their forms in a loop. The form goes
        // before the clock is taken away, and HaltRequested is cleared because it is global and
        // would otherwise carry over into the next test.
        if (Form) Form->FormDestroy();
        Form.reset();
        platform::SetClock(nullptr);
        core::HaltRequested = false;
    }
    void Start() {
        Form = std::make_unique<TfMain>(TStartOptions{Tree.Dir(), true});
        Form->FormCreate();
    }
    // Runs frames through the idle handler; each frame's work takes `workMs` of the clock.
    void RunFrames(int count, uint64_t workMs) {
        Form->OnFrameDone = [&] { Clock.Advance(workMs); };
        for (int i = 0; i < count; ++i) {
            // Starts as true so that the check proves AppIdle itself cleared it, which is how the
            // form asks to be called again without waiting for an event.
            bool done = true;
            Form->AppIdle(done);
            ASSERT_FALSE(done);
        }
    }

    // Form is declared last and therefore destroyed first, before the clock and the data tree it
    // runs on.
    kvtest::TempDir Tree;
    platform::TVirtualClock Clock;
    std::unique_ptr<TfMain> Form;
};
} // namespace

// A sixtieth of a second is 16.67 ms, so whole entries have to mix 16 and 17: twenty of 16 and
// forty of 17 give 320 + 680 = 1000. Entry 60 begins the pattern again, and it must exist because
// FrameIndex may reach 60.
TEST_F(MainForm, TheFrameTableFillsASecondWithSixtyFrames) {
    Start();
    int32_t sum = 0;
    for (int i = 0; i < 60; ++i)
        sum += Form->FrameTable[i];
    EXPECT_EQ(sum, 1000);
    EXPECT_EQ(Form->FrameTable[0], 16);
    EXPECT_EQ(Form->FrameTable[1], 17);
    EXPECT_EQ(Form->FrameTable[3], 16);
    EXPECT_EQ(Form->FrameTable[60], 16);
}

TEST_F(MainForm, ThePacerCountsTheFramesThatFitIntoEachSecond) {
    struct Case {
        // Work shorter than the frame's interval is padded by waiting, so 0 and 10 ms both give
        // 60. Longer work sets the pace alone: 1000 / 25 = 40 and 1000 / 50 = 20.
        uint64_t workMs;
        int32_t fps;
    } cases[] = {{0, 60}, {10, 60}, {25, 40}, {50, 20}};
    for (auto c : cases) {
        Clock.Now = 5000;
        Start();
        // Two hundred frames last over three seconds even at full speed, so at least one whole
        // window has closed and FramesPerSecond holds a measured figure.
        RunFrames(200, c.workMs);
        EXPECT_EQ(Form->FramesPerSecond, c.fps) << c.workMs << " ms of work";
        EXPECT_LE(Form->FrameIndex, 60);
        Form->FormDestroy();
        Form.reset();
    }
}

TEST_F(MainForm, TheFirstPacerCallRestartsTheWindowSoTheFirstFigureIsAFullSecond) {
    // The clock counts from the program's start; the time the start-up took is no part of the first window.
    for (uint64_t startUpMs : {0, 300, 999}) {
        Clock.Now = startUpMs;
        Start();
        // Without a callback no work time is added, and only the pacer's own waits move the clock.
        Form->OnFrameDone = nullptr;
        bool done = true;
        // Stops at the first figure published, the one start-up time could spoil. Had the window
        // begun at clock zero, a start-up of 300 ms would leave it 700 ms, room for only about 42
        // frames.
        for (int frame = 0; frame < 200 && Form->FramesPerSecond == 0; ++frame)
            Form->AppIdle(done);
        EXPECT_EQ(Form->FramesPerSecond, 60) << "start-up of " << startUpMs << " ms";
        Form->FormDestroy();
        Form.reset();
    }
}

TEST_F(MainForm, ALightFrameWaitsForTheTableIntervalAndAStallRestartsTheWindow) {
    Clock.Now = 100000;
    Start();
    RunFrames(1, 0); // the first call restarts the window at once
    // Taken after the restart frame, so the difference holds nothing but the waits of the next
    // three frames, 50 ms together.
    uint64_t t0 = Clock.NowMs();
    RunFrames(3, 0);
    EXPECT_EQ(Clock.NowMs() - t0, uint64_t(17 + 16 + 17)) << "entries 1, 2, 3 after the restart frame";

    Clock.Advance(1100); // a stall longer than a second
    RunFrames(1, 0);
    // The stalled window closes with the frames it really held, the restart frame and the three
    // after it. The frame that noticed the stall is counted as the first of the new window, hence
    // an index of 1.
    EXPECT_EQ(Form->FramesPerSecond, 4);
    EXPECT_EQ(Form->FrameIndex, 1);
}

TEST_F(MainForm, ThePlayTimeTimerKeepsTickingWhileAReportBoxIsShown) {
    Clock.Now = 5000;
    Start();
    ASSERT_EQ(Clock.NowMs(), 5000u) << "the timer was started now";
    PlayInfo->PlayTime = TPlayTime{};
    // The handler takes the place of the modal box and lets 5.5 s pass inside the call. With the
    // timer started at 5000 it falls due at 6000, 7000, 8000, 9000 and 10000, and no frame runs
    // before the result is checked.
    platform::SetMessageBoxHandler([&](const std::string&) { Clock.Advance(5500); }); // the box stays 5.5 s
    core::ReportMusicNotFound(12);
    platform::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(PlayInfo->PlayTime, (TPlayTime{0, 0, 5})) << "the timer fell due five times behind the box";
    // Sixty light frames take about a second from 10500, which passes the due time at 11000 but
    // not the one at 12000, so exactly one tick is added.
    RunFrames(60, 0);
    EXPECT_EQ(PlayInfo->PlayTime, (TPlayTime{0, 0, 6})) << "and goes on at its own pace afterwards";
}

// Case is ignored and only the first character counts, so "Enter" yields the code of the letter E
// and not that of the Enter key. A digit or a leading blank yields 0, with no search for a later
// letter.
TEST(KeyLetterToScanCode, TakesTheFirstLetterOnly) {
    struct Case {
        const char* text;
        int32_t code;
    } cases[] = {{"A", 30}, {"z", 44}, {"s", 31}, {"Enter", 18}, {"", 0}, {"1", 0}, {" Z", 0}, {"Q", 16}};
    for (auto c : cases)
        EXPECT_EQ(KeyLetterToScanCode(c.text), c.code) << c.text;
}

TEST_F(MainForm, ConfigIniAssignsKeysAndFullScreen) {
    struct Case {
        const char* ini;
        std::array<int32_t, 8> keys;
        bool fullScreen;
    } cases[] = {
        {nullptr, {44, 45, 46, 30, 31, 32, 16, 17}, false},
        {"[keyboard]\nbtn0=\nbtn1=Enter\nbtn3=s\nbtn2=1\n", {0, 18, 0, 31, 31, 32, 16, 17}, false},
        {"[Window]\r\nFullScreen=1\r\n", {44, 45, 46, 30, 31, 32, 16, 17}, true},
        {"[window]\nfullscreen=true\n", {44, 45, 46, 30, 31, 32, 16, 17}, true},
        {"[window]\nfullscreen=0\n", {44, 45, 46, 30, 31, 32, 16, 17}, false},
        {"[KEYBOARD]\nBTN7 = m \n", {44, 45, 46, 30, 31, 32, 16, 50}, false},
    };
    // A key missing from the file keeps its default, while one present with no usable letter
    // becomes 0: in the second case btn0 and btn2 are cleared, btn1 and btn3 change and the other
    // four stay. Section and key names match in either case, and blanks around a value are
    // dropped.
    for (auto& c : cases) {
        // The previous case's file must go, or the case without an ini would read it. The form is
        // made anew each time because the settings are read at start.
        std::filesystem::remove(Tree.Path() / "config.ini");
        if (c.ini) Tree.Write("config.ini", c.ini);
        Start();
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(Form->InputComponent().KeyboardButtons()[size_t(b)], c.keys[size_t(b)])
                << (c.ini ? c.ini : "-") << b;
        EXPECT_EQ(Form->ConfigFullScreen, c.fullScreen) << (c.ini ? c.ini : "-");
        // Headless there is no full-screen mode; the title is shown all the same.
        EXPECT_FALSE(Form->FullScreen);
        ASSERT_NE(PlayInfo, nullptr);
        EXPECT_EQ(PlayInfo->ActiveChild, PlayInfo->Title.get());
        Form->FormDestroy();
        Form.reset();
    }
}

TEST_F(MainForm, ScreenshotsTakeTheFirstFreeNumber) {
    Start();
    Tree.Write("capture/capture1.bmp", "x");
    Tree.Write("capture/capture3.bmp", "x");
    Form->FormKeyDown(113);
    EXPECT_TRUE(std::filesystem::exists(Tree.Path() / "capture/capture2.bmp")) << "the gap is filled first";
    Form->FormKeyDown(113);
    auto fourth = Tree.Read("capture/capture4.bmp");
    // A 54-byte header is followed by three bytes per pixel. A row of 640 x 3 = 1920 bytes is
    // already a multiple of four, so the format adds no padding.
    ASSERT_EQ(fourth.size(), 54u + 640u * 480u * 3u);
    EXPECT_EQ(fourth.substr(0, 2), "BM");
}

TEST_F(MainForm, NoScreenshotWhenTheFolderCannotBeMade) {
    Start();
    // A plain file of that name keeps the folder from being created. The key must then do nothing:
    // no exception, and the file left as it was.
    Tree.Write("capture", "a file where the folder should be");
    EXPECT_NO_THROW(Form->FormKeyDown(113));
    EXPECT_EQ(Tree.Read("capture"), "a file where the folder should be");
}

namespace {
// Takes the scene's place and notes, at the moment a key arrives, whether the screenshot file is
// there yet. The flag starts as true, so the test also fails if the key never reaches the scene.
class TKeySpy : public core::TManagementObject {
public:
    explicit TKeySpy(const std::filesystem::path& capture) : Capture(capture) {}
    void Step() override {}
    void Update() override {}
    void Draw() override {}
    void KeyDown(uint16_t key) override {
        Keys.push_back(key);
        CaptureExistedAtKey = std::filesystem::exists(Capture);
    }
    std::filesystem::path Capture;
    std::vector<uint16_t> Keys;
    bool CaptureExistedAtKey = true;
};
} // namespace

TEST_F(MainForm, TheSceneGetsTheKeyBeforeTheScreenshot) {
    Start();
    TKeySpy spy(Tree.Path() / "capture/capture1.bmp");
    PlayInfo->ActiveChild = &spy;
    Form->FormKeyDown(113);
    EXPECT_EQ(spy.Keys, std::vector<uint16_t>{113});
    EXPECT_FALSE(spy.CaptureExistedAtKey);
    EXPECT_TRUE(std::filesystem::exists(spy.Capture));
    // ActiveChild is a plain pointer to the local spy, so it has to point at the title again
    // before the spy goes out of scope and the form is torn down.
    PlayInfo->ActiveChild = PlayInfo->Title.get();
}

TEST_F(MainForm, AFatalReportClosesTheFormAtTheEndOfTheFrame) {
    Start();
    core::HaltRequested = false;
    // Raises the flag from within the frame, as a fatal report would. A single AppIdle call must
    // then be enough to end the application, since the flag is looked at after the frame's work.
    Form->OnFrameDone = [] { core::HaltRequested = true; };
    bool done = true;
    Form->AppIdle(done);
    EXPECT_TRUE(platform::Application().IsTerminated());
}

TEST_F(MainForm, TheFixedDeviceStateIsSetAtStart) {
    using namespace platform::gfx;
    Start();
    Device& d = Form->Device();
    EXPECT_EQ(d.GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::ZFunc), uint32_t(CmpLessEqual));
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaFunc), uint32_t(CmpGreater));
    EXPECT_EQ(d.GetRenderState(RenderState::ShadeMode), uint32_t(ShadeFlat));
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::SrcBlend), uint32_t(BlendOne)) << "blend factors stay the device's";
    EXPECT_EQ(d.GetTextureStageState(0, TextureStageState::AlphaOp), uint32_t(TopModulate));
    EXPECT_EQ(d.GetTextureStageState(0, TextureStageState::AlphaArg2), uint32_t(TaDiffuse));
    const Matrix& p = d.GetTransform(TransformType::Projection);
    EXPECT_EQ(p.m[1][1], 1.3333334f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    // With the near plane at 2 and the far one at 10000, depth is scaled by far / (far - near) and
    // shifted by -near times that, which maps the two planes to 0 and 1.
    EXPECT_FLOAT_EQ(p.m[2][2], 10000.0f / 9998.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], -2.0f * 10000.0f / 9998.0f);
    EXPECT_TRUE(d.IsLightEnabled(0));
    EXPECT_EQ(d.GetLight(0).Direction, (Vector3{50, -10, 32}));
    EXPECT_EQ(d.GetTexture(0), nullptr);
    EXPECT_EQ(Viewport, (ViewportRect{0, 0, 640, 480, 0.0f, 1.0f}));
}

TEST(SingleInstance, ASecondStartAsksTheFirstAndALeftoverNeverBlocks) {
    // The process number keeps test runs going on at the same time from finding each other's
    // instance.
    const std::string name = "kvtest-" + std::to_string(::getpid());
    {
        platform::TSingleInstance first(name);
        ASSERT_EQ(first.Result(), platform::TSingleInstance::TResult::First);
        EXPECT_FALSE(first.TakeRaiseRequest());
        platform::TSingleInstance second(name);
        EXPECT_EQ(second.Result(), platform::TSingleInstance::TResult::OtherRaised);
        // Creating the second instance left the request with the first. Taking it also clears it,
        // so the next call returns false.
        EXPECT_TRUE(first.TakeRaiseRequest());
        EXPECT_FALSE(first.TakeRaiseRequest());
    }
    platform::TSingleInstance again(name);
    EXPECT_EQ(again.Result(), platform::TSingleInstance::TResult::First);
}

TEST(SingleInstance, TheProgramEndsWhenAnotherCopyRuns) {
    platform::TSingleInstance first("korvalune");
    // The real game's name is used here, so a copy already running would hold it and the test
    // could not play the first instance.
    if (first.Result() != platform::TSingleInstance::TResult::First) GTEST_SKIP() << "a copy of the game is running";
    const std::string exe = std::string(KV_BINARY_DIR) + "/demo/korvalune";
    // The dummy drivers need neither screen nor sound. Should the program keep running instead of
    // giving way, timeout stops it after 20 seconds and returns a status other than 0, which fails
    // the check below.
    int status = std::system(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 " + exe).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(first.TakeRaiseRequest());
}
