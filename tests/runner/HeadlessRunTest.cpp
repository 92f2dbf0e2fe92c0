// The headless runner: the real program loop on a copy of the demo tree with scripted input, its pictures and
// state dumps, repeatable runs with a seed, and what kvrun says and returns when a run ends.
#include "HeadlessRun.h"
#include "CommandLine.h"

#include "support/DemoRoad.h"
#include "support/Scenario.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {
class Runner : public kvtest::TScenario {};
} // namespace

TEST_F(Runner, SixHundredFramesTakeTenSecondsOfGameTimeAndWriteAFrame) {
    Seed.reset(); // without a seed the generator starts from the clock, as in a real start
    kvrun::TRunResult r = Run("", 600, {600});
    EXPECT_EQ(r.Frames, 600);
    EXPECT_EQ(r.VirtualMs, 10000u) << "the pacer's table: sixty frames a second";
    EXPECT_EQ(r.FramesPerSecond, 60);
    EXPECT_EQ(r.Stop, TStop::FrameCount);
    auto frame = Frame(600);
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 480);
}

TEST_F(Runner, TitleNewGameF12AndBackToTheTitle) {
    TRoad road;
    const int64_t sweep = road.Frame + 50;
    road.Then(NewGame).Then(Walk(6, 30));
    const int64_t map = road.Frame;
    road.Then(ReturnToTitle);
    const int64_t again = road.Frame;
    road.Then(QuitFromTitle);
    kvrun::TRunResult r = Run(road.Script, road.Frame + 100, {5, sweep, map, again});
    // F12 on the title closes the program: the key comes before the frame it is given for, which never runs.
    EXPECT_EQ(r.Stop, TStop::GameClosed);
    EXPECT_EQ(r.Frames, again);
    const auto title = Frame(5), swept = Frame(sweep), onMap = Frame(map), back = Frame(again);
    EXPECT_EQ(title.Pixels, back.Pixels) << "the title after F12 is the title of the start";
    EXPECT_NE(title.Pixels, swept.Pixels);
    EXPECT_NE(title.Pixels, onMap.Pixels);
    // The town fills the screen to its corners.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479}, std::pair{639, 479}})
        EXPECT_NE(onMap.At(x, y) & 0xFFFFFFu, 0u) << x << "," << y;
}

TEST_F(Runner, SaveOnTheMapThenContinueFromTheTitle) {
    // Walk right and save from the camp menu; walk left; back on the title the cursor rests on "continue".
    TRoad road;
    // The town's name on the first entry has gone before the save.
    road.Then(NewGame).Then(Wait(60)).Then(Walk(6, 15));
    const int64_t saved = road.Frame;
    road.Then(OpenCampMenu).Then(SaveToSlot1).Then(LeaveCampMenu).Then(Walk(4, 20));
    const int64_t walkedOn = road.Frame;
    road.Then(ReturnToTitle).Then(ContinueFromSlot1);
    const int64_t loaded = road.Frame + 20;
    kvrun::TRunResult r = Run(road.Script, loaded, {saved, walkedOn, loaded});
    EXPECT_EQ(r.Stop, TStop::FrameCount);
    const std::string slot = Tree.Read("save/save1.dat");
    EXPECT_FALSE(slot.empty());
    EXPECT_EQ(slot.size() % 256, 0u);
    EXPECT_EQ(Tree.Read("save/savesys.dat").size(), 256u);
    EXPECT_NE(Frame(saved).Pixels, Frame(walkedOn).Pixels);
    EXPECT_EQ(Frame(saved).Pixels, Frame(loaded).Pixels) << "the loaded game stands where it was saved";
}

TEST_F(Runner, OneSeedAndOneScriptGiveByteEqualDumps) {
    // Into a stand-in battle and out of it. The cover transitions before and after the battle are drawn from the
    // generator, so the dumps half-way through them tell the draws apart.
    TRoad road;
    road.Then(NewGame);
    const int64_t covering = road.Frame + 30;
    road.Then(WalkIntoBattle);
    const int64_t inBattle = road.Frame, uncovering = road.Frame + 30;
    road.Then(WinBattle);
    const int64_t after = road.Frame;
    const std::initializer_list<int64_t> dumped = {covering, inBattle, uncovering, after};
    auto run = [&](uint32_t seed) {
        Seed = seed;
        EXPECT_EQ(Run(road.Script, after, {}, dumped).Stop, TStop::FrameCount);
        std::string text;
        for (int64_t f : dumped)
            text += DumpText(f) + "--\n";
        return text;
    };
    const std::string first = run(1);
    EXPECT_EQ(first, run(1));
    EXPECT_NE(first, run(4)) << "another seed draws other transitions";
    EXPECT_EQ(Dump(inBattle).at("play.scene"), "TBattleInfo");
    const kvtest::TStateMap end = Dump(after);
    EXPECT_EQ(end.at("play.scene"), "TMapInfo");
    EXPECT_EQ(end.at("play.battles"), "1");
    EXPECT_EQ(end.at("play.last_battle_result"), "1");
}

TEST_F(Runner, ABadScriptIsAClearError) {
    EXPECT_THROW(Run("10 1 button 9 down\n", 10, {}), std::exception);
}

namespace {
// kvrun's command line on the scenario's tree: exit code and what it printed.
class CommandLine : public kvtest::TScenario {
protected:
    int Kvrun(std::vector<std::string> args, const std::string& script = "") {
        args.insert(args.begin(), {"--data", Tree.Dir()});
        if (!script.empty()) {
            Out.Write("input.txt", script);
            args.insert(args.end(), {"--input", Out.Dir() + "input.txt"});
        }
        std::ostringstream out, err;
        const int code = kvrun::RunCommandLine(args, out, err);
        Printed = out.str();
        Errors = err.str();
        return code;
    }
    std::string File(const char* name) const { return Out.Dir() + name; }

    std::string Printed, Errors;
};
} // namespace

TEST_F(CommandLine, ExitsNonZeroOnlyWhenAnOutputAskedForWasNeverWritten) {
    // F12 on the title at frame 30: the run ends after frame 29.
    const std::string quit = QuitFromTitle(30).Script;
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        std::string Script;
        int Code;
        const char* Says;  // on standard output
        const char* Warns; // on standard error ("" for nothing)
    } cases[] = {
        {"all frames run",
         {"--frames", "40", "--png", "40=" + File("a.png"), "--dump", "40=" + File("a.txt")},
         "",
         0,
         "frames: 40\n",
         ""},
        {"closed after the last output",
         {"--frames", "100", "--dump", "29=" + File("b.txt")},
         quit,
         0,
         "stopped after frame 29 of 100: the game closed",
         ""},
        {"closed before a picture",
         {"--frames", "100", "--png", "50=" + File("c.png")},
         quit,
         1,
         "stopped after frame 29 of 100: the game closed",
         "frame 50 was never reached"},
        {"closed before a dump",
         {"--frames", "100", "--dump", "30=" + File("d.txt")},
         quit,
         1,
         "the game closed",
         "frame 30 was never reached"},
        {"an output past the frame count",
         {"--frames", "10", "--dump", "11=" + File("e.txt")},
         "",
         1,
         "frames: 10",
         "frame 11 was never reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Kvrun(c.Args, c.Script), c.Code) << Errors;
        EXPECT_NE(Printed.find(c.Says), std::string::npos) << Printed;
        if (*c.Warns)
            EXPECT_NE(Errors.find(c.Warns), std::string::npos) << Errors;
        else
            EXPECT_EQ(Errors, "");
    }
}

TEST_F(CommandLine, AFatalReportSaysSoAndFails) {
    // A tree without the system archive fails at start-up.
    std::filesystem::remove_all(Tree.Path() / "spr");
    EXPECT_EQ(Kvrun({"--frames", "50"}), 1);
    EXPECT_NE(Printed.find("a fatal report halted the game"), std::string::npos) << Printed;
}

TEST_F(CommandLine, BadOptionsShowTheUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--seed", "12x"},
        {"--frames", "0"},
        {"--png", "0=" + File("x.png")},
        {"--dump", "5"},
        {"--dump", "5="},
        {"--bogus"},
        {"--frames"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_EQ(Kvrun(args), 2);
        EXPECT_NE(Errors.find("usage: kvrun"), std::string::npos);
    }
    EXPECT_EQ(Kvrun({"--seed", "4294967295", "--frames", "1"}), 0) << Errors;
}

TEST_F(CommandLine, AnUnwritableDumpIsAnError) {
    EXPECT_EQ(Kvrun({"--frames", "5", "--dump", "3=" + Out.Dir() + "no/such/folder/d.txt"}), 1);
    EXPECT_NE(Errors.find("Cannot write the state dump"), std::string::npos) << Errors;
}
