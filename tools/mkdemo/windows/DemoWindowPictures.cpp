#include "DemoWindowPictures.h"

#include "field/DemoField.h"
#include "sprites/DemoPaint.h"
#include "sprites/DemoSprites.h"

#include "rtl/SjisText.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mkdemo::windows {

namespace {

namespace fs = std::filesystem;
using namespace mkdemo::sprites;

constexpr uint32_t Magenta = 0xFF00FF;

// A rim of rounded-rectangle frames, outermost colour first.
struct TRim {
    const uint32_t* Colors;
    int32_t Width;
};
constexpr uint32_t MessageRimColors[] = {0x1A2040, 0xE0E6F8, 0xA8B4E0, 0x7884C0, 0x4E5A98, 0x1A2040};
constexpr uint32_t SelectRimColors[] = {0x2A1A10, 0xF8E0A0, 0xD0A850, 0x906828, 0x2A1A10};
constexpr TRim MessageRim{MessageRimColors, 6};
constexpr TRim SelectRim{SelectRimColors, 5};

enum class TSide { Left, Middle, Right, Both };

// One piece of a horizontal strip frame `height` high whose rim starts `insetX` pixels in from the strip's
// ends and `insetY` from its top and bottom: the left end, a slice of the middle, the right end, or a whole
// plate with both ends.
Surface StripPiece(int32_t width, int32_t height, TSide side, const TRim& rim, int32_t insetX, int32_t insetY) {
    constexpr int32_t radius = 8;
    Surface c = NewCanvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t ox = 1 << 16;
            if (side == TSide::Left || side == TSide::Both) ox = x;
            if (side == TSide::Right || (side == TSide::Both && x >= width / 2)) ox = width - 1 - x;
            const int32_t dx = ox - insetX, dy = std::min(y, height - 1 - y) - insetY;
            if (dx < 0 || dy < 0) continue;
            int32_t d = std::min(dx, dy);
            if (dx < radius && dy < radius) {
                const float ex = float(radius - dx) - 0.5f, ey = float(radius - dy) - 0.5f;
                const float inside = float(radius) - std::sqrt(ex * ex + ey * ey);
                if (inside < 0) continue;
                d = int32_t(inside);
            }
            if (d < rim.Width) c.At(x, y) = rim.Colors[d];
        }
    return c;
}

Surface VerticalGradient(int32_t width, int32_t height, uint32_t top, uint32_t bottom) {
    Surface c = NewCanvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        FillRect(c, 0, y, width, y + 1, Mix(top, bottom, float(y) / float(std::max(1, height - 1))));
    return c;
}

// The three pieces <name>-left, <name> and <name>-right of a strip: ends `endWidth` wide, the middle slice
// `middleWidth` wide.
void AddStrip(TMembers& members, const std::string& name, int32_t endWidth, int32_t middleWidth, int32_t height,
              const TRim& rim, int32_t insetX, int32_t insetY) {
    members.push_back({name + "-left", EncodeBmp24(StripPiece(endWidth, height, TSide::Left, rim, insetX, insetY))});
    members.push_back({name, EncodeBmp24(StripPiece(middleWidth, height, TSide::Middle, rim, insetX, insetY))});
    members.push_back({name + "-right", EncodeBmp24(StripPiece(endWidth, height, TSide::Right, rim, insetX, insetY))});
}

// The prompt: a small downward arrow that bobs over frames 1..6.
constexpr int32_t CursorSize = 16;
constexpr int32_t CursorBob[6] = {0, 1, 2, 3, 2, 1};

Surface CursorFrame(int32_t k) {
    Surface c = NewCanvas(CursorSize + 2, CursorSize);
    const float top = 3.0f + float(CursorBob[k - 1]);
    FillPolygon(c, {{3, top}, {15, top}, {9, top + 9}},
                [&](int32_t, int32_t y) { return Mix(0xFFF4B0, 0xE09020, (float(y) - top) / 9.0f); });
    AddOutline(c, 0x302010);
    return c;
}

// The field's own frames of the set, each with its one-column margin: 10 the destination marker and 20 the
// player's arrow of the world map's minimap, 30 the sign that random encounters are suppressed.
struct TFieldFrame {
    int32_t Index, X, Y, W, H, AnchorX, AnchorY; // as the frame line gives them
    Surface (*Paint)();
};

Surface MarkerFrame() {
    Surface c = NewCanvas(10, 8);
    FillPolygon(c, {{5, 0}, {9, 4}, {5, 8}, {1, 4}}, 0xFFFFFF);
    FillPolygon(c, {{5, 1.5f}, {7.5f, 4}, {5, 6.5f}, {2.5f, 4}}, 0xF05020);
    return c;
}

Surface ArrowFrame() {
    Surface c = NewCanvas(14, 12);
    FillPolygon(c, {{7, 1}, {11, 10}, {7, 8}, {3, 10}},
                [](int32_t, int32_t y) { return Mix(0xFFF8A0, 0xE0A020, float(y) / 11.0f); });
    AddOutline(c, 0x302010);
    return c;
}

Surface EncounterSignFrame() {
    Surface c = NewCanvas(34, 32);
    FillEllipse(c, 17, 16, 14, 14, 0xF0F0F0);
    FillEllipse(c, 17, 16, 11, 11, 0x404868);
    // A blade under a bar: no fights here.
    Stroke(c, {{{11, 22}, {23, 10}}}, 1.6f, 0.6f, 0xD8E0F0, 0x606880);
    Stroke(c, {{{10, 17}, {16, 23}}}, 1.2f, 0.6f, 0xC09040, 0x604010);
    Stroke(c, {{{8, 8}, {26, 24}}}, 2.0f, 0.8f, 0xE83030, 0x801010);
    return c;
}

constexpr TFieldFrame FieldFrames[] = {
    {10, 0, 32, 8, 8, 4, 36, MarkerFrame},
    {20, 16, 32, 12, 12, 22, 38, ArrowFrame},
    {30, 32, 32, 32, 32, 32, 32, EncounterSignFrame},
};

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace

TMembers MapWindowMembers() {
    TMembers m;
    // Message window: 24-pixel ends and 50-pixel slices; the body lies 9 in and 5 down.
    AddStrip(m, "window_message_frame", 24, 50, 110, MessageRim, 4, 1);
    m.push_back({"window_message_base", EncodeBmp24(VerticalGradient(32, 64, 0x30448C, 0x101A44))});
    m.push_back({"window_name_frame", EncodeBmp24(StripPiece(144, 28, TSide::Both, MessageRim, 4, 1))});
    m.push_back({"window_name_base", EncodeBmp24(VerticalGradient(32, 16, 0x5A3C7C, 0x24163C))});
    // Choice frames for 2, 3 and 4 lines: 23-pixel ends, 120-pixel slices, 22 n + 28 high.
    for (int32_t n = 2; n <= 4; ++n)
        AddStrip(m, "window_select_frame" + std::to_string(n), 23, 120, 22 * n + 28, SelectRim, 4, 1);
    m.push_back({"window_select_base", EncodeBmp24(VerticalGradient(32, 64, 0x3A2C18, 0x140C06))});
    AddStrip(m, "window_notice_frame", 24, 120, 44, MessageRim, 4, 1);
    m.push_back({"window_notice_base", EncodeBmp24(VerticalGradient(32, 32, 0x26407A, 0x0E1838))});
    AddStrip(m, "window_money_frame", 24, 120, 32, SelectRim, 4, 0);
    m.push_back({"window_money_base", EncodeBmp24(VerticalGradient(32, 32, 0x403010, 0x181004))});
    AddShopPictures(m);
    m.push_back({"map", mkdemo::field::MinimapPicture()});
    return m;
}

TMembers FaceMembers() {
    // Black pupils: black is no colour key for the message windows' faces.
    return {{"1", EncodeBmp24(PaintFace(FaceLooks[0], Magenta, 0x000000))},
            {"2", EncodeBmp24(PaintFace(FaceLooks[1], Magenta, 0x000000))}};
}

TMembers CursorMembers() {
    TMembers m;
    for (int32_t k = 1; k <= 6; ++k)
        m.push_back({std::to_string(k), EncodeBmp24(CursorFrame(k))});
    for (const TFieldFrame& f : FieldFrames)
        m.push_back({std::to_string(f.Index), EncodeBmp24(f.Paint())});
    return m;
}

std::string CursorFrameTable() {
    std::string text = "# Field sprite set of the demo: frames 1..6 are the message prompt, 10 and 20 the minimap's "
                       "marker and arrow, 30 the sign of suppressed encounters (index|x y w h anchor)\r\n";
    for (int32_t k = 1; k <= 6; ++k) {
        const int32_t x = CursorSize * k;
        text += FrameTableLine(k, x, 0, CursorSize, CursorSize, x + CursorSize / 2, CursorSize / 2);
    }
    for (const TFieldFrame& f : FieldFrames)
        text += std::to_string(f.Index) + "|" + std::to_string(f.X) + " " + std::to_string(f.Y) + " " +
                std::to_string(f.W) + " " + std::to_string(f.H) + " " + std::to_string(f.AnchorX) + " " +
                std::to_string(f.AnchorY) + "\r\n";
    return rtl::Utf8ToSjis(text + "*\r\n");
}

void BuildDemoWindowPictures(const std::string& outputTree, const std::string& sourceTree) {
    const fs::path tree(outputTree), spr = tree / "spr";
    WriteBytes(spr / "map" / "map.spr", core::BuildQDAArchive(MapWindowMembers(), true));
    WriteBytes(spr / "face" / "face.spr", core::BuildQDAArchive(FaceMembers(), true));
    const fs::path table = fs::path("data") / "map" / "object1.dat";
    if (!sourceTree.empty() && fs::exists(fs::path(sourceTree) / table)) return;
    WriteBytes(spr / "map" / "object1.spr", core::BuildQDAArchive(CursorMembers(), true));
    const std::string text = CursorFrameTable();
    WriteBytes(tree / table, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace mkdemo::windows
