// The final battle against enemy 199: the opponent copies and enemies 77 parked for the boss, a member down for
// 300 frames swapped for the first ready one on the bench, the boss's prisoner given back when the bench has
// nobody, the defeat when nobody stands, and the slow-motion end when the boss falls.
#include "MonitorFixture.h"

#include "audio/uMusic.h"
#include "battle/cast/uBEnemyDustima2.h"
#include "battle/uBEnemy.h"
#include "battle/uBPlayer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle;

namespace {

// The boss as the battle sees it; it counts the releases it is asked for.
class TTestAbsorber : public TEnemy_Dustima2 {
public:
    using TEnemy_Dustima2::TEnemy_Dustima2;
    // SetUp hands this to UseMaker for number 199, so CreateEnemy(199) yields this subclass and
    // the cast there succeeds. HP is set after Create, so the 5000 stands whatever Create stored.
    static TBEnemyObject* Make(int32_t number) {
        auto* boss = new TTestAbsorber("enemy");
        boss->Create(number);
        boss->Vitals.MaxHP = boss->Vitals.HP = 5000;
        return boss;
    }
    // The call is counted before the real release runs, so a test can check both how often the
    // boss was asked and what happened to the prisoner and its copy.
    void ReleaseAbsorbedMember() override {
        Releases += 1;
        TEnemy_Dustima2::ReleaseAbsorbedMember();
    }
    int32_t Releases = 0;
};

// A character copy or enemy 77 with known strength: copy c has level 9 + c.
TBEnemyObject* MakeReserve(int32_t number) {
    auto* enemy = new TBEnemyObject("enemy");
    enemy->Create(number);
    // Enemy 77 gets 77 - 51 = 26 by the same formula, the level the first test expects to find
    // unchanged.
    enemy->Level = number - 51;
    // 1001 x 0.75 is 750.75, so the scaled MaxHP also has a fraction to drop, while 100 MP and
    // accuracy 40 scale to exactly 75 and 30.
    enemy->Vitals.MaxHP = enemy->Vitals.HP = 1001;
    enemy->Vitals.MaxMP = enemy->Vitals.MP = 100;
    enemy->Stats.Accuracy = 40;
    return enemy;
}

// Each test starts with battle type 14 requested and the boss alone placed in enemy slot 1; the
// tests fill the party through MemberAt and the bench through Benched.
class BattleMonitorFinal : public kvtest::TMonitorFixture {
protected:
    void SetUp() override {
        TMonitorFixture::SetUp();
        // The makers must be registered before the first Monitor(14), because that frame is when
        // enemy slots 2 to 18 are filled.
        for (int32_t number = 61; number <= 72; ++number)
            UseMaker(number, &MakeReserve);
        UseMaker(77, &MakeReserve);
        UseMaker(199, &TTestAbsorber::Make);
        Battle->Request.BattleType = 14;
        // The cast relies on the maker registered for 199 above; through Boss the tests then read
        // Releases and the absorb fields directly.
        Boss = dynamic_cast<TTestAbsorber*>(Battle->CreateEnemy(199));
        // The boss is entered by hand, with TeamSlot kept equal to its index in Enemies, the same
        // rule the parked enemies are checked for.
        Battle->Enemies[1] = Boss;
        Boss->TeamSlot = 1;
    }
    // Character `number` on the bench.
    kvtest::TTestFighter& Benched(int32_t number, bool alive = true) {
        // Slot 4 is just a way onto the bench: the member is placed there, given its state and
        // benched, which leaves the slot empty again. Calls in a row therefore build the bench in
        // call order.
        kvtest::TTestFighter& m = MemberAt(4, number);
        m.Alive = alive ? 1 : 0;
        Battle->BenchMember(4);
        return m;
    }
    // Gives the party slot by slot with 0 for an empty one, so a single comparison checks who
    // stands where and whether the slots have closed up.
    std::vector<int32_t> SlotNumbers() const {
        std::vector<int32_t> numbers;
        for (TBCharaObject* member : Battle->Players)
            numbers.push_back(member ? member->Number : 0);
        return numbers;
    }

    TTestAbsorber* Boss = nullptr;
};

TEST_F(BattleMonitorFinal, TheFirstFrameParksTheCopiesAndFiveEnemies77ForTheBoss) {
    MemberAt(1, 1);
    // The result is the event being shown: 14 here, and 0 in the next test once flags 1 to 4 are
    // set.
    EXPECT_EQ(Monitor(14), 14);
    EXPECT_EQ(Flags[5], 1);
    for (int32_t slot = 2; slot <= 18; ++slot) {
        const TBCharaObject* enemy = Battle->Enemies[slot];
        ASSERT_NE(enemy, nullptr) << "slot " << slot;
        // Slot 2 holds 61 and slot 13 holds 72, so the copy of character c sits in slot c + 1;
        // slots 14 to 18 hold the five enemies 77.
        const int32_t number = slot <= 13 ? 59 + slot : 77;
        EXPECT_EQ(enemy->Number, number) << "slot " << slot;
        EXPECT_EQ(Battle->Request.Enemies[slot].Id, number);
        // X -200 is the parking place left of the stage; a copy goes back there when the boss
        // releases its prisoner.
        EXPECT_EQ(enemy->Position, (core::TVec3{-200, 0, 0}));
        EXPECT_EQ(enemy->InCamera, 0);
        EXPECT_EQ(enemy->Untargetable, 1);
        EXPECT_EQ(enemy->Active, 0);
        EXPECT_FALSE(enemy->Visible);
        EXPECT_EQ(enemy->Alive, 0);
        EXPECT_EQ(enemy->Team, 2);
        EXPECT_EQ(enemy->Stage, Battle->Stage.get());
        EXPECT_EQ(enemy->TeamSlot, slot);
    }
    EXPECT_EQ(Battle->Enemies[19], nullptr);

    // The copies come at three quarters of their strength, with half of that as their MaxHP; levels round to even.
    struct {
        // Traced from MakeReserve: copy 1 has 10 x 0.75 = 7.5, giving 8; copy 3 has 12 x 0.75 = 9;
        // copy 5 has 14 x 0.75 = 10.5, giving 10; copy 12 has 21 x 0.75 = 15.75, giving 16.
        int32_t Character, Level;
    } const levels[] = {{1, 8}, {3, 9}, {5, 10}, {12, 16}};
    for (const auto& c : levels)
        EXPECT_EQ(Battle->Enemies[c.Character + 1]->Level, c.Level) << "copy of character " << c.Character;
    const TBCharaObject& copy = *Battle->Enemies[2];
    EXPECT_EQ(copy.Vitals.MaxHP, 375) << "1001 x 0.75 = 750, halved";
    EXPECT_EQ(copy.Vitals.MaxMP, 75);
    EXPECT_EQ(copy.Stats.Accuracy, 30);
    EXPECT_EQ(Battle->Enemies[14]->Level, 26) << "enemies 77 keep their strength";

    // Taken after the first frame; if flag 5 did not stop the second one, 17 more reserves would
    // be added.
    const size_t fighters = Battle->Fighters.size();
    Monitor(14);
    EXPECT_EQ(Battle->Fighters.size(), fighters) << "once";
}

TEST_F(BattleMonitorFinal, FlagsDecideThePanelsTheRewardsAndTheBackground) {
    MemberAt(1, 1);
    Battle->PanelsShown = 1;
    EXPECT_EQ(Monitor(14), 14);
    EXPECT_EQ(Battle->PanelsShown, 0);
    EXPECT_EQ(Battle->NoRewards, 1) << "until flag 3 is set";
    // Cleared by hand, so the next frame shows that the monitor leaves it alone once flag 3 is
    // set.
    Battle->NoRewards = 0;
    Flags[1] = Flags[2] = Flags[3] = Flags[4] = 1;
    EXPECT_EQ(Monitor(14), 0);
    EXPECT_EQ(Battle->PanelsShown, 1);
    EXPECT_EQ(Battle->NoRewards, 0);
    EXPECT_EQ(Flags[4], 0) << "the background change is done once";
}

TEST_F(BattleMonitorFinal, AMemberDownFor300FramesIsSwappedForTheFirstReadyOneOnTheBench) {
    // This prisoner is built by hand as a real player object with VitalsLocked set. It goes to the
    // bench first, so a swap that ignored the lock would pick it.
    TBPlayerObject* held = Battle->CreatePlayer(1, 4);
    ASSERT_NE(held, nullptr);
    Battle->Players[4] = held;
    held->VitalsLocked = 1;
    Battle->Request.Party[4].Id = 1;
    Battle->BenchMember(4);
    core::HaltRequested = false;
    // The bench order is now the prisoner 1, the dead 5, then the ready 4, so the search has to
    // pass two before it finds relief.
    Benched(5, false);
    Benched(4);
    MemberAt(1, 7);
    kvtest::TTestFighter& fallen = MemberAt(2, 2);
    MemberAt(3, 3);
    fallen.Alive = 0;
    // One frame short of the limit, so the first call must leave the party as it is.
    fallen.DeathFrames = 299;
    fallen.Position = core::TVec3{250, 0, 310};
    Monitor(14);
    EXPECT_EQ(SlotNumbers(), (std::vector<int32_t>{7, 2, 3, 0}));
    fallen.DeathFrames = 300;
    Monitor(14);
    // Character 2 leaves slot 2, character 3 moves up into it and the relief takes slot 3, which
    // is why Players[3] is read next.
    EXPECT_EQ(SlotNumbers(), (std::vector<int32_t>{7, 3, 4, 0})) << "the boss's prisoner and the dead are passed";
    const TBCharaObject& relief = *Battle->Players[3];
    EXPECT_EQ(relief.Position, (core::TVec3{250, 0, 310})) << "where the fallen one lay";
    EXPECT_EQ(relief.NoScriptHitVolumes, 1);
    EXPECT_EQ(Battle->Over, 0);
    // The bench had a ready member, so the boss is not asked for its prisoner.
    EXPECT_EQ(Boss->Releases, 0);
}

TEST_F(BattleMonitorFinal, WithNobodyOnTheBenchTheBossGivesItsPrisonerBack) {
    MemberAt(1, 7);
    kvtest::TTestFighter& fallen = MemberAt(2, 2);
    kvtest::TTestFighter& prisoner = MemberAt(3, 5);
    // A dead member on the bench counts as nobody, which leads to the release.
    Benched(4, false);
    // This first frame creates the copies; Enemies[6] below does not exist before it.
    Monitor(14);
    // The boss took character 5 and sent its copy (enemy slot 6) into the fight.
    prisoner.Untargetable = 1;
    prisoner.InCamera = 0;
    prisoner.Position = core::TVec3{-200, 0, 0};
    // AbsorbSlot holds the character number, and the copy's enemy slot is one higher: 5 + 1 = 6.
    Boss->AbsorbSlot = 5;
    TBCharaObject& copy = *Battle->Enemies[6];
    copy.Position = core::TVec3{300, 0, 100};
    copy.Direction = 4;
    copy.OnGround = 1;
    copy.Active = 1;
    copy.Alive = 1;
    // The prisoner takes over the copy's place only if that is walkable, so the spot is checked
    // before the exact position is relied on.
    ASSERT_TRUE(Stage->InWalkArea(300, 100));

    fallen.Alive = 0;
    fallen.DeathFrames = 300;
    Monitor(14);
    EXPECT_EQ(Boss->Releases, 1);
    EXPECT_EQ(Boss->AbsorbSlot, 0);
    EXPECT_EQ(Boss->AbsorbTimer, 18000);
    // Prisoner and copy trade places: the prisoner gets the copy's position and direction, and the
    // copy returns to parking.
    EXPECT_EQ(prisoner.Position, (core::TVec3{300, 0, 100}));
    EXPECT_EQ(prisoner.Direction, 4u);
    EXPECT_EQ(prisoner.Untargetable, 0);
    EXPECT_EQ(prisoner.InCamera, 1);
    EXPECT_EQ(prisoner.Alive, 0) << "it comes back down";
    EXPECT_EQ(prisoner.Stunned, 1);
    EXPECT_EQ(copy.Position, (core::TVec3{-200, 0, 0}));
    EXPECT_EQ(copy.Active, 0);
    EXPECT_EQ(copy.Alive, 0);
    EXPECT_EQ(Battle->Over, 0) << "member 1 still stands";
    // No swap took place: character 2 stays down in its own slot and nobody moves up.
    EXPECT_EQ(SlotNumbers(), (std::vector<int32_t>{7, 2, 5, 0}));

    // Character 2 is still down and the bench still has nobody ready, but AbsorbSlot is 0, so the
    // boss is not asked again.
    Monitor(14);
    EXPECT_EQ(Boss->Releases, 1) << "nobody is held any more";
    Battle->Players[1]->Alive = 0;
    Monitor(14);
    EXPECT_EQ(Battle->Over, 1) << "nobody stands";
    EXPECT_EQ(Battle->OverFrames, 0);
    // Result 2 is a defeat; a victory is 1, as in the test of the boss falling.
    EXPECT_EQ(Battle->Result, 2);
}

TEST_F(BattleMonitorFinal, AReleasedPrisonerWhoseCopyIsOffTheWalkAreaComesBackAtAWalkablePoint) {
    kvtest::TTestFighter& prisoner = MemberAt(1, 3);
    Monitor(14);
    Boss->AbsorbSlot = 3;
    // Character 3's copy is in slot 4; at its parking place it offers no usable position for the
    // prisoner.
    Battle->Enemies[4]->Position = core::TVec3{-200, 0, 0};
    Boss->ReleaseAbsorbedMember();
    // Just the walk area is checked here, not an exact point.
    EXPECT_TRUE(Stage->InWalkArea(int32_t(prisoner.Position.X), int32_t(prisoner.Position.Z)));
    Boss->AbsorbSlot = 13;
    EXPECT_NO_THROW(Boss->ReleaseAbsorbedMember()) << "no such character";
}

TEST_F(BattleMonitorFinal, WithoutASwapTheBattleIsLostOnceOnlyMemberOneIsLeftAndDown) {
    // The battle is lost when slots 2 to 4 are empty and slot 1 has nobody alive. In "dd.." and
    // "d..d" a second member, though down, still holds a slot, so the battle goes on.
    struct {
        const char* Party; // 'a' alive, 'd' down (for 10 frames), '.' empty
        uint8_t Lost;
    } const cases[] = {{"a...", 0}, {"d...", 1}, {"dd..", 0}, {"d..d", 0}, {"....", 1}};
    for (const auto& c : cases) {
        Battle->Players.Fill(nullptr);
        Battle->Over = Battle->Result = 0;
        for (int32_t i = 0; i < 4; ++i)
            if (c.Party[i] != '.') {
                kvtest::TTestFighter& m = MemberAt(i + 1, i + 1);
                m.Alive = c.Party[i] == 'a';
                // Ten frames is far below the 300 a swap needs, so neither the bench nor the boss
                // plays a part.
                m.DeathFrames = 10;
            }
        Monitor(14);
        EXPECT_EQ(Battle->Over, c.Lost) << c.Party;
        EXPECT_EQ(Battle->Result, c.Lost ? 2 : 0) << c.Party;
    }
}

TEST_F(BattleMonitorFinal, TheBossFallingEndsTheBattleInSlowMotion) {
    MemberAt(1, 1);
    Monitor(14);
    // HP 1 is the last value that keeps the fight going; at 0 the win comes without the test
    // touching the boss's Alive.
    Boss->Vitals.HP = 1;
    Monitor(14);
    EXPECT_EQ(Battle->Over, 0);
    Boss->Vitals.HP = 0;
    // Cleared first, so the 1 found afterwards must come from this frame.
    game::PlayInfo->BattleEndRequest = 0;
    Monitor(14);
    EXPECT_EQ(Battle->Over, 1);
    EXPECT_EQ(Battle->Result, 1);
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 1);
    EXPECT_EQ(Battle->UpdateDivider, 3);
    // Music may be absent in a test run, so it is checked only when present, then unmuted because
    // PlayInfo is shared with other tests.
    if (game::PlayInfo->Music) {
        EXPECT_TRUE(game::PlayInfo->Music->SoundsMuted);
        game::PlayInfo->Music->SoundsMuted = false;
    }
    game::PlayInfo->BattleEndRequest = 0;
}

} // namespace
