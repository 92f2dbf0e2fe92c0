/*
 * Steps the game's root object through its scene changes: title, new game, maps, battles, and back
 * to the title or field. Tests raise requests on PlayInfo, which its Step serves at the end of a
 * frame or holds back while a transition runs; a battle is created or removed only once the cover
 * has finished. The fixture starts a fresh game on the title for each test, and tests then step a
 * fixed number of frames or wait for a condition. Many tables here count from 1, with 0 standing
 * for an empty place.
 */
#include "battle/uBChr.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindow.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uTransInfo.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "rtl/Numeric.h"
#include "support/HeadlessGame.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

using namespace game;

namespace {
// A battle of nobody against nothing on the demo's first stage.
TBattleRequest EmptyBattle() {
    // Tests that need such a battle to end set LastBattleResult and raise BattleEndRequest
    // themselves, since there are no fighters to decide it.
    TBattleRequest request;
    request.Stage = 1;
    return request;
}

class RootObject : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
    }
    void Frames(int n) { StepFrames(n); }
    // Runs frames until `done` holds, at most `limit`; the frames it took.
    template <typename F> int FramesUntil(F done, int limit = 2000) {
        // The condition is tested after each step, so at least one frame runs even if it held
        // beforehand. Reaching the limit gives -1; callers that ignore the result rely on the
        // checks that follow to notice.
        for (int i = 1; i <= limit; ++i) {
            PlayInfo->Step();
            if (done()) return i;
        }
        return -1;
    }
};

// A scene that records what reaches it.
class TRecorder : public core::TManagementObject {
public:
    void Step() override { ++Steps; }
    void Update() override {}
    void Draw() override {}
    int Steps = 0;
};
} // namespace

TEST_F(RootObject, StartsWithCharacterOneOnTheTitleAndDefaults) {
    TPlayInfo& p = *PlayInfo;
    EXPECT_EQ(p.ActiveChild, p.Title.get());
    EXPECT_EQ(p.Party.Joined[1], 1);
    EXPECT_EQ(p.Party.Active[1], 1);
    EXPECT_EQ(p.Party.Control[1], 1);
    EXPECT_EQ(p.Party.Control[2], 2);
    EXPECT_EQ(p.Party.MemberCount, 1);
    EXPECT_EQ(p.ShipFacing, 2);
    EXPECT_EQ(p.Options.MusicVolume, 8);
    EXPECT_EQ(p.Options.Difficulty, 2);
    EXPECT_EQ(p.Options.Controllers[4].ExtraButtons[3], 3);
    EXPECT_NE(p.Items[1], nullptr) << "the start-up tables are loaded";
    EXPECT_NE(p.Characters[12], nullptr);
    ASSERT_NE(p.Map, nullptr);
    // A map object exists even on the title, with number 0, so code running there may use Map
    // without a null check.
    EXPECT_EQ(p.Map->MapId, 0);
}

// Money is held between 0 and 99999999: 300 - 500 ends at 0, and 99999998 + 5 at the ceiling. At
// 999 hours the hour stays while minutes and seconds start again from 0, so the time drops back to
// 999:00:00 instead of stopping at 999:59:59.
TEST_F(RootObject, MoneyAndPlayTimeClamp) {
    TPlayInfo& p = *PlayInfo;
    p.Money = 300;
    p.AddMoney(-500);
    EXPECT_EQ(p.Money, 0);
    p.Money = 99999998;
    p.AddMoney(5);
    EXPECT_EQ(p.Money, 99999999);
    p.PlayTime = TPlayTime{999, 59, 59};
    p.TickPlayTime();
    EXPECT_EQ(p.PlayTime, (TPlayTime{999, 0, 0}));
    p.PlayTime = TPlayTime{1, 59, 59};
    p.TickPlayTime();
    EXPECT_EQ(p.PlayTime, (TPlayTime{2, 0, 0}));
}

TEST_F(RootObject, FrameSkipDecidesWhichFramesAreDrawn) {
    TPlayInfo& p = *PlayInfo;
    struct Case {
        uint8_t skip;
        bool worldMap;
        std::vector<int> skipped; // of frames 1..12
    } cases[] = {{1, false, {}},
                 {2, false, {6, 12}},
                 {4, false, {4, 8, 12}},
                 {6, false, {2, 4, 6, 8, 10, 12}},
                 {1, true, {1, 3, 5, 7, 9, 11}},
                 {2, true, {1, 2, 4, 5, 7, 8, 10, 11}}};
    // On ordinary maps the settings 2, 4 and 6 leave out each sixth, fourth and second frame. On
    // the world map 1 draws each second frame and 2 only each third. Nothing changes the map back
    // within the loop, so the world map's cases have to stay last.
    for (const auto& c : cases) {
        p.Options.FrameSkip = c.skip;
        if (c.worldMap) p.ChangeMap(0);
        std::vector<int> skipped;
        for (int f = 1; f <= 12; ++f) {
            // The count is set by hand because the decision depends on it, and stepping real
            // frames would bring in everything else a frame does.
            p.FrameCount = f;
            if (!p.IsDrawFrame()) skipped.push_back(f);
        }
        EXPECT_EQ(skipped, c.skipped) << int(c.skip) << (c.worldMap ? " world map" : "");
    }
}

TEST_F(RootObject, ThePauseSwitchFreezesTheSceneOnABlackScreen) {
    TRecorder scene;
    PlayInfo->ActiveChild = &scene;
    PlayInfo->Switches[0] = 1;
    // A paused frame is still presented, three frames making three presents, while the scene's
    // Step is not called. The pixel read below is opaque black at the middle of the screen.
    const auto presents = Form->Device().PresentCount();
    Frames(3);
    EXPECT_EQ(scene.Steps, 0);
    EXPECT_EQ(Form->Device().PresentCount(), presents + 3);
    EXPECT_EQ(Form->Device().BackBuffer().At(320, 240), 0xFF000000u);
    PlayInfo->Switches[0] = 0;
    Frames(1);
    EXPECT_EQ(scene.Steps, 1);
    // The recorder is a local object that ActiveChild merely points at, so the title is put back
    // before it disappears.
    PlayInfo->ActiveChild = PlayInfo->Title.get();
}

TEST_F(RootObject, ANewGameStartsOnMapOneWithTheStartParty) {
    TPlayInfo& p = *PlayInfo;
    // Leftovers from before, which the new game has to wipe: the money and switch 5 are both
    // checked to be 0 afterwards.
    p.Money = 50;
    p.Switches[5] = 1;
    p.NewGame();
    EXPECT_EQ(p.Title, nullptr);
    ASSERT_NE(p.Map, nullptr);
    EXPECT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(p.Map->MapId, 1);
    EXPECT_EQ((std::array{p.Map->Player->Position.X, p.Map->Player->Position.Y}), (std::array{400.0f, 400.0f}));
    EXPECT_EQ(p.Money, 0);
    EXPECT_EQ(p.Switches[5], 0);
    EXPECT_EQ(p.ItemBox.Slots[1], (core::TItemBoxSlot{1, 5, 0}));
    // Character 1 at level 5 and character 12 at level 14; the others at level 1.
    EXPECT_EQ(p.Characters[1]->Level, 5);
    EXPECT_EQ(p.Characters[2]->Level, 1);
    EXPECT_EQ(p.Characters[12]->Level, 14);
    EXPECT_EQ(p.Characters[1]->Equipment[1], 200);
    EXPECT_EQ(p.Characters[1]->Equipment[3], 400);
    EXPECT_EQ(p.Characters[1]->BattleSettings.MagicShortcuts[2], 30);
    EXPECT_EQ(p.Characters[1]->BattleSettings.SkillShortcuts[1], 11);
    EXPECT_EQ(p.Characters[2]->BattleSettings.Distance, 3);
    EXPECT_EQ(p.Characters[9]->BattleSettings.Distance, 2);
    EXPECT_GT(p.Characters[1]->FindMagic(30), 0);
    EXPECT_EQ(p.CountEquippedInParty(350), 1);
    EXPECT_EQ(p.CountEquippedInParty(351), 0);
}

TEST_F(RootObject, ChangeMapKeepsTheObjectBetweenTownsAndMakesNewOnesForTheWorldMap) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    field::TMapInfo* town = p.Map.get();
    p.Map->FadeActive = true;
    p.Map->EncounterMax = 400;
    p.Map->EncounterCountdown = 200; // half left
    p.LocationWindow->Shown = true;
    // The dungeon draws its countdown, (6 + Random(7)) x 3, from this seed.
    rtl::RandSeed = 77;
    const int32_t drawn = (6 + rtl::Random(7)) * 3;
    rtl::RandSeed = 77;
    p.ChangeMap(2);
    EXPECT_FALSE(p.LocationWindow->Shown) << "the old map's place name is hidden";
    EXPECT_EQ(p.Map.get(), town) << "town to town reuses the scene";
    EXPECT_TRUE(p.Map->FadeActive);
    // Half of the old countdown was left, and the tenth added makes 0.6 of the new one. A draw of
    // 30, for instance, becomes 18.
    EXPECT_EQ(p.Map->EncounterCountdown, int32_t(rtl::Round(float(drawn) * 0.6f)));
    p.ChangeMap(0);
    EXPECT_NE(field::WorldMap, nullptr);
    // The world map is held by Map like the other maps, and the global pointer only names it. That
    // pointer must be null again once Map holds a town, or it would refer to a destroyed object.
    EXPECT_EQ(p.Map.get(), field::WorldMap);
    p.ChangeMap(1);
    EXPECT_EQ(field::WorldMap, nullptr);
    EXPECT_EQ(p.Map->MapId, 1);
    EXPECT_TRUE(p.Map->InputBlocked);
}

// The result depends on where rounding happens. For 2 of 25 the exact share is 0.08 + 0.1 = 0.18,
// and 75 times that is 13.5, which would round to the even 14; in Singles the product falls just
// short and gives 13. An old maximum of 0 must not be divided by, and it counts as a full
// countdown.
TEST(EncounterCountdown, AMapChangeScalesTheNewCountdownByTheOldFractionPlusATenthInSingles) {
    // The fraction is a Single; the tenth meets it at full precision and the sum is rounded once.
    struct Case {
        int32_t OldCountdown, OldMax, NewCountdown, Expected;
    } cases[] = {
        {1, 7, 35, 8},        // 35 x 0.24285715 is 8.5 exactly: the even neighbour
        {2, 15, 45, 10},      // 10.5
        {2, 25, 75, 13},      // 13.499999
        {200, 400, 300, 180}, // a tenth more than half
        {0, 300, 333, 33},    // only the tenth
        {9, 10, 333, 333},    // at most the full countdown
        {5, 0, 333, 333},     // no maximum counts as all left
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarriedEncounterCountdown(c.OldCountdown, c.OldMax, c.NewCountdown), c.Expected)
            << c.OldCountdown << " of " << c.OldMax << ", new " << c.NewCountdown;
}

TEST_F(RootObject, ABattleRunsFromRequestToTheFieldAgain) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    TBattleRequest request = EmptyBattle();
    request.Party[1].Id = 1;
    request.Party[1].X = 450;
    request.Party[1].Z = 120;
    request.Party[1].Facing = 4;
    request.Enemies[1].Id = 3;
    request.Enemies[1].X = 150;
    request.Enemies[1].Z = 120;
    request.Enemies[1].Facing = 6;
    p.RequestBattle(request);
    // The request marks the map busy at once, before any frame has run. Freezing it and starting
    // the cover wait for the next step.
    EXPECT_TRUE(p.Map->Busy);
    Frames(1);
    EXPECT_TRUE(p.Map->Frozen);
    ASSERT_NE(p.Transition, nullptr) << "a cover transition starts at the end of the request's frame";
    // The battle object appears only when the cover is complete, so the field is never seen being
    // replaced. The count of over 30 frames shows the cover was really played.
    const int toBattle = FramesUntil([&] { return p.Battle != nullptr; });
    EXPECT_GT(toBattle, 30);
    EXPECT_EQ(p.ActiveChild, p.Battle.get());
    ASSERT_NE(p.Battle->Enemies[1], nullptr);
    EXPECT_EQ(p.Battle->Enemies[1]->Number, 3);
    ASSERT_NE(p.Battle->Players[1], nullptr);
    EXPECT_EQ(p.Battle->Players[1]->Number, 1);
    EXPECT_EQ(p.Statistics.BattleCount, 1);
    ASSERT_NE(p.Transition, nullptr) << "the battle is revealed";
    // The goblin falls at once; a battle without rewards closes its result screen by itself, and the field
    // comes back under a reveal.
    p.Battle->NoRewards = 1;
    battle::TBCharaObject& goblin = *p.Battle->Enemies[1];
    // Taking away exactly the HP left brings the goblin to 0. With no other enemy standing the
    // battle is over within this very call, before another step.
    goblin.AddHP(-goblin.Vitals.HP, false);
    EXPECT_EQ(p.Battle->Over, 1);
    const int toField = FramesUntil([&] { return p.Battle == nullptr; });
    EXPECT_GT(toField, 120 + 90) << "the fighters' rest and the result screen's own time";
    EXPECT_EQ(p.LastBattleResult, 1);
    EXPECT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_FALSE(p.Map->Busy);
    EXPECT_FALSE(p.Map->Frozen);
}

TEST_F(RootObject, ABattleRequestWaitsForARunningTransition) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    // Set directly, so that a transition is already running when the battle is asked for.
    p.Transition = std::make_unique<TTransInfo1>(1, 2);
    p.RequestBattle(EmptyBattle());
    Frames(1);
    EXPECT_EQ(p.BattleStartRequest, 1) << "the request stays raised while the transition runs";
    EXPECT_TRUE(p.Map->Frozen);
    // The request drops to 0 in the frame it is served, so the transition found right afterwards
    // is the battle's own cover and not the one set above.
    FramesUntil([&] { return p.BattleStartRequest == 0; });
    EXPECT_NE(p.Transition, nullptr);
}

TEST_F(RootObject, ABattleEndIsNeverLostToARunningTransition) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    p.RequestBattle(EmptyBattle());
    FramesUntil([&] { return p.Battle != nullptr; });
    ASSERT_NE(p.Transition, nullptr) << "the reveal runs";
    p.LastBattleResult = 1;
    // Raised while the reveal still runs. It must stay raised until the reveal is done; if it were
    // cleared unserved, the battle would never end and FramesUntil would return -1.
    p.BattleEndRequest = 1;
    Frames(1);
    EXPECT_EQ(p.BattleEndRequest, 1);
    EXPECT_NE(FramesUntil([&] { return p.Battle == nullptr; }), -1) << "the battle still ends";
}

TEST_F(RootObject, ALostBattleThatEndsTheGameGoesStraightToTheTitle) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    TBattleRequest request = EmptyBattle();
    request.GameOverOnDefeat = 1;
    p.RequestBattle(request);
    FramesUntil([&] { return p.Battle != nullptr; });
    // Nobody fights here, so the defeat is written both into the battle and into the root object,
    // as 2.
    p.Battle->Result = 2;
    p.LastBattleResult = 2;
    p.BattleEndRequest = 1;
    // Returns in the very frame the battle disappears. The checks below therefore show that the
    // title is active without a single frame of the field in between.
    FramesUntil([&] { return p.Battle == nullptr; });
    EXPECT_EQ(p.ActiveChild, p.Title.get()) << "in the same frame the cover finished";
    EXPECT_EQ(p.Map->MapId, 0);
}

TEST_F(RootObject, ReturnToTitleLeavesNothingBehind) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    // Several requests stand at once, and the return to the title has to win over them and clear
    // them. The muted sounds are part of the state it must undo as well.
    p.RequestBattle(EmptyBattle());
    p.MapChangeRequest = 1;
    p.Music->SoundsMuted = true;
    p.ReturnToTitleRequest = 1;
    Frames(1);
    EXPECT_EQ(p.ActiveChild, p.Title.get());
    EXPECT_EQ(p.Battle, nullptr);
    EXPECT_EQ(p.Transition, nullptr);
    EXPECT_EQ(p.BattleStartRequest, 0);
    EXPECT_EQ(p.MapChangeRequest, 0);
    EXPECT_FALSE(p.Music->SoundsMuted);
    EXPECT_EQ(p.Map->MapId, 0);
    Frames(5);
    EXPECT_EQ(p.ActiveChild, p.Title.get()) << "no stale request acts on the new title";
}

TEST_F(RootObject, RequestsPendingUnderATransitionDoNotActOnTheTitle) {
    // The screen-mode switch returns to the title at once, whatever the field had asked for.
    struct Case {
        const char* Name;
        std::function<void(TPlayInfo&)> Ask;
    } cases[] = {
        {"battle start", [](TPlayInfo& p) { p.RequestBattle(EmptyBattle()); }},
        {"battle end", [](TPlayInfo& p) { p.BattleEndRequest = 1; }},
        {"map change",
         [](TPlayInfo& p) {
             p.MapChangeTarget = 2;
             p.MapChangeRequest = 1;
         }},
    };
    TPlayInfo& p = *PlayInfo;
    for (const Case& c : cases) {
        p.NewGame();
        // A transition keeps the case's request from being served, so it is still pending when the
        // title is called for directly.
        p.Transition = std::make_unique<TTransInfo1>(0, 4);
        Frames(1);
        c.Ask(p);
        ASSERT_NE(p.Transition, nullptr) << c.Name;
        p.ReturnToTitle();
        // Long enough for a forgotten request to play its cover and bring up a battle or another
        // map, which would show in the checks below.
        Frames(200);
        EXPECT_EQ(p.ActiveChild, p.Title.get()) << c.Name;
        EXPECT_FALSE(p.Battle) << c.Name << ": no battle from the title";
        EXPECT_EQ(p.Map->MapId, 0) << c.Name;
    }
}

TEST_F(RootObject, F12OnAMapAsksForTheTitle) {
    PlayInfo->NewGame();
    // The key only raises the request. The scene changes in the next step, not inside the key
    // handler.
    Form->FormKeyDown(123);
    EXPECT_EQ(PlayInfo->ReturnToTitleRequest, 1);
    Frames(1);
    EXPECT_EQ(PlayInfo->ActiveChild, PlayInfo->Title.get());
}

TEST_F(RootObject, PartyPresetsAndMemberQueries) {
    TPlayInfo& p = *PlayInfo;
    TPartyPreset& preset = p.PartyPresets[2];
    preset.Members[1] = 4;
    preset.Members[2] = 7;
    // The damaged entry is dropped and not counted, so the preset's three members become a party
    // of two. The preset replaces the party instead of adding to it, which is why character 1 is
    // no longer joined.
    preset.Members[3] = 99; // damaged: no such character
    preset.MemberCount = 3;
    preset.ActiveCount = 1;
    p.ApplyPartyPreset(2);
    EXPECT_EQ(p.CurrentPartyPreset, 2);
    EXPECT_EQ(p.Party.Joined[4], 1);
    EXPECT_EQ(p.Party.Joined[7], 1);
    EXPECT_EQ(p.Party.Joined[1], 0);
    EXPECT_EQ(p.Party.Order[2], 7);
    EXPECT_EQ(p.Party.Active[1], 4);
    EXPECT_EQ(p.Party.Active[2], 0);
    EXPECT_EQ(p.Party.MemberCount, 2);
    EXPECT_TRUE(p.IsActiveMember(4));
    EXPECT_FALSE(p.IsActiveMember(7));
    // Empty places of Active hold 0, so a plain search for 0 would find one. Numbers that are no
    // character, 0 and 13, must be answered with false.
    EXPECT_FALSE(p.IsActiveMember(0));
    EXPECT_FALSE(p.IsActiveMember(13));
}

TEST_F(RootObject, RestartKeepingGrowthKeepsTheStorySwitchesAndDropsTheStoryItems) {
    TPlayInfo& p = *PlayInfo;
    p.Switches[799] = 1;
    p.Switches[800] = 1;
    p.Switches[899] = 1;
    p.Variables[51] = 9;
    p.Variables[50] = 9;
    p.Money = 1234;
    p.ItemBox.AddItem(50, 1);
    p.ItemBox.AddItem(7, 2);
    p.ItemBox.AddItem(510, 1);
    p.ShipX = 5;
    p.NewGame();
    // Puts item 7 on by hand in a place the start equipment leaves empty. The restart has to move
    // it into the box, not lose it, and leave the place at 0.
    p.Characters[1]->Equipment[4] = 7;
    p.Characters[1]->Level = 30;
    p.Money = 1234;
    p.Switches[799] = 1;
    p.Switches[800] = 1;
    p.Switches[899] = 1;
    p.Variables[51] = 9;
    p.Variables[50] = 9;
    p.ItemBox.AddItem(50, 1);
    p.ItemBox.AddItem(510, 1);
    p.ResetKeepingGrowth();
    // The checks sit on the borders of what is kept: switch 799 is cleared while 800 and 899 stay,
    // and variable 50 is cleared while 51 stays.
    EXPECT_EQ(p.Switches[799], 0);
    EXPECT_EQ(p.Switches[800], 1);
    EXPECT_EQ(p.Switches[899], 1);
    EXPECT_EQ(p.Variables[51], 9);
    EXPECT_EQ(p.Variables[50], 0);
    EXPECT_EQ(p.Money, 1234);
    EXPECT_LE(p.ItemBox.FindSlot(50), 0);
    EXPECT_LE(p.ItemBox.FindSlot(510), 0);
    EXPECT_GT(p.ItemBox.FindSlot(7), 0) << "the equipped item went into the box";
    // Item 200 is both in the box and worn again: the piece worn before went into the box, and the
    // start equipment was then put on afresh.
    EXPECT_GT(p.ItemBox.FindSlot(200), 0);
    EXPECT_EQ(p.Characters[1]->Equipment[1], 200);
    EXPECT_EQ(p.Characters[1]->Equipment[4], 0);
    EXPECT_EQ(p.Characters[1]->Level, 30) << "growth stays";
    EXPECT_EQ(p.ShipX, 0);
}

TEST_F(RootObject, ABattleEndGivesEveryActorOfTheFieldItsSpritesAgain) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    p.ChangeMap(2);
    // An event in a figure of its own besides the player (and the followers, who wear none).
    field::TEventObject& event = p.Map->AddActor<field::TEventObject>();
    event.SetGraphic(2);
    p.Map->Events[1] = &event;
    p.RequestBattle(EmptyBattle());
    FramesUntil([&] { return p.Battle != nullptr; });
    p.LastBattleResult = 1;
    p.BattleEndRequest = 1;
    ASSERT_NE(FramesUntil([&] { return p.Battle == nullptr; }), -1);
    // The cache was emptied twice; a set an actor still names must be one the cache holds now.
    auto cached = [&](const render::TGraphicSet* set) {
        for (const auto& [path, held] : p.SurfaceBox->GraphicSets)
            if (held.get() == set) return true;
        return false;
    };
    for (const auto& actor : p.Map->Actors) {
        // An actor without a graphic wears no sprites, so there is nothing to restore.
        if (actor->Graphic <= 0) continue;
        ASSERT_NE(actor->Sprites, nullptr);
        EXPECT_TRUE(cached(actor->Sprites)) << "actor of graphic " << actor->Graphic;
    }
    EXPECT_EQ(p.Map->Events[1]->Graphic, 2);
}

namespace {
// A game whose controller 1 is set by hand.
class HeldPad : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start(&Pad);
    }
    platform::input::TFixedInputBackend Pad;
};
} // namespace

TEST_F(HeldPad, ThePlayerWalksFourPixelsAFrame) {
    TPlayInfo& p = *PlayInfo;
    p.NewGame();
    StepFrames(2); // the first event pass releases the input block
    const float x = p.Map->Player->Position.X;
    // The state stays as set until changed, so the direction is held through all ten frames: 10 x
    // 4 = 40 pixels. Walking before the input block is released would lose some of them.
    Pad.State(platform::input::FirstPadDevice).X = 1;
    StepFrames(10);
    EXPECT_FLOAT_EQ(p.Map->Player->Position.X - x, 40.0f);
}

TEST_F(RootObject, TheCampMenuPanelsAreBoundAgainWheneverThePartyChanges) {
    TPlayInfo& p = *PlayInfo;
    auto& panels = *p.StatusInfo->PlayerInfoManager;
    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"a new game", [&] { p.ResetNewGameData(); }},
        {"a restart keeping growth", [&] { p.ResetKeepingGrowth(); }},
        {"a party preset", [&] { p.ApplyPartyPreset(1); }},
    };
    // The first panel shows the party's first character, the second the nobody of an empty place.
    auto expectBound = [&](const char* what) {
        // The first character is read at the time of the check, because each change leads to a
        // different party. The pointers are compared for identity, so a panel still bound to a
        // character object since replaced would fail.
        const int32_t c = p.Party.Order[1];
        EXPECT_EQ(panels.Panels[1]->PlayerData, p.Characters[c].get()) << what;
        EXPECT_EQ(panels.Panels[1]->PlaceNumber, 1) << what;
        EXPECT_EQ(panels.Panels[1]->NamePicture, p.Characters[c]->NameTextureLarge.get()) << what;
        EXPECT_EQ(panels.Panels[1]->FacePicture, p.StatusInfo->FacePictures[c].get()) << what;
        EXPECT_EQ(panels.Panels[2]->PlayerData, nullptr) << what;
    };
    for (const TCase& c : cases) {
        p.Party.Order.Fill(0);
        p.Party.Order[1] = 5;
        p.Party.Order[2] = 6;
        p.PartyPresets[1].Members[1] = 3; // a figure of the demo's, whose graphic the next map shows
        p.PartyPresets[1].MemberCount = 1;
        // Binds the panels to characters 5 and 6 first. Otherwise a binding left right by the case
        // before could hide a change that fails to bind them again.
        panels.RefreshMembers();
        c.Change();
        expectBound(c.What);
    }
    p.NewGame();
    p.RequestBattle(EmptyBattle());
    FramesUntil([&] { return p.Battle != nullptr; });
    // Changed during the battle without refreshing the panels, so only the battle's end can bring
    // them to character 4.
    p.Party.Order[1] = 4;
    p.LastBattleResult = 1;
    p.BattleEndRequest = 1;
    FramesUntil([&] { return p.Battle == nullptr; });
    expectBound("a battle's end");
}
