// A story battle of the demo with its opening scene, in the running game: the town's sign west of the duel's asks
// for an event battle of type 1 against the hero's shadow; the shadow speaks in window 1 and holds for its least
// frames, Will answers in window 2 with window 1 dimmed, each waits for controller 1's
// confirm, and the scene sets flag 1 and never starts again while the fight goes on. The dump's battle section
// shows the monitor, the event and the flag. A trial of type 4 against the shadow is won at 30 % of its HP.
#include "battle/uBChr.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleInfo.h"
#include "battle/uBattleState.h"
#include "core/uStateDump.h"
#include "field/uMapInfo.h"
#include "game/uBattleRequest.h"
#include "game/uFieldWindow.h"
#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"
#include "support/DemoRoad.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>

using namespace kvtest::road;

namespace {

class BattleEventScene : public kvtest::THeadlessGame {
protected:
    static std::string Dumped(const std::string& key) {
        core::TStateWriter out;
        battle::WriteBattleState(out);
        for (const auto& [k, v] : out.Pairs)
            if (k == key) return v;
        return "(none)";
    }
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

// A trial of type 4 against the hero's shadow: no rewards, won as soon as the shadow is down to 30 % of its HP; the
// result screen ends the battle by itself and the town comes back.
TEST_F(BattleEventScene, ATrialOfTypeFourIsWonAtThirtyPercentWithoutRewardsAndReturnsToTheMap) {
    TRoad road;
    const int64_t onMap = road.Then(NewGame).Then(Wait(60)).Frame;
    StartScripted(road.Script, 7);
    StepTo(onMap);
    game::TPlayInfo& p = *game::PlayInfo;
    ASSERT_NE(p.Map, nullptr);
    game::TBattleRequest request;
    field::FillRequestParty(request, p.Party);
    game::FillEnemySlots(request, p.EnemyParties[6]);
    game::SetEventBattleRules(request, 4, 1, 11, 0, true);
    p.RequestBattle(request);
    const uint32_t experience = p.Characters[1]->Experience;
    const int32_t money = p.Money;
    const int32_t battles = p.Statistics.BattleCount;

    for (int32_t f = 0; f < 200 && !(p.Battle && p.ActiveChild == p.Battle.get() && !p.Transition); ++f)
        StepFrames(1);
    ASSERT_NE(p.Battle, nullptr);
    battle::TBattleInfo& b = *p.Battle;
    EXPECT_EQ(b.EventInfo->Monitor, 4);
    battle::TBCharaObject& shadow = *b.Enemies[1];
    // Above the bound the fight goes on.
    shadow.Vitals.HP = shadow.Vitals.MaxHP * 3 / 10 + 1;
    StepFrames(2);
    EXPECT_EQ(b.Over, 0);
    EXPECT_EQ(b.NoRewards, 1);
    shadow.Vitals.HP = shadow.Vitals.MaxHP * 3 / 10;
    StepFrames(1);
    EXPECT_EQ(b.Over, 1);
    EXPECT_EQ(b.Result, 1);

    for (int32_t f = 0; f < 900 && (p.Battle || p.Transition); ++f)
        StepFrames(1);
    EXPECT_EQ(p.Battle, nullptr) << "the result screen ends a battle without rewards by itself";
    EXPECT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(p.LastBattleResult, 1);
    EXPECT_EQ(p.Characters[1]->Experience, experience);
    EXPECT_EQ(p.Money, money);
    EXPECT_EQ(p.Statistics.BattleCount, battles + 1);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}
