// The demo maps' event files and the chest that one of them places: in the town a townswoman on her round, an
// old man wandering with a rest at each stop, a villager with a face and a choice whose page changes once he has
// spoken (and an automatic word that follows it once), the tower's door as a zone entered facing up, a chest that
// gives an item and money with a notice and is gone, the town's name on the first entry, a frameless sign that
// offers the windows' demonstration (an automatic event on switch 28), an innkeeper who asks the price, takes it
// and gives a night (the screen black, the night song, the party healed), a travelling girl who joins, steps out
// beside the player and leaves again at the south end of the road, the shop, the arena's clerk, a master who
// opens the training screen, a sign that shows the battle record, a sign where the party splits into two teams
// through the party screen while the girl is with it (switch 33 while split) and one where she comes back to it
// (variable 51 keeps her experience as it is), a sign west of the new game's start whose battle against the hero's
// opponent copy alone (enemy party 6) goes on after a defeat, and one west of it where the same shadow opens the
// fight with words (battle type 1); in the dungeon a traveller who turns back to the east, a guard whose battle
// goes on after a defeat and branches on its outcome (variable 20: 1 won, 2 lost, 3 escaped; switch 31 once he is
// beaten), and at its far end the travelling girl, who joins with a level fitted to the
// hero (switch 32 once she has). On both maps the gate lies at the feet of the arrival point (400, 400), taken with the
// action button facing down: a sound, the screen fades to black, the map changes with switch 30 on, and the arrival
// event fades the screen back and turns the switch off. The town's harbour master sends the first ship to the world
// map's harbour, and the main road's east end leads out onto the world map just south of the town; there the town and
// the dungeon's mouth are zones that lead onto their maps, and a sign stands at the harbour. The dungeon's way out onto
// the world map lies just west of the arrival from its mouth, taken with the action button facing west, and leads out
// just south of the mouth.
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
# 7: 洞窟への門、新しい旅の始まりの場所の足もと（下を向いて調べる）
7|392 404 16 8 1
|0 0 8 2 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 8: 門を通って着いたとき、暗い画面を戻す
8|0 0 0 0 1
1 30 1 0|3 0 9 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 9: 道具屋
9|400 800 0 0 1
|0 2 10 0 0|0 0 0 8 2 40 0|0 0 0 0|
/
# 11: 闘技場の受付
11|560 800 0 0 1
|0 2 12 0 0|0 0 0 8 2 40 0|0 0 0 0|
/
# 20: 町に入ると町の名前を出す自動のイベント（一度だけ）
20|0 0 0 0 1
1 24 0 0|3 0 20 0 0|0 0 1 2 0 40 0|0 0 0 0|
/
# 21: 家の前の立て札（枠のない窓）
21|224 392 32 16 1
|0 0 21 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 22: 宿屋の主人
22|300 560 0 0 1
|0 3 22 0 0|0 0 0 6 1 40 0|0 0 0 0|
/
# 23: 仲間になる旅の娘、仲間になった後は消える
23|520 600 0 0 1
1 25 0 0|0 2 23 0 0|0 0 0 2 1 40 0|0 0 0 0|
1 25 1 0|0 0 0 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 24: 南の道の端、旅の娘が別れていく区域（二手に分かれている間は何も起こらない）
24|608 860 64 40 1
1 25 1 0*1 26 0 0*1 33 0 0|2 0 24 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 25: 窓の見本（スイッチ28で始まる自動のイベント、立て札から）
25|0 0 0 0 1
1 28 1 0|3 0 25 0 0|0 0 1 2 0 40 0|0 0 0 0|
/
# 26: 技を教える師範（修行の画面）
26|720 800 0 0 1
|0 3 26 0 0|0 0 0 8 2 40 0|0 0 0 0|
/
# 27: 戦いの記録の立て札（記録の窓）
27|704 392 32 16 1
|0 0 27 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 28: 分かれ道の立て札（旅の娘がいれば二つのチームに分かれる、スイッチ33）
28|480 392 32 16 1
|0 0 28 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 29: 落ち合う場所の立て札（分かれている間は旅の娘が戻り、一行がそろう）
29|544 392 32 16 1
|0 0 29 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 30: 手合わせの立て札、新しい旅の始まりの場所の西どなり（ウィルの影との戦い、負けても続く）
30|336 392 32 16 1
|0 0 30 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 31: 影との語らいの立て札、手合わせの立て札の西どなり（戦闘種別1：影が語る幕開けのある戦い、負けても続く）
31|272 392 32 16 1
|0 0 31 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 40: 港の番人（話すと最初の船を世界地図の東の浜の港に回し、スイッチ66を入れる）
40|1180 880 0 0 1
|0 3 40 0 0|0 0 0 2 0 40 0|0 0 0 0|
1 66 1 0|0 3 41 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 41: 大通りの東の端、世界地図へ出る区域（町のすぐ南に出る）
41|1216 416 32 64 1
|2 0 42 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 50: 町はずれの家の扉、南から上を向いて入る区域
50|1152 144 32 16 1
|2 0 50 8 0|0 0 0 2 0 40 0|0 0 0 0|
/
*
# スクリプト
1|
1|町の女|2 2 0|今日もいい天気ね。*池のまわりを歩くのが日課なの。
/
2|
1|老人|0 1 0|わしはこの町に七十年住んでおる。
/
3|
5|60|扉には鍵がかかっている。
/
4|
10|1 1
11|100
5|60|宝箱を開けた！　薬草と100ゴールドを手に入れた。
2|20 1
/
5|
1||0 1 0|……どこかで鐘が鳴っている。
2|21 1
/
6|
1|村人|1 1 0|ようこそ、\Nミルダの町\へ。
4|0|池を見に行く|塔に登る
401
1|村人|1 2 0|東の池は静かでいいところだよ。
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
17|110
2|30 1
30|0 255 32
52|8
7|2 400 400 1 2
/
9|
30|0 0 32
2|30 0
52|8
/
10|
1|道具屋|0 1 0|いらっしゃいませ。
20|1 2 81 60 20 30 40 50
1|道具屋|0 1 0|ありがとうございました。*またお越しください。
/
12|
3|4 0 1
3|5 0 0
1|受付|0 1 0|闘技場へようこそ。*どの相手と戦いますか？
32|5
4|1|-|-|-|-
401
3|5 0 1
402
3|5 0 2
403
3|5 0 3
404
3|5 0 4
499
3|6 0 1
32|6
52|1
8|5 5 1 2
801
8|4 0 0 0
801
1|受付|0 1 0|お見事！
802
1|受付|0 1 0|またの挑戦をお待ちしています。
899
899
/
20|
54|60|ミルダの町
2|24 1
/
21|
1||0 1 0 1|ここはミルダの町。*北に塔、南に池と宿屋がある。
4|1|窓の見本を見る|立ち去る
401
2|28 1
499
/
22|
21|10
1|宿屋の主人|1 1 0|いらっしゃい。一晩 %inn ゴールドだよ。*%money
4|1|泊まる|やめる
401
8|3 -1 2 0
11|-1
1|宿屋の主人|1 1 0|まいど。ゆっくり休んでいきな。
30|0 255 8
52|32
16|5
52|120
32|2
16|1
30|0 0 8
52|32
1|宿屋の主人|1 1 0|おはよう。よく眠れたかい？
802
1|宿屋の主人|1 1 0|お金が足りないようだね。
899
402
1|宿屋の主人|1 1 0|またどうぞ。
499
/
23|
1|旅の娘|2 2 0|ひとり旅は心細いの。*南の道の端まで一緒に行ってもいい？
15|2 1
2|25 1
36|2 1 32 0 40
5|-60|旅の娘が仲間に加わった。
/
24|
1|旅の娘|2 2 0|ここまでありがとう。*わたしはここから南へ行くわ。
36|2 0 0 0 40
15|2 0
2|26 1
5|-60|旅の娘が去っていった。
/
25|
3|3 0 0
1|商人|2 2 0|あなたの持ち金はこちら。*%money*決定ボタンで次へどうぞ。
1|案内人|1 1 0|ようこそ、ミルダの町へ。*ここでは\C窓\の出し方をお見せします。*\N名前\や\P顔\、\S色\も使えます。*変数１は「$1$」、宿代は %inn です。
4|1|はい|いいえ
401
3|3 0 1
1|案内人|1 1 0|お答えありがとう。*「はい」ですね。
402
3|3 0 2
1|案内人|1 1 0|お答えありがとう。*「いいえ」ですね。
499
8|5 3 0 0
1|案内人|1 1 0|お答えありがとう。*取り消しましたね。
899
53
5|0|宝箱から　薬草を見つけた！
54|120|ミルダの町
2|28 0
/
26|
1|師範|0 1 0|技を教えてやろう。
32|3
1|師範|0 1 0|精進するのだぞ。
/
27|
1||0 1 0 1|ここに戦いの記録が記されている。
32|4
/
28|
1||0 1 0 1|ここは分かれ道。*一行を二つのチームに分けることができる。
8|6 2 1 0
801
4|1|二手に分かれる|立ち去る
401
32|113
36|2 0 0 0 40
2|33 1
5|-60|一行は二つのチームに分かれた。
499
802
1||0 1 0 1|ひとりでは分かれられない。
899
/
29|
8|1 33 1 0
801
1||0 1 0 1|ここは落ち合う場所。*分かれた仲間とここで再会できる。
4|1|合流する|立ち去る
401
3|51 0 1
32|117
32|100
2|33 0
36|2 1 32 0 40
5|-60|旅の娘が一行に戻った。
499
802
1||0 1 0 1|ここは落ち合う場所。*今は待っている仲間はいない。
899
/
30|
1||0 1 0 1|ここは手合わせの場。*自分の影が相手になる。
9|0 6 1 11 0 1
8|4 0 0 0
801
1||0 1 0 1|影は静かに消えていった。
802
1||0 1 0 1|影はまだそこに立っている。
899
/
31|
1||0 1 0|ここは影との語らいの場。*影が何かを語りかけてくる。
9|1 6 1 11 0 1
/
40|
1|港の番人|0 1 0|船を東の浜の港に回しておいたよ。
6|-1 1050 656 1 4
2|66 1
/
41|
1|港の番人|0 1 0|船は東の浜の港で待っているよ。
/
42|
7|0 848 656 1 2
/
50|
17|110
2|30 1
30|0 255 32
52|8
7|3 176 240 1 8
/
*
)";

// The cottage's inside: its door is a zone entered facing down, back to the town just south of the cottage's
// door, facing down; the arrival fades the screen back as the gates' arrivals do.
const char* const InteriorEvents = R"(# 町はずれの家のイベント
# 1: 扉、下を向いて出る区域
1|160 272 32 16 1
|2 0 1 2 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 2: 扉から入ったとき、暗い画面を戻す
2|0 0 0 0 1
1 30 1 0|3 0 2 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
*
1|
17|110
2|30 1
30|0 255 32
52|8
7|1 1168 208 1 2
/
2|
30|0 0 32
2|30 0
52|8
/
*
)";

const char* const DungeonEvents = R"(# 霧降りの洞窟のイベント
# 1: 入口の広間で東を向く旅人
1|96 600 0 0 1
|0 3 1 0 0|0 0 0 6 1 40 0|0 0 0 0|
/
# 2: 町への門、洞窟に着いた場所から南へ16歩まで（下を向いて調べる）
2|392 404 16 66 1
|0 0 2 2 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 3: 門を通って着いたとき、暗い画面を戻す
3|0 0 0 0 1
1 30 1 0|3 0 3 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 4: 回廊の奥をふさぐ番人、ぶつかると戦いになる。勝つと消える
4|400 364 0 0 1
|1 3 4 0 0|0 0 0 2 2 40 0|0 0 0 0|
1 31 1 0|0 0 0 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 5: 洞窟の奥で待つ旅の娘、一行の力に合わせて仲間になり、その後は消える
5|832 176 0 0 1
1 32 0 0|0 2 5 0 0|0 0 0 2 1 40 0|0 0 0 0|
1 32 1 0|0 0 0 0 0|0 0 0 2 0 40 0|0 0 0 0|
/
# 6: 世界地図への出口、入口から着いた場所の西どなり（西を向いて調べる）
6|160 552 16 16 1
|0 0 6 4 0|0 0 0 2 0 40 0|0 0 0 0|
/
*
1|
1|旅人|0 1 0|この先は霧が深い。気をつけて。
/
2|
17|110
2|30 1
30|0 255 32
52|8
7|1 400 400 1 2
/
3|
30|0 0 32
2|30 0
52|8
/
4|
9|0 1 2 11 1 1
8|4 0 0 0
801
3|20 0 1
2|31 1
1|番人|0 1 0|見事だ……通るがいい。
802
8|4 1 0 0
801
3|20 0 2
1|番人|0 1 0|出直してくるんだな。
802
3|20 0 3
1|番人|0 1 0|逃げるのか！
899
899
/
5|
1|旅の娘|2 2 0|ここまで来られたのね。*わたしも一緒に行くわ。
32|100
2|32 1
5|-60|旅の娘が仲間に加わった。
/
6|
7|0 912 976 1 2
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

std::string InteriorEventFileText() {
    return ToDataText(InteriorEvents);
}

} // namespace mkdemo::field
