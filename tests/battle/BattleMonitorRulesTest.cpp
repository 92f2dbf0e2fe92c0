// The battle monitors that change a fight's rules: wins at an HP ratio or after a combo, a loss at the stage's
// edge, enemies falling with the first one, a guard arriving on the hard difficulty, the scenes that show until a
// flag or a game switch is set, and the training battles that keep everyone's HP full.
#include "MonitorFixture.h"

#include "battle/uBEnemy.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindow.h"

#include <gtest/gtest.h>

using namespace battle;

namespace {

// No setup of its own is needed: each test passes the battle type to Monitor and fills the slots
// through EnemyAt and MemberAt.
class BattleMonitorRules : public kvtest::TMonitorFixture {};

TEST_F(BattleMonitorRules, TheEmptyBattleTypesHaveNoMonitor) {
    for (int32_t type = 1; type <= MonitorCount; ++type) {
        // These types hold a null entry in BattleMonitors, so code that calls through the table
        // has to check first, as the last test does.
        const bool empty = type == 2 || type == 3 || type == 5 || type == 6 || type == 17 || type == 19;
        EXPECT_EQ(BattleMonitors[type] == nullptr, empty) << "type " << type;
    }
}

TEST_F(BattleMonitorRules, TheFirstBattleTypeShowsItsEventUntilFlagOneIsSet) {
    EXPECT_EQ(Monitor(1), 1);
    // A second call with the flag still clear gives the event again, so the scene ends only
    // through something outside the monitor.
    EXPECT_EQ(Monitor(1), 1) << "the monitor never sets the flag itself";
    Flags[1] = 1;
    EXPECT_EQ(Monitor(1), 0);
}

TEST_F(BattleMonitorRules, BattlesWonAtAnHpRatioOfTheFirstEnemyPayNothing) {
    // Types 4, 7 and 11 are won at 30% of MaxHP or below, type 10 at 50%. The small numbers test
    // the fractions: 1 of 3 is 33%, too much for type 4 but enough for type 10, while 2 of 3 is
    // 67% and wins neither.
    struct {
        int32_t Type, MaxHP, HP;
        uint8_t Won;
    } const cases[] = {
        {4, 1000, 301, 0}, {4, 1000, 300, 1}, {4, 10, 3, 1},  {4, 3, 1, 0},       {7, 1000, 300, 1},
        {7, 1000, 301, 0}, {11, 10, 3, 1},    {11, 10, 4, 0}, {10, 1000, 501, 0}, {10, 1000, 500, 1},
        {10, 2, 1, 1},     {10, 3, 1, 1},     {10, 3, 2, 0},
    };
    for (const auto& c : cases) {
        // With the flags and the outcome cleared, each case runs the monitor's first frame again.
        Flags.Fill(0);
        Battle->Over = Battle->Result = Battle->NoRewards = 0;
        kvtest::TTestFighter& boss = EnemyAt(1, c.MaxHP);
        boss.Vitals.HP = c.HP;
        EXPECT_EQ(Monitor(c.Type), 0);
        EXPECT_EQ(Battle->Over, c.Won) << "type " << c.Type << " at " << c.HP << "/" << c.MaxHP;
        // Result 1 is a win, so the same Won value serves for both Over and Result.
        EXPECT_EQ(Battle->Result, c.Won) << "type " << c.Type << " at " << c.HP << "/" << c.MaxHP;
        EXPECT_EQ(Battle->NoRewards, 1) << "type " << c.Type;
        EXPECT_EQ(Flags[1], 1);
        // From the second frame on only the ratio is looked at.
        Battle->NoRewards = 0;
        // Flag 1 now marks the setup as done, so a NoRewards cleared by the test stays cleared.
        Monitor(c.Type);
        EXPECT_EQ(Battle->NoRewards, 0);
    }
}

TEST_F(BattleMonitorRules, AComboOfSixteenWinsOnceTheTargetIsBackOnItsFeet) {
    kvtest::TTestFighter& target = EnemyAt(1);
    // A flag left over from before: with the target already on the ground, it would win the battle
    // at once if the first frame did not clear it.
    Flags[2] = 1;
    target.OnGround = 1;
    Monitor(8);
    EXPECT_EQ(Flags[2], 0) << "the first frame forgets an earlier combo";
    EXPECT_EQ(Battle->NoRewards, 1);
    EXPECT_EQ(Battle->Over, 0);

    target.ComboHits = 15;
    Monitor(8);
    EXPECT_EQ(Flags[2], 0) << "fifteen hits are not enough";
    // Reaching 16 hits only sets flag 2; the win then waits until the target is neither stunned
    // nor in the air.
    target.ComboHits = 16;
    target.Stunned = 1;
    Monitor(8);
    EXPECT_EQ(Flags[2], 1);
    EXPECT_EQ(Battle->Over, 0) << "still in hit-stun";
    // The hit count may fall back to 0 by now, since flag 2 remembers that the combo was reached.
    target.ComboHits = 0;
    target.Stunned = 0;
    target.OnGround = 0;
    Monitor(8);
    EXPECT_EQ(Battle->Over, 0) << "still in the air";
    target.OnGround = 1;
    Monitor(8);
    EXPECT_EQ(Battle->Over, 1);
    EXPECT_EQ(Battle->Result, 1);
}

TEST_F(BattleMonitorRules, TheRunnerReachingTheLeftEdgeLosesTheBattle) {
    kvtest::TTestFighter& runner = EnemyAt(1);
    // Just inside the limit: the loss comes at X -20, not before.
    runner.Position.X = -19.9f;
    Monitor(9);
    // The win is written in advance while Over stays 0; reaching the edge replaces it with 2.
    EXPECT_EQ(Battle->Result, 1) << "decided in the party's favour unless the runner gets away";
    EXPECT_EQ(Battle->Over, 0);
    // Enemy 45 is loaded ahead by this monitor, although the runner itself is the test's own
    // fighter.
    ASSERT_NE(Battle->FindPreloadedEnemy(45), nullptr);
    runner.Position.X = -20;
    Monitor(9);
    EXPECT_EQ(Battle->Over, 1);
    EXPECT_EQ(Battle->Result, 2);
}

TEST_F(BattleMonitorRules, TheOtherEnemiesFallWithTheFirst) {
    // Slots 1, 2, 3 and 5 are filled; 4 is empty.
    struct {
        // Type 12 stops at the first empty slot, so slot 5 behind the gap survives, and the battle
        // goes on. Type 15 also reaches slot 5 and wins the battle.
        int32_t Type;
        bool FifthFalls;
        uint8_t Won;
    } const cases[] = {{12, false, 0}, {15, true, 1}};
    for (const auto& c : cases) {
        Flags.Fill(0);
        Battle->Enemies.Fill(nullptr);
        Battle->Over = Battle->Result = 0;
        kvtest::TTestFighter& leader = EnemyAt(1);
        kvtest::TTestFighter* others[] = {&EnemyAt(2), &EnemyAt(3), &EnemyAt(5)};
        MemberAt(1, 1);
        // The enemy in slot 3 is in mid-air with a Y velocity of -4, so the fall has a motion to
        // stop: type 12 leaves it with velocity 0 and acceleration 0.3.
        others[1]->OnGround = 0;
        others[1]->Velocity.Y = -4;

        // A frame with the leader alive must fell nobody.
        Monitor(c.Type);
        for (kvtest::TTestFighter* other : others)
            EXPECT_EQ(other->Alive, 1) << "type " << c.Type << ": the leader still stands";

        leader.Alive = 0;
        Monitor(c.Type);
        EXPECT_EQ(others[0]->Alive, 0) << "type " << c.Type;
        EXPECT_EQ(others[1]->Alive, 0) << "type " << c.Type;
        EXPECT_EQ(others[2]->Alive, c.FifthFalls ? 0 : 1) << "type " << c.Type << ": slot 5 behind the empty slot 4";
        EXPECT_EQ(Battle->Over, c.Won) << "type " << c.Type;
        EXPECT_EQ(Battle->Result, c.Won) << "type " << c.Type;
        if (c.Type == 12) {
            EXPECT_EQ(Flags[1], 1);
            // Only slots 2 and 3 are checked, as slot 5 did not fall in this type.
            for (int32_t i = 0; i < 2; ++i) {
                EXPECT_EQ(others[i]->Stunned, 1);
                EXPECT_EQ(others[i]->StunTime, 3600);
                EXPECT_EQ(others[i]->Guarding, 0);
                EXPECT_EQ(others[i]->Velocity.Y, 0.0f);
                EXPECT_EQ(others[i]->Acceleration.Y, 0.3f);
            }
            // Once only: a fighter revived later stays up.
            others[0]->Alive = 1;
            // The leader is still dead here, so it is flag 1 that keeps the monitor from felling
            // the others a second time.
            Monitor(12);
            EXPECT_EQ(others[0]->Alive, 1);
        }
    }
}

TEST_F(BattleMonitorRules, TheFairyTaleBattleShowsPanelsAndBrightensByFlags) {
    ASSERT_TRUE(game::PlayInfo->Map);
    // The windows belong to the map; the battle just borrows the pointers.
    Battle->MessageWindows[1] = game::PlayInfo->Map->MessageWindow1.get();
    Battle->MessageWindows[2] = game::PlayInfo->Map->MessageWindow2.get();
    ASSERT_TRUE(Battle->MessageWindows[1] && Battle->MessageWindows[2]);
    // Two different values below 255, so the test can tell that both windows are brightened and
    // that neither changes before flag 3.
    Battle->MessageWindows[1]->Brightness = 192;
    Battle->MessageWindows[2]->Brightness = 160;

    Battle->PanelsShown = 1;
    EXPECT_EQ(Monitor(13), 13);
    EXPECT_EQ(Battle->PanelsShown, 0) << "flag 2 clear hides the panels";
    EXPECT_EQ(Battle->MessageWindows[1]->Brightness, 192);
    // Flag 2 brings the panels back and flag 3 brightens the windows; the event keeps showing
    // until flag 1 is set.
    Flags[2] = Flags[3] = 1;
    EXPECT_EQ(Monitor(13), 13);
    EXPECT_EQ(Battle->PanelsShown, 1);
    EXPECT_EQ(Battle->MessageWindows[1]->Brightness, 255);
    EXPECT_EQ(Battle->MessageWindows[2]->Brightness, 255);
    Flags[1] = 1;
    EXPECT_EQ(Monitor(13), 0);
    // The borrowed pointers are dropped again, so the battle keeps none of the map's windows after
    // the test.
    Battle->MessageWindows.Fill(nullptr);
}

TEST_F(BattleMonitorRules, AGuardJoinsOnlyOnTheHardDifficultyAtHalfTheBossesHp) {
    // 501 and 500 lie on either side of half the boss's HP. On difficulties 1 and 2 even 100
    // brings no guard.
    struct {
        uint8_t Difficulty;
        int32_t HP;
        bool Joins;
    } const cases[] = {{3, 501, false}, {3, 500, true}, {2, 100, false}, {1, 100, false}};
    for (const auto& c : cases) {
        Flags.Fill(0);
        Battle->Enemies.Fill(nullptr);
        // The case in which the guard joins writes 140 here, so the entry is cleared before the
        // next one starts.
        Battle->Request.Enemies[2].Id = 0;
        game::PlayInfo->Options.Difficulty = c.Difficulty;
        kvtest::TTestFighter& boss = EnemyAt(1);
        // Enemies brought in by other monitors get team 2, so a 3 on the guard can only be taken
        // from the boss.
        boss.Team = 3;
        boss.Vitals.HP = c.HP;
        Monitor(18);
        // This must stop the test on a mismatch, because the guard is dereferenced below.
        ASSERT_EQ(Battle->Enemies[2] != nullptr, c.Joins) << int(c.Difficulty) << " at HP " << c.HP;
        EXPECT_EQ(Flags[1], c.Joins ? 1 : 0);
        if (!c.Joins) continue;
        TBCharaObject& guard = *Battle->Enemies[2];
        EXPECT_EQ(guard.Number, 140);
        EXPECT_EQ(guard.Position, (core::TVec3{610, 0, 120}));
        EXPECT_EQ(guard.Direction, 4u);
        EXPECT_EQ(guard.Team, 3) << "on the boss's team";
        EXPECT_EQ(guard.TeamSlot, 2);
        EXPECT_EQ(guard.OnGround, 1);
        EXPECT_EQ(guard.Stage, Battle->Stage.get());
        EXPECT_EQ(Battle->Request.Enemies[2].Id, 140);
        EXPECT_EQ(Battle->Request.Enemies[2].X, 610.0f);
        // The boss is still at half HP, so flag 1 has to prevent a second guard; the same pointer
        // shows that the first was not replaced.
        Monitor(18);
        EXPECT_EQ(Battle->Enemies[2], &guard) << "once";
    }
    // The options are shared with other tests, so the difficulty is set to 2 at the end.
    game::PlayInfo->Options.Difficulty = 2;
}

TEST_F(BattleMonitorRules, TheSceneBattlesShowTheirEventUntilItsFlagOrGameSwitchIsSet) {
    // Each type has its own game switch, which ends the scene just as flag 1 does.
    struct {
        int32_t Type, Switch;
    } const monitors[] = {{21, 295}, {22, 296}};
    for (const auto& m : monitors) {
        // While the scene shows, PanelsShown follows flag 2. Once flag 1 or the switch is set, the
        // event is 0 and the panels are left alone, so the last case keeps its 7 even with flag 2
        // set.
        struct {
            uint8_t Flag1, SwitchOn, Flag2;
            int32_t Event;
            uint8_t Panels;
        } const cases[] = {
            {0, 0, 0, m.Type, 0}, {0, 0, 1, m.Type, 1}, {1, 0, 0, 0, 7}, {0, 1, 0, 0, 7}, {1, 1, 1, 0, 7}};
        for (const auto& c : cases) {
            Flags[1] = c.Flag1;
            Flags[2] = c.Flag2;
            game::PlayInfo->Switches[m.Switch] = c.SwitchOn;
            // The monitor writes 0 or 1 here, so a remaining 7 proves that it did not touch the
            // field.
            Battle->PanelsShown = 7;
            EXPECT_EQ(Monitor(m.Type), c.Event) << "type " << m.Type;
            EXPECT_EQ(Battle->PanelsShown, c.Panels) << "type " << m.Type;
        }
        game::PlayInfo->Switches[m.Switch] = 0;
    }
}

TEST_F(BattleMonitorRules, TrainingKeepsTheDummyAndTheTraineeAtFullHp) {
    for (int32_t type : {23, 24}) {
        Flags.Fill(0);
        Battle->Enemies.Fill(nullptr);
        Battle->Players.Fill(nullptr);
        Battle->NoRewards = Battle->NoDrops = Battle->PartyChangeForbidden = 0;
        kvtest::TTestFighter& dummy = EnemyAt(1, 500);
        kvtest::TTestFighter& trainee = MemberAt(1, 1, 300);
        // Any value below 100 would do; the first frame must raise it to 100.
        dummy.Resistances[13] = 5;
        Monitor(type);
        EXPECT_EQ(Battle->NoRewards, 1);
        EXPECT_EQ(Battle->NoDrops, 1);
        EXPECT_EQ(Battle->PartyChangeForbidden, 1);
        EXPECT_EQ(dummy.Vitals.MaxHP, 99999) << "type " << type;
        EXPECT_EQ(dummy.Vitals.HP, 99999);
        EXPECT_EQ(dummy.Resistances[13], 100);

        dummy.Vitals.HP = 100;
        trainee.Vitals.HP = 10;
        trainee.Vitals.MP = 5;
        // In type 23 each fighter's refill depends on its own stun, so the trainee goes to 300
        // here. In type 24 both are refilled together, so a reeling dummy keeps the trainee at 10.
        dummy.Stunned = 1;
        Monitor(type);
        EXPECT_EQ(dummy.Vitals.HP, 100) << "type " << type << ": not while the dummy reels";
        EXPECT_EQ(trainee.Vitals.HP, type == 23 ? 300 : 10) << "type " << type;
        dummy.Stunned = 0;
        trainee.Vitals.HP = 10;
        // Now the other way round: type 23 holds back the stunned trainee, while type 24 refills
        // both, as it looks at the trainee's action and not at its stun.
        trainee.Stunned = 1;
        Monitor(type);
        EXPECT_EQ(dummy.Vitals.HP, 99999) << "type " << type;
        EXPECT_EQ(trainee.Vitals.HP, type == 23 ? 10 : 300) << "type " << type;
    }
}

TEST_F(BattleMonitorRules, TheSecondTrainingRefillsOnlyWhileTheTraineeIsIdleOrMoving) {
    kvtest::TTestFighter& dummy = EnemyAt(1, 500);
    kvtest::TTestFighter& trainee = MemberAt(1, 1, 300);
    // The first frame does the setup and gives the dummy its 99999 MaxHP; the cases below then
    // test the refill alone.
    Monitor(24);
    // Actions 1, 2, 4, 8, 22 and 51 allow the refill. The others include close neighbours such as
    // 3 and 52, so a check by range would fail here.
    struct {
        uint32_t Action;
        bool Refills;
    } const cases[] = {{1, true},  {2, true},  {4, true},   {8, true},   {22, true},
                       {51, true}, {3, false}, {30, false}, {52, false}, {100, false}};
    for (const auto& c : cases) {
        trainee.Action = c.Action;
        dummy.Vitals.HP = 7;
        trainee.Vitals.HP = trainee.Vitals.MP = 1;
        // A refill takes SP from 9000 to its limit of 10000; without one it must stay at 9000.
        trainee.Vitals.SP = 9000;
        Monitor(24);
        EXPECT_EQ(dummy.Vitals.HP, c.Refills ? 99999 : 7) << "action " << c.Action;
        EXPECT_EQ(trainee.Vitals.HP, c.Refills ? 300 : 1) << "action " << c.Action;
        EXPECT_EQ(trainee.Vitals.MP, c.Refills ? 100 : 1) << "action " << c.Action;
        EXPECT_EQ(trainee.Vitals.SP, c.Refills ? 10000 : 9000) << "action " << c.Action << ": the gauge is clamped";
    }
}

TEST_F(BattleMonitorRules, MonitorsOnAnEmptyBattleChangeNoFighterAndDoNotFail) {
    // No party, no enemies (the ones a monitor brings in are freed before the next one runs).
    for (int32_t type = 1; type <= MonitorCount; ++type) {
        // Types without a monitor have a null entry that cannot be called.
        if (!BattleMonitors[type]) continue;
        Flags.Fill(0);
        // The first call runs the setup with clear flags and the second the later frames, so both
        // paths meet empty slots.
        EXPECT_NO_THROW(BattleMonitors[type]()) << "type " << type;
        EXPECT_NO_THROW(BattleMonitors[type]()) << "type " << type << ", second frame";
        // Destruct marks the enemies and RemoveDeadObjects then takes them out, so that no type
        // starts with fighters brought in by the one before.
        for (TBCharaObject* enemy : Battle->Enemies)
            if (enemy) enemy->Destruct();
        Battle->RemoveDeadObjects();
    }
    // Nothing may be left on the list, which also shows that the monitors added no fighter outside
    // the enemy slots.
    EXPECT_TRUE(Battle->Fighters.empty());
}

} // namespace
