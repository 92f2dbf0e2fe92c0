// A story battle of the demo with its opening scene, in the running game: the town's sign west of the duel's asks
// for an event battle of type 1 against the hero's shadow; the shadow speaks in window 1 and holds for its least
// frames, Will answers in window 2 with window 1 dimmed, each waits for controller 1's
// confirm, and the scene sets flag 1 and never starts again while the fight goes on. The dump's battle section
// shows the monitor, the event and the flag.
#include "battle/uBattleEvent.h"
#include "battle/uBattleInfo.h"
#include "battle/uBattleState.h"
#include "core/uStateDump.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindow.h"
#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <string>

using namespace kvtest::road;

namespace {

// Until the monitors of the battle types exist, the opening's monitor stands in: event 1 while flag 1 is clear.
int32_t Opening() {
    return *battle::BattleFlagRefs[1] ? 0 : 1;
}

class BattleEventScene : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Saved = battle::BattleMonitors[1];
        if (!Saved) battle::BattleMonitors[1] = Opening;
    }
    void TearDown() override {
        battle::BattleMonitors[1] = Saved;
        THeadlessGame::TearDown();
    }
    static std::string Dumped(const std::string& key) {
        core::TStateWriter out;
        battle::WriteBattleState(out);
        for (const auto& [k, v] : out.Pairs)
            if (k == key) return v;
        return "(none)";
    }
    battle::TBattleMonitor Saved = nullptr;
};

// From the battle's start a confirm every 25 frames: a shorter wait than the shadow's 30 frames, so one press falls
// in them.
struct TOpeningRoad {
    TRoad Road;
    int64_t InBattle = Road.Then(NewGame).Then(ShadowsOpening).Frame;
    int64_t End = [this] {
        for (int32_t i = 0; i < 16; ++i)
            Road.Then(Tap(Confirm, 25));
        return Road.Frame;
    }();
};

} // namespace

TEST_F(BattleEventScene, TheShadowsOpeningSpeaksInBothWindowsWaitsForTheConfirmAndEndsForGood) {
    const TOpeningRoad r;
    StartScripted(r.Road.Script, 7);
    StepTo(r.InBattle);
    game::TPlayInfo& p = *game::PlayInfo;
    ASSERT_NE(p.Battle, nullptr);
    EXPECT_EQ(p.BattleRequest.BattleType, 1);
    battle::TBattleInfo& b = *p.Battle;
    battle::TBattleEventInfo& events = *b.EventInfo;
    game::TMessageWindow* w1 = b.MessageWindows[1];
    game::TMessageWindow* w2 = b.MessageWindows[2];
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(events.Monitor, 1);

    // The shadow has spoken since the battle came out of its cover, past its least frames: it waits.
    ASSERT_EQ(b.ActiveMessage, w1);
    EXPECT_TRUE(w1->PromptOn);
    EXPECT_EQ(w1->Name, rtl::SJ("影"));
    int32_t answerFrames = 0;
    bool dimmedWhileWillSpeaks = true;
    while (!events.Flags[1] && FramesRun < r.End) {
        StepFrames(1);
        if (b.ActiveMessage == w2) {
            ++answerFrames;
            dimmedWhileWillSpeaks =
                dimmedWhileWillSpeaks && w1->Shown && w1->Brightness == 192 && w2->Brightness == 255;
            EXPECT_EQ(Dumped("battle.event"), "1");
            EXPECT_EQ(Dumped("battle.monitor"), "1");
            EXPECT_EQ(Dumped("battle.flags"), "");
        }
    }
    ASSERT_EQ(events.Flags[1], 1) << "both messages were confirmed";
    EXPECT_GT(answerFrames, 0);
    EXPECT_TRUE(dimmedWhileWillSpeaks);
    EXPECT_EQ(w2->Lines[1], rtl::SJ("……これが、おれの影か。"));
    EXPECT_EQ(Dumped("battle.flags"), "1");
    EXPECT_EQ(Dumped("battle.event"), "0");
    EXPECT_FALSE(w1->Shown);
    EXPECT_FALSE(w2->Shown);

    // The fight goes on without the scene.
    for (int32_t f = 0; f < 120 && p.Battle; ++f) {
        StepFrames(1);
        EXPECT_EQ(events.CurrentEvent, 0);
        EXPECT_EQ(events.Running, 0);
    }
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}
