/*
 * Paints the title background and the transitions' tile pixel by pixel and puts them, encoded as
 * 24-bit BMPs, into an archive's member list. The background is built back to front on one canvas:
 * sky and stars, moon, far hill, castle, near hill, name, ornament. Later painters cover or tint
 * what earlier ones left, so their order in TitleBack is the depth order. The star generator
 * starts from a constant, so repeated runs place the stars alike.
 */
#include "DemoTitle.h"

#include "../sprites/DemoPaint.h"

#include <algorithm>
#include <cmath>

namespace mkdemo::title {

namespace {
using namespace mkdemo::sprites;

constexpr int32_t Width = 640, Height = 480;

// The same generator as the game's, so the stars lie where they always did.
struct TStarRandom {
    uint32_t State;
    uint32_t Next(uint32_t range) {
        State = State * 134775813u + 1;
        // Scales the whole state to 0 .. range - 1 by keeping the product's upper 32 bits: a state
        // of 0x80000000 with range 640 gives 320. The product needs 64 bits, while the state
        // itself is meant to wrap at 32.
        return uint32_t((uint64_t(State) * range) >> 32);
    }
};

// Two gradients that meet in 0x1C2058 at row 250, so no seam shows. The second reaches its end
// colour at row 250 + 130 = 380 and is held there by the min.
uint32_t SkyAt(int32_t y) {
    if (y < 250) return Mix(0x050822, 0x1C2058, float(y) / 250.0f);
    return Mix(0x1C2058, 0x6A4674, std::min(1.0f, float(y - 250) / 130.0f));
}

void PaintSky(Surface& c) {
    for (int32_t y = 0; y < Height; ++y)
        FillRect(c, 0, y, Width, y + 1, SkyAt(y));
    TStarRandom r{20260417u};
    for (int32_t i = 0; i < 220; ++i) {
        // Each star takes three numbers in the order x, y, brightness. Another draw in between, or
        // a changed order, would move the stars that follow.
        const int32_t x = int32_t(r.Next(Width)), y = int32_t(r.Next(300));
        const float bright = float(r.Next(100)) / 100.0f;
        c.At(x, y) = Mix(c.At(x, y), 0xFFFFFF, 0.35f + 0.65f * bright);
        // Brightness comes in hundredths, so 0.94 to 0.99 pass. The arms need no test against the
        // bottom edge, because y is at most 299.
        if (bright > 0.93f) // the brightest stars get a small cross
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (x + dx >= 0 && x + dx < Width && y + dy >= 0)
                    c.At(x + dx, y + dy) = Mix(c.At(x, y), 0x9098C8, 0.5f);
    }
}

// Needs the sky already painted, since the halo is mixed into the pixels it finds, while the disc
// replaces them, stars included.
void PaintMoon(Surface& c, float cx, float cy, float radius) {
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d <= radius) {
                // Lit from the left: brighter towards the upper left limb.
                const float shade = std::clamp(1.0f - (float(x) - cx + float(y) - cy) / (3.0f * radius), 0.7f, 1.1f);
                c.At(x, y) = Shade(0xE8E2C0, shade);
            } else if (d < radius * 3.0f) {
                // Falls from 1 at the limb to 0 at three radii, and squaring it makes the halo
                // fade quickly. For radius 26 it ends 78 pixels from the centre; halfway, at 52,
                // the tint is 0.45 * 0.25, about 0.11.
                const float glow = (radius * 3.0f - d) / (radius * 2.0f);
                c.At(x, y) = Mix(c.At(x, y), 0x8088B8, 0.45f * glow * glow);
            }
        }
    // The spots are placed in plain pixels and do not scale with the radius.
    FillEllipse(c, cx - 8, cy + 6, 7, 6, 0xCCC6A6);
    FillEllipse(c, cx + 9, cy - 9, 5, 4, 0xD2CCAC);
    FillEllipse(c, cx + 6, cy + 14, 4, 3, 0xCFC9A9);
}

// The path starts and ends on the canvas's bottom edge, so filling it gives solid ground below the
// crest. The crest stays within 1.45 * height of base: for 318 and 26 that is about 280 to 356,
// which is why the far hill's gradient starts at row 280.
TPath Ridge(float base, float height, float wave1, float wave2, float phase) {
    TPath ridge{{0, float(Height)}};
    for (int32_t x = 0; x <= Width; x += 8) {
        const float fx = float(x);
        ridge.push_back(
            {fx, base - height * std::sin(fx / wave1 + phase) - height * 0.45f * std::sin(fx / wave2 + 2 * phase)});
    }
    ridge.push_back({float(Width), float(Height)});
    return ridge;
}

// A castle on the far hill, below the name: keep, towers with pointed roofs and a few lit windows.
void PaintCastle(Surface& c) {
    constexpr uint32_t Stone = 0x10142A, Roof = 0x181A36, Light = 0xF4C868;
    constexpr int32_t Foot = 356;
    FillRect(c, 92, 288, 180, Foot, Stone);
    for (int32_t x = 92; x < 180; x += 10)
        FillRect(c, x, 282, x + 6, 288, Stone); // battlements
    struct TTower {
        int32_t Left, Right, Top;
    };
    for (const TTower t : {TTower{78, 98, 262}, TTower{122, 148, 232}, TTower{174, 194, 254}}) {
        FillRect(c, t.Left, t.Top, t.Right, Foot, Stone);
        const float mid = float(t.Left + t.Right) / 2.0f;
        FillPolygon(
            c, {{float(t.Left) - 3, float(t.Top)}, {mid, float(t.Top) - 28}, {float(t.Right) + 3, float(t.Top)}}, Roof);
        FillRect(c, int32_t(mid) - 2, t.Top + 10, int32_t(mid) + 2, t.Top + 17, Light);
    }
    // Runs to row 206, past the roof's tip at 232 - 28 = 204, so that no gap shows between pole
    // and roof.
    FillRect(c, 134, 192, 136, 206, Stone); // the flagpole of the keep
    FillPolygon(c, {{136, 193}, {150, 197}, {136, 201}}, 0xB03040);
    for (auto [x, y] : {std::pair{104, 306}, {116, 322}, {158, 310}, {168, 326}})
        FillRect(c, x, y, x + 4, y + 6, Light);
}

// Letter strokes in a box 42 wide and 72 high.
std::vector<TPath> Letter(char ch) {
    switch (ch) {
    case 'K':
        return {{{0, 0}, {0, 72}}, {{40, 0}, {3, 38}}, {{14, 26}, {42, 72}}};
    case 'O':
        return {Arc(21, 36, 20, 35, 0, 360, 40)};
    case 'R':
        // The bowl leaves the top bar at (22, 0), turns around (22, 18) and returns to the stem at
        // half height, where the leg starts.
        return {Join({{0, 72}, {0, 0}, {22, 0}}, Join(Arc(22, 18, 18, 18, 90, -90, 16), {{0, 36}})),
                {{18, 36}, {42, 72}}};
    case 'V':
        return {{{0, 0}, {21, 72}, {42, 0}}};
    case 'A':
        return {{{0, 72}, {21, 0}, {42, 72}}, {{9, 46}, {33, 46}}};
    case 'L':
        return {{{0, 0}, {0, 72}, {40, 72}}};
    case 'U':
        return {Join({{0, 0}}, Join(Arc(21, 48, 21, 24, 180, 360, 20), {{42, 0}}))};
    case 'N':
        return {{{0, 72}, {0, 0}, {42, 72}, {42, 0}}};
    case 'E':
        return {{{40, 0}, {0, 0}, {0, 72}, {40, 72}}, {{0, 36}, {32, 36}}};
    default:
        // An unknown character has no strokes but still takes up its advance, so it leaves a gap
        // in the name.
        return {};
    }
}

// The game's name in gold with a dark rim and a drop shadow, centred at `top`.
void PaintLogo(Surface& c, const char* name, int32_t top) {
    constexpr float Advance = 58, HalfWidth = 5.5f, Rim = 2.5f;
    const int32_t letters = int32_t(std::char_traits<char>::length(name));
    const float textWidth = Advance * float(letters - 1) + 42;
    // Wider than half a stroke plus the rim, 5.5 + 2.5 = 8, so the outlines are not cut off at the
    // mask's edge.
    const int32_t margin = 12;
    Surface mask = NewCanvas(int32_t(textWidth) + 2 * margin, 72 + 2 * margin);
    std::vector<TPath> strokes;
    for (int32_t i = 0; i < letters; ++i)
        for (TPath path : Letter(name[i])) {
            for (TPt& p : path)
                p = {p.X + float(margin) + Advance * float(i), p.Y + float(margin)};
            strokes.push_back(path);
        }
    // White inside, fading to the rim's 1 over the stroke's last pixel: the fill's share of each pixel.
    Stroke(mask, strokes, HalfWidth, Rim, 0xFFFFFF, 0x010101);
    // Nine letters give a mask of 58 * 8 + 42 + 24 = 530 pixels and left = 55. The gold pass below
    // does not clip, so a name may have at most ten letters (588 pixels); eleven would make left
    // negative.
    const int32_t left = (Width - mask.Width) / 2, topEdge = top - margin;
    for (int32_t y = 0; y < mask.Height; ++y)
        for (int32_t x = 0; x < mask.Width; ++x) {
            if (mask.At(x, y) == Transparent) continue;
            const int32_t sx = left + x + 4, sy = topEdge + y + 5;
            // The shadow darkens the picture instead of painting a colour, so the landscape stays
            // visible in it. It has to come before the gold, or it would darken the letters too.
            if (sx < Width && sy < Height) c.At(sx, sy) = Shade(c.At(sx, sy), 0.3f);
        }
    for (int32_t y = 0; y < mask.Height; ++y) {
        // Pale at the top, deep gold at the bottom, with a bright band across the middle.
        const float t = std::clamp(float(y - margin) / 72.0f, 0.0f, 1.0f);
        uint32_t gold = t < 0.5f ? Mix(0xFFF6C0, 0xF0B838, t * 2.0f) : Mix(0xE89A28, 0x9A5410, (t - 0.5f) * 2.0f);
        // Lightens letter rows 34 to 37, which straddle the step between the two gradients at row
        // 36.
        if (t > 0.46f && t < 0.52f) gold = Mix(gold, 0xFFFAE0, 0.6f);
        for (int32_t x = 0; x < mask.Width; ++x) {
            const uint32_t m = mask.At(x, y);
            if (m == Transparent) continue;
            // The mask's low byte is the share of gold: 255 gives the full gold, the rim's 1
            // practically the dark brown.
            c.At(left + x, topEdge + y) = Mix(0x2A1404, gold, float(m & 0xFF) / 255.0f);
        }
    }
}

// A thin gold rule with a diamond in its middle, under the name.
void PaintOrnament(Surface& c, int32_t y) {
    FillRect(c, 180, y, 460, y + 1, 0xC89A40);
    FillRect(c, 200, y + 1, 440, y + 2, 0x5A3C18);
    FillPolygon(c, {{320, float(y) - 8}, {329, float(y) + 1}, {320, float(y) + 10}, {311, float(y) + 1}}, 0xF0C860);
    FillPolygon(c, {{320, float(y) - 4}, {325, float(y) + 1}, {320, float(y) + 6}, {315, float(y) + 1}}, 0xFFF4C8);
}

Surface TitleBack() {
    Surface c = NewCanvas(Width, Height);
    PaintSky(c);
    PaintMoon(c, 556, 70, 26);
    FillPolygon(c, Ridge(318, 26, 70, 23, 0.4f),
                [](int32_t, int32_t y) { return Mix(0x3A3668, 0x1E2040, float(y - 280) / 120.0f); });
    PaintCastle(c);
    FillPolygon(c, Ridge(372, 18, 110, 37, 1.9f),
                [](int32_t, int32_t y) { return Mix(0x161A34, 0x0A0C1A, float(y - 350) / 130.0f); });
    PaintLogo(c, "KORVALUNE", 104);
    PaintOrnament(c, 204);
    return c;
}

// The largest x + y is 31 + 31 = 62, so the diagonal gradient ends exactly on its second colour.
Surface FadeTile() {
    Surface c = NewCanvas(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            c.At(x, y) = Mix(0x1A1E34, 0x0A0C18, float(x + y) / 62.0f);
    return c;
}

} // namespace

TMembers TitlePictures() {
    return {{"title-back", EncodeBmp24(TitleBack())}, {"fade1", EncodeBmp24(FadeTile())}};
}

void MergeTitlePictures(TMembers& members) {
    for (core::TQDAPackEntry& picture : TitlePictures()) {
        // Only the first member with the ID is replaced. Merging again into the same list finds
        // the earlier pictures and adds no duplicates.
        auto same = std::find_if(members.begin(), members.end(),
                                 [&](const core::TQDAPackEntry& m) { return m.ID == picture.ID; });
        if (same != members.end())
            *same = std::move(picture);
        else
            members.push_back(std::move(picture));
    }
}

} // namespace mkdemo::title
