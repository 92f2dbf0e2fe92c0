// The set-up of a battle from its request: the party slots closed up with panels for every slot, the enemies
// where the request puts them, the rules of the map and of the battle type that brings the whole party, and the
// effects the set-up loads and the scene forgets again.
#include "BattleFixture.h"

#include "battle/uBEnemy.h"
#include "battle/uBFactory.h"
#include "battle/uBPlayer.h"
#include "battle/uBStatus.h"
#include "battle/uBSubManage.h"
#include "field/uMapInfo.h"
#include "game/uBattleRequest.h"
#include "game/uDataTables.h"
#include "game/uPlayInfo.h"

#include <gtest/gtest.h>

using namespace battle;

namespace {

// A member of any character that shows Will's pictures and moves but stands for its own number.
class TStandInMember : public TBPlayerObject {
public:
    using TBPlayerObject::TBPlayerObject;
    // This is the factory the fixture registers for characters 2 to 12. It returns a raw pointer
    // and keeps nothing, so the object is the caller's. The control settings of the slot are taken
    // before Create.
    static TBPlayerObject* Make(int32_t number, int32_t slot, const std::string& name) {
        auto* member = new TStandInMember(name);
        member->TakeControlSettings(slot);
        member->Create(number, slot);
        return member;
    }
    // The base class loads character 1 whatever number was asked for. The number and the player
    // data are set after that call, so that they replace whatever it set for character 1.
    void LoadCharacter(int32_t number) override {
        TBPlayerObject::LoadCharacter(1);
        Number = number;
        BindPlayerData(*game::PlayInfo->Characters[number]);
    }
    bool ActionInput() override { return false; }
    int32_t NextAttackAction() override { return 101; }
};

// An enemy of any number on the demo's first enemy, with `MaxHP` hit points when given.
struct TStandInEnemy {
    // The value is static and outlives a test, so SetUp puts it back to 0, which leaves the enemy
    // the hit points Create gave it.
    static inline int32_t MaxHP = 0;
    static TBEnemyObject* Make(int32_t number) {
        auto* enemy = new TBEnemyObject("enemy");
        enemy->Create(1);
        enemy->Number = number;
        if (MaxHP > 0) enemy->Vitals.MaxHP = enemy->Vitals.HP = MaxHP;
        // An odd amount shows how halving rounds: 101 becomes 50.
        enemy->Experience = 101;
        return enemy;
    }
};

class BattleSetup : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        for (int32_t n = 2; n <= 12; ++n)
            members::Register(n, &TStandInMember::Make);
        for (int32_t n : {120, 134, 135})
            enemies::Register(n, &TStandInEnemy::Make);
        TStandInEnemy::MaxHP = 0;
        Request.Stage = 1;
    }
    void TearDown() override {
        for (int32_t n = 2; n <= 12; ++n)
            members::Unregister(n);
        for (int32_t n : {120, 134, 135})
            enemies::Unregister(n);
        TBattleFixture::TearDown();
    }
    // Each slot gets its own place, X 410, 420, 430, 440 and Z 101 to 104, so a test can tell
    // which slot a member came from. A 0 gets a place too but no member. Slots beyond the list
    // keep what they held before.
    void Party(std::initializer_list<int32_t> numbers) {
        int32_t i = 1;
        for (int32_t n : numbers) {
            Request.Party[i] = game::TBattleRequestSlot{n, float(400 + 10 * i), 0, float(100 + i), 4};
            ++i;
        }
    }
    std::vector<int32_t> Slots() const {
        std::vector<int32_t> numbers;
        for (int32_t i = 1; i <= 4; ++i)
            numbers.push_back(Battle->Players[i] ? Battle->Players[i]->Number : 0);
        return numbers;
    }
    game::TBattleRequest Request;
};

TEST_F(BattleSetup, PartySlotsCloseUpAndEmptySlotsGetPanelsAndTheStagesEntryPoint) {
    // The members stand in slots 2 and 4 and must move to 1 and 2, each taking its place along:
    // character 3 keeps X 420 instead of getting the 410 of slot 1.
    Party({0, 3, 0, 5});
    Request.Enemies[1] = game::TBattleRequestSlot{1, 120, -50, 130, 6};
    Battle->Setup(Request);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{3, 5, 0, 0}));
    EXPECT_EQ(Battle->Request.Party[1].Id, 3);
    EXPECT_EQ(Battle->Request.Party[2].Id, 5);
    EXPECT_EQ(Battle->Players[1]->Position.X, 420) << "slot 2's place moved with it";
    EXPECT_EQ(Battle->Players[2]->TeamSlot, 2);
    for (int32_t i = 1; i <= 4; ++i) {
        ASSERT_NE(Battle->StatusWindows[i], nullptr) << i;
        EXPECT_EQ(Battle->StatusWindows[i]->X, (i - 1) * 160);
        EXPECT_EQ(Battle->StatusWindows[i]->Y, 8);
        // For slots 3 and 4 both sides are null: the panel exists but shows no fighter, ready for
        // a member who joins later.
        EXPECT_EQ(Battle->StatusWindows[i]->Fighter, Battle->Players[i]);
        ASSERT_NE(Battle->TargetSelectors[i], nullptr);
        EXPECT_EQ(Battle->TargetSelectors[i]->Member, Battle->Players[i]);
    }
    EXPECT_EQ(static_cast<TBPlayerObject*>(Battle->Players[2])->TargetSelector, Battle->TargetSelectors[2].get());
    for (int32_t i = 3; i <= 4; ++i) {
        const game::TBattleRequestSlot& slot = Battle->Request.Party[i];
        EXPECT_EQ(slot.X, float(Battle->Stage->Width + 64)) << i;
        EXPECT_EQ(slot.Y, 0);
        EXPECT_EQ(slot.Z, float(Battle->Stage->Depth / 2));
    }
    EXPECT_EQ(Battle->HpGaugeOnCombo, 1) << "character 5 is in the party";
    ASSERT_NE(Battle->Enemies[1], nullptr);
    EXPECT_EQ(Battle->Enemies[1]->Position.X, 120);
    EXPECT_EQ(Battle->Enemies[1]->Position.Z, 130);
    EXPECT_NE(Battle->Enemies[1]->Position.Y, -50) << "an enemy keeps the height its kind gives it";
    EXPECT_EQ(Battle->Enemies[1]->Team, 2);
    EXPECT_EQ(Battle->Enemies[1]->Direction, 6u);
    for (const TBattleMemberRecord& record : Battle->MemberRecords)
        EXPECT_EQ(record.Position.X, float(Battle->Stage->Width + 64)) << "every character enters at the entry";
}

// Two flags follow from the map alone or from the map and the first enemy: map 146 forbids items
// against either enemy but allows drops only against 134. The halving also needs both, map 165 and
// enemy 120.
TEST_F(BattleSetup, TheMapDecidesItemsDropsAndTheGreatBeastsStrength) {
    struct {
        const char* What;
        int32_t Map, FirstEnemy;
        uint8_t ItemsForbidden, NoDrops, NoRewards;
        int32_t MaxHP;
    } const cases[] = {
        {"an ordinary map", 2, 1, 0, 0, 0, 9001},
        {"map 146 against enemy 134", 146, 134, 1, 0, 0, 9001},
        {"map 146 against another", 146, 135, 1, 1, 0, 9001},
        {"map 81", 81, 1, 1, 1, 0, 9001},
        {"map 11 pays nothing", 11, 1, 0, 1, 1, 9001},
        {"map 165 halves enemy 120", 165, 120, 0, 0, 0, 4500},
    };
    field::TMapInfo& map = *game::PlayInfo->Map;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        map.MapId = c.Map;
        // The old battle is destroyed before the new one is built. Assigning the new one directly
        // would run its constructor while the old battle still existed.
        Battle.reset();
        Battle = std::make_unique<TBattleInfo>();
        Party({1});
        Request.Enemies[1] = game::TBattleRequestSlot{c.FirstEnemy, 120, 0, 130, 6};
        TStandInEnemy::MaxHP = 9001;
        Battle->Setup(Request);
        EXPECT_EQ(Battle->ItemsForbidden, c.ItemsForbidden);
        EXPECT_EQ(Battle->NoDrops, c.NoDrops);
        EXPECT_EQ(Battle->NoRewards, c.NoRewards);
        const TBCharaObject& enemy = *Battle->Enemies[1];
        EXPECT_EQ(enemy.Vitals.MaxHP, c.FirstEnemy == 120 ? c.MaxHP : enemy.Vitals.MaxHP);
        if (c.FirstEnemy == 120) {
            // Halving 9001 drops the remainder and gives 4500, for the current hit points as well
            // as the maximum.
            EXPECT_EQ(enemy.Vitals.HP, 4500);
            EXPECT_EQ(static_cast<const TBEnemyObject&>(enemy).Experience, 50);
        }
    }
    Battle.reset();
    Battle = std::make_unique<TBattleInfo>();
    // Map 2 forbids nothing in the table above, so a 1 here can come only from the request.
    Request.ItemsForbidden = 1;
    map.MapId = 2;
    Battle->Setup(Request);
    EXPECT_EQ(Battle->ItemsForbidden, 1) << "the request forbids them";
}

// Battle type 14 also creates the members the request does not name. Characters 5 and 6 have
// joined, find no slot among the four and end up on the bench, while the four from the request
// stand in place without walking in.
TEST_F(BattleSetup, TheWholePartyBattleBenchesEveryJoinedCharacterOutsideTheRequest) {
    game::TPlayInfo& play = *game::PlayInfo;
    play.Party.Joined.Fill(0);
    for (int32_t n = 1; n <= 6; ++n)
        play.Party.Joined[n] = 1;
    play.Party.MemberCount = 6;
    play.Party.Order.Fill(0);
    for (int32_t n = 1; n <= 6; ++n)
        play.Party.Order[n] = uint8_t(n);
    Party({1, 2, 3, 4});
    Request.BattleType = 14;
    Battle->Setup(Request);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{1, 2, 3, 4})) << "slot 4's member came back";
    std::vector<int32_t> benched;
    for (const TBNamedObject& entry : Battle->Bench) {
        // Characters 5 and 6 carry the same entry name, so it does not tell the members apart; the
        // number is read from the fighter.
        EXPECT_EQ(entry.Name, "1");
        benched.push_back(entry.Object->AsFighter()->Number);
    }
    // Sorting keeps the test from depending on the order in which the bench was filled.
    std::sort(benched.begin(), benched.end());
    EXPECT_EQ(benched, (std::vector<int32_t>{5, 6}));
    for (int32_t i = 1; i <= 4; ++i) {
        const TBCharaObject& member = *Battle->Players[i];
        EXPECT_EQ(member.Direction, 4u) << i;
        EXPECT_TRUE(member.Visible) << i;
        EXPECT_EQ(member.Position.X, Battle->Request.Party[i].X) << i;
        EXPECT_EQ(static_cast<const TBPlayerObject&>(member).WalkingIn, 0) << i;
    }
}

TEST_F(BattleSetup, TheEffectsTheSetUpLoadsAreForgottenWithTheBattle) {
    Party({1});
    Request.Enemies[1] = game::TBattleRequestSlot{1, 120, 0, 130, 6};
    Battle->Setup(Request);
    game::TPlayInfo& play = *game::PlayInfo;
    int32_t spells = 0, items = 0;
    for (const auto& record : play.Magics) {
        if (!record) continue;
        EXPECT_NE(record->SpriteSet, nullptr) << "spell " << record->Id;
        spells += 1;
    }
    for (int32_t n : {1, 2, 3, 5})
        if (auto* item = dynamic_cast<game::TUseItemDataObject*>(play.Items[n].get())) {
            EXPECT_NE(item->SpriteSet, nullptr) << "item " << n;
            items += 1;
        }
    EXPECT_GT(spells, 1);
    // The loop above skips an item of another class without failing. The count makes sure that all
    // four were really checked.
    EXPECT_EQ(items, 4);
    for (int32_t n : {110, 119, 120, 150, 151, 152, 153})
        EXPECT_TRUE(Battle->SoundSet.test(size_t(n))) << n;
    EXPECT_TRUE(Battle->MagicSet.test(30)) << "the spells the battle has classes for";
    EXPECT_FALSE(Battle->MagicSet.test(4));
    // The records belong to PlayInfo and outlive the battle, so ending the battle has to clear
    // their pointers to the effects. The loops below therefore go over all spells and items, not
    // only those checked before.
    Battle.reset();
    for (const auto& record : play.Magics) {
        if (record) {
            EXPECT_EQ(record->SpriteSet, nullptr) << "spell " << record->Id;
        }
    }
    for (const auto& item : play.Items) {
        if (auto* use = dynamic_cast<game::TUseItemDataObject*>(item.get())) {
            EXPECT_EQ(use->SpriteSet, nullptr) << "item " << use->Id;
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

} // namespace

namespace {

TEST_F(BattleSetup, EveryDemoEnemyPartyAndWillsCopyMeetTheParty) {
    const game::TPlayInfo& play = *game::PlayInfo;
    int32_t parties = 0;
    bool willsCopy = false;
    // Entries with a Count of 0 are skipped. Each remaining party gets a new battle and a request
    // of its own, built with the game's own fill functions for character 1 alone, and then runs
    // for 90 steps without any message box.
    for (int32_t n = 1; n <= 500; ++n) {
        const game::TEnemyParty& party = play.EnemyParties[n];
        if (party.Count == 0) continue;
        SCOPED_TRACE("enemy party " + std::to_string(n));
        parties += 1;
        Battle.reset();
        Battle = std::make_unique<TBattleInfo>();
        game::TBattleRequest request;
        const std::array<int32_t, 4> active{1, 0, 0, 0}, reserve{};
        game::FillPartySlots(request, active, reserve);
        game::FillEnemySlots(request, party);
        game::SetEncounterRules(request, 1);
        Battle->Setup(request);
        StepBattle(90);
        EXPECT_TRUE(Boxes.empty()) << Boxes.front();
        for (const TBCharaObject* enemy : Battle->Enemies)
            if (enemy && enemy->Number == 61) {
                willsCopy = true;
                EXPECT_EQ(enemy->ClassName(), "TEnemyD_Will");
            }
    }
    // Without these two checks the test would pass on a table with no parties, having tested
    // nothing.
    EXPECT_GE(parties, 6);
    EXPECT_TRUE(willsCopy) << "a party of Will's copy alone";
}

} // namespace

namespace {

// Benching slot 1 moves member 2 up into it, so a walk over the slots that simply went on to slot
// 2 would miss the second request. Both must be gone after one call, which leaves member 3 in slot
// 1.
TEST_F(BattleSetup, TwoBenchRequestsInOneFrameBenchBothMembers) {
    for (int32_t type : {0, 14}) {
        SCOPED_TRACE("battle type " + std::to_string(type));
        Battle.reset();
        Battle = std::make_unique<TBattleInfo>();
        // Battle type 14 benches joined characters who are not in the request. With nobody marked
        // as joined, the two entries expected on the bench are the two who asked to leave.
        game::PlayInfo->Party.Joined.Fill(0);
        Party({1, 2, 3});
        Request.BattleType = type;
        Battle->Setup(Request);
        ASSERT_EQ(Slots(), (std::vector<int32_t>{1, 2, 3, 0}));
        static_cast<TBPlayerObject*>(Battle->Players[1])->BenchRequest = 1;
        static_cast<TBPlayerObject*>(Battle->Players[2])->BenchRequest = 1;
        const size_t objects = Battle->Objects.size();
        Battle->BenchRequestedMembers();
        EXPECT_EQ(Slots(), (std::vector<int32_t>{3, 0, 0, 0}));
        ASSERT_EQ(Battle->Bench.size(), 2u);
        for (const TBNamedObject& entry : Battle->Bench)
            EXPECT_EQ(static_cast<const TBPlayerObject*>(entry.Object.get())->BenchRequest, 0);
        // The whole party's battle shows each leaving member's fading image.
        EXPECT_EQ(Battle->Objects.size(), objects - 2 + (type == 14 ? 2 : 0));
    }
}

} // namespace
