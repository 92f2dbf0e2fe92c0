// The world map scene (map 0): a field scene over the world's terrain (its TWorldTerrain shares the scene's map
// header), with the camera's rotation and the ship, an actor of Actors that the player boards (the scene's
// AboardShip says whether the player is on board; the player actor is then the ship). Until the world map is
// built, its LoadMap makes the walking figure and loads chip set 0 without reading the terrain, and it shows an
// empty field.
#pragma once

#include "core/uObject.h"
#include "field/uFieldChara.h"
#include "field/uFieldTerrain.h"
#include "field/uMapInfo.h"

#include <cstdint>
#include <string>

namespace field {

class TFieldInfo : public TMapInfo, public TWorldTerrain {
public:
    // The ship at the position and facing kept by the root object.
    TFieldInfo();
    ~TFieldInfo() override;

    void LoadMap(int32_t number, bool restartMusic) override;
    // Reads the world map file `path` (DataDir + relative name) into the header, the encounter table and both
    // planes; a missing file is reported and leaves them empty.
    void LoadWorldMapFile(const std::string& path);
    // The world's ground as the scene needs it: "map\map\map0" read, its mesh built with the bridge that switch
    // 58 completes, then the land raised by 10, once.
    void LoadTerrain();
    // The player goes aboard: the walking figure is kept and hidden, the ship becomes the player actor and the
    // boarding fade starts.
    void BoardShip();

    // Pitch, yaw and roll in degrees.
    core::TVec3 CameraRotation{-40.0f, 0.0f, 0.0f};
    // Owned by Actors.
    TFieldCharaObject* Ship = nullptr;
    // The player's walking figure while the player actor is the ship; owned by Actors.
    TCharaObject* WalkingFigure = nullptr;
    // Frames left of the boarding or leaving fade, and the change of the ship's BoardFade per frame.
    int32_t BoardFrames = 0;
    float BoardStep = 0;
};

// The world map while it exists.
extern TFieldInfo* WorldMap;

// Puts the player aboard the world map's ship at once: the ship shows and is under way, with no fade.
void EventProgramBoardShip();

} // namespace field
