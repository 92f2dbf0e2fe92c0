// The pictures of the option list, the key assignment and the setting screen's two pages. The option list's
// background is a full plate with the scroll bar's groove and the help's inset. The other three are drawn over
// their cursor bars, so they paint only rims, plates and labels around the rows and leave the rows' places
// transparent (black) for the bar and the window's own background to show through.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <string>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t Rim = 0x202838, RimLight = 0x98A8C8;
constexpr uint32_t LabelColour = 0xA8C0F0, Shadow = 0x101420;
constexpr uint32_t Inset = 0x0C1020;

// A one-pixel frame of `rgb` around (left, top) .. (right, bottom), the inside untouched.
void Outline(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
    FillRect(c, left, top, right, top + 1, rgb);
    FillRect(c, left, bottom - 1, right, bottom, rgb);
    FillRect(c, left, top, left + 1, bottom, rgb);
    FillRect(c, right - 1, top, right, bottom, rgb);
}

// A double rim (dark outside, light inside) around a place that stays transparent.
void Frame(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Outline(c, left - 2, top - 2, right + 2, bottom + 2, Rim);
    Outline(c, left - 1, top - 1, right + 1, bottom + 1, RimLight);
}

void Caption(Surface& c, int32_t x, int32_t y, const char* text) {
    PaintText(c, x, y, text, 12, LabelColour, Shadow);
}

// 592 x 380: the six rows' plates under the names and the controls, the groove of the scroll bar (its thumb
// from y 13 over 240 pixels at x 552) and the help's inset from (48, 281).
Surface ConfigBackground() {
    constexpr int32_t w = 592, h = 380;
    Surface c = NewCanvas(w, h);
    FillRoundedPlate(c, 0, 0, w, h, 10, Rim, [&](int32_t x, int32_t y) {
        if (x == 1 || y == 1 || x == w - 2 || y == h - 2) return RimLight;
        return Mix(0x3A3470, 0x141430, float(y) / float(h - 1));
    });
    for (int32_t j = 0; j < 6; ++j) {
        const int32_t top = 22 + 38 * j;
        FillRect(c, 24, top, 536, top + 30, 0x221E48);
        FillRect(c, 24, top + 30, 536, top + 31, Shade(RimLight, 0.5f));
    }
    FillRect(c, 549, 11, 565, 255, Rim);
    FillRect(c, 550, 12, 564, 254, Inset);
    FillRect(c, 40, 273, 568, 353, Rim);
    FillRect(c, 41, 274, 567, 352, Inset);
    Caption(c, 500, 362, "CONFIG");
    return c;
}

// 592 x 380: the column heads' rules, a frame around each row with its value box, "戻る"'s frame and the help's.
Surface KeyConfigPicture() {
    Surface c = NewCanvas(592, 380);
    FillRect(c, 20, 36, 572, 37, RimLight);
    FillRect(c, 48, 64, 330, 65, Shade(RimLight, 0.6f));
    FillRect(c, 394, 64, 520, 65, Shade(RimLight, 0.6f));
    for (int32_t r = 0; r < 6; ++r) {
        const int32_t y = 76 + 31 * r;
        Frame(c, 54, y - 2, 288, y + 18);
        Frame(c, 322, y - 2, 338, y + 18);
    }
    for (int32_t r = 0; r < 4; ++r) {
        const int32_t y = 76 + 31 * r;
        Frame(c, 396, y - 2, 460, y + 18);
        Frame(c, 501, y - 2, 517, y + 18);
    }
    Frame(c, 446, 230, 490, 250);
    Frame(c, 48, 281, 560, 345);
    Caption(c, 470, 364, "KEY CONFIG");
    return c;
}

// 592 x 352: a frame around each row's label rectangle (44, 24 + 38 (r - 1)) .. (right, +24), a rule from the label
// towards the pull-down at x 296, and the help's frame from (40, 258).
Surface SettingPage(int32_t rows, int32_t rectRight, const char* caption) {
    Surface c = NewCanvas(592, 352);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t top = 24 + 38 * r;
        Frame(c, 44, top, rectRight, top + 24);
        FillRect(c, rectRight + 8, top + 12, 288, top + 13, Shade(RimLight, 0.5f));
    }
    Frame(c, 40, 258, 560, 332);
    Caption(c, 560 - 7 * int32_t(std::char_traits<char>::length(caption)), 336, caption);
    return c;
}

} // namespace

void AddOptionScreenPictures(TMembers& members) {
    members.push_back({"window_system-config", EncodeBmp24(ConfigBackground())});
    members.push_back({"window_system-keyconfigb", EncodeBmp24(KeyConfigPicture())});
    members.push_back({"window_setting-control", EncodeBmp24(SettingPage(3, 120, "INPUT TYPE"))});
    members.push_back({"window_setting-algorithm", EncodeBmp24(SettingPage(6, 150, "BEHAVIOUR"))});
}

} // namespace mkdemo::sprites
