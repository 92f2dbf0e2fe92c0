// The arithmetic of a battle's end that stands on its own: the drop chance, the experience shares, the values
// written back to the party and the party order when a member leaves or joins.
#pragma once

#include "rtl/Array1.h"

#include <cstdint>

namespace battle {

// The drop bonus % of a party whose parameters 6 sum to `partyP6` against an enemy of `level`: at least 100,
// at most 300.
float DropBonus(int32_t partyP6, int32_t level);
// The chance in 1000 that an enemy of drop rate `dropRate` drops an item under `bonus`.
int32_t DropThreshold(int32_t dropRate, float bonus);
// The entry (1..4) of the drop table that the draw `o` (0 .. sum of the weights of the entries with an item - 1)
// falls on; 0 when none.
int32_t DropEntryOf(const rtl::Array1<int32_t, 1, 4>& items, const rtl::Array1<int32_t, 1, 4>& weights, int32_t o);

// What one joined character's share of the battle's experience is made of.
struct TExperienceShare {
    // Half the battle's experience.
    int32_t Half = 0;
    // Frames the character fought, the frames all members fought together, and the battle's frames.
    int32_t Participation = 0, ParticipationSum = 0, Frames = 0;
    // The mean level of the joined characters, their number, and the character's level.
    float AverageLevel = 0;
    int32_t Members = 0, Level = 0;
    // The character wears the experience charm.
    bool Charm = false;
};
// The experience a joined character gets: half the battle's scaled by its level gap to the others, and a share
// of the other half by the frames it fought. With no frames fought (or none counted) the share is 0.
int32_t ExperienceOf(const TExperienceShare& share);

// The tenths of HP or MP in character data after a battle left `battleValue` whole points: the tenths the battle
// does not see stay, at most `maxTenths`.
int32_t WrittenBack(int32_t tenths, int32_t battleValue, int32_t maxTenths);

// The party order after the member of party slot `slot` (1..4) leaves the party slots: it moves behind the
// others.
void OrderAfterBench(rtl::Array1<uint8_t, 1, 12>& order, int32_t slot);
// The party order after a join: the members of the active slots in slot order, then the rest of the old order.
void OrderAfterJoin(const rtl::Array1<uint8_t, 1, 4>& active, rtl::Array1<uint8_t, 1, 12>& order);

} // namespace battle
