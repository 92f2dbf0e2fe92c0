/*
 * Sets up the world map and runs its frames. The constructor publishes the map as WorldMap and
 * makes the ship; LoadMap then adds the walking figure, terrain, destinations, events and music.
 * Afterwards Input steers Player and the camera's target, while Update eases the camera and steps
 * the boarding fade. Player points to either the figure or the ship, and AboardShip, shared with
 * the boarding code, decides what the action button does and whether encounters count. Terrain
 * must be loaded, built and raised before a height is read from it.
 */
#include "field/uFieldInfo.h"

#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "field/uFieldChara.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace field {

// Set by the constructor and cleared by the destructor of the map it points to. The figures and
// ships reach the terrain and camera through it, so they test it for null.
TFieldInfo* WorldMap = nullptr;

namespace {
// The world map's own chip set and the walking figure's graphic; the party's graphics 1..12 walk the world map
// as 31..42.
constexpr int32_t WorldChipSet = 0;
constexpr int32_t WalkingFigureGraphic = 31, WorldFigureOffset = 30;
// The completed bridge; the second and third ships; the harbour's song.
constexpr int32_t BridgeSwitch = 58, SecondShipSwitch = 99, AirshipSwitch = 118, HarbourSongSwitch = 74;
constexpr int32_t HarbourSong = 2;
// The player is aboard; random encounters are held off on every map.
constexpr int32_t AboardSwitch = 253, EncountersOffSwitch = 1023;
// The logical buttons of the world map.
constexpr int32_t ButtonAction = 0, ButtonMenu = 1, ButtonTurnLeft = 2, ButtonTurnRight = 3;
constexpr int32_t OncePerPress = 4000;
// Walking on the world map is slower than in towns.
constexpr float WorldWalkFactor = 0.75f;
// Buttons 2 and 3 pressed together within this many frames step the minimap's size; held longer they turn the
// camera, at most this many degrees ahead of its yaw.
constexpr int32_t MinimapChordFrames = 5, MaxTurnAhead = 8;

bool SwitchOn(int32_t n) {
    return game::PlayInfo && game::PlayInfo->Switches[n] != 0;
}

// An angle brought into 0..360 once each way.
float WithinTurn(float a) {
    if (a > 360.0f) return a - 360.0f;
    if (a < 0.0f) return a + 360.0f;
    return a;
}
} // namespace

TFieldInfo::TFieldInfo() : TWorldTerrain(static_cast<TMapData&>(*this)) {
    WorldMap = this;
    auto picture = std::make_unique<render::Texture>();
    const std::string spr = core::SprDir + "map\\map.spr";
    // If loading fails the texture stays null and DrawMinimap leaves the picture out. The failure
    // is not reported once a halt has been requested.
    if (render::TSpriteArchive(spr).LoadTexture(*picture, "map"))
        MinimapTexture = std::move(picture);
    else if (!core::HaltRequested)
        core::ReportFileNotFound(spr + " (map)");
    // The third ship's switch is tested first, so it wins when the second ship's switch is on as
    // well.
    if (SwitchOn(AirshipSwitch))
        Ship = &AddActor<TFieldShip3Object>();
    else if (SwitchOn(SecondShipSwitch))
        Ship = &AddActor<TFieldShip2Object>();
    else
        Ship = &AddActor<TFieldShipObject>();
    // The cast holds because each branch above creates a class derived from TWorldShip.
    Ship->SetGraphic(static_cast<TWorldShip*>(Ship)->Row.Graphic);
    if (auto* play = game::PlayInfo) {
        Ship->Position = core::TVec3{float(play->ShipX), float(play->ShipY), 0};
        Ship->Direction = play->ShipFacing;
    }
}

TFieldInfo::~TFieldInfo() {
    // If a newer map has already put itself here, destroying the old one must not clear the
    // pointer.
    if (WorldMap == this) WorldMap = nullptr;
}

// The number selects only the event file and the map's id; the terrain is map0 whatever the
// number.
void TFieldInfo::LoadMap(int32_t number, bool restartMusic) {
    TFieldCharaObject& figure = AddActor<TFieldCharaObject>();
    Player = &figure;
    figure.SetGraphic(WalkingFigureGraphic);
    figure.Position.X = float(EntryX);
    figure.Position.Y = float(EntryY);
    figure.Direction = EntryFacing;
    figure.Layer = EntryLayer;
    ChipBox.Load(WorldChipSet);

    LoadWorldMapFile(core::DataDir + "map\\map\\map0");
    MapId = number;
    ChipSetNumber = WorldChipSet;
    BuildTerrainMesh(SwitchOn(BridgeSwitch));
    LoadDestinations();
    RaiseLandHeights();
    LoadBackground();
    // Heights are read only after RaiseLandHeights; taken earlier, they would not match the land
    // the figure walks on. The events get theirs below for the same reason.
    figure.Position.Z = HeightAt(LandCells, figure.Position.X, figure.Position.Y);

    ResetEventState();
    LoadEventFile(core::DataDir + "map\\event\\event" + std::to_string(number));
    for (TEventObject* e : Events)
        if (e) e->Position.Z = HeightAt(LandCells, e->Position.X, e->Position.Y);
    DropWindowContents();
    RefreshEventPages();

    // The span is widened by one to take in both limits: with 10 and 20 this is Random(11) + 10.
    EncounterCountdown = rtl::Random(EncounterMax - EncounterMin + 1) + EncounterMin;
    if (game::PlayInfo && game::PlayInfo->Music) {
        if (restartMusic) game::PlayInfo->Music->StopBGM();
        game::PlayInfo->Music->PlayBGM(MusicNumber());
    }
}

void TFieldInfo::LoadWorldMapFile(const std::string& path) {
    // The old map and both planes are emptied before the file is opened, so a failed load leaves
    // them empty instead of keeping stale cells.
    ClearMapFile();
    LandCells.Clear();
    SeaCells.Clear();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return;
    core::TErrorScope scope(this, "LoadWorldMapFile", core::DataFileErrorMessage());
    ReadWorldMapFile(*file);
}

// Reloads the terrain alone, in the same order as LoadMap, and leaves figures, events and music as
// they are. The bridge switch is read afresh.
void TFieldInfo::LoadTerrain() {
    LoadWorldMapFile(core::DataDir + "map\\map\\map0");
    BuildTerrainMesh(SwitchOn(BridgeSwitch));
    RaiseLandHeights();
}

void TFieldInfo::LoadDestinations() {
    Destinations.clear();
    ActiveDestination.reset();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(core::DataDir + "map\\map\\dest");
    if (!file) return;
    core::TErrorScope scope(this, "LoadDestinations", core::DataFileErrorMessage());
    Destinations = ReadDestinations(*file);
}

void TFieldInfo::ScrollView() {
    if (!Player) return;
    ScrollX = int32_t(rtl::Trunc(Player->Position.X));
    ScrollY = int32_t(rtl::Trunc(Player->Position.Y));
}

// A preset of -1 means the current one. Aboard, the first ship gives 20 and the others 21,
// matching their rows. On foot, member 5 gives 35; a preset outside 1..3 or an empty place counts
// as member 1 and gives 31, and numbers above 12 pass unchanged.
int32_t TFieldInfo::PlayerGraphic(int32_t preset) const {
    const game::TPlayInfo* play = game::PlayInfo;
    if (preset == -1) preset = play ? play->CurrentPartyPreset : 0;
    if (AboardShip && Player) return dynamic_cast<const TFieldShipObject*>(Player) ? 20 : 21;
    int32_t n = 1;
    if (preset >= 1 && preset <= 3 && play) n = play->PartyPresets[preset].Members[1];
    if (n == 0) n = 1;
    return n >= 1 && n <= 12 ? n + WorldFigureOffset : n;
}

int32_t TFieldInfo::MusicNumber() const {
    return SwitchOn(HarbourSongSwitch) ? HarbourSong : MapMusic;
}

void TFieldInfo::ChooseDestination() {
    ActiveDestination.reset();
    const game::TPlayInfo* play = game::PlayInfo;
    const auto on = [play](int32_t s) { return play && play->Switches[s] != 0; };
    // The loop does not stop at a match, so the last destination whose conditions hold wins. If
    // none holds, the markers disappear.
    for (const TWorldDestination& d : Destinations)
        if (DestinationHolds(d, on)) ActiveDestination = d;
}

void TFieldInfo::EaseCamera() {
    float d = CameraTarget.Y - CameraRotation.Y;
    if (d == 0) return;
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    // Each frame covers a quarter of the shorter way round, and the last degree is taken in one
    // step. From 350 towards 10 the difference of -340 becomes 20, so the yaw goes to 355.
    CameraRotation.Y = std::fabs(d) > 1.0f ? CameraRotation.Y + d / 4.0f : CameraTarget.Y;
    CameraRotation.Y = WithinTurn(CameraRotation.Y);
}

void TFieldInfo::Update() {
    TMapInfo::Update();
    ChooseDestination();
    EaseCamera();
    StepBoardFade();
}

void TFieldInfo::Input() {
    input::TInputData* in = PollFieldInput();
    game::TPlayInfo* play = game::PlayInfo;
    if (!in || !Player) return;

    // Steps waiting in WalkQueue take precedence over the buttons. The factor also slows the
    // ships: a speed of 6 becomes 4.5.
    if (Player->WalkQueue.empty()) Player->Walk(in->Direction, Player->Speed * WorldWalkFactor);
    ActionPressed = in->ButtonPressed(ButtonAction, OncePerPress);
    if (ActionPressed) {
        if (AboardShip)
            TryLeaveShip();
        else
            TryBoardShip();
    }
    if (in->ButtonPressed(ButtonMenu, OncePerPress) && play && play->StatusInfo) OpenCampMenu(*in);

    const input::TButtonState& left = *in->Logical[ButtonTurnLeft];
    const input::TButtonState& right = *in->Logical[ButtonTurnRight];
    if (left.Down && right.Down && left.Held <= MinimapChordFrames && right.Held <= MinimapChordFrames && play) {
        uint8_t& size = play->Options.MinimapSize;
        // The sizes run 1, 2, 3, 4 and back to 1, the setting at which DrawMinimap draws nothing.
        size = size >= 4 ? 1 : uint8_t(size + 1);
        in->ResetButtons();
    }
    if (left.Down) {
        CameraTarget = CameraRotation;
        // The target starts from the present yaw each frame, so it never runs far ahead: 3 frames
        // held give 3 degrees, 20 give 8. EaseCamera then closes a quarter of that.
        CameraTarget.Y += float(std::min(left.Held, MaxTurnAhead));
        if (CameraTarget.Y > 360.0f) CameraTarget.Y -= 360.0f;
    }
    // With both buttons down this branch wins, because it starts again from CameraRotation and
    // overwrites the left turn's target.
    if (right.Down) {
        CameraTarget = CameraRotation;
        CameraTarget.Y -= float(std::min(right.Held, MaxTurnAhead));
        if (CameraTarget.Y < 0.0f) CameraTarget.Y += 360.0f;
    }
}

void TFieldInfo::CountEncounter() {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || !Player || EncountersOff || AboardShip) return;
    if (play->Switches[EncountersOffSwitch] != 0) return;
    // Only frames in which the player moved are counted, so standing still or running an event
    // does not bring a battle nearer.
    if (!Player->Moved || EncounterCount == 0 || RunningEvent > 0) return;
    EncounterCountdown -= 1;
    if (EncounterCountdown > 0) return;
    // The next countdown is drawn before the battle starts, and Moved is cleared so that the same
    // step is not counted twice.
    EncounterCountdown = rtl::Random(EncounterMax - EncounterMin + 1) + EncounterMin;
    Player->Moved = false;
    StartRandomBattle();
    play->Switches[AboardSwitch] = 0;
}

int32_t TFieldInfo::EncounterChipStage() const {
    if (!Player) return 0;
    const int32_t cellX = rtl::Div(int32_t(rtl::Trunc(Player->Position.X)), CellSize);
    const int32_t cellY = rtl::Div(int32_t(rtl::Trunc(Player->Position.Y)), CellSize);
    const render::TTerrainCell* cell = LandCells.Find(cellX, cellY);
    // A missing cell or chip gives stage 0.
    const TMapChipObject* chip = cell ? ChipBox.Chip(cell->Chip) : nullptr;
    return chip ? chip->EncounterStage : 0;
}

void EventProgramBoardShip() {
    if (!WorldMap || !WorldMap->Ship) return;
    WorldMap->Ship->Visible = true;
    WorldMap->BoardShip();
    // This must follow BoardShip, which sets the fade to 0. At 1 the ship is at its full height at
    // once, while the 30 frames still run with the clamp holding the value.
    WorldMap->Ship->BoardFade = 1.0f;
}

} // namespace field
