// The arena of the training ground and the battle set-ups of special battle types. The arena's four modes fill
// the choice that follows them with the names of a row of its tables (1 ordinary enemies, 3 boss fights) or ask
// for the battle of the chosen entry (2 and 4). Variable 4 names the row (1..14), variable 5 the entry in it
// (1..4), variable 6 how many ordinary enemies fight.
#pragma once

#include "rtl/Array1.h"

#include <cstdint>
#include <string>

namespace game {
struct TBattleRequest;
}

namespace field {

class TEventSourceManager;

// An entry of the ordinary table: one kind of enemy. An empty name: no entry.
struct TBattleTest_DataSet {
    std::string Name; // Shift-JIS
    int32_t EnemyNumber = 0;
};

// An entry of the boss table: an enemy party with its battle's rules, open always (Condition 0) or only while
// switch 799 + Condition is on.
struct TBattleTest_BossDataSet {
    std::string Name; // Shift-JIS
    int32_t EnemyParty = 0;
    uint8_t BattleType = 0, Stage = 0, Music = 0, Condition = 0;
};

constexpr int32_t ArenaRows = 14, ArenaEntries = 4;
// The variables the arena reads.
constexpr int32_t ArenaRowVariable = 4, ArenaEntryVariable = 5, ArenaCountVariable = 6;

// Entry `entry` of row `row`; null outside the tables.
const TBattleTest_DataSet* OrdinaryArenaEntry(int32_t row, int32_t entry);
const TBattleTest_BossDataSet* BossArenaEntry(int32_t row, int32_t entry);

// Whether a boss entry may be fought now.
bool BossEntryOpen(const TBattleTest_BossDataSet& boss);

// Arena mode 1..4 run from the command at `script`'s program counter; always complete.
bool RunArenaMode(int32_t mode, TEventSourceManager& script);

// Rewrites the party slots of `request` for battle type `type`: one member, fixed members, mirrored or moved
// start points. The reserve and the enemies stay, but for the first enemy's facing in types 5 and 9.
void ArrangeEventBattle(int32_t type, game::TBattleRequest& request);

} // namespace field
