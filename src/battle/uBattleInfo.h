// The battle scene as the root game object sees it: made from a battle request, stepped as the current scene,
// settling a result and raising the end-of-battle request. Until the battle engine is built, a battle shows
// the party and the enemies of the request as rows of squares and is won by confirm or after five seconds;
// cancel loses it.
#pragma once

#include "core/uObject.h"
#include "game/uBattleRequest.h"

#include <string>
#include <vector>

namespace battle {

class TBattleInfo : public core::TManagementObject {
public:
    TBattleInfo();
    ~TBattleInfo() override;

    void Setup(const game::TBattleRequest& request);
    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;
    void KeyDown(uint16_t key) override;

    // One line per battle object, for the failure dump.
    void DumpObjects(std::vector<std::string>& lines) const;

    game::TBattleRequest Request;
    // 0 while the battle runs; 1 won, 2 lost, 3 escaped.
    uint8_t Result = 0;
    int32_t Frames = 0;
};

// The battle while it exists.
extern TBattleInfo* BattleInfo;

} // namespace battle
