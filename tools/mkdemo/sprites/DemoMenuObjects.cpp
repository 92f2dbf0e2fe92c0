// The camp menu's sprite set "status\object1": the panels' gauges, the control guide's button icons, the target
// choice's learned mark, the lists' scroll bar, the equip screen's arrows, the option list's heading arrows, the
// magic and skill screens' frames, the strip's arrows, the controller icons and the option slider. Every frame lies
// on one sheet row and is cut with one extra column on either side, as the frame table's margin rule expects; frames
// that are drawn stretched repeat their edge columns there, the others keep them blank. Later screens add their
// frames to the list in MenuFrames.
#include "DemoCommandScreens.h"
#include "DemoPaint.h"
#include "DemoSprites.h"

#include "rtl/SjisText.h"

#include <cmath>
#include <string>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t Edge = 0x181820;

struct TMenuFrame {
    int32_t Index;
    const char* Name;
    Surface Picture; // as drawn, without the margin
    bool Stretched;  // the margin repeats the edge columns
};

Surface VerticalBand(int32_t width, int32_t height, uint32_t top, uint32_t bottom) {
    Surface c = NewCanvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        FillRect(c, 0, y, width, y + 1, Mix(top, bottom, float(y) / float(std::max(1, height - 1))));
    return c;
}

// A round button of 16 x 16 in `colour` with a white symbol painted by `symbol`.
template <typename F> Surface Button(uint32_t colour, F symbol) {
    Surface c = NewCanvas(16, 16);
    FillEllipse(c, 8.0f, 8.0f, 7.5f, 7.5f, Edge);
    FillPolygon(c, Arc(8.0f, 8.0f, 6.5f, 6.5f, 0, 360, 48), [colour](int32_t, int32_t y) {
        return Mix(Shade(colour, 1.35f), Shade(colour, 0.7f), float(y) / 15.0f);
    });
    symbol(c);
    return c;
}

constexpr uint32_t Symbol = 0xFFFFFF;

Surface DecideButton() {
    return Button(0x40B050,
                  [](Surface& c) { Stroke(c, {Arc(8.0f, 8.0f, 3.2f, 3.2f, 0, 360, 24)}, 0.8f, 0.0f, Symbol, Symbol); });
}

Surface CancelButton() {
    return Button(0xD04040, [](Surface& c) {
        Stroke(c, {{{5.0f, 5.0f}, {11.0f, 11.0f}}, {{11.0f, 5.0f}, {5.0f, 11.0f}}}, 0.8f, 0.0f, Symbol, Symbol);
    });
}

Surface PageButton() {
    return Button(0x4070D0, [](Surface& c) {
        FillPolygon(c, {{8.0f, 3.0f}, {11.5f, 7.0f}, {4.5f, 7.0f}}, Symbol);
        FillPolygon(c, {{8.0f, 13.0f}, {4.5f, 9.0f}, {11.5f, 9.0f}}, Symbol);
    });
}

Surface SubmenuButton() {
    return Button(0xD09020, [](Surface& c) {
        for (int32_t y : {5, 8, 11})
            FillRect(c, 5, y - 1, 11, y + 1, Symbol);
    });
}

// The scroll bar's thumb: a rounded cap, a track stretched between the caps and the cap turned over.
constexpr int32_t ThumbWidth = 10;
constexpr uint32_t ThumbLight = 0xB8D0F8, ThumbDark = 0x5878C0;

uint32_t ThumbColumn(int32_t x) {
    if (x == 0 || x == ThumbWidth - 1) return Edge;
    return Mix(ThumbLight, ThumbDark, float(x - 1) / float(ThumbWidth - 3));
}

Surface ThumbCap(bool top) {
    Surface c = NewCanvas(ThumbWidth, 4);
    for (int32_t y = 0; y < 4; ++y) {
        const int32_t row = top ? y : 3 - y;
        // Rounded: the first rows leave out the corners.
        const int32_t inset = row == 0 ? 2 : row == 1 ? 1 : 0;
        for (int32_t x = inset; x < ThumbWidth - inset; ++x)
            c.At(x, y) = row == 0 || x == inset || x == ThumbWidth - 1 - inset ? Edge : ThumbColumn(x);
    }
    return c;
}

Surface ThumbTrack() {
    Surface c = NewCanvas(ThumbWidth, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < ThumbWidth; ++x)
            c.At(x, y) = ThumbColumn(x);
    return c;
}

// The slider's groove, 168 wide with a tick under each of the 11 stops 16 apart, and its knob.
Surface SliderBar() {
    constexpr int32_t w = 168, h = 8;
    Surface c = NewCanvas(w, h);
    FillRect(c, 0, 1, w, h - 1, Edge);
    FillRect(c, 1, 2, w - 1, h - 2, 0x303C60);
    FillRect(c, 1, 3, w - 1, 4, 0x6878A8);
    // The knob of stop k covers 16 k + 3 .. 16 k + 10 of the slider, its middle over the tick at 16 k + 6 and 7.
    for (int32_t k = 0; k <= 10; ++k)
        FillRect(c, 16 * k + 5, 0, 16 * k + 7, h, 0xC0C8E0);
    return c;
}

Surface SliderKnob() {
    constexpr int32_t w = 8, h = 20;
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            if (corner) continue;
            const bool rim = x == 0 || x == w - 1 || y == 0 || y == h - 1;
            c.At(x, y) = rim ? Edge : Mix(0xFFFFFF, 0x9098B8, float(x) / float(w - 1));
        }
    FillRect(c, 2, h / 2 - 1, w - 2, h / 2 + 1, 0x5060A0);
    return c;
}

// The target choice's mark of a spell already learned: a white tick in a ring, which the choice tints yellow.
Surface LearnedMark() {
    Surface c = NewCanvas(16, 16);
    FillEllipse(c, 8.0f, 8.0f, 7.5f, 7.5f, Edge);
    FillEllipse(c, 8.0f, 8.0f, 6.0f, 6.0f, 0xE8E8E8);
    FillEllipse(c, 8.0f, 8.0f, 4.5f, 4.5f, 0x505050);
    Stroke(c, {{{5.0f, 8.5f}, {7.2f, 10.8f}, {11.0f, 5.5f}}}, 0.9f, 0.0f, 0xFFFFFF, 0xFFFFFF);
    return c;
}

// The shop's marks on a member's panel, drawn tinted: worn (a tag with a bar), and cannot be used (a crossed ring).
Surface WornMark() {
    Surface c = NewCanvas(20, 12);
    FillPolygon(c, {{0.5f, 0.5f}, {15.5f, 0.5f}, {19.5f, 6.0f}, {15.5f, 11.5f}, {0.5f, 11.5f}}, 0xF0F0F0);
    FillRect(c, 3, 3, 12, 5, 0x404040);
    FillRect(c, 3, 7, 12, 9, 0x404040);
    AddOutline(c, Edge);
    return c;
}

Surface UnusableMark() {
    Surface c = NewCanvas(30, 30);
    FillEllipse(c, 15.0f, 15.0f, 14.5f, 14.5f, Edge);
    FillEllipse(c, 15.0f, 15.0f, 12.5f, 12.5f, 0xF0F0F0);
    FillEllipse(c, 15.0f, 15.0f, 9.5f, 9.5f, Edge);
    Stroke(c, {{{7.0f, 23.0f}, {23.0f, 7.0f}}}, 1.6f, 0.0f, 0xF0F0F0, 0xF0F0F0);
    return c;
}

// The equip screen's comparison marks: the arrow before a value with the item, and the up and down arrows after
// a difference.
Surface CompareArrow() {
    Surface c = NewCanvas(10, 10);
    FillPolygon(c, {{0.5f, 3.5f}, {5.0f, 3.5f}, {5.0f, 0.5f}, {9.5f, 5.0f}, {5.0f, 9.5f}, {5.0f, 6.5f}, {0.5f, 6.5f}},
                0xE8ECF8);
    AddOutline(c, Edge);
    return c;
}

Surface ChangeArrow(bool up) {
    Surface c = NewCanvas(10, 12);
    const float tip = up ? 0.5f : 11.5f, base = 6.0f, tail = up ? 11.5f : 0.5f;
    FillPolygon(c, {{5.0f, tip}, {9.5f, base}, {7.0f, base}, {7.0f, tail}, {3.0f, tail}, {3.0f, base}, {0.5f, base}},
                up ? 0x80C0FF : 0xFF8080);
    return c;
}

// The character strip's arrows, pale so that the strip's pulsing colour tints them.
Surface StripArrow(bool right) {
    Surface c = NewCanvas(10, 16);
    const float tip = right ? 9.0f : 1.0f, base = right ? 2.0f : 8.0f;
    FillPolygon(c, {{base, 1.0f}, {tip, 8.0f}, {base, 15.0f}}, Edge);
    FillPolygon(c,
                {{right ? base + 1.0f : base - 1.0f, 3.0f},
                 {right ? tip - 1.5f : tip + 1.5f, 8.0f},
                 {right ? base + 1.0f : base - 1.0f, 13.0f}},
                [](int32_t, int32_t y) { return Mix(0xFFFFFF, 0xB0B0B0, float(y) / 15.0f); });
    return c;
}

// The option list's heading arrow, pale gold: pointing down while the group is open, right while it is closed.
Surface HeadingArrow(bool open) {
    Surface c = NewCanvas(16, 16);
    const TPath arrow =
        open ? TPath{{2.0f, 4.0f}, {14.0f, 4.0f}, {8.0f, 12.5f}} : TPath{{4.0f, 2.0f}, {12.5f, 8.0f}, {4.0f, 14.0f}};
    FillPolygon(c, arrow, [](int32_t, int32_t y) { return Mix(0xFFF0B0, 0xD09030, float(y) / 15.0f); });
    AddOutline(c, Edge);
    return c;
}

// Controller n's icon: a small pad in the controller's colour with its number.
Surface ControllerIcon(int32_t n) {
    constexpr uint32_t colours[4] = {0x4070E0, 0xE04848, 0x40B050, 0xE0B030};
    Surface c = NewCanvas(24, 16);
    FillRoundedPlate(c, 0, 0, 24, 16, 6, Edge, [&](int32_t, int32_t y) {
        return Mix(Shade(colours[n - 1], 1.3f), Shade(colours[n - 1], 0.7f), float(y) / 15.0f);
    });
    PaintText(c, 9, 2, std::to_string(n).c_str(), 12, 0xFFFFFF, Edge);
    return c;
}

std::vector<TMenuFrame> MenuFrames() {
    std::vector<TMenuFrame> frames;
    frames.push_back({1, "HP gauge", VerticalBand(8, 4, 0xA0F0A0, 0x30A040), true});
    frames.push_back({2, "MP gauge", VerticalBand(8, 4, 0xA0D0FF, 0x3060D0), true});
    frames.push_back({4, "experience gauge", VerticalBand(8, 4, 0xFFE890, 0xC08020), true});
    frames.push_back({15, "guide: decide", DecideButton(), false});
    frames.push_back({16, "guide: cancel", CancelButton(), false});
    frames.push_back({17, "guide: page scroll", PageButton(), false});
    frames.push_back({18, "guide: sub-menu", SubmenuButton(), false});
    frames.push_back({20, "shop: worn mark", WornMark(), false});
    frames.push_back({21, "shop: cannot be used", UnusableMark(), false});
    frames.push_back({22, "target choice and shop: learned mark", LearnedMark(), false});
    frames.push_back({27, "scroll bar: top cap", ThumbCap(true), false});
    frames.push_back({28, "scroll bar: track", ThumbTrack(), true});
    frames.push_back({29, "scroll bar: bottom cap", ThumbCap(false), false});
    frames.push_back({30, "equip: the value with the item", CompareArrow(), false});
    frames.push_back({31, "equip: a value that rises", ChangeArrow(true), false});
    frames.push_back({32, "equip: a value that falls", ChangeArrow(false), false});
    frames.push_back({35, "option list: group open", HeadingArrow(true), false});
    frames.push_back({36, "option list: group closed", HeadingArrow(false), false});
    frames.push_back({90, "strip: left arrow", StripArrow(false), false});
    frames.push_back({91, "strip: right arrow", StripArrow(true), false});
    for (int32_t n = 1; n <= 4; ++n)
        frames.push_back({91 + n, "controller icon", ControllerIcon(n), false});
    for (TCommandScreenFrame& f : CommandScreenFrames())
        frames.push_back({f.Index, f.Name, std::move(f.Picture), false});
    frames.push_back({100, "slider: bar", SliderBar(), false});
    frames.push_back({101, "slider: knob", SliderKnob(), false});
    return frames;
}

} // namespace

TMembers MenuObjectMembers() {
    TMembers members;
    for (const TMenuFrame& f : MenuFrames())
        members.push_back({std::to_string(f.Index), EncodeBmp24(WithMargin(f.Picture, f.Stretched))});
    return members;
}

std::string MenuObjectFrameTable() {
    std::string text = "# Camp menu sprite set of the demo: index|x y w h anchor-x anchor-y on the sheet\r\n";
    int32_t x = 2;
    for (const TMenuFrame& f : MenuFrames()) {
        text += "# " + std::string(f.Name) + "\r\n";
        text += FrameTableLine(f.Index, x, 0, f.Picture.Width, f.Picture.Height, x, 0);
        x += f.Picture.Width + 4;
    }
    return rtl::Utf8ToSjis(text + "*\r\n");
}

} // namespace mkdemo::sprites
