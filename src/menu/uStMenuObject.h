// One of the camp menu's eight entries: its two pictures (normal and chosen) and the easing that slides it
// towards its target position, one entry starting a frame after the other.
#pragma once

#include "core/uObject.h"
#include "menu/uStCommon.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStMenuObject : public core::TPrimitiveObject {
public:
    // Entry `index` (1..8) with the pictures "<index>-0" and "<index>-1" of `pictures`.
    TStMenuObject(int32_t index, TMenuPictures& pictures);
    ~TStMenuObject() override;

    // The easing of one frame, once the start delay has passed; then the colour for Enabled.
    void Update() override;
    void Put() override {}
    // The normal or the chosen picture at the position rounded half to even.
    void Draw(bool chosen) const;
    // Where Draw puts the picture's top-left corner.
    core::TPoint DrawnPosition() const;
    // Placed at once on the target: no slide.
    void Snap();

    int32_t Index = 0;
    // Frames the entry waits after a placement before it moves; FrameCounter counts them.
    int32_t StartDelay = 0;
    std::unique_ptr<Texture> NormalPicture, ChosenPicture;
    core::TVec3 TargetPosition;
    bool Enabled = true;
};

// The easing of one coordinate towards `target`: a third of the way, at least 2 and at most 64 pixels a frame,
// landing on the target once it is nearer than 2. `velocity` is the step taken.
void EaseTowards(float& position, float& velocity, float target);

} // namespace menu
