// The party screen's grounds in "status\status.spr": "window_party-divide2" (two teams of two columns of three
// slots, a rule between the teams) and "window_party-divide3" (three parties of one column of four slots). Each
// has the captions' band and a dim outline where every slot lies; the captions themselves are written by the game.
#include "DemoMenuPaint.h"
#include "DemoSprites.h"

#include <array>
#include <vector>

namespace mkdemo::sprites {

namespace {
constexpr uint32_t Rule = 0x5868A0;

Surface PartyDivide(int32_t rows, const std::vector<int32_t>& columns, const std::vector<int32_t>& dividers) {
    Surface c = NewCanvas(592, 412);
    FillRect(c, 16, 42, 576, 43, Rule);
    FillRect(c, 16, 43, 576, 44, Rim);
    for (int32_t x : dividers) {
        FillRect(c, x, 20, x + 1, 396, Rule);
        FillRect(c, x + 1, 20, x + 2, 396, Rim);
    }
    for (int32_t x : columns)
        for (int32_t r = 1; r <= rows; ++r) {
            const int32_t y = 88 * r - 46;
            FillRoundedPlate(c, x, y, x + 128, y + 80, 6, 0x303C68, [](int32_t, int32_t) { return 0x0E1430u; });
        }
    return c;
}
} // namespace

void AddTownScreenPictures(TMembers& members) {
    members.push_back({"window_party-divide2", EncodeBmp24(PartyDivide(3, {24, 158, 308, 442}, {296}))});
    members.push_back({"window_party-divide3", EncodeBmp24(PartyDivide(4, {24, 233, 442}, {194, 403}))});
}

} // namespace mkdemo::sprites
