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
    Player = &AddActor<TCharaObject>();
    for (int32_t f = 1; f <= 12; ++f) {
        Followers[f] = &AddActor<TCharaObject>();
        Followers[f]->Visible = false;
    }
    Player->SetGraphic(PlayerGraphic(-1));
    Player->Position.X = float(EntryX);
    Player->Position.Y = float(EntryY);
    Player->Direction = EntryFacing;
    Player->Layer = EntryLayer;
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
