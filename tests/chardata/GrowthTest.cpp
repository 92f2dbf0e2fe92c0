// Levels, experience and the learning points companions give.
#include "CharacterFixture.h"

#include <gtest/gtest.h>

using namespace game;
using chartest::TTables;

TEST(Growth, LevelUpAddsTheRowsGrowthAndTheSlopeTimesTheLevelReached) {
    TTables t; // growth: MaxHP 50, MaxMP 20, parameter 0 by 0, parameters 1..6 by 10; slope 3
    TPlayerDataObject& c = t.Character(4);
    c.Level = 5;
    c.HP = 9990;
    c.MP = 100;
    c.LevelUp();
    EXPECT_EQ(c.Level, 6);
    // The slope is multiplied by the level being left, 5 and not 6: 5 x 3 + 50 = 65.
    EXPECT_EQ(c.MaxHPBase, 10000 + 5 * 3 + 50);
    EXPECT_EQ(c.HP, 9990 + 65) << "HP grows by the same amount";
    EXPECT_EQ(c.MaxMPBase, 5020);
    EXPECT_EQ(c.MP, 120);
    EXPECT_EQ(c.Params[1], 460);
    EXPECT_EQ(c.Params[6], 60);
    EXPECT_EQ(c.Params[0], 2);
    EXPECT_EQ(c.BaseStats.Accuracy, 110);
    EXPECT_EQ(c.BaseStats.MagicCritical, 110);
    EXPECT_EQ(c.BaseStats.Attack, 0) << "only the hit values grow";
}

TEST(Growth, TheHitPointGrowthIsLimitedByTheCharmedMaximum) {
    TTables t;
    TPlayerDataObject& c = t.Character(4);
    c.Level = 1;
    c.Equipment[3] = 417;
    // Growth is 50 + 1 x 3 = 53, then 50 + 2 x 3 = 56. Both sums pass MaxHPBase but stay under the
    // charmed maximum, so nothing is cut.
    c.HP = 12000;
    c.LevelUp(); // MaxHPBase 10053, MaxHP Trunc(10053 x 1.2) = 12063
    EXPECT_EQ(c.HP, 12053);
    c.HP = 12060;
    c.LevelUp(); // MaxHPBase 10109, MaxHP 12130
    EXPECT_EQ(c.HP, 12116);
    c.Equipment[3] = 0;
    // Without the charm the limit is MaxHPBase itself, 10109 + 59 = 10168. 10150 + 59 = 10209
    // would pass it, so HP stops there.
    c.HP = 10150;
    c.LevelUp();
    EXPECT_EQ(c.HP, c.MaxHPBase);
}

TEST(Growth, EveryEighthLevelAllowsOneMoreTechnique) {
    for (int32_t from : {7, 8, 14, 15}) {
        TTables t;
        TPlayerDataObject& c = t.Character(1);
        c.Level = static_cast<uint8_t>(from);
        // The rows give parameter 0 no growth; setting 3 shows that the extra technique comes on
        // top of ordinary growth. Levels 8 and 16 add it, 9 and 15 do not.
        c.Growth.Params[0] = 3;
        c.LevelUp();
        EXPECT_EQ(c.Params[0], (from + 1) % 8 == 0 ? 2 + 3 + 1 : 2 + 3) << "reaching level " << from + 1;
    }
}

TEST(Growth, NothingHappensAtLevelNinetyNine) {
    TTables t;
    TPlayerDataObject& c = t.Character(1);
    c.Level = 99;
    c.LevelUp();
    EXPECT_EQ(c.Level, 99);
    EXPECT_EQ(c.MaxHPBase, 10000);
}

TEST(Growth, ExperienceGivesEveryLevelItPassesAndStopsAtNinetyNine) {
    TTables t;
    TPlayerDataObject& c = t.Character(1);
    // The result is the number of levels gained, here from 1 to 5.
    EXPECT_EQ(c.AddExperience(t.ExpTable[5]), 4) << "a new game's character 1 starts at level 5";
    EXPECT_EQ(c.Level, 5);
    EXPECT_EQ(c.AddExperience(9), 0);
    EXPECT_EQ(c.AddExperience(1), 0) << "level 6 begins at 550";
    // Points too few for a level are kept: 300 + 9 + 1 = 310, and 240 more reach 550.
    EXPECT_EQ(c.Experience, 310u);
    EXPECT_EQ(c.AddExperience(240), 1);
    EXPECT_EQ(c.AddExperience(t.ExpTable[100] * 2), 93);
    EXPECT_EQ(c.Level, 99);
    // The level stops at 99 but the experience total is not cut to that level's threshold.
    EXPECT_EQ(c.Experience, 550u + t.ExpTable[100] * 2);
    EXPECT_EQ(c.AddExperience(1000), 0);
}

TEST(Growth, CompanionPointsBecomeWholePointsPerHundred) {
    TTables t;
    TPlayerDataObject& c = t.Character(3);
    // Each call with companion 7 adds 40 to the MaxHP accumulator. The third makes 120: 100 of it
    // becomes one whole point, stored as 10 tenths, and 20 stays for later calls.
    c.AddGrowthBonus(7);
    c.AddGrowthBonus(7);
    EXPECT_EQ(c.GrowthAccumulator.MaxHP, 80);
    EXPECT_EQ(c.MaxHPBase, 10000);
    c.AddGrowthBonus(7);
    EXPECT_EQ(c.MaxHPBase, 10010);
    EXPECT_EQ(c.GrowthAccumulator.MaxHP, 20);

    for (int i = 0; i < 100; ++i)
        c.AddGrowthBonus(1);
    EXPECT_EQ(c.MaxHPBase, 10010 + 200);
    EXPECT_EQ(c.GrowthAccumulator.MaxHP, 20);
    EXPECT_EQ(c.MaxMPBase, 5010);
    EXPECT_EQ(c.Params[1], 460);
    EXPECT_EQ(c.Params[6], 60);
    EXPECT_EQ(c.Params[5], 100);
    EXPECT_EQ(c.GrowthAccumulator.Params[1], 0);
}

TEST(Growth, ParameterFiveNeverConvertsAndUnknownCompanionsGiveNothing) {
    TTables t;
    TPlayerDataObject& c = t.Character(3);
    // 250 would be enough for two whole points, yet it stays. Parameter 4 beside it does convert:
    // 99 + 2 = 101 gives one point, stored as 10, and leaves 1.
    c.GrowthAccumulator.Params[5] = 250;
    c.GrowthAccumulator.Params[4] = 99;
    c.AddGrowthBonus(4); // parameter 4 by 2
    EXPECT_EQ(c.GrowthAccumulator.Params[5], 250);
    EXPECT_EQ(c.Params[5], 100);
    EXPECT_EQ(c.GrowthAccumulator.Params[4], 1);
    EXPECT_EQ(c.Params[4], 210);
    const core::TVitalBlock before = c.GrowthAccumulator;
    // 0 and 13 lie just outside the companions 1 to 12.
    c.AddGrowthBonus(0);
    c.AddGrowthBonus(13);
    EXPECT_EQ(c.GrowthAccumulator, before);
}
