// The demo's field figures: the hero (graphic 1, and graphic 31 on the world map) and two townspeople (graphics 2
// and 3), each 32 x 48 pixels in four views (facing the viewer, left, right, away) standing and in two walking
// steps, and a greeting. Their character files give the hero a circle, the townswoman a rectangle and the old man
// a circle; the walk actions 1..9 step between two frames, the stand actions 11..19 hold one, and two more actions
// show a glow (by a colour command) and a turn on the spot (looping by a goto).
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

namespace mkdemo::field {

namespace {

using namespace mkdemo::sprites;

constexpr int32_t W = chara::FrameWidth, H = chara::FrameHeight;
constexpr float FeetY = float(chara::AnchorY);
constexpr uint32_t Rim = 0x181820, Eye = 0x20202C;

struct TLook {
    uint32_t Skin, Hair, Top, Bottom, Shoes, Trim;
    bool LongHair, Dress;
};

constexpr TLook Looks[chara::Count] = {
    {0xF0C8A8, 0x7A3C1C, 0x2E62C8, 0x3C4468, 0x5A3A22, 0xE8C860, false, false}, // the hero
    {0xF4D0B4, 0xD0A040, 0x4C9A5A, 0x3A6A44, 0x6A4A2A, 0xF0F0E0, true, true},   // the townswoman
    {0xE0B894, 0xB0B0B8, 0xB0502C, 0x5A4636, 0x4A3020, 0xE0C8A0, false, false}, // the old man
};

// How far each foot is lifted and swung (side views) in a pose.
struct TStride {
    float LiftA, LiftB, SwingA, SwingB, Bob;
};

TStride StrideOf(int32_t pose) {
    switch (pose) {
    case chara::StepA:
        return {2.0f, 0.0f, -3.0f, 3.0f, -1.0f};
    case chara::StepB:
        return {0.0f, 2.0f, 3.0f, -3.0f, -1.0f};
    default:
        return {0.0f, 0.0f, -1.0f, 1.0f, 0.0f};
    }
}

void Leg(Surface& c, const TLook& look, float hipX, float hipY, float footX, float lift) {
    const float ankleY = FeetY - 2.0f - lift;
    Stroke(c, {{{hipX, hipY}, {footX, ankleY}}}, 1.8f, 0.0f, look.Bottom, look.Bottom);
    FillEllipse(c, footX, ankleY + 1.0f, 2.4f, 1.4f, look.Shoes);
}

void Arm(Surface& c, const TLook& look, TPt shoulder, TPt hand) {
    Stroke(c, {{shoulder, hand}}, 1.6f, 0.0f, look.Top, look.Top);
    FillEllipse(c, hand.X, hand.Y, 1.4f, 1.4f, look.Skin);
}

void Torso(Surface& c, const TLook& look, float left, float right, float top) {
    const float hem = look.Dress ? 40.0f : 35.0f, flare = look.Dress ? 2.5f : 0.0f;
    FillPolygon(c, {{left, top}, {right, top}, {right + flare, top + hem - 22.0f}, {left - flare, top + hem - 22.0f}},
                look.Top);
    FillRect(c, int32_t(left), int32_t(top) + 10, int32_t(right), int32_t(top) + 11, look.Trim); // belt or sash
}

// Facing the viewer (or away from him): both legs and arms side by side.
Surface Front(const TLook& look, int32_t pose, bool away, bool greeting) {
    const TStride s = StrideOf(pose);
    Surface c = NewCanvas(W, H);
    const float top = 22.0f + s.Bob;
    Leg(c, look, 13.5f, top + 11.0f, 13.0f, s.LiftA);
    Leg(c, look, 18.5f, top + 11.0f, 19.0f, s.LiftB);
    if (away && look.LongHair) FillRect(c, 10, int32_t(top) - 8, 22, int32_t(top) + 5, look.Hair);
    Torso(c, look, 10.5f, 21.5f, top);
    Arm(c, look, {10.0f, top + 1.0f}, {8.5f, top + 10.0f - s.LiftB});
    Arm(c, look, {22.0f, top + 1.0f}, greeting ? TPt{26.0f, top - 8.0f} : TPt{23.5f, top + 10.0f - s.LiftA});
    const float headY = 14.0f + s.Bob;
    if (away) {
        FillEllipse(c, 16.0f, headY, 7.0f, 7.0f, look.Hair);
    } else {
        FillEllipse(c, 16.0f, headY - 1.0f, 7.5f, 6.5f, look.Hair);
        FillEllipse(c, 16.0f, headY + 1.5f, 6.0f, 5.0f, look.Skin);
        if (look.LongHair) {
            FillRect(c, 9, int32_t(headY) - 2, 11, int32_t(headY) + 8, look.Hair);
            FillRect(c, 21, int32_t(headY) - 2, 23, int32_t(headY) + 8, look.Hair);
        }
        c.At(13, int32_t(headY) + 1) = Eye;
        c.At(18, int32_t(headY) + 1) = Eye;
    }
    AddOutline(c, Rim);
    return c;
}

// Facing left; the right view is its mirror.
Surface Side(const TLook& look, int32_t pose) {
    const TStride s = StrideOf(pose);
    Surface c = NewCanvas(W, H);
    const float top = 22.0f + s.Bob;
    Leg(c, look, 16.5f, top + 11.0f, 16.0f + s.SwingB, s.LiftB);
    Arm(c, look, {17.0f, top + 1.0f}, {17.0f - s.SwingB, top + 10.0f});
    if (look.LongHair) FillRect(c, 16, int32_t(top) - 8, 22, int32_t(top) + 4, look.Hair);
    Torso(c, look, 12.5f, 20.0f, top);
    Leg(c, look, 15.5f, top + 11.0f, 16.0f + s.SwingA, s.LiftA);
    Arm(c, look, {15.5f, top + 1.0f}, {15.5f - s.SwingA, top + 10.0f});
    const float headY = 14.0f + s.Bob;
    FillEllipse(c, 15.5f, headY, 6.5f, 7.0f, look.Skin);
    FillEllipse(c, 17.5f, headY - 2.0f, 6.0f, 5.5f, look.Hair);
    c.At(11, int32_t(headY) + 1) = Eye;
    AddOutline(c, Rim);
    return c;
}

Surface Paint(const TLook& look, int32_t frame) {
    if (frame == chara::GreetingFrame) return Front(look, chara::Stand, false, true);
    const int32_t view = frame / chara::PoseCount, pose = frame % chara::PoseCount;
    switch (view) {
    case chara::Left:
        return Side(look, pose);
    case chara::Right:
        return Mirrored(Side(look, pose));
    default:
        return Front(look, pose, view == chara::Away, false);
    }
}

// The look of a graphic: the world map's walking figure is the hero.
int32_t LookOf(int32_t graphic) {
    return graphic == chara::WorldHero ? 0 : graphic - 1;
}

// The view a facing shows: the diagonals take the side views.
int32_t ViewOf(int32_t facing) {
    if (facing == 1 || facing == 4 || facing == 7) return chara::Left;
    if (facing == 3 || facing == 6 || facing == 9) return chara::Right;
    return facing == 8 ? chara::Away : chara::Toward;
}

std::string Action(int32_t number, const std::string& commands) {
    return std::to_string(number) + "\n" + commands + "/\n";
}

std::string Show(int32_t frame, int32_t duration) {
    return "1|" + std::to_string(frame) + " " + std::to_string(duration) + "\n";
}

} // namespace

int32_t chara::FrameOf(int32_t view, int32_t pose) {
    return view * PoseCount + pose;
}

TMembers CharaMembers(int32_t graphic) {
    TMembers members;
    for (int32_t f = 0; f < chara::FrameCount; ++f)
        members.push_back({std::to_string(f), EncodeBmp24(Paint(Looks[LookOf(graphic)], f))});
    return members;
}

std::string CharaFileText(int32_t graphic) {
    static const char* const Names[chara::Count] = {"the hero", "the townswoman", "the old man"};
    static const char* const Shapes[chara::Count] = {"1 0 -3 10", "2 -10 -8 20 10", "1 0 -2 9"};
    std::string text = "# " + std::string(Names[LookOf(graphic)]) + ": the collision shape about the feet\n";
    text += std::string(Shapes[LookOf(graphic)]) + "\n# frames: index|x y w h anchor-x anchor-y\n";
    for (int32_t f = 0; f < chara::FrameCount; ++f) {
        const int32_t x = f * W;
        text += std::to_string(f) + "|" + std::to_string(x) + " 0 " + std::to_string(W) + " " + std::to_string(H) +
                " " + std::to_string(x + chara::AnchorX) + " " + std::to_string(chara::AnchorY) + "\n";
    }
    text += "*\n# 0: shown when the graphic is set\n";
    text += Action(0, Show(chara::FrameOf(chara::Toward, chara::Stand), 30));
    text += "# 1..9 walk, 11..19 stand, by facing\n";
    for (int32_t facing = 1; facing <= 9; ++facing) {
        const int32_t view = ViewOf(facing);
        text += Action(facing, Show(chara::FrameOf(view, chara::StepA), chara::StepFrames) +
                                   Show(chara::FrameOf(view, chara::StepB), chara::StepFrames));
    }
    for (int32_t facing = 1; facing <= 9; ++facing)
        text += Action(facing + 10, Show(chara::FrameOf(ViewOf(facing), chara::Stand), 60));
    text += "# a greeting in a glow, back to plain colour at its end\n";
    text +=
        Action(chara::GlowAction, "40|6 255 255 255 255\n" + Show(chara::GreetingFrame, 20) + "40|1 255 255 255 255\n" +
                                      Show(chara::FrameOf(chara::Toward, chara::Stand), 10));
    text += "# a turn on the spot that starts again by itself\n";
    std::string turn;
    for (int32_t view : {chara::Toward, chara::Left, chara::Away, chara::Right})
        turn += Show(chara::FrameOf(view, chara::Stand), 6);
    text += Action(chara::TurnAction, turn + "6|" + std::to_string(chara::TurnAction) + " 0\n");
    return ToDataText(text + "*\n");
}

} // namespace mkdemo::field
