// The demo maps' event files and the chest that one of them places: in the town a townswoman on her round, an
// old man wandering with a rest at each stop, a villager whose page changes once he has spoken (and an automatic
// word that follows it once), the tower's door as a zone entered facing up, a chest that opens once and is gone,
// and the harbour master who sends the first ship to the world map's harbour; in the dungeon a traveller who
// turns back to the east.
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

namespace mkdemo::field {

namespace {
using namespace mkdemo::sprites;

constexpr int32_t ChestSide = 32;
constexpr uint32_t Wood = 0x8A5A2C, DarkWood = 0x5A3418, Brass = 0xE0B848, Inside = 0x281810, Glint = 0xFFF0A0;

// Closed, half open, open.
Surface PaintChest(int32_t frame) {
    Surface c = NewCanvas(ChestSide, ChestSide);
    FillRect(c, 4, 16, 27, 29, Wood);
    FillRect(c, 4, 22, 27, 23, DarkWood);
    const int32_t lidTop = frame == 0 ? 9 : frame == 1 ? 5 : 1;
    if (frame > 0) FillRect(c, 5, 14, 26, 16, Inside);
    FillRect(c, 4, lidTop, 27, lidTop + (frame == 2 ? 4 : 6), Shade(Wood, 1.15f));
    FillRect(c, 14, 15, 17, 19, Brass);
    if (frame == 2) FillEllipse(c, 16.0f, 13.0f, 5.0f, 2.0f, Glint);
    AddOutline(c, 0x181008);
    return c;
}

std::string Show(int32_t frame, int32_t duration) {
    return "1|" + std::to_string(frame) + " " + std::to_string(duration) + "\n";
}

const char* const TownEvents = R"(# ミルダの町のイベント
# 1: 池の東を回る町の女（長方形の当たり）
1|1090 560 0 0 1
|0 2 1 0 0|1 0 0 2 1 20 0|0 0 0 0|2 1200 560*2 1200 760*2 1090 760*2 1090 560
/
# 2: 池の南を歩き回り、行き先ごとに60フレーム休む老人（円の当たり）
2|880 860 0 0 1
|0 3 2 0 0|2 60 0 2 1 15 0|760 830 1000 900|
/
# 3: 塔の扉の前、上を向いて入る見えない区域
3|960 352 32 16 1
|2 0 3 8 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 4: 一度だけ開く宝箱、開けた後は消える
4|1150 448 0 0 1
|0 500 4 0 10|0 0 0 2 0 40 1|0 0 0 0|
1 20 1 0|0 0 0 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 5: 村人の話の後に一度だけ起こる自動のイベント
5|0 0 0 0 1
1 22 1 0*1 21 0 0|3 0 5 0 0|0 0 1 2 0 40 0|0 0 0 0|
/
# 6: 話すと老人に替わる村人
6|1100 400 0 0 1
|0 2 6 0 0|0 0 0 2 0 40 0|0 0 0 0|
1 22 1 0|0 3 7 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 8: 港の番人（話すと最初の船を世界地図の東の浜の港に回し、スイッチ66を入れる）
8|1180 880 0 0 1
|0 3 8 0 0|0 0 0 2 0 40 0|0 0 0 0|
1 66 1 0|0 3 9 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
*
# スクリプト
1|
1|町の女|0 1 0|今日もいい天気ね。*池のまわりを歩くのが日課なの。
/
2|
1|老人|0 1 0|わしはこの町に七十年住んでおる。
/
3|
5|60|扉には鍵がかかっている。
/
4|
10|1 1
2|20 1
5|60|宝箱を開けた！
/
5|
1||0 1 0|……どこかで鐘が鳴っている。
2|21 1
/
6|
1|村人|0 1 0|ようこそ、ミルダの町へ。
4|0|池を見に行く|塔に登る
401
1|村人|0 1 0|東の池は静かでいいところだよ。
402
8|1 22 0 0
1|村人|0 1 0|塔の扉は閉まっているよ。
899
499
2|22 1
/
7|
1|老人|0 1 0|さっきの若者なら、池へ行ったよ。
/
8|
1|港の番人|0 1 0|船を東の浜の港に回しておいたよ。
6|-1 1050 656 1 4
2|66 1
/
9|
1|港の番人|0 1 0|船は東の浜の港で待っているよ。
/
*
)";

const char* const DungeonEvents = R"(# 霧降りの洞窟のイベント
# 1: 入口の広間で東を向く旅人
1|96 600 0 0 1
|0 3 1 0 0|0 0 0 6 1 40 0|0 0 0 0|
/
*
1|
1|旅人|0 1 0|この先は霧が深い。気をつけて。
/
*
)";

// The world map's events: the town and the dungeon's mouth as zones that lead onto their maps, and the sign at
// the harbour.
std::string WorldEvents() {
    using namespace world;
    const auto cell = [](int32_t x, int32_t y) { return std::to_string(32 * x) + " " + std::to_string(32 * y); };
    std::string t = "# 世界地図のイベント\n";
    t += "# 1: ミルダの町（入ると町の門へ）\n1|" + cell(TownX, TownY) +
         " 32 32 1\n|2 0 1 0 0|0 0 0 2 0 40 0|0 0 0 0|\n/\n";
    t += "# 2: 霧降りの洞窟の入口\n2|" + cell(DungeonMouthX, DungeonMouthY) +
         " 32 32 1\n|2 0 2 0 0|0 0 0 2 0 40 0|0 0 0 0|\n/\n";
    t += "# 3: 港の立て札（決定ボタンで読む）\n3|" + std::to_string(HarbourX - 60) + " " +
         std::to_string(HarbourY - 64) + " 32 32 1\n|0 0 3 0 0|0 0 0 2 0 40 0|0 0 0 0|\n/\n*\n";
    t += "# スクリプト\n1|\n7|1 400 400 1 2\n/\n2|\n7|2 176 560 1 6\n/\n";
    t += "3|\n5|60|港：船の方を向いて決定ボタンで乗る。\n/\n*\n";
    return t;
}

} // namespace

TMembers ChestMembers() {
    TMembers members;
    for (int32_t f = 0; f < chest::FrameCount; ++f)
        members.push_back({std::to_string(f), EncodeBmp24(PaintChest(f))});
    return members;
}

std::string ChestFileText() {
    std::string text = "# the chest: a rectangle about its foot\n2 -14 -10 28 12\n# frames\n";
    for (int32_t f = 0; f < chest::FrameCount; ++f) {
        const int32_t x = f * ChestSide;
        text += std::to_string(f) + "|" + std::to_string(x) + " 0 32 32 " + std::to_string(x + 16) + " 30\n";
    }
    text += "*\n0\n" + Show(0, 60) + "/\n";
    text += "# its opening, played once\n1\n" + Show(1, 6) + Show(2, 12) + "/\n";
    text += std::to_string(chest::ClosedAction) + "\n" + Show(0, 60) + "/\n*\n";
    return ToDataText(text);
}

std::string EventFileText(int32_t map) {
    if (map == 0) return ToDataText(WorldEvents());
    return ToDataText(map == 1 ? TownEvents : map == 2 ? DungeonEvents : "*\n*\n");
}

} // namespace mkdemo::field
