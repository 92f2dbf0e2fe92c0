// The ground of a battle: its size, the walk area fighters stand in, the floor line and depth that project the
// floor onto the screen, the friction and bounce of landings, and the camera every battle object reads.
#pragma once

#include "core/uObject.h"
#include "platform/gfx/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace battle {

class TBCharaObject;

// Picture "bg" of "battle\stage\stage<number>.spr", or none after reporting the missing file.
std::unique_ptr<platform::gfx::Texture> LoadStagePicture(int32_t number);

// A shake of the battle camera, started by bosses and spells: each frame while its count lasts the camera moves
// by the amplitude, one way on odd counts and the other on even ones, and the amplitude decays.
struct TBShake {
    float VerticalAmplitude = 0;
    int32_t VerticalCount = 0;
    float VerticalDecay = 0;
    float HorizontalAmplitude = 0;
    int32_t HorizontalCount = 0;
    float HorizontalDecay = 0;
};

class TBStageInfo : public core::TManagementObject {
public:
    // `fighters` is the scene's fighter list, which the camera frames.
    TBStageInfo(int32_t number, std::vector<TBCharaObject*>& fighters);

    void Step() override;
    // The camera: frames every fighter in camera (zoomed in on a small group, with the fighters in the lower
    // third), eases towards that frame and shakes. With no fighter in camera it keeps its last target.
    void Update() override;
    // The background stretched over the camera's view of the stage.
    void Draw() override;
    // Picture "bg" of the stage's archive "battle\stage\stage<number>.spr"; a missing one is reported.
    virtual void LoadBackground();
    // Only the layered stage changes its background (the battle's monitors ask it to); `keep` not 0 keeps it.
    virtual void ChangeBackground(int32_t /*keep*/) {}
    // Sizes, floor, areas and camera of the plain stage.
    virtual void SetupGeometry();
    // Where members who join and enemies who arrive come from.
    virtual core::TVec3 GetEntryPoint();

    // A random point of the walk area (up to 100 tries), or the origin.
    core::TVec3 RandomWalkPosition() const;

    // x within the area's left..right and z + FloorOffset within its top..bottom, edges included.
    bool InWalkArea(int32_t x, int32_t z) const;
    bool InSecondArea(int32_t x, int32_t z) const;

    int32_t Number = 0;
    std::unique_ptr<platform::gfx::Texture> Background;
    std::vector<TBCharaObject*>* Fighters = nullptr;
    core::TRect WalkArea;
    core::TRect SecondArea;
    int32_t Width = 0, Height = 0;
    // Screen y of depth 0 in stage pixels.
    int32_t FloorOffset = 0;
    int32_t Depth = 0;
    core::TRect CameraTarget;
    core::TRect Camera;
    core::TPoint CameraCentre;
    // Stage pixels to screen pixels: 640 / the camera's width.
    float Zoom = 0;
    float Friction = 0;
    float Bounce = 0;
    uint8_t EscapeSide = 0;
    // The shake the camera follows (the battle's), when there is one.
    TBShake* Shake = nullptr;

protected:
    // Sizes, floor, areas and escape side of a stage class, whose camera eases out from an empty rectangle.
    void SetGeometry(int32_t width, int32_t height, int32_t floorOffset, int32_t depth, const core::TRect& walk,
                     const core::TRect& second, uint8_t escapeSide = 0);
};

// A stage class of its own geometry; `fixedCamera` shows the whole stage at zoom 1 whatever the fighters do.
class TBStageFixedGeometry : public TBStageInfo {
public:
    TBStageFixedGeometry(int32_t number, std::vector<TBCharaObject*>& fighters);
    void SetupGeometry() override;
    void Update() override;
    core::TVec3 GetEntryPoint() override;
};

// The layered stage: it stands on stage 18's ground until it changes its background; then a floor and a
// ceiling of two scrolling tiles, tinted by a colour that wanders through eight colours every 600 frames, show
// through its own background.
class TBStage36 : public TBStageFixedGeometry {
public:
    static const core::TBlendColor StageColours[9];

    TBStage36(int32_t number, std::vector<TBCharaObject*>& fighters);
    void Update() override;
    void Draw() override;
    void LoadBackground() override;
    void ChangeBackground(int32_t keep) override;
    // One step of the colour cycle (each Update runs it).
    void CycleColour();

    uint8_t Layered = 0;
    std::unique_ptr<platform::gfx::Texture> PatternA, PatternB;
    // 256 x 256: the two tiles rendered in perspective.
    std::unique_ptr<platform::gfx::Texture> PatternTarget;
    core::TBlendColor PatternColour{};
    // Indexes 1..8 of StageColours; 0 before the first cycle.
    uint8_t TargetColour = 0, CurrentColour = 0;
    int32_t ColourTimer = 0;

private:
    void RenderPattern();
};

// The stage of `number` with its class's geometry (the plain stage for numbers without a class of their own)
// and, unless only the geometry is wanted, its background.
std::unique_ptr<TBStageInfo> MakeStage(int32_t number, std::vector<TBCharaObject*>& fighters,
                                       bool withBackground = true);

// The stage's camera as drawing reads it: its left and top, the floor line and the zoom. Without a stage the
// screen shows the stage's pixels as they are.
struct TBStageView {
    float X = 0, Y = 0, Floor = 0, Zoom = 1.0f;
};
TBStageView StageView(const TBStageInfo* stage);

} // namespace battle
