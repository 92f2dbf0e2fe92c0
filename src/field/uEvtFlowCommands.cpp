// The scene and flow commands of event scripts: moving actors on the map and to another map, battles, the shop,
// music and sounds, the screen fade, holding the player, other scripts and story programs, and the end of a
// script. The commands that hand the game to another scene answer false once and complete on the call after.
#include "audio/uMusic.h"
#include "field/uEventCommands.h"
#include "field/uEvtArena.h"
#include "field/uEvtPrograms.h"
#include "field/uMapInfo.h"
#include "game/uBattleRequest.h"
#include "game/uPlayInfo.h"
#include "menu/uShopInfo.h"

#include <algorithm>
#include <vector>

namespace field {

namespace {

// The value of a teleport's field: the player's when the field holds -100.
constexpr int32_t PlayersOwn = -100;

bool IsTurn(int32_t facing) {
    return facing >= 1 && facing <= 9 && facing != 5;
}

// The map scripts being run by run-event commands, innermost last, for the duration of their call.
std::vector<const TEventSourceManager*>& SubScriptsRunning() {
    static std::vector<const TEventSourceManager*> running;
    return running;
}

bool AlreadyRunning(const TMapInfo& map, const TEventSourceManager* script, const TEventSourceManager& caller) {
    if (script == &caller || script == map.RunningScript()) return true;
    return std::ranges::find(SubScriptsRunning(), script) != SubScriptsRunning().end();
}

} // namespace

bool TevtTeleport::Execute(TEventSourceManager&) {
    TMapInfo* map = CurrentMap;
    if (!map) return true;
    if (Object == -1 && game::PlayInfo) {
        game::PlayInfo->ShipX = X;
        game::PlayInfo->ShipY = Y;
        game::PlayInfo->ShipFacing = uint8_t(Facing);
    }
    // -1 names the world map's ship, and none on a town map.
    TCharaObject* actor = map->ActorOfNumber(Object, TMapInfo::TActorNumbering{.MinusOneShip = true});
    if (!actor || !map->Player) return true;
    const TCharaObject& player = *map->Player;
    actor->Position.X = X == PlayersOwn ? player.Position.X : float(X);
    actor->Position.Y = Y == PlayersOwn ? player.Position.Y : float(Y);
    actor->Layer = Layer == PlayersOwn ? player.Layer : uint8_t(Layer);
    if (IsTurn(Facing)) actor->Direction = uint32_t(Facing);
    if (map->FollowPlayer) map->ScrollView();
    return true;
}

bool TevtMapChange::Execute(TEventSourceManager&) {
    TMapInfo* map = CurrentMap;
    game::TPlayInfo* play = game::PlayInfo;
    if (!map || !play) return true;
    play->MapChangeRequest = 1;
    play->MapChangeTarget = Map;
    map->EntryX = X;
    map->EntryY = Y;
    map->EntryLayer = uint8_t(Layer);
    map->EntryFacing = Facing == 5 && map->Player ? uint8_t(map->Player->Direction) : uint8_t(Facing);
    if (map->Player) {
        map->Player->Position.X = float(X);
        map->Player->Position.Y = float(Y);
    }
    return false;
}

bool TevtBattle::Execute(TEventSourceManager&) {
    if (Requested) {
        Requested = false;
        return true;
    }
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return true;
    game::TBattleRequest request;
    FillRequestParty(request, play->Party);
    // A party number the table lacks gives a battle without enemies.
    if (play->EnemyParties.InRange(Party))
        game::FillEnemySlots(request, play->EnemyParties[Party]);
    else
        for (auto& slot : request.Enemies)
            slot = game::TBattleRequestSlot{};
    game::SetEventBattleRules(request, Type, Stage, uint8_t(Music), Escape ? 1 : 0, Continue);
    ArrangeEventBattle(Type, request);
    play->RequestBattle(request);
    Requested = true;
    return false;
}

bool TevtBGM::Execute(TEventSourceManager&) {
    game::TPlayInfo* play = game::PlayInfo;
    if (play && play->Music) {
        if (Song == 0)
            play->Music->StopBGM();
        else
            play->Music->PlayBGM(Song);
    }
    if (CurrentMap) CurrentMap->EventMusic = Song;
    return true;
}

bool TevtSound::Execute(TEventSourceManager&) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || !play->Music || !play->Music->Waves.InRange(Sound)) return true;
    audio::TMusicInfo& music = *play->Music;
    const bool loadedHere = !music.Waves[Sound];
    if (loadedHere) music.LoadWave(Sound);
    music.PlaySound(Sound, 0);
    if (loadedHere) music.FreeWave(Sound);
    return true;
}

bool TevtShop::Execute(TEventSourceManager&) {
    if (Opened) {
        Opened = false;
        return true;
    }
    if (!game::PlayInfo) return true;
    menu::OpenShop(int32_t(Items.size()), Items);
    Opened = true;
    return false;
}

bool TevtFadeOut::Execute(TEventSourceManager&) {
    if (TMapInfo* map = CurrentMap) {
        map->FadeActive = true;
        map->FadeKind = uint8_t(Colour);
        map->FadeTarget = uint8_t(Target);
        map->FadeStep = uint8_t(Step);
    }
    return true;
}

bool TevtRunProgram::Execute(TEventSourceManager& script) {
    return RunStoryProgram(Program, script, *this);
}

bool TevtRunEvent::Execute(TEventSourceManager& script) {
    TMapInfo* map = CurrentMap;
    if (!map) return true;
    if (!SubScript) {
        TEventSourceManager* named = map->Scripts.InRange(Script) ? map->Scripts[Script].get() : nullptr;
        // Running a script that already runs would run into itself: it completes at once, as a missing one does.
        if (!named || AlreadyRunning(*map, named, script)) return true;
        SubScript = named;
        SubScript->ProgramCounter = 0;
    }
    // Listed for the duration of the call, also when a command of it throws.
    struct TListed {
        explicit TListed(const TEventSourceManager* s) { SubScriptsRunning().push_back(s); }
        ~TListed() { SubScriptsRunning().pop_back(); }
    } listed(SubScript);
    const bool done = SubScript->Run(script.Event);
    if (done) SubScript = nullptr;
    return done;
}

bool TevtMoveLimit::Execute(TEventSourceManager&) {
    if (CurrentMap) CurrentMap->InputBlocked = On;
    return true;
}

bool TevtRunLimit::Execute(TEventSourceManager&) {
    TMapInfo* map = CurrentMap;
    if (Counter < Frames) {
        if (map) map->InputBlocked = true;
        ++Counter;
        return false;
    }
    Counter = 0;
    if (map) map->InputBlocked = false;
    return true;
}

bool TevtElimination::Execute(TEventSourceManager&) {
    if (CurrentMap) CurrentMap->ScriptAbort = true;
    return true;
}

} // namespace field
