// What the equipment and status screens (and the shop's status) share about equipment: the item a slot holds, the
// ten battle values of a stat block in record order, the item-box slots whose items fit a slot and a character,
// and the change of a slot's item through the item box, which never loses an item.
#pragma once

#include "core/uObject.h"
#include "game/uPlayerData.h"

#include <array>
#include <cstdint>
#include <vector>

namespace game {
class TDataTables;
} // namespace game

namespace menu {

inline constexpr int32_t EquipSlotCount = 4;
// Equipment slot k takes items of kind 9 + k (10 weapons .. 13).
inline constexpr int32_t EquipKindBase = 9;

// The item in equipment slot `slot` (1..4) of the character, or null for an empty slot or an item the tables lack.
const game::TItemDataObject* EquippedItem(const game::TPlayerDataObject& character, int32_t slot);

// Attack, defence, accuracy, evasion, critical and their magic counterparts: the block's ten values without its
// spare words.
std::array<int16_t, 10> StatValues(const core::TStatBlock& block);

// The item-box slots (1..256, in box order) whose item is of the kind of equipment slot `slot` and may be worn by
// character `character`.
std::vector<int32_t> EquipCandidates(const game::TDataTables& tables, const core::TItemBoxObject& box, int32_t slot,
                                     int32_t character);

// Puts the item of box slot `boxSlot` into equipment slot `slot`, or empties the slot for `boxSlot` 0: the item
// taken off goes to its box entry or the first free box slot, one of the new item leaves the box. False, with
// nothing changed, where an item would be lost: the item taken off finds no room (a box entry of 99, or a full box
// without its entry, unless taking the new item empties that item's box slot, which then receives it). Wearing
// another copy of the worn item leaves box and slot as they are. HP and MP are not touched.
bool ChangeEquipment(game::TPlayerDataObject& character, int32_t slot, core::TItemBoxObject& box, int32_t boxSlot);

// `calc` of the character into `out` with `item` in equipment slot `slot` (1..4) for the call only.
template <typename TBlock>
void CalcWithItemInSlot(game::TPlayerDataObject& character, int32_t slot, int32_t item, TBlock& out,
                        void (game::TPlayerDataObject::*calc)(TBlock&)) {
    uint16_t& worn = character.Equipment[slot];
    const uint16_t kept = worn;
    worn = uint16_t(item);
    out = TBlock{};
    (character.*calc)(out);
    worn = kept;
}

} // namespace menu
