#include "DemoCommandScreens.h"

#include <cmath>
#include <string>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t Edge = 0x181820, Rim = 0x202838, RimLight = 0x98A8C8;
constexpr uint32_t LabelColour = 0xA8C0F0, Shadow = 0x101420, Trough = 0x141826;
constexpr uint32_t White = 0xFFFFFF;

// A rounded plate of `width` x `height` in `colour` with a text centred on it (cells of 12 pixels, six per byte of
// a single-byte letter, twelve per double-byte one).
Surface TextPlate(int32_t width, int32_t height, uint32_t colour, const char* text, int32_t textWidth) {
    Surface c = NewCanvas(width, height);
    FillRoundedPlate(c, 0, 0, width, height, 4, Edge, [&](int32_t, int32_t y) {
        return Mix(Shade(colour, 1.3f), Shade(colour, 0.7f), float(y) / float(std::max(1, height - 1)));
    });
    PaintText(c, (width - textWidth) / 2, (height - 12) / 2, text, 12, White, Edge);
    return c;
}

// The input letters: round buttons of 15 x 15 in the colours of the four magic buttons.
Surface LetterButton(char letter, uint32_t colour) {
    Surface c = NewCanvas(15, 15);
    FillEllipse(c, 7.5f, 7.5f, 7.0f, 7.0f, Edge);
    FillPolygon(c, Arc(7.5f, 7.5f, 6.0f, 6.0f, 0, 360, 40), [colour](int32_t, int32_t y) {
        return Mix(Shade(colour, 1.35f), Shade(colour, 0.7f), float(y) / 14.0f);
    });
    const char text[2] = {letter, 0};
    PaintText(c, 5, 2, text, 12, White, Edge);
    return c;
}

// Keypad direction d as an arrow in a 15 x 15 square; 5 a dot.
Surface DirectionArrow(int32_t d) {
    Surface c = NewCanvas(15, 15);
    FillRoundedPlate(c, 0, 0, 15, 15, 3, Edge,
                     [](int32_t, int32_t y) { return Mix(0x4A5888, 0x222A48, float(y) / 14.0f); });
    if (d == 5) {
        FillEllipse(c, 7.5f, 7.5f, 2.5f, 2.5f, White);
        return c;
    }
    const float dx = float((d - 1) % 3 - 1), dy = float(1 - (d - 1) / 3);
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length, uy = dy / length;
    const TPt tip{7.5f + 5.0f * ux, 7.5f + 5.0f * uy}, tail{7.5f - 4.5f * ux, 7.5f - 4.5f * uy};
    Stroke(c, {{tail, {7.5f + 1.0f * ux, 7.5f + 1.0f * uy}}}, 1.0f, 0.0f, White, White);
    // The head: a triangle at the tip, its base across the shaft.
    const TPt base{7.5f + 0.5f * ux, 7.5f + 0.5f * uy};
    FillPolygon(c, {tip, {base.X - 3.5f * uy, base.Y + 3.5f * ux}, {base.X + 3.5f * uy, base.Y - 3.5f * ux}}, White);
    return c;
}

Surface Plus() {
    Surface c = NewCanvas(15, 15);
    FillRect(c, 6, 2, 9, 13, Edge);
    FillRect(c, 2, 6, 13, 9, Edge);
    FillRect(c, 7, 3, 8, 12, White);
    FillRect(c, 3, 7, 12, 8, White);
    return c;
}

Surface Ring() {
    Surface c = NewCanvas(14, 14);
    Stroke(c, {Arc(7.0f, 7.0f, 4.5f, 4.5f, 0, 360, 32)}, 1.2f, 0.8f, White, Edge);
    return c;
}

// The hold of a button: three dots on a bar.
Surface Hold() {
    Surface c = NewCanvas(27, 15);
    FillRoundedPlate(c, 0, 3, 27, 12, 3, Edge, [](int32_t, int32_t) { return 0x303C60; });
    for (float x : {7.0f, 13.5f, 20.0f})
        FillEllipse(c, x, 7.5f, 2.0f, 2.0f, White);
    return c;
}

// Two ways of one command: "or" between slashes.
Surface Either() {
    Surface c = NewCanvas(35, 15);
    Stroke(c, {{{2.0f, 13.0f}, {7.0f, 2.0f}}, {{28.0f, 13.0f}, {33.0f, 2.0f}}}, 0.8f, 0.6f, LabelColour, Edge);
    PaintText(c, 11, 1, "or", 12, White, Edge);
    return c;
}

// An entry the behaviour rules may not use: a red ring crossed over the icon, hollow so the icon shows.
Surface UnusedMark() {
    Surface c = NewCanvas(16, 16);
    Stroke(c, {Arc(8.0f, 8.0f, 6.0f, 6.0f, 0, 360, 32), {{3.8f, 12.2f}, {12.2f, 3.8f}}}, 1.0f, 0.7f, 0xF04040, Edge);
    return c;
}

// The detail windows' picture: the labels before the places the window writes to, a rule before the description
// and its sunken panel; the window's own frame shows around it.
Surface DetailPicture(bool magic) {
    Surface c = NewCanvas(592, 96);
    auto label = [&](int32_t x, int32_t y, const char* text) { PaintText(c, x, y, text, 12, LabelColour, Shadow); };
    label(20, 46, magic ? "属性" : "種類");
    if (magic) label(132, 46, "範囲");
    label(magic ? 244 : 232, 46, magic ? "MP" : "SP");
    label(20, 70, magic ? "入力" : "ｺﾏﾝﾄﾞ");
    FillRect(c, 12, 36, 306, 37, Rim);
    FillRect(c, 12, 37, 306, 38, RimLight);
    FillRect(c, 315, 8, 316, 88, Rim);
    FillRect(c, 316, 8, 317, 88, RimLight);
    FillRect(c, 320, 9, 584, 87, Trough);
    return c;
}

// The shortcut windows' picture: over each slot's bar its number, the bar showing through around it, and the name
// field beside it.
Surface UseSetPicture(const char* slotWord) {
    Surface c = NewCanvas(592, 80);
    const int32_t bars[4][2] = {{12, 10}, {316, 10}, {12, 47}, {316, 47}};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = bars[i][0], y = bars[i][1];
        // The bar's rim; its inside stays clear.
        FillRect(c, x - 1, y - 1, x + 75, y, RimLight);
        FillRect(c, x - 1, y + 24, x + 75, y + 25, Rim);
        FillRect(c, x - 1, y, x, y + 24, RimLight);
        FillRect(c, x + 74, y, x + 75, y + 24, Rim);
        const std::string text = std::string(slotWord) + std::to_string(i + 1);
        PaintText(c, x + 8, y + 6, text.c_str(), 12, White, Edge);
        FillRect(c, x + 78, y + 1, x + 290, y + 23, Trough);
        FillRect(c, x + 78, y + 23, x + 290, y + 24, RimLight);
    }
    return c;
}

} // namespace

std::vector<TCommandScreenFrame> CommandScreenFrames() {
    std::vector<TCommandScreenFrame> frames;
    // Range classes 1..5 in 50..54, 55 spare, class 0 in 56.
    const struct {
        int32_t Index;
        const char* Text;
        uint32_t Colour;
    } ranges[] = {{50, "前方", 0x4878C0}, {51, "直線", 0x4890A8}, {52, "周囲", 0x58A070}, {53, "遠方", 0x8870B8},
                  {54, "全体", 0xB86848}, {55, "特殊", 0x808080}, {56, "味方", 0x50A050}};
    for (const auto& r : ranges)
        frames.push_back({r.Index, "range", TextPlate(48, 16, r.Colour, r.Text, 24)});
    frames.push_back({59, "entry the behaviour rules may not use", UnusedMark()});
    frames.push_back({60, "attribute or kind 1", TextPlate(48, 16, 0xC04848, "攻撃", 24)});
    frames.push_back({61, "attribute or kind 2", TextPlate(48, 16, 0x40A058, "支援", 24)});
    frames.push_back({62, "attribute or kind 3", TextPlate(48, 16, 0x8050B0, "特殊", 24)});
    const uint32_t letters[4] = {0x4070E0, 0xE04848, 0x40B050, 0xE0B030};
    for (int32_t i = 0; i < 4; ++i)
        frames.push_back({70 + i, "letter", LetterButton(char('A' + i), letters[i])});
    frames.push_back({74, "glyph o", Ring()});
    frames.push_back({75, "glyph +", Plus()});
    frames.push_back({76, "glyph M", TextPlate(30, 15, 0x6A58B0, "M", 6)});
    frames.push_back({77, "glyph G", TextPlate(30, 15, 0xB08830, "G", 6)});
    frames.push_back({78, "glyph *", Hold()});
    frames.push_back({79, "glyph /", Either()});
    for (int32_t d = 0; d <= 9; ++d)
        frames.push_back({80 + d, "direction", d == 0 ? TextPlate(15, 15, 0x404860, "0", 6) : DirectionArrow(d)});
    return frames;
}

void AddCommandScreenPictures(TMembers& members) {
    members.push_back({"window_magic-detail", EncodeBmp24(DetailPicture(true))});
    members.push_back({"window_magic-useset", EncodeBmp24(UseSetPicture("魔法"))});
    members.push_back({"window_skill-detail", EncodeBmp24(DetailPicture(false))});
    members.push_back({"window_skill-useset", EncodeBmp24(UseSetPicture("特技"))});
}

} // namespace mkdemo::sprites
