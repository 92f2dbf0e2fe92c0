// The commands that read and change the game's state: switches, variables, the condition with its two branches,
// items, money, spells, skills, equipment, the party and the inn's price. All but the condition complete at once.
#include "field/uEvent.h"
#include "field/uEventCommands.h"
#include "game/uPlayInfo.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"

#include <optional>

namespace field {

namespace {

game::TPlayerDataObject* CharacterOf(game::TPlayInfo& play, int32_t n) {
    return play.Characters.InRange(n) ? play.Characters[n].get() : nullptr;
}

// Kind 1 switch, 2 item count (box and worn), 3 money (the amount in Index, -1 the inn's price; the comparison
// in Value), 4 the last battle's result, 5 variable, 6 joined, 7 one of the active four. Unlike a page's
// condition, anything outside this table fails.
bool AlterHolds(const game::TPlayInfo& play, int32_t kind, int32_t index, int32_t value, int32_t compare) {
    const bool isMember = index >= 1 && index <= 12;
    switch (kind) {
    case 1:
        if (!play.Switches.InRange(index) || (value != 0 && value != 1)) return false;
        return (play.Switches[index] != 0) == (value == 1);
    case 2:
        return CompareCount(ItemCountWithWorn(play, index), value, compare).value_or(false);
    case 3:
        return CompareCount(play.Money, index == -1 ? play.InnPrice : index, value).value_or(false);
    case 4:
        if (index < 0 || index > 2) return false;
        return play.LastBattleResult == index + 1;
    case 5:
        if (!play.Variables.InRange(index)) return false;
        return CompareCount(play.Variables[index], value, compare).value_or(false);
    case 6:
        if (!isMember || (value != 0 && value != 1)) return false;
        return (play.Party.Joined[index] != 0) == (value == 1);
    case 7:
        if (!isMember || (value != 0 && value != 1)) return false;
        return play.IsActiveMember(index) == (value == 1);
    default:
        return false;
    }
}

void JoinParty(game::TPartyState& party, uint8_t c) {
    if (party.Joined[c]) return;
    party.Joined[c] = 1;
    bool ordered = false;
    for (uint8_t o : party.Order)
        ordered = ordered || o == c;
    if (!ordered)
        for (uint8_t& o : party.Order)
            if (o == 0) {
                o = c;
                break;
            }
    for (uint8_t& a : party.Active)
        if (a == c) a = 0;
    for (uint8_t& a : party.Active)
        if (a == 0) {
            a = c;
            break;
        }
}

void LeaveParty(game::TPartyState& party, uint8_t c) {
    party.Joined[c] = 0;
    for (int32_t j = 1; j <= 4; ++j)
        if (party.Active[j] == c) {
            for (int32_t k = j; k < 4; ++k)
                party.Active[k] = party.Active[k + 1];
            party.Active[4] = 0;
            break;
        }
    for (uint8_t& o : party.Order)
        if (o == c) o = 0;
    // One pass: the gap closes and the order keeps its sequence.
    for (int32_t k = 1; k <= 11; ++k)
        if (party.Order[k] == 0) {
            party.Order[k] = party.Order[k + 1];
            party.Order[k + 1] = 0;
        }
    bool anyActive = false;
    for (uint8_t a : party.Active)
        anyActive = anyActive || a != 0;
    if (!anyActive)
        for (int32_t k = 1; k <= 4; ++k)
            party.Active[k] = party.Order[k];
}

} // namespace

bool TevtSwitch::Execute(TEventSourceManager&) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || !play->Switches.InRange(Switch)) return true;
    uint8_t& s = play->Switches[Switch];
    if (Mode == 0)
        s = 0;
    else if (Mode == 1)
        s = 1;
    else if (Mode == 2)
        s = s ? 0 : 1;
    return true;
}

bool TevtVariable::Execute(TEventSourceManager&) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || !play->Variables.InRange(Variable)) return true;
    int16_t& var = play->Variables[Variable];
    const int32_t v = Value, n = var;
    switch (Operation) {
    case 0:
        var = int16_t(v);
        break;
    case 1:
        var = int16_t(n + v);
        break;
    case 2:
        var = int16_t(n * v);
        break;
    case 3:
        // A division by 0 leaves the variable as it is.
        if (v != 0) var = int16_t(n / v);
        break;
    case 4:
        if (v != 0) var = int16_t(n % v);
        break;
    default:
        break;
    }
    return true;
}

bool TevtAlter::Execute(TEventSourceManager& script) {
    if (!CurrentBranch) {
        const bool holds = game::PlayInfo && AlterHolds(*game::PlayInfo, Kind, Index, Value, Compare);
        CurrentBranch = holds ? &Holds : &Fails;
        CurrentBranch->ProgramCounter = 0;
    }
    const bool done = CurrentBranch->Run(script.Event);
    if (done) CurrentBranch = nullptr;
    return done;
}

bool TevtItem::Execute(TEventSourceManager&) {
    if (game::PlayInfo) game::PlayInfo->ItemBox.AddItem(Item, Count);
    return true;
}

bool TevtMoney::Execute(TEventSourceManager&) {
    if (game::PlayInfo) game::PlayInfo->AddMoney(Amount == -1 ? -game::PlayInfo->InnPrice : Amount);
    return true;
}

bool TevtMagic::Execute(TEventSourceManager&) {
    if (game::TPlayerDataObject* c = game::PlayInfo ? CharacterOf(*game::PlayInfo, Character) : nullptr)
        c->SetMagic(Magic, Learn);
    return true;
}

bool TevtSkill::Execute(TEventSourceManager&) {
    if (game::TPlayerDataObject* c = game::PlayInfo ? CharacterOf(*game::PlayInfo, Character) : nullptr)
        c->SetSkill(Skill, On);
    return true;
}

bool TevtEquip::Execute(TEventSourceManager&) {
    game::TPlayInfo* play = game::PlayInfo;
    game::TPlayerDataObject* c = play ? CharacterOf(*play, Character) : nullptr;
    // Only -1 (take off) and the item numbers name something to do.
    if (!c || !c->Equipment.InRange(Slot) || Item < -1 || Item > core::TItemBoxObject::MaxItemId) return true;
    uint16_t& worn = c->Equipment[Slot];
    if (Item == -1) {
        if (worn != 0) play->ItemBox.AddItem(worn, 1);
        worn = 0;
    } else {
        // The piece worn before is dropped, not put back into the box.
        worn = uint16_t(Item);
    }
    c->AddHP(0);
    c->AddMP(0);
    return true;
}

bool TevtParty::Execute(TEventSourceManager&) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || Character < 1 || Character > 12) return true;
    game::TPartyState& party = play->Party;
    if (Join)
        JoinParty(party, uint8_t(Character));
    else
        LeaveParty(party, uint8_t(Character));
    int32_t joined = 0;
    for (uint8_t j : party.Joined)
        joined += j ? 1 : 0;
    party.MemberCount = uint8_t(joined);
    // The camp menu's character panels follow the party.
    if (play->StatusInfo && play->StatusInfo->PlayerInfoManager) play->StatusInfo->PlayerInfoManager->RefreshMembers();
    return true;
}

bool TevtInn::Execute(TEventSourceManager&) {
    if (game::PlayInfo) game::PlayInfo->InnPrice = game::PlayInfo->Party.MemberCount * Price;
    return true;
}

} // namespace field
