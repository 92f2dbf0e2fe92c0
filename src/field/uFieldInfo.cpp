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

void TFieldInfo::LoadMap(int32_t number, bool restartMusic) {
    ClearActors();
    ClearMapFile();
    MapId = number;
    MapMusic = 2;
    MakePlayerAndFollowers();
    if (auto* play = game::PlayInfo; play && play->Music) {
        if (restartMusic) play->Music->StopBGM();
        play->Music->PlayBGM(MusicNumber());
    }
}

void EventProgramBoardShip() {
    if (!WorldMap) return;
    WorldMap->AboardShip = true;
    WorldMap->Ship.Visible = true;
}

} // namespace field
