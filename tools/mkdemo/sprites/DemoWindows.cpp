// Window skins and framed pictures: the common window (16-pixel pieces with a bevelled rim and gold corner
// studs), the list window (8-pixel rounded pieces and a wide header row), the pull-down's field and arrow
// button, the battle's select frame and name plate, and the system pictures of the title.
#include "DemoCommandScreens.h"
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <cmath>

namespace mkdemo::sprites {

namespace {

// Colour at `d` pixels in from the outer edge of a rim; transparent past the rim.
uint32_t CommonRim(int32_t d) {
    constexpr uint32_t rim[] = {0x242A40, 0xE8ECF8, 0xB8C0D8, 0x8890B0, 0x242A40};
    return d >= 0 && d < 5 ? rim[d] : Transparent;
}

uint32_t ListRim(int32_t d) {
    constexpr uint32_t rim[] = {0x202838, 0x98A8C8, 0x5868A0, 0x202838};
    return d >= 0 && d < 4 ? rim[d] : Transparent;
}

// A piece in keypad position `n` of a square skin of `size` pixels, made from its top-left view: (x, y) are
// measured from the window's outside corner whichever corner or edge the piece is.
Surface KeypadPiece(int32_t n, int32_t width, int32_t height,
                    const std::function<uint32_t(int32_t, int32_t)>& topLeft) {
    Surface c = NewCanvas(width, height);
    const bool right = n == 9 || n == 6 || n == 3, bottom = n == 1 || n == 2 || n == 3;
    const bool horizontalEdge = n == 8 || n == 2, verticalEdge = n == 4 || n == 6;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t ox = right ? width - 1 - x : x, oy = bottom ? height - 1 - y : y;
            // Edges repeat the corner's straight part: the distance to the one outer side counts.
            if (horizontalEdge) ox = width;
            if (verticalEdge) oy = height;
            c.At(x, y) = topLeft(ox, oy);
        }
    return c;
}

uint32_t CommonTopLeft(int32_t x, int32_t y) {
    // A gold stud sits on the corner.
    const float sx = float(x) + 0.5f - 4.0f, sy = float(y) + 0.5f - 4.0f;
    const float r = std::abs(sx) + std::abs(sy);
    if (r <= 3.6f) return r <= 2.4f ? Mix(0xFFF0A0, 0xD0A030, (sx + sy + 3.0f) / 6.0f) : 0x504010;
    return CommonRim(std::min(x, y));
}

// Rounded corner of radius `radius` whose rim follows the arc.
uint32_t RoundedTopLeft(int32_t x, int32_t y, int32_t radius, uint32_t (*rim)(int32_t)) {
    if (x >= radius || y >= radius) return rim(std::min(x, y));
    const float dx = float(radius) - (float(x) + 0.5f), dy = float(radius) - (float(y) + 0.5f);
    const float d = float(radius) - std::sqrt(dx * dx + dy * dy);
    return d < 0 ? Transparent : rim(int32_t(d));
}

uint32_t ListTopLeft(int32_t x, int32_t y) {
    return RoundedTopLeft(x, y, 8, ListRim);
}

// The wide top row of list windows: the rim, a header band and a rule under it.
uint32_t ListHeaderColumn(int32_t y) {
    if (y < 4) return ListRim(y);
    if (y < 20) return Mix(0x3A4C88, 0x24305C, float(y - 4) / 15.0f);
    if (y == 20) return 0x98A8C8;
    if (y == 21) return 0x202838;
    return Transparent;
}

uint32_t ListWideTopLeft(int32_t x, int32_t y) {
    if (x < 8 && y < 8) {
        const uint32_t corner = ListTopLeft(x, y);
        return corner == Transparent || x < 4 ? corner : ListHeaderColumn(y);
    }
    return x < 4 ? ListRim(x) : ListHeaderColumn(y);
}

Surface Gradient(int32_t width, int32_t height, uint32_t top, uint32_t bottom) {
    Surface c = NewCanvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        FillRect(c, 0, y, width, y + 1, Mix(top, bottom, float(y) / float(std::max(1, height - 1))));
    return c;
}

Surface SelectFrame() {
    constexpr int32_t w = 512, h = 112;
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            // Nearly square corners: the base is stretched over the whole rectangle beneath the frame.
            c.At(x, y) = RoundedTopLeft(std::min(x, w - 1 - x), std::min(y, h - 1 - y), 3, ListRim);
    // The rule between the two columns.
    FillRect(c, w / 2 - 1, 10, w / 2, h - 10, 0x5868A0);
    FillRect(c, w / 2, 10, w / 2 + 1, h - 10, 0x202838);
    return c;
}

// A cell of the target selector: a thin gold rim with rounded corners around an open middle where the face
// shows through.
Surface CharacterSelectCell() {
    constexpr int32_t size = 32;
    Surface c = NewCanvas(size, size);
    const auto rim = [](int32_t d) -> uint32_t {
        constexpr uint32_t colours[] = {0x281C08, 0xF0D890, 0x281C08};
        return d >= 0 && d < 3 ? colours[d] : Transparent;
    };
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            c.At(x, y) = RoundedTopLeft(std::min(x, size - 1 - x), std::min(y, size - 1 - y), 4, +rim);
    return c;
}

// The name plate's ends and its middle, 24 high: a rim with round ends; the middle repeats across the plate.
constexpr int32_t NamePlateHeight = 24;
uint32_t NamePlateRim(int32_t d) {
    constexpr uint32_t rim[] = {0x281C08, 0xF0D890, 0xB08C40, 0x281C08};
    return d >= 0 && d < 4 ? rim[d] : Transparent;
}

Surface NamePlateEnd(bool right) {
    constexpr int32_t w = 8, h = NamePlateHeight;
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            c.At(x, y) = RoundedTopLeft(right ? w - 1 - x : x, std::min(y, h - 1 - y), 8, NamePlateRim);
    return c;
}

Surface NamePlateMiddle() {
    constexpr int32_t w = 16, h = NamePlateHeight;
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            c.At(x, y) = NamePlateRim(std::min(y, h - 1 - y));
    return c;
}

Surface TitleItem() {
    constexpr int32_t w = 128, h = 32;
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t rim = RoundedTopLeft(std::min(x, w - 1 - x), std::min(y, h - 1 - y), 10, ListRim);
            const bool inside = rim == Transparent && x > 4 && y > 4 && x < w - 5 && y < h - 5;
            c.At(x, y) = inside ? Mix(0x46569A, 0x1C2448, float(y) / float(h)) : rim;
        }
    return c;
}

Surface TitleBack() {
    Surface c = Gradient(640, 480, 0x0A1030, 0x3A3C78);
    uint32_t r = 7;
    for (int32_t i = 0; i < 140; ++i) {
        r = r * 134775813u + 1;
        const int32_t x = int32_t((r >> 8) % 640u), y = int32_t((r >> 20) % 300u);
        c.At(x, y) = Mix(0x8090C0, 0xFFFFFF, float((r >> 4) & 15) / 15.0f);
    }
    TPath hills{{0, 480}, {0, 360}};
    for (int32_t x = 0; x <= 640; x += 16)
        hills.push_back({float(x), 380.0f - 40.0f * std::sin(float(x) / 90.0f) - 18.0f * std::sin(float(x) / 31.0f)});
    hills.push_back({640, 480});
    FillPolygon(c, hills, 0x141C30);
    return c;
}

// The pull-down's field: a long plate rounded at its left end and open at its right, where the arrow button
// takes over.
constexpr int32_t ComboHeight = 24;

uint32_t ComboBody(int32_t y) {
    return Mix(0x34448A, 0x151C40, float(y) / float(ComboHeight - 1));
}

Surface ComboFieldLeft() {
    constexpr int32_t w = 208;
    Surface c = NewCanvas(w, ComboHeight);
    for (int32_t y = 0; y < ComboHeight; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t rim = RoundedTopLeft(x, std::min(y, ComboHeight - 1 - y), 6, ListRim);
            if (x < 6 && rim == Transparent) continue;
            const int32_t d = std::min(x, std::min(y, ComboHeight - 1 - y));
            c.At(x, y) = d < 4 && rim != Transparent ? rim : ComboBody(y);
        }
    return c;
}

Surface ComboFieldRight() {
    constexpr int32_t w = 24;
    Surface c = NewCanvas(w, ComboHeight);
    for (int32_t y = 0; y < ComboHeight; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t fromRight = w - 1 - x;
            const uint32_t rim = RoundedTopLeft(fromRight, std::min(y, ComboHeight - 1 - y), 6, ListRim);
            if (fromRight < 6 && rim == Transparent) continue;
            const int32_t d = std::min(fromRight, std::min(y, ComboHeight - 1 - y));
            c.At(x, y) = d < 4 && rim != Transparent ? rim : Mix(0x5868A0, 0x2A3468, float(y) / float(ComboHeight - 1));
        }
    // The button's left edge and its arrow.
    FillRect(c, 0, 3, 1, ComboHeight - 3, 0x98A8C8);
    FillPolygon(c, {{6.0f, 9.0f}, {17.0f, 9.0f}, {11.5f, 16.0f}}, 0xF0F4FF);
    return c;
}

} // namespace

TMembers WindowPieceMembers() {
    TMembers members;
    for (int32_t n = 1; n <= 9; ++n)
        if (n != 5)
            members.push_back(
                {"window_common-" + std::to_string(n), EncodeBmp24(KeypadPiece(n, 16, 16, CommonTopLeft))});
    members.push_back({"window_common_base", EncodeBmp24(Gradient(32, 32, 0x2A3E7C, 0x101C40))});
    for (int32_t n = 1; n <= 9; ++n)
        if (n != 5)
            members.push_back({"window_list-" + std::to_string(n), EncodeBmp24(KeypadPiece(n, 8, 8, ListTopLeft))});
    for (int32_t n = 7; n <= 9; ++n)
        members.push_back(
            {"window_list-" + std::to_string(n) + "w", EncodeBmp24(KeypadPiece(n, 8, 24, ListWideTopLeft))});
    members.push_back({"combobox_frame-left", EncodeBmp24(ComboFieldLeft())});
    members.push_back({"combobox_frame-right", EncodeBmp24(ComboFieldRight())});
    AddCampMenuPictures(members);
    AddCampScreenPictures(members);
    AddSystemScreenPictures(members);
    AddOptionScreenPictures(members);
    AddCommandScreenPictures(members);
    AddTownScreenPictures(members);
    return members;
}

TMembers BattleMembers() {
    TMembers members = {{"window_select_frame", EncodeBmp24(SelectFrame())},
                        {"window_select_base", EncodeBmp24(Gradient(32, 32, 0x22346C, 0x0C1430))},
                        {"window_name_frame", EncodeBmp24(NamePlateMiddle())},
                        {"window_name_frame-left", EncodeBmp24(NamePlateEnd(false))},
                        {"window_name_frame-right", EncodeBmp24(NamePlateEnd(true))},
                        {"window_name_base", EncodeBmp24(Gradient(16, NamePlateHeight, 0x5A3C14, 0x1E1408))},
                        {"window_character-select_frame", EncodeBmp24(CharacterSelectCell())},
                        {"window_character-select_base", EncodeBmp24(Gradient(32, 32, 0x3A4C88, 0x101C40))}};
    AddBattleWindowPictures(members);
    AddBattleMenuPictures(members);
    return members;
}

TMembers SystemMembers() {
    return {{"title-item1", EncodeBmp24(TitleItem())},
            {"title-back", EncodeBmp24(TitleBack())},
            {"fade1", EncodeBmp24(Gradient(32, 32, 0x141828, 0x0C0E18))}};
}

} // namespace mkdemo::sprites
