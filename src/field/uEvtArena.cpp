/*
 * Turns a row and an entry held in the play variables into either the lines of a choice or a
 * battle request. RunArenaMode sends the modes to FillChoice or RequestArenaBattle, and both find
 * their entries through the same bounds-checked lookups, over tables built on first use. The
 * battle path fills the party, then the enemies and rules, lets ArrangeEventBattle rework the
 * party's places, and hands the request over last. TevtBattle uses ArrangeEventBattle as well, so
 * a change to a battle type there reaches both.
 */
#include "field/uEvtArena.h"

#include "field/uEventCommands.h"
#include "field/uMapInfo.h"
#include "game/uBattleRequest.h"
#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <array>

namespace field {

namespace {

// Kept apart from TBattleTest_DataSet because the table is a compile-time constant, while the
// Shift-JIS names are converted at run time.
struct TOrdinarySource {
    const char* Name;
    int32_t EnemyNumber;
};

// The rows below are filled by position, so the order of these fields must not change without
// them.
struct TBossSource {
    const char* Name;
    int32_t EnemyParty;
    uint8_t BattleType, Stage, Music, Condition;
};

// An entry's place is its address: row 2, entry 3 is OrdinarySources[1][2], enemy 8. Moving a row
// changes what the script variables select, and the enemy numbers have gaps (6 to 8, 33 to 35), so
// they cannot be worked out from the place.
constexpr TOrdinarySource OrdinarySources[ArenaRows][ArenaEntries] = {
    {{"ゴブリン", 1}, {"ホーネット", 2}, {"大ムカデ", 3}, {"大コウモリ", 4}},
    {{"ホブゴブリン", 5}, {"山賊", 6}, {"ブッシュウルフ", 8}, {"レイヴン", 9}},
    {{"ストレイドッグ", 10}, {"アルバトロス", 11}, {"ケイブリザード", 12}, {"リザードマン", 13}},
    {{"ゴロツキ", 14}, {"盗賊", 15}, {"ブラッドサッカー", 16}, {"海賊", 17}},
    {{"ファイアバグ", 18}, {"フロストバグ", 19}, {"スパークバグ", 20}, {"グランドバグ", 21}},
    {{"メタルセンチピード", 22}, {"大ネズミ", 23}, {"ロットラット", 24}, {"レプトロイド", 25}},
    {{"ミュータント", 26}, {"モノアイボール", 27}, {"傭兵", 28}, {"ファイアリザード", 29}},
    {{"フロストリザード", 30}, {"エニグマ", 31}, {"マジックデーモン", 32}, {"キュアデーモン", 33}},
    {{"シックルバード", 35}, {"ビクティムボール", 36}, {"ブルート", 37}, {"", 0}},
    {{"レッドドラゴン", 38}, {"ブルードラゴン", 39}, {"ワイバーン", 40}, {"ドラゴニュート", 41}},
    {{"シューター", 42}, {"ダイナモ", 43}, {"ギガンティス", 44}, {"", 0}},
    {{"マジックドラゴン", 47}, {"リーピー", 48}, {"リキッド", 49}, {"マッディーマウス", 50}},
    {{"ティターニス", 52}, {"イレイザー", 53}, {"ゼノマテリアル", 54}, {"ナイトメア", 55}},
    {{"ファイアモス", 56}, {"フリーズアント", 57}, {"エアホッパー", 58}, {"アースワーム", 59}},
};

// Condition c opens the entry while switch 799 + c is on.
constexpr TBossSource BossSources[ArenaRows][ArenaEntries] = {
    {{"ラディアス", 9, 1, 3, 12, 0},
     {"セルキス", 26, 0, 2, 12, 0},
     {"ゼバッツ", 31, 0, 2, 12, 0},
     {"ラディアス＆アトライド＆ラーフィ", 50, 5, 30, 12, 0}},
    {{"ヴェルク（ジェニス北東の山）", 32, 0, 2, 12, 1},
     {"脱走犯５人組", 51, 6, 26, 12, 2},
     {"ヴェルク（湖の洞窟）", 76, 0, 2, 12, 0},
     {"", 0, 0, 1, 13, 0}},
    {{"レヴィヤタン", 57, 10, 4, 13, 0},
     {"ガベージマスター", 61, 0, 2, 13, 0},
     {"オヤジ", 62, 0, 30, 13, 0},
     {"バートン", 65, 0, 11, 13, 0}},
    {{"ナイトメア", 67, 0, 1, 13, 0},
     {"ケツァルコアトル", 77, 0, 12, 13, 0},
     {"グランドトータス", 78, 0, 2, 13, 0},
     {"ダークドラゴン", 79, 0, 2, 13, 0}},
    {{"天の者", 52, 0, 26, 14, 0},
     {"グラント（湖の洞窟）", 108, 11, 2, 14, 3},
     {"ダスティマ", 105, 0, 14, 14, 0},
     {"イノット＆グラント＆シリン", 106, 0, 8, 14, 0}},
    {{"カーネイジ", 111, 0, 1, 13, 0},
     {"ホロコースト", 112, 9, 5, 13, 0},
     {"ジェノサイド", 114, 12, 29, 13, 0},
     {"", 0, 0, 1, 13, 0}},
    {{"イントルーダ", 115, 0, 2, 13, 4},
     {"ジェノサイドゼロ", 116, 0, 33, 13, 5},
     {"", 76, 0, 1, 13, 0},
     {"", 0, 0, 1, 13, 0}},
    {{"ヘクスフィスト", 148, 0, 1, 13, 6},
     {"レヴィヤタン（孤島）", 149, 18, 34, 13, 7},
     {"元・海賊の頭", 150, 19, 2, 13, 8},
     {"ドラゴニカ", 147, 16, 3, 13, 9}},
    {{"謎の石像", 152, 0, 1, 13, 10},
     {"謎の石像×２", 153, 0, 1, 13, 11},
     {"謎の石像×３", 154, 0, 1, 13, 12},
     {"ガーディアン", 133, 15, 6, 13, 13}},
    {{"こころのやみ", 117, 0, 16, 15, 14},
     {"ダスティマ・セレスティア", 399, 14, 36, 17, 15},
     {"", 76, 0, 1, 13, 0},
     {"", 0, 0, 1, 13, 0}},
    {{"ルーファス（オイコット）", 27, 4, 21, 13, 0},
     {"ルーファス（アルマス郊外）", 66, 7, 1, 13, 0},
     {"ルーファス（ウォド山）", 113, 0, 9, 13, 0},
     {"ルーファス（セーファ）", 118, 13, 3, 16, 16}},
    {{"ミラー：ウィル", 201, 0, 16, 12, 0},
     {"ミラー：フェリア", 202, 0, 16, 12, 0},
     {"ミラー：バートン", 203, 0, 16, 12, 0},
     {"ミラー：エスナ", 204, 0, 16, 12, 0}},
    {{"ミラー：ラディアス", 205, 0, 16, 12, 0},
     {"ミラー：セルキス", 206, 0, 16, 12, 0},
     {"ミラー：ゼバッツ", 207, 0, 16, 12, 0},
     {"ミラー：アトライド", 208, 0, 16, 12, 0}},
    {{"ミラー：ラーフィ", 209, 0, 16, 12, 0},
     {"ミラー：ヴェルク", 210, 0, 16, 12, 0},
     {"ミラー：フラン", 211, 0, 16, 12, 0},
     {"ミラー：エルミナ", 212, 0, 16, 12, 18}},
};

using TOrdinaryTable = std::array<std::array<TBattleTest_DataSet, ArenaEntries>, ArenaRows>;
using TBossTable = std::array<std::array<TBattleTest_BossDataSet, ArenaEntries>, ArenaRows>;

// The names converted once to Shift-JIS.
const TOrdinaryTable& OrdinaryTable() {
    // Built on the first call and never changed afterwards, so the pointers that
    // OrdinaryArenaEntry hands out into it stay valid.
    static const TOrdinaryTable table = [] {
        TOrdinaryTable t;
        for (int32_t r = 0; r < ArenaRows; ++r)
            for (int32_t e = 0; e < ArenaEntries; ++e) {
                const TOrdinarySource& s = OrdinarySources[r][e];
                t[size_t(r)][size_t(e)] = {rtl::SJ(s.Name), s.EnemyNumber};
            }
        return t;
    }();
    return table;
}

const TBossTable& BossTable() {
    static const TBossTable table = [] {
        TBossTable t;
        for (int32_t r = 0; r < ArenaRows; ++r)
            for (int32_t e = 0; e < ArenaEntries; ++e) {
                const TBossSource& s = BossSources[r][e];
                t[size_t(r)][size_t(e)] = {rtl::SJ(s.Name), s.EnemyParty, s.BattleType, s.Stage, s.Music, s.Condition};
            }
        return t;
    }();
    return table;
}

// Rows and entries count from 1; the lookups subtract 1 only after this test has passed.
bool InTable(int32_t row, int32_t entry) {
    return row >= 1 && row <= ArenaRows && entry >= 1 && entry <= ArenaEntries;
}

// The formations of ordinary enemies by count: the start point of each place, 0 none.
constexpr int32_t Formation(int32_t count, int32_t place) {
    // Only counts of 1, 2, 4 and 8 are laid out. Two enemies take points 2 and 3, one on each side
    // of the middle line, instead of 1 and 2.
    switch (count) {
    case 1:
        return place == 1 ? 1 : 0;
    case 2:
        return place <= 2 ? place + 1 : 0;
    case 4:
    case 8:
        return place <= count ? place : 0;
    default:
        return 0;
    }
}

// X, Y and Z of points 1 to 8, so point p is at index p - 1. The first four form a diamond around
// X 150, Z 100, and the last four are the corners around it.
constexpr float StartPoints[8][3] = {{100, 0, 100}, {150, 0, 50},  {150, 0, 150}, {200, 0, 100},
                                     {100, 0, 50},  {100, 0, 150}, {200, 0, 50},  {200, 0, 150}};

// Modes 1 and 3: the names of the row into the choice that follows.
void FillChoice(bool bosses, TEventSourceManager& script) {
    // The counter still stands on the arena command while that runs, so the choice must be the
    // very next command; with anything else there, nothing is filled.
    const size_t next = size_t(script.ProgramCounter) + 1;
    auto* choice = next < script.Commands.size() ? dynamic_cast<TevtSelect*>(script.Commands[next].get()) : nullptr;
    if (!choice) return;
    const int32_t row = game::PlayInfo->Variables[ArenaRowVariable];
    int32_t count = 0;
    for (int32_t k = 1; k <= ArenaEntries; ++k) {
        std::string name;
        if (bosses) {
            // A boss that is not open yet still takes a line, shown as question marks.
            if (const TBattleTest_BossDataSet* e = BossArenaEntry(row, k))
                name = BossEntryOpen(*e) ? e->Name : rtl::SJ("？？？");
        } else if (const TBattleTest_DataSet* e = OrdinaryArenaEntry(row, k)) {
            name = e->Name;
        }
        // Names are packed from choice 1 without gaps, so a choice's number equals its entry's
        // number only while unnamed entries stand behind the named ones.
        if (!name.empty()) choice->Choices[++count] = rtl::SjisCopyLimited(name, LineBytes);
    }
    // A row outside the table leaves a count of 0.
    choice->Count = count;
}

// Modes 2 and 4: the battle of the chosen entry.
void RequestArenaBattle(bool bosses) {
    game::TPlayInfo& play = *game::PlayInfo;
    const int32_t row = play.Variables[ArenaRowVariable], entry = play.Variables[ArenaEntryVariable];
    if (entry <= 0) return;
    // A row or entry outside the tables names no battle.
    const TBattleTest_DataSet* ordinary = bosses ? nullptr : OrdinaryArenaEntry(row, entry);
    const TBattleTest_BossDataSet* boss = bosses ? BossArenaEntry(row, entry) : nullptr;
    if (!ordinary && !boss) return;
    // The list also shows closed bosses, so picking one has to be refused here.
    if (boss && !BossEntryOpen(*boss)) return;

    game::TBattleRequest request;
    FillRequestParty(request, play.Party);
    int32_t type = 0;
    if (ordinary) {
        const int32_t n = play.Variables[ArenaCountVariable];
        if (n >= 1 && n <= 8)
            for (int32_t m = 1; m <= n; ++m) {
                // m is the enemy slot and p its start point. With n = 2, slots 1 and 2 get points
                // 2 and 3: X 150 for both, Z 50 and 150.
                const int32_t p = Formation(n, m);
                if (p == 0) continue;
                game::TBattleRequestSlot& slot = request.Enemies[m];
                slot.Id = ordinary->EnemyNumber;
                slot.X = StartPoints[p - 1][0];
                slot.Y = StartPoints[p - 1][1];
                slot.Z = StartPoints[p - 1][2];
                slot.Facing = 6;
            }
        game::SetEventBattleRules(request, 0, 1, 11, 1, true);
    } else {
        if (play.EnemyParties.InRange(boss->EnemyParty))
            game::FillEnemySlots(request, play.EnemyParties[boss->EnemyParty]);
        type = boss->BattleType;
        game::SetEventBattleRules(request, type, boss->Stage, boss->Music, 1, true);
    }
    // Must come after the slots are filled, since it shifts positions already there and turns the
    // first enemy. Ordinary battles pass type 0, which changes nothing.
    ArrangeEventBattle(type, request);
    // Parties 67 and 117 are the first entries of boss rows 4 and 10.
    if (boss && (boss->EnemyParty == 67 || boss->EnemyParty == 117)) request.ItemsForbidden = 1;
    play.RequestBattle(request);
}

// Slot 0 keeps the first member of slots 0..3 (or `id` when above 0) and stands alone.
void Alone(game::TBattleRequest& request, int32_t id) {
    // The scan ends before any slot is overwritten. Ids 0, 4, 2, 0 leave 4 in slot 1 and clear the
    // rest; only the id moves, while slot 1 keeps its own position and facing.
    if (id <= 0)
        for (const game::TBattleRequestSlot& s : request.Party)
            if (s.Id > 0) {
                id = s.Id;
                break;
            }
    request.Party[1].Id = id;
    for (int32_t k = 2; k <= 4; ++k)
        request.Party[k].Id = 0;
}

void Place(game::TBattleRequestSlot& slot, float x, float y, float z) {
    slot.X = x;
    slot.Y = y;
    slot.Z = z;
}

} // namespace

const TBattleTest_DataSet* OrdinaryArenaEntry(int32_t row, int32_t entry) {
    return InTable(row, entry) ? &OrdinaryTable()[size_t(row - 1)][size_t(entry - 1)] : nullptr;
}

const TBattleTest_BossDataSet* BossArenaEntry(int32_t row, int32_t entry) {
    return InTable(row, entry) ? &BossTable()[size_t(row - 1)][size_t(entry - 1)] : nullptr;
}

bool BossEntryOpen(const TBattleTest_BossDataSet& boss) {
    // Condition 3 looks at switch 802, and only the value 1 counts as on. Without play data, just
    // the entries with condition 0 are open.
    return boss.Condition == 0 || (game::PlayInfo && game::PlayInfo->Switches[799 + boss.Condition] == 1);
}

bool RunArenaMode(int32_t mode, TEventSourceManager& script) {
    // Without play data, as with an unknown mode, the command does nothing yet still completes, so
    // the script goes on.
    if (!game::PlayInfo) return true;
    switch (mode) {
    case 1:
    case 3:
        FillChoice(mode == 3, script);
        break;
    case 2:
    case 4:
        RequestArenaBattle(mode == 4);
        break;
    default:
        break;
    }
    return true;
}

void ArrangeEventBattle(int32_t type, game::TBattleRequest& request) {
    auto& party = request.Party;
    switch (type) {
    case 2:
        Alone(request, 1);
        break;
    case 3:
        party[1].Id = 1;
        party[2].Id = 2;
        party[3].Id = party[4].Id = 0;
        break;
    case 5:
        // Moves the whole party together, keeping its shape: an X of 500 becomes 310.
        for (auto& s : party)
            s.X -= 190;
        request.Enemies[1].Facing = 6;
        break;
    case 8:
    case 23:
    case 24:
        Alone(request, 0);
        break;
    case 9:
        for (auto& s : party) {
            // Mirrors the party about X 320, so 500 becomes 140; the facings are set to match,
            // with party and first enemy turned towards opposite sides.
            s.X = 640 - s.X;
            s.Facing = 6;
        }
        request.Enemies[1].Facing = 4;
        break;
    case 17:
        // A tight diamond around Z 60, set outright whatever the earlier positions were.
        Place(party[1], 220, 0, 60);
        Place(party[2], 235, 0, 40);
        Place(party[3], 235, 0, 80);
        Place(party[4], 260, 0, 60);
        break;
    case 18:
        // Only X is replaced; Y and Z stay as the request had them.
        party[1].X = 300;
        party[2].X = 320;
        party[3].X = 320;
        party[4].X = 340;
        break;
    case 19:
        Alone(request, 7);
        break;
    case 20:
        // Member 9 fights alone while switch 251 is 0 or there is no play data; otherwise the 0
        // makes Alone keep the party's first member. Either one then stands at the point set
        // below.
        Alone(request, !game::PlayInfo || game::PlayInfo->Switches[251] == 0 ? 9 : 0);
        Place(party[1], 400, 0, 100);
        break;
    case 99:
        Alone(request, 3);
        break;
    default:
        break;
    }
}

} // namespace field
