// The battle items on a party member: which number makes which class, where the object stands, the heal and MP
// popups of the amounts, the cures, the First Aid Box and the Panacea on fallen members, their healing without
// revival once the battle is over, and a potion's effect applied once by its script.
#include "BattleFixture.h"

#include "battle/cast/uBItem.h"
#include "battle/cast/uBPlayer1.h"
#include "battle/uBWindow.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <typeinfo>
#include <utility>

using namespace battle;

namespace {

// The helpers split an item's test in two: Use applies the effect at once with no frame run, while
// the script tests call UseItem themselves and let RunFrames reach the effect.
class BattleItem : public kvtest::TBattleFixture {
protected:
    // Will in party slot 1 with `maxHP` and `maxMP`, at full health, free of ailments.
    TBPlayerObject& Member(int32_t maxHP = 1000, int32_t maxMP = 300) {
        // Each call makes a new member and puts it in slot 1, so a table test starts every row
        // from a fresh state. The check is an EXPECT because a gtest ASSERT cannot stand in a
        // function that returns a value.
        auto* will = dynamic_cast<TPlayer_Will*>(Battle->CreatePlayer(1, 1));
        EXPECT_NE(will, nullptr);
        Battle->Players[1] = will;
        Battle->Request.Party[1].Id = 1;
        will->Position = core::TVec3{300, 0, 100};
        // Written after the member is made, so the expected numbers rest on the test's arguments
        // and not on the character data.
        will->Vitals.MaxHP = maxHP;
        will->Vitals.HP = maxHP;
        will->Vitals.MaxMP = maxMP;
        will->Vitals.MP = maxMP;
        return *will;
    }
    // Sets the fallen state directly, with no hit and no change of action, so that a later Alive
    // of 1 can only come from the item.
    static void FallDown(TBCharaObject& member) {
        member.Vitals.HP = 0;
        member.Vitals.MP = 0;
        member.Alive = 0;
    }
    // Item `number` used by the member on itself, its effect applied as its script's magic-execute command does.
    TBItemObject* Use(int32_t number, TBCharaObject& member) {
        TBItemObject* item = Battle->UseItem(number, member, &member);
        EXPECT_NE(item, nullptr) << number;
        // Calling Execute here skips the script, so timed ailments do not run down between the use
        // and the checks.
        if (item) item->Execute();
        return item;
    }
    // The last popup, as kind and value; {0, 0} when none came after `before` popups.
    std::pair<int32_t, int32_t> PopupAfter(size_t before) const {
        // The count must be taken before the item is used. Only the newest popup is seen; when an
        // item makes two, the first has to be read from the list at index `before`.
        if (Battle->DamageNumbers.size() <= before) return {0, 0};
        return {Battle->DamageNumbers.back()->Kind, Battle->DamageNumbers.back()->Value};
    }
    // Ailments 1..6 at their worst; the fighter is asleep.
    static void Afflict(TBCharaObject& f) {
        // Poison takes two entries, a level and a timer, where the other five have a timer alone.
        f.Ailments[AilmentPoisonLevel] = 20;
        f.Ailments[AilmentPoisonTimer] = 480;
        for (int32_t index : {AilmentBlind, AilmentParalysis, AilmentSleep, AilmentConfusion, AilmentSeal})
            f.Ailments[index] = 1200;
        // The marks are a second record of the same ailments, numbered 1 to 6, and a cure has to
        // clear both.
        for (int32_t kind = 1; kind <= 6; ++kind)
            f.AilmentMarks[kind] = 1;
    }
    // Kind 1 reads the poison level. Kinds 2 to 6 count on from AilmentBlind, so kind 6 reads
    // AilmentBlind + 4; this holds only while those five indexes stay consecutive and in this
    // order.
    static int32_t AilmentLeft(const TBCharaObject& f, int32_t kind) {
        return kind == 1 ? f.Ailments[AilmentPoisonLevel] : f.Ailments[AilmentBlind + kind - 2];
    }
};

} // namespace

TEST_F(BattleItem, UseItemMakesTheNineClassesOnTheTargetAndNothingForAnyOtherNumber) {
    TBPlayerObject& will = Member();
    const struct {
        int32_t Number;
        const std::type_info* Class;
    } cases[] = {
        {1, &typeid(TBI_HealPotion)},
        {2, &typeid(TBI_HighPotion)},
        {3, &typeid(TBI_MegaPotion)},
        {5, &typeid(TBI_MagicTablet)},
        {6, &typeid(TBI_MagicCupsule)},
        {10, &typeid(TBI_Antidote)},
        {11, &typeid(TBI_Harb)},
        {12, &typeid(TBI_FirstAidBox)},
        {19, &typeid(TBI_Panacea)},
        {0, nullptr},
        {4, nullptr},
        {7, nullptr},
        {13, nullptr},
        {20, nullptr},
        {71, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        // Items of earlier rows may still be in the scene, so the count is compared with the one
        // just before this call, not with a fixed number.
        const size_t objects = Battle->Objects.size();
        TBItemObject* item = Battle->UseItem(c.Number, will, &will);
        if (!c.Class) {
            EXPECT_EQ(item, nullptr) << c.Number;
            EXPECT_EQ(Battle->Objects.size(), objects) << c.Number << ": nothing is made";
            continue;
        }
        ASSERT_NE(item, nullptr) << c.Number;
        // typeid of the object gives its exact class, so an item of a class derived from the
        // expected one would fail here, which a dynamic_cast would let through.
        EXPECT_EQ(typeid(*item), *c.Class) << c.Number;
        EXPECT_EQ(item->Target, &will) << c.Number;
        EXPECT_EQ(item->ItemUser, &will) << c.Number;
        EXPECT_EQ(item->Position.X, will.Position.X) << c.Number;
        EXPECT_EQ(item->Position.Y, will.Position.Y) << c.Number;
        EXPECT_EQ(item->Position.Z, will.Position.Z) << c.Number;
        EXPECT_TRUE(Listed(item)) << c.Number;
    }
}

// Kind 10 is the HP popup and 11 the MP popup. Item 2 on 300 of 1000 HP gains only 700 but shows
// 2000; item 6 on 250 of 300 MP gains 50 but shows 200. The rows that hit the maximum are what
// tell amount from gain.
TEST_F(BattleItem, PotionsAndMagicItemsShowTheAmountNotWhatWasGained) {
    const struct {
        int32_t Number;
        int32_t HP, MP;
        int32_t HPAfter, MPAfter;
        int32_t PopupKind, PopupValue;
    } cases[] = {
        {1, 300, 10, 800, 10, 10, 500}, {2, 300, 10, 1000, 10, 10, 2000}, {3, 999, 10, 1000, 10, 10, 5000},
        {5, 300, 10, 300, 60, 11, 50},  {6, 300, 10, 300, 210, 11, 200},  {6, 300, 250, 300, 300, 11, 200},
    };
    for (const auto& c : cases) {
        TBPlayerObject& will = Member(1000, 300);
        will.Vitals.HP = c.HP;
        will.Vitals.MP = c.MP;
        const size_t before = Battle->DamageNumbers.size();
        Use(c.Number, will);
        EXPECT_EQ(will.Vitals.HP, c.HPAfter) << c.Number;
        EXPECT_EQ(will.Vitals.MP, c.MPAfter) << c.Number;
        EXPECT_EQ(PopupAfter(before), std::make_pair(c.PopupKind, c.PopupValue)) << c.Number;
        EXPECT_EQ(will.Alive, 1) << c.Number;
    }
}

TEST_F(BattleItem, CuresTakeAwayTheirAilmentsWholeAndLeaveTheOthers) {
    const struct {
        int32_t Number;
        std::initializer_list<int32_t> Cured;
    } cases[] = {
        {10, {1, 2, 3}},
        {11, {4, 5, 6}},
        {12, {1, 2, 3, 4, 5, 6}},
        {19, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        TBPlayerObject& will = Member(1000, 300);
        // Below the maximum on purpose, so any healing by a cure would show: the Panacea brings
        // 600 to 1000 and the other three must leave 600.
        will.Vitals.HP = 600;
        Afflict(will);
        Use(c.Number, will);
        for (int32_t kind = 1; kind <= 6; ++kind) {
            const bool cured = std::find(c.Cured.begin(), c.Cured.end(), kind) != c.Cured.end();
            // An uncured ailment must still have exactly the value Afflict gave it, 20 for poison
            // and 1200 for the rest, which works because no frame is run.
            EXPECT_EQ(AilmentLeft(will, kind), cured ? 0 : (kind == 1 ? 20 : 1200)) << c.Number << " kind " << kind;
            EXPECT_EQ(will.AilmentMarks[kind], cured ? 0 : 1) << c.Number << " kind " << kind;
        }
        // Only the Panacea heals a living member.
        EXPECT_EQ(will.Vitals.HP, c.Number == 19 ? 1000 : 600) << c.Number;
    }
}

TEST_F(BattleItem, AHarbOnAMemberAwakeLeavesItsActionAndStillCuresSealAndConfusion) {
    TBPlayerObject& will = Member();
    // Sleep is left at 0 while the member stands in action 61, so a Harb that reset the action
    // without looking at sleep would be caught.
    will.SetAction(61, 0);
    ASSERT_EQ(will.Action, 61u);
    will.Ailments[AilmentSeal] = 900;
    will.Ailments[AilmentConfusion] = 40;
    will.AilmentMarks[6] = 1;
    will.AilmentMarks[5] = 1;
    Use(11, will);
    EXPECT_EQ(will.Action, 61u) << "only a sleeper is woken into its neutral action";
    EXPECT_EQ(will.Ailments[AilmentSleep], 0);
    EXPECT_EQ(will.Ailments[AilmentSeal], 0);
    EXPECT_EQ(will.Ailments[AilmentConfusion], 0);
    EXPECT_EQ(will.AilmentMarks[6], 0);
    EXPECT_EQ(will.AilmentMarks[5], 0);
}

TEST_F(BattleItem, FallenMembersStandUpUnlessTheBattleIsOverWhileTheHealingAlwaysApplies) {
    const struct {
        int32_t Number;
        uint8_t Over;
        int32_t HPAfter, MPAfter;
        uint8_t AliveAfter;
        int32_t PopupValue;
    } cases[] = {
        // A quarter of 1002 is 250.5, rounded to the even 250.
        {12, 0, 250, 0, 1, 250},
        {12, 1, 250, 0, 0, 250},
        // Healed first, revived after: the member stands with full HP and MP.
        {19, 0, 1002, 300, 1, 300},
        {19, 1, 1002, 300, 0, 300},
        // A potion heals a fallen member without reviving it.
        {1, 0, 500, 0, 0, 500},
    };
    for (const auto& c : cases) {
        TBPlayerObject& will = Member(1002, 300);
        FallDown(will);
        // Set for every row, because the one battle is shared by all rows and would otherwise keep
        // the last row's value.
        Battle->Over = c.Over;
        const size_t before = Battle->DamageNumbers.size();
        Use(c.Number, will);
        EXPECT_EQ(will.Vitals.HP, c.HPAfter) << c.Number << " over " << int(c.Over);
        EXPECT_EQ(will.Vitals.MP, c.MPAfter) << c.Number << " over " << int(c.Over);
        EXPECT_EQ(will.Alive, c.AliveAfter) << c.Number << " over " << int(c.Over);
        // Only the value is compared here, since the last popup is the heal's for items 12 and 1
        // but the MP's for the Panacea.
        EXPECT_EQ(PopupAfter(before).second, c.PopupValue) << c.Number << " over " << int(c.Over);
        if (c.Number == 19) {
            // The heal's popup of the full HP comes before the MP's.
            ASSERT_EQ(Battle->DamageNumbers.size(), before + 2);
            EXPECT_EQ(Battle->DamageNumbers[before]->Kind, 10);
            EXPECT_EQ(Battle->DamageNumbers[before]->Value, 1002);
        }
    }
}

TEST_F(BattleItem, APotionsScriptAppliesItOnceAndTheObjectGoesWhenTheScriptEnds) {
    auto* potion = dynamic_cast<game::TUseItemDataObject*>(game::PlayInfo->Items[1].get());
    ASSERT_NE(potion, nullptr);
    // The effect is loaded before the item is used, as this test depends on the item's script to
    // heal.
    potion->LoadEffect(1);
    // A maximum of 2000 leaves room to notice a second healing: 100 + 500 is 600 once, but would
    // be 1100 twice.
    TBPlayerObject& will = Member(2000);
    will.Vitals.HP = 100;
    TBItemObject* item = Battle->UseItem(1, will, &will);
    ASSERT_NE(item, nullptr);
    int32_t frames = 0;
    // The limit of 1000 frames ends the loop if the script never finishes, and the check after it
    // then fails instead of the test hanging.
    while (Listed(item) && frames < 1000) {
        RunFrames(1);
        frames += 1;
    }
    EXPECT_FALSE(Listed(item)) << "the object goes with its script";
    EXPECT_EQ(will.Vitals.HP, 600) << "healed once";
}

// Every member starts at 100 HP and 0 MP with maxima of 10000 and 300, so no potion reaches the
// cap: 100 + 5000 is 5100 for item 3. Only the Panacea fills both, and the First Aid Box cures
// without healing a living member.
TEST_F(BattleItem, EachDemoItemsScriptReachesItsEffectInABattleAgainstTheDemoEnemy) {
    const struct {
        int32_t Number;
        int32_t HPAfter, MPAfter;
        bool BlindCured, SealCured;
    } cases[] = {
        {1, 600, 0, false, false},  {2, 2100, 0, false, false},  {3, 5100, 0, false, false},
        {5, 100, 50, false, false}, {6, 100, 200, false, false}, {10, 100, 0, true, false},
        {11, 100, 0, false, true},  {12, 100, 0, true, true},    {19, 10000, 300, true, true},
    };
    // Made once before the loop, so the same enemy runs its own script beside every item.
    Fighter(DemoEnemy(), kvtest::Vitals(1000), 2, 1);
    for (const auto& c : cases) {
        auto* data = dynamic_cast<game::TUseItemDataObject*>(game::PlayInfo->Items[c.Number].get());
        ASSERT_NE(data, nullptr) << c.Number << " is a use item of the demo";
        data->LoadEffect(c.Number);
        ASSERT_NE(data->Script, nullptr) << c.Number << "'s script";
        TBPlayerObject& will = Member(10000, 300);
        will.Vitals.HP = 100;
        will.Vitals.MP = 0;
        // Timed ailments, which run down frame by frame but not to nothing within the item's script.
        will.Ailments[AilmentBlind] = 1200;
        will.Ailments[AilmentSeal] = 1200;
        TBItemObject* item = Battle->UseItem(c.Number, will, &will);
        ASSERT_NE(item, nullptr) << c.Number;
        for (int32_t frames = 0; Listed(item) && frames < 1000; ++frames)
            RunFrames(1);
        EXPECT_FALSE(Listed(item)) << c.Number << ": the object goes with its script";
        EXPECT_EQ(will.Vitals.HP, c.HPAfter) << c.Number;
        EXPECT_EQ(will.Vitals.MP, c.MPAfter) << c.Number;
        // Tests only for zero, because an uncured timer has already run down below 1200 by an
        // amount that depends on the script's length.
        EXPECT_EQ(will.Ailments[AilmentBlind] == 0, c.BlindCured) << c.Number;
        EXPECT_EQ(will.Ailments[AilmentSeal] == 0, c.SealCured) << c.Number;
    }
}
