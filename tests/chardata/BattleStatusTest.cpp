// The blocks a battle character starts from: hit points, maxima and parameters with the special equipment,
// and the battle values with the equipment's stat, element and ailment bonuses.
#include "CharacterFixture.h"

#include <gtest/gtest.h>

using namespace game;
using chartest::ItemLine;
using chartest::TEquipRow;
using chartest::TTables;

namespace {
std::vector<int> ParamsOf(const core::TVitalBlock& b) {
    return std::vector<int>(b.Params + 1, b.Params + 7);
}

TEquipRow Row(int32_t id, int32_t kind = 10) {
    TEquipRow r;
    r.Id = id;
    r.Kind = kind;
    return r;
}

// The row comes in by value, so the caller's row stays as it was and the call can be nested inside
// ItemLine.
TEquipRow WithParams(TEquipRow r, std::array<int32_t, 6> params) {
    r.Params = params;
    return r;
}

// The character is not const because the calculation also writes to it: MovedMagicAttack is read
// from the character after this call.
core::TVitalBlock BattleStatus(TPlayerDataObject& c) {
    core::TVitalBlock b;
    c.CalcBattleStatus(b);
    return b;
}

// Returns the stat block only; the element and ailment sums stay on the character in
// AttributeBonus and ResistBonus, where the tests read them after the call.
core::TStatBlock EquipStatus(TPlayerDataObject& c) {
    core::TStatBlock s;
    c.CalcEquipStatus(s);
    return s;
}
} // namespace

TEST(BattleStatus, StoredTenthsBecomeWholePointsAndHitPointsStayWithinTheMaximum) {
    TTables t;
    TPlayerDataObject& c = t.Character(3);
    // Both values are stored in tenths: 1234 is 123 whole points, above the 120 that 1200 gives,
    // so HP is cut to 120.
    c.HP = 1234;
    c.MaxHPBase = 1200;
    c.MP = -15;
    c.MaxMPBase = 509;
    const core::TVitalBlock b = BattleStatus(c);
    EXPECT_EQ(b.HP, 120);
    EXPECT_EQ(b.MaxHP, 120);
    EXPECT_EQ(b.MP, -1) << "division truncates towards zero; current points are not raised to 0";
    EXPECT_EQ(b.MaxMP, 50);
    EXPECT_EQ(b.SP, 0);
    EXPECT_EQ(ParamsOf(b), (std::vector<int>{45, 44, 30, 20, 10, 5}));
}

// Base goes into both maxima, so one row checks the raised maximum and the untouched one together.
// The expected values are in the same stored tenths as Base.
struct TMaximumCase {
    int32_t Character;
    int32_t Slot;
    uint16_t Item;
    int32_t Base;
    int32_t MaxHP, MaxMP;
};

class Maximum : public testing::TestWithParam<TMaximumCase> {};

// The products are formed in single precision with the constants at full precision, then truncated.
TEST_P(Maximum, CharmsRaiseTheMaximaInSinglePrecision) {
    const TMaximumCase& p = GetParam();
    TTables t;
    TPlayerDataObject& c = t.Character(p.Character);
    c.MaxHPBase = p.Base;
    c.MaxMPBase = p.Base;
    c.Equipment[p.Slot] = p.Item;
    EXPECT_EQ(c.MaxHP(), p.MaxHP);
    EXPECT_EQ(c.MaxMP(), p.MaxMP);
}

// Item 417 in slot 3 multiplies MaxHP by 1.2; item 474 in slot 4 multiplies MaxMP by 1.2, or by
// 1.3 for character 9. The single-precision 1.3 lies just below 1.3, so 1390 times it falls short
// of 1807 and would truncate to 1806.
INSTANTIATE_TEST_SUITE_P(Charms, Maximum,
                         testing::Values(TMaximumCase{1, 3, 417, 1005, 1206, 1005},
                                         TMaximumCase{1, 4, 417, 1005, 1005, 1005}, // the wrong slot does nothing
                                         TMaximumCase{1, 4, 474, 1000, 1000, 1200},
                                         TMaximumCase{9, 4, 474, 1000, 1000, 1300},
                                         TMaximumCase{9, 4, 474, 1390, 1390, 1807}, // 1806 with a float constant
                                         TMaximumCase{9, 4, 474, 90, 90, 117},      // 116 with a float constant
                                         TMaximumCase{2, 4, 474, 1390, 1390, 1668},
                                         TMaximumCase{1, 3, 474, 1000, 1000, 1000}));

TEST(BattleStatus, SpecialItemsReplaceTheirBonusWithSharesOfTheUnequippedParameters) {
    TTables t({
        ItemLine(WithParams(Row(219), {50, 50, 50, 50, 50, 50})),
        ItemLine(WithParams(Row(267), {7, 8, 0, 0, 0, 0})),
        ItemLine(WithParams(Row(466, 11), {100, 100, 100, 100, 100, 100})),
        ItemLine(WithParams(Row(464, 12), {0, 0, 0, 0, 9, 9})),
    });
    TPlayerDataObject& c = t.Character(2); // parameters 45 44 30 20 10 5
    c.Equipment[1] = 219;
    EXPECT_EQ(ParamsOf(BattleStatus(c)), (std::vector<int>{49, 48, 33, 22, 11, 5})) << "a tenth of each";

    // Parameter 1 takes 22 from its 45 in place of the item's 7, while parameter 2 still gets the
    // item's 8: 44 + 8 = 52.
    c.Equipment[1] = 267;
    EXPECT_EQ(ParamsOf(BattleStatus(c)), (std::vector<int>{67, 52, 30, 20, 10, 5}))
        << "half of parameter 1; the item's other bonuses stay";

    // Parameters 1 and 3 gain a fifth (45 to 54, 30 to 36) and 2 and 4 lose one (44 to 36, 20 to
    // 16). Parameters 5 and 6 get the item's own 100.
    c.Equipment[1] = 466;
    EXPECT_EQ(ParamsOf(BattleStatus(c)), (std::vector<int>{54, 36, 36, 16, 110, 105}))
        << "45 x -0.2 gives -9, 44 x -0.2 gives -8";
    // A fifth of 45 is exactly 9, so 45 gives 36 just as 44 does. That holds because the share 8.8
    // is cut to 8 before it is subtracted; cutting 35.2 afterwards would give 35 for 44.
    c.Params[2] = 450;
    EXPECT_EQ(BattleStatus(c).Params[2], 36);

    // The shares 2, 2, 1 and 1 are a twentieth of 45, 45, 30 and 20, truncated. Taken from the
    // running sums 36 and 16, parameters 2 and 4 would gain only 1 and 0.
    c.Equipment[2] = 464; // its share comes from the unequipped parameters, not from the running sum
    EXPECT_EQ(ParamsOf(BattleStatus(c)), (std::vector<int>{56, 38, 37, 17, 119, 114}));
}

TEST(BattleStatus, CharacterNineGetsHalfAgainFromKindThirteenRoundedHalfToEven) {
    TTables t({ItemLine(WithParams(Row(300, 13), {3, 5, 1, -3, 2, 0})),
               ItemLine(WithParams(Row(301, 12), {3, 5, 1, -3, 2, 0}))});
    for (int32_t chara : {9, 8}) {
        TPlayerDataObject& c = t.Character(chara);
        // 100 is 10 whole points, so the distance of an expected value from 10 is the item's
        // rounded bonus.
        c.Params[1] = c.Params[2] = c.Params[3] = c.Params[4] = c.Params[5] = c.Params[6] = 100;
        c.Equipment[2] = 300;
        // Character 9 gets 3 x 1.5 = 4.5 as 4, 5 x 1.5 = 7.5 as 8, 1.5 as 2 and -4.5 as -4.
        // Character 8 gets the plain bonuses.
        const std::vector<int> expected =
            chara == 9 ? std::vector<int>{14, 18, 12, 6, 13, 10} : std::vector<int>{13, 15, 11, 7, 12, 10};
        EXPECT_EQ(ParamsOf(BattleStatus(c)), expected) << "character " << chara;
        c.Equipment[2] = 301;
        EXPECT_EQ(ParamsOf(BattleStatus(c)), (std::vector<int>{13, 15, 11, 7, 12, 10})) << "kind 12, " << chara;
    }
}

TEST(BattleStatus, NegativeMaximaAndParametersAreRaisedToZeroAndOtherKindsAreIgnored) {
    TTables t({ItemLine(WithParams(Row(310), {-100, 0, 0, 0, 0, 0})), chartest::PlainItemLine(311, 5),
               chartest::PlainItemLine(312, 1)});
    auto* item = dynamic_cast<TEquipItemDataObject*>(t.Items[310].get());
    ASSERT_NE(item, nullptr);
    // TEquipRow has no field for the maxima, so the bonus is set on the object that was read. 500
    // - 900 falls below zero, as does parameter 1 with 45 - 100.
    item->Bonus.MaxMP = -900;
    TPlayerDataObject& c = t.Character(4);
    c.Equipment[1] = 310;
    c.Equipment[2] = 311;
    c.Equipment[3] = 312;
    const core::TVitalBlock b = BattleStatus(c);
    EXPECT_EQ(b.MaxMP, 0);
    EXPECT_EQ(b.MaxHP, 1000);
    EXPECT_EQ(b.HP, 1000);
    EXPECT_EQ(b.Params[1], 0);
    EXPECT_EQ(b.MP, 500) << "current points are left as the maximum clamp before equipment made them";
}

TEST(BattleStatus, MagicWeaponMovesTheMagicAttackIntoItsAttack) {
    TEquipRow weapon = WithParams(Row(247), {0, 0, 12, 0, 0, 0});
    weapon.Stats[0] = 99; // replaced by the moved magic attack
    TTables t({ItemLine(weapon)});
    TPlayerDataObject& c = t.Character(5); // magic attack 30
    c.Equipment[1] = 247;
    const core::TVitalBlock b = BattleStatus(c);
    // 30 from the character and 12 from the weapon make 42. The whole sum leaves parameter 3 and
    // is held in MovedMagicAttack; the attack takes it instead of the weapon's 99.
    EXPECT_EQ(b.Params[3], 0);
    EXPECT_EQ(c.MovedMagicAttack, 42);
    const core::TStatBlock s = EquipStatus(c);
    EXPECT_EQ(s.Attack, 45 + 42);
    EXPECT_EQ(s.MagicAttack, 0);

    c.Equipment[2] = 247; // only slot 1 moves it
    c.Equipment[1] = 0;
    EXPECT_EQ(BattleStatus(c).Params[3], 42);
}

TEST(EquipStatus, BattleValuesWithoutEquipmentComeFromParametersAndHitValues) {
    TTables t;
    TPlayerDataObject& c = t.Character(6);
    c.BaseStats.MagicCritical = 259;
    core::TStatBlock s;
    // Non-zero marks reveal a write to the spare words even if it stores 0.
    s.Spare1 = 7;
    s.Spare2 = 8;
    c.CalcEquipStatus(s);
    EXPECT_EQ((std::vector<int>{s.Attack, s.Defence, s.Accuracy, s.Evasion, s.Critical, s.MagicAttack, s.MagicDefence,
                                s.MagicAccuracy, s.MagicEvasion, s.MagicCritical, s.ExtraValue}),
              (std::vector<int>{45, 22, 10, 10, 10, 30, 10, 10, 10, 25, 6}));
    EXPECT_EQ(s.Spare1, 7) << "the spare words are the caller's";
    EXPECT_EQ(s.Spare2, 8);
}

TEST(EquipStatus, StatBonusesAddAndTheSharedWeaponGrowsWithTheHitPoints) {
    TEquipRow weapon = Row(219);
    weapon.Stats = {30, 0, 5, 2, 0, 0, 0, 0, 6, 0, 0, 0, 3};
    TEquipRow armour = Row(320, 11);
    armour.Stats = {-100, 10, 0, 0, -20, 0, 4, 0, 0, 0, 0, 0, 1};
    TTables t({ItemLine(weapon), ItemLine(armour)});
    TPlayerDataObject& c = t.Character(7); // HP 1000 whole points
    c.Equipment[1] = 219;
    c.Equipment[2] = 320;
    core::TStatBlock s;
    c.CalcEquipStatus(s);
    // The weapon adds a twenty-fifth of the 1000 hit points, so the total is 49 + 40 + 30 - 100 =
    // 19.
    EXPECT_EQ(s.Attack, 49 + 1000 / 25 + 30 - 100) << "attack with the weapon's tenth of parameter 1";
    EXPECT_EQ(s.Defence, 48 / 2 + 10);
    EXPECT_EQ(s.Accuracy, 10 + 2);
    EXPECT_EQ(s.Evasion, 0) << "raised to 0 at the end";
    EXPECT_EQ(s.MagicAttack, 33 + 4);
    EXPECT_EQ(s.ExtraValue, 7 + 3 + 1);
    EXPECT_EQ(s.Spare1, 0) << "the items' spare words are not added";
    EXPECT_EQ(s.Spare2, 0);
}

TEST(EquipStatus, ElementAndAilmentBonusesAreLimitedAfterEachItem) {
    TEquipRow a = Row(330), b = Row(331, 11), c3 = Row(332, 12), off = Row(333, 13);
    // Row arrays count from 0 and the character's bonus arrays from 1, so Attributes[0] is read
    // back as AttributeBonus[1].
    a.Attributes[0] = 80;
    b.Attributes[0] = 80;
    c3.Attributes[0] = -80;
    a.Ailments[0] = 60;
    a.Ailments[4] = -50; // ailment 5
    // Mode 1 for elements and mode 2 for ailments both keep the row's values out; otherwise
    // element 1 would end at 70 instead of 20.
    off.AttributeMode = 1;
    off.AilmentMode = 2;
    off.Attributes[0] = 50;
    off.Ailments[0] = 50;
    TTables t({ItemLine(a), ItemLine(b), ItemLine(c3), ItemLine(off)});
    for (int32_t chara : {1, 2}) {
        TPlayerDataObject& ch = t.Character(chara);
        ch.Equipment = {{330, 331, 332, 333}};
        EquipStatus(ch);
        // 80 + 80 is cut to 100 before -80 brings it to 20; one limit at the end would give 80.
        // The order counts too: 80, -80, 80 would end at 80.
        EXPECT_EQ(ch.AttributeBonus[1], 20) << "+80 +80 -80 is 20 when limited after each item";
        EXPECT_EQ(ch.ResistBonus[1], 60) << "the flagged item adds no ailment values";
        EXPECT_EQ(ch.ResistBonus[5], chara == 1 ? 100 : -50) << "character 1 keeps ailments 4..6 at 100";
        EXPECT_EQ(ch.ResistBonus[4], chara == 1 ? 100 : 0);
        EquipStatus(ch);
        EXPECT_EQ(ch.AttributeBonus[1], 20) << "every call starts from zero";
    }
}

TEST(EquipStatus, CharacterNineBoostsKindThirteenStatsAndElements) {
    TEquipRow ring = Row(340, 13);
    // Halves round to even as for the parameters: 3 becomes 4, 5 becomes 8, -3 becomes -4. The 9s
    // sit in the spare words. Ailment values get the extra half as well, so 5 becomes 8 there.
    ring.Stats = {3, 5, 9, 1, 0, 0, -3, 0, 9, 0, 0, 0, 4};
    ring.Attributes = {5, 3, 0, 0, 0, 70};
    ring.Ailments[0] = 5;
    TTables t({ItemLine(ring)});
    TPlayerDataObject& c = t.Character(9);
    c.Equipment[4] = 340;
    const core::TStatBlock s = EquipStatus(c);
    EXPECT_EQ(s.Attack, 45 + 4);
    EXPECT_EQ(s.Defence, 22 + 8);
    EXPECT_EQ(s.Accuracy, 10 + 2);
    EXPECT_EQ(s.MagicAttack, 30 - 4);
    EXPECT_EQ(s.ExtraValue, 9 + 4) << "ExtraValue is not boosted";
    EXPECT_EQ(c.AttributeBonus[1], 8);
    EXPECT_EQ(c.AttributeBonus[2], 4);
    EXPECT_EQ(c.AttributeBonus[6], 100) << "70 x 1.5 is limited to 100";
    EXPECT_EQ(c.ResistBonus[1], 8);
}
