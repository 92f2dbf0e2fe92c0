// The 16 x 16 icons: item pictures of eight kinds in four colours, and one elemental orb per spell icon.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <cmath>

namespace mkdemo::sprites {

namespace {

// Both icon builders outline with this colour after their painter has run, so the painters below
// draw no rim of their own.
constexpr uint32_t IconEdge = 0x181820;

// Later fills cover earlier ones: the liquid's radii are one pixel smaller than the glass
// ellipse's, which leaves a glass wall showing round it.
void Potion(Surface& c, uint32_t colour) {
    FillRect(c, 6, 1, 10, 3, 0xA06830);
    FillRect(c, 6, 3, 10, 6, 0xD8E0F0);
    FillEllipse(c, 8.0f, 10.5f, 5.0f, 4.5f, 0xD8E0F0);
    FillEllipse(c, 8.0f, 11.0f, 4.0f, 3.5f, colour);
    FillRect(c, 5, 9, 7, 10, 0xFFFFFF);
}

void Leaf(Surface& c, uint32_t colour) {
    // A lens from the lower left to the upper right between two arcs, with its midrib and stem.
    FillPolygon(c, Join(Arc(13.0f, 13.0f, 10.0f, 10.0f, 180, 90, 8), Arc(3.0f, 3.0f, 10.0f, 10.0f, 0, -90, 8)), colour);
    Stroke(c, {{{3.5f, 12.5f}, {12.0f, 4.0f}}}, 0.4f, 0.0f, Shade(colour, 0.6f), Shade(colour, 0.6f));
    Stroke(c, {{{1.5f, 14.5f}, {4.0f, 12.0f}}}, 0.6f, 0.0f, 0x806030, 0x806030);
}

// The blade's lower corners, (4, 10) and (6, 12), lie on the guard's line and the grip ends at its
// middle, (5, 11), so the guard is stroked over the blade's end.
void Sword(Surface& c, uint32_t colour) {
    FillPolygon(c, {{4.0f, 10.0f}, {12.5f, 1.5f}, {14.5f, 1.5f}, {14.5f, 3.5f}, {6.0f, 12.0f}}, 0xE0E8F8);
    Stroke(c, {{{2.5f, 8.5f}, {7.5f, 13.5f}}}, 0.9f, 0.0f, colour, colour);
    Stroke(c, {{{1.5f, 14.5f}, {5.0f, 11.0f}}}, 0.8f, 0.0f, 0x805030, 0x805030);
}

void Shield(Surface& c, uint32_t colour) {
    // The arc runs from (14, 8) through the bottom at (8, 15) to (2, 8); closing the polygon back
    // to (2, 2) makes the left side.
    FillPolygon(c, Join({{2.0f, 2.0f}, {14.0f, 2.0f}, {14.0f, 8.0f}}, Arc(8.0f, 8.0f, 6.0f, 7.0f, 0, -180, 12)),
                [colour](int32_t x, int32_t) { return x < 8 ? colour : Shade(colour, 0.75f); });
    FillRect(c, 7, 4, 9, 12, 0xF0D060);
    FillRect(c, 5, 6, 11, 8, 0xF0D060);
}

void Ring(Surface& c, uint32_t colour) {
    Stroke(c, {Arc(8.0f, 10.0f, 4.5f, 4.0f, 0, 360, 24)}, 1.0f, 0.0f, 0xF0D060, 0xB08830);
    // Painted after the band, whose top it overlaps.
    FillPolygon(c, {{8.0f, 1.5f}, {11.0f, 4.5f}, {8.0f, 7.0f}, {5.0f, 4.5f}}, colour);
}

void Gem(Surface& c, uint32_t colour) {
    FillPolygon(c, {{4.0f, 2.5f}, {12.0f, 2.5f}, {15.0f, 6.0f}, {8.0f, 14.5f}, {1.0f, 6.0f}},
                [colour](int32_t x, int32_t y) {
                    // The split at row 6 matches the outline's widest corners, and the one at
                    // column 8 its bottom point.
                    return y < 6 ? Shade(colour, 1.4f) : x < 8 ? colour : Shade(colour, 0.7f);
                });
}

void Book(Surface& c, uint32_t colour) {
    FillRect(c, 3, 2, 13, 14, colour);
    FillRect(c, 3, 2, 5, 14, Shade(colour, 0.6f));
    FillRect(c, 6, 5, 11, 6, 0xF0E0B0);
    FillRect(c, 6, 8, 11, 9, 0xF0E0B0);
}

void Bag(Surface& c, uint32_t colour) {
    FillEllipse(c, 8.0f, 10.0f, 6.0f, 5.0f, colour);
    FillPolygon(c, {{5.0f, 6.0f}, {11.0f, 6.0f}, {12.5f, 2.0f}, {3.5f, 2.0f}}, Shade(colour, 0.8f));
    FillRect(c, 5, 5, 11, 6, 0xF0D060);
}

// Numbers count from 1, four colours to a kind: 6 gives 5 / 4 = 1 and 5 % 4 = 1, a blue leaf. The
// tables cover 1 to 32.
Surface ItemIcon(int32_t n) {
    using TPainter = void (*)(Surface&, uint32_t);
    // The order fixes which item number gets which picture.
    constexpr TPainter kinds[] = {Potion, Leaf, Sword, Shield, Ring, Gem, Book, Bag};
    constexpr uint32_t colours[] = {0xE04848, 0x4888F0, 0x48C868, 0xE8B838};
    Surface c = NewCanvas(16, 16);
    kinds[(n - 1) / 4](c, colours[(n - 1) % 4]);
    AddOutline(c, IconEdge);
    return c;
}

// Takes 1 to 9, one entry of the table each.
Surface MagicIcon(int32_t n) {
    constexpr uint32_t elements[] = {0xF05020, 0x3080F0, 0xB08040, 0x50D080, 0xF0E040,
                                     0xA0E0F0, 0xFFF0C0, 0x9050D0, 0xF080B0};
    const uint32_t colour = elements[n - 1];
    Surface c = NewCanvas(16, 16);
    FillPolygon(c, Arc(8.0f, 8.0f, 6.5f, 6.5f, 0, 360, 32), [colour](int32_t x, int32_t y) {
        // Lit from the upper left.
        const float dx = float(x) + 0.5f - 6.0f, dy = float(y) + 0.5f - 6.0f;
        const float d = std::sqrt(dx * dx + dy * dy) / 9.0f;
        // Both branches give the plain colour at d = 0.25, so no ring shows where the highlight
        // ends. Pixel (6, 6) has d of about 0.08 and is roughly a third colour, the rest white.
        return d < 0.25f ? Mix(0xFFFFFF, colour, d * 4.0f) : Mix(colour, Shade(colour, 0.45f), (d - 0.25f) / 0.9f);
    });
    AddOutline(c, IconEdge);
    return c;
}

} // namespace

TMembers IconMembers() {
    TMembers members;
    // The last number, 29, is the bag in its first colour only.
    for (int32_t n = 1; n <= 29; ++n)
        members.push_back({"item-" + std::to_string(n), EncodeBmp24(ItemIcon(n))});
    for (int32_t n = 1; n <= 9; ++n)
        members.push_back({"magic-" + std::to_string(n), EncodeBmp24(MagicIcon(n))});
    return members;
}

} // namespace mkdemo::sprites
