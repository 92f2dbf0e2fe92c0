/*
 * Checks the Shift-JIS text helpers, the record writer and reader, and the array with a low bound
 * of its own. The text tests build most of their inputs from Po and So, whose second byte equals
 * an ASCII separator, so a search going byte by byte would find a false match. The record test
 * must read its fields back in the order they were written, because the bytes carry no field names
 * or types.
 */
#include "rtl/Array1.h"
#include "rtl/BinaryIO.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {
// "ポ" is 0x83 0x7C: its trail byte is "|". "ソ" is 0x83 0x5C: its trail byte is "\".
const std::string Po = "\x83\x7C";
const std::string So = "\x83\x5C";
} // namespace

TEST(SjisText, LiteralsConvertToShiftJis) {
    EXPECT_EQ(SJ("ポ"), Po);
    EXPECT_EQ(SJ("ソ"), So);
    EXPECT_EQ(SjisToUtf8(Po + "A" + So), "ポAソ");
    EXPECT_EQ(SJ("起動できません").size(), 14u);
}

TEST(SjisText, SplitNeverCutsAtATrailByte) {
    auto fields = SjisSplit(Po + "|" + So + "|x", '|');
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], Po);
    EXPECT_EQ(fields[1], So);
    EXPECT_EQ(fields[2], "x");
    auto back = SjisSplit("a\\" + So + "\\b", '\\');
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1], So);
    // Empty text still gives one field, and two closing bars give two empty fields after "a".
    EXPECT_EQ(SjisSplit("", '|').size(), 1u);
    EXPECT_EQ(SjisSplit("a||", '|').size(), 3u);
}

TEST(SjisText, FindSkipsTrailBytes) {
    EXPECT_EQ(SjisFind(Po + "|", '|'), 2u);
    EXPECT_EQ(SjisFind(Po, '|'), std::string::npos);
    EXPECT_EQ(SjisFind(So + "\\", "\\"), 2u);
    EXPECT_EQ(SjisFind("ab|cd|", '|', 3), 5u);
    // A search that starts inside a character resumes at the next character boundary.
    EXPECT_EQ(SjisFind(Po + "|", '|', 1), 2u);
}

TEST(SjisText, CaseChangeLeavesDoubleByteCharactersAlone) {
    // 0x82 0x61 is a full-width letter whose trail byte is 'a'; it must not change.
    std::string wide = "\x82\x61";
    EXPECT_EQ(SjisUpperCase("ab" + wide + "c"), "AB" + wide + "C");
    EXPECT_EQ(SjisLowerCase("AB" + wide), "ab" + wide);
    EXPECT_EQ(SjisCompareText("Sword", "sWORD"), 0);
    // Letters compare without case: by raw bytes "Bow" (0x42) would come before "axe" (0x61).
    EXPECT_LT(SjisCompareText("axe", "Bow"), 0);
    EXPECT_GT(SjisCompareText("bowl", "Bow"), 0);
}

TEST(SjisText, LimitedCopyStopsBeforeACharacterThatWouldNotFit) {
    std::string text = "ab" + Po + So; // 6 bytes
    EXPECT_EQ(SjisCopyLimited(text, 6), text);
    // Four bytes are taken and the fifth is given up, since So needs bytes five and six.
    EXPECT_EQ(SjisCopyLimited(text, 5), "ab" + Po);
    EXPECT_EQ(SjisCopyLimited(text, 3), "ab");
    EXPECT_EQ(SjisCopyLimited(text, 0), "");
    // A lone lead byte at the end counts as one byte.
    EXPECT_EQ(SjisCopyLimited("a\x83", 2), "a\x83");
}

TEST(RecordIO, RoundTripsLittleEndianFields) {
    TRecordWriter w;
    w.WriteU8(0xAB);
    w.WriteI16(-2);
    w.WriteI32(0x12345678);
    w.WriteSingle(1.5f);
    w.WriteText("ab" + Po, 4);
    w.WriteText("toolong", 3);
    w.WriteI64(-5);
    // A text costs one length byte besides its characters: 5 for width 4, and 4 for "toolong" cut
    // to 3; 28 bytes in all.
    ASSERT_EQ(w.Bytes.size(), 1u + 2 + 4 + 4 + 5 + 4 + 8);
    // The 32-bit field starts at offset 3, after one byte and a 16-bit value, so its lowest byte
    // is at 3 and its highest at 6.
    EXPECT_EQ(w.Bytes[3], 0x78);
    EXPECT_EQ(w.Bytes[6], 0x12);

    TRecordReader r(w.Bytes);
    EXPECT_EQ(r.ReadU8(), 0xAB);
    EXPECT_EQ(r.ReadI16(), -2);
    EXPECT_EQ(r.ReadI32(), 0x12345678);
    EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadText(4), "ab" + Po);
    EXPECT_EQ(r.ReadText(3), "too");
    EXPECT_EQ(r.ReadI64(), -5);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_THROW(r.ReadU8(), EInOutError);
}

TEST(RecordIO, ATextLengthByteIsClampedAndAShortRecordFails) {
    const uint8_t bytes[] = {200, 'a', 'b', 'c'};
    TRecordReader r(bytes);
    EXPECT_EQ(r.ReadText(3), "abc");
    // ReadText(3) needs four bytes, the length and three characters, but this span ends after
    // three.
    TRecordReader shortRecord(std::span<const uint8_t>(bytes, 3));
    EXPECT_THROW(shortRecord.ReadText(3), EInOutError);
    EXPECT_THROW(shortRecord.Seek(4), EInOutError);
}

TEST(Array1, IndexesFromItsLowBoundAndRefusesOthers) {
    Array1<int, 1, 12> characters;
    characters[1] = 5;
    characters[12] = 7;
    EXPECT_EQ(characters.Items.front(), 5);
    EXPECT_EQ(characters.Items.back(), 7);
    EXPECT_THROW(characters[0], ERangeError);
    EXPECT_THROW(characters[13], ERangeError);
    Array1<int, 0, 60> table;
    EXPECT_EQ(table.Count, 61);
}
