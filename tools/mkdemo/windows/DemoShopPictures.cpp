// The shop's pictures of "map\map.spr": the money window's and the number window's labels, and the status window's
// panel with the labels of the ten battle values around the place of the member's face; and the training screen's
// money window. The windows are drawn under them, so their insides stay transparent.
#include "DemoWindowPictures.h"

#include "sprites/DemoMenuPaint.h"
#include "sprites/DemoSprites.h"

namespace mkdemo::windows {

namespace {

using namespace mkdemo::sprites;

void Rule(Surface& c, int32_t left, int32_t right, int32_t y) {
    FillRect(c, left, y, right, y + 1, 0x5868A0);
}

Surface MoneyPicture() {
    Surface c = NewCanvas(192, 104);
    Label(c, 10, 14, "所持金");
    Label(c, 10, 41, "合計");
    Rule(c, 8, 184, 62);
    Label(c, 10, 74, "残金");
    return c;
}

Surface NumberPicture() {
    Surface c = NewCanvas(192, 64);
    Label(c, 10, 10, "所持数");
    Label(c, 10, 38, "装備中");
    return c;
}

// One member's panel, 140 x 140 from the window's row 8: the face at (44, 0) .. (84, 40), the values below.
Surface StatusPanel() {
    Surface c = NewCanvas(140, 140);
    // The face is drawn before the panel: only the frame's sides and foot, the square itself left open.
    FillRect(c, 42, 0, 44, 42, RimLight);
    FillRect(c, 84, 0, 86, 42, RimLight);
    FillRect(c, 42, 40, 86, 42, RimLight);
    constexpr const char* left[5] = {"攻", "防", "命", "避", "会"};
    constexpr const char* right[5] = {"魔攻", "魔防", "魔命", "魔避", "魔会"};
    for (int32_t k = 0; k < 5; ++k) {
        Label(c, 6, 61 + 16 * k, left[k]);
        Label(c, 60, 61 + 16 * k, right[k]);
    }
    Rule(c, 4, 136, 54);
    return c;
}

// The training screen's money window, 296 x 80: the money, the price of the next skill and what is left.
Surface TrainingMoneyPicture() {
    Surface c = NewCanvas(296, 80);
    Label(c, 12, 10, "所持金");
    Label(c, 12, 33, "習得費用");
    Rule(c, 8, 288, 52);
    Label(c, 12, 56, "残金");
    return c;
}

} // namespace

void AddShopPictures(TMembers& members) {
    members.push_back({"window_shop-money", EncodeBmp24(MoneyPicture())});
    members.push_back({"window_shop-number", EncodeBmp24(NumberPicture())});
    members.push_back({"window_shop-status", EncodeBmp24(StatusPanel())});
    members.push_back({"window_skill-money", EncodeBmp24(TrainingMoneyPicture())});
}

} // namespace mkdemo::windows
