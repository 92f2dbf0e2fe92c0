// The battle's shared sprite sets and the first spell's: the status panels' small pictures (bars, gauges,
// marks, arrows), the common effects (sparks, flashes, the guard spark, ring quarters for the dust, clash and
// chain rings, the heavy hit's cone, dash puffs, the ailment particles and marks, the shell and the enchantment
// glows) and the rising light of the recovery spell. The frame tables are in the scripts of demo/data/battle; the sizes
// here follow them.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mkdemo::sprites {

namespace {

constexpr float Pi = 3.14159265358979f;

// A disk whose colour runs from `centre` to `rim`; pixels beyond the radius stay as they were.
void FillDisk(Surface& c, float cx, float cy, float radius, uint32_t centre, uint32_t rim) {
    FillPolygon(c, Arc(cx, cy, radius, radius, 0, 360, 48), [=](int32_t x, int32_t y) {
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        return Mix(centre, rim, std::sqrt(dx * dx + dy * dy) / radius);
    });
}

// A ring of the given radius and half width around (cx, cy).
void Ring(Surface& c, float cx, float cy, float radius, float halfWidth, uint32_t fill, uint32_t edge) {
    Stroke(c, {Arc(cx, cy, radius, radius, 0, 360, 40)}, halfWidth, 1.0f, fill, edge);
}

// A star of `points` spikes: radius `outer` at the tips, `inner` between them.
TPath Star(float cx, float cy, int32_t points, float outer, float inner, float turnDeg) {
    TPath p;
    for (int32_t i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = (turnDeg + 180.0f * float(i) / float(points)) * Pi / 180.0f;
        p.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return p;
}

// A bar or gauge that brightens towards its top edge (horizontal bars) or its left edge (vertical gauges).
Surface Bar(int32_t w, int32_t h, uint32_t colour, bool vertical) {
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float t = vertical ? float(x) / float(std::max(w - 1, 1)) : float(y) / float(std::max(h - 1, 1));
            c.At(x, y) = Mix(Shade(colour, 1.3f), Shade(colour, 0.7f), t);
        }
    return c;
}

// A rounded tag with light stripes standing for its letters.
Surface Tag(int32_t w, int32_t h, uint32_t colour, int32_t stripes) {
    Surface c = NewCanvas(w, h);
    const float r = float(h) / 2.0f;
    FillPolygon(c,
                Join(Arc(r, r, r - 0.5f, r - 0.5f, 90, 270, 8), Arc(float(w) - r, r, r - 0.5f, r - 0.5f, -90, 90, 8)),
                colour);
    for (int32_t s = 0; s < stripes; ++s) {
        const int32_t x = int32_t(r) + s * (w - int32_t(2 * r)) / std::max(stripes, 1) + 1;
        FillRect(c, x, 2, x + 2, h - 2, 0xFFFFFF);
    }
    return c;
}

Surface Arrow(bool up) {
    Surface c = NewCanvas(16, 10);
    const float tip = up ? 0.5f : 9.5f, base = up ? 9.5f : 0.5f;
    FillPolygon(c, {{8.0f, tip}, {15.5f, base}, {0.5f, base}}, 0xF0E8A0);
    return c;
}

// A small round spark with a white core.
Surface Spark(int32_t side, uint32_t colour) {
    Surface c = NewCanvas(side, side);
    const float r = float(side) / 2.0f;
    FillDisk(c, r, r, r - 0.5f, 0xFFFFFF, colour);
    return c;
}

// A quarter of a ring whose centre is the picture's top-left corner, as the four-quad rings spread one picture
// round their centre: `inner` and `outer` are fractions of the side.
Surface RingQuadrant(int32_t side, float inner, float outer, uint32_t rim, uint32_t glow) {
    Surface c = NewCanvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const float d = std::hypot(float(x) + 0.5f, float(y) + 0.5f) / float(side);
            if (d < inner || d > outer) continue;
            // Brightest in the middle of the band.
            const float t = std::fabs(d - (inner + outer) / 2.0f) / ((outer - inner) / 2.0f);
            c.At(x, y) = Mix(rim, glow, t);
        }
    return c;
}

// A dust ring's quarter: puffs along the arc.
Surface DustQuadrant(int32_t side) {
    Surface c = NewCanvas(side, side);
    const float s = float(side);
    for (int32_t i = 0; i <= 4; ++i) {
        const float a = float(i) * Pi / 8.0f;
        const float r = s * (i % 2 == 0 ? 0.16f : 0.12f);
        FillDisk(c, s * 0.72f * std::cos(a), s * 0.72f * std::sin(a), r, 0xF0E8D8, 0x9C8C70);
    }
    return c;
}

// The cone of a heavy hit, as the fan spreads it: the centre at the top-left corner, the rim on the diagonal
// from the top-right to the bottom-left corner.
Surface ImpactCone(int32_t side) {
    Surface c = NewCanvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const float t = (float(x) + float(y) + 1.0f) / float(side);
            if (t > 1.0f) continue;
            c.At(x, y) = Mix(0x402010, 0xFFF0C0, t * t);
        }
    return c;
}

// Hit flash `step`: a star that grows and thins out.
Surface HitFlash(int32_t side, int32_t step, uint32_t core, uint32_t rim) {
    Surface c = NewCanvas(side, side);
    const float centre = float(side) / 2.0f, scale = float(side) / 32.0f;
    const float outer = (8.0f + 2.5f * float(step)) * scale, inner = (3.0f + float(step)) * scale;
    const uint32_t edge = Mix(rim, 0xC04010, float(step) / 4.0f);
    FillPolygon(c, Star(centre, centre, 6, outer, inner, 15.0f * float(step)), [=](int32_t x, int32_t y) {
        const float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
        return Mix(core, edge, std::min(std::sqrt(dx * dx + dy * dy) / outer, 1.0f));
    });
    return c;
}

// The guard spark `step`: a blue ring round a four-pointed star, widening.
Surface GuardFlash(int32_t step) {
    Surface c = NewCanvas(32, 32);
    Ring(c, 16.0f, 16.0f, 9.0f + 2.0f * float(step), 2.0f - 0.4f * float(step), 0xA0D8FF, 0x3060C0);
    FillPolygon(c, Star(16.0f, 16.0f, 4, 9.0f - float(step), 2.0f, 45.0f + 10.0f * float(step)), 0xE0F4FF);
    return c;
}

Surface Dust(int32_t w, int32_t h, float spread) {
    Surface c = NewCanvas(w, h);
    const float fw = float(w), fh = float(h);
    for (int32_t i = 0; i < 3; ++i) {
        const float cx = fw * (0.5f + (0.2f * float(i - 1)) * spread), r = fh * (i == 1 ? 0.45f : 0.33f) * spread;
        FillDisk(c, cx, fh - r - 0.5f, r, 0xC8B090, 0x806848);
    }
    return c;
}

Surface Bubble(uint32_t colour) {
    Surface c = NewCanvas(12, 12);
    FillDisk(c, 6.0f, 6.0f, 5.5f, Shade(colour, 1.4f), Shade(colour, 0.6f));
    c.At(4, 3) = 0xFFFFFF;
    return c;
}

// A ragged patch of darkness.
Surface Darkness() {
    Surface c = NewCanvas(12, 12);
    FillPolygon(c, Star(6.0f, 6.0f, 7, 5.8f, 3.6f, 10.0f), 0x706888);
    FillDisk(c, 6.0f, 6.0f, 3.0f, 0x383048, 0x706888);
    return c;
}

// A small lightning bolt.
Surface Bolt() {
    Surface c = NewCanvas(12, 12);
    FillPolygon(c, {{7.5f, 0.5f}, {2.5f, 6.5f}, {5.5f, 6.5f}, {4.0f, 11.5f}, {9.5f, 4.8f}, {6.3f, 4.8f}}, 0xFFF060);
    AddOutline(c, 0x806000);
    return c;
}

// The letter Z of sleep.
Surface SleepMark() {
    Surface c = NewCanvas(12, 12);
    Stroke(c, {{{2.5f, 2.5f}, {9.5f, 2.5f}, {2.5f, 9.5f}, {9.5f, 9.5f}}}, 1.0f, 0.8f, 0xE0F0FF, 0x4060C0);
    return c;
}

// A spiral of confusion.
Surface Swirl() {
    Surface c = NewCanvas(12, 12);
    TPath spiral;
    for (int32_t i = 0; i <= 24; ++i) {
        const float a = float(i) * Pi / 6.0f, r = 0.5f + float(i) * 0.21f;
        spiral.push_back({6.0f + r * std::cos(a), 6.0f - r * std::sin(a)});
    }
    Stroke(c, {spiral}, 0.7f, 0.6f, 0xFFB0E0, 0xA03080);
    return c;
}

// A seal: a ring crossed out.
Surface SealMark() {
    Surface c = NewCanvas(12, 12);
    Ring(c, 6.0f, 6.0f, 4.5f, 0.9f, 0x80FF80, 0x206020);
    Stroke(c, {{{2.8f, 2.8f}, {9.2f, 9.2f}}, {{9.2f, 2.8f}, {2.8f, 9.2f}}}, 0.8f, 0.6f, 0x80FF80, 0x206020);
    return c;
}

// A glassy shell: a light ring with a shine.
Surface Shell() {
    Surface c = NewCanvas(48, 48);
    Ring(c, 24.0f, 24.0f, 20.0f, 2.5f, 0xC0E8FF, 0x4070C0);
    Stroke(c, {Arc(24.0f, 24.0f, 14.0f, 14.0f, 110, 160, 8)}, 1.5f, 0.5f, 0xFFFFFF, 0x80B0E0);
    return c;
}

// An enchantment's glow: a ring of `points` flames.
Surface Glow(uint32_t colour, int32_t points) {
    Surface c = NewCanvas(48, 48);
    FillPolygon(c, Star(24.0f, 24.0f, points, 22.0f, 15.0f, 90.0f), Shade(colour, 0.6f));
    FillDisk(c, 24.0f, 24.0f, 14.0f, Shade(colour, 1.5f), colour);
    return c;
}

// Recovery light `step` of four: a green cross that rises and widens.
Surface RecoveryLight(int32_t step) {
    Surface c = NewCanvas(24, 24);
    const float cy = 20.0f - 3.0f * float(step), arm = 4.0f + float(step);
    Stroke(c, {{{12.0f - arm, cy}, {12.0f + arm, cy}}, {{12.0f, cy - arm}, {12.0f, cy + arm}}}, 1.5f, 1.0f, 0xC0FFC0,
           0x208040);
    FillDisk(c, 12.0f, cy, 2.0f, 0xFFFFFF, 0xA0FFA0);
    return c;
}

} // namespace

TMembers StatusObjectMembers() {
    const std::pair<int32_t, Surface> frames[] = {
        {1, Bar(4, 3, 0x40D060, false)},
        {5, Bar(4, 3, 0x4080F0, false)},
        {8, Bar(4, 10, 0xE0E0E0, false)},
        {10, Tag(20, 8, 0xD89030, 4)},
        {11, Tag(12, 8, 0x3068D0, 2)},
        {15, Tag(24, 10, 0xE8C030, 5)},
        // The lists' scroll bar: its top cap, the track stretched between the caps, and its bottom cap.
        {27, Bar(6, 4, 0xA8B8E8, true)},
        {28, Bar(6, 8, 0xA8B8E8, true)},
        {29, Bar(6, 4, 0xA8B8E8, true)},
        {30, Bar(8, 50, 0xA060F0, true)},
        {31, Bar(8, 50, 0xF0A040, true)},
        {40, Spark(8, 0xE0E0E0)},
        // The ground of an enemy's name plate, stretched under its name.
        {100, Bar(16, 16, 0xC0B0B0, false)},
        {101, Arrow(true)},
        {102, Arrow(false)},
    };
    TMembers members;
    for (const auto& [n, picture] : frames)
        members.push_back({std::to_string(n), EncodeBmp24(picture)});
    return members;
}

TMembers EffectMembers() {
    TMembers members;
    // Pictures the shapes spread over their geometry carry no margin; sprites do.
    auto shape = [&](int32_t n, const Surface& frame) { members.push_back({std::to_string(n), EncodeBmp24(frame)}); };
    auto add = [&](int32_t n, const Surface& frame) {
        members.push_back({std::to_string(n), EncodeBmp24(WithMargin(frame))});
    };
    shape(50, RingQuadrant(32, 0.62f, 0.96f, 0x60A0C0, 0xFFFFFF));
    shape(51, DustQuadrant(32));
    for (int32_t step = 0; step < 4; ++step)
        add(90 + step, GuardFlash(step));
    add(100, HitFlash(32, 0, 0xFFFFF0, 0xFFD040));
    add(105, Spark(8, 0xFFC040));
    add(106, Spark(8, 0xFF6020));
    add(107, Spark(6, 0xFFF0A0));
    for (int32_t step = 0; step < 4; ++step)
        add(110 + step, HitFlash(48, step + 1, 0xFFFFFF, 0xFF8030));
    shape(120, ImpactCone(32));
    shape(130, RingQuadrant(32, 0.70f, 0.92f, 0xC09020, 0xFFF4C0));
    for (int32_t step = 0; step < 4; ++step)
        add(140 + step, Dust(24, 16, 0.6f + 0.15f * float(step)));
    add(150, Bubble(0x9040C0));
    add(151, Darkness());
    add(152, Bolt());
    add(153, SleepMark());
    add(154, Swirl());
    add(155, SealMark());
    add(160, Shell());
    add(161, Glow(0xFF8040, 7));
    add(162, Glow(0x60E080, 5));
    return members;
}

TMembers RecoveryMembers() {
    TMembers members;
    for (int32_t step = 0; step < 4; ++step)
        members.push_back({std::to_string(step), EncodeBmp24(WithMargin(RecoveryLight(step)))});
    return members;
}

} // namespace mkdemo::sprites
