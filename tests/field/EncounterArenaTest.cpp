// The arena set-ups on enemy levels of the test's own: the bands of the four arenas with the party's factor,
// the enemies a troop may hold, a thousand seeded troops on each arena, the twelve characters as opponents, and
// the places drawn x before depth.
#include "field/uEncounterArena.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using field::TArenaBand;

// Levels 8..47 spread over the numbers, the leaders of map 165 at 30.
field::TEnemyLevels FixtureLevels() {
    field::TEnemyLevels levels{};
    // Enemy 1 gets 8 + 7 = 15, enemy 5 gets 8 + 35 = 43 and enemy 40 gets 8 + 0 = 8, so
    // neighbouring numbers differ widely and strong and weak enemies are mixed.
    for (int32_t e = 1; e <= 255; ++e)
        levels[e] = 8 + (e * 7) % 40;
    for (int32_t e : {119, 120, 121})
        levels[e] = 30;
    return levels;
}

// Works out a troop's strength independently of the set-up, as the sum of the squared levels. A
// leader of level 30 on map 165 counts 60 * 60 = 3600 and not 900, so forgetting the doubling
// would be seen at once.
int32_t Strength(const game::TBattleRequest& request, const field::TEnemyLevels& levels, int32_t map) {
    int32_t s = 0;
    for (int32_t i = 1; i <= 32; ++i) {
        const int32_t id = request.Enemies[i].Id;
        if (id == 0) continue;
        // Map 165's leader counts twice its level.
        const int32_t l = (map == 165 && i == 1) ? 2 * levels[id] : levels[id];
        s += l * l;
    }
    return s;
}

} // namespace

TEST(ArenaTroop, TheBandsOfTheFourArenasAndTheFactorOfTheActivePartyOnTheSmallerTwo) {
    // The rows of map 146 fit a factor of (members + 2) / 6: three members give 6000 * 5 / 6 =
    // 5000, 7500 * 5 / 6 = 6250 and 12 * 5 / 6 = 10, and one member gives half. On map 148 two and
    // three members stand in the same ratio of 4 to 5. Map 165 has its band even with nobody
    // active.
    struct Case {
        int32_t Map, Members;
        TArenaBand Band;
    } cases[] = {
        {146, 4, {true, 6000, 7500, 12, 44}},
        {146, 3, {true, 5000, 6250, 10, 44}},
        {146, 1, {true, 3000, 3750, 6, 44}},
        {148, 2, {true, 5000, 6000, 11, 44}},
        {148, 3, {true, 6250, 7500, 13, 44}},
        {163, 1, {true, 10000, 13000, 16, 54}},
        {165, 0, {true, 14000, 20000, 20, 54}},
        // With nobody active on the smaller two, and on any other map, there is no band.
        {146, 0, {}},
        {148, 0, {}},
        {147, 4, {}},
        {1, 4, {}},
    };
    for (const Case& c : cases) {
        const TArenaBand b = field::ArenaBand(c.Map, c.Members);
        EXPECT_EQ(
            (std::array{int32_t(b.Valid), b.Lower, b.Upper, b.MostEnemies, b.HighestEnemy}),
            (std::array{int32_t(c.Band.Valid), c.Band.Lower, c.Band.Upper, c.Band.MostEnemies, c.Band.HighestEnemy}))
            << "map " << c.Map << ", " << c.Members << " members";
    }
    // The limit itself is allowed and the number above it is not, as 44 and 45 show. 0 is no
    // enemy, and 6, 34 and 51 are refused although they lie below the limit.
    struct Allowed {
        int32_t Enemy, Highest;
        bool Yes;
    } allowed[] = {{1, 44, true},   {44, 44, true}, {45, 44, false}, {0, 44, false}, {6, 44, false},
                   {34, 54, false}, {47, 54, true}, {51, 54, false}, {54, 54, true}, {55, 54, false}};
    for (const Allowed& a : allowed)
        EXPECT_EQ(field::ArenaEnemyAllowed(a.Enemy, a.Highest), a.Yes) << a.Enemy << " of " << a.Highest;
}

TEST(ArenaTroop, AThousandTroopsOnEachArenaKeepToTheirNumbersCountsLeaderBandAndPlaces) {
    const field::TEnemyLevels levels = FixtureLevels();
    for (int32_t map : {146, 148, 163, 165}) {
        const TArenaBand band = field::ArenaBand(map, 4);
        int32_t reachedInDraw = 0, belowBand = 0;
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            // The generator's state is global, so it is set anew for each troop. The map and seed
            // in a failure message are then enough to draw that troop again.
            rtl::RandSeed = seed;
            game::TBattleRequest request;
            request.Enemies[32].Id = 9; // a slot the set-up must clear
            const field::TArenaTroop troop = field::FillArenaTroop(request, map, 4, levels);
            ASSERT_TRUE(troop.Filled);
            int32_t enemies = 0;
            bool gap = false;
            for (int32_t i = 1; i <= 32; ++i) {
                const game::TBattleRequestSlot& s = request.Enemies[i];
                // Once an empty slot has been seen, a filled one after it fails the test.
                if (s.Id == 0) {
                    gap = true;
                    continue;
                }
                ASSERT_FALSE(gap) << "map " << map << " seed " << seed << ": the troop fills its slots in order";
                ++enemies;
                if (map == 165 && i == 1)
                    EXPECT_TRUE(s.Id >= 119 && s.Id <= 121) << "seed " << seed << ": " << s.Id;
                else
                    EXPECT_TRUE(field::ArenaEnemyAllowed(s.Id, band.HighestEnemy))
                        << "map " << map << " seed " << seed << ": " << s.Id;
                // The place is one of 200 by 200: x from 50 to 249 and depth from 0 to 199.
                EXPECT_TRUE(s.X >= 50 && s.X <= 249 && s.Z >= 0 && s.Z <= 199 && s.Y == 0 && s.Facing == 6)
                    << "map " << map << " seed " << seed << ": " << s.X << " " << s.Z;
            }
            EXPECT_LE(enemies, band.MostEnemies) << "map " << map << " seed " << seed;
            // The strength that the set-up reports must agree with its slots after any
            // replacement, not with the troop as first drawn.
            EXPECT_EQ(troop.Strength, Strength(request, levels, map)) << "map " << map << " seed " << seed;
            // Both ends of the band are demanded just of troops that the draw brought there. The
            // others may stay below it and are counted instead.
            if (troop.DrawReachedLower) {
                ++reachedInDraw;
                EXPECT_GE(troop.Strength, band.Lower) << "map " << map << " seed " << seed;
                EXPECT_LE(troop.Strength, band.Upper) << "map " << map << " seed " << seed;
            }
            belowBand += troop.Strength < band.Lower;
        }
        EXPECT_GT(reachedInDraw, 500) << "map " << map << ": the draw loop mostly reaches the band";
        // The two counts cannot overlap, because a troop that reached the band in the draw is not
        // below it. Whatever is left of the 1000 came up to the band by the replacement.
        EXPECT_LT(reachedInDraw + belowBand, 1000) << "map " << map << ": some reach the band by the replacement";
    }
}

TEST(ArenaTroop, WeakMembersMakeWayForStrongerOnesUntilTheTroopReachesTheBand) {
    // Every enemy of level 10 but 40 of level 50: twelve of level 10 make 1200, far below map 146's 6000, so the
    // draw loop fills all twelve slots and the replacement pass must bring in the strong one.
    field::TEnemyLevels levels{};
    levels.Fill(10);
    // Two strong enemies are just enough: ten of level 10 and two of level 50 make 10 * 100 + 2 *
    // 2500 = 6000, the lower end. With one it is 1100 + 2500 = 3600.
    levels[40] = 50;
    int32_t replaced = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        rtl::RandSeed = seed;
        game::TBattleRequest request;
        const field::TArenaTroop troop = field::FillArenaTroop(request, 146, 4, levels);
        // Map 146 allows twelve enemies for four members, so slot 13 must stay empty even when the
        // troop is too weak. Strength has to come by exchange and not by number.
        EXPECT_EQ(request.Enemies[13].Id, 0);
        EXPECT_EQ(troop.Strength, Strength(request, levels, 146)) << seed;
        if (!troop.DrawReachedLower && troop.Strength >= 6000) ++replaced;
    }
    EXPECT_GT(replaced, 0) << "some troops reach the band only by the replacement";
}

TEST(ArenaCharacters, FourOfTheTwelveFightAsOpponentsAndTwelveOnlyWithItsSwitch) {
    for (bool twelve : {false, true}) {
        std::set<int32_t> met;
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            rtl::RandSeed = seed;
            game::TBattleRequest request;
            // A leftover in a slot beyond the four must be cleared, or a fifth opponent would join
            // the fight. The loop over slots 5 to 32 checks this.
            request.Enemies[6].Id = 3;
            field::FillArenaCharacters(request, twelve);
            // This set belongs to one seed and shows doubles within a troop, while met gathers the
            // characters over all seeds.
            std::set<int32_t> troop;
            for (int32_t i = 1; i <= 4; ++i) {
                const game::TBattleRequestSlot& s = request.Enemies[i];
                EXPECT_TRUE(s.Id >= 61 && s.Id <= 72) << s.Id;
                EXPECT_TRUE(s.X >= 50 && s.X <= 249 && s.Z >= 0 && s.Z <= 199 && s.Facing == 6);
                troop.insert(s.Id);
                met.insert(s.Id);
            }
            EXPECT_EQ(troop.size(), 4u) << "seed " << seed << ": four different characters";
            for (int32_t i = 5; i <= 32; ++i)
                EXPECT_EQ(request.Enemies[i].Id, 0);
        }
        // The numbers 61 to 72 are twelve characters. Without the switch 72 must never appear, and
        // over 1000 seeds the other eleven must all have come up.
        EXPECT_EQ(met.size(), twelve ? 12u : 11u);
        EXPECT_EQ(met.count(72), twelve ? 1u : 0u);
    }
}

TEST(ArenaPlaces, EachEnemyDrawsItsXBeforeItsDepthAndEmptySlotsStayEmpty) {
    game::TBattleRequest request;
    request.Enemies[1].Id = 5;
    request.Enemies[3].Id = 7;
    rtl::RandSeed = 77;
    // Declarators are evaluated from left to right, so these are four successive draws in the
    // order x, depth, x, depth. Slot 2 takes no draw, or the numbers for slot 3 would shift.
    const int32_t x1 = rtl::Random(200), z1 = rtl::Random(200), x3 = rtl::Random(200), z3 = rtl::Random(200);
    // Setting the same seed again makes PlaceArenaEnemies draw the very numbers taken above.
    rtl::RandSeed = 77;
    field::PlaceArenaEnemies(request);
    // The x is moved by 50 and the depth is used as drawn.
    EXPECT_EQ((std::array{request.Enemies[1].X, request.Enemies[1].Z, request.Enemies[3].X, request.Enemies[3].Z}),
              (std::array{float(50 + x1), float(z1), float(50 + x3), float(z3)}));
    // The whole slot is compared, so an empty one must not receive a place or a facing either.
    EXPECT_EQ(request.Enemies[2], game::TBattleRequestSlot{});
}
