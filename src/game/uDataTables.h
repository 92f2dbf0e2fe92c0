// The start-up tables: the item, magic, skill, character, enemy-party and enemy-level tables read from the data
// tree, and the experience table. The root game object holds one TDataTables and loads it at start; "initial"
// is read again for every new game.
#pragma once

#include "core/uDataTextFile.h"
#include "core/uObject.h"
#include "game/uBattleRequest.h"
#include "game/uPlayerData.h"
#include "rtl/Array1.h"

#include <memory>
#include <string>

namespace game {

struct TEnemyParty {
    std::string Name; // at most 50 bytes
    // Id, X and Z from the table; Y and Facing 0.
    rtl::Array1<TBattleRequestSlot, 1, 32> Members;
    uint8_t Count = 0;
};

// Total experience at which each level begins: 0, 10, 50, 140, 300, ...
using TExpTable = rtl::Array1<uint32_t, 1, 100>;
TExpTable MakeExpTable();

class TDataTables {
public:
    TDataTables();

    // Each reads its table with LoadTextFile from DataDir; a missing table has been reported and leaves the
    // table as it was. A malformed record raises EConvertError, ERangeError or EDataError.
    void LoadItems();
    void LoadMagic();
    void LoadSkills();
    void LoadCharacters();
    void LoadEnemyParties();
    void LoadEnemyTable();
    // The six in start-up order: item, magic, skill, initial, eparty, enemy.
    void LoadAll();

    // The same from lines already read. Records whose number lies outside the table are skipped.
    void ReadItems(const core::TDataTextFile& lines);
    void ReadMagic(const core::TDataTextFile& lines);
    void ReadSkills(const core::TDataTextFile& lines);
    void ReadCharacters(const core::TDataTextFile& lines);
    void ReadEnemyParties(const core::TDataTextFile& lines);
    void ReadEnemyTable(const core::TDataTextFile& lines);

    // Items[itemId] exists and member may equip it.
    bool ItemEquippableBy(int32_t itemId, int32_t member) const;
    // The item names, as the item box sorts by them.
    core::TItemNameLookup ItemNames() const;

    rtl::Array1<std::unique_ptr<TItemDataObject>, 1, 512> Items;
    rtl::Array1<std::unique_ptr<TMagicDataObject>, 1, 128> Magics;
    rtl::Array1<std::unique_ptr<TSkillDataObject>, 1, 130> Skills;
    rtl::Array1<std::unique_ptr<TPlayerDataObject>, 1, 12> Characters;
    rtl::Array1<TEnemyParty, 1, 500> EnemyParties;
    // The level of enemy n.
    rtl::Array1<int32_t, 1, 255> EnemyTable;
    TExpTable ExpTable;
};

} // namespace game
