// The game's fixed data records filled from the start-up tables (items, spells, techniques) and the data of
// the twelve playable characters. So far the records hold what the tables fill; the operations on them (name
// textures, drawing, battle effects, levels, equipment) join them with the character data.
#pragma once

#include "core/uGeometry.h"
#include "core/uObject.h"
#include "rtl/Array1.h"
#include "rtl/Object.h"

#include <bitset>
#include <cstdint>
#include <string>

namespace game {

// Kind 1 usable in battle, 2 casts a magic, 10..13 equipment; any other a plain item.
class TItemDataObject : public rtl::TObject {
public:
    int32_t Id = 0;
    std::string Name; // at most 24 bytes
    std::string Text; // at most 80 bytes
    int32_t Kind = 0;
    // 1 field and battle, 2 field only, 3 battle only, other values nowhere.
    int32_t UseScope = 0;
    // 1: the battle item list lets the player choose the target member.
    int32_t TargetMode = 0;
    // 2: acts on all members of the chosen side.
    int32_t TargetAll = 0;
    int32_t Price = 0;
    rtl::Array1<bool, 1, 12> EquipAllowed;
    // Entry of the icon list ("item-" and the number).
    int32_t Icon = 0;
};

class TUseItemDataObject : public TItemDataObject {};

class TMagicItemDataObject : public TItemDataObject {
public:
    int32_t MagicId = 0;
};

class TEquipItemDataObject : public TItemDataObject {
public:
    // Only Params[1..6] come from the table.
    core::TVitalBlock Bonus;
    core::TStatBlock StatBonus;
    rtl::Array1<int32_t, 1, 6> Attributes;
    rtl::Array1<int32_t, 1, 16> Ailments;
    // 0: the element values add to the wearer's element bonuses; other values: they do not.
    uint8_t AttributeMode = 0;
    // 0: the ailment values add to the wearer's resistances; 1 or 2 on a weapon: the first seven add to the
    // ailment power of its attacks instead.
    uint8_t AilmentMode = 0;
};

class TMagicDataObject : public rtl::TObject {
public:
    int32_t Id = 0;
    std::string Name;                           // at most 24 bytes
    std::string ShortName;                      // at most 24 bytes
    std::string Text;                           // at most 64 bytes
    rtl::Array1<std::string, 1, 4> Description; // at most 40 bytes each
    uint8_t DescriptionLines = 0;
    int32_t MPCost = 0;
    // 2: the caster picks an ally; 1 and 3 offensive.
    int32_t TargetKind = 0;
    int32_t TargetMode = 0;
    int32_t TargetFlag = 0;
    int32_t Icon = 0;
    // The mark picture of the camp menu's magic detail window.
    uint8_t Mark = 0;
    int32_t BasePower = 0;
    float PowerFactor = 0;
    int32_t ChantTime = 0;
    std::string Caption; // at most 32 bytes
    // Relative to the caster: where behaviour rules consider a target reachable.
    core::TCubeShape Reach;

    // The attribute (1..3) the magic detail window shows: the table's target kind.
    int32_t Attribute() const { return TargetKind; }
};

class TSkillDataObject : public rtl::TObject {
public:
    static constexpr int32_t FirstSetAction = 200;
    static constexpr int32_t LastSetAction = 455;

    int32_t Id = 0;
    std::string Name;                           // at most 24 bytes
    std::string ShortName;                      // at most 24 bytes
    std::string Text;                           // at most 64 bytes
    rtl::Array1<std::string, 1, 4> Description; // at most 40 bytes each
    uint8_t DescriptionLines = 0;
    std::string Label; // at most 16 bytes
    // Technique-gauge cost in percent.
    int32_t SPCost = 0;
    // The battle action the skill starts.
    int32_t Action = 0;
    // Bit n: the skill enables action 200 + n for its owner.
    std::bitset<256> ActionSet;
    // The table's second value after the cost: the kind (1..3) the skill detail and training screens show.
    int32_t Kind = 0;

    bool EnablesAction(int32_t action) const {
        return action >= FirstSetAction && action <= LastSetAction && ActionSet[action - FirstSetAction];
    }
};

// One playable character. HP, MP and parameters 1..6 are kept in tenths.
class TPlayerDataObject : public rtl::TObject {
public:
    int32_t CharacterNo = 0;
    std::string Name;       // at most 16 bytes
    std::string SecondName; // at most 32 bytes
    uint8_t Level = 0;
    uint32_t Experience = 0;
    int32_t HP = 0, MP = 0;
    int32_t MaxHPBase = 0, MaxMPBase = 0;
    // Params[0]: how many techniques may be switched on; Params[1..6] in tenths.
    int16_t Params[7] = {};
    // Per level: MaxHP, MaxMP and Params[0..6]; its HP, MP and SP places are spare.
    core::TVitalBlock Growth;
    core::TVitalBlock GrowthAccumulator;
    // Extra MaxHP per level, times the level reached minus 1.
    uint16_t HpGrowthSlope = 0;
    // Accuracy, evasion, critical and their magic counterparts in tenths, and the ExtraValue.
    core::TStatBlock BaseStats;
    core::TStatBlock StatGrowth;
    rtl::Array1<int32_t, 1, 6> AttributeBonus;
    rtl::Array1<int32_t, 1, 16> ResistBonus;
};

} // namespace game
