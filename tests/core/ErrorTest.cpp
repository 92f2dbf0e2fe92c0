/*
 * Checks how failures reach the player: a report stops the music, shows one message box and then
 * either requests a halt or lets play resume. An error context of class, method and message is set
 * by TErrorScope, survives when an exception leaves the scope, and supplies the text when
 * RunGuarded turns that exception into a box. The context, the hooks, HaltRequested and the idle
 * switch are global, so the fixture resets them around each test and records the boxes instead of
 * showing them.
 */
#include "core/uError.h"

#include "platform/system/Application.h"
#include "platform/system/MessageBox.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace core;
using rtl::SJ;

namespace {
// The reports contain this class name, taken from the object passed in, so renaming the class
// changes the expected texts.
class TPlayer_Fran : public rtl::TObject {};

class ErrorReports : public ::testing::Test {
protected:
    // Some tests also call this by hand to start again after a report. It resets the global state
    // but not Boxes or MusicStops, which such a test must clear itself if it counts them again.
    void SetUp() override {
        HaltRequested = false;
        ClearErrorContext();
        ErrorHooks() = TErrorHooks{};
        ErrorHooks().StopMusic = [this] { ++MusicStops; };
        ErrorHooks().DumpFolder = Dir.Dir();
        platform::Application().IdleAttached = true;
        platform::SetMessageBoxHandler([this](const std::string& text) {
            Boxes.push_back(text);
            // Has to be sampled while the box is up, because a report that resumes has attached
            // the idle handler again by the time it returns.
            IdleDuringBox = platform::Application().IdleAttached;
        });
    }
    void TearDown() override {
        // The handler and the music hook capture the fixture by pointer, so both must be gone
        // before it is destroyed.
        platform::SetMessageBoxHandler(nullptr);
        ErrorHooks() = TErrorHooks{};
        HaltRequested = false;
        platform::Application().IdleAttached = true;
        ClearErrorContext();
    }

    kvtest::TempDir Dir;
    std::vector<std::string> Boxes;
    int MusicStops = 0;
    bool IdleDuringBox = true;
};
} // namespace

TEST_F(ErrorReports, EachReportShowsItsTextAndHaltsOrResumes) {
    struct Case {
        std::function<void()> report;
        std::string text;
        bool halts;
    } cases[] = {
        {[] { ReportGraphicNotFound("system\\number.spr", 3); },
         SJ("グラフィックが見つかりません") + "\r\nsystem\\number.spr (3)", true},
        {[] { ReportMusicNotFound(12); }, SJ("音楽ファイルが見つかりません(12)"), false},
        {[] { ReportFileNotFound("data\\item.dat"); }, SJ("ファイルが見つかりません") + "\r\ndata\\item.dat", true},
        {[] { ReportSaveFolderError(); }, SJ("セーブデータ用フォルダを作成できません"), false},
        {[] { ReportException(); }, SJ("原因不明のエラー"), true},
        {[] { ReportAccessViolation(); }, "AccessViolation", false},
    };
    for (auto& c : cases) {
        // A halting case leaves HaltRequested set and the idle handler detached, which would spoil
        // the next case. The context is cleared as well, so the last two reports show their fixed
        // texts.
        SetUp();
        c.report();
        ASSERT_EQ(Boxes.size(), 1u) << c.text;
        EXPECT_EQ(Boxes[0], c.text);
        EXPECT_EQ(HaltRequested, c.halts) << c.text;
        EXPECT_EQ(MusicStops, 1) << "the song stops before every box";
        EXPECT_FALSE(IdleDuringBox) << "no frame runs while the box is shown";
        EXPECT_EQ(platform::Application().IdleAttached, !c.halts) << c.text;
        Boxes.clear();
        MusicStops = 0;
    }
}

TEST_F(ErrorReports, TheContextNamesClassMethodAndMessage) {
    TPlayer_Fran fran;
    SetErrorContext(&fran, "Run", GeneralErrorMessage());
    EXPECT_EQ(ErrorContextText(), "TPlayer_Fran.Run : " + SJ("エラーが発生しました。"));
    // Without an object the text starts at the method, with no class and no dot.
    SetErrorContext(nullptr, "LoadTextFile", DataFileErrorMessage());
    EXPECT_EQ(ErrorContextText(), "LoadTextFile : " + SJ("データファイルからの読み込みに失敗しました。"));
    // An empty message makes the whole text empty, even though class and method are given.
    SetErrorContext(&fran, "Run", "");
    EXPECT_EQ(ErrorContextText(), "");
}

TEST_F(ErrorReports, TheFrameGuardReportsAndNeverLetsAnExceptionThrough) {
    TPlayer_Fran fran;
    // The exception destroys the scope before RunGuarded can build its text, so the scope must
    // leave the context in place while unwinding. An access violation is reported and play
    // resumes; the runtime_error further down requests a halt.
    RunGuarded([&] {
        TErrorScope scope(&fran, "Run", GeneralErrorMessage());
        throw rtl::EAccessViolation("nil");
    });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "TPlayer_Fran.Run : " + SJ("エラーが発生しました。"));
    EXPECT_FALSE(HaltRequested);
    EXPECT_TRUE(platform::Application().IdleAttached);

    // Play went on with the context as it was: a later failure without a context of its own names it.
    EXPECT_EQ(ErrorMethod, "Run");
    RunGuarded([] { throw std::runtime_error("anything"); });
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1], "TPlayer_Fran.Run : " + SJ("エラーが発生しました。"));
    EXPECT_TRUE(HaltRequested);

    // After a fatal report no second box appears.
    RunGuarded([] { throw 42; });
    // An access violation does not halt by itself, yet once a halt is requested it too stays
    // silent.
    RunGuarded([] { throw rtl::EAccessViolation("again"); });
    EXPECT_EQ(Boxes.size(), 2u);
}

TEST_F(ErrorReports, AScopeClearsTheContextOnlyWhenItsWorkEndsNormally) {
    {
        TErrorScope scope(nullptr, "LoadTextFile", DataFileErrorMessage());
        EXPECT_EQ(ErrorMethod, "LoadTextFile");
    }
    EXPECT_EQ(ErrorMethod, "");
    try {
        TErrorScope scope(nullptr, "LoadTextFile", DataFileErrorMessage());
        throw rtl::EInOutError("short");
    } catch (const rtl::Exception&) {
    }
    EXPECT_EQ(ErrorMethod, "LoadTextFile");
}

TEST_F(ErrorReports, AFatalExceptionDuringABattleWritesTheDump) {
    // Existing content shows that the dump replaces the file instead of being appended to it.
    Dir.Write("chrstatus.log", "old");
    // The hook supplies the lines and returns true; the report then writes them, each ending in CR
    // LF.
    ErrorHooks().DumpBattle = [](std::vector<std::string>& lines) {
        lines = {"TPlayer_Fran 1", "TEnemy 2"};
        return true;
    };
    RunGuarded([] { throw rtl::ERangeError("index"); });
    EXPECT_EQ(Dir.Read("chrstatus.log"), "TPlayer_Fran 1\r\nTEnemy 2\r\n");
}

TEST_F(ErrorReports, NoBattleNoDumpAndAnUnwritableFolderIsNoFailure) {
    // SetUp installed no DumpBattle hook, so there is nothing to write and no file may appear.
    ReportException();
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "chrstatus.log"));

    SetUp();
    // This folder does not exist, so the file cannot be created. The report has to get over that
    // and still request the halt.
    ErrorHooks().DumpFolder = Dir.Dir() + "missing/folder/";
    ErrorHooks().DumpBattle = [](std::vector<std::string>& lines) {
        lines = {"x"};
        return true;
    };
    EXPECT_NO_THROW(ReportException());
    EXPECT_TRUE(HaltRequested);
}
