// The two save records of a character and the defaults a new character gets.
#include "CharacterFixture.h"

#include <gtest/gtest.h>

using namespace game;
using chartest::TTables;

namespace {
// Gives most fields a value of their own, so a field written in the wrong place shows in the
// bytes. Arrays are marked at their far ends, such as Magic[64] and Skills[8], because a wrong
// element size or start moves the last element the furthest.
void Fill(TPlayerDataObject& c) {
    c.Level = 42;
    // Four different bytes reveal the byte order: 04 must come first, at offset 4.
    c.Experience = 0x01020304;
    c.HP = 1111;
    c.MP = 2222;
    c.MaxHPBase = 3333;
    c.MaxMPBase = 4444;
    c.LastBattleSP = -5;
    for (int k = 0; k <= 6; ++k)
        c.Params[k] = static_cast<int16_t>(100 + k);
    c.Growth.MaxHP = 7;
    c.Growth.Params[0] = 9;
    c.GrowthAccumulator.Params[6] = 77;
    c.HpGrowthSlope = 0xBEEF;
    c.BaseStats.MagicCritical = 31;
    c.BaseStats.ExtraValue = 4;
    c.StatGrowth.Accuracy = 12;
    // The two records share these six bytes: the sixth, 4, goes to offset 158 of the first record,
    // while 9, 8, 7, 6, 5 go to offsets 160 to 164 of the second.
    c.Reserved = {{9, 8, 7, 6, 5, 4}};
    c.BattleSettings.Distance = 3;
    c.BattleSettings.MagicShortcuts[4] = 30;
    c.BattleSettings.Spare[15] = 0x55;
    c.BattlesFought = 17;
    c.EnemiesDefeated = -3;
    c.Equipment = {{200, 350, 400, 512}};
    c.Magic[1] = {1, true};
    c.Magic[64] = {128, false};
    c.Skills[8] = {130, true, false};
}

// The order matters: both records go into one buffer, so the second one starts at 256 only if the
// first has been written in full before it.
std::vector<uint8_t> Records(const TPlayerDataObject& c) {
    rtl::TRecordWriter w;
    c.WriteFirstRecord(w);
    c.WriteSecondRecord(w);
    return w.Bytes;
}

// Reads a little-endian number by going from the last byte down, so bytes 04 03 02 01 give
// 0x01020304. Nothing is sign-extended, which is why -5 in a 16-bit field is expected as 0xFFFB.
// The index is unchecked and the result holds at most 4 bytes.
uint32_t At(const std::vector<uint8_t>& b, size_t offset, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[offset + static_cast<size_t>(i)];
    return v;
}
} // namespace

TEST(SaveRecords, FieldsLieAtTheirOffsets) {
    TTables t;
    TPlayerDataObject& c = t.Character(2);
    Fill(c);
    const std::vector<uint8_t> b = Records(c);
    // An assertion that ends the test, since the reads below index the buffer without a bounds
    // check.
    ASSERT_EQ(b.size(), 512u);
    EXPECT_EQ(At(b, 0, 1), 42u);
    EXPECT_EQ(At(b, 4, 4), 0x01020304u);
    EXPECT_EQ(At(b, 8, 4), 1111u);
    EXPECT_EQ(At(b, 20, 4), 4444u);
    EXPECT_EQ(At(b, 24, 2), 0xFFFBu) << "the technique gauge";
    EXPECT_EQ(At(b, 26, 2), 100u) << "parameter 0 in the vital block's spare word";
    EXPECT_EQ(At(b, 38, 2), 106u);
    // 40 is the start of the growth block and 8 the place of MaxHP within it. Parameters begin at
    // 18 in such a block, two bytes each, so parameter 6 of the accumulator at 72 lies at 72 + 18
    // + 12 = 102.
    EXPECT_EQ(At(b, 40 + 8, 4), 7u);
    EXPECT_EQ(At(b, 40 + 18, 2), 9u);
    EXPECT_EQ(At(b, 72 + 30, 2), 77u);
    EXPECT_EQ(At(b, 104, 2), 0xBEEFu);
    EXPECT_EQ(At(b, 106 + 22, 2), 31u);
    EXPECT_EQ(At(b, 106 + 24, 1), 4u);
    EXPECT_EQ(At(b, 132 + 6, 2), 12u);
    EXPECT_EQ(At(b, 158, 1), 4u) << "the last reserved byte";
    EXPECT_EQ(At(b, 159, 1), 1u);
    EXPECT_EQ(At(b, 159 + 5, 1), 3u) << "distance";
    EXPECT_EQ(At(b, 159 + 14, 1), 30u);
    EXPECT_EQ(At(b, 159 + 31, 1), 0x55u);
    EXPECT_EQ(At(b, 192, 4), 17u);
    EXPECT_EQ(At(b, 196, 4), 0xFFFFFFFDu);
    // Bytes 1 to 3 fill the gap between the one-byte level and the experience at 4. Byte 191
    // follows the 32 bytes of battle settings that start at 159, and 200 onwards follows the last
    // counter.
    for (size_t i : {1u, 2u, 3u, 191u, 200u, 255u})
        EXPECT_EQ(b[i], 0) << "reserved byte " << i;

    const size_t second = 256;
    EXPECT_EQ(At(b, second, 2), 200u);
    EXPECT_EQ(At(b, second + 6, 2), 512u);
    // A spell slot is two bytes, number first and flag second, so {1, true} reads as 0x0101. Slot
    // 64 lies at 8 + 63 * 2 = 134.
    EXPECT_EQ(At(b, second + 8, 2), 0x0101u);
    EXPECT_EQ(At(b, second + 134, 2), 128u);
    // Technique slots take three bytes from offset 136, so slot 8 is at 136 + 7 * 3 = 157. Its
    // bytes 82 01 00 are the number and the two flags.
    EXPECT_EQ(At(b, second + 157, 3), 0x000182u) << "technique 130, enabled, not for the behaviour rules";
    EXPECT_EQ(At(b, second + 160, 4), 0x06070809u);
    EXPECT_EQ(At(b, second + 164, 1), 5u);
    EXPECT_EQ(b[second + 165], 0);
}

TEST(SaveRecords, ReadingGivesBackEverySavedField) {
    TTables t;
    TPlayerDataObject& c = t.Character(2);
    Fill(c);
    const std::vector<uint8_t> b = Records(c);
    TPlayerDataObject loaded;
    rtl::TRecordReader r(b);
    loaded.ReadFirstRecord(r);
    EXPECT_EQ(r.Position(), 256u);
    loaded.ReadSecondRecord(r);
    EXPECT_EQ(r.Position(), 512u);
    // Writing the loaded character again and comparing the bytes covers each stored field at once;
    // the comparisons after it only make a failure easier to place.
    EXPECT_EQ(Records(loaded), b);
    EXPECT_EQ(loaded.Growth, c.Growth);
    EXPECT_EQ(loaded.BattleSettings, c.BattleSettings);
    EXPECT_EQ(loaded.Skills[8], c.Skills[8]);
}

// Overwrites single bytes of a good save, so each expectation below traces back to one damaged
// value. Numbers out of range become 0, the empty slot, while the level is clamped to 1..99: 0
// gives 1 and 250 gives 99.
TEST(SaveRecords, DamagedNumbersReadAsEmptySlotsAndTheNearestLevel) {
    TTables t;
    TPlayerDataObject& c = t.Character(2);
    Fill(c);
    std::vector<uint8_t> b = Records(c);
    b[0] = 0;
    b[159 + 7] = 131;  // a technique shortcut past the table
    // Low byte first: 0x0259 is 601. Offset 2 of the second record is equipment slot 2.
    b[256 + 2] = 0x59; // equipment 601
    b[256 + 3] = 0x02;
    b[256 + 10] = 129;  // spell 129
    b[256 + 136] = 200; // technique 200
    rtl::TRecordReader r(b);
    TPlayerDataObject loaded;
    loaded.ReadFirstRecord(r);
    loaded.ReadSecondRecord(r);
    EXPECT_EQ(loaded.Level, 1);
    EXPECT_EQ(loaded.BattleSettings.SkillShortcuts[1], 0);
    EXPECT_EQ(loaded.Equipment[2], 0);
    EXPECT_EQ(loaded.Magic[2].MagicId, 0);
    EXPECT_EQ(loaded.Skills[1].SkillId, 0);
    b[0] = 250;
    // The first reader already stands at the end of the buffer, so reading the level again needs a
    // new one.
    rtl::TRecordReader again(b);
    loaded.ReadFirstRecord(again);
    EXPECT_EQ(loaded.Level, 99);

    // 100 bytes are fewer than the 256 of a first record, and running out of input must throw
    // instead of leaving a half-read character unnoticed.
    const std::vector<uint8_t> shortRecord(100);
    rtl::TRecordReader truncated(shortRecord);
    EXPECT_THROW(loaded.ReadFirstRecord(truncated), rtl::EInOutError);
}

TEST(NewCharacter, StartsWithEmptySlotsAndTheDefaultBattleSettings) {
    TPlayerDataObject c;
    EXPECT_EQ((std::vector<int>(c.Reserved.begin(), c.Reserved.end())), (std::vector<int>{1, 0, 0, 0, 0, 1}));
    const TBattleSettings& s = c.BattleSettings;
    EXPECT_EQ((std::vector<int>{s.Reserved0, s.Reserved1, s.AttackTarget, s.MagicUse, s.ItemUse, s.Distance,
                                s.HealThreshold, s.SkillShortcuts[1], s.MagicShortcuts[4], s.SkillUse, s.Spare[0]}),
              (std::vector<int>{1, 1, 1, 3, 2, 1, 3, 0, 0, 3, 0}));
    EXPECT_EQ(c.Magic[1], TMagicSlot{});
    EXPECT_EQ(c.Skills[8], TSkillSlot{});
    EXPECT_EQ(c.Equipment[4], 0);
    EXPECT_EQ(c.ResistBonus[4], 0);
}

TEST(NewCharacter, TheInitialTableSetsCharacterOnesAilmentResistances) {
    TTables t;
    // Character 1 differs from character 2 here, and a bare new character has zero in the slot
    // checked above, so the 100 comes from the tables and not from the constructor.
    EXPECT_EQ(t.Character(1).ResistBonus[5], 100);
    EXPECT_EQ(t.Character(2).ResistBonus[5], 0);
    EXPECT_EQ(t.Character(12).CharacterNo, 12);
    EXPECT_EQ(t.Character(12).Tables, &t);
    ASSERT_NE(t.Character(12).NameTexture, nullptr);
    EXPECT_EQ(t.Character(12).NameTexture->ImageWidth(), 128);
    EXPECT_EQ(t.Character(12).NameTextureLarge->ImageHeight(), 32);
}
