#include "battle/uBStage.h"

namespace battle {

namespace {
bool InArea(const core::TRect& area, int32_t x, int32_t z, int32_t floorOffset) {
    const int32_t y = z + floorOffset;
    return area.Left <= x && x <= area.Right && area.Top <= y && y <= area.Bottom;
}
} // namespace

TBStageInfo::TBStageInfo(int32_t number, std::vector<TBCharaObject*>& fighters) : Number(number), Fighters(&fighters) {
    SetupGeometry();
}

void TBStageInfo::Step() {
    Update();
    Draw();
}

void TBStageInfo::SetupGeometry() {
    Width = 640;
    Height = 480;
    FloorOffset = 200;
    Depth = 200;
    Friction = 0.4f;
    Bounce = 0.2f;
    WalkArea = SecondArea = core::TRect{40, 200, 600, 400};
    Camera = CameraTarget = core::TRect{0, 0, Width, Height};
    Zoom = 640.0f / float(Width);
    EscapeSide = 0;
}

bool TBStageInfo::InWalkArea(int32_t x, int32_t z) const {
    return InArea(WalkArea, x, z, FloorOffset);
}

bool TBStageInfo::InSecondArea(int32_t x, int32_t z) const {
    return InArea(SecondArea, x, z, FloorOffset);
}

TBStageView StageView(const TBStageInfo* stage) {
    if (!stage) return TBStageView{};
    return TBStageView{float(stage->Camera.Left), float(stage->Camera.Top), float(stage->FloorOffset), stage->Zoom};
}

} // namespace battle
