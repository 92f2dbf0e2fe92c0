#include "field/uFieldInfo.h"

#include "game/uPlayInfo.h"

namespace field {

TFieldInfo* WorldMap = nullptr;

TFieldInfo::TFieldInfo() {
    WorldMap = this;
    if (auto* play = game::PlayInfo) {
        Ship.Position = core::TVec3{float(play->ShipX), float(play->ShipY), 0};
        Ship.Direction = play->ShipFacing;
    }
}

TFieldInfo::~TFieldInfo() {
    if (WorldMap == this) WorldMap = nullptr;
}

void EventProgramBoardShip() {
    if (!WorldMap) return;
    WorldMap->AboardShip = true;
    WorldMap->Ship.Visible = true;
}

} // namespace field
