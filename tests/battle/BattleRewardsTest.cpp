// The rewards and the party changes of a battle's end: the drop chance, the experience shares, the write-back
// to the character data and the party order when members leave for the bench or come back.
#include "BattleFixture.h"

#include "battle/uBEnemy.h"
#include "battle/uBSMResult.h"
#include "battle/uBStatus.h"
#include "battle/uBUseObject.h"
#include "battle/uBWindow.h"
#include "battle/uBattleEnd.h"
#include "game/uPlayInfo.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// The rows fit a bonus of 100 + PartyP6 / (2 * sqrt(Level)) and a threshold of Rate * Bonus / 10,
// rounded. For 300 against level 16 that is 100 + 300 / 8 = 137.5, then 5 * 137.5 / 10 = 68.75.
// Level 0 makes the quotient infinite, which the limit of 300 catches, but 0 / 0 is not a number
// and compares false with any limit, so it has a row of its own.
TEST(DropChance, FollowsThePartysParameterAndTheEnemysLevel) {
    struct {
        int32_t PartyP6, Level, Rate;
        float Bonus;
        int32_t Threshold;
    } const cases[] = {
        {300, 16, 5, 137.5f, 69}, // 68.75 rounds up
        {300, 1, 5, 250.0f, 125}, {0, 16, 5, 100.0f, 50},
        {0, 1, 20, 100.0f, 200},  {5000, 1, 5, 300.0f, 150}, // never above 300
        {300, 0, 5, 300.0f, 150},                            // level 0: the bonus is as high as it goes
        {0, 0, 5, 100.0f, 50},                               // 0 / 0 gives the plain bonus
        {100, 4, 0, 125.0f, 0},
    };
    for (const auto& c : cases) {
        const float bonus = DropBonus(c.PartyP6, c.Level);
        EXPECT_FLOAT_EQ(bonus, c.Bonus) << c.PartyP6 << " against level " << c.Level;
        EXPECT_EQ(DropThreshold(c.Rate, bonus), c.Threshold) << c.PartyP6 << " against level " << c.Level;
    }
}

// Entry 2 has the largest weight but item 0, so its 500 must not count. The other weights add up
// to 60, 80 and 100: draws 0 to 59 pick entry 1, 60 to 79 entry 3, 80 to 99 entry 4. The result is
// the 1-based position in the arrays, gaps included, and a draw that reaches the total gives 0 for
// no entry.
TEST(DropChance, TheDrawWalksTheEntriesThatHaveAnItem) {
    rtl::Array1<int32_t, 1, 4> items, weights;
    items.Items = {3, 0, 7, 9};
    weights.Items = {60, 500, 20, 20};
    struct {
        int32_t Draw, Entry;
    } const cases[] = {{0, 1}, {59, 1}, {60, 3}, {79, 3}, {80, 4}, {99, 4}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DropEntryOf(items, weights, c.Draw), c.Entry) << "draw " << c.Draw;
}

// Read from the rows, the fields are half the experience, the member's frames, the frames of all
// members together, the battle's frames, the average level, the number of members, the member's
// own level and the charm. Being 5 levels below the average adds a quarter, so the reserve gets 50
// * 1.25 = 62.5; rounding half up would give 63 instead of 62.
TEST(ExperienceShare, HalfForEveryoneAndTheRestByTheFramesFought) {
    struct {
        const char* What;
        TExperienceShare Share;
        int32_t Expected;
    } const cases[] = {
        // 101 experience in 1000 frames; levels 10 and 20 fought 1000 and 500 frames.
        {"the lower level who fought throughout", {50, 1000, 1500, 1000, 15.0f, 2, 10, false}, 160},
        {"the higher level who fought half", {50, 500, 1500, 1000, 15.0f, 2, 20, false}, 67},
        {"a reserve who never fought: 62.5 rounds to even", {50, 0, 1500, 1000, 15.0f, 2, 10, false}, 62},
        {"a single character ignores its level", {50, 1000, 1000, 1000, 40.0f, 1, 10, false}, 150},
        {"the level gap lowers to half at most", {50, 0, 1000, 1000, 10.0f, 3, 90, false}, 25},
        {"the charm adds half", {50, 1000, 1500, 1000, 15.0f, 2, 10, true}, 240},
        {"nobody fought: only the half", {50, 0, 0, 1000, 15.0f, 2, 15, false}, 50},
        {"a battle of no frames: only the half", {50, 0, 0, 0, 15.0f, 2, 15, false}, 50},
    };
    // The last two rows have zero as the sum of frames, so the part shared by frames must drop out
    // instead of dividing by it. Their level equals the average of 15, which leaves the half of 50
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ExperienceOf(c.Share), c.Expected) << c.What;
}

// The record counts in tenths and the battle in whole points. The old last digit is put back
// behind the battle's value: 1234 with 100 left gives 100 * 10 + 4 = 1004. The limit applies after
// that, so 1239 gives 1009 and is cut to 1005.
TEST(WriteBack, KeepsTheTenthsTheBattleDoesNotSee) {
    struct {
        int32_t Tenths, Battle, Max, Expected;
    } const cases[] = {{1234, 100, 2000, 1004}, {1239, 100, 1005, 1005}, {0, 0, 100, 0}, {57, 80, 1000, 807}};
    for (const auto& c : cases)
        EXPECT_EQ(WrittenBack(c.Tenths, c.Battle, c.Max), c.Expected) << c.Tenths;
}

TEST(PartyOrder, ALeavingMemberMovesBehindTheOthersAndAJoinLeadsWithTheSlots) {
    rtl::Array1<uint8_t, 1, 12> order;
    order.Items = {3, 1, 7, 5, 2, 9, 0, 0, 0, 0, 0, 0};
    // The 2 is a position, not a character number: position 2 holds character 1, while character 2
    // stands at position 5. The member goes behind the last used entry, and the zeros stay at the
    // end.
    OrderAfterBench(order, 2);
    EXPECT_EQ(order.Items, (std::array<uint8_t, 12>{3, 7, 5, 2, 9, 1, 0, 0, 0, 0, 0, 0}));
    rtl::Array1<uint8_t, 1, 4> active;
    active.Items = {3, 7, 5, 9};
    // The four active members lead in slot order, and those left over keep their previous order: 2
    // stood before 1 and still does.
    OrderAfterJoin(active, order);
    EXPECT_EQ(order.Items, (std::array<uint8_t, 12>{3, 7, 5, 9, 2, 1, 0, 0, 0, 0, 0, 0}));
    order.Items = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // With no zero to mark the end, the member has to land on the twelfth and last entry.
    OrderAfterBench(order, 1);
    EXPECT_EQ(order.Items, (std::array<uint8_t, 12>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1})) << "a full order";
}

// The fixture's party: test fighters standing for characters in party slots, each with its own record.
class BattleRewards : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // The block numbers 1, 2, 30 and 60 are the action numbers that the tests below set on
        // fighters or expect after a reset.
        Still = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(2, {FrameLine(1, 100)}) +
                        Block(30, {FrameLine(2, 100)}) + Block(60, {FrameLine(3, 100)}));
    }
    // Character `number` in party slot `slot` with its record bound.
    kvtest::TTestFighter& Member(int32_t number, int32_t slot, int32_t hp = 100) {
        kvtest::TTestFighter& m = Fighter(*Still, kvtest::Vitals(hp, 50), 1, slot);
        m.Number = number;
        // This is a plain pointer to the record that PlayInfo holds, so what the battle writes
        // through the fighter shows up in PlayInfo->Characters.
        m.Record = game::PlayInfo->Characters[number].get();
        // The request lists the party a second time. It is filled here as well because benching
        // and joining have to keep both lists in step.
        Battle->Request.Party[slot].Id = number;
        return m;
    }
    // `slots` gives the character for party slots 1 to 4, where 0 leaves a slot without a fighter;
    // `order` gives the marching order from its first entry. The order is cleared first so that a
    // short list ends in zeros. Neither list may be longer than its array, as nothing here checks
    // the length.
    void SetParty(std::initializer_list<int32_t> slots, std::initializer_list<uint8_t> order) {
        game::TPartyState& party = game::PlayInfo->Party;
        party.Order.Fill(0);
        std::copy(order.begin(), order.end(), party.Order.begin());
        int32_t i = 1;
        for (int32_t n : slots) {
            party.Active[i] = uint8_t(n);
            if (n != 0) Member(n, i);
            ++i;
        }
    }
    // An empty slot counts as 0, the same value an empty request slot has, so both lists can be
    // compared with the same numbers.
    std::vector<int32_t> SlotNumbers() const {
        std::vector<int32_t> numbers;
        for (int32_t i = 1; i <= 4; ++i)
            numbers.push_back(Battle->Players[i] ? Battle->Players[i]->Number : 0);
        return numbers;
    }
    std::vector<int32_t> RequestNumbers() const {
        std::vector<int32_t> numbers;
        for (int32_t i = 1; i <= 4; ++i)
            numbers.push_back(Battle->Request.Party[i].Id);
        return numbers;
    }
    // Seven entries are enough for the six characters these tests use plus the zero that ends the
    // list.
    std::vector<int32_t> Order() const {
        return std::vector<int32_t>(game::PlayInfo->Party.Order.begin(), game::PlayInfo->Party.Order.begin() + 7);
    }
    const TBattleScript* Still = nullptr;
};

TEST_F(BattleRewards, BenchingASlotMovesTheOthersUpAndJoiningBringsTheMemberBack) {
    SetParty({3, 1, 7, 5}, {3, 1, 7, 5, 2, 9});
    for (int32_t i = 1; i <= 4; ++i) {
        Battle->StatusWindows[i] = std::make_unique<TBStatusWindow>(Battle->StatusObjectSet);
        Battle->StatusWindows[i]->SetChara(Battle->Players[i]);
    }
    // The pointer is kept because slot 2 belongs to character 7 after the benching, while this
    // object lives on in the bench.
    TBCharaObject* one = Battle->Players[2];
    one->Position = core::TVec3{300, 0, 90};
    // BenchMember takes a party slot, whereas JoinMember further down takes a character number.
    // Slot 2 holds character 1, so mixing them up would move the wrong member.
    Battle->BenchMember(2);
    EXPECT_EQ(SlotNumbers(), (std::vector<int32_t>{3, 7, 5, 0}));
    EXPECT_EQ(RequestNumbers(), (std::vector<int32_t>{3, 7, 5, 0}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{3, 7, 5, 2, 9, 1, 0}));
    EXPECT_EQ(game::PlayInfo->Party.Active.Items, (std::array<uint8_t, 4>{3, 7, 5, 0}));
    ASSERT_EQ(Battle->Bench.size(), 1u);
    EXPECT_EQ(Battle->Bench[0].Name, "1");
    EXPECT_FALSE(Listed(one)) << "a benched member is neither updated nor drawn";
    EXPECT_EQ(std::count(Battle->Fighters.begin(), Battle->Fighters.end(), one), 0);
    // MemberRecords is indexed by character number, so entry 1 belongs to this member although it
    // stood in slot 2.
    EXPECT_EQ(Battle->MemberRecords[1].Position.X, 300) << "it will come back where it left";
    EXPECT_EQ(Battle->Players[2]->TeamSlot, 2);
    EXPECT_EQ(Battle->StatusWindows[2]->Fighter, Battle->Players[2]);
    EXPECT_EQ(Battle->StatusWindows[4]->Bound, 0);

    // The position is wiped so that the 300 expected after the join can come from nowhere but the
    // member's record.
    one->Position = core::TVec3{};
    Battle->JoinMember(1);
    EXPECT_EQ(SlotNumbers(), (std::vector<int32_t>{3, 7, 5, 1}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{3, 7, 5, 1, 2, 9, 0}));
    EXPECT_TRUE(Battle->Bench.empty());
    EXPECT_EQ(Battle->Players[4], one);
    EXPECT_EQ(Battle->Objects.front().Object.get(), one) << "it comes first in the update order";
    EXPECT_EQ(Battle->Objects.front().Name, "player");
    EXPECT_EQ(one->Position.X, 300);
    EXPECT_EQ(one->Direction, 6u);
    // The others have closed up into slots 1 to 3, so the member returns to the free slot 4 and
    // not to the slot 2 it left.
    EXPECT_EQ(one->TeamSlot, 4);
    EXPECT_EQ(Battle->StatusWindows[4]->Fighter, one);
}

TEST_F(BattleRewards, AJoinWithEveryPartySlotTakenChangesNothing) {
    SetParty({3, 1, 7, 5}, {3, 1, 7, 5, 2, 9});
    testing::internal::CaptureStderr();
    // Character 9 is in the order but in no slot. The refusal must leave slots, request and order
    // alone and report one line on the error stream that contains the number.
    Battle->JoinMember(9);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SlotNumbers(), (std::vector<int32_t>{3, 1, 7, 5}));
    EXPECT_EQ(RequestNumbers(), (std::vector<int32_t>{3, 1, 7, 5}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{3, 1, 7, 5, 2, 9, 0}));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("9"), std::string::npos) << said;
}

TEST_F(BattleRewards, TheHpGaugeShowsOnCombosWhileCharacterFiveIsInTheParty) {
    for (const auto& [slots, flag] : std::vector<std::pair<std::array<int32_t, 4>, uint8_t>>{
             {{1, 0, 0, 0}, 0}, {{1, 2, 3, 5}, 1}, {{5, 0, 0, 0}, 1}, {{0, 0, 0, 0}, 0}}) {
        for (int32_t i = 1; i <= 4; ++i)
            Battle->Request.Party[i].Id = slots[size_t(i - 1)];
        // The flag starts at the opposite of the expected value, so a call that leaves it
        // untouched fails in every row. No fighters are created: the request's numbers alone
        // decide.
        Battle->HpGaugeOnCombo = 1 - flag;
        Battle->UpdateHpGaugeFlag();
        EXPECT_EQ(Battle->HpGaugeOnCombo, flag) << slots[0] << slots[1] << slots[2] << slots[3];
    }
}

// A decided result is stored as it is, 1 or 2, while an escape comes with result 0 and is stored
// as 3 and counted. Battle types 23 and 24 return before anything is stored, so the 9 preset as
// the last result must survive, even in the row that also escapes.
TEST_F(BattleRewards, WriteBackGivesTheRecordsTheBattlesValuesAndTheResult) {
    struct {
        const char* What;
        int32_t BattleType;
        uint8_t Result, Escaping;
        uint8_t LastResult;
        int32_t Escapes;
        bool Written;
    } const cases[] = {
        {"won", 0, 1, 0, 1, 0, true},
        {"lost", 0, 2, 0, 2, 0, true},
        {"escaped", 0, 0, 1, 3, 1, true},
        {"type 23 leaves everything", 23, 1, 0, 9, 0, false},
        {"type 24 leaves everything", 24, 2, 1, 9, 0, false},
    };
    game::TPlayInfo& play = *game::PlayInfo;
    kvtest::TTestFighter& will = Member(1, 1);
    game::TPlayerDataObject& data = *play.Characters[1];
    // Each row presets the record, the fighter and the counters again, since the write-back of the
    // row before has changed them.
    for (const auto& c : cases) {
        data.MaxHPBase = 5000;
        data.HP = 1234;
        data.MP = 87;
        data.LastBattleSP = 0;
        will.Vitals.HP = 100;
        will.Vitals.MP = 3;
        will.Vitals.SP = 4500;
        play.Variables[61] = 4;
        play.LastBattleResult = 9;
        play.Statistics.EscapeCount = 0;
        Battle->Request.BattleType = c.BattleType;
        Battle->Result = c.Result;
        Battle->Escaping = c.Escaping;
        Battle->WriteBackParty();
        EXPECT_EQ(play.LastBattleResult, c.LastResult) << c.What;
        EXPECT_EQ(play.Statistics.EscapeCount, c.Escapes) << c.What;
        EXPECT_EQ(data.HP, c.Written ? 1004 : 1234) << c.What;
        // 3 points and the old last digit of 87 make 37, unless the character's maximum is lower.
        // SP has no tenths and is copied unchanged.
        EXPECT_EQ(data.MP, c.Written ? std::min(37, data.MaxMP()) : 87) << c.What;
        EXPECT_EQ(data.LastBattleSP, c.Written ? 4500 : 0) << c.What;
        EXPECT_EQ(play.Variables[61], c.Written ? 5 : 4) << c.What << ": character 1's battles";
    }
}

// AllSettled both answers and acts: a fighter in action 2 is put back to action 1 and counts as at
// rest in the same call. Action 30 is rest for an enemy but not for a member, and a set
// AilmentMarks[4] counts as rest in any action without changing it.
TEST_F(BattleRewards, ADecidedBattleSendsIdleFightersBackAndWaitsForTheHurtOnes) {
    struct {
        const char* What;
        int32_t Team, Action;
        bool Asleep;
        bool Settled, Reset;
    } const cases[] = {
        {"an enemy walking is sent back", 2, 2, false, true, true},
        {"a hurt enemy is at rest", 2, 30, false, true, false},
        {"an enemy acting is not", 2, 60, false, false, false},
        {"an asleep enemy acting is", 2, 60, true, true, false},
        {"a member walking is sent back", 1, 2, false, true, true},
        {"a hurt member is not at rest", 1, 30, false, false, false},
        {"an asleep hurt member is", 1, 30, true, true, false},
        {"a member standing is", 1, 1, false, true, false},
    };
    for (const auto& c : cases) {
        // The slots are emptied so that the fighter of the row before cannot influence the answer
        // for this one.
        Battle->Players.Fill(nullptr);
        Battle->Enemies.Fill(nullptr);
        kvtest::TTestFighter& f = Fighter(*Still, kvtest::Vitals(10), c.Team, 1);
        f.Alive = 1;
        f.OnGround = 1;
        f.SetAction(c.Action, 0);
        f.AilmentMarks[4] = c.Asleep ? 1 : 0;
        EXPECT_EQ(Battle->AllSettled(), c.Settled) << c.What;
        EXPECT_EQ(int32_t(f.Action), c.Reset ? 1 : c.Action) << c.What;
    }
}

TEST_F(BattleRewards, TheResultScreenWaitsForRestAnd120FramesAndALaterDeathRestartsTheWait) {
    kvtest::TTestFighter& will = Member(1, 1);
    will.Alive = 1;
    kvtest::TTestFighter& enemy = Fighter(*Still, kvtest::Vitals(10), 2, 1);
    kvtest::TTestFighter& other = Fighter(*Still, kvtest::Vitals(10), 2, 2);
    enemy.Alive = 0;
    other.Alive = 1;
    other.SetAction(60, 0);
    Battle->NoRewards = 1;
    // The second enemy is taken out of its slot for a moment, so the check finds only the dead one
    // and decides the battle. Put back alive and in action 60, it then keeps the battle from
    // settling.
    Battle->Enemies[2] = nullptr;
    ASSERT_EQ(Battle->CheckBattleEnd(), 1);
    Battle->Enemies[2] = &other;
    for (int32_t f = 0; f < 130; ++f)
        Battle->SettleDecidedBattle();
    EXPECT_EQ(Battle->Focus, nullptr) << "an enemy still acting holds the end";
    // Its action is left at 60, but a dead enemy no longer holds the end. The new death makes
    // CheckBattleEnd start the count again, so the full 120 frames follow from here.
    other.Alive = 0;
    Battle->CheckBattleEnd();
    EXPECT_EQ(Battle->OverFrames, 0);
    // After 119 calls nothing may have happened yet; the single call after the loop is the 120th
    // and opens the result screen.
    for (int32_t f = 0; f < 119; ++f)
        Battle->SettleDecidedBattle();
    EXPECT_EQ(Battle->Focus, nullptr);
    Battle->SettleDecidedBattle();
    EXPECT_EQ(Battle->Focus, Battle->ResultScreen.get());
    EXPECT_EQ(Battle->ResultScreen->Started, 1);
    EXPECT_EQ(Battle->ResultScreen->Won, 1);
    EXPECT_EQ(game::PlayInfo->LastBattleResult, 1);
}

TEST_F(BattleRewards, AWinPaysMoneyDropsAndExperienceAndShowsThemOnTheResultScreen) {
    game::TPlayInfo& play = *game::PlayInfo;
    play.Party.Joined.Fill(0);
    play.Party.Joined[1] = play.Party.Joined[2] = 1;
    play.Party.MemberCount = 2;
    play.Characters[1]->Level = 10;
    play.Characters[2]->Level = 20;
    play.Characters[1]->Experience = play.ExpTable[10];
    play.Characters[2]->Experience = play.ExpTable[20];
    kvtest::TTestFighter& will = Member(1, 1);
    will.Vitals.Params[6] = 300;
    // Frames and levels repeat the first two rows of the ExperienceShare test: 1000 and 500 frames
    // of 1000, levels 10 and 20. That is why 160 and 67 are expected below.
    Battle->Frame = 1000;
    Battle->MemberRecords[1].Participation = 1000;
    Battle->MemberRecords[2].Participation = 500;
    for (int32_t j = 1; j <= 2; ++j) {
        TBEnemyObject* enemy = Battle->CreateEnemy(1);
        Battle->Enemies[j] = enemy;
        enemy->Money = 7;
        // 100 + 1 make 101 experience, whose half is rounded down to 50.
        enemy->Experience = j == 1 ? 100 : 1;
        // Always drops: entry 2's item.
        enemy->DropChance = 100;
        // Entry 1 has no item, so its weight of 50 is left out and entry 2 is the only one a draw
        // can pick.
        enemy->DropItems.Items = {0, 3, 0, 0};
        enemy->DropWeights.Items = {50, 10, 0, 0};
        enemy->Stolen = j == 2;
    }
    const int32_t money = play.Money;
    // The item box may already hold some of item 3, so the count before the payout is kept and the
    // test looks for one more.
    const int32_t potions = play.ItemBox.FindSlot(3) > 0 ? play.ItemBox.Slots[play.ItemBox.FindSlot(3)].Count : 0;
    Battle->Result = 1;
    Battle->GiveRewards();
    // Both enemies pay their 7. Having been stolen from costs the second one its drop, not its
    // money.
    EXPECT_EQ(play.Money, money + 14);
    EXPECT_EQ(Battle->Drops.Slots[1], (core::TItemBoxSlot{3, 1, 0})) << "the stolen-from enemy drops nothing";
    EXPECT_EQ(Battle->Drops.Slots[2].ItemId, 0);
    ASSERT_GT(play.ItemBox.FindSlot(3), 0);
    EXPECT_EQ(play.ItemBox.Slots[play.ItemBox.FindSlot(3)].Count, potions + 1);
    EXPECT_EQ(Battle->MemberRecords[1].ExperienceGained, 160);
    EXPECT_EQ(Battle->MemberRecords[2].ExperienceGained, 67);
    EXPECT_EQ(play.Characters[2]->Experience, play.ExpTable[20] + 67) << "a reserve gains too";
    const TBExpInfoWindow& row = *Battle->ResultScreen->ExpWindows[1];
    EXPECT_EQ(row.ExpGained, 160);
    EXPECT_EQ(row.Record, play.Characters[1].get());
    EXPECT_EQ(Battle->TreasureWindow->Money, 14);
    EXPECT_EQ(Battle->TreasureWindow->Count, 1);
    EXPECT_EQ(Battle->TreasureWindow->Height, 64);
}

TEST_F(BattleRewards, NothingIsPaidForALossOrABattleWithoutRewards) {
    game::TPlayInfo& play = *game::PlayInfo;
    Member(1, 1);
    TBEnemyObject* enemy = Battle->CreateEnemy(1);
    Battle->Enemies[1] = enemy;
    enemy->Money = 50;
    // First a loss with rewards allowed, then a win with rewards switched off: either one alone
    // has to stop the payout of the enemy's 50.
    for (const auto& [result, noRewards] : {std::pair<uint8_t, uint8_t>{2, 0}, {1, 1}}) {
        const int32_t money = play.Money;
        Battle->Result = result;
        Battle->NoRewards = noRewards;
        Battle->GiveRewards();
        EXPECT_EQ(play.Money, money) << int(result) << " " << int(noRewards);
    }
}

// Three places are covered: character 1 in a slot, character 2 on the bench and character 3, who
// has joined but has no fighter. The benched member recovers in its Vitals and the reserve in its
// record.
TEST_F(BattleRewards, AVictoryRecoversTheBenchedAndTheReserve) {
    game::TPlayInfo& play = *game::PlayInfo;
    play.Party.Joined.Fill(0);
    play.Party.Joined[1] = play.Party.Joined[2] = play.Party.Joined[3] = 1;
    kvtest::TTestFighter& fighting = Member(1, 1);
    kvtest::TTestFighter& benched = Member(2, 2);
    benched.Vitals = kvtest::Vitals(200, 100);
    benched.Vitals.HP = 100;
    benched.Vitals.MP = 98;
    Battle->BenchMember(2);
    fighting.Vitals.HP = 10;
    game::TPlayerDataObject& reserve = *play.Characters[3];
    reserve.MaxHPBase = 1000;
    reserve.MaxMPBase = 500;
    reserve.HP = 100;
    reserve.MP = 100;
    Battle->Result = 1;
    Battle->ApplyVictory();
    EXPECT_EQ(fighting.Vitals.HP, 10) << "those who fought recover nothing";
    EXPECT_EQ(benched.Vitals.HP, 120) << "a tenth of its maximum";
    EXPECT_EQ(benched.Vitals.MP, 100) << "5 would pass the maximum";
    // The record counts in tenths, so 260 stands for 26 points in a battle.
    EXPECT_EQ(reserve.HP, 260);
    EXPECT_EQ(reserve.MP, 140);
}

TEST_F(BattleRewards, TheDumpHasALinePerObject) {
    TBCharaObject& will = Member(1, 1);
    will.Name = "Will";
    will.Position = core::TVec3{1, 2, 3};
    auto* spell = new TBMagicObject(30, will, 100);
    spell->Action = 1;
    spell->ActionStep = 0;
    spell->Frame = 5;
    spell->Position = core::TVec3{312.5f, -40, 180};
    TBActionObject& part = Actor(*Still);
    // The label depends on what an object hangs on: a spell as Source gives msb with the spell's
    // number, a fighter as Owner gives sub with its name, and an Owner that is itself an action
    // object gives plain other.
    part.Source = spell;
    TBActionObject& sub = Actor(*Still);
    sub.Owner = &will;
    TBActionObject& other = Actor(*Still);
    other.Owner = &part;
    for (TBActionObject* object : {&part, &sub, &other}) {
        // The float nearest to -1.005 lies slightly closer to zero, so two decimals print -1.00
        // and not -1.01.
        object->Position = core::TVec3{-1.005f, 0, 7};
        object->Frame = 2;
    }
    // An entry without an object still gets its line, so line numbers and list positions stay in
    // step.
    Battle->Objects.push_back(TBNamedObject{"gone", nullptr});
    std::vector<std::string> lines;
    Battle->DumpObjects(lines);
    ASSERT_EQ(lines.size(), Battle->Objects.size());
    EXPECT_EQ(lines.front(), "chr:Will,1,0,0,1.00,2.00,3.00");
    const std::vector<std::string> tail = {"mag:30,1,0,5,312.50,-40.00,180.00", "msb:30,0,0,2,-1.00,0.00,7.00",
                                           "sub:Will,0,0,2,-1.00,0.00,7.00", "other,0,0,2,-1.00,0.00,7.00", "unknown"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), tail);
    Battle->Objects.pop_back();
    will.Name = std::string(40, 'w');
    lines.clear();
    Battle->DumpObjects(lines);
    // The 28 characters include the prefix: 4 for chr: and 24 of the name's 40.
    EXPECT_EQ(lines.front(), "chr:" + std::string(24, 'w') + ",1,0,0,1.00,2.00,3.00") << "labels stop at 28";
}

} // namespace
