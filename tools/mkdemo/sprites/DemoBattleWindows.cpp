// The battle's own windows: the status panel of a party slot, the help line of the battle lists, the rows and
// the treasure window of the result screen. Frames are rims over a transparent middle; the bases are
// gradients the game stretches under them.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <algorithm>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t RimOuter = 0x1C2034, RimLight = 0xC8D0E8, RimMid = 0x7A86B0;

uint32_t Rim(int32_t d) {
    constexpr uint32_t rim[] = {RimOuter, RimLight, RimMid, RimOuter};
    return d >= 0 && d < 4 ? rim[d] : Transparent;
}

// A rim along the sides named by `top`, `bottom`, `left`, `right` of a `width` x `height` piece.
Surface RimPiece(int32_t width, int32_t height, bool top, bool bottom, bool left, bool right) {
    Surface c = NewCanvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t d = 99;
            if (top) d = std::min(d, y);
            if (bottom) d = std::min(d, height - 1 - y);
            if (left) d = std::min(d, x);
            if (right) d = std::min(d, width - 1 - x);
            c.At(x, y) = Rim(d);
        }
    return c;
}

Surface Base(uint32_t top, uint32_t bottom) {
    constexpr int32_t size = 32;
    Surface c = NewCanvas(size, size);
    for (int32_t y = 0; y < size; ++y)
        FillRect(c, 0, y, size, y + 1, Mix(top, bottom, float(y) / float(size - 1)));
    return c;
}

// The panel: a rim with the rules under the name and above the technique gauge.
Surface StatusFrame() {
    Surface c = RimPiece(156, 96, true, true, true, true);
    FillRect(c, 4, 21, 152, 22, RimMid);
    FillRect(c, 4, 62, 132, 63, RimMid);
    return c;
}

// The rule between the treasure window's money row and its item rows.
Surface TreasureSeparator() {
    Surface c = RimPiece(256, 8, false, false, true, true);
    FillRect(c, 4, 3, 252, 4, RimLight);
    FillRect(c, 4, 4, 252, 5, RimOuter);
    return c;
}

// The enemy status window: a rim with a rule between the values and the resistances, and one between the
// resistances and the drops.
Surface EnemyStatusFrame() {
    Surface c = RimPiece(512, 304, true, true, true, true);
    FillRect(c, 8, 136, 504, 137, RimMid);
    FillRect(c, 292, 150, 293, 292, RimMid);
    return c;
}

} // namespace

void AddBattleMenuPictures(TMembers& members) {
    auto add = [&](const char* name, const Surface& picture) { members.push_back({name, EncodeBmp24(picture)}); };
    add("window_command-select_frame", RimPiece(100, 88, true, true, true, true));
    add("window_command-select_base", Base(0x2C3A74, 0x0E1430));
    add("window_command-select-party_frame", RimPiece(114, 112, true, true, true, true));
    add("window_command-select-party_base", Base(0x2C3A74, 0x0E1430));
    add("window_command-select2_frame", RimPiece(114, 112, true, true, true, true));
    add("window_command-select2_base", Base(0x3A2C6A, 0x120E2C));
    add("window_status_frame", EnemyStatusFrame());
    add("window_status_base", Base(0x1E2A50, 0x080C1C));
}

void AddBattleWindowPictures(TMembers& members) {
    auto add = [&](const char* name, const Surface& picture) { members.push_back({name, EncodeBmp24(picture)}); };
    add("status-frame", StatusFrame());
    add("status-base", Base(0x202C58, 0x0A0E20));
    add("window_info_frame", RimPiece(80, 32, true, true, false, false));
    add("window_info_frame-left", RimPiece(16, 32, true, true, true, false));
    add("window_info_frame-right", RimPiece(16, 32, true, true, false, true));
    add("window_info_base", Base(0x2A3466, 0x10142A));
    add("window_exp-info_frame", RimPiece(234, 48, true, true, true, true));
    add("window_exp-info_base", Base(0x24305E, 0x0C1026));
    add("window_treasure_frame-top", RimPiece(256, 26, true, false, true, true));
    add("window_treasure_frame-separator", TreasureSeparator());
    add("window_treasure_frame-center", RimPiece(256, 24, false, false, true, true));
    add("window_treasure_frame-bottom", RimPiece(256, 6, false, true, true, true));
    add("window_treasure_base", Base(0x3A2C14, 0x140E06));
}

} // namespace mkdemo::sprites
