// The world map scene (map 0): a field scene over the world's terrain (its TWorldTerrain shares the scene's map
// header) drawn in three dimensions under a camera that orbits the player and that buttons 2 and 3 turn; the
// walking figure, or aboard the ship (an actor of Actors; the player actor is then the ship), with the boarding
// and leaving fade; the minimap with the story's destination markers; random encounters on foot.
#pragma once

#include "core/uObject.h"
#include "field/uFieldChara.h"
#include "field/uFieldTerrain.h"
#include "field/uMapInfo.h"
#include "field/uWorldDestination.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace field {

class TFieldInfo : public TMapInfo, public TWorldTerrain {
public:
    // The minimap picture, and the ship of the class switches 118 and 99 choose at the position and facing
    // kept by the root object.
    TFieldInfo();
    ~TFieldInfo() override;

    void Update() override;
    void Draw() override;
    void Input() override;
    // The camera's focus is the player, on a map without edges.
    void ScrollView() override;
    // On foot only: 1 a moved frame, reset to EncounterMin..EncounterMax; the battle turns switch 253 off.
    void CountEncounter() override;
    // The stage of the land chip under the player.
    int32_t EncounterChipStage() const override;
    // Aboard the ship's graphic; else the preset's first member (1 for preset 0), graphics 1..12 as their
    // world-map figures 31..42.
    int32_t PlayerGraphic(int32_t preset) const override;
    // 2 while switch 74 is on, else the map's song.
    int32_t MusicNumber() const override;
    // The walking figure, chip set 0, the terrain and the destinations, the background, the heights of the
    // player and the events, the windows, the countdown and the song; no followers and no event pass.
    void LoadMap(int32_t number, bool restartMusic) override;

    // Reads the world map file `path` (DataDir + relative name) into the header, the encounter table and both
    // planes; a missing file is reported and leaves them empty.
    void LoadWorldMapFile(const std::string& path);
    // The world's ground: "map\map\map0" read, its mesh built with the bridge that switch 58 completes, then
    // the land raised by 10, once.
    void LoadTerrain();
    // Destinations from "map\map\dest".
    void LoadDestinations();
    // The last destination whose conditions hold becomes the active one.
    void ChooseDestination();
    // The yaw eases a quarter of the way toward the target's, the short way round.
    void EaseCamera();
    // A frame of the boarding or leaving fade; the end of leaving gives the player the walking figure back.
    void StepBoardFade();

    // Boards when switch 66 is on and the ship lies within 32 pixels in the sector the player faces.
    void TryBoardShip();
    // The player goes aboard: the walking figure is kept and hidden, the ship becomes the player actor and the
    // boarding fade starts.
    void BoardShip();
    // Leaves at the landing point ahead of the ship when the ground there (and for the second ship, under it)
    // allows.
    void TryLeaveShip();
    void LeaveShip();

    // Whether the cell (i, j) from the camera's cell lies in the view the camera turned to.
    bool VisibleCell(int32_t i, int32_t j) const;
    // Draw's steps, in its order: the camera and the states of the 3D part, then each part under the states
    // Draw gives it.
    enum class TDrawStep { Terrain, Water, Actors, Haze, Minimap };
    void BeginDraw();
    void DrawStep(TDrawStep step);
    void DrawTerrain();
    void DrawWater();
    void DrawHaze();
    void DrawMinimap();

    // "map" of "map\map.spr".
    std::unique_ptr<render::Texture> MinimapTexture;
    // Pitch, yaw and roll in degrees; the rotation the camera eases toward; the offsets of the camera transform.
    core::TVec3 CameraRotation{-40.0f, 0.0f, 0.0f};
    core::TVec3 CameraTarget{0.0f, 0.0f, 0.0f};
    core::TVec3 CameraOffset{0.0f, 80.0f, -60.0f};
    std::vector<TWorldDestination> Destinations;
    std::optional<TWorldDestination> ActiveDestination;
    // Owned by Actors.
    TFieldCharaObject* Ship = nullptr;
    // The player's walking figure while the player actor is the ship; owned by Actors.
    TCharaObject* WalkingFigure = nullptr;
    // Frames left of the boarding or leaving fade, and the change of the ship's BoardFade per frame.
    int32_t BoardFrames = 0;
    float BoardStep = 0;

    // VisibleCell of the cells -40..40 each way round the camera's cell, row by row, as this frame's Draw found.
    static constexpr int32_t ViewReach = 40, ViewSide = 2 * ViewReach + 1;
    std::array<bool, ViewSide * ViewSide> ViewCells{};
    // The same cells by rows: row r's cells in view are the columns ViewColumns[r * ViewSide + n] (0 for -40) for
    // n below ViewColumnCounts[r], from the left.
    std::array<uint8_t, ViewSide * ViewSide> ViewColumns{};
    std::array<uint8_t, ViewSide> ViewColumnCounts{};

private:
    // Whether the point, rounded, lies in an event's trigger rectangle (edges included).
    bool InsideEventTrigger(float x, float y) const;
    // ViewCells and the lists of them for the rounded yaw, and the yaw they were made for (none before the first).
    void MakeViewCells(int64_t yaw);
    std::optional<int64_t> ViewYaw;
    // The sea-floor cells in view, in drawing order, that the first water sheet hides this frame.
    std::array<bool, ViewSide * ViewSide> HiddenSeaCells{};
};

// The world map while it exists.
extern TFieldInfo* WorldMap;

// Puts the player aboard the world map's ship at once: the ship shows and is under way, with no fade. Nothing
// without a world map.
void EventProgramBoardShip();

} // namespace field
