// The system screen's pictures: the save and load lists' backgrounds with the scroll bar's groove, a save slot's
// plate with its labels around the places of the game's numbers and texts, the empty slot, the frame laid over
// each party face, and the three tabs.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <algorithm>
#include <string>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t Rim = 0x202838, RimLight = 0x98A8C8;
constexpr uint32_t LabelColour = 0xA8C0F0, Shadow = 0x101420;

Surface Panel(int32_t width, int32_t height, int32_t radius, uint32_t upper, uint32_t lower) {
    Surface c = NewCanvas(width, height);
    FillRoundedPlate(c, 0, 0, width, height, radius, Rim, [&](int32_t x, int32_t y) {
        if (x == 1 || y == 1 || x == width - 2 || y == height - 2) return RimLight;
        return Mix(upper, lower, float(y) / float(height - 1));
    });
    return c;
}

// 592 x 380: the list's body, a caption in its top-right corner and the groove the scroll bar runs in.
Surface ListBackground(const char* caption, uint32_t tone) {
    Surface c = Panel(592, 380, 10, Shade(tone, 1.2f), Shade(tone, 0.45f));
    PaintText(c, 470, 364 - 2, caption, 12, LabelColour, Shadow);
    FillRect(c, 549, 11, 565, 367, Rim);
    FillRect(c, 550, 12, 564, 366, 0x0C1020);
    return c;
}

// 512 x 84: the slot number's plate at the left, the leader's level, money and play time labels.
Surface SlotPlate(bool empty) {
    Surface c = empty ? Panel(512, 84, 8, 0x1E2848, 0x0E1428) : Panel(512, 84, 8, 0x34488A, 0x141C40);
    FillRoundedPlate(c, 4, 4, 52, 36, 4, Rim, [](int32_t, int32_t) { return 0x0E1430; });
    if (empty) {
        PaintText(c, 208, 32, "NO DATA", 16, 0x687898, Shadow);
        return c;
    }
    PaintText(c, 40, 66, "Lv", 12, LabelColour, Shadow);
    PaintText(c, 340, 10, "所持金", 12, LabelColour, Shadow);
    PaintText(c, 484, 10, "G", 12, LabelColour, Shadow);
    PaintText(c, 340, 34, "時間", 12, LabelColour, Shadow);
    PaintText(c, 438, 32, ":", 16, LabelColour, Shadow);
    PaintText(c, 470, 32, ":", 16, LabelColour, Shadow);
    FillRect(c, 120, 60, 504, 61, Shade(RimLight, 0.6f));
    return c;
}

// 47 x 47: a rim around the face; inside it stays transparent.
Surface FaceFrame() {
    constexpr int32_t size = 47;
    Surface c = NewCanvas(size, size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const int32_t d = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (d == 0) c.At(x, y) = Rim;
            if (d == 1) c.At(x, y) = RimLight;
        }
    return c;
}

// 200 x 32: a tab rounded at its top, open at its foot, in the tab's own tint.
Surface TabPicture(uint32_t tone) {
    constexpr int32_t w = 200, h = 32;
    Surface c = NewCanvas(w, h);
    FillRoundedPlate(c, 0, 0, w, h + 10, 8, Rim, [&](int32_t x, int32_t y) {
        if (x == 1 || y == 1 || x == w - 2) return RimLight;
        return Mix(Shade(tone, 1.3f), Shade(tone, 0.6f), float(y) / float(h - 1));
    });
    return c;
}

} // namespace

void AddSystemScreenPictures(TMembers& members) {
    members.push_back({"window_system-save", EncodeBmp24(ListBackground("SAVE", 0x2C3C74))});
    members.push_back({"window_system-load", EncodeBmp24(ListBackground("LOAD", 0x2C5470))});
    members.push_back({"window_system-file-slot", EncodeBmp24(SlotPlate(false))});
    members.push_back({"window_system-file-slot-empty", EncodeBmp24(SlotPlate(true))});
    members.push_back({"window_system-file-slot-face", EncodeBmp24(FaceFrame())});
    constexpr uint32_t tones[3] = {0x3A4C98, 0x2E6A88, 0x6A4C88};
    for (int32_t n = 1; n <= 3; ++n)
        members.push_back({"window_system-tab-base" + std::to_string(n), EncodeBmp24(TabPicture(tones[n - 1]))});
}

} // namespace mkdemo::sprites
