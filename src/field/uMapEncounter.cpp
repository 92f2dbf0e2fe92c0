// The random encounters of towns and dungeons: the countdown of the player's steps, the choice of an entry of the
// map's table and the battle request it asks for.
#include "field/uEncounterArena.h"
#include "field/uMapInfo.h"

#include "core/uGeometry.h"
#include "game/uBattleRequest.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <span>

namespace field {

namespace {
// Switch 1021 holds the encounters of towns and dungeons back, 1023 those of every map (the field shows its
// sign).
constexpr int32_t TownEncountersOffSwitch = 1021, EncountersOffSwitch = 1023;
// The arena set-ups an entry may name instead of an enemy party.
constexpr int32_t ArenaTroop = -1, ArenaCharacters = -2;
// The second set-up lets character 12 fight among the first four.
constexpr int32_t TwelveFightsSwitch = 200;
} // namespace

void FillRequestParty(game::TBattleRequest& request, const game::TPartyState& party) {
    int32_t active[4], reserve[4];
    for (int32_t k = 1; k <= 4; ++k) {
        active[k - 1] = party.Active[k];
        reserve[k - 1] = party.Reserve[k];
    }
    game::FillPartySlots(request, std::span<const int32_t, 4>(active), std::span<const int32_t, 4>(reserve));
}

int32_t TMapInfo::DrawEncounterCountdown() const {
    return (rtl::Random(EncounterMax - EncounterMin + 1) + EncounterMin) * 3;
}

void TMapInfo::CountEncounter() {
    const game::TPlayInfo* play = game::PlayInfo;
    if (!play || !Player || EncountersOff) return;
    if (play->Switches[TownEncountersOffSwitch] != 0 || play->Switches[EncountersOffSwitch] != 0) return;
    if (!Player->Moved || EncounterCount == 0 || RunningEvent > 0) return;
    EncounterCountdown -= Player->Running ? 4 : 3;
    if (EncounterCountdown > 0) return;
    EncounterCountdown = DrawEncounterCountdown();
    // The frames a battle takes to start count no further step.
    Player->Moved = false;
    StartRandomBattle();
}

int32_t TMapInfo::EncounterChipStage() const {
    if (!Player || !Layers.InRange(Player->Layer) || !Layers[Player->Layer]) return 0;
    const int32_t cellX = int32_t(rtl::Trunc(Player->Position.X)) / CellSize;
    const int32_t cellY = int32_t(rtl::Trunc(Player->Position.Y)) / CellSize;
    const TMapChipObject* chip = Layers[Player->Layer]->ChipAt(cellX, cellY);
    return chip ? chip->EncounterStage : 0;
}

void TMapInfo::StartRandomBattle() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || !Player) return;
    const core::TPoint at{int32_t(rtl::Round(Player->Position.X)), int32_t(rtl::Round(Player->Position.Y))};
    rtl::Array1<int32_t, 1, MaxEncounters> reach{};
    int32_t total = 0;
    bool eligible = false;
    const int32_t count = std::min(EncounterCount, MaxEncounters);
    for (int32_t e = 1; e <= count; ++e) {
        const TEncounterEntry& entry = Encounters[e];
        const bool wholeMap = entry.X1 == 0 && entry.Y1 == 0 && entry.X2 == 0 && entry.Y2 == 0;
        if (!wholeMap && !core::PointInRect(at, core::TRect{entry.X1, entry.Y1, entry.X2, entry.Y2})) continue;
        eligible = true;
        total += entry.Weight;
        reach[e] = total;
    }
    if (!eligible) {
        EncounterCountdown = 1;
        return;
    }
    const int32_t r = rtl::Random(total);
    int32_t party = 0;
    for (int32_t e = 1; e <= count; ++e)
        if (reach[e] > r) {
            party = Encounters[e].Party;
            break;
        }

    int32_t stage = MapStage < 1 ? 1 : MapStage;
    if (const int32_t chipStage = EncounterChipStage(); chipStage > 0) stage = chipStage;
    if (party == 0) return;

    game::TBattleRequest request;
    FillRequestParty(request, play->Party);
    if (party > 0) {
        // A number beyond the enemy-party table names no troop: no battle.
        if (!play->EnemyParties.InRange(party)) return;
        game::FillEnemySlots(request, play->EnemyParties[party]);
    } else if (party == ArenaTroop) {
        int32_t members = 0;
        for (uint8_t id : play->Party.Active)
            members += id != 0 ? 1 : 0;
        // Only the arenas have a troop band; elsewhere, and with nobody to fight, no battle.
        if (!FillArenaTroop(request, MapId, members, play->EnemyTable).Filled) return;
    } else if (party == ArenaCharacters) {
        FillArenaCharacters(request, play->Switches[TwelveFightsSwitch] != 0);
    } else {
        // No set-up has a number below the second one.
        return;
    }
    game::SetEncounterRules(request, stage, party == ArenaCharacters);
    play->RequestBattle(request);
}

} // namespace field
