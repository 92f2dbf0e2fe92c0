// Will as an opponent (enemy 61): the character's power mode, heal, weapon and rule conditions on the opponent
// copy base, with the values of a Will made for the moment, a smaller heal and a reddish tint.
#pragma once

#include "battle/cast/uBPlayer1.h"
#include "battle/uBEnemy.h"

#include <cstdint>
#include <string>

namespace battle {

// The opponent's sword: the member's in every respect.
class TEnemyD_Will_GenocideWeapon : public TPlayer_Will_GenocideWeapon {
public:
    using TPlayer_Will_GenocideWeapon::TPlayer_Will_GenocideWeapon;
};

class TEnemyD_Will : public TWillFighter<TBMirrorEnemyObject> {
public:
    static constexpr int32_t EnemyNumber = 61;
    static constexpr core::TBlendColor Tint{0, 255, 255, 128, 128};

    explicit TEnemyD_Will(const std::string& name = "enemy") : TWillFighter(name) {}

    // The enemy of `number` whole, with Will's body, rule tables and weapon.
    void Create(int32_t number) override;
    // The opponent copy's loading, then the level and values of a Will made for slot 1 and freed again.
    void LoadCharacter(int32_t number) override;
    void OnFrame() override;
    // The victory pose only, without the member's recovery.
    void OnVictory() override;

protected:
    int32_t HealDivisor() const override { return 4; }
};

namespace cast {
TBEnemyObject* MakeEnemyWill(int32_t number);
} // namespace cast

} // namespace battle
