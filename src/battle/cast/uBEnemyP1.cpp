#include "battle/cast/uBEnemyP1.h"

#include "battle/uBattleInfo.h"

#include <memory>

namespace battle {

void TEnemyD_Will::Create(int32_t number) {
    TBEnemyObject::Create(number);
    BodyWidth = 16;
    BodyHeight = 40;
    BodyDepth = 10;
    MaxAirDashes = 0;
    MaxJumps = 1;
    TakeRulesAndWeapon();
}

void TEnemyD_Will::LoadCharacter(int32_t number) {
    TBMirrorEnemyObject::LoadCharacter(number);
    // Unnamed, the Will is no object of the battle's and is not listed as the party's Will.
    std::unique_ptr<TPlayer_Will> will = std::make_unique<TPlayer_Will>("");
    will->CreateWill(1);
    CopyFromPlayer(*will);
    // What it made for itself (its weapon, its overlays) ends with it.
    will->Destruct();
}

void TEnemyD_Will::OnFrame() {
    TWillFighter::OnFrame();
    Color = Tint;
}

void TEnemyD_Will::OnVictory() {
    if (Alive) SetAction(80, 0);
}

namespace cast {

TBEnemyObject* MakeEnemyWill(int32_t number) {
    auto* will = new TEnemyD_Will();
    will->Create(number);
    return will;
}

} // namespace cast

} // namespace battle
