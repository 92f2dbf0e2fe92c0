// The battle character, every fighter of a battle: hit points, magic and the technique gauge, regeneration,
// stun, grabs, death and revival, status ailments, the per-frame character step with the fighter's own displays,
// and the one gate (RequestAction) through which it changes action under the rules of its script.
#pragma once

#include "battle/uBAct.h"
#include "game/uPlayerData.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace input {
class TInputData;
class TCommandData;
} // namespace input

namespace battle {

class TBComboObject;
class TBEffectObject;
class TBNameWindow;

// Magic numbers 0..135.
using TMagicIdSet = std::bitset<136>;
// Action numbers 0..255.
using TActionSet256 = std::bitset<256>;

// Places of the ailment block; 1..20 and 27..30 hold reals, the others whole numbers.
enum TBAilmentIndex : int32_t {
    AilmentPoisonLevel = 0,
    // 1..20: HP lost per frame at poison levels 1..20.
    AilmentPoisonTimer = 21,
    AilmentBlind = 22,
    AilmentParalysis = 23,
    AilmentSleep = 24,
    AilmentConfusion = 25,
    AilmentSeal = 26,
    AilmentHPRegen = 27,
    AilmentHPAccumulator = 28,
    AilmentMPRegen = 29,
    AilmentMPAccumulator = 30,
    AilmentPendingHP = 31,
    AilmentTypedLetters = 32,
    AilmentSelectedMagic = 33,
    AilmentCastMagic = 34,
};

// The fighter's 35 ailment entries: whole numbers through [], reals through Real(); an entry asked for as the
// other kind raises ERangeError.
class TBAilmentBlock {
public:
    static constexpr int32_t Count = 35;
    static constexpr bool IsReal(int32_t i) { return (i >= 1 && i <= 20) || (i >= 27 && i <= 30); }

    int32_t& operator[](int32_t i) { return Ints[Checked(i, false)]; }
    int32_t operator[](int32_t i) const { return Ints[Checked(i, false)]; }
    float& Real(int32_t i) { return Reals[Checked(i, true)]; }
    float Real(int32_t i) const { return Reals[Checked(i, true)]; }

private:
    static size_t Checked(int32_t i, bool real);
    std::array<int32_t, Count> Ints{};
    std::array<float, Count> Reals{};
};

// Equipment specials of a fighter (party members' equipment, copied by their opponent copies).
struct TBSpecials {
    uint8_t HPScaledWeapon = 0;
    uint8_t ComboBonus = 0;
    uint8_t HealShare = 0;
    uint8_t SPGainBoost = 0;
    uint8_t MarkingAttacks = 0;
    uint8_t ArmourBreaker = 0;
    uint8_t QuickMovement = 0;
    uint8_t FirstHitGuard = 0;
    uint8_t HeavyBlows = 0;
    uint8_t SuperArmour = 0;
    uint8_t DamageReflect = 0;
    uint8_t MagicAbsorb = 0;
    uint8_t SPCapacity = 0;
    uint8_t CureAura = 0;
    uint8_t Spare[2] = {};
};
static_assert(sizeof(TBSpecials) == 16);

class TBCharaObject : public TBActionObject {
public:
    static constexpr int32_t OwnTextureFrame = 512;
    static constexpr int32_t RenderTargetSize = 256;

    // Steps 1 and 2 of the making of a fighter: the named object with its textures and defaults. The maker
    // then calls Create(number), once, so that the subclass's LoadCharacter is the one that runs.
    explicit TBCharaObject(const std::string& name);
    ~TBCharaObject() override;

    // The rest of the making: the character's data, name, SP at start, the fighter list, the six overlays and
    // the fighter's own render target as frame 512.
    virtual void Create(int32_t number);

    TBCharaObject* AsFighter() override { return this; }

    void Put() override;
    bool RunProgram(TBActionObject& source) override;
    void Run(bool first) override;
    void Destruct() override;
    // A fighter knocked into a wall passes the blocked movement back to its attacker.
    void Move(core::TVec3& delta, bool pushed, int32_t chainDepth) override;
    void ResetToNeutral() override;
    float PhysicalAccuracyRate() override;
    float MagicAccuracyRate() override;
    float PhysicalEvasionRate() override;
    float MagicEvasionRate() override;
    int32_t AttackPower() override;
    int32_t MagicPower() override;
    int32_t ArmorStrength() override;
    // The attack's ailments through ApplyAilments.
    void ApplyAttackAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate) override;

    // ---- the fighter's own operations ----
    virtual void OnFrame() {}
    // The controller or behaviour-rule step.
    virtual void Control() {}
    // The member is played by a person on its own controller, whose input the scene polls each frame.
    virtual bool OwnController() const { return false; }
    virtual bool JumpRequested() { return false; }
    virtual bool SpecialInput() = 0;
    virtual bool ActionInput() = 0;
    // Starts `action` at command `index` when the rules allow it now; true when granted.
    virtual bool RequestAction(int32_t action, int32_t index);
    virtual bool StartJump(int32_t action, int32_t index);
    // Derives the battle values from Vitals; subclasses load their files first and call this last.
    virtual void LoadCharacter(int32_t number);
    virtual float MPRegenRate();
    virtual void RecoverFromStun();
    virtual void AddHP(int32_t delta, bool noDeath);
    virtual void AddMP(int32_t delta);
    virtual void AddSP(int32_t delta);
    // The ailments an attack of this fighter brings on the fighter of `hit`: the attack's own; party members add
    // their equipment's.
    virtual void ApplyAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate);
    virtual void Die();
    virtual void Revive();
    virtual bool AirRecover(int32_t direction);
    virtual bool WantsGuard(int32_t guardClass) = 0;
    virtual void OnVictory() {}
    virtual int32_t PreferredRange() { return 0; }
    virtual void UsableMagicSet(TMagicIdSet& out) { out = UsableMagic; }
    virtual void CancelCast();
    // Frames this fighter needs to regenerate the spell's MP cost, scaled by `percent`.
    virtual int32_t MagicCooldown(int32_t magicId, int32_t percent);
    virtual void GetSoundSet(game::TSoundSet& out) { out = SoundSet; }
    virtual bool CheckAICondition(int32_t /*code*/) { return true; }
    virtual bool GuardCounter() { return true; }
    // The character record of a party member; others have none.
    virtual game::TPlayerDataObject* CharacterRecord() { return nullptr; }

    // ---- hit reception ----
    // The whole reaction to an attack meeting the hurt volume `hit`; `mark` records the hit in the attack.
    virtual void ReceiveHit(TBscrAttack& attack, TBscrHit& hit, bool mark);
    // The rate % of a hit: 100, the critical rate on a critical hit, the attacker's graze rate on a miss.
    virtual int32_t HitRoll(const TBscrAttack& attack, const TBscrHit& hit);
    // The hit does not make the fighter flinch (armour, super armour, an attack without impact).
    virtual bool ResistsFlinch(const TBscrAttack& attack, const TBscrHit& hit, int32_t damage);
    // Damage (negative amounts heal) with its popup, the combo count and the play statistics.
    virtual void Damage(float amount, int32_t rate, TBActionObject* source, bool countCombo, bool noDeath);
    virtual void DamageMP(float amount, int32_t rate, TBActionObject* source);
    int32_t ComputeDamage(const TBscrAttack& attack, int32_t rate, bool guardApplies);
    // The attacking fighter drains HP and MP by the attack's drain extras.
    void ApplyDrain(int32_t damage, const TBscrAttack& attack);
    void AddComboDecay(int32_t amount);
    void AddDamageDecay(int32_t n);
    void ResetCombo();
    void GainSPFromHits(int32_t spGain, int32_t hits, int32_t comboSum) override;
    void GainSPFromDamage(int32_t damage);
    // The knockback of angle `angle` (degrees) with KnockbackForce and LiftPercent: x along the ground, y up
    // (negative) or down.
    core::TVec3 KnockbackVector(int32_t angle) const;

    // ---- the request gate ----
    bool CanChangeAction(int32_t action);
    bool RequestActionIfNew(int32_t action, int32_t index);
    bool CanJumpCancel();
    bool TryJumpCancel();
    bool TrySkillJumpCancel(int32_t action);

    // ---- ailments: 1 poison, 2 blindness, 3 paralysis, 4 sleep, 5 confusion, 6 seal, 7 instant defeat ----
    // Tries ailment `kind` against the fighter's resistance; true when it took hold.
    bool InflictAilment(int32_t kind, int32_t power, int32_t duration);
    // Lowers the ailment by `amount` (poison by levels, the others by frames); `rate` changes nothing. True.
    bool ReduceAilment(int32_t kind, int32_t rate, int32_t amount);
    // How badly the fighter suffers, for the behaviour rules' cures.
    int32_t AilmentScore() const;
    // Forced down: it lies down on the ground, or falls from the air.
    void KnockDown();
    void AddMPWithPopup(int32_t amount);

    // Starts chanting the spell; always false.
    bool SelectMagic(int32_t magicId);
    void RenderName();
    // A flat white image of `sprite` in the fighter's render target, drawn as frame 512 with the sprite's
    // anchor.
    void RenderSpriteToTarget(int32_t sprite);
    void ClearTargetMarker();
    void UpdateTargetOffsets();
    bool IsTeam(int32_t team) const { return Team == team; }
    bool IsConfused() const { return AilmentMarks[5] != 0; }
    // The script belongs to this fighter and goes with it; its lists become the fighter's.
    void AdoptScript(std::unique_ptr<TBattleScript> script);

    int32_t Number = 0;
    int32_t TeamSlot = 0;
    std::string Name;
    game::TBattleSettings BattleSettings;
    input::TInputData* Input = nullptr;
    std::vector<std::unique_ptr<input::TCommandData>> Commands;
    std::unique_ptr<platform::gfx::Texture> FaceTexture;
    std::unique_ptr<platform::gfx::Texture> NameTexture;
    std::unique_ptr<TBNameWindow> NameWindow;
    std::unique_ptr<TBComboObject> ComboCounter;
    const TBscrHit* CurrentHitCommand = nullptr;
    const TBscrAttack* CurrentAttackCommand = nullptr;
    TBEffectObject *ParalysisOverlay = nullptr, *ConfusionOverlay = nullptr, *SealOverlay = nullptr;
    TBActionObject* TargetMarker = nullptr;
    TBEffectObject *ShellOverlay = nullptr, *WeaponEnchantOverlay = nullptr, *ArmourEnchantOverlay = nullptr;
    uint8_t Running = 0;
    uint8_t Alive = 0;
    uint8_t Guarding = 0;
    uint8_t Chanting = 0;
    uint8_t InCamera = 0;
    // The lists belong to a preloaded enemy kind; such a fighter keeps no Script of its own.
    uint8_t SharedScripts = 0;
    uint8_t HalfDamage = 0;
    // Halves the motion of this frame's script commands; cleared at the end of every first sub-step.
    uint8_t Slowed = 0;
    uint8_t ElementalShell = 0;
    int32_t TargetMarkerTimer = 0;
    uint8_t RevivePending = 0;
    int32_t MarkedTimer = 0;
    uint8_t AlternatingArmour = 0;
    uint8_t DefeatCounted = 0;
    // Target searches skip the fighter.
    uint8_t Untargetable = 0;
    rtl::Array1<int32_t, 1, 4> Equipment;
    TBSpecials Specials;
    int32_t HPSnapshot = 0;
    uint8_t Stunned = 0;
    int32_t HurtAction = 0;
    int32_t StunTime = 0, StunCounter = 0;
    int32_t KnockbackForce = 0, GroundAngle = 0, AirAngle = 0;
    int32_t ComboDamage = 0;
    int32_t ComboHits = 0;
    TBCharaObject* LastAttacker = nullptr;
    TBActionObject* LastAttackObject = nullptr;
    TBActionObject* HeldBy = nullptr;
    uint8_t FacingToAttacker = 0;
    float DamageReduction = 0;
    TBAttackExtra GroundBounce, WallBounce;
    core::TStatBlock BaseStats;
    rtl::Array1<int32_t, 1, 26> Resistances;
    core::TStatBlock BonusStats;
    int32_t DamageDecay = 0;
    int32_t StunDecay = 0;
    int32_t DamageDecayBase = 0;
    int32_t ArmourPoints = 0, ArmourPointsMax = 0;
    int32_t ArmourStrength = 0;
    float DamageSPFactor = 0;
    core::TStatBlock BuffStats;
    float SPCapacityFactor = 1.0f;
    rtl::Array1<uint8_t, 1, 16> AilmentMarks;
    TBAilmentBlock Ailments;
    uint8_t ChantComplete = 0, TargetSelecting = 0, TargetConfirmed = 0;
    core::TVec3 MagicTargetPoint;
    int32_t ChantRate = 100;
    int32_t ChantCounter = 0, ChantTime = 0;
    int32_t MagicWait = 0, CureWait = 0;
    TMagicIdSet UsableMagic;
    TMagicIdSet BlockedMagic;
    core::TVec3 AreaPoint;
    int32_t AreaSize = 10;
    uint8_t AreaPhase = 0;
    int32_t ItemCooldown = 0;
    int32_t PendingItem = 0;
    TBCharaObject* PendingItemTarget = nullptr;
    uint8_t MaxAirDashes = 0, AirDashes = 0, MaxJumps = 1, Jumps = 0;
    int32_t AirFrames = 0;
    int32_t JumpCancelGrace = 0;
    int32_t PendingCommand = -1, PendingCommandFrames = 0;
    TBCharaObject* Holding = nullptr;
    TBCharaObject* SupportTarget = nullptr;
    int32_t HealReceived = 100;
    int32_t DeathFrames = 0;
    int32_t GuardSound = 110;
    int32_t GuardChance = 0;
    int32_t AirRecoverChance = 0;
    int32_t SPRegenCap = 0;
    int32_t SPRegenRate = 10;
    int32_t EarlyAirFrames = 8;
    int32_t RunLock = 0;
    int32_t DownTime = 40;
    int32_t DecayRecovery = 60;
    int32_t BounceCount = 0;
    // % of vertical knockback taken; 0 is never lifted and never grabbed.
    int32_t LiftPercent = 100;
    TActionSet256 EarlyAirActions;
    float OwnDecayFactor = 1.0f;
    float MPCostRate = 1.0f;
    float BusyMPRegen = 0.5f;
    float ArmouredDamageFactor1 = 1.0f, ArmouredDamageFactor2 = 1.0f;
    int32_t HealPower = 100;
    int32_t ArmourPhaseMin = 0, ArmourPhaseMax = 0, OpenPhaseMin = 0, OpenPhaseMax = 0;
    int32_t ArmourPhaseTimer = 0, OpenPhaseTimer = 0;
    float TargetDistance = 0;
    core::TVec3 TargetSeparation;
    // The fighter's own 256 x 256 render target, drawn as frame 512 (OwnTexture).
    std::unique_ptr<platform::gfx::Texture> RenderTexture;
    // The script this fighter loaded, when it owns one.
    std::unique_ptr<TBattleScript> Script;

protected:
    const TBCommandList* RunningListOf(int32_t action) const override;
    void ListRanOut() override;
    // The hit points the HP-scaled weapon reads (an opponent copy divides by its multiplier).
    virtual int32_t WeaponHP() { return Vitals.HP; }

private:
    // The parts of the first sub-step, in their order.
    void RunGrabLinks();
    void RunAlternatingArmour();
    void RunRegeneration();
    void RunCureAura();
    // The poison tick and the countdowns of the other ailments, sleep holding the fighter down.
    void RunAilmentTicks();
    void PlaceNameWindow();
    // Ailment particles now and then, and the overlays shown while their condition holds.
    void RunAilmentVisuals();
    // Every 60th battle frame: the HP regained or lost over time since, as one number.
    void ShowPendingHP();
    void RunStunCount();
    void RunDelayedRevive();
    // The air-fall rule of a stunned fighter that does not guard.
    void KeepFalling();
    // A stunned fighter that has just landed or met a wall, with its velocity as the sub-step began.
    void Bounce(const core::TVec3& entry);
    void BounceOffWall(const core::TVec3& entry);
    // The reactions of a hit: blocked in a guard stance, or hurt.
    void GuardReaction(const TBscrAttack& attack, int32_t rate);
    void HurtReaction(const TBscrAttack& attack, int32_t rate, int32_t remaining);
    // Velocity x of a knockback in this fighter's facing frame.
    float KnockbackX(const TBscrAttack& attack, float kx) const;
    bool TimingAllows(int32_t timing) const;
    bool InHitWindow() const;
};

// The fighter an attack comes from: its object when that is a fighter, else the object's owner when that is one.
TBCharaObject* AttackingFighter(const TBscrAttack& attack);

// The actions a fighter stands idle in: it regenerates MP and SP at the full rate there.
bool IsIdleAction(int32_t action);
// Fall, ground and air jumps, dash jump and air recovery.
bool IsJumpAction(int32_t action);
// The moving actions that the quick-movement special speeds up.
bool IsQuickMovementAction(int32_t action);

} // namespace battle
