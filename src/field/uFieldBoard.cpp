// Boarding and leaving the world map's ship: the sector test ahead of the walking figure, the landing point
// ahead of the ship with the ground each ship needs there, and the 30-frame fade that ends each change.
#include "field/uFieldInfo.h"

#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

namespace {
// The harbour holds a ship; the second ship; the airship, whose song plays aboard; the player is aboard; before
// the second ship the harbour's own event answers the action button.
constexpr int32_t ShipHeldSwitch = 66, SecondShipSwitch = 99, AirshipSwitch = 118, AboardSwitch = 253;
constexpr int32_t HarbourEventSwitch = 94, HarbourEvent = 100;
constexpr int32_t AirshipSong = 5;
constexpr float BoardReach = 32.0f;
constexpr int32_t BoardFadeFrames = 30;
constexpr float BoardFadeStep = 0.05f;
// Landing and the second ship's ground: land heights and the least steepness.
constexpr float LandingLow = 9.0f, LandingHigh = 10.0f, SecondLandingHigh = 12.0f, FlatEnough = 22.0f;

bool SwitchOn(int32_t n) {
    // Without a play record a switch reads as off.
    return game::PlayInfo && game::PlayInfo->Switches[n] != 0;
}

// The landing point's offset from the ship by its facing.
core::TPointF LandingOffset(uint32_t facing) {
    // About 28 divided by the square root of 2, so a diagonal landing point lies as far from the
    // ship as a straight one: 19.796 * 1.4142 is 27.996.
    constexpr float d = 19.796f;
    switch (facing) {
    case 2:
        return {0, 28};
    case 8:
        return {0, -28};
    case 4:
        return {-28, 0};
    case 6:
        return {28, 0};
    case 3:
        return {d, d};
    case 1:
        return {-d, d};
    case 9:
        return {d, -d};
    case 7:
        return {-d, -d};
    default:
        return {0, 0};
    }
}
} // namespace

// The event's position is the top-left corner of its trigger, not the centre. Both the point and
// the corner are rounded to whole pixels before the test.
bool TFieldInfo::InsideEventTrigger(float x, float y) const {
    const core::TPoint at{int32_t(rtl::Round(x)), int32_t(rtl::Round(y))};
    for (const TEventObject* e : Events) {
        if (!e) continue;
        const core::TPoint corner{int32_t(rtl::Round(e->Position.X)), int32_t(rtl::Round(e->Position.Y))};
        const core::TRect r{corner.X, corner.Y, corner.X + e->TriggerWidth, corner.Y + e->TriggerHeight};
        if (core::PointInRect(at, r)) return true;
    }
    return false;
}

void TFieldInfo::TryBoardShip() {
    if (!SwitchOn(ShipHeldSwitch) || !Player || !Ship || Player == Ship) return;
    const float px = Player->Position.X, py = Player->Position.Y;
    const float sx = Ship->Position.X, sy = Ship->Position.Y;
    if (core::Distance2D(px, py, sx, sy) > BoardReach) return;
    if (!core::InFacingSector(uint8_t(Player->Direction), core::AngleBetween(px, py, sx, sy))) return;
    // In this stage the press never boards. It starts event 100 at page 1 if no event is running,
    // and otherwise does nothing.
    if (SwitchOn(HarbourEventSwitch) && !SwitchOn(SecondShipSwitch)) {
        if (RunningEvent == 0) {
            RunningEvent = HarbourEvent;
            RunningPage = 1;
        }
        return;
    }
    BoardShip();
}

void TFieldInfo::BoardShip() {
    if (!Player || !Ship || Player == Ship) return;
    AboardShip = true;
    // The figure is stopped while Player still points at it; from the hand-over below, Player is
    // the ship and WalkingFigure is the way back to the figure.
    Player->Velocity.X = Player->Velocity.Y = 0;
    WalkingFigure = Player;
    WalkingFigure->Visible = false;
    Player = Ship;
    // The fade runs 30 frames at 0.05 each, which would add up to 1.5. The clamp in StepBoardFade
    // holds it at 1 after about 20 frames, and the rest is a pause.
    BoardFrames = BoardFadeFrames;
    BoardStep = BoardFadeStep;
    Ship->BoardFade = 0;
    if (auto* play = game::PlayInfo) {
        play->Switches[AboardSwitch] = 1;
        if (SwitchOn(AirshipSwitch) && play->Music) play->Music->PlayBGM(AirshipSong);
    }
}

void TFieldInfo::TryLeaveShip() {
    // A running fade refuses the press, so a boarding cannot be turned round halfway.
    if (!Ship || !WalkingFigure || Player != Ship || BoardFrames > 0) return;
    const core::TPointF offset = LandingOffset(Ship->Direction);
    const float sx = Ship->Position.X, sy = Ship->Position.Y;
    const float px = sx + offset.X, py = sy + offset.Y;
    const float land = HeightAt(LandCells, px, py);
    if (SwitchOn(SecondShipSwitch)) {
        const float seaHere = HeightAt(SeaCells, sx, sy), landHere = HeightAt(LandCells, sx, sy);
        // The first test refuses any sea height above 0 under the ship. The land there must lie
        // from 9 to 10, both included.
        if (seaHere + 10.0f > 10.0f || landHere < LandingLow || landHere > LandingHigh) return;
        if (SteepnessAt(LandCells, sx, sy) < FlatEnough || SteepnessAt(SeaCells, sx, sy) < FlatEnough) return;
        if (InsideEventTrigger(sx, sy)) return;
        // The landing point is judged more loosely than the ship's own spot: sea below 2 and land
        // from 9 to just under 12. A land height of 11 passes here but would fail under the ship.
        if (HeightAt(SeaCells, px, py) + 10.0f >= 12.0f || land < LandingLow || land >= SecondLandingHigh) return;
        if (SteepnessAt(LandCells, px, py) < FlatEnough || SteepnessAt(SeaCells, px, py) < FlatEnough) return;
        if (InsideEventTrigger(px, py)) return;
    } else if (land < LandingLow || land >= LandingHigh || SteepnessAt(LandCells, px, py) < FlatEnough) {
        return;
    }
    // The hidden figure is set down now, but it becomes Player again only when the fade has ended.
    WalkingFigure->Position = core::TVec3{px, py, land};
    LeaveShip();
}

// Only the switch changes at once. AboardShip stays true and Player stays the ship during the
// fade, so RisingPose can lower the ship by the same formula that raised it.
void TFieldInfo::LeaveShip() {
    if (!Ship) return;
    Ship->Velocity = core::TVec3{};
    Ship->Acceleration = core::TVec3{};
    if (game::PlayInfo) game::PlayInfo->Switches[AboardSwitch] = 0;
    BoardFrames = BoardFadeFrames;
    BoardStep = -BoardFadeStep;
    Ship->BoardFade = 1.0f;
}

void TFieldInfo::StepBoardFade() {
    if (BoardFrames <= 0 || !Ship) return;
    --BoardFrames;
    Busy = true;
    Ship->BoardFade = std::clamp(Ship->BoardFade + BoardStep, 0.0f, 1.0f);
    if (BoardFrames > 0) return;
    // The clamp leaves exactly 0 after a leaving fade and 1 after a boarding one, so this equality
    // tells the two apart. Only leaving hands control back.
    if (Ship->BoardFade == 0 && WalkingFigure) {
        AboardShip = false;
        Ship->Velocity = core::TVec3{};
        Ship->Acceleration = core::TVec3{};
        Player = WalkingFigure;
        Player->Direction = Ship->Direction;
        Player->Layer = 1;
        Player->Visible = true;
        if (game::TPlayInfo* play = game::PlayInfo) {
            // The ship's resting place goes into the play record, from which the TFieldInfo
            // constructor places the ship again.
            play->ShipX = int32_t(rtl::Round(Ship->Position.X));
            play->ShipY = int32_t(rtl::Round(Ship->Position.Y));
            play->ShipFacing = uint8_t(Ship->Direction);
            if (SwitchOn(AirshipSwitch) && play->Music) play->Music->PlayBGM(MusicNumber());
        }
    }
    Busy = false;
}

} // namespace field
