// The CPU brain of every fighter no person controls: it keeps a target, draws one weighted behaviour rule at a
// time from the fighter's rule file, plays the rule's steps as a pad would (direction, buttons 6-9, action
// requests), offers built-in cast rules for healing, curing, reviving and attacking, and walks the fighter to its
// preferred distance from the target in between.
#pragma once

#include "core/uObject.h"
#include "rtl/Array1.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {
class TDataTextFile;
}
namespace game {
struct TBattleSettings;
}

namespace battle {

class TBActionObject;
class TBCharaObject;

struct TCpuRuleStep {
    int32_t Action = 0;
    int32_t Frames = 0;
    // A keypad digit; relative to the fighter's facing unless Absolute.
    uint8_t Direction = 5;
    uint8_t Absolute = 0;
    // Logical buttons 6, 7, 8 and 9 held.
    std::array<uint8_t, 4> Buttons{};
    int32_t Magic = 0;
};

struct TCpuRule {
    static constexpr size_t MaxNameBytes = 64;
    static constexpr size_t MaxSteps = 65;

    std::string Name;
    int32_t Id = 0;
    int32_t Priority = 0;
    // 0 an attack rule, 3 never aimed at a party member.
    uint8_t Kind = 0;
    int32_t Hold = 0;
    int32_t Weight = 0;
    int32_t Cooldown = 0, CooldownLeft = 0;
    int32_t Lookahead = 0;
    core::TVec3 MinOffset, MaxOffset;
    int32_t HeightMin = 0, HeightMax = 0;
    int32_t ReactMin = 0, ReactMax = 0;
    int32_t OwnAction = 0, PrecedingRule = 0, Condition = 0;
    // 1 or 2 the target stands on the floor, 4 it is in the air, other values either.
    uint8_t TargetGround = 0;
    uint8_t TargetFree = 0, TargetStunned = 0, TargetGuarding = 0, TargetAsleep = 0, TargetAttacking = 0;
    int32_t HPMin = 0, HPMax = 0;
    uint8_t HPPercent = 0;
    int32_t SPMin = 0, SPMax = 0;
    uint8_t SPPercent = 0;
    int32_t MPMin = 0, MPMax = 0;
    uint8_t MPPercent = 0;
    int32_t Level = 0;
    int32_t TargetTopMin = 0;
    std::vector<TCpuRuleStep> Steps;
};

using TCpuRuleList = std::vector<std::unique_ptr<TCpuRule>>;

class TBAlgorithmObject {
public:
    static constexpr int32_t CastRuleCount = 128;

    // A brain for `fighter`, or the rule store of an enemy kind without one.
    explicit TBAlgorithmObject(TBCharaObject* fighter);
    TBAlgorithmObject(const TBAlgorithmObject&) = delete;
    TBAlgorithmObject& operator=(const TBAlgorithmObject&) = delete;

    void ClearRules();
    void AddRule(const TCpuRule& rule);
    static void AddStep(TCpuRule& rule, const TCpuRuleStep& step);
    // Reads the rule file at `path` (DataDir + name); a missing file has been reported and leaves no rules.
    void LoadRules(const std::string& path);
    // The same from lines already read; a number that cannot be read raises EConvertError, rules read before
    // stay.
    void ReadRules(const core::TDataTextFile& lines);
    // From now on the rules are those of `store` (which outlives this brain) and are not freed here.
    void ShareRules(TBAlgorithmObject& store);

    void SetLevel(int32_t level);
    void ApplySettings(const game::TBattleSettings& settings);
    // One CPU frame of the fighter.
    void Step();

    bool CheckRule(const TCpuRule& rule, TBCharaObject* target);
    bool CanStartRule(const TCpuRule& rule);
    TCpuRule* FindRule(const std::string& name);
    bool AtPreferredDistance() const;
    bool GuardRoll();
    int32_t TargetFramesToHit() const;
    // How useful attack or status spell `magic` is against the fighter's target.
    static int32_t CpuMagicScore(TBCharaObject& fighter, int32_t magic);

    // ---- parts of the frame, open to the fighters that drive them ----
    void RunRuleStep();
    void NoteStartedAction(int32_t code);
    bool GuardAndRecover();
    void StartMovePhase();
    void StartIdlePhase();
    void MoveStep();
    core::TVec3 PreferredSpot();
    // Direction 5 and buttons 6-9 released, for a fighter with a pad.
    void ReleasePad();

    // ---- built-in cast rules ----
    void ChooseMagicRules();
    void OfferMagicRule(int32_t magic, int32_t weight, int32_t cooldown);
    void ChooseHealMagic();
    // The heal spell for `missingHP`: the group heals 5-7, then (unless groupOnly) the single ones 1-3; 0 for none.
    int32_t PickHealMagic(int32_t missingHP, bool groupOnly);
    void ChooseCureMagic();
    void ChooseAttackMagic();

    TBCharaObject* Fighter = nullptr;
    TBCharaObject* Target = nullptr;
    int32_t TargetTimer = 0;
    int32_t CurrentPriority = 0;
    int32_t Hold = 0, HoldCounter = 0;
    int32_t StepIndex = 0, StepFrame = 0;
    TCpuRule* CurrentRule = nullptr;
    // The loaded rules: this brain's own, or those of the rule store it shares.
    TCpuRuleList* Rules = &OwnRules;
    std::vector<TCpuRule*> Candidates;
    int32_t TotalWeight = 0;
    rtl::Array1<TCpuRule, 1, CastRuleCount> CastRules;
    // 1 move, 2 run, 3 and 4 spare, 5 guard, 6 accept, 7 keep away.
    rtl::Array1<int32_t, 1, 7> Percent;
    rtl::Array1<int32_t, 1, 7> BasePercent;
    uint8_t Level = 10;
    // 1 close, 2 middle, 3 far.
    uint8_t DistanceSetting = 1;
    core::TVec3 PreferredDistance{28.0f, 0.0f, 0.0f};
    core::TVec3 DistanceTolerance{4.0f, 0.0f, 3.0f};
    uint8_t TargetMode = 1;
    int32_t ReviveDelay = 0;
    int32_t StandFrames = 0, MoveFrames = 0;
    uint8_t Running = 0;
    uint8_t SharedRules = 0;
    uint8_t BackingOff = 0;
    int32_t SkillPause = 0;

private:
    // The fighter's setting, 0 for a fighter without battle settings.
    int32_t MagicUseSetting() const;
    int32_t HealThresholdSetting() const;
    int32_t SkillUseSetting() const;
    bool RevivePending(const TBCharaObject& ally) const;
    TCpuRuleList OwnRules;
};

// The fighter `object` stands for, found by its address among the battle's fighters so that a freed one is never
// touched (none then); without a battle, the object itself.
TBCharaObject* ListedFighter(TBActionObject* object);

} // namespace battle
