// The field scene of towns and dungeons, as the root game object and the save files see it: the map number, the
// player's entry, the screen fade and tint, the view, encounters, the actors and events, and the flags by which
// the root object freezes and releases the field, and the field's windows (the windows' CurrentMessageWindow is
// the scene's SubWindow, MessageWindow1 and MessageWindow2 its two message windows); the map's header, chip set
// and layers are its TMapData. Until the field scene is built, a map is a plain floor over chip set 1 on which
// the hero walks among as many townspeople as the map's number (at most eight; without a map file nothing but
// they stop him); confirm asks for a battle, cancel changes the map, button 2 shows the windows one after
// another, the menu button opens the camp menu, F12 returns to the title.
#pragma once

#include "core/uObject.h"
#include "field/uAct.h"
#include "field/uMapFile.h"
#include "game/uFieldWindow.h"
#include "game/uFieldWindowEvents.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace field {

class TMapInfo : public core::TManagementObject, public game::TFieldWindows, public TMapData {
public:
    TMapInfo();
    ~TMapInfo() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;
    void KeyDown(uint16_t key) override;

    // Loads map `number` and places the player at the kept entry position, layer and facing.
    virtual void LoadMap(int32_t number, bool restartMusic);
    // Frees the layers and reads the map file `path` (DataDir + relative name) into the header, the encounter
    // table and new layers; a missing file is reported and leaves them empty.
    void LoadMapFile(const std::string& path);
    void LoadObjectSprites();
    void UpdateEvents();
    void RefreshEventPages();
    int32_t PlayerGraphic(int32_t preset) const;
    int32_t MusicNumber() const;
    int32_t EventCount() const;

    // The screen fade's fields together, as map changes and save files carry them.
    struct TFadeFields {
        bool Active = false;
        uint8_t Kind = 0, Target = 0, Step = 0;
        core::TBlendColor Color;
    };
    TFadeFields Fade() const { return TFadeFields{FadeActive, FadeKind, FadeTarget, FadeStep, FadeColor}; }
    void SetFade(const TFadeFields& fade);

    // Where the next LoadMap places the player.
    int32_t EntryX = 0, EntryY = 0;
    uint8_t EntryFacing = 2, EntryLayer = 1;
    bool FadeActive = false;
    uint8_t FadeKind = 0; // 1 white, any other value black
    uint8_t FadeTarget = 0, FadeStep = 0;
    core::TBlendColor FadeColor;
    // The map pixel at the screen's top-left corner, and a scripted scroll.
    int32_t ScrollX = 0, ScrollY = 0;
    int32_t ScrollStepX = 0, ScrollStepY = 0, ScrollFrames = 0;
    uint8_t FollowPlayer = 1;
    int32_t EncounterCountdown = 0;
    uint8_t EncountersOff = 0;
    // Every actor of the field in the order they were made (events in their order, the player, the followers);
    // the list owns them, each actor's ActorIndex is its place, and the references below point into it.
    std::vector<std::unique_ptr<TCharaObject>> Actors;
    TCharaObject* Player = nullptr;
    rtl::Array1<TCharaObject*, 1, 12> Followers{};
    rtl::Array1<TEventObject*, 1, 256> Events{};
    // Makes an actor of class T, lists it at the end of Actors and gives it back.
    template <typename T> T& AddActor() {
        static_assert(std::is_base_of_v<TCharaObject, T>);
        auto actor = std::make_unique<T>();
        T& added = *actor;
        added.ActorIndex = int32_t(Actors.size());
        Actors.push_back(std::move(actor));
        return added;
    }
    // Frees every actor and clears the references to them.
    void ClearActors();
    // The walk queues of the player, of every event in order, then of every follower.
    void ProcessWalkQueues();
    int32_t EventMusic = -1;
    // Set by the root object while a battle starts; the actors stand still.
    bool Frozen = false;
    // A battle was asked for: input is ignored until it is over.
    bool Busy = false;
    // The field ignores the controller; set after a scene change, released by the event pass.
    bool InputBlocked = false;
    // A save is being applied: the event pass does nothing.
    bool Loading = false;
    // World map only: the player is aboard the ship.
    bool AboardShip = false;
    int32_t Frames = 0;
    render::TGraphicSet* ObjectSprites = nullptr;
    // The windows' demonstration, started with button 2 on a stand-in map.
    std::unique_ptr<game::TWindowDemoEvent> DemoEvent;

private:
    // The actors in the order they are drawn; kept to spare the frame an allocation.
    std::vector<TCharaObject*> DrawList;
};

// The field scene made last (set by its constructor, cleared when it goes); actors, chips and events reach the
// map through it.
extern TMapInfo* CurrentMap;

} // namespace field
