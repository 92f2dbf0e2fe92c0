// What the camp menu's screens see of the battle while they run inside it: the party screen's view of the
// members (who stands where, who is leaving, walking in or held) with its two party changes, and the rebuilds
// the other screens ask for when they give the focus back to the command window.
#pragma once

#include "menu/uStPartyManager.h"

namespace battle {

class TBattleInfo;

class TBattlePartyLink : public menu::TStPartyBattleLink {
public:
    explicit TBattlePartyLink(TBattleInfo& battle) : Battle(battle) {}

    TMember MemberOf(const game::TPlayerDataObject& character) const override;
    bool HasMemberInPlace(int32_t place) const override;
    // The member runs off the stage and is benched.
    void SendOff(int32_t place) override;
    void JoinMember(int32_t character) override;

private:
    TBattleInfo& Battle;
};

// The camp screens reach `battle` (menu::BattleScreenLink and the party screen's link) until
// DisconnectCampScreens.
void ConnectCampScreens(TBattleInfo& battle, TBattlePartyLink& party);
void DisconnectCampScreens(const TBattlePartyLink& party);

} // namespace battle
