// The demo's ships on the world map: the sailing ship (graphic 20) and the airship (graphic 21), each 64 x 48
// pixels in four views (toward the viewer, left, right, away) rocking between two frames. Their character files
// give them a circle about the keel; the walk actions 1..9 rock the ship, the stand actions 11..19 hold it.
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

namespace mkdemo::field {

namespace {

using namespace mkdemo::sprites;

constexpr int32_t W = ship::FrameWidth, H = ship::FrameHeight;
constexpr float Keel = float(ship::AnchorY);
constexpr uint32_t Rim = 0x181820;
constexpr int32_t Toward = 0, Left = 1, Right = 2, Away = 3;

// The hull from the side, its bow to the left, lifted by `rock` pixels at the bow.
void SideHull(Surface& c, float rock, uint32_t wood) {
    FillPolygon(c, {{6, Keel - 12 - rock}, {58, Keel - 12 + rock}, {52, Keel + rock * 0.5f}, {14, Keel - rock * 0.5f}},
                wood);
    FillRect(c, 10, int32_t(Keel) - 13, 56, int32_t(Keel) - 11, Shade(wood, 1.3f));
}

// The hull end on: round at the water line.
void EndHull(Surface& c, float rock, uint32_t wood) {
    FillEllipse(c, 32.0f + rock, Keel - 7.0f, 12.0f, 7.0f, wood);
    FillRect(c, 20 + int32_t(rock), int32_t(Keel) - 14, 44 + int32_t(rock), int32_t(Keel) - 8, wood);
    FillRect(c, 20 + int32_t(rock), int32_t(Keel) - 14, 44 + int32_t(rock), int32_t(Keel) - 12, Shade(wood, 1.3f));
}

Surface Sailing(int32_t view, int32_t pose) {
    const float rock = pose ? 1.5f : -1.5f;
    Surface c = NewCanvas(W, H);
    if (view == Left || view == Right) {
        FillRect(c, 31, 4, 33, int32_t(Keel) - 12, 0x5A3A22); // the mast
        FillPolygon(c, {{33, 6}, {54, 28 + rock}, {33, 30}}, 0xF0ECE0);
        FillPolygon(c, {{30, 8}, {14, 29 - rock}, {30, 30}}, 0xE0DCD0);
        SideHull(c, rock, 0x8A5A32);
        if (view == Right) c = Mirrored(c);
    } else {
        FillRect(c, 31, 4, 33, int32_t(Keel) - 12, 0x5A3A22);
        FillRect(c, 18 + int32_t(rock), 8, 46 + int32_t(rock), 30, view == Toward ? 0xF0ECE0 : 0xD0CCC0);
        FillRect(c, 18 + int32_t(rock), 8, 46 + int32_t(rock), 10, 0xB03030); // the pennant's band
        EndHull(c, rock, 0x8A5A32);
    }
    AddOutline(c, Rim);
    return c;
}

Surface Airship(int32_t view, int32_t pose) {
    const float bob = pose ? 1.0f : 0.0f;
    Surface c = NewCanvas(W, H);
    const bool side = view == Left || view == Right;
    // The envelope, long from the side and round end on, with a band round it.
    FillEllipse(c, 32.0f, 14.0f + bob, side ? 28.0f : 16.0f, 12.0f, 0xC8A050);
    FillEllipse(c, 28.0f, 10.0f + bob, side ? 18.0f : 9.0f, 5.0f, 0xE8C878);
    FillRect(c, side ? 6 : 18, 14 + int32_t(bob), side ? 58 : 46, 16 + int32_t(bob), 0x8A5A32);
    // Ropes and the gondola.
    for (int32_t x : {24, 40})
        FillRect(c, x, 25 + int32_t(bob), x + 1, 34 + int32_t(bob), 0x5A3A22);
    FillRect(c, 20, 34 + int32_t(bob), 44, int32_t(Keel) - 2 + int32_t(bob), 0x8A5A32);
    if (side) {
        FillPolygon(c, {{58, 8 + bob}, {63, 4 + bob}, {63, 24 + bob}, {58, 20 + bob}}, 0xB03030); // the rudder
        if (view == Right) c = Mirrored(c);
    } else if (view == Toward) {
        FillRect(c, 26, 36 + int32_t(bob), 38, 39 + int32_t(bob), 0xF0E8A0); // the gondola's window
    }
    AddOutline(c, Rim);
    return c;
}

int32_t FrameOf(int32_t view, int32_t pose) {
    return view * 2 + pose;
}

// The view a facing shows: the diagonals take the side views.
int32_t ViewOf(int32_t facing) {
    if (facing == 1 || facing == 4 || facing == 7) return Left;
    if (facing == 3 || facing == 6 || facing == 9) return Right;
    return facing == 8 ? Away : Toward;
}

std::string Show(int32_t frame, int32_t duration) {
    return "1|" + std::to_string(frame) + " " + std::to_string(duration) + "\n";
}

std::string Action(int32_t number, const std::string& commands) {
    return std::to_string(number) + "\n" + commands + "/\n";
}

} // namespace

TMembers ShipMembers(int32_t graphic) {
    TMembers members;
    for (int32_t f = 0; f < ship::FrameCount; ++f) {
        const int32_t view = f / 2, pose = f % 2;
        members.push_back(
            {std::to_string(f), EncodeBmp24(graphic == ship::Sailing ? Sailing(view, pose) : Airship(view, pose))});
    }
    return members;
}

std::string ShipFileText(int32_t graphic) {
    std::string text = std::string("# ") + (graphic == ship::Sailing ? "the sailing ship" : "the airship") +
                       ": the collision shape about the keel\n1 0 -4 12\n# frames: index|x y w h anchor-x anchor-y\n";
    for (int32_t f = 0; f < ship::FrameCount; ++f) {
        const int32_t x = f * W;
        text += std::to_string(f) + "|" + std::to_string(x) + " 0 " + std::to_string(W) + " " + std::to_string(H) +
                " " + std::to_string(x + ship::AnchorX) + " " + std::to_string(ship::AnchorY) + "\n";
    }
    text += "*\n# 0: shown when the graphic is set\n" + Action(0, Show(FrameOf(Toward, 0), 30));
    text += "# 1..9 under way, 11..19 at rest, by facing\n";
    for (int32_t facing = 1; facing <= 9; ++facing)
        text += Action(facing, Show(FrameOf(ViewOf(facing), 0), 12) + Show(FrameOf(ViewOf(facing), 1), 12));
    for (int32_t facing = 1; facing <= 9; ++facing)
        text += Action(facing + 10, Show(FrameOf(ViewOf(facing), 0), 40) + Show(FrameOf(ViewOf(facing), 1), 40));
    return ToDataText(text + "*\n");
}

} // namespace mkdemo::field
