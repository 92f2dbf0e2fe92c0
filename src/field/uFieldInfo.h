// The world map scene: a field scene with map number 0 and the ship. Until the world map is built it is the
// plain field floor with the ship's place.
#pragma once

#include "field/uMapInfo.h"

namespace field {

class TFieldInfo : public TMapInfo {
public:
    TFieldInfo();
    ~TFieldInfo() override;

    // The player is aboard the ship.
    bool Aboard = false;
    TCharaObject Ship;
};

// The world map while it exists.
extern TFieldInfo* WorldMap;

// Puts the player aboard the world map's ship at once.
void EventProgramBoardShip();

} // namespace field
