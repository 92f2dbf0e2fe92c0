// The demo fighter Will: stand, breathe, four walking steps, jump and strike (frames 0-7), then hurt, down,
// guard, chant, dash, crouch, rising slash, low slash and victory (8-16), his shadow (17) and the floating
// blade of his second weapon (18), on one sheet row. Each frame is cut with one extra column on either side, as
// the frame table's margin rule expects.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include "rtl/SjisText.h"

#include <cmath>

namespace mkdemo::sprites {

namespace {

constexpr int32_t PoseCount = 17;
constexpr int32_t ShadowFrame = 17, BladeFrame = 18, FrameCount = 19;
constexpr int32_t ShadowW = 40, ShadowH = 12;
constexpr int32_t FrameW = 64, FrameH = 64; // the frame on the sheet, with room for the blade in front
constexpr int32_t SheetStep = 68;           // frames lie on the sheet at x = 2 + 68 i, y = 0
constexpr int32_t AnchorX = 24, AnchorY = 62;

constexpr uint32_t Rim = 0x181820;
constexpr uint32_t Skin = 0xF0C8A8, Hair = 0x7A3C1C, Tunic = 0x2E62C8, Trousers = 0x3C4468, Boots = 0x5A3A22;
constexpr uint32_t Steel = 0xD8E0F0;

// Limb angles in degrees from straight down, positive towards the fighter's front (right).
struct TPose {
    float Bob;
    float BackThigh, BackShin, FrontThigh, FrontShin;
    float BackUpperArm, BackForearm, FrontUpperArm, FrontForearm;
    bool Blade;
};

constexpr TPose Poses[PoseCount] = {
    {0, -10, -6, 10, 4, -12, 10, 14, 40, false},        // stand
    {1, -10, -6, 10, 4, -10, 14, 12, 44, false},        // breathe
    {0, -28, -10, 24, 8, 24, 50, -20, 0, false},        // walk
    {1, -12, -30, 10, -6, 10, 30, -8, 14, false},       // walk, legs passing
    {0, 24, 8, -28, -10, -20, 0, 24, 50, false},        // walk, the other foot ahead
    {1, 10, -6, -12, -30, -8, 14, 10, 30, false},       // walk, legs passing
    {-6, -40, -100, 70, 10, -60, -20, 120, 150, false}, // jump
    {0, -30, -14, 34, 10, -30, 0, 90, 90, true},        // strike
    {2, -20, -10, 10, 4, -60, -40, -50, -30, false},    // hurt
    {14, -80, 10, 80, -10, -30, 0, 40, 60, false},      // down
    {2, -20, -10, 20, 6, 40, 120, 50, 130, false},      // guard
    {0, -10, -6, 10, 4, 150, 170, 160, 180, false},     // chant
    {3, -50, -20, 50, 20, -40, -10, 60, 80, false},     // dash
    {8, -50, 30, 50, -30, -10, 20, 20, 50, false},      // crouch
    {-2, -20, -8, 30, 8, -30, 0, 150, 160, true},       // rising slash
    {8, -50, 30, 50, -30, -20, 10, 60, 70, true},       // low slash
    {0, -10, -6, 10, 4, -12, 10, 170, 175, true},       // victory
};

TPt Limb(const TPt& from, float degrees, float length) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {from.X + length * std::sin(a), from.Y + length * std::cos(a)};
}

std::vector<TPath> Leg(const TPt& hip, float thigh, float shin) {
    const TPt knee = Limb(hip, thigh, 11.0f), ankle = Limb(knee, shin, 10.0f);
    return {{hip, knee, ankle}};
}

std::vector<TPath> Arm(const TPt& shoulder, float upper, float fore) {
    const TPt elbow = Limb(shoulder, upper, 8.0f), hand = Limb(elbow, fore, 8.0f);
    return {{shoulder, elbow, hand}};
}

void DrawLeg(Surface& c, const TPt& hip, float thigh, float shin) {
    const std::vector<TPath> leg = Leg(hip, thigh, shin);
    Stroke(c, leg, 2.6f, 1.0f, Trousers, Rim);
    const TPt ankle = leg[0].back();
    Stroke(c, {{ankle, {ankle.X + 3.5f, ankle.Y + 0.5f}}}, 2.2f, 1.0f, Boots, Rim);
}

// Picture of frame `i` as it lies on the sheet: FrameW x FrameH, anchor (AnchorX, AnchorY).
Surface Frame(int32_t i) {
    const TPose& p = Poses[i];
    Surface c = NewCanvas(FrameW, FrameH);
    const float cx = float(AnchorX) + 0.5f;
    const TPt hip{cx, 39.0f + p.Bob}, shoulder{cx + 1.0f, 25.0f + p.Bob};
    Stroke(c, Arm(shoulder, p.BackUpperArm, p.BackForearm), 2.3f, 1.0f, Shade(Skin, 0.8f), Rim);
    DrawLeg(c, hip, p.BackThigh, p.BackShin);
    Stroke(c, {{shoulder, hip}}, 5.5f, 1.0f, Tunic, Rim);
    FillRect(c, int32_t(cx) - 5, int32_t(hip.Y) - 2, int32_t(cx) + 6, int32_t(hip.Y), 0x8A6A30); // belt
    DrawLeg(c, hip, p.FrontThigh, p.FrontShin);
    const TPt head{cx + 1.0f, 15.0f + p.Bob};
    Stroke(c, {{head, head}}, 6.0f, 1.0f, Skin, Rim);
    FillPolygon(c, Join(Arc(head.X, head.Y, 7.0f, 7.0f, 200, 0, 12), {{head.X + 2.0f, head.Y - 3.0f}}), Hair);
    c.At(int32_t(head.X) + 3, int32_t(head.Y)) = Rim; // eye
    const std::vector<TPath> arm = Arm(shoulder, p.FrontUpperArm, p.FrontForearm);
    if (p.Blade) {
        const TPt hand = arm[0].back();
        Stroke(c, {{hand, {hand.X + 18.0f, hand.Y - 1.0f}}}, 1.2f, 1.0f, Steel, Rim);
    }
    Stroke(c, arm, 2.3f, 1.0f, Skin, Rim);
    return c;
}

Surface ShadowPicture() {
    Surface c = NewCanvas(ShadowW, ShadowH);
    FillEllipse(c, ShadowW / 2.0f, ShadowH / 2.0f, ShadowW / 2.0f - 1.0f, ShadowH / 2.0f - 1.0f, 0x202020);
    return c;
}

// The second weapon: a broad blade floating on its own, pointing up and forward.
Surface BladePicture() {
    Surface c = NewCanvas(FrameW, FrameH);
    Stroke(c, {{{16.0f, 54.0f}, {50.0f, 12.0f}}}, 3.0f, 1.0f, Steel, Rim);
    Stroke(c, {{{10.0f, 48.0f}, {22.0f, 60.0f}}}, 1.6f, 1.0f, 0xC8A040, Rim); // guard
    return c;
}

Surface Picture(int32_t i) {
    if (i == ShadowFrame) return ShadowPicture();
    if (i == BladeFrame) return BladePicture();
    return Frame(i);
}

int32_t SheetX(int32_t i) {
    return 2 + SheetStep * i;
}

} // namespace

TMembers CharacterMembers() {
    TMembers members;
    for (int32_t i = 0; i < FrameCount; ++i) {
        members.push_back({std::to_string(i), EncodeBmp24(WithMargin(Picture(i)))});
    }
    return members;
}

std::string CharacterFrameTable() {
    std::string text = "# Frames of the demo fighter: index|x y w h anchor-x anchor-y on the sheet\r\n";
    const char* names[FrameCount] = {"stand",  "breathe",   "walk 1",  "walk 2", "walk 3", "walk 4", "jump",
                                     "strike", "hurt",      "down",    "guard",  "chant",  "dash",   "crouch",
                                     "rise",   "low slash", "victory", "shadow", "blade"};
    for (int32_t i = 0; i < FrameCount; ++i) {
        const int32_t x = SheetX(i);
        text += "# " + std::string(names[i]) + "\r\n";
        if (i == ShadowFrame)
            text += FrameTableLine(i, x, 0, ShadowW, ShadowH, x + ShadowW / 2, ShadowH / 2);
        else
            text += FrameTableLine(i, x, 0, FrameW, FrameH, x + AnchorX, AnchorY);
    }
    return rtl::Utf8ToSjis(text + "*\r\n");
}

} // namespace mkdemo::sprites
