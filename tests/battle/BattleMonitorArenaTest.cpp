// The survival battle and the endless arena: the enemy slots that open as time goes on, the enemies that arrive in
// empty ones, the 480 frames an emptied slot waits, the arena's window of kinds, and the timers that carry over
// into the next such battle.
#include "MonitorFixture.h"

#include "battle/uBEnemy.h"
#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace battle;

namespace {

// Runs a monitor by its number, 16 for the survival battle and 25 for the arena, and looks at the
// enemy slots between calls.
class BattleMonitorArena : public kvtest::TMonitorFixture {
protected:
    // The frame (counted from the monitor's first) in which each of slots 1..8 was first filled, 0 for never.
    std::vector<int32_t> FirstFilled(int32_t monitor, int32_t frames) {
        // Nine entries let the index be the slot number; entry 0 is not written, which is why the
        // expected list begins with an extra 0.
        std::vector<int32_t> first(9, 0);
        for (int32_t f = 1; f <= frames; ++f) {
            // One frame per call keeps the recorded frame exact. A slot that was filled beforehand
            // is recorded as 1.
            MonitorFrames(monitor, 1);
            for (int32_t k = 1; k <= 8; ++k)
                if (first[size_t(k)] == 0 && Battle->Enemies[k]) first[size_t(k)] = f;
        }
        return first;
    }
    // Every enemy in slots from..to leaves as beaten.
    void Beat(int32_t from, int32_t to) {
        for (int32_t k = from; k <= to; ++k)
            if (TBCharaObject* enemy = Battle->Enemies[k]) {
                enemy->Alive = 0;
                // An enemy down for 60 frames still keeps its slot, so 61 makes the next monitor
                // frame clear it. Until that frame runs the slot stays occupied.
                enemy->DeathFrames = 61;
            }
    }
};

TEST_F(BattleMonitorArena, SurvivalOpensSlotTwoAtFrame500AndOneMoreEvery1500Frames) {
    kvtest::TTestFighter& keeper = EnemyAt(1);
    const std::vector<int32_t> first = FirstFilled(16, 8100);
    // Slot k opens at 500 + 1500 * (k - 2): slot 7 at 8000, while slot 8 would need frame 9500 and
    // so stays 0 within these 8100. Slot 1 shows 1 because the keeper is already there.
    EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 500, 2000, 3500, 5000, 6500, 8000, 0}));
    EXPECT_EQ(MonitorState.MonitorSlots, 7);
    EXPECT_EQ(keeper.Position.Y, -500.0f) << "the first enemy waits out of sight";
    for (int32_t kind = 56; kind <= 59; ++kind)
        EXPECT_NE(Battle->FindPreloadedEnemy(kind), nullptr) << kind;
    for (int32_t k = 2; k <= 7; ++k) {
        const TBCharaObject& enemy = *Battle->Enemies[k];
        EXPECT_EQ(Battle->Request.Enemies[k].Id, enemy.Number) << "slot " << k;
        EXPECT_EQ(enemy.TeamSlot, k);
        EXPECT_EQ(enemy.Team, 2);
        EXPECT_EQ(enemy.Stage, Battle->Stage.get());
    }
}

TEST_F(BattleMonitorArena, SurvivalEnemiesPayNothingAndTheBurrowerComesOutOfTheFloor) {
    EnemyAt(1);
    MonitorFrames(16, 500);
    std::set<int32_t> kinds;
    // Forty arrivals are collected so that the set at the end can be expected to hold all four
    // kinds.
    for (int32_t round = 0; round < 40; ++round) {
        const auto* enemy = dynamic_cast<const TBEnemyObject*>(Battle->Enemies[2]);
        ASSERT_NE(enemy, nullptr) << "round " << round;
        kinds.insert(enemy->Number);
        EXPECT_EQ(enemy->Experience, 0);
        EXPECT_EQ(enemy->Money, 0);
        EXPECT_EQ(enemy->DropChance, 0);
        // Kind 59 starts at height 0 and already on the ground; the other three start at -100 and
        // have yet to land.
        const bool burrower = enemy->Number == 59;
        EXPECT_EQ(enemy->Position.Y, burrower ? 0.0f : -100.0f) << enemy->Number;
        EXPECT_EQ(enemy->OnGround, burrower ? 1 : 0) << enemy->Number;
        EXPECT_TRUE(Stage->InWalkArea(int32_t(enemy->Position.X), int32_t(enemy->Position.Z)));
        Beat(2, 2);
        // One frame clears the slot and sets its timer to 480, 480 frames run the timer down, and
        // one more brings the next enemy: 482.
        MonitorFrames(16, 482);
    }
    EXPECT_EQ(kinds, (std::set<int32_t>{56, 57, 58, 59}));
}

TEST_F(BattleMonitorArena, AnEmptiedSlotIsRefilled480FramesLater) {
    for (int32_t monitor : {16, 25}) {
        Flags.Fill(0);
        Battle->Enemies.Fill(nullptr);
        // Respawn timers outlive a battle, so without this the second pass would start with what
        // the survival pass left in them.
        ResetMonitorState();
        EnemyAt(1).Alive = monitor == 16 ? 1 : 0;
        if (monitor == 25) {
            // The arena's slot 1 stays taken, so that slot 2's wait is its own.
            Battle->Enemies[1] = nullptr;
            // Frame 900 is second 15, when the arena opens its second slot; the survival battle
            // needs only 500 frames for the same.
            MonitorFrames(25, 900);
            ASSERT_NE(Battle->Enemies[2], nullptr);
        } else {
            MonitorFrames(16, 500);
        }
        TBCharaObject* beaten = Battle->Enemies[2];
        ASSERT_NE(beaten, nullptr) << "monitor " << monitor;
        beaten->Alive = 0;
        // The last frame count at which a beaten enemy still stays, checked before 61 to pin the
        // limit from both sides.
        beaten->DeathFrames = 60;
        MonitorFrames(monitor, 1);
        EXPECT_EQ(Battle->Enemies[2], beaten) << "monitor " << monitor << ": down for 60 frames stays";
        beaten->DeathFrames = 61;
        MonitorFrames(monitor, 1);
        EXPECT_EQ(Battle->Enemies[2], nullptr) << "monitor " << monitor;
        EXPECT_EQ(Battle->Request.Enemies[2].Id, 0);
        EXPECT_EQ(MonitorState.RespawnTimers[2], 480);
        // These frames bring the timer from 480 to 0 with the slot still empty; the arrival takes
        // a frame of its own after that.
        MonitorFrames(monitor, 480);
        EXPECT_EQ(Battle->Enemies[2], nullptr) << "monitor " << monitor;
        MonitorFrames(monitor, 1);
        EXPECT_NE(Battle->Enemies[2], nullptr) << "monitor " << monitor;
    }
}

TEST_F(BattleMonitorArena, NoEnemyArrivesWhileTheBattleIsPausedOrDecided) {
    kvtest::TTestFighter& keeper = EnemyAt(1);
    // One frame short of slot 2's opening, so a single unhindered frame would bring an enemy and
    // each condition below is tested where it matters.
    MonitorFrames(16, 499);
    Battle->Paused = 1;
    MonitorFrames(16, 10);
    EXPECT_EQ(MonitorState.MonitorFrames, 499) << "paused frames are not counted";
    Battle->Paused = 0;
    keeper.Alive = 0;
    MonitorFrames(16, 10);
    EXPECT_EQ(Battle->Enemies[2], nullptr) << "not with the first enemy down";
    keeper.Alive = 1;
    Battle->Over = 1;
    MonitorFrames(16, 10);
    EXPECT_EQ(Battle->Enemies[2], nullptr) << "not once the battle is decided";
    Battle->Over = 0;
    // With the keeper up and the battle undecided again, one frame is enough, which shows that the
    // earlier waits came from those conditions.
    MonitorFrames(16, 1);
    EXPECT_NE(Battle->Enemies[2], nullptr);

    Flags.Fill(0);
    Battle->Enemies.Fill(nullptr);
    MonitorFrames(25, 1);
    ASSERT_NE(Battle->Enemies[1], nullptr);
    Battle->Paused = 1;
    // A hundred frames are more than one second of 60, so ArenaSeconds would have reached 1 had
    // paused frames counted.
    MonitorFrames(25, 100);
    EXPECT_EQ(MonitorState.MonitorFrames, 1);
    EXPECT_EQ(MonitorState.ArenaSeconds, 0);
}

TEST_F(BattleMonitorArena, TheRespawnTimersCarryOverIntoTheNextSurvivalBattle) {
    // The last survival battle ended with slot 2 emptied 380 frames before.
    MonitorState.RespawnTimers[2] = 100;
    // Carried over, this count would open slots 2 to 4 at once and let the timer run out well
    // within the 500 frames below.
    MonitorState.MonitorFrames = 4000;
    EnemyAt(1);
    MonitorFrames(16, 500);
    EXPECT_EQ(MonitorState.MonitorFrames, 500) << "the first frame counts from the start again";
    EXPECT_EQ(Battle->Enemies[2], nullptr);
    // The timer stands still while its slot is closed and first drops in frame 500, when slot 2
    // opens. The enemy therefore comes at frame 600 instead of 500.
    EXPECT_EQ(MonitorState.RespawnTimers[2], 99);
    MonitorFrames(16, 99);
    EXPECT_EQ(Battle->Enemies[2], nullptr);
    MonitorFrames(16, 1);
    EXPECT_NE(Battle->Enemies[2], nullptr);
}

TEST_F(BattleMonitorArena, TheArenaStartsAfreshButKeepsTheLastArenasTimers) {
    // What the last arena battle left behind.
    MonitorState.MonitorSlots = 20;
    MonitorState.ArenaSeconds = MonitorState.ArenaLastGrowth = 300;
    MonitorState.ArenaHigh = MonitorState.ArenaNext = 40;
    MonitorState.ArenaSpawned = 450;
    MonitorState.RespawnTimers[1] = 5;
    MonitorState.RespawnTimers[2] = 7;
    game::PlayInfo->Variables[100] = 12;
    game::PlayInfo->Variables[101] = 30;
    MonitorFrames(25, 1);
    EXPECT_EQ(MonitorState.MonitorSlots, 1);
    EXPECT_EQ(MonitorState.ArenaSeconds, 0);
    EXPECT_EQ(game::PlayInfo->Variables[100], 0);
    EXPECT_EQ(game::PlayInfo->Variables[101], 30) << "the best run stays";
    EXPECT_EQ(Battle->Enemies[1], nullptr) << "slot 1 waits out the last arena's timer";
    EXPECT_EQ(MonitorState.RespawnTimers[1], 0) << "until nobody stands: then the next one comes at once";
    // Slot 2 is not open yet, so its timer is neither counted down nor cleared.
    EXPECT_EQ(MonitorState.RespawnTimers[2], 7);
    MonitorFrames(25, 1);
    ASSERT_NE(Battle->Enemies[1], nullptr);
    // The first kind is drawn again although ArenaNext was left at 40.
    EXPECT_EQ(Battle->Enemies[1]->Number, ArenaKinds[1]);
}

TEST_F(BattleMonitorArena, TheArenaOpensItsSecondSlotAtSecond15AndItsThirdAtSecond34) {
    MonitorFrames(25, 1);
    EXPECT_EQ(Battle->NoKillVictory, 1);
    EXPECT_EQ(Battle->PartyChangeForbidden, 1);
    EXPECT_EQ(Battle->ItemsForbidden, 1);
    for (int32_t kind : ArenaKinds)
        EXPECT_NE(Battle->FindPreloadedEnemy(kind), nullptr) << kind;
    // Each opening is checked one frame before and on its frame: 15 * 60 = 900 and 34 * 60 = 2040.
    struct {
        int32_t Frame, Slots;
    } const steps[] = {{899, 1}, {900, 2}, {2039, 2}, {2040, 3}};
    for (const auto& step : steps) {
        // The table holds frames counted from the start while MonitorFrames takes a number of
        // frames to run, hence the difference: 900 - 899 runs just one.
        MonitorFrames(25, step.Frame - MonitorState.MonitorFrames);
        EXPECT_EQ(MonitorState.MonitorSlots, step.Slots) << "frame " << step.Frame;
        EXPECT_EQ(Battle->Enemies[step.Slots] != nullptr, true) << "frame " << step.Frame;
        EXPECT_EQ(Battle->Enemies[step.Slots + 1], nullptr) << "frame " << step.Frame;
    }
    EXPECT_EQ(MonitorState.ArenaSeconds, 34);
    EXPECT_EQ(MonitorState.ArenaLastGrowth, 34);
}

TEST_F(BattleMonitorArena, TheArenaDrawsItsKindsFromAWindowThatWidensEveryFifteenArrivals) {
    // Lower than the 22 this run reaches, so the best run has to be overtaken.
    game::PlayInfo->Variables[101] = 3;
    std::vector<int32_t> kinds;
    MonitorFrames(25, 1);
    // Each round takes two frames, so all 22 end near frame 45, long before slot 2 opens at 900
    // and could take an arrival.
    for (int32_t arrival = 1; arrival <= 22; ++arrival) {
        ASSERT_NE(Battle->Enemies[1], nullptr) << "arrival " << arrival;
        kinds.push_back(Battle->Enemies[1]->Number);
        EXPECT_EQ(Battle->Enemies[1]->Position.Y, -100.0f) << "it drops in";
        Beat(1, 1);
        // Beaten with nobody else standing: the next one comes in the frame after.
        MonitorFrames(25, 1);
        EXPECT_EQ(MonitorState.RespawnTimers[1], 0);
        MonitorFrames(25, 1);
    }
    // The window starts with ten kinds, 6 not among them, and wraps after kind 11. The fifteenth
    // arrival widens it by one, so the second round goes on to kind 12 as arrival 21, and arrival
    // 22 is kind 1 again.
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 1}));
    EXPECT_EQ(MonitorState.ArenaHigh, 11);
    EXPECT_EQ(MonitorState.ArenaLow, 1) << "the low end stays at the first kind";
    // By now a 23rd enemy has taken the slot, so this variable counts those beaten and not those
    // arrived.
    EXPECT_EQ(game::PlayInfo->Variables[100], 22);
    EXPECT_EQ(game::PlayInfo->Variables[101], 22) << "the best run";
}

TEST_F(BattleMonitorArena, ArenaKindsThatCannotBeLiftedStandOnTheFloor) {
    // Replaces the maker of kind 1, the arena's first arrival, so the very first frame yields this
    // enemy. The maker has to call Create itself.
    UseMaker(1, [](int32_t number) -> TBEnemyObject* {
        auto* enemy = new TBEnemyObject("enemy");
        enemy->Create(number);
        enemy->LiftPercent = 0;
        enemy->Floating = 1;
        return enemy;
    });
    MonitorFrames(25, 1);
    ASSERT_NE(Battle->Enemies[1], nullptr);
    EXPECT_EQ(Battle->Enemies[1]->Position.Y, 0.0f);
    EXPECT_EQ(Battle->Request.Enemies[1].Id, 1);
    // Height 0 does not imply OnGround here, unlike the survival battle's kind 59.
    EXPECT_EQ(Battle->Enemies[1]->OnGround, 0);
}

TEST_F(BattleMonitorArena, AFaultWhileAnArenaEnemyLeavesIsReportedAndTheBattleGoesOn) {
    struct TBrittle : TBEnemyObject {
        using TBEnemyObject::TBEnemyObject;
        void Destruct() override {
            if (Fail) {
                // Cleared before the throw, so only the first call fails and the next one reaches
                // the real Destruct.
                Fail = false;
                throw rtl::EAccessViolation("Access violation");
            }
            TBEnemyObject::Destruct();
        }
        bool Fail = true;
    };
    std::vector<std::string> boxes;
    // The demo's missing enemy files have boxes of their own.
    platform::SetMessageBoxHandler([&](const std::string& text) {
        if (text.find("BattleMonitor25") != std::string::npos) boxes.push_back(text);
    });
    Battle->Enemies[1] = nullptr;
    MonitorFrames(25, 1);
    auto* brittle = new TBrittle("enemy");
    brittle->Create(3);
    // The arena's own arrival is taken out of the scene before its slot is overwritten with the
    // brittle one.
    Battle->Enemies[1]->Destruct();
    Battle->RemoveDeadObjects();
    Battle->Enemies[1] = brittle;
    Beat(1, 1);
    EXPECT_EQ(MonitorFrames(25, 1), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"BattleMonitor25 - EAccessViolation"}));
    // The fault came before the slot was emptied. The enemy is still down past its 60 frames, so
    // the next frame tries the removal again.
    EXPECT_EQ(Battle->Enemies[1], brittle) << "the removal stopped for this frame";
    MonitorFrames(25, 1);
    EXPECT_EQ(Battle->Enemies[1], nullptr) << "and succeeded in the next";
    EXPECT_EQ(boxes.size(), 1u);
    // The handler refers to the local boxes, so it must be taken off before the test returns.
    platform::SetMessageBoxHandler(nullptr);
}

} // namespace
