/*
 * Checks the record that describes a battle, first as bytes and then as the rules that fill it.
 * One test writes a record with distinct values, looks for them at fixed offsets and reads the
 * bytes back into an equal record. The other fills a single record step by step: party, enemies,
 * encounter rules, then event rules. Its later checks therefore depend on what the earlier calls
 * left in the record.
 */
#include "game/uBattleRequest.h"
#include "game/uDataTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace game;

namespace {
// Copies the bytes because a field in a byte buffer need not be aligned for direct access. There
// is no bounds check, so the caller has to make sure that at + 4 stays inside the buffer.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
float SingleAt(const std::vector<uint8_t>& b, size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
} // namespace

TEST(BattleRequest, TheRecordHasThe812ByteLayout) {
    TBattleRequest r;
    // Slots count from 1 and take 20 bytes each, so Party[2] starts at 20. The reserve starts at
    // 80 and the enemies at 160; the 32nd enemy starts at 780 and ends at 800, where the battle
    // type follows.
    r.Party[2] = TBattleRequestSlot{3, 1.5f, -2, 90, 4, {}};
    r.Reserve[4].Id = 11;
    r.Enemies[1].Id = 17;
    r.Enemies[32] = TBattleRequestSlot{255, 10, 0, 20, 6, {}};
    r.BattleType = 14;
    r.Stage = 25;
    r.Music = 11;
    r.EscapeAllowed = 1;
    r.GameOverOnDefeat = 1;
    r.ItemsForbidden = 1;
    rtl::TRecordWriter w;
    r.Write(w);
    const auto& b = w.Bytes;
    // Must stop the test on failure, because the reads below use fixed offsets up to 811.
    ASSERT_EQ(b.size(), 812u);
    EXPECT_EQ(U32At(b, 20), 3u);
    EXPECT_EQ(SingleAt(b, 24), 1.5f);
    EXPECT_EQ(SingleAt(b, 28), -2.0f);
    EXPECT_EQ(b[36], 4);
    EXPECT_EQ(U32At(b, 80 + 3 * 20), 11u);
    EXPECT_EQ(U32At(b, 160), 17u);
    EXPECT_EQ(U32At(b, 160 + 31 * 20), 255u);
    EXPECT_EQ(b[160 + 31 * 20 + 16], 6);
    EXPECT_EQ(U32At(b, 800), 14u);
    EXPECT_EQ(U32At(b, 804), 25u);
    EXPECT_EQ((std::array<int, 4>{b[808], b[809], b[810], b[811]}), (std::array<int, 4>{11, 1, 1, 1}));

    TBattleRequest back;
    rtl::TRecordReader reader(b);
    back.Read(reader);
    EXPECT_EQ(back, r);
}

TEST(BattleRequest, EncountersFillThePartyAtTheStandardPlaces) {
    TEnemyParty party;
    party.Count = 2;
    party.Members[1] = TBattleRequestSlot{5, 100, 0, 80, 0, {}};
    party.Members[2] = TBattleRequestSlot{6, 140, 0, 160, 0, {}};

    TBattleRequest r;
    r.Enemies[5].Id = 99; // left from an earlier battle
    // Empty places in the middle and at the front show that members keep their slot and are not
    // moved up: index 1 of the array goes to Party[2] and index 3 to Party[4].
    const std::array<int32_t, 4> active = {0, 3, 0, 7}, reserve = {2, 0, 0, 9};
    FillPartySlots(r, active, reserve);
    FillEnemySlots(r, party);
    SetEncounterRules(r, 4);
    EXPECT_EQ(r.Party[1], (TBattleRequestSlot{0, 0, 0, 0, 4, {}})) << "an empty slot keeps no stale place";
    EXPECT_EQ(r.Party[2], (TBattleRequestSlot{3, 510, 0, 90, 4, {}}));
    EXPECT_EQ(r.Party[4], (TBattleRequestSlot{7, 570, 0, 120, 4, {}}));
    EXPECT_EQ(r.Reserve[1].Id, 2);
    EXPECT_EQ(r.Reserve[4].Id, 9);
    EXPECT_EQ(r.Enemies[2], (TBattleRequestSlot{6, 140, 0, 160, 6, {}}));
    // The enemy from the earlier battle is gone, so filling also clears the slots beyond the two
    // the party uses.
    EXPECT_EQ(r.Enemies[5].Id, 0);
    EXPECT_EQ(
        (std::array<int, 6>{r.BattleType, r.Stage, r.Music, r.EscapeAllowed, r.GameOverOnDefeat, r.ItemsForbidden}),
        (std::array<int, 6>{0, 4, 11, 1, 1, 0}));

    // Works on the positions already in the record, so the slots have to be filled first. Each
    // checked position is halved: 510 and 90 become 255 and 45, and 100 and 80 become 50 and 40.
    SetEncounterRules(r, 25, true);
    EXPECT_EQ(r.Music, 12);
    EXPECT_EQ(r.Party[2].X, 255);
    EXPECT_EQ(r.Party[2].Z, 45);
    EXPECT_EQ(r.Enemies[1].X, 50);
    EXPECT_EQ(r.Enemies[1].Z, 40);

    SetEventBattleRules(r, 30, 7, 15, 0, true);
    EXPECT_EQ(
        (std::array<int, 6>{r.BattleType, r.Stage, r.Music, r.EscapeAllowed, r.GameOverOnDefeat, r.ItemsForbidden}),
        (std::array<int, 6>{30, 7, 15, 0, 0, 0}));
    SetEventBattleRules(r, 30, 7, 15, 1, false);
    EXPECT_EQ(r.GameOverOnDefeat, 1);
}
