/*
 * Writes the field's entries of the state dump as key and value pairs, reading the live game
 * objects without changing them. The map, event and actor writers reach the current map through
 * the root object, while the world writer goes through WorldMap; each adds nothing when its object
 * is missing. A value that means something only in a certain state, such as a pending map change
 * or a running event's page, comes out as 0 outside it. Floating-point values pass through one
 * formatter, so that equal numbers give equal text.
 */
#include "field/uFieldState.h"

#include "field/uFieldChara.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace field {

void WriteMapState(core::TStateWriter& out) {
    // A map found here also proves that PlayInfo exists, which is why the later lines use PlayInfo
    // without testing it again.
    const TMapInfo* map = game::PlayInfo ? game::PlayInfo->Map.get() : nullptr;
    if (!map) return;
    out.Add("map.width", map->Width);
    out.Add("map.height", map->Height);
    out.Add("map.layers", map->LayerCount);
    out.Add("map.chipset", map->ChipSetNumber);
    out.Add("map.wrap", map->Wrap);
    out.Add("map.music", map->MapMusic);
    out.Add("map.background", map->BackgroundNumber);
    out.Add("map.stage", map->MapStage);
    const core::TBlendColor& t = map->Tint;
    out.AddList("map.tint", std::initializer_list<int32_t>{t.Mode, t.A, t.R, t.G, t.B});
    out.Add("map.encounter.min", map->EncounterMin);
    out.Add("map.encounter.max", map->EncounterMax);
    out.Add("map.encounter.count", map->EncounterCount);
    out.Add("map.encounter.countdown", map->EncounterCountdown);
    out.Add("map.encounter.off", map->EncountersOff);
    out.Add("map.chips", map->ChipBox.ChipCount());
    out.AddList("map.scroll", std::initializer_list<int32_t>{map->ScrollX, map->ScrollY});
    out.AddList("map.entry",
                std::initializer_list<int32_t>{map->EntryX, map->EntryY, map->EntryFacing, map->EntryLayer});
    // The target counts only while a request stands; writing it unconditionally would show a
    // number that no pending change backs.
    out.Add("map.change", game::PlayInfo->MapChangeRequest ? game::PlayInfo->MapChangeTarget : 0);
    out.Add("map.follow", map->FollowPlayer);
    out.Add("map.frozen", map->Frozen ? 1 : 0);
    out.Add("map.busy", map->Busy ? 1 : 0);
    out.Add("map.inputblocked", map->InputBlocked ? 1 : 0);
    out.Add("map.loading", map->Loading ? 1 : 0);
    out.Add("map.action", map->ActionPressed ? 1 : 0);
    out.AddList("map.fade", std::initializer_list<int32_t>{map->FadeActive ? 1 : 0, map->FadeKind, map->FadeTarget,
                                                           map->FadeStep, map->FadeColor.A});
    out.Add("map.eventmusic", map->EventMusic);
    const audio::TMusicInfo* music = game::PlayInfo->Music.get();
    out.Add("map.song", music && music->BgmPlaying ? music->CurrentBgm : 0);
    const TEventSourceManager* script = map->RunningScript();
    out.Add("map.event.running", map->RunningEvent);
    // Page and counter are tied to RunningEvent, so a script object that exists while no event
    // runs still yields 0 for both.
    out.Add("map.event.page", map->RunningEvent != 0 ? map->RunningPage : 0);
    out.Add("map.event.pc", script && map->RunningEvent != 0 ? script->ProgramCounter : 0);
    const game::TMessageWindow* sub = map->CurrentMessageWindow;
    // Null gives 0 and the second window 2; a pointer to anything else counts as window 1 without
    // being compared.
    out.Add("map.subwindow", !sub ? 0 : sub == map->MessageWindow2.get() ? 2 : 1);
    out.Add("map.playinfowindow", map->PlayInfoWindow ? 1 : 0);
}

void WriteEventState(core::TStateWriter& out) {
    const TMapInfo* map = game::PlayInfo ? game::PlayInfo->Map.get() : nullptr;
    if (!map) return;
    // Slots are indexed by event number from 1, and empty ones are skipped, so the numbers in the
    // dump can have gaps but keep naming the same events.
    for (int32_t n = 1; n <= 256; ++n) {
        const TEventObject* e = map->Events[n];
        if (!e) continue;
        char key[16];
        std::snprintf(key, sizeof key, "event.%03d.", n);
        const std::string k = key;
        const TEventPage* page = e->Page();
        // A negative ActivePage is written as 0, the dump's sign for no page in force.
        out.Add(k + "page", std::max(e->ActivePage, 0));
        out.Add(k + "scripted", e->ScriptedWalk ? 1 : 0);
        out.Add(k + "route", page ? page->RoutePosition : 0);
        out.Add(k + "pause", e->PauseLeft);
    }
}

namespace {

// Nine significant digits are enough to tell any two different finite floats apart: 0.1f becomes
// 0.100000001, where six digits would give 0.1 and hide small drifts.
std::string Real(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

// Roles are found by comparing pointers, and the first match wins. The player test comes first, so
// a ship that has become the player actor reads "player", while the walking figure it replaced no
// longer matches there.
std::string RoleOf(const TMapInfo& map, const TCharaObject* a) {
    if (a == map.Player) return "player";
    for (int32_t n = 1; n <= 12; ++n)
        if (a == map.Followers[n]) return "follower " + std::to_string(n);
    if (const auto* e = dynamic_cast<const TEventObject*>(a)) return "event " + std::to_string(e->Index);
    return "actor";
}

} // namespace

void WriteActorState(core::TStateWriter& out) {
    const TMapInfo* map = game::PlayInfo ? game::PlayInfo->Map.get() : nullptr;
    if (!map) return;
    for (size_t i = 0; i < map->Actors.size(); ++i) {
        const TCharaObject& a = *map->Actors[i];
        char key[32];
        // The number is the position in Actors, from 0, not an event number: taking an actor out
        // of the list renames the groups of those behind it.
        std::snprintf(key, sizeof key, "actor.%03zu.", i);
        const std::string k = key;
        out.Add(k + "role", RoleOf(*map, &a));
        out.Add(k + "x", Real(a.Position.X));
        out.Add(k + "y", Real(a.Position.Y));
        out.Add(k + "z", Real(a.Position.Z));
        out.Add(k + "layer", a.Layer);
        out.Add(k + "facing", a.Direction);
        out.Add(k + "action", a.Action);
        out.Add(k + "step", a.ActionStep);
        out.Add(k + "frame", a.Frame);
        out.Add(k + "graphic", a.Graphic);
        out.Add(k + "visible", a.Visible ? 1 : 0);
        out.Add(k + "passthrough", a.PassThrough);
        out.Add(k + "speed", Real(a.Speed));
        out.Add(k + "queue", a.WalkQueue.size());
        out.Add(k + "fade", a.FadeMode);
    }
}

void WriteWorldState(core::TStateWriter& out) {
    // The sizes are last indices, so a width of 99 means 100 columns. The digests cover the planes
    // as they stand now, including any raising of the land, and not the file's numbers.
    const TFieldInfo* world = WorldMap;
    if (!world) return;
    out.AddList("world.size", std::initializer_list<int32_t>{world->Width, world->Height});
    out.Add("world.land.digest", TWorldTerrain::Digest(world->LandCells));
    out.Add("world.sea.digest", TWorldTerrain::Digest(world->SeaCells));
    out.Add("world.aboard", world->AboardShip ? 1 : 0);
    // A world without a ship simply lacks these keys; no placeholder values are written for it.
    if (const TFieldCharaObject* ship = world->Ship) {
        out.Add("world.ship.class", ship->ClassName());
        out.Add("world.ship.x", Real(ship->Position.X));
        out.Add("world.ship.y", Real(ship->Position.Y));
        out.Add("world.ship.z", Real(ship->Position.Z));
        out.Add("world.ship.facing", ship->Direction);
        out.Add("world.ship.fade", Real(ship->BoardFade));
    }
}

} // namespace field
