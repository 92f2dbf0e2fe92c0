// The first demo enemy: a horned green imp in twelve poses (stand, breathe, two walking steps, crouch, fall,
// dash, hurt, lying down, guard, chant, air recovery) and its shadow. Each pose is drawn about the feet and turned and
// moved as a whole, so the lying and tumbling frames are the same figure on its back and upside down.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <cmath>

namespace mkdemo::sprites {

namespace {

constexpr int32_t FrameCount = 12;
constexpr int32_t FrameW = 56, FrameH = 64;
constexpr float FeetX = 28.0f, FeetY = 62.0f;

constexpr uint32_t Rim = 0x142010;
constexpr uint32_t Skin = 0x6CA040, Belly = 0xC8D890, Horn = 0xE8E0C8, Eye = 0xF0E040, Loincloth = 0x8A3A2A;
constexpr uint32_t Glow = 0x90D0FF;

// Angles in degrees from straight down, positive towards the imp's front (right); Turn turns the whole
// figure about its feet, positive leaning forward.
struct TPose {
    float Turn, ShiftX, ShiftY;
    float BackLeg, FrontLeg;
    float BackArm, FrontArm;
    float Squash;
    bool Chant;
};

constexpr TPose Poses[FrameCount] = {
    {0, 0, 0, -8, 8, -20, 20, 1.0f, false},         // stand
    {0, 0, 1, -8, 8, -16, 24, 0.94f, false},        // breathe
    {4, 0, 0, -30, 26, 30, -26, 1.0f, false},       // walk, front foot ahead
    {4, 0, -1, 20, -18, -22, 24, 1.0f, false},      // walk, back foot ahead
    {0, 0, 3, -40, 40, -50, 50, 0.8f, false},       // crouch for a jump or a landing
    {0, 0, 0, -20, 30, -120, 130, 1.05f, false},    // falling, arms up
    {24, 0, 0, -50, 40, -70, 80, 1.0f, false},      // dash, leaning in
    {-22, -2, 0, -10, 30, -140, -100, 1.0f, false}, // hurt, thrown back
    {-90, 20, -9, 0, 10, -160, -150, 0.9f, false},  // lying on its back
    {-4, 0, 0, -14, 14, 70, 100, 0.95f, false},     // guard, arms crossed in front
    {0, 0, 0, -10, 10, -150, 150, 1.0f, true},      // chant, arms raised round a glow
    {180, 0, -44, 100, 100, 80, 90, 0.8f, false},   // air recovery, tumbling
};

// Places the figure's own points (feet at the origin, y down) on the frame.
struct TPlace {
    float Sin, Cos, X, Y;
    TPt operator()(float x, float y) const { return {X + x * Cos - y * Sin, Y + x * Sin + y * Cos}; }
};

TPlace PlaceOf(const TPose& p) {
    const float a = p.Turn * 3.14159265f / 180.0f;
    return {std::sin(a), std::cos(a), FeetX + p.ShiftX, FeetY + p.ShiftY};
}

TPt Limb(const TPlace& at, float x, float y, float degrees, float length) {
    const float a = degrees * 3.14159265f / 180.0f;
    return at(x + length * std::sin(a), y + length * std::cos(a));
}

TPath Ellipse(const TPlace& at, float cx, float cy, float rx, float ry) {
    TPath p;
    for (const TPt& q : Arc(cx, cy, rx, ry, 0, 360, 40))
        p.push_back(at(q.X, q.Y));
    return p;
}

Surface Frame(int32_t i) {
    const TPose& p = Poses[i];
    const TPlace at = PlaceOf(p);
    Surface c = NewCanvas(FrameW, FrameH);
    const float bodyY = -17.0f, bodyRy = 9.5f * p.Squash;
    // The back limbs first, darker, then the body, the front limbs and the head over them.
    Stroke(c, {{at(-4, -10), Limb(at, -4, -10, p.BackLeg, 10)}}, 2.6f, 1.0f, Shade(Skin, 0.75f), Rim);
    Stroke(c, {{at(-7, -22), Limb(at, -7, -22, p.BackArm, 10)}}, 2.2f, 1.0f, Shade(Skin, 0.75f), Rim);
    FillPolygon(c, Ellipse(at, 0, bodyY, 10.0f, bodyRy), Skin);
    FillPolygon(c, Ellipse(at, 2, bodyY + 2, 6.5f, bodyRy * 0.6f), Belly);
    FillPolygon(c, {at(-9, -10), at(9, -10), at(6, -5), at(-6, -5)}, Loincloth);
    Stroke(c, {{at(4, -10), Limb(at, 4, -10, p.FrontLeg, 10)}}, 2.6f, 1.0f, Skin, Rim);
    const float headY = bodyY - bodyRy - 6.0f;
    FillPolygon(c, Ellipse(at, 2, headY, 7.5f, 7.0f), Skin);
    FillPolygon(c, {at(-4, headY - 5), at(-7, headY - 12), at(-1, headY - 6)}, Horn);
    FillPolygon(c, {at(5, headY - 6), at(8, headY - 13), at(9, headY - 4)}, Horn);
    const TPt eye = at(6, headY - 1);
    FillEllipse(c, eye.X, eye.Y, 1.6f, 1.6f, Eye);
    const TPt mouth = at(7, headY + 4);
    c.At(int32_t(mouth.X), int32_t(mouth.Y)) = Rim;
    Stroke(c, {{at(7, -22), Limb(at, 7, -22, p.FrontArm, 10)}}, 2.2f, 1.0f, Skin, Rim);
    if (p.Chant) {
        const TPt hands = at(0, headY - 12);
        FillEllipse(c, hands.X, hands.Y, 4.0f, 4.0f, Glow);
        FillEllipse(c, hands.X, hands.Y, 1.8f, 1.8f, 0xFFFFFF);
    }
    AddOutline(c, Rim);
    return c;
}

// The shadow on the floor under the feet, frame 12: an ellipse the battle darkens the ground with.
Surface Shadow() {
    Surface c = NewCanvas(40, 12);
    FillEllipse(c, 20, 6, 19.5f, 5.5f, 0x808080);
    return c;
}

} // namespace

TMembers EnemyMembers() {
    TMembers members;
    for (int32_t i = 0; i < FrameCount; ++i)
        members.push_back({std::to_string(i), EncodeBmp24(WithMargin(Frame(i)))});
    members.push_back({std::to_string(FrameCount), EncodeBmp24(WithMargin(Shadow()))});
    return members;
}

} // namespace mkdemo::sprites
