// The battle action object, base of everything that acts in a battle: fighters, what they spawn, spells, item
// uses, effects and afterimages. It moves in eight sub-steps per frame, runs the command list of its action,
// fires its triggers, activates hurt and attack volumes, pushes other bodies and draws itself as a sprite quad
// at its depth with a shadow on the floor.
#pragma once

#include "battle/uBChrScript.h"
#include "core/uObject.h"
#include "game/uPlayerData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {
class TGraphicSet;
struct TSpriteData;
} // namespace render

namespace battle {

class TBCharaObject;
class TBStageInfo;

// An armed trigger starts its action at its command when its event happens; action 0 ends the current one.
struct TBTrigger {
    uint8_t Armed = 0;
    int32_t Action = 0;
    int32_t Index = 0;
    bool operator==(const TBTrigger&) const = default;
};

// The primitive fields from Position through ActionEnded, as they stood when a sub-step began.
struct TBPrimitiveState {
    core::TVec3 Position, Velocity, Acceleration;
    uint32_t Direction = 0;
    int32_t MoveDirection = 0;
    int32_t Frame = 0;
    int32_t PendingFrame = 0;
    uint32_t Action = 0;
    int32_t ActionStep = 0;
    int32_t FrameDuration = 0;
    int32_t FrameCounter = 0;
    int32_t Reserved32 = 0;
    uint32_t ActionEnded = 0;
};

// How a shadow that does not follow its object is drawn.
struct TBShadowTransform {
    core::TBlendColor Color;
    float Rotation[3] = {};
    float ScaleX = 1.0f, ScaleY = 1.0f;
};

class TBActionObject : public core::TPrimitiveObject {
public:
    // A named object joins the battle's object list, which owns it from then on; an unnamed one belongs to
    // whoever made it.
    explicit TBActionObject(const std::string& name);
    ~TBActionObject() override;

    void Update() override {}
    void Put() override;
    // Starts `action` at command `index`: index 0 starts the action afresh. Nothing happens without a list
    // for the action or with an index outside it.
    virtual void SetAction(int32_t action, int32_t index);
    // Runs the program posted by `source`; true when it is finished.
    virtual bool RunProgram(TBActionObject& source);
    // One sub-step; `first` in the first of the frame's eight.
    virtual void Run(bool first);
    virtual void PutShadow();
    // Ends the object with everything it owns or made; the scene frees it at the end of the frame.
    virtual void Destruct();
    // Moves by `delta` within the stage's areas; a blocked axis is set to 0 in `delta`.
    virtual void Move(core::TVec3& delta, bool pushed, int32_t chainDepth);
    // A child running `action` of this object's script, at the default position; the caller places it.
    virtual TBActionObject* SpawnChild(int32_t action);
    virtual core::TVec3 GetPosition();
    virtual void ResetToNeutral();
    virtual void PurgeExpiredVolumes();
    virtual void CollectHitVolumes(std::vector<TBscrHit*>& list);
    virtual void CollectAttackVolumes(std::vector<TBscrAttack*>& list);
    virtual bool StartCast() { return false; }
    virtual bool InvokeMagic() { return false; }
    virtual bool UseItem() { return false; }
    virtual void GainSPFromHits(int32_t spGain, int32_t hits, int32_t comboSum);
    virtual void ApplyAttackAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate);
    virtual float PhysicalAccuracyRate();
    virtual float MagicAccuracyRate();
    virtual float PhysicalEvasionRate();
    virtual float MagicEvasionRate();
    virtual int32_t AttackPower() { return AttackValue; }
    virtual int32_t MagicPower() { return MagicValue; }
    virtual int32_t ArmorStrength() { return 0; }
    virtual void OnHitTarget(TBActionObject& /*victim*/) {}
    virtual void OnActionCommand() {}
    virtual void OnAttackStart(TBscrAttack& /*attack*/) {}
    virtual void OnAttacked(TBscrAttack& /*attack*/) {}
    virtual void AfterHit(TBscrAttack& /*attack*/) {}
    // This object as a fighter; fighters answer themselves.
    virtual TBCharaObject* AsFighter() { return nullptr; }
    // A part of a composite enemy: a stop of its attacks spreads over the attacks of every part of that enemy.
    virtual bool IsCompositePart() const { return false; }

    // SetAction unless `action` is the current action.
    void ChangeAction(int32_t action, int32_t index);
    // 1 on the ground or while floating, else 4.
    int32_t DefaultAction() const;
    void FireTrigger(TBTrigger& trigger, bool& ended);

    void ExpireVolumes();
    void ExpireHitVolumes();
    void ExpireAttackVolumes();

    int32_t FacingSign() const { return Direction == 6 ? 1 : -1; }
    float OffsetX(float dx) const { return Direction == 6 ? Position.X + dx : Position.X - dx; }
    float OffsetY(float dy) const { return Position.Y + dy; }
    float OffsetZ(float dz) const { return Position.Z + dz; }
    core::TVec3 OffsetPoint(const core::TVec3& local) const;
    // x lies behind the object's back.
    bool IsBehind(float x) const;
    core::TVec3 ScreenPosition() const;
    // A box in pixels of the current frame placed in the battle (mirrored when facing left).
    core::TCubeShape LocalToWorldBox(const core::TCubeShape& box) const;

    // Team, side, sprite set, facing, script (shared), rules, blocks, powers and enchantments of `other`.
    void CopyDefinition(const TBActionObject& other);
    // This object's sprite set, lists and rules, for objects made from it while it exists.
    TBActionSet ExportActionSet() const { return TBActionSet{SpriteSet, &CommandLists, &Rules}; }
    void TakeActionSet(const TBActionSet& set);
    void TurnAround();
    void SetScale(float s);
    void SetScaleX(float s);
    void SetScaleY(float s);
    void SetVolumeDepthScale(float s);
    void RemoveArmorEnchant();
    void RemoveWeaponEnchant();

    // Moving solid bodies push the solid bodies of other teams they overlap, by their weights.
    void PushApartBodies();
    bool BodyOverlap(TBActionObject& other, int32_t& dx, int32_t& dy, int32_t& dz);

    // The set frames are drawn and volumes placed from: the override while it is in use.
    render::TGraphicSet* ActiveSpriteSet() const;
    // Frame `frame` of the active set, or null (no set, no such frame, a number outside the set).
    const render::TSpriteData* SpriteDataOf(int32_t frame) const;

    TBActionObject* Owner = nullptr;
    TBActionObject* User = nullptr;
    // Cleared when the linked object is freed.
    TBActionObject* Source = nullptr;
    TBActionObject* Target = nullptr;
    // Objects made without a name that end with this one.
    std::vector<std::unique_ptr<TBActionObject>> OwnedObjects;
    // Drawn for frame 512 (not owned).
    platform::gfx::Texture* OwnTexture = nullptr;
    int32_t Level = 0;
    int32_t Age = 0;
    int32_t ActionAge = 0;
    // 1 the party, 2 the enemies; equal teams never hit or push each other.
    int32_t Team = 0;
    render::TGraphicSet* SpriteSet = nullptr;
    TBPrimitiveState PreviousState;
    TBCommandListRefs CommandLists;
    const TBCommandList* CurrentList = nullptr;
    std::vector<std::unique_ptr<TBscrAttack>> AttackVolumes;
    std::vector<std::unique_ptr<TBscrHit>> HitVolumes;
    uint8_t AttackLanded = 0;
    uint8_t AttackGuarded = 0;
    int32_t AttackLandedFrames = 0;
    int32_t AttackValue = 0, MagicValue = 0;
    core::TVec3 VolumeScale{1.0f, 1.0f, 1.0f};
    TBActionRules Rules;
    TBStageInfo* Stage = nullptr;
    uint8_t Repeating = 0;
    int32_t RepeatCount = 0;
    int32_t ShadowSprite = 0;
    core::TBlendColor ShadowColor{3, 128, 0, 0, 0};
    TBShadowTransform ShadowTransform;
    // Afterimages every MirageInterval frames while MirageLife is above 0.
    int32_t MirageLife = 0;
    int32_t MirageInterval = 0;
    uint8_t MirageFade = 0;
    float MirageScaleStep = 0;
    core::TBlendColor MirageColor;
    int32_t MirageCounter = 0;
    // A set borrowed from another object, used for frames and volumes while the flag is set.
    uint8_t SpriteSetOverridden = 0;
    render::TGraphicSet* OverrideSpriteSet = nullptr;
    // A holder's command list that a held object runs in place of its own.
    const TBCommandList* GrabOverrideList = nullptr;
    game::TSoundSet SoundSet;
    core::TVec3 DrawOffset;
    int32_t BodyWidth = 0, BodyHeight = 0, BodyDepth = 0;
    core::TVec3 PushVector;
    TBActionObject* PushedAgainst = nullptr;
    int32_t FloatHeight = 0;
    int32_t LandingSize = 16;
    int32_t Weight = 100;
    float SpeedFactor = 1.0f;
    int32_t HitStop = 0;
    int32_t PostedProgram = 0;
    int32_t ActionPower = 100;
    int32_t GrazeRate = 50;
    float GroundStunDecayFactor = 0.25f, AirStunDecayFactor = 0.5f;
    float PhysicalGuardDamageFactor = 0.25f, MagicGuardDamageFactor = 0.25f;
    int32_t PhysicalCriticalRate = 150, MagicCriticalRate = 150;
    uint8_t Active = 1;
    uint8_t Persistent = 0;
    // Hits of this object ignore the victim's damage and stun decay.
    uint8_t IgnoresDecay = 0;
    uint8_t OnGround = 0;
    uint8_t Ghost = 0;
    uint8_t Immobile = 0;
    uint8_t Unpushable = 0;
    uint8_t Cancelable = 1;
    uint8_t Drawn = 0;
    uint8_t ShadowOn = 0;
    uint8_t ShadowOwnTransform = 0;
    uint8_t Solid = 0;
    uint8_t WallHit = 0;
    uint8_t Pushed = 0;
    uint8_t KeepVelocity = 0;
    uint8_t Friction = 1;
    uint8_t Floating = 0;
    uint8_t ActionLock = 0;
    uint8_t HitStopImmune = 0;
    uint8_t NoScriptHitVolumes = 0;
    uint8_t WalkAreaBound = 0;
    uint8_t DrawFirst = 0;
    uint8_t BackLayer = 0;
    TBTrigger LandingTrigger, WallTrigger, AttackHitTrigger, AttackGuardedTrigger, OtherTrigger, BeingHitTrigger;
    core::TVitalBlock Vitals;
    core::TStatBlock Stats;
    int32_t SideKind = 1;
    int32_t PowerBonus = 0;
    core::TEnchantRecord ArmorEnchant, WeaponEnchant;

protected:
    // An eighth of the frame's velocity, bent by MoveDirection and scaled by SpeedFactor.
    core::TVec3 SubStepDelta() const;
    // The list of `action`, or null without one or for a number outside the lists.
    const TBCommandList* ListOf(int32_t action) const;
    // The list SetAction runs for `action`: the object's own, unless a fighter runs a holder's in its place.
    virtual const TBCommandList* RunningListOf(int32_t action) const { return ListOf(action); }
    // The running list has run out and the object goes back to its default action.
    virtual void ListRanOut() {}
    // The command at ActionStep of the current list, or null past its end.
    const TBScriptObject* CurrentCommand() const;
    bool AtLastCommand() const;
    // Runs commands from ActionStep on while they answer true (SetAction's step 4).
    void RunCommands();
    // A frame's quad at the screen offset (sx, sy) from the centre and `depth`, `sizeFactor` screen pixels per
    // frame pixel before the scales, mirrored when facing left.
    void PutQuad(const render::TSpriteData& frame, platform::gfx::Texture& texture, int32_t sx, int32_t sy, float depth,
                 float sizeFactor, const core::TBlendColor& colour, const float rotation[3], float scaleX,
                 float scaleY);

private:
    // Set while Destruct works through the objects it ends, which may lead back to this one.
    bool Destructing = false;
};

} // namespace battle
