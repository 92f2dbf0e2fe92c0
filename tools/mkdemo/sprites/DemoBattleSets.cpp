// The battle's shared sprite sets and the first spell's: the status panels' small pictures (bars, gauges,
// marks, arrows), the common effects (sparks, flashes, dust, ailment bubbles, glows) and the rising light of
// the recovery spell. The frame tables are in the scripts of demo/data/battle; the sizes here follow them.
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

Surface Spark(uint32_t colour) {
    Surface c = NewCanvas(8, 8);
    FillDisk(c, 4.0f, 4.0f, 3.5f, 0xFFFFFF, colour);
    return c;
}

// Hit flash `step` of four: a star that grows and thins out.
Surface HitFlash(int32_t step) {
    Surface c = NewCanvas(32, 32);
    const float outer = 8.0f + 2.5f * float(step), inner = 3.0f + float(step);
    const uint32_t rim = Mix(0xFFD040, 0xC04010, float(step) / 3.0f);
    FillPolygon(c, Star(16.0f, 16.0f, 6, outer, inner, 15.0f * float(step)), [=](int32_t x, int32_t y) {
        const float dx = float(x) + 0.5f - 16.0f, dy = float(y) + 0.5f - 16.0f;
        return Mix(0xFFFFF0, rim, std::min(std::sqrt(dx * dx + dy * dy) / outer, 1.0f));
    });
    return c;
}

Surface GuardFlash() {
    Surface c = NewCanvas(32, 32);
    Ring(c, 16.0f, 16.0f, 11.0f, 2.0f, 0xA0D8FF, 0x3060C0);
    FillPolygon(c, Star(16.0f, 16.0f, 4, 9.0f, 2.0f, 45.0f), 0xE0F4FF);
    return c;
}

Surface Impact() {
    Surface c = NewCanvas(48, 48);
    FillPolygon(c, Star(24.0f, 24.0f, 10, 23.0f, 9.0f, 0.0f), 0xF0A030);
    FillDisk(c, 24.0f, 24.0f, 9.0f, 0xFFFFFF, 0xFFE080);
    return c;
}

Surface Dust(int32_t w, int32_t h) {
    Surface c = NewCanvas(w, h);
    const float fw = float(w), fh = float(h);
    for (int32_t i = 0; i < 3; ++i) {
        const float cx = fw * (0.3f + 0.2f * float(i)), r = fh * (i == 1 ? 0.45f : 0.33f);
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

Surface Glow(uint32_t colour) {
    Surface c = NewCanvas(48, 48);
    Ring(c, 24.0f, 24.0f, 20.0f, 3.0f, colour, Shade(colour, 0.5f));
    Ring(c, 24.0f, 24.0f, 12.0f, 1.5f, Shade(colour, 1.3f), Shade(colour, 0.6f));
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
        {30, Bar(8, 50, 0xA060F0, true)},
        {31, Bar(8, 50, 0xF0A040, true)},
        {40, Spark(0xE0E0E0)},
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
    auto add = [&](int32_t n, const Surface& frame) {
        members.push_back({std::to_string(n), EncodeBmp24(WithMargin(frame))});
    };
    add(50, Spark(0xFFC040));
    add(51, Spark(0xFF6020));
    add(90, GuardFlash());
    add(100, HitFlash(0));
    add(105, HitFlash(1));
    add(106, HitFlash(2));
    add(107, HitFlash(3));
    add(110, Impact());
    add(120, Dust(24, 16));
    add(130, Dust(16, 12));
    const uint32_t ailments[] = {0x9040C0, 0x404040, 0xE0E040, 0x80A0FF, 0xF080C0, 0x60C0C0};
    for (int32_t i = 0; i < 6; ++i)
        add(150 + i, Bubble(ailments[i]));
    add(160, Glow(0x80C0FF));
    add(161, Glow(0xFF8040));
    add(162, Glow(0x60E080));
    return members;
}

TMembers RecoveryMembers() {
    TMembers members;
    for (int32_t step = 0; step < 4; ++step)
        members.push_back({std::to_string(step), EncodeBmp24(WithMargin(RecoveryLight(step)))});
    return members;
}

} // namespace mkdemo::sprites
