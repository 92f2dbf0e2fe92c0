// The enemy table's lines and what an enemy takes from them: the brain's distance and level, floating, drops,
// the stat blocks, and the opponent copy of a member.
#include "BattleFixture.h"

#include "battle/uBEnemy.h"
#include "core/uDataTextFile.h"
#include "game/uPlayInfo.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using battle::TEnemyLine;

// An enemy line with the given CPU distance, float height, P2 and drop field.
std::string Line(const std::string& distance = "40 0 10", int32_t floatHeight = 0, int32_t p2 = 8,
                 const std::string& drops = "20*1 60*3 20") {
    // Parts are split by bars, and the arguments are spliced in so that a test can vary one part
    // while the others keep known numbers. The default drop part "20*1 60*3 20" reads as a chance
    // of 20, then item 1 with weight 60 and item 3 with weight 20.
    return "9|Imp|4 6 " + std::to_string(floatHeight) + "|" + distance + "|2 40 5|10 " + std::to_string(p2) +
           " 5 7 6 6|2 1 900 30 10|3 4 800 31 11|1 2 3 4 5 6|7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22|" + drops +
           "|5 20|40 5 10 20 30";
}

// Checks the path from a text line to a working enemy: the line is parsed into a value record, and
// the record is applied to an enemy that then derives its brain settings, floating and stats from
// it. Parser tests look at the record alone, the others at the enemy. Difficulty has to be set
// before the line is applied, because the brain's level and percentages are worked out at that
// moment.
class EnemyTable : public TBattleFixture {
protected:
    // A demo enemy that then takes the values of `line`.
    battle::TBEnemyObject& EnemyOf(const std::string& line) {
        // Enemy 1 serves as a complete enemy with a brain; the given line then overwrites what its
        // own line had set.
        battle::TBEnemyObject& enemy = *Battle->CreateEnemy(1);
        const TEnemyLine values = battle::ReadEnemyLine(line);
        enemy.ApplyEnemyData(&values);
        return enemy;
    }
};

TEST_F(EnemyTable, ALineFillsEveryValue) {
    const TEnemyLine l = battle::ReadEnemyLine(Line());
    EXPECT_EQ(l.Number, 9);
    EXPECT_EQ(l.Name, "Imp");
    EXPECT_EQ((std::vector<int32_t>{l.Experience, l.Money, l.FloatHeight}), (std::vector<int32_t>{4, 6, 0}));
    EXPECT_EQ(l.CpuDistance, (core::TVec3{40, 0, 10}));
    EXPECT_EQ((std::vector<int32_t>{l.Level, l.Vitals.MaxHP, l.Vitals.MaxMP, l.Vitals.Params[1], l.Vitals.Params[6]}),
              (std::vector<int32_t>{2, 40, 5, 10, 6}));
    // Each of these two parts mixes bonuses and rates: "2 1 900 30 10" is attack and defence
    // bonus, then accuracy, evasion and critical.
    EXPECT_EQ((std::vector<int32_t>{l.BonusStats.Attack, l.BonusStats.Defence, l.BonusStats.MagicAttack,
                                    l.BonusStats.MagicDefence}),
              (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ((std::vector<int32_t>{l.Stats.Accuracy, l.Stats.Evasion, l.Stats.Critical, l.Stats.MagicAccuracy,
                                    l.Stats.MagicEvasion, l.Stats.MagicCritical}),
              (std::vector<int32_t>{900, 30, 10, 800, 31, 11}));
    // Two parts of the line, 1 to 6 and 7 to 22, run on into one table counted from 1. As every
    // value equals its index, a shift by one place would show at once, and the entry after the
    // last stays 0.
    for (int32_t r = 1; r <= 22; ++r)
        EXPECT_EQ(l.Resistances[r], r) << "resistance " << r;
    EXPECT_EQ(l.Resistances[23], 0);
    EXPECT_EQ(l.DropChance, 20);
    EXPECT_EQ(
        (std::vector<int32_t>{l.DropItems[1], l.DropWeights[1], l.DropItems[2], l.DropWeights[2], l.DropItems[3]}),
        (std::vector<int32_t>{1, 60, 3, 20, 0}));
    EXPECT_EQ((std::vector<int32_t>{l.StealModifier, l.StealItem}), (std::vector<int32_t>{5, 20}));
    EXPECT_EQ((std::vector<int32_t>{l.CpuPercentages[1], l.CpuPercentages[2], l.CpuPercentages[3], l.CpuPercentages[4],
                                    l.CpuPercentages[5], l.CpuPercentages[6], l.CpuPercentages[7]}),
              (std::vector<int32_t>{40, 5, 0, 0, 20, 10, 30}))
        << "move, run, accept, guard, keep away go to 1, 2, 6, 5, 7";
}

TEST_F(EnemyTable, FiveDropPairsKeepTheFirstFour) {
    const TEnemyLine l = battle::ReadEnemyLine(Line("40 0 10", 0, 8, "50*1 1*2 2*3 3*4 4*5 5"));
    EXPECT_EQ(l.DropChance, 50);
    // Item and weight are the same number in each pair, so a mixed-up pair shows. The fifth pair
    // is dropped without an error.
    for (int32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(l.DropItems[k], k);
        EXPECT_EQ(l.DropWeights[k], k);
    }
}

TEST_F(EnemyTable, ABrokenLineIsReportedAndTheFirstLineOfANumberCounts) {
    // Three ways to have too few values: missing parts, a distance with two numbers, and a drop
    // item without its weight.
    for (const std::string& bad : {std::string("9|Imp|4 6"), Line("40 0"), Line("40 0 10", 0, 8, "20*1")}) {
        EXPECT_THROW(battle::ReadEnemyLine(bad), rtl::EDataError) << bad;
    }
    // Here the count is right but one value is no number, which raises the conversion error
    // instead of the data error.
    EXPECT_THROW(battle::ReadEnemyLine(Line("40 x 10")), rtl::EConvertError);
    // The commented line also carries number 9 and has to be skipped. Of the two real ones the
    // first wins, which the distance 30 against 90 tells apart.
    const core::TDataTextFile table("# 9|comment\n" + Line("30 0 10") + "\n" + Line("90 0 10"));
    ASSERT_TRUE(battle::FindEnemyLine(table, 9));
    EXPECT_EQ(battle::FindEnemyLine(table, 9)->CpuDistance.X, 30.0f);
    EXPECT_FALSE(battle::FindEnemyLine(table, 10));
}

TEST_F(EnemyTable, TheCpuDistanceGivesTheDistanceSettingAndTolerance) {
    struct TCase {
        std::string Distance;
        uint8_t Setting;
        core::TVec3 Tolerance;
    };
    // The cases sit on both sides of the limits: 101 gives setting 3 but 100 gives 2, and 51 gives
    // 2 but 50 gives 1. The x and y tolerances are a quarter of the distance, so 101 becomes 25.25
    // and -40 becomes -10, while a depth of 8 gives 3 and not 2.
    const TCase cases[] = {
        {"120 0 8", 3, {30.0f, 0.0f, 3.0f}}, {"101 -40 8", 3, {25.25f, -10.0f, 3.0f}},
        {"100 0 8", 2, {25.0f, 0.0f, 3.0f}}, {"51 0 8", 2, {12.75f, 0.0f, 3.0f}},
        {"50 0 8", 1, {12.5f, 0.0f, 3.0f}},
    };
    for (const TCase& c : cases) {
        battle::TBEnemyObject& enemy = EnemyOf(Line(c.Distance));
        EXPECT_EQ(enemy.Brain->DistanceSetting, c.Setting) << c.Distance;
        EXPECT_EQ(enemy.Brain->DistanceTolerance, c.Tolerance) << c.Distance;
        EXPECT_EQ(enemy.PreferredRange(), int32_t(enemy.Brain->PreferredDistance.X)) << c.Distance;
    }
}

TEST_F(EnemyTable, TheDifficultySetsTheBrainsLevelAndPercentages) {
    struct TCase {
        uint8_t Difficulty;
        int32_t Level;
        std::vector<int32_t> Percent;
    };
    // Base 40, 5, 0, 0, 20, 10, 30: x level / 10, to the even neighbour.
    const TCase cases[] = {
        {1, 3, {12, 2, 0, 0, 6, 3, 9}},
        {2, 6, {24, 3, 0, 0, 12, 6, 18}},
        {3, 10, {40, 5, 0, 0, 20, 10, 30}},
    };
    for (const TCase& c : cases) {
        // This has to come before the enemy is made. At difficulty 1 the level is 3, so the base
        // of 5 becomes 1.5 and rounds to 2, while 40 becomes 12.
        game::PlayInfo->Options.Difficulty = c.Difficulty;
        battle::TBEnemyObject& enemy = EnemyOf(Line());
        EXPECT_EQ(enemy.Brain->Level, c.Level);
        std::vector<int32_t> percent;
        for (int32_t i = 1; i <= 7; ++i)
            percent.push_back(enemy.Brain->Percent[i]);
        EXPECT_EQ(percent, c.Percent) << "difficulty " << int32_t(c.Difficulty);
    }
}

TEST_F(EnemyTable, AFloatHeightBelowZeroFloatsTheEnemy) {
    // Only a negative height floats. The height is still taken over as y in the other cases, so 10
    // puts the enemy at 10 without floating it.
    for (int32_t height : {-40, 0, 10}) {
        battle::TBEnemyObject& enemy = EnemyOf(Line("40 0 10", height));
        EXPECT_EQ(enemy.Floating, height < 0 ? 1 : 0) << height;
        EXPECT_EQ(enemy.Position.Y, float(height)) << height;
    }
}

TEST_F(EnemyTable, TheStatBlocksAddTheBonusesToHalfTheDefences) {
    battle::TBEnemyObject& enemy = EnemyOf(Line("40 0 10", 0, 35));
    // The base block stays without bonuses, and the sums go to the other block. Defence 35 halves
    // to 17 and gains 1 for 18; attack is not halved, so 10 and 2 give 12.
    enemy.ApplyBonusStats();
    EXPECT_EQ(enemy.BaseStats.Defence, 17) << "35 div 2";
    EXPECT_EQ(enemy.Stats.Defence, 18);
    EXPECT_EQ(enemy.BaseStats.MagicDefence, 3);
    EXPECT_EQ(enemy.Stats.MagicDefence, 7);
    EXPECT_EQ(enemy.Stats.Attack, 12);
    EXPECT_EQ(enemy.Stats.MagicAttack, 8);
    EXPECT_EQ(enemy.Stats.Accuracy, 900);
    EXPECT_EQ(enemy.Vitals.HP, 40);
    EXPECT_EQ(enemy.Vitals.MP, 5);
}

TEST_F(EnemyTable, TheDemoEnemiesLoadTheirLinesAndShareTheImpsMoves) {
    game::PlayInfo->Options.Difficulty = 3;
    for (int32_t n = 1; n <= 4; ++n) {
        battle::TBEnemyObject& enemy = *Battle->CreateEnemy(n);
        EXPECT_EQ(enemy.Team, 2);
        EXPECT_EQ(enemy.AirRecoverChance, 10);
        EXPECT_EQ(enemy.SPRegenCap, 2000);
        EXPECT_FALSE(enemy.Name.empty()) << n;
        EXPECT_FALSE(enemy.Brain->Rules->empty()) << n;
        EXPECT_TRUE(enemy.CommandLists[100]) << "enemy " << n << " has its attack";
        EXPECT_EQ(enemy.Rules[100].Enabled, 1);
    }
    // This ties two data tables together: if the cost of magic 1 is raised, the MP of enemy 3 may
    // have to follow.
    EXPECT_EQ(game::PlayInfo->Magics[1]->MPCost <= Battle->CreateEnemy(3)->Vitals.MaxMP, true)
        << "the caster can pay its spell";
    EXPECT_EQ(Battle->CreateEnemy(2)->Vitals.MaxMP, 0);
    EXPECT_TRUE(Battle->CreateEnemy(3)->UsableMagic[1]);
    EXPECT_EQ(Battle->CreateEnemy(4)->Position.Y, -80.0f);
}

TEST_F(EnemyTable, TheOpponentCopyOfALevel40MemberIsThreeTimesAsTough) {
    TTestFighter& member = Fighter(DemoEnemy(), Vitals(500, 60), 1, 1);
    member.Level = 40;
    // One spell is marked so that the copy can be seen to take over the member's spells.
    member.UsableMagic.set(30);
    auto* copy = new battle::TBMirrorEnemyObject("enemy");
    // Create comes first, so the values checked below are those the copy step has put over enemy
    // 1's own. For level 40 the experience of 1600 equals 40 times 40, the money 10 times 40, and
    // the 500 HP become 1500, with the copy starting at full life.
    copy->Create(1);
    copy->CopyFromPlayer(member);
    EXPECT_EQ(copy->Experience, 1600);
    EXPECT_EQ(copy->Money, 400);
    EXPECT_EQ(copy->Vitals.MaxHP, 1500);
    EXPECT_EQ(copy->Vitals.HP, 1500);
    EXPECT_TRUE(copy->UsableMagic[30]);
    EXPECT_EQ(copy->BattleSettings.HealThreshold, 5);
    EXPECT_EQ(copy->ShadowColor, (core::TBlendColor{1, 128, 80, 0, 0}));
    EXPECT_EQ(copy->ArmourPhaseMin, 300);
    EXPECT_EQ(copy->OpenPhaseMax, 60);
}

} // namespace
} // namespace kvtest
