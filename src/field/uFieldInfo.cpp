#include "field/uFieldInfo.h"

#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "field/uFieldChara.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

namespace field {

TFieldInfo* WorldMap = nullptr;

namespace {
// The world map's own chip set, the walking figure's graphic and the first ship's.
constexpr int32_t WorldChipSet = 0;
constexpr int32_t WalkingFigureGraphic = 31;
// The completed bridge; the player is aboard; the airship's song plays aboard.
constexpr int32_t BridgeSwitch = 58, AboardSwitch = 253, AirshipSwitch = 118;
constexpr int32_t AirshipSong = 5;
constexpr int32_t BoardFadeFrames = 30;
constexpr float BoardFadeStep = 0.05f;

bool SwitchOn(int32_t n) {
    return game::PlayInfo && game::PlayInfo->Switches[n] != 0;
}
} // namespace

TFieldInfo::TFieldInfo() : TWorldTerrain(static_cast<TMapData&>(*this)) {
    WorldMap = this;
    TFieldShipObject& ship = AddActor<TFieldShipObject>();
    Ship = &ship;
    ship.SetGraphic(ship.Row.Graphic);
    if (auto* play = game::PlayInfo) {
        ship.Position = core::TVec3{float(play->ShipX), float(play->ShipY), 0};
        ship.Direction = play->ShipFacing;
    }
}

TFieldInfo::~TFieldInfo() {
    if (WorldMap == this) WorldMap = nullptr;
}

void TFieldInfo::LoadMap(int32_t number, bool restartMusic) {
    MapId = number;
    MapName = "World";
    MapMusic = 2;
    ChipSetNumber = WorldChipSet;
    ChipBox.Load(WorldChipSet);
    TFieldCharaObject& figure = AddActor<TFieldCharaObject>();
    Player = &figure;
    figure.SetGraphic(WalkingFigureGraphic);
    figure.Position.X = float(EntryX);
    figure.Position.Y = float(EntryY);
    figure.Direction = EntryFacing;
    figure.Layer = EntryLayer;
    EncounterMax = 300 + rtl::Random(300);
    EncounterCountdown = EncounterMax;
    if (game::PlayInfo && game::PlayInfo->Music) {
        if (restartMusic) game::PlayInfo->Music->StopBGM();
        game::PlayInfo->Music->PlayBGM(MusicNumber());
    }
}

void TFieldInfo::LoadWorldMapFile(const std::string& path) {
    ClearMapFile();
    LandCells.Clear();
    SeaCells.Clear();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return;
    core::TErrorScope scope(this, "LoadWorldMapFile", core::DataFileErrorMessage());
    ReadWorldMapFile(*file);
}

void TFieldInfo::LoadTerrain() {
    LoadWorldMapFile(core::DataDir + "map\\map\\map0");
    BuildTerrainMesh(SwitchOn(BridgeSwitch));
    RaiseLandHeights();
}

void TFieldInfo::BoardShip() {
    if (!Player || !Ship || Player == Ship) return;
    AboardShip = true;
    Player->Velocity.X = Player->Velocity.Y = 0;
    WalkingFigure = Player;
    WalkingFigure->Visible = false;
    Player = Ship;
    BoardFrames = BoardFadeFrames;
    BoardStep = BoardFadeStep;
    Ship->BoardFade = 0;
    if (auto* play = game::PlayInfo) {
        play->Switches[AboardSwitch] = 1;
        if (SwitchOn(AirshipSwitch) && play->Music) play->Music->PlayBGM(AirshipSong);
    }
}

void EventProgramBoardShip() {
    if (!WorldMap || !WorldMap->Ship) return;
    WorldMap->Ship->Visible = true;
    WorldMap->BoardShip();
    WorldMap->Ship->BoardFade = 1.0f;
}

} // namespace field
