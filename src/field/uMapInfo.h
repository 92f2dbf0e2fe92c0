// The field scene of towns and dungeons, as the root game object and the save files see it: the map number, the
// player's start, the screen fade and tint, the view, encounters, the actors and events, and the flags by which
// the root object freezes and releases the field, and the field's windows. Until the field world is built, a map
// is a plain floor on which the player square walks; confirm asks for a battle, cancel changes the map, button 2
// shows the windows one after another, the menu button opens the camp menu, F12 returns to the title.
#pragma once

#include "core/uObject.h"
#include "field/uAct.h"
#include "game/uFieldWindow.h"
#include "game/uFieldWindowEvents.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace field {

struct TScreenFade {
    bool Active = false;
    uint8_t Kind = 0;
    uint8_t Target = 0;
    uint8_t Step = 0;
    core::TBlendColor Color;
};

class TMapInfo : public core::TManagementObject, public game::TFieldWindows {
public:
    TMapInfo();
    ~TMapInfo() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;
    void KeyDown(uint16_t key) override;

    // Loads map `number` and places the player at the kept start position, layer and facing.
    virtual void LoadMap(int32_t number, bool restartMusic);
    void LoadObjectSprites();
    void UpdateEvents();
    void RefreshEventPages();
    int32_t PlayerGraphic(int32_t preset) const;
    int32_t MusicNumber() const;
    // The chip set's textures are freed while a battle runs and loaded again after it.
    void ClearChipSet();
    void LoadChipSet(int32_t number);
    int32_t EventCount() const;

    int32_t MapNumber = 0;
    std::string MapName; // at most 48 bytes
    int32_t StartX = 0, StartY = 0;
    uint8_t StartFacing = 2, StartLayer = 1;
    TScreenFade Fade;
    core::TBlendColor Tint;
    int32_t ViewX = 0, ViewY = 0;
    int32_t ScrollVX = 0, ScrollVY = 0, ScrollFrames = 0;
    uint8_t FollowPlayer = 1;
    uint8_t MoveLimit = 0;
    int32_t EncounterCountdown = 0, EncounterMax = 0;
    uint8_t EncountersOff = 0;
    std::unique_ptr<TCharaObject> Player;
    // Player and followers.
    std::vector<TCharaObject*> Characters;
    rtl::Array1<std::unique_ptr<TEventObject>, 1, 256> Events;
    int32_t EventMusic = -1;
    bool BattlePending = false;
    bool BattleInProgress = false;
    bool InputLock = false;
    bool EventPassSuppressed = false;
    int32_t ChipSet = 0;
    bool ChipSetLoaded = false;
    int32_t Frames = 0;
    render::TGraphicSet* ObjectSprites = nullptr;
    // The windows' demonstration, started with button 2 on a stand-in map.
    std::unique_ptr<game::TWindowDemoEvent> DemoEvent;
};

} // namespace field
