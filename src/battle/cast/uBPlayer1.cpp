/*
 * Runs the fighter Will, as party member and as opponent copy, through the shared template
 * TWillFighter. Posted programs reach RunProgram, which heals, starts the timed power mode or sets
 * the weapon swinging; OnFrame counts the mode down and has the normal rules restored at its end.
 * Fighter and weapon point at each other: the fighter's Run switches the weapon on for swings, the
 * weapon follows the fighter, and whichever is destroyed first clears the other's pointer.
 */
#include "battle/cast/uBPlayer1.h"

#include "battle/uBEnemy.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "input/uInput.h"
#include "rtl/Numeric.h"

#include <initializer_list>

namespace battle {

namespace {

constexpr core::TBlendColor PowerAfterimage{0, 255, 64, 255, 128};
constexpr core::TBlendColor WeaponAfterimage{0, 200, 255, 255, 255};
constexpr float NormalGroundStunDecay = 0.25f, NormalAirStunDecay = 0.5f;
constexpr float PowerGroundStunDecay = 0.05f, PowerAirStunDecay = 0.1f;

bool IsSwingAction(uint32_t action) {
    return action >= uint32_t(TWillParts::FirstSwingProgram) && action <= uint32_t(TWillParts::LastSwingProgram);
}

} // namespace

void BuildPowerRules(const TBActionRules& normal, TBActionRules& power) {
    // Copied first, so that whatever the lists below do not name stays as in the normal rules.
    power = normal;
    for (int32_t action : {102, 103, 104, 121, 122, 130, 200, 201, 202, 205, 206, 207, 208, 209, 215, 230, 231, 232})
        power[action].OwnRuleValue = 49;
    for (int32_t action : {103, 104, 202, 205, 206, 207, 208, 209, 230, 231, 232})
        power[action].JumpCancelTiming = 1;
    power[206].CancelTiming = 1;
    power[206].OwnRuleKind = 1;
    power[207].OwnRuleKind = 1;
}

// ---- what the member and the opponent share ----

template <typename Base> TWillFighter<Base>::~TWillFighter() {
    // The weapon is not deleted here; with Will cleared its Run does nothing, and with Parts
    // cleared its destructor leaves this fighter alone.
    if (Weapon) {
        Weapon->Will = nullptr;
        Weapon->Parts = nullptr;
    }
}

template <typename Base> void TWillFighter<Base>::TakeRulesAndWeapon() {
    // EndPowerMode restores this snapshot, so the call has to come once Rules are complete.
    NormalRules = this->Rules;
    PowerTimer = 0;
    BuildPowerRules(NormalRules, PowerRules);
    Weapon = new TPlayer_Will_GenocideWeapon("action", *this, *this);
}

template <typename Base> bool TWillFighter<Base>::RunProgram(TBActionObject& source) {
    const int32_t program = source.PostedProgram;
    if (program == HealProgram) {
        // With 1000 maximum HP, 400 left and the opponent's divisor 4 this is 600 / 4 = 150; a
        // shortfall below the divisor gives 0 and no heal.
        const int32_t missing = rtl::Div(this->Vitals.MaxHP - this->Vitals.HP, HealDivisor());
        if (missing > 0) this->Damage(float(-missing), 100, this, true, false);
    } else if (program == PowerProgram) {
        StartPowerMode();
    } else if (program >= FirstSwingProgram && program <= LastSwingProgram && Weapon) {
        Weapon->SetAction(program + 5, 0);
        Weapon->FrameCounter = -1;
        Weapon->Visible = true;
    }
    return true;
}

template <typename Base> void TWillFighter<Base>::StartPowerMode() {
    // Added, not set: starting again with 40 frames left keeps those 40.
    PowerTimer += PowerModeFrames;
    this->Rules = PowerRules;
    this->GroundStunDecayFactor = PowerGroundStunDecay;
    this->AirStunDecayFactor = PowerAirStunDecay;
}

template <typename Base> void TWillFighter<Base>::EndPowerMode() {
    PowerTimer = 0;
    this->GroundStunDecayFactor = NormalGroundStunDecay;
    this->AirStunDecayFactor = NormalAirStunDecay;
    this->Rules = NormalRules;
}

template <typename Base> void TWillFighter<Base>::Run(bool first) {
    // A fighter that has ended runs nothing, and its weapon may already be gone.
    if (!this->Active) return;
    if (Weapon) {
        if (!IsSwingAction(this->Action)) {
            Weapon->Active = 0;
            Weapon->Visible = false;
        } else {
            // During hit stop the weapon is held still but is not hidden.
            Weapon->Active = this->HitStop <= 0 ? 1 : 0;
        }
    }
    Base::Run(first);
}

template <typename Base> void TWillFighter<Base>::OnFrame() {
    if (PowerTimer <= 0) return;
    PowerTimer -= 1;
    if (PowerTimer > 0) {
        if (this->Age % 2 == 0) new TMirageObject(*this, this->Position, this->Frame, 3, PowerAfterimage, 1, 0.05f);
    } else {
        EndPowerMode();
    }
}

template <typename Base> bool TWillFighter<Base>::CheckAICondition(int32_t code) {
    // The MaxHP test guards the division; with 1000 maximum HP the condition holds at 499 and not
    // at 500.
    if (code == HealProgram)
        return this->Vitals.MaxHP > 0 && double(this->Vitals.HP) / double(this->Vitals.MaxHP) < 0.5;
    // Already true with fewer than 60 frames left, so the mode can be prolonged before it ends.
    if (code == PowerProgram) return PowerTimer < 60;
    return false;
}

// The template's bodies are in this file, so a new base needs its own line here to link.
template class TWillFighter<TBPlayerObject>;
template class TWillFighter<TBMirrorEnemyObject>;

// ---- the member ----

void TPlayer_Will::CreateWill(int32_t slot) {
    TakeControlSettings(slot);
    Create(1, slot);
    BodyWidth = 16;
    BodyHeight = 40;
    BodyDepth = 10;
    MaxAirDashes = 0;
    MaxJumps = 1;
    ItemCooldownLength = 150;
    // Recovery spells give him half of their healing.
    HealReceived = 50;
    LockReach = core::TVec3{55.0f, 100.0f, 3.0f};
    LockStandOff = core::TVec3{45.0f, 0.0f, 0.0f};
    // Equipment comes before the rules are copied, so a change it makes to Rules outlasts a power
    // mode.
    ApplyEquipmentEffects();
    TakeRulesAndWeapon();
}

bool TPlayer_Will::ActionInput() {
    if (Action != 20) return false;
    if (JumpRequested()) {
        MoveDirection = 6;
        StartJump(22, 0);
        return true;
    }
    if (Running && Input && Input->IsForward(int32_t(Direction))) {
        MoveDirection = Input->IsDown() ? 3 : Input->IsUp() ? 9 : 6;
        return true;
    }
    return false;
}

void TPlayer_Will::OnVictory() {
    if (!Alive) return;
    TBPlayerObject::OnVictory();
    SetAction(80, 0);
}

int32_t TPlayer_Will::NextAttackAction() {
    if (!OnGround) return Action == 121 ? 122 : 121;
    // On the ground 101 leads to 103 and 103 to 104; holding down counts only when neither
    // follow-up is due.
    if (Action == 101) return 103;
    if (Action == 103) return 104;
    if (Input && Input->Direction == 2) return 130;
    return 101;
}

// ---- the weapon ----

TPlayer_Will_GenocideWeapon::TPlayer_Will_GenocideWeapon(const std::string& name, TBCharaObject& will,
                                                         TWillParts& parts)
    : TBActionObject(name), Will(&will), Parts(&parts) {
    User = Owner = &will;
    CopyDefinition(will);
    Persistent = 1;
    Visible = false;
    SetAction(235, 0);
}

TPlayer_Will_GenocideWeapon::~TPlayer_Will_GenocideWeapon() {
    // Cleared only while the fighter still holds this weapon, so one it has taken since stays in
    // place.
    if (Parts && Parts->Weapon == this) Parts->Weapon = nullptr;
}

void TPlayer_Will_GenocideWeapon::Run(bool first) {
    if (Action == 0 || !Will) return;
    // The fighter is followed before the Active test, so a resting weapon is already in place when
    // a swing starts.
    Position = Will->Position;
    Direction = Will->Direction;
    if (!Active) return;
    TBActionObject::Run(first);
    Frame = PendingFrame;
    if (first && Visible && Age % 2 == 0)
        new TMirageObject(*this, OffsetPoint(core::TVec3{}), Frame, 8, WeaponAfterimage, 1, 0.0f);
}

// ---- the factory ----

namespace cast {

// The first number is ignored, since CreateWill makes character 1 in any case.
TBPlayerObject* MakeWill(int32_t, int32_t slot, const std::string& name) {
    auto* will = new TPlayer_Will(name);
    will->CreateWill(slot);
    return will;
}

} // namespace cast

} // namespace battle
