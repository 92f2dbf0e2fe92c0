/*
 * Builds the actors for a cast spell and a used item from their data records. Each constructor
 * looks up its record, takes over the sprite set and script lists, and only then starts action 1.
 * A spell also copies its caster's team, facing and stats, passes gauge gains back to the caster
 * and can be ended early.
 */
#include "battle/uBUseObject.h"

#include "battle/uBChr.h"
#include "battle/uBChrScript.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {
const TBattleScript* ScriptOf(const std::unique_ptr<game::TActionScript>& script) {
    return dynamic_cast<const TBattleScript*>(script.get());
}
} // namespace

TBMagicObject::TBMagicObject(int32_t magicNumber, TBCharaObject& caster, int32_t powerPercent) : TBUseObject("magic") {
    MagicNumber = magicNumber;
    Caster = &caster;
    Owner = &caster;
    // A number outside 1..128 leaves the record null, so later uses of it are guarded.
    if (game::PlayInfo && magicNumber >= 1 && magicNumber <= 128)
        MagicRecord = game::PlayInfo->Magics[magicNumber].get();
    SideKind = 2;
    ActionPower = powerPercent;
    Persistent = 0;
    SpellFinished = 0;
    Team = caster.Team;
    Direction = caster.Direction;
    // Comes after the record lookup, because the record's factor and base power raise the copied
    // magic attack.
    TakeCasterStats();
    if (MagicRecord) {
        if (const TBattleScript* script = ScriptOf(MagicRecord->Script))
            TakeActionSet(script->ActionSet(MagicRecord->SpriteSet));
        else
            SpriteSet = MagicRecord->SpriteSet;
        PowerBonus = MagicRecord->BasePower;
    }
    // Exported only now, so that it holds the set taken from the record just above.
    EffectSet = ExportActionSet();
    Position = core::TVec3{-640.0f, -480.0f, -480.0f};
    SetAction(1, 0);
}

void TBMagicObject::TakeCasterStats() {
    Vitals = Caster->Vitals;
    Stats = Caster->Stats;
    if (!MagicRecord) return;
    // A magic attack of 40 with factor 1.5 and base power 10 becomes 60 + 10 = 70.
    const float raised = float(Stats.MagicAttack) * MagicRecord->PowerFactor;
    Stats.MagicAttack = int16_t(rtl::Round(raised) + MagicRecord->BasePower);
}

void TBMagicObject::Finish() {
    ExpireAttackVolumes();
    PurgeExpiredVolumes();
    Visible = false;
    SpellFinished = 1;
}

void TBMagicObject::GainSPFromHits(int32_t spGain, int32_t hits, int32_t comboSum) {
    if (Caster) Caster->GainSPFromHits(spGain, hits, comboSum);
}

TBItemObject::TBItemObject(int32_t itemNumber, TBCharaObject* user, TBCharaObject* target) : TBUseObject("item") {
    // The cast leaves the record null for an item that is not a use item.
    ItemUser = user;
    if (game::PlayInfo && itemNumber >= 1 && itemNumber <= 512)
        ItemRecord = dynamic_cast<const game::TUseItemDataObject*>(game::PlayInfo->Items[itemNumber].get());
    if (ItemRecord) {
        SpriteSet = ItemRecord->SpriteSet;
        // An item object is never asked to change action: it takes the lists and leaves its rules empty.
        if (const TBattleScript* script = ScriptOf(ItemRecord->Script)) CommandLists = script->Refs;
    }
    SetAction(1, 0);
    Target = target;
    if (target) Position = target->Position;
}

} // namespace battle
