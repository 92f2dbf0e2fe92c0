// The CPU brain's rule file, its frame (target, guard and recovery, the weighted rule draw, the rule's steps as
// pad input and action requests), the rule tests, and the free movement towards the preferred distance.
#include "battle/uCpuAlgorithm.h"

#include "battle/uBChr.h"
#include "battle/uBStage.h"
#include "battle/uBTarget.h"
#include "battle/uBattleInfo.h"
#include "core/uDataTextFile.h"
#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace battle {

TBCharaObject* ListedFighter(TBActionObject* object) {
    if (!object) return nullptr;
    if (!BattleInfo) return object->AsFighter();
    // Comparing addresses doesn't read the object, so a stale pointer may be passed in. An object
    // that is not on the list gives null, which makes Step choose a new target.
    for (TBCharaObject* f : BattleInfo->Fighters)
        if (f == object) return f;
    return nullptr;
}

namespace {

// MoveStep does nothing outside these actions. RunRuleStep turns the fighter around in them, or
// once it stands on the ground during an air action.
bool IsFreeAction(int32_t action) {
    return action == 1 || action == 2 || action == 5 || action == 10 || action == 20;
}

// The numbers of one field; an empty field gives none.
std::vector<int32_t> FieldInts(const std::vector<std::string>& fields, size_t n) {
    // A field missing from the end of a line gives no numbers either, so Take leaves the
    // carried-over values alone.
    if (n >= fields.size()) return {};
    return core::SplitToInts(fields[n], " ");
}
std::vector<float> FieldFloats(const std::vector<std::string>& fields, size_t n) {
    if (n >= fields.size()) return {};
    return core::SplitToFloats(fields[n], " ");
}

// Numbers a field does not give keep the value they had.
template <typename T, typename V> void Take(const std::vector<V>& values, size_t i, T& field) {
    if (i < values.size()) field = T(values[i]);
}
template <typename V> void TakeFlag(const std::vector<V>& values, size_t i, uint8_t& flag) {
    // A given number other than 1 clears the flag; a missing number leaves it as it was.
    if (i < values.size()) flag = values[i] == 1 ? 1 : 0;
}

void ReadOffsets(const std::vector<float>& v, core::TVec3& offset) {
    Take(v, 0, offset.X);
    Take(v, 1, offset.Y);
    Take(v, 2, offset.Z);
}

// "a b" or "a b d f s6 s7 s8 s9"; what a step does not give stays as the previous step had it.
void ReadStep(std::string_view text, TCpuRuleStep& step) {
    // Action codes from 1000 up are casts: "1005 10" becomes Action 60 with Magic 5 for 10 frames.
    // Magic is the one value that doesn't carry over from the previous step, so a plain 60 names
    // no spell and merely waits.
    const std::vector<int32_t> v = core::SplitToInts(text, " ");
    step.Magic = 0;
    Take(v, 0, step.Action);
    Take(v, 1, step.Frames);
    Take(v, 2, step.Direction);
    TakeFlag(v, 3, step.Absolute);
    for (size_t b = 0; b < 4; ++b)
        TakeFlag(v, 4 + b, step.Buttons[b]);
    if (step.Action >= 1000) {
        step.Magic = step.Action - 1000;
        step.Action = 60;
    }
}

float PointsOrPercent(int32_t points, int32_t maximum, uint8_t percent) {
    if (!percent) return float(points);
    // 150 of 600 gives 25, so a rule's limits are read as points or as percent depending on its
    // flag.
    return float(points) / float(maximum) * 100.0f;
}

bool OutOfRange(float value, int32_t min, int32_t max) {
    // Both ends belong to the range, and a maximum of 0 means no upper limit: with 20 and 50, the
    // value 50 passes and 50.5 does not.
    return value < float(min) || (max != 0 && value > float(max));
}

const game::TMagicDataObject* MagicRecord(int32_t magic) {
    // Magic 0, the waiting cast step, falls outside the range and gives null. CheckRule then
    // leaves out its MP test.
    if (!game::PlayInfo || magic < 1 || magic > 128) return nullptr;
    return game::PlayInfo->Magics[magic].get();
}

// The fighter is a fighter of the battle still: not freed, not finished.
bool IsLiveFighter(const TBCharaObject* f) {
    if (!f) return false;
    // Looked up before it is touched: a freed fighter has left the list.
    if (BattleInfo &&
        std::find(BattleInfo->Fighters.begin(), BattleInfo->Fighters.end(), f) == BattleInfo->Fighters.end())
        return false;
    return !f->Finished;
}

} // namespace

TBAlgorithmObject::TBAlgorithmObject(TBCharaObject* fighter) : Fighter(fighter) {
    // Each spell gets a ready one-step rule whose index is its spell number. These rules are
    // members of the brain, so pointers to them stay good as long as the brain lives.
    for (int32_t m = 1; m <= CastRuleCount; ++m) {
        TCpuRuleStep cast;
        cast.Action = 60;
        cast.Frames = 1;
        cast.Magic = m;
        CastRules[m].Steps.push_back(cast);
    }
    Candidates.reserve(64);
}

void TBAlgorithmObject::ClearRules() {
    // The current rule and the candidates point into the rule lists and have to be dropped before
    // any rule is freed. A brain that shared a store's rules goes back to its own list, and the
    // store's list is left untouched.
    CurrentRule = nullptr;
    Candidates.clear();
    if (SharedRules) {
        Rules = &OwnRules;
        SharedRules = 0;
    }
    OwnRules.clear();
}

void TBAlgorithmObject::AddRule(const TCpuRule& rule) {
    // Every rule has its own heap copy, so pointers held in CurrentRule and Candidates survive
    // when the list grows.
    Rules->push_back(std::make_unique<TCpuRule>(rule));
}

void TBAlgorithmObject::AddStep(TCpuRule& rule, const TCpuRuleStep& step) {
    rule.Steps.push_back(step);
}

void TBAlgorithmObject::ShareRules(TBAlgorithmObject& store) {
    OwnRules.clear();
    Rules = store.Rules;
    SharedRules = 1;
}

void TBAlgorithmObject::LoadRules(const std::string& path) {
    // Cleared here as well as in ReadRules, so that a file that can't be loaded leaves the brain
    // empty instead of with its former rules.
    ClearRules();
    if (std::unique_ptr<core::TDataTextFile> lines = core::LoadTextFile(path)) ReadRules(*lines);
}

void TBAlgorithmObject::ReadRules(const core::TDataTextFile& lines) {
    ClearRules();
    // Fields and numbers a line does not give keep the previous line's values (zero before the first).
    TCpuRule previous;
    // Values a step does not give stay as the previous step had them; before the first, the neutral pad.
    TCpuRuleStep step;
    // Each line is split at "|" into up to ten used fields: name, id, weights and timing, least
    // and greatest offset, heights and reaction, own state, target state, HP/SP/MP limits, and
    // steps parted by "*". Each rule starts as a copy of the line before and overwrites what its
    // own fields give.
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        if (i == 0 && line.compare(0, 3, "ver") == 0) continue;
        const std::vector<std::string> f = core::SplitString(line, "|");
        TCpuRule rule = previous;
        if (f.size() > 0) rule.Name = rtl::SjisCopyLimited(f[0], TCpuRule::MaxNameBytes);
        Take(FieldInts(f, 1), 0, rule.Id);
        const std::vector<int32_t> values = FieldInts(f, 2);
        Take(values, 0, rule.Priority);
        Take(values, 1, rule.Kind);
        Take(values, 2, rule.Hold);
        Take(values, 3, rule.Weight);
        Take(values, 4, rule.Cooldown);
        Take(values, 5, rule.Lookahead);
        rule.CooldownLeft = 0;
        ReadOffsets(FieldFloats(f, 3), rule.MinOffset);
        ReadOffsets(FieldFloats(f, 4), rule.MaxOffset);
        if (f.size() > 5) {
            const std::vector<int32_t> heights = FieldInts(f, 5);
            Take(heights, 0, rule.HeightMin);
            Take(heights, 1, rule.HeightMax);
            // Unlike the heights, the reaction limits don't carry over when the field is present:
            // left out, they go back to 0, and the greatest then becomes 999 below.
            rule.ReactMin = heights.size() > 2 ? heights[2] : 0;
            rule.ReactMax = heights.size() > 3 ? heights[3] : 0;
        }
        // A greatest height of 0 stands for no real limit. The replaced value is what the next
        // line inherits.
        if (rule.HeightMax == 0) rule.HeightMax = 9999;
        if (rule.ReactMax == 0) rule.ReactMax = 999;
        const std::vector<int32_t> own = FieldInts(f, 6);
        Take(own, 0, rule.OwnAction);
        Take(own, 1, rule.PrecedingRule);
        Take(own, 2, rule.Condition);
        const std::vector<int32_t> states = FieldInts(f, 7);
        Take(states, 0, rule.TargetGround);
        TakeFlag(states, 1, rule.TargetFree);
        TakeFlag(states, 2, rule.TargetStunned);
        TakeFlag(states, 3, rule.TargetGuarding);
        TakeFlag(states, 4, rule.TargetAsleep);
        TakeFlag(states, 5, rule.TargetAttacking);
        if (f.size() > 8) {
            const std::vector<int32_t> v = FieldInts(f, 8);
            Take(v, 0, rule.HPMin);
            Take(v, 1, rule.HPMax);
            TakeFlag(v, 2, rule.HPPercent);
            Take(v, 3, rule.SPMin);
            Take(v, 4, rule.SPMax);
            TakeFlag(v, 5, rule.SPPercent);
            Take(v, 6, rule.MPMin);
            Take(v, 7, rule.MPMax);
            TakeFlag(v, 8, rule.MPPercent);
            Take(v, 9, rule.Level);
            rule.TargetTopMin = v.size() > 10 ? v[10] : 0;
        }
        // A rule store has no fighter and keeps 0 here, which OutOfRange takes as no upper limit.
        if (Fighter && rule.HPMax == 0) rule.HPMax = Fighter->Vitals.MaxHP;
        if (f.size() > 9) {
            // A line with a step field replaces the inherited steps as a whole; a line without one
            // plays the steps of the line before.
            rule.Steps.clear();
            for (const std::string& text : core::SplitString(f[9], "*")) {
                if (rule.Steps.size() >= TCpuRule::MaxSteps) break;
                ReadStep(text, step);
                rule.Steps.push_back(step);
            }
        }
        // Spells named by cast steps are noted for the fighter, or in the battle's set when this
        // is a store without a fighter. Numbers outside 0 to 135 are passed over before they reach
        // the bit sets.
        for (const TCpuRuleStep& step : rule.Steps) {
            if (step.Action != 60 || step.Magic < 0 || step.Magic > 135) continue;
            if (Fighter)
                Fighter->UsableMagic.set(size_t(step.Magic));
            else if (BattleInfo)
                BattleInfo->MagicSet.set(size_t(step.Magic));
        }
        // Kept even when the line has no steps and adds no rule, so such a line can still supply
        // values to the lines after it.
        previous = rule;
        if (!rule.Steps.empty()) AddRule(rule);
    }
}

// ---- levels and settings ----

void TBAlgorithmObject::SetLevel(int32_t level) {
    Level = uint8_t(level);
    // Level 10 gives the base percentages unchanged; a base of 60 at level 5 gives 30. This has to
    // come before the phase start below, which already draws on Percent[1].
    for (int32_t i = 1; i <= 7; ++i)
        Percent[i] = int32_t(rtl::Round((long double)(BasePercent[i] * level) / 10.0L));
    StartIdlePhase();
    if (StandFrames == 0) Running = core::Chance(Percent[2], 100) ? 1 : 0;
}

void TBAlgorithmObject::ApplySettings(const game::TBattleSettings& settings) {
    // The number is stored even when it is not 1 to 3, while the distances then stay as they were.
    // Setting 2, for example, accepts a gap from 80 to 120 in X and up to 3 in Z.
    DistanceSetting = settings.Distance;
    switch (settings.Distance) {
    case 1:
        PreferredDistance = core::TVec3{30.0f, 0.0f, 0.0f};
        DistanceTolerance = core::TVec3{5.0f, 0.0f, 3.0f};
        break;
    case 2:
        PreferredDistance = core::TVec3{100.0f, 0.0f, 0.0f};
        DistanceTolerance = core::TVec3{20.0f, 0.0f, 3.0f};
        break;
    case 3:
        PreferredDistance = core::TVec3{200.0f, 0.0f, 0.0f};
        DistanceTolerance = core::TVec3{40.0f, 0.0f, 3.0f};
        break;
    default:
        break;
    }
    TargetMode = settings.AttackTarget;
}

int32_t TBAlgorithmObject::MagicUseSetting() const {
    return Fighter ? Fighter->BattleSettings.MagicUse : 0;
}
int32_t TBAlgorithmObject::HealThresholdSetting() const {
    return Fighter ? Fighter->BattleSettings.HealThreshold : 0;
}
int32_t TBAlgorithmObject::SkillUseSetting() const {
    return Fighter ? Fighter->BattleSettings.SkillUse : 0;
}

// ---- the frame ----

void TBAlgorithmObject::Step() {
    // A frame runs in a fixed order: find the target, deal with guard and stun, collect the rules
    // that may start, draw one, play a step of the current rule, then walk. Later stages rely on
    // the target being set and listed.
    if (!Fighter) return;
    TBCharaObject& f = *Fighter;
    // The timer also runs down while the battle is paused or over, as the return comes after it.
    TargetTimer -= 1;
    if (BattleInfo && (BattleInfo->Over || BattleInfo->Paused)) return;
    // A target freed meanwhile is no longer among the fighters: it is chosen again.
    TBCharaObject* current = ListedFighter(f.Target);
    // A change of target is held for 30 frames unless the target is lost. If the same target is
    // chosen again the timer stays run out, so the choice is repeated each frame until another one
    // wins.
    if (!current || !current->Alive || TargetTimer <= 0) {
        TBCharaObject* chosen = SelectTarget(f, TargetMode);
        if (chosen != current) TargetTimer = 30;
        f.Target = chosen;
        current = chosen;
    }
    Target = current;
    if (Target) f.UpdateTargetOffsets();
    if (!Target) return;
    if (GuardAndRecover()) return;
    if (f.Stunned) return;
    if (CurrentRule) {
        // Hit stop doesn't count towards the hold. With Hold 20, a rule of priority 5 yields just
        // to priorities above 5 until the count reaches 20; then its priority drops to 0, and any
        // rule above 0 may replace it. The rule itself plays on meanwhile.
        if (f.HitStop <= 0) HoldCounter += 1;
        if (HoldCounter >= Hold) CurrentPriority = 0;
    } else {
        CurrentPriority = 0;
    }
    TotalWeight = 0;
    Candidates.clear();
    const bool backOff = BackingOff && core::Chance(Percent[7], 100);
    if (backOff) {
        CurrentRule = nullptr;
        CurrentPriority = 999;
        Hold = 30;
        HoldCounter = 0;
    } else {
        for (const std::unique_ptr<TCpuRule>& owned : *Rules) {
            TCpuRule& rule = *owned;
            // The cooldown ticks whether or not the rule could start. It is set again when the
            // rule becomes a candidate, not when it is drawn: with Cooldown 30, a rule offered now
            // can be offered again 30 passes later.
            rule.CooldownLeft -= 1;
            if (rule.Priority > CurrentPriority && CanStartRule(rule) && rule.CooldownLeft <= 0 &&
                CheckRule(rule, Target) && rule.Weight > 0) {
                Candidates.push_back(&rule);
                TotalWeight += rule.Weight;
                rule.CooldownLeft = rule.Cooldown;
            }
        }
        ChooseMagicRules();
    }
    // Higher levels react on more frames: level 5 draws in 35 of 50 frames, level 10 in every one.
    const bool draws = core::Chance(3 * Level + 20, 50);
    if (draws) {
        // The candidate whose running sum first reaches the drawn number wins. With weights 10, 30
        // and 60 and a draw of 35, the sums go 10, 40, and the second rule is taken.
        const int32_t r = rtl::Random(TotalWeight);
        int32_t sum = 0;
        for (TCpuRule* candidate : Candidates) {
            sum += candidate->Weight;
            if (sum < r) continue;
            // Drawing the rule that is already playing lets it go on instead of starting it over.
            // If the acceptance roll fails, the old rule stays and no other candidate is tried
            // this frame.
            if (candidate != CurrentRule && core::Chance(Percent[6], 100)) {
                CurrentRule = candidate;
                CurrentPriority = candidate->Priority;
                Hold = candidate->Hold;
                HoldCounter = 0;
                // Both step counters must restart with the rule, or it would begin at the step
                // where the previous rule stood.
                StepIndex = 0;
                StepFrame = 0;
            }
            break;
        }
    }
    // Without a rule nothing else would let go of the direction and buttons set by the last step.
    if (!CurrentRule) ReleasePad();
    // This roll is separate from the one above. When it succeeds, a current rule is kept but its
    // step is not played this frame, and the raised priority shuts out ordinary rules while the
    // hold counts.
    if (BackingOff && core::Chance(Percent[7], 100)) {
        CurrentPriority = 999;
        Hold = 30;
        HoldCounter = 0;
    } else {
        RunRuleStep();
    }
    MoveStep();
}

void TBAlgorithmObject::ReleasePad() {
    if (!Fighter || !Fighter->Input) return;
    input::TInputData& pad = *Fighter->Input;
    pad.Direction = 5;
    for (int32_t b = 6; b <= 9; ++b)
        if (pad.Logical[b]) pad.Logical[b]->Down = false;
}

void TBAlgorithmObject::RunRuleStep() {
    if (!CurrentRule || !Fighter) return;
    TBCharaObject& f = *Fighter;
    // The rule ends on the frame after its last step ran out, and the fighter falls back to an
    // idle or move phase with the pad released.
    if (StepIndex >= int32_t(CurrentRule->Steps.size())) {
        CurrentRule = nullptr;
        StartIdlePhase();
        ReleasePad();
        return;
    }
    const TCpuRuleStep s = CurrentRule->Steps[size_t(StepIndex)];
    if (int32_t(f.Direction) != FacingTowards(f, Target)) {
        const int32_t action = int32_t(f.Action);
        // The bounds test keeps the action code inside the table before it is used as an index.
        const bool airborne =
            IsJumpAction(action) || (action >= 0 && action < 256 && f.EarlyAirActions[size_t(action)]);
        if (!BackingOff && (IsFreeAction(action) || (airborne && f.OnGround))) f.TurnAround();
        // An attack rule that needs the target in front waits here until the fighter has turned;
        // the step's time does not advance meanwhile.
        if (int32_t(f.Direction) != FacingTowards(f, Target) && CurrentRule->Kind == 0 && CurrentRule->MinOffset.X > 0)
            return;
    }
    if (f.Input) {
        // Steps are written for a fighter facing right. Facing 4 the digit is turned round, so one
        // rule file serves both sides, unless the step is marked absolute.
        f.Input->Direction = !s.Absolute && f.Direction == 4 ? core::OppositeDirection(s.Direction) : s.Direction;
        for (int32_t b = 0; b < 4; ++b)
            if (f.Input->Logical[6 + b]) f.Input->Logical[6 + b]->Down = s.Buttons[size_t(b)] != 0;
    }
    switch (s.Action) {
    case 0:
    case -1:
        break;
    case 1:
        StandFrames = s.Frames;
        MoveStep();
        break;
    case 2:
    case 20:
        MoveFrames = s.Frames;
        // Code 20 runs and code 2 walks. Once no standing frames are left, MoveStep takes its goal
        // from the pad direction set above, or from the preferred distance when that is 5.
        Running = s.Action == 20 ? 1 : 0;
        MoveStep();
        break;
    case 60:
        // A cast step that names no spell waits.
        if (s.Magic <= 0) break;
        // A cast takes two stages over several frames: the spell is selected until the chant is
        // complete, then the cast is started. Only a started cast sets the wait before the next
        // spell.
        if (f.ChantComplete) {
            f.TargetConfirmed = 1;
            const int32_t prepared = f.Ailments[AilmentCastMagic];
            if (f.StartCast()) {
                // Indexed by the magic use setting: 1 passes 999 to MagicCooldown, 3 passes 50,
                // and 5 or a value outside the table passes 0.
                static constexpr int32_t CastWaits[6] = {0, 999, 100, 50, 10, 0};
                const int32_t setting = MagicUseSetting();
                f.MagicWait = f.MagicCooldown(prepared, setting >= 0 && setting <= 5 ? CastWaits[setting] : 0);
            }
            NoteStartedAction(60);
        } else {
            f.SelectMagic(s.Magic);
        }
        break;
    default: {
        f.MoveDirection = 6;
        bool granted;
        if (IsJumpAction(s.Action))
            granted =
                f.Action >= 100 ? f.TrySkillJumpCancel(s.Action) : (f.CanJumpCancel() && f.RequestAction(s.Action, 0));
        else
            granted = f.RequestAction(s.Action, 0);
        // A refused action drops the whole rule, not just this step. The next Step then finds no
        // rule and resets the priority to 0.
        if (!granted) {
            CurrentRule = nullptr;
            return;
        }
        NoteStartedAction(s.Action);
        break;
    }
    }
    if (!CurrentRule) return;
    if (f.HitStop <= 0) {
        // Step time stands still during hit stop. A step of 3 frames is played three times; 0 and
        // 1 both give one frame.
        StepFrame += 1;
        if (StepFrame >= s.Frames) {
            StepIndex += 1;
            StepFrame = 0;
        }
    }
}

void TBAlgorithmObject::NoteStartedAction(int32_t code) {
    // The pause is counted in skill or cast notes, not in frames. A rule that needs SP sets it to
    // 8, and its own action of 100 or more brings it to 7 at once. With skill use 2, CheckRule
    // bars rules that need SP until it reaches 0.
    if (CurrentRule && CurrentRule->SPMin > 0) SkillPause = 8;
    if (code >= 100 || code == 60) SkillPause = std::max(0, SkillPause - 1);
}

bool TBAlgorithmObject::CanStartRule(const TCpuRule& rule) {
    // With no rule playing anything may start. Otherwise the first step of the new rule decides:
    // waiting may cut in, plain walking or running may not, and the rest depends on whether the
    // fighter can leave its present action.
    if (!CurrentRule) return true;
    if (!Fighter || Fighter->JumpCancelGrace > 0) return false;
    if (rule.Steps.empty()) return true;
    const int32_t code = rule.Steps.front().Action;
    if (code == 0 || code == -1) return true;
    if (code == 2 || code == 20) return false;
    if (IsJumpAction(code)) return Fighter->CanJumpCancel();
    return Fighter->CanChangeAction(code);
}

TCpuRule* TBAlgorithmObject::FindRule(const std::string& name) {
    for (const std::unique_ptr<TCpuRule>& rule : *Rules)
        if (rule->Name == name) return rule.get();
    return nullptr;
}

bool TBAlgorithmObject::AtPreferredDistance() const {
    if (!Fighter) return false;
    const core::TVec3& gap = Fighter->TargetSeparation;
    // The limits are inclusive: a preferred 100 with tolerance 20 accepts gaps from 80 to 120.
    return std::fabs(gap.X - PreferredDistance.X) <= DistanceTolerance.X &&
           std::fabs(gap.Y - PreferredDistance.Y) <= DistanceTolerance.Y &&
           std::fabs(gap.Z - PreferredDistance.Z) <= DistanceTolerance.Z;
}

bool TBAlgorithmObject::GuardRoll() {
    return core::Chance(Percent[5], 100);
}

// ---- the rule tests ----

bool TBAlgorithmObject::CheckRule(const TCpuRule& rule, TBCharaObject* target) {
    // A target that is gone or freed fails the test.
    if (!Fighter || !IsLiveFighter(target)) return false;
    TBCharaObject& f = *Fighter;
    TBCharaObject& t = *target;
    if (Level < rule.Level) return false;
    // A least SP above 0 marks the rule as a skill for the setting: 1 forbids it outright, 2 just
    // while SkillPause is running.
    if (rule.SPMin > 0) {
        const int32_t skillUse = SkillUseSetting();
        if (skillUse == 1 || (skillUse == 2 && SkillPause > 0)) return false;
    }
    float dx, dy, dz;
    if (rule.Lookahead <= 0) {
        dx = f.TargetSeparation.X;
        dy = f.TargetSeparation.Y;
        dz = f.TargetSeparation.Z;
    } else {
        // Moves a body forward frame by frame, adding the velocity before the acceleration. X
        // velocity is relative to the facing, hence the sign: from 100 with velocity 4, sign -1
        // and no acceleration, 3 frames lead to 88. Up is negative Y, so capping Y at 0 keeps the
        // body from sinking through the floor. The fighter itself counts as still while on the
        // ground.
        auto predict = [&](const TBActionObject& body, bool still) {
            core::TVec3 p = body.Position;
            core::TVec3 v = still ? core::TVec3{} : body.Velocity;
            const float sign = float(body.FacingSign());
            for (int32_t n = 0; n < rule.Lookahead; ++n) {
                p.X += sign * v.X;
                p.Y += v.Y;
                p.Z += v.Z;
                v = core::AddVec3(v, body.Acceleration);
            }
            if (f.Stage) p.X = std::clamp(p.X, float(f.Stage->WalkArea.Left), float(f.Stage->WalkArea.Right));
            p.Y = std::min(p.Y, 0.0f);
            return p;
        };
        const core::TVec3 a = predict(f, f.OnGround != 0), b = predict(t, false);
        dx = std::fabs(a.X - b.X);
        dy = a.Y - b.Y;
        dz = std::fabs(a.Z - b.Z);
    }
    // A target behind the fighter gets a negative distance, but just for rules whose range reaches
    // behind.
    if (int32_t(f.Direction) != FacingTowards(f, &t) && rule.MinOffset.X < 0) dx = -dx;
    // Distance is measured to the target's edge, not its middle: a gap of 40 to a body 30 wide
    // counts as 25. Overlapping bodies would go below 0 and are set to 0 for rules that start in
    // front.
    dx -= float(rtl::Div(t.BodyWidth, 2));
    if (dx < 0 && rule.MinOffset.X >= 0) dx = 0;
    if (dx < rule.MinOffset.X || dx > rule.MaxOffset.X || dy < rule.MinOffset.Y || dy > rule.MaxOffset.Y ||
        dz < rule.MinOffset.Z || dz > rule.MaxOffset.Z)
        return false;
    const float height = -f.Position.Y;
    if (height < float(rule.HeightMin) || height > float(rule.HeightMax)) return false;
    // The top of the target must reach the given height: standing on the floor with a body height
    // of 60 it fails a limit of 80, and 25 higher it passes.
    if (float(rule.TargetTopMin) > -t.Position.Y + float(t.BodyHeight)) return false;
    if (rule.OwnAction > 0 && int32_t(f.Action) != rule.OwnAction) return false;
    // Lets a rule follow on from another: it can be offered only while the rule with that id is
    // current.
    if (rule.PrecedingRule > 0 && (!CurrentRule || CurrentRule->Id != rule.PrecedingRule)) return false;
    if (rule.Kind == 0) {
        if (t.HitVolumes.empty()) return false;
        if (t.HitVolumes.front()->Kind == 3 && core::Chance(Level, 10)) return false;
    } else if (rule.Kind == 3) {
        if (t.Team == 1) return false;
    }
    if (rule.Kind != 3) {
        if ((rule.TargetGround == 1 || rule.TargetGround == 2) && !t.OnGround) return false;
        if (rule.TargetGround == 4 && t.OnGround) return false;
        // Exactly one of four flags is asked: guarding or stunned for a stunned target, attacking
        // or free for the others, with actions from 100 up counting as attacks. Action 38 needs
        // its own flag on top.
        if (t.Stunned) {
            if (!(t.Guarding ? rule.TargetGuarding : rule.TargetStunned)) return false;
        } else {
            if (!(t.Action >= 100 ? rule.TargetAttacking : rule.TargetFree)) return false;
        }
        if (t.Action == 38 && !rule.TargetAsleep) return false;
    }
    if (OutOfRange(PointsOrPercent(f.Vitals.HP, f.Vitals.MaxHP, rule.HPPercent), rule.HPMin, rule.HPMax)) return false;
    if (OutOfRange(PointsOrPercent(f.Vitals.MP, f.Vitals.MaxMP, rule.MPPercent), rule.MPMin, rule.MPMax)) return false;
    // SP counts 10000 as full, so 2500 is 25 percent.
    if (OutOfRange(PointsOrPercent(f.Vitals.SP, 10000, rule.SPPercent), rule.SPMin, rule.SPMax)) return false;
    // Just the opening step's cost is tested; a later cast in the same rule does not keep it from
    // starting.
    if (!rule.Steps.empty() && rule.Steps.front().Action == 60)
        if (const game::TMagicDataObject* magic = MagicRecord(rule.Steps.front().Magic))
            if (magic->MPCost > f.Vitals.MP) return false;
    if (rule.Condition > 0 && !f.CheckAICondition(rule.Condition)) return false;
    if (rule.Kind != 3 && rule.ReactMin > 0) {
        // A target that is not attacking gives 0 frames, so a rule with a reaction window fails
        // against it.
        const int32_t frames = TargetFramesToHit();
        if (frames < rule.ReactMin || frames > rule.ReactMax) return false;
    }
    return true;
}

int32_t TBAlgorithmObject::TargetFramesToHit() const {
    const TBCharaObject* t = Target;
    if (!t || t->Action < 100 || !t->CurrentList) return 0;
    const TBCommandList& list = *t->CurrentList;
    int32_t sum = 0;
    // Adds up the waits from the present command to the first one that attacks or creates an
    // object. With a wait of 6 of which 2 have passed, then a wait of 5, then the attack, the
    // result is 4 + 5 = 9. A list without an attack gives the time to its end.
    for (size_t i = size_t(std::max(0, t->ActionStep)); i < list.size(); ++i) {
        const TBScriptObject* command = list[i].get();
        if (dynamic_cast<const TBscrCreateObject*>(command)) break;
        const auto* frame = dynamic_cast<const TBscrAction*>(command);
        if (!frame) continue;
        if (!frame->AttackCommands.empty()) break;
        sum += i == size_t(t->ActionStep) ? frame->Wait - t->FrameCounter : frame->Wait;
    }
    return sum;
}

// Returns true when guard or recovery has used up the frame, and Step then does nothing more. A
// guard that is not under stun is dropped and the frame goes on. The fighter must exist; Step
// tests that beforehand.
bool TBAlgorithmObject::GuardAndRecover() {
    TBCharaObject& f = *Fighter;
    if (f.Guarding) {
        if (f.Stunned) {
            f.GuardCounter();
            return true;
        }
        f.Guarding = 0;
        f.ResetToNeutral();
    }
    if (f.Stunned && !f.OnGround && f.StunCounter >= f.StunTime && !f.HeldBy && core::Chance(f.AirRecoverChance, 100)) {
        f.AirRecover(rtl::Random(10));
        return true;
    }
    return false;
}

// ---- free movement ----

void TBAlgorithmObject::StartMovePhase() {
    // The two phase starters call each other when their roll goes the other way, until one
    // settles. With Percent[1] at 70, moving is favoured and draws its length from 70, while
    // standing draws from 30.
    if (core::Chance(Percent[1], 100)) {
        MoveFrames = rtl::Random(Percent[1]);
        Running = BackingOff ? 1 : (core::Chance(Percent[2], 100) ? 1 : 0);
    } else {
        MoveFrames = 0;
        StartIdlePhase();
    }
}

void TBAlgorithmObject::StartIdlePhase() {
    if (core::Chance(Percent[1], 100)) {
        StandFrames = 0;
        StartMovePhase();
    } else {
        StandFrames = rtl::Random(100 - Percent[1]);
    }
}

void TBAlgorithmObject::MoveStep() {
    if (!Fighter || !Target) return;
    TBCharaObject& f = *Fighter;
    const int32_t action = int32_t(f.Action);
    if (!IsFreeAction(action)) return;
    const float gapX = f.TargetSeparation.X;
    bool hasGoal = false;
    core::TVec3 goal;
    // Standing comes first, then a direction held on the pad, then the preferred distance.
    if (StandFrames > 0) {
        StandFrames -= 1;
        if (StandFrames == 0) StartMovePhase();
    } else if (f.Input && f.Input->Direction >= 1 && f.Input->Direction <= 9 && f.Input->Direction != 5) {
        static constexpr float Offsets[10][2] = {{0, 0}, {-20, 10}, {0, 10},    {20, 10}, {-20, 0},
                                                 {0, 0}, {20, 0},   {-20, -10}, {0, -10}, {20, -10}};
        const auto& o = Offsets[f.Input->Direction];
        goal = f.OffsetPoint(core::TVec3{o[0], 0.0f, o[1]});
        hasGoal = true;
    } else if (!AtPreferredDistance()) {
        goal = PreferredSpot();
        hasGoal = true;
        // The close setting doesn't step away from the target: if the spot lies farther from it
        // than the present gap, the fighter keeps its X.
        if (DistanceSetting == 1 && std::fabs(goal.X - Target->Position.X) > gapX) goal.X = f.Position.X;
        if (DistanceSetting == 3) BackingOff = gapX < PreferredDistance.X ? 1 : 0;
        if (gapX < PreferredDistance.X && Percent[7] == 0) {
            BackingOff = 0;
            goal.X = f.Position.X;
        }
    } else if (DistanceSetting == 3 && BackingOff && gapX < PreferredDistance.X) {
        // Already within tolerance but still nearer than preferred, for example at 170 of 200: a
        // retreat in progress goes on to the full distance instead of stopping at the edge of the
        // tolerance.
        goal = PreferredSpot();
        hasGoal = true;
    } else {
        BackingOff = 0;
    }
    if (hasGoal) {
        if (const TBStageInfo* stage = f.Stage) {
            const bool right = goal.X > f.Position.X;
            // An unreachable goal is pulled back towards the fighter 8 at a time. Leaving the
            // stage ends the search with the fighter's own X, which also keeps the loop from
            // running forever.
            while (!stage->InWalkArea(int32_t(rtl::Round(goal.X)), int32_t(rtl::Round(goal.Z)))) {
                goal.X += right ? -8.0f : 8.0f;
                if (goal.X < 0 || goal.X > float(stage->Width)) {
                    goal.X = f.Position.X;
                    break;
                }
            }
        }
        WalkTowards(f, goal, Running != 0);
        if (MoveFrames > 0) {
            MoveFrames -= 1;
            if (MoveFrames == 0) StartIdlePhase();
        }
    } else if (action == 2 || action == 20) {
        // With no goal left, a walk or run has to be ended here, facing the target.
        f.Direction = uint32_t(FacingTowards(f, Target));
        f.ResetToNeutral();
    }
}

core::TVec3 TBAlgorithmObject::PreferredSpot() {
    TBCharaObject& f = *Fighter;
    const TBCharaObject& t = *Target;
    const TBStageInfo* stage = f.Stage;
    auto walkable = [&](float x, float z) {
        return !stage || stage->InWalkArea(int32_t(rtl::Round(x)), int32_t(rtl::Round(z)));
    };
    const float half = float(rtl::Div(t.BodyWidth, 2));
    const bool left = f.Position.X < t.Position.X;
    core::TVec3 p;
    // The spot lies on the fighter's own side, beyond half the target's width: target at 300,
    // width 40, distance 100 and the fighter on the left give 180. If that can't be walked on, the
    // spot moves to the target's other side.
    p.X = left ? t.Position.X - PreferredDistance.X - half : t.Position.X + PreferredDistance.X + half;
    if (!walkable(p.X, f.Position.Z))
        p.X = left ? t.Position.X + PreferredDistance.X : t.Position.X - PreferredDistance.X;
    p.Y = t.Position.Y + PreferredDistance.Y;
    const bool nearer = f.Position.Z < t.Position.Z;
    bool sideStep = false;
    if (BackingOff) {
        const bool facedClose =
            f.TargetSeparation.X < PreferredDistance.X / 2.0f && FindNearestTargetInAngle(f, 90.0f, true) == &t;
        sideStep = facedClose || f.Pushed;
    }
    if (sideStep) {
        // Retreating at close quarters or while pushed, the fighter slips sideways in depth by 30
        // from the target and shifts just 5 in X.
        p.Z = nearer ? t.Position.Z - 30.0f : t.Position.Z + 30.0f;
        p.X = p.X > f.Position.X ? f.Position.X + 5.0f : f.Position.X - 5.0f;
    } else {
        p.Z = nearer ? t.Position.Z - PreferredDistance.Z : t.Position.Z + PreferredDistance.Z;
    }
    // Depth is tested at the fighter's present X, and a blocked row is swapped for the one on the
    // target's other side.
    if (!walkable(f.Position.X, p.Z))
        p.Z = nearer ? t.Position.Z + PreferredDistance.Z : t.Position.Z - PreferredDistance.Z;
    return p;
}

} // namespace battle
