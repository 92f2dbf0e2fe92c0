/*
 * Looks up worn items, lists the box slots that suit an equipment slot, and exchanges equipment
 * with the item box. EquipCandidates yields box slot numbers, not item numbers, and such a number
 * is what ChangeEquipment takes as its box slot. ChangeEquipment settles its refusals before its
 * first write, so a false result leaves character and box unchanged.
 */
#include "menu/uStEquipRules.h"

#include "game/uDataTables.h"
#include "game/uPlayerData.h"

namespace menu {

const game::TItemDataObject* EquippedItem(const game::TPlayerDataObject& character, int32_t slot) {
    if (!character.Tables || !character.Equipment.InRange(slot)) return nullptr;
    const int32_t item = character.Equipment[slot];
    return character.Tables->Items.InRange(item) ? character.Tables->Items[item].get() : nullptr;
}

std::array<int16_t, 10> StatValues(const core::TStatBlock& b) {
    return {b.Attack,      b.Defence,      b.Accuracy,      b.Evasion,      b.Critical,
            b.MagicAttack, b.MagicDefence, b.MagicAccuracy, b.MagicEvasion, b.MagicCritical};
}

std::vector<int32_t> EquipCandidates(const game::TDataTables& tables, const core::TItemBoxObject& box, int32_t slot,
                                     int32_t character) {
    std::vector<int32_t> candidates;
    for (int32_t s = 1; s <= core::TItemBoxObject::SlotCount; ++s) {
        const int32_t item = box.Slots[s].ItemId;
        if (item == 0 || !tables.Items.InRange(item) || !tables.Items[item]) continue;
        if (tables.Items[item]->Kind == EquipKindBase + slot && tables.ItemEquippableBy(item, character))
            candidates.push_back(s);
    }
    return candidates;
}

bool ChangeEquipment(game::TPlayerDataObject& character, int32_t slot, core::TItemBoxObject& box, int32_t boxSlot) {
    if (!character.Equipment.InRange(slot)) return false;
    // An empty box slot is refused because its item number 0 would otherwise pass for a request to
    // empty the equipment slot.
    if (boxSlot != 0 && (!box.Slots.InRange(boxSlot) || box.Slots[boxSlot].ItemId == 0)) return false;
    const int32_t worn = character.Equipment[slot];
    // Box slot 0 becomes item 0, so emptying a slot that is already empty ends at the equality
    // test below.
    const int32_t item = boxSlot != 0 ? box.Slots[boxSlot].ItemId : 0;
    // The box would take one and give one of the same item: nothing moves.
    if (item == worn) return true;
    if (worn != 0) {
        const int32_t found = box.FindSlot(worn);
        if (found > 0 && box.Slots[found].Count >= core::TItemBoxObject::MaxCount) return false;
        if (found == 0) {
            // A full box without the worn item: only the slot the new item leaves can take it.
            if (item == 0 || box.Slots[boxSlot].Count != 1) return false;
            box.Slots[boxSlot] = core::TItemBoxSlot{uint16_t(worn), 1, 0};
            character.Equipment[slot] = uint16_t(item);
            return true;
        }
        // The worn item goes in before the new one comes out, because FindSlot's answer holds for
        // the box as it stands now.
        box.AddItem(worn, 1);
    }
    if (item != 0) box.AddItem(item, -1);
    character.Equipment[slot] = uint16_t(item);
    return true;
}

} // namespace menu
