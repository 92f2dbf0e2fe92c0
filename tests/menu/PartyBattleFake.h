// A battle as the party screen sees it in battle mode: each character's member as the test sets it, and a log of
// what the screen asked for, the focus given back through BattleScreenLink included.
#pragma once

#include "game/uPlayerData.h"
#include "menu/uStBattleLink.h"
#include "menu/uStPartyManager.h"

#include <array>
#include <string>
#include <vector>

namespace kvtest {

class TPartyBattleFake : public menu::TStPartyBattleLink {
public:
    TPartyBattleFake() {
        menu::BattleScreenLink.FocusCommandWindow = [this] { Asked.push_back("focus"); };
    }
    ~TPartyBattleFake() override { menu::BattleScreenLink = menu::TBattleScreenLink{}; }
    TPartyBattleFake(const TPartyBattleFake&) = delete;
    TPartyBattleFake& operator=(const TPartyBattleFake&) = delete;

    // By character number; a character without a member has Found false.
    std::array<TMember, 13> Members{};
    // "off N" (battle place), "join C" (character), "focus" in the order asked.
    std::vector<std::string> Asked;
    // The battle places that hold a member.
    std::array<bool, 5> Places{false, true, true, true, true};

    TMember MemberOf(const game::TPlayerDataObject& character) const override {
        return Members[size_t(character.CharacterNo)];
    }
    bool HasMemberInPlace(int32_t place) const override { return place >= 1 && place <= 4 && Places[size_t(place)]; }
    void SendOff(int32_t place) override { Asked.push_back("off " + std::to_string(place)); }
    void JoinMember(int32_t character) override { Asked.push_back("join " + std::to_string(character)); }
};

} // namespace kvtest
