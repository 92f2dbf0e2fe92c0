// The world map scene: a field scene with map 0 and the ship (the scene's AboardShip says whether the player is
// on board). Until the world map is built it is an empty field with the player, the followers and the ship's place.
#pragma once

#include "field/uMapInfo.h"

namespace field {

class TFieldInfo : public TMapInfo {
public:
    TFieldInfo();
    ~TFieldInfo() override;

    // No terrain yet: the player and the followers at the entry, and the world map's song.
    void LoadMap(int32_t number, bool restartMusic) override;

    TCharaObject Ship;
};

// The world map while it exists.
extern TFieldInfo* WorldMap;

// Puts the player aboard the world map's ship at once.
void EventProgramBoardShip();

} // namespace field
