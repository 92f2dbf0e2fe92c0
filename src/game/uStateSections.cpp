/*
 * Turns the running game into named text values for the state dump. RegisterStateSections hands
 * over one writer function per section, uncalled; WritePlayInfoState is the writer for "play" and
 * also covers the party, items, switches, variables and the battle request. It reads the global
 * PlayInfo and changes nothing in it. Absent objects and zero entries of the large tables leave
 * their keys out, so a missing key carries meaning.
 */
#include "game/uStateSections.h"

#include "audio/uMusic.h"
#include "battle/uBattleState.h"
#include "field/uFieldState.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "game/uTitleInfo.h"
#include "menu/uShopInfo.h"
#include "menu/uStMenuState.h"

#include <cstdio>
#include <vector>

namespace game {

namespace {
// `prefix` and `n` zero-padded to `width` digits ("chara.01").
std::string Numbered(const char* prefix, int32_t n, int32_t width) {
    // The width is a minimum; while the numbers fit it, the keys of a group sort as text in
    // numeric order: 7 at width 4 gives "switch.0007". snprintf cuts anything past 47 characters;
    // the longest key here, "battle_request.enemy.32", has 23.
    char text[48];
    std::snprintf(text, sizeof text, "%s.%0*d", prefix, int(width), int(n));
    return text;
}

// The characters of request slots, in slot order. (A loop: clang's ranges do not take the slot arrays.)
template <typename TSlots> std::vector<int32_t> SlotIds(const TSlots& slots) {
    // Ids of 0 are kept, so the place in the list still tells the slot.
    std::vector<int32_t> ids;
    for (const TBattleRequestSlot& slot : slots)
        ids.push_back(slot.Id);
    return ids;
}
} // namespace

void RegisterStateSections() {
    core::StateDump().Register("play", WritePlayInfoState);
    core::StateDump().Register("map", field::WriteMapState);
    core::StateDump().Register("menu", menu::WriteMenuState);
    core::StateDump().Register("shop", menu::WriteShopState);
    core::StateDump().Register("actors", field::WriteActorState);
    core::StateDump().Register("events", field::WriteEventState);
    core::StateDump().Register("world", field::WriteWorldState);
    core::StateDump().Register("window", field::WriteWindowState);
    core::StateDump().Register("preset", field::WritePresetState);
    core::StateDump().Register("battle", battle::WriteBattleState);
}

void WritePlayInfoState(core::TStateWriter& out) {
    const TPlayInfo* play = PlayInfo;
    // Without a PlayInfo there is nothing to read, and the section stays empty.
    if (!play) return;

    out.Add("play.frames", play->FrameCount);
    char time[24];
    std::snprintf(time, sizeof time, "%u:%02u:%02u", unsigned(play->PlayTime.Hours), unsigned(play->PlayTime.Minutes),
                  unsigned(play->PlayTime.Seconds));
    out.Add("play.time", time);
    out.Add("play.money", play->Money);
    out.Add("play.preset", play->CurrentPartyPreset);
    if (play->Map) out.Add("play.map", play->Map->MapId);
    // This key is written in either case, with "none" when no scene is active; the child key below
    // appears when the scene has a child of its own.
    out.Add("play.scene", play->ActiveChild ? play->ActiveChild->ClassName() : "none");
    if (play->ActiveChild && play->ActiveChild->ActiveChild)
        out.Add("play.scene.child", play->ActiveChild->ActiveChild->ClassName());
    if (play->Transition) out.Add("play.transition", play->Transition->ClassName());
    if (play->Title) out.Add("play.title.cursor", play->Title->Cursor);
    if (play->Music) {
        out.Add("play.music.song", play->Music->CurrentBgm);
        out.Add("play.music.playing", int32_t(play->Music->BgmPlaying));
    }
    out.Add("play.battles", play->Statistics.BattleCount);
    out.Add("play.escapes", play->Statistics.EscapeCount);
    out.Add("play.defeats", play->Statistics.DefeatCount);
    out.Add("play.last_battle_result", play->LastBattleResult);
    out.Add("play.request.battle_start", play->BattleStartRequest);
    out.Add("play.request.battle_end", play->BattleEndRequest);
    out.Add("play.request.map_change", play->MapChangeRequest);
    out.Add("play.request.map_target", play->MapChangeTarget);
    out.Add("play.request.title", play->ReturnToTitleRequest);

    const TPartyState& party = play->Party;
    out.AddList("party.joined", party.Joined);
    out.AddList("party.order", party.Order);
    out.AddList("party.active", party.Active);
    out.AddList("party.reserve", party.Reserve);
    out.Add("party.members", party.MemberCount);
    for (int32_t n = 1; n <= 12; ++n) {
        const TPlayerDataObject* c = play->Characters[n].get();
        // Joined alone is not enough, since the object may be null and is dereferenced below. A
        // character that exists but has not joined is left out too.
        if (!party.Joined[n] || !c) continue;
        const std::string key = Numbered("chara", n, 2);
        out.Add(key + ".level", c->Level);
        out.Add(key + ".exp", c->Experience);
        out.Add(key + ".hp", c->HP);
        out.Add(key + ".mp", c->MP);
        out.Add(key + ".max_hp", c->MaxHP());
        out.Add(key + ".max_mp", c->MaxMP());
        out.AddList(key + ".equipment", c->Equipment);
    }

    for (int32_t s = 1; s <= core::TItemBoxObject::SlotCount; ++s) {
        const core::TItemBoxSlot& slot = play->ItemBox.Slots[s];
        // Item id 0 marks a free slot. Slot 3 holding 5 of item 12 gives "items.003" with "12 5".
        if (slot.ItemId != 0)
            out.Add(Numbered("items", s, 3), std::to_string(slot.ItemId) + " " + std::to_string(slot.Count));
    }
    // Switches start at index 0, the variables below at 1. Zero values are skipped, so a key
    // absent here means 0.
    for (int32_t s = 0; s <= 1024; ++s)
        if (play->Switches[s] != 0) out.Add(Numbered("switch", s, 4), play->Switches[s]);
    for (int32_t v = 1; v <= 128; ++v)
        if (play->Variables[v] != 0) out.Add(Numbered("var", v, 3), play->Variables[v]);

    // Written whether or not BattleStartRequest is set, so read these values together with
    // "play.request.battle_start".
    const TBattleRequest& request = play->BattleRequest;
    out.Add("battle_request.type", request.BattleType);
    out.Add("battle_request.stage", request.Stage);
    out.Add("battle_request.music", request.Music);
    out.Add("battle_request.game_over", request.GameOverOnDefeat);
    out.AddList("battle_request.party", SlotIds(request.Party));
    out.AddList("battle_request.reserve", SlotIds(request.Reserve));
    // Unlike the two lists above, enemies get one key per filled slot, and a gap shows in the
    // numbering.
    for (int32_t k = 1; k <= 32; ++k)
        if (request.Enemies[k].Id != 0) out.Add(Numbered("battle_request.enemy", k, 2), request.Enemies[k].Id);
}

} // namespace game
