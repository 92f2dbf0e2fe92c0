// The battle's menus seen from the scene: the command window a member opens, and the battle's side of the camp
// screens the menus open (the party screen's view of the members and the rebuilds asked for on the way back).
#include "battle/uBPlayer.h"
#include "battle/uBSubManage.h"
#include "battle/uBattleCampLink.h"
#include "battle/uBattleInfo.h"
#include "menu/uStBattleLink.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"

namespace battle {

// Without a command window nothing changes, so the battle is never paused with no window to hand
// the focus to. Focus is a plain pointer; CommandWindow keeps the ownership, and Focus must not
// outlive it.
void TBattleInfo::OpenCommandMenu(TBPlayerObject& member) {
    if (!CommandWindow) return;
    CommandWindow->Member = &member;
    CommandWindow->RefreshEnabled();
    CommandWindow->Shown = true;
    Focus = CommandWindow.get();
    Paused = 1;
}

// ---- the party screen's view ----

namespace {

// The cast gives null both for an empty place and for a fighter that is not a player, so callers
// may pass either. The match is by address: the character must be the very data object the member
// was built on, not an equal copy.
TBPlayerObject* MemberOfCharacter(TBCharaObject* fighter, const game::TPlayerDataObject& character) {
    auto* member = dynamic_cast<TBPlayerObject*>(fighter);
    return member && member->PlayerData == &character ? member : nullptr;
}

menu::TStPartyBattleLink::TMember ViewOf(const TBPlayerObject& member, bool inPlace) {
    menu::TStPartyBattleLink::TMember m;
    m.Found = true;
    m.InPlace = inPlace;
    m.Alive = member.Alive != 0;
    m.HP = member.Vitals.HP;
    m.MP = member.Vitals.MP;
    // A member who has only asked for the bench already counts as leaving, so the party screen
    // sees one flag for both states.
    m.Leaving = member.Leaving || member.BenchRequest;
    m.WalkingIn = member.WalkingIn != 0;
    m.Locked = member.HeldBy != nullptr;
    return m;
}

} // namespace

// Places are searched before the bench, so a member found in both is reported as in place. A
// character who is in neither gets a default view, without the Found mark that ViewOf sets.
menu::TStPartyBattleLink::TMember TBattlePartyLink::MemberOf(const game::TPlayerDataObject& character) const {
    for (TBCharaObject* fighter : Battle.Players)
        if (const TBPlayerObject* member = MemberOfCharacter(fighter, character)) return ViewOf(*member, true);
    for (const TBNamedObject& benched : Battle.Bench)
        if (const TBPlayerObject* member =
                MemberOfCharacter(benched.Object ? benched.Object->AsFighter() : nullptr, character))
            return ViewOf(*member, false);
    return {};
}

bool TBattlePartyLink::HasMemberInPlace(int32_t place) const {
    return Battle.Players.InRange(place) && Battle.Players[place] != nullptr;
}

// Only the flag is raised here; the place stays filled until the battle acts on it. A place out of
// range, empty or held by a non-player is ignored.
void TBattlePartyLink::SendOff(int32_t place) {
    if (!Battle.Players.InRange(place)) return;
    if (auto* member = dynamic_cast<TBPlayerObject*>(Battle.Players[place])) member->Leaving = 1;
}

void TBattlePartyLink::JoinMember(int32_t character) {
    Battle.JoinMember(character);
}

// ---- the link ----

void ConnectCampScreens(TBattleInfo& battle, TBattlePartyLink& party) {
    // The link is global while its callbacks hold the battle by reference, so
    // DisconnectCampScreens has to run before the battle is destroyed, or a menu would call into a
    // dead scene.
    menu::TBattleScreenLink& link = menu::BattleScreenLink;
    link.RebuildMagicLists = [&battle] {
        for (TBPlayerObject* member : battle.MemberByCharacter)
            if (member) member->LoadMagicList();
        // Bits are only added: a spell already in the battle's set stays there even if no rebuilt
        // list holds it any more.
        battle.MagicSet |= TBattleInfo::GetCommonMagicSet();
    };
    link.UpdateSkillSets = [&battle] {
        for (TBPlayerObject* member : battle.MemberByCharacter)
            if (member) member->UpdateSkillSet();
    };
    link.ApplyControlSettings = [&battle] { battle.ApplyControlSettings(); };
    link.ReloadPlayerCommands = [&battle] { battle.ReloadPlayerCommands(); };
    link.FocusCommandWindow = [&battle] {
        battle.Focus = battle.CommandWindow.get();
        battle.SubMenuOpen = 0;
    };
    if (menu::StatusInfo && menu::StatusInfo->PartyManager) menu::StatusInfo->PartyManager->Battle = &party;
}

void DisconnectCampScreens(const TBattlePartyLink& party) {
    menu::BattleScreenLink = menu::TBattleScreenLink{};
    // The party manager is released only if it still points at this party link, so a link set by
    // another battle is left alone.
    if (menu::StatusInfo && menu::StatusInfo->PartyManager && menu::StatusInfo->PartyManager->Battle == &party)
        menu::StatusInfo->PartyManager->Battle = nullptr;
}

} // namespace battle
