// The pictures of the camp menu's equip, status and party screens in "status\status.spr", and the status screen's
// character pictures "chr1" .. "chr12" of "status\status-chr.spr". Each picture carries the labels of the values the
// game writes into it; the status windows are drawn over "window_base", so their pictures leave it showing.
#include "DemoMenuPaint.h"
#include "DemoSprites.h"

#include "menu/uStRadarChart.h"

#include <string>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t Rule = 0x5868A0;

// A thin frame along the edge of a window picture whose inside stays transparent.
void Outline(Surface& c, uint32_t colour = RimLight) {
    FillRect(c, 0, 0, c.Width, 1, colour);
    FillRect(c, 0, c.Height - 1, c.Width, c.Height, colour);
    FillRect(c, 0, 0, 1, c.Height, colour);
    FillRect(c, c.Width - 1, 0, c.Width, c.Height, colour);
}

void HorizontalRule(Surface& c, int32_t left, int32_t right, int32_t y) {
    FillRect(c, left, y, right, y + 1, Rule);
    FillRect(c, left, y + 1, right, y + 2, Rim);
}

// The equipment slots' names beside the places the items are written: slot k at y = 21 k + offset.
void SlotLabels(Surface& c, int32_t x, int32_t offset) {
    constexpr const char* slots[4] = {"武器", "防具", "兜", "装飾"};
    for (int32_t k = 1; k <= 4; ++k)
        Label(c, x, 21 * k + offset + 2, slots[k - 1]);
}

constexpr const char* BattleValueNames[10] = {"攻撃力",   "防御力",   "命中",     "回避",     "会心",
                                              "魔法攻撃", "魔法防御", "魔法命中", "魔法回避", "魔法会心"};
constexpr const char* ShortValueNames[10] = {"攻撃", "防御", "命中", "回避", "会心",
                                             "魔攻", "魔防", "魔命", "魔避", "魔会"};
constexpr const char* ParameterNames[5] = {"力", "体力", "魔力", "精神", "素早さ"};

// The equip screen's parameter window, detailed: the ten battle values now, with the item and the difference.
Surface EquipParameters() {
    Surface c = Plate(296, 320, 10, 0x2C3C74, 0x121A3C);
    SlotLabels(c, 14, -9);
    HorizontalRule(c, 8, 288, 96);
    Label(c, 97, 92 - 4, "現在");
    Label(c, 161, 92 - 4, "装備後");
    Label(c, 225, 92 - 4, "差");
    for (int32_t k = 0; k < 10; ++k)
        Label(c, 12, (k < 5 ? 110 : 114) + 20 * k, BattleValueNames[k]);
    HorizontalRule(c, 8, 288, 205);
    return c;
}

// The short view: parameters above, the battle values in two columns below.
Surface EquipParametersShort() {
    Surface c = Plate(296, 320, 10, 0x2C3C74, 0x121A3C);
    SlotLabels(c, 14, -9);
    HorizontalRule(c, 8, 288, 96);
    for (int32_t i = 0; i < 5; ++i) {
        const bool left = i < 2;
        Label(c, left ? 12 : 150, 110 + 20 * (left ? i : i - 2), ParameterNames[i]);
    }
    HorizontalRule(c, 8, 288, 200);
    for (int32_t k = 0; k < 10; ++k)
        Label(c, k < 5 ? 12 : 148, 214 + 20 * (k % 5), ShortValueNames[k]);
    FillRect(c, 142, 104, 143, 310, Rule);
    return c;
}

Surface StatusBack() {
    Surface c = NewCanvas(640, 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            // A soft diagonal weave over a dark gradient.
            const bool band = ((x + y) / 24) % 2 == 0;
            c.At(x, y) = Shade(Mix(0x1A2450, 0x0A0E22, float(y) / 479.0f), band ? 1.12f : 1.0f);
        }
    return c;
}

Surface BasicWindow() {
    Surface c = NewCanvas(220, 140);
    Outline(c);
    Label(c, 12, 12, "Lv");
    Label(c, 12, 36, "HP");
    Label(c, 12, 63, "MP");
    PaintText(c, 113, 34, "/", 16, LabelColour, Shadow);
    PaintText(c, 113, 61, "/", 16, LabelColour, Shadow);
    GaugeTrough(c, 55, 52, 130, 2);
    GaugeTrough(c, 55, 79, 130, 2);
    Label(c, 12, 90, "EXP");
    Label(c, 12, 116, "NEXT");
    GaugeTrough(c, 97, 107, 106, 4);
    return c;
}

Surface BaseParameters() {
    Surface c = NewCanvas(128, 118);
    Outline(c);
    for (int32_t k = 0; k < 5; ++k)
        Label(c, 8, 12 + 20 * k, ParameterNames[k]);
    return c;
}

Surface BattleValues() {
    Surface c = NewCanvas(256, 144);
    Outline(c);
    Label(c, 8, 10, "戦闘能力", 14);
    HorizontalRule(c, 6, 250, 28);
    for (int32_t k = 0; k < 10; ++k)
        Label(c, k < 5 ? 8 : 132, 38 + 20 * (k % 5), BattleValueNames[k]);
    return c;
}

Surface EquipmentWindow() {
    Surface c = NewCanvas(256, 100);
    Outline(c);
    SlotLabels(c, 10, -11);
    return c;
}

// A radar chart's ground: rings at the radii of -50, 0, 50 and 100, spokes, a title and each corner's name above the
// place its value is written.
Surface ChartWindow(const menu::TRadarChartLook& look, const char* title, const char* const* names) {
    Surface c = NewCanvas(256, 224);
    Outline(c);
    Label(c, 8, 6, title, 14);
    const int32_t n = look.Corners;
    for (int32_t v : {-50, 0, 50, 100}) {
        TPath ring;
        for (int32_t i = 1; i <= n + 1; ++i) {
            const core::TPoint p = menu::RadarCorner((i - 1) % n + 1, n, v);
            ring.push_back({float(p.X) + 0.5f, float(p.Y) + 0.5f});
        }
        Stroke(c, {ring}, v == 100 ? 0.8f : 0.5f, 0.0f, v == 0 ? 0x7888C0 : 0x404C80, 0x404C80);
    }
    for (int32_t i = 1; i <= n; ++i) {
        const core::TPoint p = menu::RadarCorner(i, n, 100);
        const TPt centre{float(menu::RadarCentre.X) + 0.5f, float(menu::RadarCentre.Y) + 0.5f};
        Stroke(c, {{centre, {float(p.X) + 0.5f, float(p.Y) + 0.5f}}}, 0.5f, 0.0f, 0x404C80, 0x404C80);
        const core::TPoint at = look.LabelPositions[size_t(i - 1)];
        Label(c, at.X, at.Y - 14, names[look.Order[size_t(i - 1)] - 1]);
    }
    return c;
}

constexpr const char* AttributeNames[6] = {"炎", "氷", "雷", "風", "光", "闇"};
constexpr const char* ResistanceNames[7] = {"毒", "麻痺", "睡眠", "沈黙", "混乱", "石化", "即死"};

// A plain ground blending from top to bottom, for pictures that are drawn stretched.
Surface Ground(int32_t width, int32_t height, uint32_t top, uint32_t bottom) {
    Surface c = NewCanvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        FillRect(c, 0, y, width, y + 1, Mix(top, bottom, float(y) / float(height - 1)));
    return c;
}

Surface NameBase() {
    Surface c = NewCanvas(32, 26);
    for (int32_t y = 0; y < 26; ++y)
        FillRect(c, 0, y, 32, y + 1, y == 0 || y == 25 ? RimLight : Mix(0x3A4C88, 0x141C40, float(y) / 25.0f));
    return c;
}

// The party screen's ground: the captions' band, the rule between the battle places and the standby places and
// a dim outline where each of the sixteen slots lies.
Surface PartyMembers() {
    Surface c = NewCanvas(592, 412);
    HorizontalRule(c, 16, 576, 42);
    FillRect(c, 164, 20, 165, 396, Rule);
    FillRect(c, 165, 20, 166, 396, Rim);
    static constexpr int32_t columns[4] = {24, 176, 308, 440};
    for (int32_t s = 1; s <= 16; ++s) {
        const int32_t x = columns[(s - 1) / 4], y = 88 * ((s - 1) % 4 + 1) - 46;
        FillRoundedPlate(c, x, y, x + 128, y + 80, 6, 0x303C68, [](int32_t, int32_t) { return 0x0E1430u; });
    }
    return c;
}

Surface PartySlot() {
    Surface c = Plate(128, 80, 6, 0x34468A, 0x141C44);
    FaceFrame(c, 6, 28, 48);
    Label(c, 58, 30, "Lv");
    Label(c, 58, 47, "HP");
    Label(c, 58, 64, "MP");
    return c;
}

// A ring around a slot; the inside stays transparent.
Surface SlotCursor(uint32_t colour, int32_t inset, int32_t thickness) {
    Surface c = NewCanvas(128, 80);
    FillRoundedPlate(c, inset, inset, 128 - inset, 80 - inset, 7, colour, [&](int32_t x, int32_t y) {
        const bool ring = x < inset + thickness || y < inset + thickness || x >= 128 - inset - thickness ||
                          y >= 80 - inset - thickness;
        return ring ? colour : Transparent;
    });
    return c;
}

// A character's picture for the status screen: the figure large in the middle of the screen, its clothes, hair and
// eyes those of the character's face; the rest black, which the game makes transparent.
Surface Portrait(const TFaceLook& look) {
    Surface c = NewCanvas(640, 480);
    constexpr float cx = 302.0f;
    if (look.LongHair) FillEllipse(c, cx, 250, 118, 150, Shade(look.Hair, 0.8f));
    FillEllipse(c, cx, 500, 190, 150, look.Clothes);
    FillEllipse(c, cx, 470, 120, 60, Shade(look.Clothes, 1.25f));
    FillRect(c, int32_t(cx) - 30, 290, int32_t(cx) + 30, 350, 0xE0BC9C);
    FillEllipse(c, cx, 230, 86, 100, 0xF4D0B0);
    FillEllipse(c, cx, 150, 96, 58, look.Hair);
    FillRect(c, int32_t(cx) - 96, 150, int32_t(cx) + 96, 176, look.Hair);
    for (float ex : {cx - 34.0f, cx + 34.0f}) {
        FillEllipse(c, ex, 232, 16, 20, 0xFFFFFF);
        FillEllipse(c, ex, 235, 11, 15, look.Eyes);
        FillEllipse(c, ex, 238, 5, 7, 0x101010);
        FillEllipse(c, ex - 4, 230, 3, 3, 0xFFFFFF);
    }
    Stroke(c, {Arc(cx, 272, 24, 14, 200, 340, 16)}, 2.0f, 1.0f, 0xA04040, 0x803030);
    AddOutline(c, 0x202030);
    return c;
}

} // namespace

void AddCampScreenPictures(TMembers& members) {
    members.push_back({"window_equip-parameter", EncodeBmp24(EquipParameters())});
    members.push_back({"window_equip-parameter2", EncodeBmp24(EquipParametersShort())});
    members.push_back({"status-back", EncodeBmp24(StatusBack())});
    members.push_back({"window_base", EncodeBmp24(Ground(32, 32, 0x24346C, 0x0C1230))});
    members.push_back({"window_name_base", EncodeBmp24(NameBase())});
    members.push_back({"window_status-basic", EncodeBmp24(BasicWindow())});
    members.push_back({"window_status-bpara", EncodeBmp24(BaseParameters())});
    members.push_back({"window_status-epara", EncodeBmp24(BattleValues())});
    members.push_back({"window_status-equip", EncodeBmp24(EquipmentWindow())});
    members.push_back(
        {"window_status-element", EncodeBmp24(ChartWindow(menu::AttributeChart, "属性", AttributeNames))});
    members.push_back(
        {"window_status-resistance", EncodeBmp24(ChartWindow(menu::ResistanceChart, "耐性", ResistanceNames))});
    members.push_back({"window_party-member", EncodeBmp24(PartyMembers())});
    members.push_back({"window_party-member-slot", EncodeBmp24(PartySlot())});
    members.push_back({"window_party-member-slot-cursor", EncodeBmp24(SlotCursor(0xFFFFFF, 0, 3))});
    members.push_back({"window_party-member-slot-cursor2", EncodeBmp24(SlotCursor(0x70F090, 4, 2))});
}

TMembers StatusCharacterMembers() {
    TMembers members;
    for (int32_t n = 1; n <= 12; ++n)
        members.push_back({"chr" + std::to_string(n), EncodeBmp24(Portrait(FaceLooks[n - 1]))});
    return members;
}

} // namespace mkdemo::sprites
