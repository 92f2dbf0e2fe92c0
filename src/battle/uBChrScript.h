// Battle action scripts: the rules of each action, the script commands an action object runs one after another,
// the hurt and attack volumes that its frame commands activate, and the reader of the script files with their
// frame tables, action blocks and sound numbers.
#pragma once

#include "battle/uAreaData.h"
#include "core/uObject.h"
#include "game/uPlayerData.h"
#include "platform/gfx/Texture.h"
#include "rtl/Array1.h"
#include "rtl/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {
class TDataTextFile;
}
namespace render {
class TGraphicSet;
}

namespace battle {

class TBActionObject;
class TBCharaObject;
class TBScriptObject;

inline constexpr int32_t MaxAction = 256;

// What an action asks of the one who starts it and when it may be left.
struct TBActionRule {
    int32_t Level = 0;
    int32_t SPCost = 0;
    int32_t CancelTiming = 0;
    int32_t JumpCancelTiming = 0;
    int32_t Stance = 0;
    int32_t ArmorPercent = 0;
    uint8_t OwnRuleKind = 0;
    int32_t OwnRuleValue = 0;
    uint8_t EntryRuleKind = 0;
    int32_t EntryRuleValue = 0;
    // Actions from 200 on wait until a technique enables them.
    uint8_t Enabled = 0;
    bool operator==(const TBActionRule&) const = default;
};

// The commands of one action in execution order.
using TBCommandList = std::vector<std::unique_ptr<TBScriptObject>>;
// The lists of a loaded script, per action number; empty where the script has no block. Whoever loaded them
// owns them.
using TBCommandLists = rtl::Array1<std::unique_ptr<TBCommandList>, 0, MaxAction>;
// The same lists as action objects borrow them.
using TBCommandListRefs = rtl::Array1<const TBCommandList*, 0, MaxAction>;
using TBActionRules = rtl::Array1<TBActionRule, 0, MaxAction>;

TBCommandListRefs CommandListRefs(const TBCommandLists& lists);

// A sprite set with a script's lists and rules, handed by value to every object made from it; it owns nothing.
struct TBActionSet {
    render::TGraphicSet* SpriteSet = nullptr;
    const TBCommandListRefs* CommandLists = nullptr;
    const TBActionRules* Rules = nullptr;
};

// A script command. The loaded commands are templates shared by every object of their kind; Execute answers
// true when the object goes on with its next command in the same update, false when the script waits here.
class TBScriptObject : public rtl::TObject {
public:
    TBScriptObject() = default;
    TBScriptObject(const TBScriptObject&) = delete;
    TBScriptObject& operator=(const TBScriptObject&) = delete;

    virtual bool Execute(TBActionObject& actor) const = 0;

    // The object that activated this copy; none in the loaded commands.
    TBActionObject* Actor = nullptr;
};

// A hurt volume: where the object can be hit. Activating one gives the object a copy of its own.
class TBscrHit : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    std::unique_ptr<TBscrHit> Duplicate() const;

    uint8_t Active = 0;
    // Cancelled copies are spent: the object frees them.
    uint8_t Cancelled = 0;
    // 1 and 3 make the body solid; 3 only fires the being-hit trigger.
    int32_t Kind = 0;
    std::unique_ptr<TAreaData> Shape;
    int32_t ArmorValue = 0;
    // An attack met it in this activation.
    uint8_t WasHit = 0;
};

struct TBHitEffectRecord {
    int32_t Id = 0, A = 0, B = 0, C = 0;
    bool operator==(const TBHitEffectRecord&) const = default;
};

// An extra effect of an attack: set or not, with two values.
struct TBAttackExtra {
    uint8_t Flag = 0;
    int32_t Value1 = 0, Value2 = 0;
    bool operator==(const TBAttackExtra&) const = default;
};

// Places of the attack's extras.
enum TBAttackExtraKind : int32_t {
    ExtraGroundBounce,
    ExtraWallBounce,
    ExtraPush,
    ExtraGravity,
    ExtraAccuracy,
    ExtraCritical,
    ExtraPierce,
    ExtraAilment1, // poison; the seven ailments follow in order
    ExtraAilment7 = ExtraAilment1 + 6,
    ExtraHPDrain,
    ExtraMPDrain,
    AttackExtraCount
};

// An attack volume with what it does to whom it meets.
class TBscrAttack : public TBScriptObject {
public:
    static constexpr int32_t MaxEffectRecords = 4;

    bool Execute(TBActionObject& actor) const override;
    std::unique_ptr<TBscrAttack> Duplicate() const;
    // The clash power: the attacking fighter's P1 / 100 x impact %, rounded.
    int32_t ScaledPower() const;

    // The loaded command this copy was made from; the loaded command itself.
    const TBscrAttack* Template = nullptr;
    uint8_t Active = 0, Expired = 0, Stopped = 0;
    int32_t Kind = 0;
    int32_t GuardClass = 0;
    int32_t PowerPercent = 0;
    int32_t ComboDecay = 0;
    int32_t SPGain = 0;
    // Counted during one collision pass.
    int32_t HitCount = 0, ComboSum = 0;
    int32_t HitStop = 0;
    int32_t Stun = 0;
    int32_t Force = 0;
    // Degrees, stored as (value + 360) mod 360.
    int32_t GroundAngle = 0, AirAngle = 0;
    int32_t HitType = 0;
    int32_t ImpactPercent = 0;
    int32_t Element = 0;
    int32_t Sound = 0;
    uint8_t EffectCount = 0;
    rtl::Array1<TBHitEffectRecord, 1, MaxEffectRecords> EffectRecords;
    std::unique_ptr<TAreaData> Shape;
    std::array<TBAttackExtra, AttackExtraCount> Extras{};
    // A negative team meets every fighter.
    int32_t Team = 0;
    // The fighters this activation has marked, per team and slot.
    rtl::Array1<rtl::Array1<uint8_t, 1, 32>, 1, 2> HitMemory;
    int32_t Repeats = 1;
    // It hit a fighter in this activation.
    uint8_t Landed = 0;
    // Fighters already hit by this activation.
    std::vector<TBCharaObject*> Victims;
};

// Code 1: the frame shown, its wait, the motion, and the volumes active while it waits.
class TBscrAction : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;

    core::TVec3 Velocity, Acceleration;
    // 0 replaces the object's value on that axis; any other factor keeps that share of it.
    core::TVec3 Keep;
    int32_t Sprite = 0;
    int32_t Wait = 0;
    std::vector<std::unique_ptr<TBscrHit>> HitCommands;
    std::vector<std::unique_ptr<TBscrAttack>> AttackCommands;
};

// Code 2: a step, walls apply.
class TBscrMove : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    core::TVec3 Offset;
};

// Code 4: one of the battle's common effects at an offset.
class TBscrCreateCommonObject : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    core::TVec3 Offset;
    int32_t EffectNumber = 0;
};

// Code 5: a child running one of the object's own actions.
class TBscrCreateObject : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    core::TVec3 Offset;
    int32_t Action = 0;
    int32_t AimFlag = 0;
};

// Code 6: go on at a command of another action.
class TBscrGoto : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Action = 0;
    int32_t CommandIndex = 0;
};

// Code -7: back to the label until the count is reached; the body runs at least twice.
class TBscrRepeat : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Count = 0;
    int32_t Label = 0;
};

// Code 8: the name a fighter's plate shows.
class TBscrName : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    std::string Text;
    std::unique_ptr<platform::gfx::Texture> Texture;
};

// Code 12: the spell's or item's effect.
class TBscrMagicExecute : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
};

// Code 20: technique gauge for a fighter.
class TBscrSP : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Amount = 0;
};

// Code 30: arms one of the object's triggers, or disarms it with action -1.
class TBscrCondition : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Trigger = 0;
    int32_t Action = 0;
    int32_t CommandIndex = 0;
};

// Code 31.
class TBscrCancelFlag : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    uint8_t Value = 0;
};

// Code 32: a dash goes on from its second command while it is held.
class TBscrDashEnd : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
};

// Code 33.
class TBscrReverseDir : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
};

// Code 40.
class TBscrAlphaBlend : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    core::TBlendColor Color;
};

// Code 41: posts a numbered program of the object and waits until it is finished.
class TBscrRunProgram : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Program = 0;
};

// Code 42.
class TBscrPlaySound : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Sound = 0;
    int32_t Priority = 0;
};

// Code 43: the shadow's frame and colour; sprite -1 switches it off.
class TBscrShadowSprite : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Sprite = 0;
    core::TBlendColor Color;
};

// Code 45: afterimages.
class TBscrMirage : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Life = 0;
    int32_t Interval = 0;
    uint8_t Fade = 0;
    float ScaleStep = 0;
    core::TBlendColor Color;
};

// Codes 50, 51, 52: markers that other code looks for in a list.
class TBscrAttackFinishPoint : public TBScriptObject {
public:
    bool Execute(TBActionObject&) const override { return true; }
};
class TBscrMagicFinishPoint : public TBScriptObject {
public:
    bool Execute(TBActionObject&) const override { return true; }
};
class TBscrSkillFinishPoint : public TBScriptObject {
public:
    bool Execute(TBActionObject&) const override { return true; }
};

// Code 53: where a fighter's spell goes off.
class TBscrInvokePoint : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    core::TVec3 Point;
};

// Code 60: a holder places the one it holds and sets its action.
class TBscrCatchControl : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Action = 0;
    core::TVec3 Offset;
};

// Code 61.
class TBscrCatchDamage : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
    int32_t Amount = 0;
};

// Code 62.
class TBscrCatchCancel : public TBScriptObject {
public:
    bool Execute(TBActionObject& actor) const override;
};

// Frees every list and empties its entry.
void FreeCommandLists(TBCommandLists& commandLists);

// Reads the battle script `path` (DataDir + relative name): the frame table into the set's frames, the action
// blocks into the lists and rules, and the sounds it plays into `soundSet` (added to, never cleared). A missing
// file leaves frames and lists empty (the file is reported). A field that is not a number raises EConvertError,
// a text that ends inside its frame table or an action block ERangeError; blocks read before stay.
void LoadBattleScript(const std::string& path, TBCommandLists& commandLists, TBActionRules& rules,
                      render::TGraphicSet& spriteSet, game::TSoundSet& soundSet);
// The same from lines already read; errors name `fileName`.
void ReadBattleScript(const core::TDataTextFile& lines, const std::string& fileName, TBCommandLists& commandLists,
                      TBActionRules& rules, render::TGraphicSet& spriteSet, game::TSoundSet& soundSet);

// A loaded script as a data record keeps it: its lists with the view objects borrow, and its rules.
class TBattleScript : public game::TActionScript {
public:
    // Reads `path` as LoadBattleScript does; the view follows the lists also when reading fails.
    void Load(const std::string& path, render::TGraphicSet& spriteSet, game::TSoundSet& soundSet);
    void Read(const core::TDataTextFile& lines, const std::string& fileName, render::TGraphicSet& spriteSet,
              game::TSoundSet& soundSet);
    TBActionSet ActionSet(render::TGraphicSet* spriteSet) const { return {spriteSet, &Refs, &Rules}; }

    TBCommandLists CommandLists;
    TBCommandListRefs Refs;
    TBActionRules Rules;
};

// The loader the data records use (game::SetActionScriptLoader): a whole script with its sounds.
std::unique_ptr<game::TActionScript> LoadActionScript(const std::string& path, render::TGraphicSet& spriteSet,
                                                      game::TSoundSet* sounds);

} // namespace battle
