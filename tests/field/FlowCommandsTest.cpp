// The scene and flow commands in the event pass of the demo town: teleports, the map change at the end of the
// frame, the battle and the shop that answer false once and complete after the other scene, the fade across a
// map change, holding the player, run-event and the end of a script.
#include "EventFixture.h"

#include "audio/uMusic.h"
#include "field/uEventCommands.h"
#include "menu/uShopInfo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using fieldtest::TBranchCommand;
using fieldtest::TLogCommand;
using fieldtest::TWaitCommand;

// A command read from its line as the event file gives it ("code|fields|...").
template <typename T> std::unique_ptr<T> Line(const std::string& text) {
    // The code stays as the first field: "6|0 700 500 1 4" becomes "6" and "0 700 500 1 4", so a
    // test writes its line just as the event file has it. std::getline yields no empty field after
    // a last '|'.
    std::vector<std::string> fields;
    std::stringstream in(text);
    for (std::string f; std::getline(in, f, '|');)
        fields.push_back(f);
    auto c = std::make_unique<T>();
    c->Read(field::TCommandLine(std::move(fields)));
    return c;
}

// Notes LastBattleResult when it runs.
class TResultCommand : public field::TEventScriptObject {
public:
    // Only a reference is kept, so the test's vector must live as long as the script can still run
    // this command.
    explicit TResultCommand(std::vector<int32_t>& seen) : Seen(seen) {}
    // True completes the command within the pass and the script steps straight on; false would
    // hold the script here until a later pass.
    bool Execute(field::TEventSourceManager&) override {
        Seen.push_back(game::PlayInfo->LastBattleResult);
        return true;
    }
    std::vector<int32_t>& Seen;
};

// Two ways to get script 1 going: Automatic leaves the start to the event pass, which also starts
// the script again once it has ended, while Running marks the event as started by hand, so the
// script runs through once. Tests using Automatic therefore often end their script with a long
// TevtRunLimit.
class FlowCommands : public fieldtest::EventMap {
protected:
    // Event 1, automatic and invisible, runs script 1 made of `commands`.
    field::TEventSourceManager& Automatic(fieldtest::TCommands commands) {
        ReadEvents({"1|0 0 0 0 1", "|3 0 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/"});
        return Script(1, std::move(commands));
    }
    // Event 1, started by the action key far from the player, runs script 1 made of `commands` from now on.
    field::TEventSourceManager& Running(fieldtest::TCommands commands) {
        ReadEvents({"1|0 0 0 0 1", "|0 0 1 0 0|0 0 0 2 0 40 0|0 0 0 0|", "/"});
        // Nobody presses the action key in these tests, so the state that the key would have left
        // is written directly; the next Pass() then takes up the script.
        Map().RunningEvent = 1;
        Map().RunningPage = 1;
        return Script(1, std::move(commands));
    }
    // Whole frames of the root object.
    void Frames(int32_t n) { StepFrames(n); }
    // Frames until the battle has begun (at most 200).
    void UntilBattle() {
        // The bound keeps a battle that never starts from hanging the test. ASSERT_NE needs a
        // function returning void, so the helper can't hand the battle back and callers read it
        // from PlayInfo.
        for (int32_t i = 0; i < 200 && !game::PlayInfo->Battle; ++i)
            StepFrames(1);
        ASSERT_NE(game::PlayInfo->Battle, nullptr);
    }
    // Ends the battle as the battle engine does and steps until the map is the current scene again.
    void EndBattle(uint8_t result) {
        game::TPlayInfo& p = *game::PlayInfo;
        p.LastBattleResult = result;
        // Result and request are both set before the first step, so the frame that handles the
        // request already finds the outcome. The loop waits for the transition as well as the
        // battle, because the map is current again only after both are gone.
        p.BattleEndRequest = 1;
        for (int32_t i = 0; i < 300 && (p.Battle || p.Transition); ++i)
            StepFrames(1);
    }
    // Filled by the TLogCommand objects in the order they run. GoogleTest builds a new fixture for
    // each test, so it starts empty.
    std::vector<std::string> Log;
};

// The event starts at (200, 200), layer 1, facing 2, and the player stands at (500, 420) on layer
// 2. In the second case x and layer are -100 and come from the player, while y is given: the event
// lands at (500, 300) on layer 2 and turns to 8. Facings 5 and 0 both leave the 2.
TEST_F(FlowCommands, TeleportTakesThePlayersFieldsForMinusHundredAndTurnsOnlyForARealFacing) {
    struct TCase {
        const char* Line;
        float X, Y;
        uint8_t Layer;
        uint32_t Direction;
    } cases[] = {
        {"6|2 -100 -100 -100 5", 500, 420, 2, 2}, // the player's spot, unturned
        {"6|2 -100 300 -100 8", 500, 300, 2, 8},
        {"6|2 640 -100 1 0", 640, 420, 1, 2}, // facing 0 keeps it too
        {"6|2 100 120 3 9", 100, 120, 3, 9},
    };
    for (const TCase& c : cases) {
        // Read anew for each case, so the place, layer and facing left by the case before can't
        // pass for a result. The reference to the event is fetched after the reading for the same
        // reason.
        ReadEvents({"2|0 0 0 0 1", "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|", "/"});
        field::TEventObject& e = *Map().Events[2];
        e.Position = {200, 200, 0};
        e.Direction = 2;
        e.Layer = 1;
        Player().Position = {500, 420, 0};
        Player().Layer = 2;
        // An empty script is enough here: the command is called directly and its effect is read
        // from the map's event.
        field::TEventSourceManager script;
        EXPECT_TRUE(Line<field::TevtTeleport>(c.Line)->Execute(script)) << c.Line;
        EXPECT_EQ(e.Position.X, c.X) << c.Line;
        EXPECT_EQ(e.Position.Y, c.Y) << c.Line;
        EXPECT_EQ(e.Layer, c.Layer) << c.Line;
        EXPECT_EQ(e.Direction, c.Direction) << c.Line;
    }
}

TEST_F(FlowCommands, TeleportingThePlayerScrollsAtOnceAndTheShipOnATownMapOnlyStores) {
    field::TEventSourceManager script;
    Line<field::TevtTeleport>("6|0 700 500 1 4")->Execute(script);
    EXPECT_EQ(Player().Position.X, 700);
    EXPECT_EQ(Player().Direction, 4u);
    // No frame runs between the command and this check. The scroll puts the player in the middle
    // of a 640 by 480 view: 700 - 320 = 380 and 500 - 240 = 260.
    EXPECT_EQ(Map().ScrollX, 700 - 320);
    EXPECT_EQ(Map().ScrollY, 500 - 240);

    game::TPlayInfo& p = *game::PlayInfo;
    // The first number picks who is moved: -1 is the ship, 0 the player, and 2 in the test above
    // was event 2. On a town map the ship's place goes to PlayInfo alone.
    EXPECT_TRUE(Line<field::TevtTeleport>("6|-1 300 200 1 6")->Execute(script));
    EXPECT_EQ((std::array<int32_t, 3>{p.ShipX, p.ShipY, p.ShipFacing}), (std::array{300, 200, 6}));
    EXPECT_EQ(Player().Position.X, 700) << "nobody on the town map moves";
}

TEST_F(FlowCommands, AMapChangeHappensAtTheEndOfTheFrameAndTheCommandsAfterItNeverRun) {
    // A known facing from before the change, to be compared after it; the command's 5 must leave
    // it alone.
    Player().Direction = 4;
    Automatic(Commands(std::make_unique<TLogCommand>(Log, "before"), Line<field::TevtMapChange>("7|2 420 380 1 5"),
                       std::make_unique<TLogCommand>(Log, "after")));
    Pass();
    game::TPlayInfo& p = *game::PlayInfo;
    EXPECT_EQ(p.MapChangeRequest, 1);
    EXPECT_EQ(p.MapChangeTarget, 2);
    EXPECT_EQ(Player().Position.X, 420) << "the player stands on the entry before the change";
    // A second pass without the end of a frame: the request is still open, and the script must not
    // step on to "after" meanwhile.
    Pass();
    EXPECT_EQ(Log, (std::vector<std::string>{"before"})) << "the change waits for the end of the frame";

    Frames(1);
    EXPECT_EQ(p.MapChangeRequest, 0);
    EXPECT_EQ(Map().MapId, 2);
    EXPECT_EQ(Player().Position.X, 420);
    EXPECT_EQ(Player().Position.Y, 380);
    EXPECT_EQ(Player().Direction, 4u) << "facing 5 keeps the player's";
    // More frames on the new map show that the old script isn't taken up again there.
    Frames(5);
    EXPECT_EQ(Log, (std::vector<std::string>{"before"}));
}

TEST_F(FlowCommands, AFadeToFullAndAMapChangeKeepTheNewMapCoveredUntilAFadeBack) {
    // Steps of 51 reach 255 in five frames, well inside the limit of 10. A limit of 3 answers
    // false three times and completes on the fourth call (see the RunLimit test), so 10 completes
    // on the eleventh: still map 1 at frame 8, map 2 by frame 12.
    Automatic(Commands(Line<field::TevtFadeOut>("30|0 255 51"), Line<field::TevtRunLimit>("52|10"),
                       Line<field::TevtMapChange>("7|2 400 400 1 2")));
    Frames(8);
    EXPECT_EQ(Map().FadeColor.A, 255);
    EXPECT_EQ(Map().MapId, 1);
    Frames(4);
    ASSERT_EQ(Map().MapId, 2);
    EXPECT_EQ(Map().FadeColor.A, 255) << "covered from the new map's first frame";
    // Long enough for a fade of this speed to run several times over, so a cover that lifted by
    // itself would show up here.
    Frames(20);
    EXPECT_EQ(Map().FadeColor.A, 255);
    EXPECT_EQ(Map().FadeTarget, 255);

    field::TEventSourceManager script;
    // Execute only starts the fade and the frames carry it out: 255 - 5 * 51 = 0, where FadeActive
    // drops too.
    Line<field::TevtFadeOut>("30|0 0 51")->Execute(script);
    Frames(5);
    EXPECT_EQ(Map().FadeColor.A, 0);
    EXPECT_FALSE(Map().FadeActive);
}

// With continue set, all three results must lead on to the next command. The battle command is
// reached twice: the first call asks for the battle and holds the script, the second, back on the
// map, completes.
TEST_F(FlowCommands, AnEventBattleWaitsAndTheScriptGoesOnWithTheResultAfterIt) {
    for (uint8_t result : {1, 2, 3}) {
        SCOPED_TRACE(int(result));
        std::vector<int32_t> seen;
        if (Map().MapId != 1) game::PlayInfo->ChangeMap(1);
        // The loop reuses one map, so the actors of the round before are cleared first and the
        // player and followers are made afresh.
        Map().ClearActors();
        Map().MakePlayerAndFollowers();
        // The closing TevtRunLimit keeps the automatic script from ending. Without it the script
        // would start over and ask for a second battle, and the last checks of Busy and Requested
        // would fail.
        auto& script =
            Automatic(Commands(Line<field::TevtBattle>("9|0 1 2 11 1 1"), std::make_unique<TResultCommand>(seen),
                               Line<field::TevtRunLimit>("52|1000")));
        auto& battle = static_cast<field::TevtBattle&>(*script.Commands[0]);
        game::TPlayInfo& p = *game::PlayInfo;
        Frames(1);
        EXPECT_TRUE(battle.Requested);
        EXPECT_TRUE(Map().Busy) << "asked for";
        EXPECT_TRUE(Map().Frozen);
        // The request holds the opposite of the command's last number: continue 1 becomes
        // GameOverOnDefeat 0.
        EXPECT_EQ(p.BattleRequest.GameOverOnDefeat, 0) << "continue 1";
        EXPECT_EQ(p.BattleRequest.Stage, 2);
        EXPECT_EQ(p.BattleRequest.EscapeAllowed, 1);
        EXPECT_EQ(p.BattleRequest.Enemies[1].Id, p.EnemyParties[1].Members[1].Id);
        EXPECT_EQ(p.BattleRequest.Enemies[1].Facing, 6);
        EXPECT_EQ(p.BattleRequest.Party[1].Id, 1);
        UntilBattle();
        // The battle is on and the script still stands at its command, so the result has not been
        // noted.
        EXPECT_TRUE(seen.empty());
        EndBattle(result);
        ASSERT_EQ(p.ActiveChild, p.Map.get());
        // One map frame does it all: the command sees the battle over, clears Requested and
        // completes, and TResultCommand notes the result in the same pass.
        Frames(1);
        EXPECT_FALSE(battle.Requested);
        EXPECT_EQ(seen, (std::vector<int32_t>{result}));
        EXPECT_FALSE(Map().Busy) << "no second battle";
    }
}

TEST_F(FlowCommands, AnEventBattleWithoutContinueReturnsToTheTitleOnDefeat) {
    std::vector<int32_t> seen;
    // The line stops one number short of the one above. The missing continue counts as 0, so
    // GameOverOnDefeat is 1 and a defeat (result 2) leaves the script for good.
    Automatic(Commands(Line<field::TevtBattle>("9|0 1 1 11 1"), std::make_unique<TResultCommand>(seen)));
    Frames(1);
    EXPECT_EQ(game::PlayInfo->BattleRequest.GameOverOnDefeat, 1);
    UntilBattle();
    EndBattle(2);
    Frames(2);
    game::TPlayInfo& p = *game::PlayInfo;
    EXPECT_EQ(p.ActiveChild, p.Title.get());
    EXPECT_TRUE(seen.empty());
}

// Each round begins with the shop already open and ends with it open again, so the frame before
// the loop opens the first visit and the last frame of a round opens the next.
TEST_F(FlowCommands, AShopCompletesOnceClosedAndOpensAgainWhenReachedAgain) {
    auto& script = Automatic(Commands(Line<field::TevtShop>("20|1 2 81"), std::make_unique<TLogCommand>(Log, "bye")));
    auto& shop = static_cast<field::TevtShop&>(*script.Commands[0]);
    game::TPlayInfo& p = *game::PlayInfo;
    Frames(1);
    for (int32_t visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_NE(p.Shop, nullptr);
        EXPECT_EQ(p.ActiveChild, p.Shop.get());
        EXPECT_EQ(p.Shop->ReturnTo, p.Map.get());
        EXPECT_EQ(p.Shop->GoodsCount, 3);
        EXPECT_TRUE(shop.Opened);
        EXPECT_EQ(Log.size(), size_t(visit - 1));
        // Stands in for the player leaving. The next frame frees the shop and makes the map
        // current, but "bye" is logged only in the frame after, when the script's command is
        // called again.
        p.Shop->Finished = true;
        Frames(1);
        EXPECT_EQ(p.Shop, nullptr);
        EXPECT_EQ(p.ActiveChild, p.Map.get());
        Frames(1);
        EXPECT_EQ(Log.size(), size_t(visit)) << "the pass after the shop completes the command";
        // The automatic event starts its script again in the same pass: the shop opens again.
        EXPECT_TRUE(shop.Opened);
        EXPECT_EQ(p.ActiveChild, p.Shop.get());
    }
}

TEST_F(FlowCommands, RunLimitHoldsThePlayerForItsFramesAndZeroCompletesAtOnce) {
    field::TEventSourceManager script;
    // Blocked by hand, so that the limit of 0 has something to release; it must complete and free
    // the player in a single call.
    Map().InputBlocked = true;
    EXPECT_TRUE(Line<field::TevtRunLimit>("52|0")->Execute(script));
    EXPECT_FALSE(Map().InputBlocked);

    auto wait = Line<field::TevtRunLimit>("52|3");
    std::vector<bool> answers;
    // With 3, calls 0 to 2 answer false and block the player, and call 3 answers true and frees
    // him. Call 4 is a fresh start on the same object, so the counter must have been reset on
    // completion.
    for (int32_t call = 0; call < 5; ++call) {
        answers.push_back(wait->Execute(script));
        EXPECT_EQ(Map().InputBlocked, call != 3) << call;
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false})) << "and it starts over";
}

TEST_F(FlowCommands, MoveLimitHoldsThePlayerUntilThePassInWhichItsScriptHasEnded) {
    // TevtMoveLimit completes at once and leaves the block standing behind it. The wait holds the
    // script over the first pass and lets it end in the second, which also releases the player.
    Running(Commands(Line<field::TevtMoveLimit>("51|1"), std::make_unique<TWaitCommand>(2)));
    Pass();
    EXPECT_TRUE(Map().InputBlocked);
    EXPECT_EQ(Map().RunningEvent, 1);
    Pass();
    EXPECT_FALSE(Map().InputBlocked) << "the script ended in this pass";
    EXPECT_EQ(Map().RunningEvent, 0);
}

TEST_F(FlowCommands, AnEliminationInANestedBranchEndsTheWholeScriptInTheFrame) {
    // Built from the inside out, since a branch has to be filled before it is moved into the one
    // around it. At each of the three levels a log command follows the elimination, so a level
    // that failed to stop would show in Log.
    auto inner = std::make_unique<TBranchCommand>();
    inner->Branch.Commands.push_back(std::make_unique<TLogCommand>(Log, "inner"));
    inner->Branch.Commands.push_back(std::make_unique<field::TevtElimination>());
    inner->Branch.Commands.push_back(std::make_unique<TLogCommand>(Log, "inner after"));
    auto outer = std::make_unique<TBranchCommand>();
    outer->Branch.Commands.push_back(std::move(inner));
    outer->Branch.Commands.push_back(std::make_unique<TLogCommand>(Log, "outer after"));
    Running(Commands(std::move(outer), std::make_unique<TLogCommand>(Log, "script after")));
    Pass();
    EXPECT_EQ(Log, (std::vector<std::string>{"inner"}));
    EXPECT_EQ(Map().RunningEvent, 0);
    EXPECT_FALSE(Map().ScriptAbort) << "cleared at the end of the pass";
}

TEST_F(FlowCommands, RunEventRunsASubScriptToItsEndAndNeverRunsIntoARunningOne) {
    // Script 1 runs 2, which waits a frame; 2 runs 1 (the enclosing one) and itself; 9 does not exist.
    Automatic(Commands(std::make_unique<TLogCommand>(Log, "1"), Line<field::TevtRunEvent>("33|2"),
                       Line<field::TevtRunEvent>("33|9"), std::make_unique<TLogCommand>(Log, "1 end"),
                       Line<field::TevtRunLimit>("52|100")));
    Script(2, Commands(Line<field::TevtRunEvent>("33|1"), Line<field::TevtRunEvent>("33|2"),
                       std::make_unique<TLogCommand>(Log, "2"), std::make_unique<TWaitCommand>(2),
                       std::make_unique<TLogCommand>(Log, "2 end")));
    // In this pass script 1 logs and enters script 2, whose calls of 1 and of itself are passed
    // over because both are running. It logs "2" and stops at its wait, index 3.
    Pass();
    EXPECT_EQ(Log, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Map().Scripts[2]->ProgramCounter, 3) << "waiting in the sub-script";
    Pass();
    // The wait completes, script 2 runs out and its counter returns to 0. Script 1 goes on in the
    // same pass, passes over the missing 9 and then rests at its limit of 100, which keeps it from
    // starting again.
    EXPECT_EQ(Log, (std::vector<std::string>{"1", "2", "2 end", "1 end"}));
    EXPECT_EQ(Map().Scripts[2]->ProgramCounter, 0);
}

TEST_F(FlowCommands, ASoundNotLoadedIsLoadedForTheCallAndFreedAfterPlaying) {
    audio::TMusicInfo& music = *game::PlayInfo->Music;
    field::TEventSourceManager script;
    // Both preconditions matter: the test needs one sound that is not loaded and one that is, and
    // would prove nothing if the demo's sounds changed.
    ASSERT_FALSE(music.Waves[110]);
    ASSERT_TRUE(music.Waves[1]);
    music.Update();
    EXPECT_TRUE(Line<field::TevtSound>("17|110")->Execute(script));
    EXPECT_FALSE(music.Waves[110]) << "freed again";
    EXPECT_EQ(music.PlayedThisFrame[0].Sound, 110);
    EXPECT_EQ(music.PlayedThisFrame[0].Channel, 0);
    // No Update() lies between the two calls, so this sound takes the second place in
    // PlayedThisFrame.
    Line<field::TevtSound>("17|1")->Execute(script);
    EXPECT_TRUE(music.Waves[1]) << "a sound loaded before stays";
    EXPECT_EQ(music.PlayedThisFrame[1].Sound, 1);
}

TEST_F(FlowCommands, BgmPlaysOrStopsAndMarksTheEventsSong) {
    audio::TMusicInfo& music = *game::PlayInfo->Music;
    field::TEventSourceManager script;
    Line<field::TevtBGM>("16|2")->Execute(script);
    EXPECT_EQ(music.CurrentBgm, 2);
    EXPECT_EQ(Map().EventMusic, 2);
    // Stopping is marked as well: EventMusic becomes 0, which differs from the -1 that the inn
    // test in FlowRoadTest.cpp finds once the night is over.
    Line<field::TevtBGM>("16|0")->Execute(script);
    EXPECT_FALSE(music.BgmPlaying);
    EXPECT_EQ(Map().EventMusic, 0);
}

} // namespace
