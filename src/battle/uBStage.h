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

class TBStageInfo : public core::TManagementObject {
public:
    // `fighters` is the scene's fighter list, which the camera frames.
    TBStageInfo(int32_t number, std::vector<TBCharaObject*>& fighters);

    void Step() override;
    void Update() override {}
    void Draw() override {}
    // Sizes, floor, areas and camera of the plain stage.
    virtual void SetupGeometry();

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
};

// The stage's camera as drawing reads it: its left and top, the floor line and the zoom. Without a stage the
// screen shows the stage's pixels as they are.
struct TBStageView {
    float X = 0, Y = 0, Floor = 0, Zoom = 1.0f;
};
TBStageView StageView(const TBStageInfo* stage);

} // namespace battle
