/*
 * Fills the enemy slots of a battle request for arena fights, either with a random troop matched
 * to the map or with four shuffled characters. For a troop, ArenaBand gives the limits, a draw
 * loop adds enemies while the sum of squared levels stays within the upper bound, and a second
 * pass swaps weak members if the lower bound was missed. Both ways clear the slots first and end
 * in PlaceArenaEnemies, which needs the ids already set.
 */
#include "field/uEncounterArena.h"

#include "rtl/Numeric.h"

#include <algorithm>
#include <array>
#include <utility>

namespace field {

namespace {

struct TBandRow {
    int32_t Map, Lower, Upper, MostEnemies, HighestEnemy;
    // The smaller arenas scale their band by the active party.
    bool ByParty;
};
constexpr TBandRow BandRows[] = {
    {146, 6000, 7500, 12, 44, true},
    {148, 7500, 9000, 16, 44, true},
    {163, 10000, 13000, 16, 54, false},
    {165, 14000, 20000, 20, 54, false},
};

// The factor of 0..4 active members as a fraction.
constexpr std::pair<int32_t, int32_t> PartyFactors[] = {{0, 1}, {1, 2}, {2, 3}, {5, 6}, {1, 1}};

// The troop that map 165 starts with, one of three at equal chance.
constexpr int32_t LeaderMap = 165, FirstLeader = 119, LeaderChoices = 3;
// Tries left before a draw loop that keeps overshooting the band gives up.
constexpr int32_t DrawTries = 16;
constexpr int32_t ReplacementDraws = 16;
constexpr int32_t EnemySlots = decltype(game::TBattleRequest::Enemies)::Count;

// The enemies no drawn troop includes: those of the story and the ones that do not fight alone.
constexpr int32_t Excluded[] = {6, 7, 14, 15, 17, 28, 34, 45, 46, 51};

// Multiplies before dividing, so only the end result is rounded: 16 enemies at 2/3 give 10.67 and
// so 11.
int32_t Scaled(int32_t value, std::pair<int32_t, int32_t> factor) {
    return int32_t(rtl::Round(static_cast<long double>(value) * factor.first / factor.second));
}

int32_t LevelOf(const TEnemyLevels& levels, int32_t enemy) {
    return levels.InRange(enemy) ? levels[enemy] : 0;
}

} // namespace

TArenaBand ArenaBand(int32_t map, int32_t activeMembers) {
    const TBandRow* row = std::ranges::find(BandRows, map, &TBandRow::Map);
    if (row == std::end(BandRows)) return {};
    TArenaBand band{true, row->Lower, row->Upper, row->MostEnemies, row->HighestEnemy};
    if (row->ByParty) {
        // The count indexes the five factors directly, so anything outside 0..4 has to leave here.
        if (activeMembers < 0 || activeMembers > 4) return {};
        const auto factor = PartyFactors[activeMembers];
        band.Lower = Scaled(band.Lower, factor);
        band.Upper = Scaled(band.Upper, factor);
        band.MostEnemies = Scaled(band.MostEnemies, factor);
    }
    // With nobody to fight, the band holds no troop.
    if (band.MostEnemies <= 0) return {};
    return band;
}

// Number 0 is refused because an id of 0 marks an empty slot.
bool ArenaEnemyAllowed(int32_t enemy, int32_t highest) {
    return enemy >= 1 && enemy <= highest && std::ranges::find(Excluded, enemy) == std::end(Excluded);
}

TArenaTroop FillArenaTroop(game::TBattleRequest& request, int32_t map, int32_t activeMembers,
                           const TEnemyLevels& levels) {
    // Cleared before the band is looked up, so a map without one leaves no enemies from an earlier
    // request.
    for (auto& slot : request.Enemies)
        slot = game::TBattleRequestSlot{};
    const TArenaBand band = ArenaBand(map, activeMembers);
    if (!band.Valid) return {};
    const int32_t highest = band.HighestEnemy;
    auto square = [&](int32_t enemy) {
        const int32_t l = LevelOf(levels, enemy);
        return l * l;
    };

    TArenaTroop troop{true, 0, false};
    int32_t& strength = troop.Strength;
    int32_t average = 0;
    int32_t slot = 1;
    int32_t tries = DrawTries;
    if (map == LeaderMap) {
        const int32_t leader = FirstLeader + rtl::Random(LeaderChoices);
        request.Enemies[1].Id = leader;
        // The leader counts twice its level.
        const int32_t doubled = 2 * LevelOf(levels, leader);
        // A leader of level 40 starts the troop with average 80 and strength 6400.
        average = doubled;
        strength = doubled * doubled;
        slot = 2;
    }

    while (true) {
        const int32_t enemy = rtl::Random(highest + 1);
        if (!ArenaEnemyAllowed(enemy, highest)) continue;
        // Only overshooting draws use up tries; a number that is not allowed costs none. Each
        // accepted member restores all 16.
        if (strength + square(enemy) > band.Upper) {
            if (--tries == 0) break;
            continue;
        }
        request.Enemies[slot].Id = enemy;
        strength += square(enemy);
        const int32_t level = LevelOf(levels, enemy);
        // A running average in which the newest member weighs half: levels 10, 20 and 30 give 10,
        // 15 and 22.
        average = slot == 1 ? level : (level + average) / 2;
        if (strength >= band.Lower) {
            troop.DrawReachedLower = true;
            // Once the lower bound is reached, each further member ends the draw with a chance of
            // one in four, so troops vary in size.
            const int32_t stop = rtl::Random(4);
            if (stop == 0) break;
        }
        ++slot;
        if (slot > EnemySlots || slot > band.MostEnemies) break;
        tries = DrawTries;
    }

    // Too weak: members below the average make way for stronger ones until the troop reaches the band.
    if (strength < band.Lower) {
        // Starts at 2 on the leader's map so that the leader is never replaced.
        for (int32_t j = map == LeaderMap ? 2 : 1; j <= EnemySlots; ++j) {
            game::TBattleRequestSlot& member = request.Enemies[j];
            if (member.Id == 0 || LevelOf(levels, member.Id) >= average) continue;
            for (int32_t draw = 0; draw < ReplacementDraws; ++draw) {
                const int32_t enemy = rtl::Random(highest + 1);
                // The newcomer has at least the average level and the member less, so each swap
                // adds strength: level 30 for level 10 adds 900 - 100 = 800. After 16 unsuitable
                // draws the member stays.
                if (!ArenaEnemyAllowed(enemy, highest) || LevelOf(levels, enemy) < average) continue;
                strength = strength - square(member.Id) + square(enemy);
                member.Id = enemy;
                break;
            }
            if (strength >= band.Lower) break;
        }
    }
    PlaceArenaEnemies(request);
    return troop;
}

void FillArenaCharacters(game::TBattleRequest& request, bool twelveMayFight) {
    constexpr int32_t Characters = 12, Opponents = 4, OpponentBase = 60;
    rtl::Array1<int32_t, 1, Characters> order;
    for (int32_t i = 1; i <= Characters; ++i)
        order[i] = i;
    for (int32_t swap = 0; swap < Characters; ++swap) {
        const int32_t a = 1 + rtl::Random(Characters);
        const int32_t b = 1 + rtl::Random(Characters);
        std::swap(order[a], order[b]);
    }
    // Character 12 stands in the order once, so if it is among the first four, the last place
    // holds someone else to trade with.
    if (!twelveMayFight)
        for (int32_t i = 1; i <= Opponents; ++i)
            if (order[i] == Characters) std::swap(order[i], order[Characters]);
    for (auto& slot : request.Enemies)
        slot = game::TBattleRequestSlot{};
    for (int32_t i = 1; i <= Opponents; ++i)
        request.Enemies[i].Id = order[i] + OpponentBase;
    PlaceArenaEnemies(request);
}

void PlaceArenaEnemies(game::TBattleRequest& request) {
    for (auto& slot : request.Enemies) {
        if (slot.Id == 0) continue;
        const int32_t x = rtl::Random(200);
        const int32_t depth = rtl::Random(200);
        slot.X = float(50 + x);
        slot.Y = 0;
        slot.Z = float(depth);
        slot.Facing = 6;
    }
}

} // namespace field
