// The camp menu's pictures: the eight entries as name plates (the chosen one lit), the character panel, the
// play-info window, the target panel and the character strip, each with the labels and gauge troughs around the
// places where the game writes its numbers and gauges.
#include "DemoMenuPaint.h"
#include "DemoSprites.h"

#include <string>

namespace mkdemo::sprites {

namespace {
std::function<uint32_t(int32_t, int32_t)> VerticalBody(int32_t top, int32_t height, uint32_t upper, uint32_t lower) {
    return [=](int32_t, int32_t y) { return Mix(upper, lower, float(y - top) / float(std::max(1, height - 1))); };
}
} // namespace

Surface Plate(int32_t width, int32_t height, int32_t radius, uint32_t upper, uint32_t lower) {
    Surface c = NewCanvas(width, height);
    FillRoundedPlate(c, 0, 0, width, height, radius, Rim, [&](int32_t x, int32_t y) {
        const bool inner = x == 1 || y == 1 || x == width - 2 || y == height - 2;
        return inner ? RimLight : VerticalBody(0, height, upper, lower)(x, y);
    });
    return c;
}

void Label(Surface& c, int32_t x, int32_t y, const char* text, int32_t cell) {
    PaintText(c, x, y, text, cell, LabelColour, Shadow);
}

void GaugeTrough(Surface& c, int32_t x, int32_t y, int32_t length, int32_t thickness) {
    FillRect(c, x - 1, y - 1, x + length + 1, y + thickness + 1, Rim);
    FillRect(c, x, y, x + length, y + thickness, Trough);
}

void FaceFrame(Surface& c, int32_t x, int32_t y, int32_t size) {
    FillRect(c, x - 2, y - 2, x + size + 2, y + size + 2, RimLight);
    FillRect(c, x - 1, y - 1, x + size + 1, y + size + 1, Rim);
    FillRect(c, x, y, x + size, y + size, 0x0C1020);
}

namespace {

constexpr const char* EntryNames[8] = {"アイテム",   "魔法", "スキル",   "装備",
                                       "ステータス", "設定", "パーティ", "システム"};
// The gem of each entry.
constexpr uint32_t EntryGems[8] = {0x60D080, 0x8090FF, 0xFF9050, 0xC0C0D0, 0x60C0E0, 0xE0D060, 0xF080B0, 0xB0A0E0};

Surface EntryPlate(int32_t n, bool chosen) {
    constexpr int32_t w = 160, h = 28;
    Surface c = chosen ? Plate(w, h, 8, 0x9A6A20, 0x4A2A08) : Plate(w, h, 8, 0x33457E, 0x141C40);
    const uint32_t gem = EntryGems[n - 1];
    FillEllipse(c, 16.0f, 14.0f, 6.0f, 6.0f, Rim);
    FillEllipse(c, 16.0f, 14.0f, 5.0f, 5.0f, chosen ? Shade(gem, 1.25f) : Shade(gem, 0.8f));
    FillEllipse(c, 14.5f, 12.5f, 1.8f, 1.8f, 0xFFFFFF);
    PaintText(c, 30, 6, EntryNames[n - 1], 16, chosen ? 0xFFF4D0 : 0xE8ECF8, Shadow);
    return c;
}

// The character panel: name, level, HP and MP with their gauges, the experience still needed and the face.
Surface PlayerPanel() {
    Surface c = Plate(416, 96, 10, 0x2C3C74, 0x121A3C);
    Label(c, 120, 12, "Lv");
    Label(c, 8, 38, "HP");
    Label(c, 8, 68, "MP");
    PaintText(c, 102, 36, "/", 16, LabelColour, Shadow);
    PaintText(c, 102, 66, "/", 16, LabelColour, Shadow);
    GaugeTrough(c, 41, 54, 130, 2);
    GaugeTrough(c, 41, 84, 130, 2);
    Label(c, 204, 42, "NEXT");
    GaugeTrough(c, 204, 76, 106, 4);
    FaceFrame(c, 323, 8, 80);
    return c;
}

// Money and play time: "所持金" over the eight digits, "プレイ時間" over the hours, minutes and seconds.
Surface PlayInfoPicture() {
    Surface c = Plate(144, 88, 8, 0x2C3C74, 0x121A3C);
    Label(c, 8, 6, "所持金");
    Label(c, 124, 27, "G");
    Label(c, 8, 46, "プレイ時間");
    PaintText(c, 71, 64, ":", 16, LabelColour, Shadow);
    PaintText(c, 103, 64, ":", 16, LabelColour, Shadow);
    return c;
}

// The target panel: face at the left, name, HP and MP with their gauges.
Surface TargetPanel() {
    Surface c = Plate(188, 64, 8, 0x2C3C74, 0x121A3C);
    FaceFrame(c, 8, 8, 48);
    Label(c, 64, 24, "HP");
    Label(c, 64, 43, "MP");
    PaintText(c, 130, 24, "/", 12, LabelColour, Shadow);
    PaintText(c, 130, 43, "/", 12, LabelColour, Shadow);
    GaugeTrough(c, 84, 38, 100, 2);
    GaugeTrough(c, 84, 57, 100, 2);
    return c;
}

// The character strip: name, level, HP and MP, the experience still needed and the face.
Surface StripPicture() {
    Surface c = Plate(448, 64, 8, 0x2C3C74, 0x121A3C);
    Label(c, 12, 38, "Lv");
    Label(c, 112, 10, "HP");
    Label(c, 112, 36, "MP");
    PaintText(c, 200, 8, "/", 16, LabelColour, Shadow);
    PaintText(c, 200, 34, "/", 16, LabelColour, Shadow);
    GaugeTrough(c, 139, 26, 130, 2);
    GaugeTrough(c, 139, 52, 130, 2);
    Label(c, 303, 12, "NEXT");
    GaugeTrough(c, 305, 47, 70, 4);
    FaceFrame(c, 392, 8, 48);
    return c;
}

} // namespace

void AddCampMenuPictures(TMembers& members) {
    for (int32_t n = 1; n <= 8; ++n)
        for (const bool chosen : {false, true})
            members.push_back({std::to_string(n) + (chosen ? "-1" : "-0"), EncodeBmp24(EntryPlate(n, chosen))});
    members.push_back({"window_player", EncodeBmp24(PlayerPanel())});
    members.push_back({"info", EncodeBmp24(PlayInfoPicture())});
    members.push_back({"window_target", EncodeBmp24(TargetPanel())});
    members.push_back({"window_ministatus", EncodeBmp24(StripPicture())});
}

} // namespace mkdemo::sprites
