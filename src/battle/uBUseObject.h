// Use objects: the battle actors that casts and item uses make. Each runs the action script of its data record
// and applies its effect when the script reaches its magic-execute command. A spell is bound to its caster,
// keeps the caster's values from the moment of the cast and can be finished early; an item use is bound to the
// member who used it and to its target.
#pragma once

#include "battle/uBAct.h"

#include <cstdint>

namespace game {
class TMagicDataObject;
class TUseItemDataObject;
} // namespace game

namespace battle {

class TBCharaObject;

class TBUseObject : public TBActionObject {
public:
    explicit TBUseObject(const std::string& name) : TBActionObject(name) {}
    // The effect, applied by the script's magic-execute command.
    virtual void Execute() = 0;
};

class TBMagicObject : public TBUseObject {
public:
    // Spell `magicNumber` of `caster` at `powerPercent` (100; 200 when the cast also spends the full technique
    // gauge). It waits off the stage until the spell class places it. A class that overrides TakeCasterStats
    // calls it again in its own constructor, since this one can only run its own.
    TBMagicObject(int32_t magicNumber, TBCharaObject& caster, int32_t powerPercent);

    void Execute() override {}
    // The caster's vitals and stats, with the magic attack raised by the record's factor and base.
    virtual void TakeCasterStats();
    // Ends the spell's effect at once: its attack volumes go, it turns invisible and applies nothing more. The
    // object stays until its script ends or its caster goes.
    virtual void Finish();
    // The caster's technique gauge grows from its spell's hits.
    void GainSPFromHits(int32_t spGain, int32_t hits, int32_t comboSum) override;

    int32_t MagicNumber = 0;
    const game::TMagicDataObject* MagicRecord = nullptr;
    // The spell's aim is the object's Target (set by CreateMagic).
    TBCharaObject* Caster = nullptr;
    // The spell's own sprite set, lists and rules for the visual objects it makes.
    TBActionSet EffectSet;
    uint8_t SpellFinished = 0;
};

class TBItemObject : public TBUseObject {
public:
    // Item `itemNumber` used by `user` on `target`, the object standing on the target.
    TBItemObject(int32_t itemNumber, TBCharaObject* user, TBCharaObject* target = nullptr);

    TBCharaObject* ItemUser = nullptr;
    // The item acts on the object's Target (set here and again by UseItem).
    const game::TUseItemDataObject* ItemRecord = nullptr;
};

} // namespace battle
