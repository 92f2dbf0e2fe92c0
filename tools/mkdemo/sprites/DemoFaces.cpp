// The demo characters' faces: one look per character, painted on the background each archive keys out.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <string>

namespace mkdemo::sprites {

const TFaceLook FaceLooks[12] = {
    {0x6A4020, 0x3060C0, false, 0x4060A0}, {0xD8B040, 0x40A060, true, 0x4060A0},  {0x5A3A2A, 0x705030, false, 0x707880},
    {0xC04030, 0xC03020, true, 0x802030},  {0x303038, 0x606070, false, 0x304030}, {0x40A060, 0x208040, true, 0x306040},
    {0xA06030, 0x805020, false, 0x905828}, {0x202028, 0xA02020, false, 0x282830}, {0x90C0E0, 0x3080C0, true, 0x507060},
    {0x6040A0, 0x8030A0, false, 0x402060}, {0xE08040, 0x40A0E0, false, 0x60A050}, {0xF0F0D0, 0xD0A020, true, 0xE0E0F0},
};

Surface PaintFace(const TFaceLook& look, uint32_t background, uint32_t pupil) {
    Surface c = NewCanvas(128, 128);
    FillRect(c, 0, 0, 128, 128, background);
    if (look.LongHair) FillEllipse(c, 64, 70, 46, 54, Shade(look.Hair, 0.8f));
    FillEllipse(c, 64, 100, 40, 30, look.Clothes); // shoulders
    FillEllipse(c, 64, 64, 34, 40, 0xF4D0B0);      // head
    FillEllipse(c, 64, 34, 38, 22, look.Hair);     // hair
    FillRect(c, 28, 34, 100, 44, look.Hair);       // fringe
    for (float ex : {50.0f, 78.0f}) {
        FillEllipse(c, ex, 64, 6, 8, 0xFFFFFF);
        FillEllipse(c, ex, 65, 4, 6, look.Eyes);
        FillEllipse(c, ex, 66, 2, 3, pupil);
    }
    Stroke(c, {Arc(64, 80, 10, 6, 200, 340, 12)}, 1.0f, 0.5f, 0xA04040, 0x803030);
    return c;
}

TMembers StatusFaceMembers() {
    TMembers members;
    // Black is the camp menu's colour key: the background goes, the pupils stay just above it.
    for (int32_t n = 1; n <= 12; ++n)
        members.push_back({std::to_string(n), EncodeBmp24(PaintFace(FaceLooks[n - 1], Transparent, 0x101010))});
    return members;
}

namespace {
// Each pixel the mean of a factor x factor block; blocks wholly transparent stay transparent.
Surface Shrunk(const Surface& c, int32_t factor) {
    Surface out = NewCanvas(c.Width / factor, c.Height / factor);
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) {
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int32_t dy = 0; dy < factor; ++dy)
                for (int32_t dx = 0; dx < factor; ++dx) {
                    const uint32_t p = c.At(x * factor + dx, y * factor + dy);
                    if (p == Transparent) continue;
                    r += p >> 16 & 0xFF;
                    g += p >> 8 & 0xFF;
                    b += p & 0xFF;
                    n += 1;
                }
            if (n > 0) out.At(x, y) = Shade((r / n) << 16 | (g / n) << 8 | (b / n), 1.0f);
        }
    return out;
}
} // namespace

TMembers BattleFaceMembers() {
    // Will's face on the battle's 32 x 32 panel picture, on a dark ground.
    return {{"1", EncodeBmp24(Shrunk(PaintFace(FaceLooks[0], 0x283048, 0x101010), 4))}};
}

} // namespace mkdemo::sprites
