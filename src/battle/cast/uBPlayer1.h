// Will, playable character 1: a sword fighter with a timed power mode that loosens his rules and leaves green
// afterimages, a heal technique, and a second weapon that swings beside him in his weapon techniques. What he
// does beyond the member base is posted as programs by his action script. The opponent copy of him (enemy 61)
// shares all of it through TWillFighter.
#pragma once

#include "battle/uBPlayer.h"

#include <cstdint>
#include <string>

namespace battle {

class TPlayer_Will_GenocideWeapon;

// Will's parts besides the fighter he is built on: the weapon, his rule tables and the power mode's clock.
struct TWillParts {
    static constexpr int32_t PowerModeFrames = 900;
    // Programs his script posts.
    static constexpr int32_t HealProgram = 215;
    static constexpr int32_t PowerProgram = 220;
    static constexpr int32_t FirstSwingProgram = 230;
    static constexpr int32_t LastSwingProgram = 232;

    // Not owned (the battle's object list owns it); cleared when either of the two goes.
    TPlayer_Will_GenocideWeapon* Weapon = nullptr;
    // The rule table as it stood when he was made, and the one of the power mode built from it.
    TBActionRules NormalRules;
    TBActionRules PowerRules;
    // Frames of power mode left; 0 when off.
    int32_t PowerTimer = 0;
};

// The power rules: the normal ones with the basic chain and the techniques cancelled sooner and into jumps.
void BuildPowerRules(const TBActionRules& normal, TBActionRules& power);

// What the member and the opponent copy of Will share, on the fighter class they are built on.
template <typename Base> class TWillFighter : public Base, public TWillParts {
public:
    using Base::Base;
    ~TWillFighter() override;

    bool RunProgram(TBActionObject& source) override;
    void Run(bool first) override;
    void OnFrame() override;
    bool CheckAICondition(int32_t code) override;

    void StartPowerMode();
    void EndPowerMode();

protected:
    // After construction: the rule tables as they stand now, and the weapon.
    void TakeRulesAndWeapon();
    // The heal program restores the HP missing divided by this (the fraction dropped).
    virtual int32_t HealDivisor() const { return 2; }
};

class TPlayer_Will : public TWillFighter<TBPlayerObject> {
public:
    explicit TPlayer_Will(const std::string& name) : TWillFighter(name) {}

    // Will whole for party slot `slot`: the slot's control settings, the member of character 1, his body and
    // defaults, his target-lock ranges, his equipment's effects, his rule tables and his weapon.
    void CreateWill(int32_t slot);

    // Steering in a dash: a jump, or the dash bent up or down the depth while the pad points forward.
    bool ActionInput() override;
    void OnVictory() override;
    // 101 -> 103 -> 104 on the ground, 130 with the pad down; 121 -> 122 in the air.
    int32_t NextAttackAction() override;
};

// The sword beside Will: it shares his sprites, scripts and rules, stands where he stands, counts its hits as
// his, and runs only while he swings it outside hit-stop, leaving white afterimages.
class TPlayer_Will_GenocideWeapon : public TBActionObject {
public:
    TPlayer_Will_GenocideWeapon(const std::string& name, TBCharaObject& will, TWillParts& parts);
    ~TPlayer_Will_GenocideWeapon() override;

    // Whether it runs is the base's Active flag, which Will sets each sub-step.
    void Run(bool first) override;

    // Cleared when Will goes first.
    TBCharaObject* Will = nullptr;
    TWillParts* Parts = nullptr;
};

namespace cast {
// The Will of the member factory (every number the factory does not list otherwise).
TBPlayerObject* MakeWill(int32_t number, int32_t slot, const std::string& name);
} // namespace cast

} // namespace battle
