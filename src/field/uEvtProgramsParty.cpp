// The party programs: characters joining with a level fitted to the party, the full heal, the party reset, the
// split into two teams or three parties through the party screen, the switches between them, the reunion and the
// saved party of variables 32..47.
#include "field/uEvtProgramGroups.h"

#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uPartyInfo.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"

#include <cmath>

namespace field {

namespace {

// The camp menu's character panels follow the party (the panels' own refresh of the members).
void RefreshMembers(game::TPlayInfo& play) {
    if (play.StatusInfo && play.StatusInfo->PlayerInfoManager) play.StatusInfo->PlayerInfoManager->RefreshMembers();
}

game::TPlayerDataObject* Character(game::TPlayInfo& play, int32_t c) {
    return c >= 1 && c <= 12 ? play.Characters[c].get() : nullptr;
}

void HealInFull(game::TPlayerDataObject& chara) {
    chara.AddHP(999999);
    chara.AddMP(9999);
}

struct TPresetPlace {
    int16_t MapNumber;
    int32_t X, Y;
    uint8_t Layer;
};

// The presets of a split, emptied and placed; the screen's slot s goes to preset GroupOf(s), whose ActiveCount
// grows with it when `countActive`.
template <size_t N, typename TGroupOf>
bool SplitWithPartyScreen(int32_t kind, const TPresetPlace (&places)[N], int16_t activeCount, bool countActive,
                          TGroupOf groupOf) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    if (!play->PartyScreen) {
        menu::OpenPartyScreen(kind);
        return false;
    }
    if (!play->PartyScreen->Finished) return false;
    for (size_t k = 0; k < N; ++k) {
        game::TPartyPreset& preset = play->PartyPresets[int32_t(k) + 1];
        preset.MapNumber = places[k].MapNumber;
        preset.X = places[k].X;
        preset.Y = places[k].Y;
        preset.Layer = places[k].Layer;
        preset.MemberCount = 0;
        preset.ActiveCount = activeCount;
    }
    const menu::TPartyMemberWindow& members = *play->PartyScreen->MemberWindow;
    for (int32_t s = 1; s <= menu::PartyScreenSlots; ++s) {
        const int32_t c = members.Slots[s];
        if (c < 1 || c > 12) continue;
        game::TPartyPreset& preset = play->PartyPresets[groupOf(s)];
        preset.MemberCount += 1;
        if (countActive) preset.ActiveCount += 1;
        preset.Members[preset.MemberCount] = int16_t(c);
    }
    play->ApplyPartyPreset(1);
    play->PartyScreen.reset();
    return true;
}

// The party in play kept in preset `cur`: where the player stands, the order and the number of active members.
void SaveIntoPreset(game::TPlayInfo& play, const TMapInfo& map, int32_t cur) {
    game::TPartyPreset& preset = play.PartyPresets[cur];
    preset.MapNumber = int16_t(map.MapId);
    if (map.Player) {
        preset.X = int32_t(std::trunc(map.Player->Position.X));
        preset.Y = int32_t(std::trunc(map.Player->Position.Y));
        preset.Layer = map.Player->Layer;
    }
    for (int32_t i = 1; i <= std::min<int32_t>(preset.MemberCount, 12); ++i)
        preset.Members[i] = play.Party.Order[i];
    preset.ActiveCount = 0;
    for (uint8_t a : play.Party.Active)
        if (a != 0) preset.ActiveCount += 1;
}

// Preset `target` becomes the party in play: on the same map the player is placed where it stands, else the map
// changes to its place; the overlay the script raised fades back out.
void SwitchToPreset(game::TPlayInfo& play, TMapInfo& map, int32_t cur, int32_t target) {
    play.ApplyPartyPreset(target);
    const game::TPartyPreset& other = play.PartyPresets[target];
    if (other.MapNumber == play.PartyPresets[cur].MapNumber) {
        if (TCharaObject* player = map.Player) {
            player->Position.X = float(other.X);
            player->Position.Y = float(other.Y);
            player->Layer = other.Layer;
            player->Direction = 2;
            player->SetGraphic(map.PlayerGraphic(play.CurrentPartyPreset));
        }
    } else {
        play.MapChangeRequest = 1;
        play.MapChangeTarget = other.MapNumber;
        map.EntryX = other.X;
        map.EntryY = other.Y;
        map.EntryLayer = other.Layer;
        map.EntryFacing = 2;
    }
    map.FadeActive = true;
    map.FadeKind = 0;
    map.FadeTarget = 0;
    map.FadeStep = 8;
}

} // namespace

void JoinWithLevel(int32_t c, double factor) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || c < 1 || c > 12 || play->Party.Joined[c]) return;
    game::TPartyState& party = play->Party;
    party.Joined[c] = 1;
    for (auto& slot : party.Order)
        if (slot == 0) {
            slot = uint8_t(c);
            party.MemberCount += 1;
            break;
        }
    for (auto& slot : party.Active)
        if (slot == 0) {
            slot = uint8_t(c);
            break;
        }
    if (game::TPlayerDataObject* chara = Character(*play, c)) {
        const game::TPlayerDataObject* hero = Character(*play, 1);
        if (play->Variables[51] == 0 && hero)
            chara->AddExperience(uint32_t(std::nearbyint(double(hero->Experience) * factor)));
        HealInFull(*chara);
    }
    RefreshMembers(*play);
}

bool ProgramFullHeal() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    for (int32_t c = 1; c <= 12; ++c)
        if (play->Party.Joined[c])
            if (game::TPlayerDataObject* chara = Character(*play, c)) HealInFull(*chara);
    return true;
}

bool ProgramPartyReset() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    play->PartyOfCharacterOne();
    RefreshMembers(*play);
    return true;
}

bool ProgramTwoTeams() {
    static constexpr TPresetPlace places[] = {{85, 1424, 448, 1}, {85, 2448, 448, 1}};
    return SplitWithPartyScreen(2, places, 4, false, [](int32_t s) { return s <= 6 ? 1 : 2; });
}

bool ProgramThreeParties() {
    static constexpr TPresetPlace places[] = {{102, 2608, 2656, 3}, {103, 2855, 2593, 3}, {104, 736, 2273, 1}};
    return SplitWithPartyScreen(3, places, 0, true, [](int32_t s) { return (s - 1) / 4 + 1; });
}

bool ProgramSwitchTeams() {
    game::TPlayInfo* play = game::PlayInfo;
    TMapInfo* map = CurrentMap;
    if (!play || !map) return true;
    const int32_t cur = play->CurrentPartyPreset == 1 ? 1 : 2;
    const int32_t other = 3 - cur;
    SaveIntoPreset(*play, *map, cur);
    int16_t& otherMap = play->PartyPresets[other].MapNumber;
    if (play->Switches[155]) {
        if (otherMap == 85 || otherMap == 113)
            otherMap = 114;
        else if (otherMap == 86)
            otherMap = 115;
    } else if (play->Switches[154]) {
        if (otherMap == 85 || otherMap == 114) otherMap = 113;
    }
    SwitchToPreset(*play, *map, cur, other);
    return true;
}

bool ProgramSwitchToChosenParty() {
    game::TPlayInfo* play = game::PlayInfo;
    TMapInfo* map = CurrentMap;
    if (!play || !map || !map->SelectWindow) return true;
    const int32_t target = map->SelectWindow->Cursor;
    const int32_t cur = play->CurrentPartyPreset;
    // Without a preset in use there is none to keep the party in play, and a choice outside the three parties
    // names none to switch to.
    if (cur < 1 || cur > 3 || target < 1 || target > 3 || target == cur) return true;
    SaveIntoPreset(*play, *map, cur);
    SwitchToPreset(*play, *map, cur, target);
    return true;
}

bool ProgramReunion() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    play->CurrentPartyPreset = 0;
    if (TMapInfo* map = CurrentMap; map && map->Player) map->Player->SetGraphic(map->PlayerGraphic(0));
    return true;
}

bool ProgramRegroup() {
    game::TPlayInfo* play = game::PlayInfo;
    TMapInfo* map = CurrentMap;
    if (!play) return true;
    struct TMeeting {
        int32_t X, Y;
        int16_t MapNumber;
    };
    static constexpr TMeeting meetings[] = {{1456, 2320, 117}, {2352, 1424, 118}, {560, 1424, 119}};
    for (int32_t i = 1; i <= 3; ++i) {
        const TMeeting& m = meetings[i - 1];
        if (i == play->CurrentPartyPreset) {
            if (map && map->Player) {
                map->Player->Position.X = float(m.X);
                map->Player->Position.Y = float(m.Y);
                map->Player->Layer = 2;
                map->Player->Direction = 2;
            }
        } else if (play->PartyPresets[i].MapNumber == m.MapNumber) {
            play->PartyPresets[i].X = m.X;
            play->PartyPresets[i].Y = m.Y;
            play->PartyPresets[i].Layer = 2;
        }
    }
    for (int32_t s : {162, 163, 164, 166, 167, 168})
        play->Switches[s] = 0;
    return true;
}

bool ProgramChooseActive() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    // What choosing through this screen should change is not settled: it opens, and a finished one is freed.
    if (play->PartyScreen && play->PartyScreen->Finished) {
        play->PartyScreen.reset();
        return true;
    }
    if (!play->PartyScreen) menu::OpenPartyScreen(1);
    return true;
}

bool ProgramShowOtherTeam() {
    game::TPlayInfo* play = game::PlayInfo;
    TMapInfo* map = CurrentMap;
    if (!play || !map || play->CurrentPartyPreset == 0) return true;
    TCharaObject* follower = map->Followers[1];
    if (!follower) return true;
    const int32_t o = play->CurrentPartyPreset == 1 ? 2 : 1;
    const game::TPartyPreset& other = play->PartyPresets[o];
    if (other.MapNumber == map->MapId) {
        follower->SetGraphic(map->PlayerGraphic(o));
        follower->Visible = true;
        follower->Position.X = float(other.X);
        follower->Position.Y = float(other.Y);
    } else {
        follower->Visible = false;
    }
    return true;
}

bool ProgramSaveParty() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    for (int32_t k = 1; k <= 4; ++k)
        play->Variables[31 + k] = play->Party.Active[k];
    for (int32_t k = 1; k <= 12; ++k)
        play->Variables[35 + k] = play->Party.Order[k];
    return ProgramPartyReset();
}

bool ProgramRestoreParty() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    // A variable that names no character leaves its place empty.
    auto member = [](int16_t v) { return uint8_t(v >= 0 && v <= 12 ? v : 0); };
    for (int32_t k = 1; k <= 12; ++k)
        play->Party.Order[k] = member(play->Variables[35 + k]);
    for (int32_t k = 1; k <= 4; ++k)
        play->Party.Active[k] = member(play->Variables[31 + k]);
    RefreshMembers(*play);
    return true;
}

} // namespace field
