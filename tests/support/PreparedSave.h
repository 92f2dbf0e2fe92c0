// A prepared save slot for scenarios that start from a state the demo's road does not reach quickly: the game is
// started on the scenario's tree, a new game is given the party, vitals, equipment, item box, money and switches
// asked for, and the slot is written through the game's own SaveGame. A script then loads it from the title's
// "つづきから" (road::ContinueFromSlot1 for slot 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct TPreparedMember {
    int32_t Character = 1;
    // Stored units (ten times the shown values); -1 keeps the new game's.
    int32_t HP = -1, MP = -1;
    // The four equipment slots' items (0 empty); none given keeps the new game's.
    std::vector<int32_t> Equipment = {};
    // Stored HP below the maximum, taken off after HP; 0 leaves it.
    int32_t Wound = 0;
    // Parameter 3 (the magic power, stored); -1 keeps the new game's.
    int32_t MagicPower = -1;
    // Spells and skills learned after the new game's, in this order.
    std::vector<int32_t> Magic{}, Skills{};
    // Experience gained after the new game's, with the levels it brings.
    uint32_t Experience = 0;
};

struct TPreparedSave {
    // The party in order; the first four are the active places.
    std::vector<TPreparedMember> Members{{1}};
    // The item box from its first slot on: {item, count}.
    std::vector<std::pair<int32_t, int32_t>> Items;
    int32_t Money = 0;
    // Switches turned on.
    std::vector<int32_t> Switches;
    // The map the game is saved on, and where the player stands there.
    int32_t Map = 1;
    float X = 400.0f, Y = 400.0f;
    uint8_t Layer = 1;
};

// Writes `save` into slot `slot` of the data tree in `treeDir` (with its trailing slash). No other game may run
// meanwhile; raises std::runtime_error when the game halts or the slot cannot be written.
void WritePreparedSave(const std::string& treeDir, int32_t slot, const TPreparedSave& save);

} // namespace kvtest
