// The demo's block room, map 76: a floor walled on layer 1's upper plane with a pillar, three stone blocks
// (graphic 623) that the player pushes one cell at a time by walking into them, and event 32, which logical
// button 3 starts on this map, putting the blocks back where they began.
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

namespace mkdemo::field {

namespace {
using namespace mkdemo::sprites;

constexpr int32_t Side = 32;
constexpr uint32_t Stone = 0x8C8C94, StoneTop = 0xB4B4BC, StoneShade = 0x5C5C66;

Surface PaintBlock() {
    Surface c = NewCanvas(Side, Side);
    FillRect(c, 1, 1, 30, 30, Stone);
    FillRect(c, 1, 1, 30, 8, StoneTop);
    FillRect(c, 1, 26, 30, 30, StoneShade);
    FillRect(c, 9, 14, 22, 16, StoneShade);
    AddOutline(c, 0x202024);
    return c;
}

const char* const BlockRoomEvents = R"(# 石の部屋のイベント
# 1..3: 押して動かす石（触れると押す）
1|208 208 0 0 1
|1 623 1 0 0|0 0 0 2 0 20 0|0 0 0 0|
/
2|208 304 0 0 1
|1 623 1 0 0|0 0 0 2 0 20 0|0 0 0 0|
/
3|304 208 0 0 1
|1 623 1 0 0|0 0 0 2 0 20 0|0 0 0 0|
/
# 32: ボタン3で始まる、石を元の位置に戻すイベント
32|0 0 0 0 1
|0 0 32 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
*
1|
32|118
52|17
/
32|
6|1 208 208 1 2
6|2 208 304 1 2
6|3 304 208 1 2
5|60|石が元の位置に戻った。
/
*
)";

} // namespace

TMembers BlockMembers() {
    return {{"0", EncodeBmp24(PaintBlock())}};
}

std::string BlockFileText() {
    // A rectangle about the block's middle, which stands on the middle of its cell; the same picture in every
    // action, whose number the room's arrangement check reads.
    std::string text = "# the block: a rectangle about its middle\n2 -15 -15 30 30\n# frames\n0|0 0 32 32 16 16\n*\n";
    for (int32_t action = 0; action <= 3; ++action)
        text += std::to_string(action) + "\n1|0 60\n/\n";
    return ToDataText(text + "*\n");
}

std::string BlockRoomEventText() {
    return ToDataText(BlockRoomEvents);
}

} // namespace mkdemo::field
