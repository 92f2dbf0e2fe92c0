// Party members in battle: a fighter bound to one playable character's record, driven by the person at its
// controller or by its behaviour rules; its command list, equipment effects, participation, leaving and queued
// item use, the spell pipeline from chant to cast, victory recovery, escape and walk-in. Each playable
// character is a subclass that answers its own basic attack chain.
#pragma once

#include "battle/uBChr.h"
#include "battle/uCpuAlgorithm.h"
#include "input/uInput.h"

#include <memory>
#include <string>
#include <vector>

namespace core {
class TDataTextFile;
}
namespace game {
class TMagicDataObject;
}

namespace battle {

class TBSMSelectCharacter;

// A learned spell in the member's magic list, named there by the spell's caption.
class TBPlayerMagicData : public rtl::TObject {
public:
    // The spell still matches the letters typed so far.
    uint8_t StillMatching = 1;
    // Not owned: the spell record of the play data.
    game::TMagicDataObject* Magic = nullptr;
};

// Frames a behaviour-rule member waits after a cast, in per cent of the time its MP cost takes to regenerate,
// by the magic-use setting 1..5.
inline constexpr int32_t CpuCastWaits[5] = {999, 100, 50, 10, 0};

// The two commands every member knows before those of its command file.
void AddBuiltInCommands(std::vector<std::unique_ptr<input::TCommandData>>& commands);
// The command lines of a command file appended to `commands` (each FromFile); "#" lines are comments and a
// "*" line ends the list. A line that cannot be read raises EConvertError or EDataError.
void ReadCommandLines(const core::TDataTextFile& lines, std::vector<std::unique_ptr<input::TCommandData>>& commands);

class TBPlayerObject : public TBCharaObject {
public:
    explicit TBPlayerObject(const std::string& name);
    ~TBPlayerObject() override;

    // The fighter of character `number` (loaded through LoadCharacter), in party slot `slot`, with the member's
    // defaults. A member made with an empty name is a temporary one (an opponent's copy) that the battle does
    // not list as the character's member.
    void Create(int32_t number, int32_t slot);
    using TBCharaObject::Create;

    // ---- the member's own operations ----
    virtual void LoadCpuRules();
    // The action of skill `skill`; runDirect false: it is started through RequestAction.
    virtual int32_t SkillAction(int32_t skill, bool& runDirect);
    virtual void CheckLeftStage();
    virtual void CpuStep();
    virtual bool CpuCastMagic();
    // The action of the member's next basic attack.
    virtual int32_t NextAttackAction() = 0;

    // ---- overrides ----
    void Run(bool first) override;
    void ResetToNeutral() override;
    bool StartCast() override;
    bool InvokeMagic() override;
    bool UseItem() override;
    void OnAttacked(TBscrAttack& attack) override;
    void Control() override;
    bool OwnController() const override { return ControlMode == 1; }
    bool JumpRequested() override;
    bool SpecialInput() override { return false; }
    bool RequestAction(int32_t action, int32_t index) override;
    void LoadCharacter(int32_t number) override;
    void ApplyAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate) override;
    void RecoverFromStun() override;
    void AddHP(int32_t delta, bool noDeath) override;
    void AddMP(int32_t delta) override;
    void AddSP(int32_t delta) override;
    void Die() override;
    void Revive() override;
    bool AirRecover(int32_t direction) override;
    bool WantsGuard(int32_t guardClass) override;
    void OnVictory() override;
    int32_t PreferredRange() override;
    void UsableMagicSet(TMagicIdSet& out) override;
    void CancelCast() override;
    game::TPlayerDataObject* CharacterRecord() override { return PlayerData; }

    // ---- loading ----
    // The built-in commands, then those of the command file at `path` (DataDir + name); a missing file leaves
    // the built-in two.
    void LoadCommands(const std::string& path);
    void BindPlayerData(game::TPlayerDataObject& record);
    void LoadMagicList();
    void LoadStats();
    void UpdateSkillSet();
    void ApplyEquipmentEffects();
    // The control settings of controller `slot` from the options (the characters do it first thing).
    void TakeControlSettings(int32_t slot);

    // ---- the spell pipeline ----
    void SelectMagicFromList(int32_t magic);
    bool FinishChant();
    void ResetTypedInput();

    // ---- escape and entry ----
    void EscapeRun();
    void WalkIn();

    // ---- the person's input ----
    bool AirJumpRequested();
    bool MagicInput();
    bool MagicInputList();
    bool MagicInputShortcut();
    bool MagicInputTyped();
    bool AttackInput();
    bool AttackInputLock();
    bool AttackInputPlain();
    bool MatchCommands();
    bool MoveInput();
    bool MoveInputType1();
    bool MoveInputType2();
    bool GuardButtonHeld() const;
    bool RunAllowed() const;
    void UpdateLockOffsets();

    // Not owned.
    game::TPlayerDataObject* PlayerData = nullptr;
    // 1 the member's own controller, 2 behaviour rules.
    uint8_t ControlMode = 1;
    input::TControlSettings ControlSettings;
    std::unique_ptr<TBAlgorithmObject> Brain;
    // The party slot's target selector; not owned.
    TBSMSelectCharacter* TargetSelector = nullptr;
    int32_t ItemCooldownLength = 120;
    uint8_t LockOn = 0;
    core::TVec3 LockReach;
    core::TVec3 LockStandOff;
    uint8_t JumpHeld = 0;
    uint8_t ListSelected = 0;
    int32_t DoubleTapTimer = 0;
    uint8_t DashStarted = 0;
    uint8_t Leaving = 0;
    uint8_t LeftStage = 0;
    uint8_t WalkingIn = 0;
    int32_t WalkInCounter = 0;
    // Asked to leave for the bench (by the party screen or a battle monitor), or to be switched out.
    uint8_t BenchRequest = 0, SwitchOutRequest = 0;
    // HP, MP and SP changes, death and revival are ignored.
    uint8_t VitalsLocked = 0;
    float LockGapX = 0, LockGapZ = 0;
    int32_t RecoverHPPercent = 10, RecoverMPPercent = 5;
    // One entry per learned spell, in slot order, named by the spell's caption.
    std::vector<std::pair<std::string, std::unique_ptr<TBPlayerMagicData>>> MagicList;

protected:
    // Made with a name: the battle lists the member as its character's.
    bool Listed = false;

private:
    // The magic button (logical 10) is held, or was pressed this frame.
    bool MagicHeld() const;
    bool MagicPressedNow() const;
    bool Pressed(int32_t button);
    bool Held(int32_t button) const;
    // The spell record of `magic`, or none.
    static game::TMagicDataObject* MagicRecord(int32_t magic);
    // The skill shortcut for the controller's direction (0 none).
    int32_t ShortcutSkill() const;
    // The step shared by the plain and the lock-on attack input once an action is chosen.
    bool StartAttack(int32_t action, bool runDirect);
    // A depth step of move type 1 with (diagonal, straight) directions.
    void DepthStep(uint8_t diagonal, uint8_t straight, int32_t side);
    void RunDepthStep(uint8_t diagonal, uint8_t straight, int32_t side);
    // The jumps of the two move schemes; true when one started.
    bool GroundJump();
    bool AirJump();
    // With the pad at rest and no jump started, the dash ends and the move direction is kept.
    void KeepDirectionWhenNeutral(uint32_t saved, bool jumped);
    // The escape and the entry drop a guard, then run only from a free action, through the other fighters;
    // false when the member is in another action (and solid again).
    bool StartRunningThrough();
    // The selector of the slot: prepared for a spell's target (or none), opened, fed the frame's input, closed.
    void PrepareSelector(const game::TMagicDataObject& magic);
    void OpenSelector(bool autoSelect);
    void SelectorInput();
    void CloseSelector();
    // Confirm, cancel or steer the open selector: shared by the three magic schemes.
    void TargetSelectingInput(bool resetChantOnConfirm, bool resetTapOnCancel);
};

} // namespace battle
