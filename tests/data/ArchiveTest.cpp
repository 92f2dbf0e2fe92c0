/*
 * Checks the byte-pair compression and the archive format in both directions. Helpers put together
 * compressed blocks and whole archives byte by byte, so that a single field can be damaged, while
 * the real packers supply well-formed input for the round trips. The results go through
 * ExpandBytePairs, ReadQDAEntry or LoadQDAEntry and are compared byte for byte. ErrorOf turns the
 * expected exception into its message, so tables of damaged cases can be checked in one loop.
 */
#include "core/QDAPack.h"
#include "core/QDArc.h"
#include "rtl/BinaryIO.h"
#include "rtl/SjisText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace core;

namespace {
// Copies the characters without a closing zero. A literal passed here ends at its first zero byte,
// so data that contains zeros has to be given as a vector instead.
std::vector<uint8_t> Bytes(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// One byte-pair block: the raw table bytes, then the block length and the coded bytes.
std::vector<uint8_t> Block(std::vector<uint8_t> table, std::vector<uint8_t> coded) {
    std::vector<uint8_t> out = std::move(table);
    rtl::TRecordWriter w;
    w.WriteU32(static_cast<uint32_t>(coded.size()));
    out.insert(out.end(), w.Bytes.begin(), w.Bytes.end());
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

// A table byte above 127 skips that many codes less 127 and, if codes remain, defines the next
// one. A byte n up to 127 defines n + 1 codes in a row. A code whose first byte is itself is a
// literal and has no second byte. The steps must add up to 256: here 128 + 1 + 127.
const std::vector<uint8_t> LiteralTable = {255, 128, 254};

// An archive written by hand, so that every field can be wrong.
struct RawEntry {
    uint32_t Offset, Stored, Full;
    std::string Id;
};
// The header takes 4 + 4 + 4 + 244 = 256 bytes and each entry 12 + 256 = 268, so with n entries
// the data starts at 256 + 268 * n. The offsets in the entries count from the start of the
// archive. A count of UINT32_MAX stands for the real number of entries; another value is written
// as given, even if it is false.
std::vector<uint8_t> RawArchive(uint32_t packed, const std::vector<RawEntry>& entries, std::vector<uint8_t> data,
                                uint32_t count = UINT32_MAX) {
    rtl::TRecordWriter w;
    w.WriteU32(packed);
    w.WriteBytes("QDA0");
    w.WriteU32(count == UINT32_MAX ? static_cast<uint32_t>(entries.size()) : count);
    w.WriteZeros(244);
    for (const auto& e : entries) {
        w.WriteU32(e.Offset);
        w.WriteU32(e.Stored);
        w.WriteU32(e.Full);
        w.WriteBytes(e.Id);
        // Pads the ID to its fixed 256 bytes. An ID must not be longer, because the unsigned
        // subtraction would wrap to a huge count.
        w.WriteZeros(256 - e.Id.size());
    }
    w.Bytes.insert(w.Bytes.end(), data.begin(), data.end());
    return w.Bytes;
}

// Only EQDAError is caught. Another exception type leaves this function and fails the test, so a
// case cannot pass by raising the wrong kind of error.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EQDAError& e) {
        return e.Message;
    }
    return "(no EQDAError)";
}
} // namespace

TEST(BytePairs, LiteralTablesCopyTheBlock) {
    // Skip 128 codes, define code 128 as itself, skip the remaining 127.
    EXPECT_EQ(ExpandBytePairs(Block(LiteralTable, Bytes("abc")), 3), Bytes("abc"));
    // Skip 127 codes and define code 127 as a pair, then skip the rest.
    EXPECT_EQ(ExpandBytePairs(Block({254, 'x', 'y', 255}, {'a', 127, 'b'}), 4), Bytes("axyb"));
}

TEST(BytePairs, NestedPairsExpandLeftFirstAndEachBlockStartsWithLiterals) {
    // Codes 0..2 are pairs: 0 -> "ab", 1 -> (0, 'c') = "abc", 2 -> (1, 1) = "abcabc"; then skip 128 codes, define
    // code 131 as itself and skip the last 124.
    std::vector<uint8_t> table = {2, 'a', 'b', 0, 'c', 1, 1, 255, 131, 251};
    // Expands to "abcabc", "d" and "ab", 9 bytes. The second block adds its bytes 0, 1 and 2
    // unchanged, which makes 12 and shows that the pairs of the first table no longer apply.
    auto first = Block(table, {2, 'd', 0});
    auto second = Block(LiteralTable, {0, 1, 2});
    std::vector<uint8_t> packed = first;
    packed.insert(packed.end(), second.begin(), second.end());
    EXPECT_EQ(ExpandBytePairs(packed, 12),
              (std::vector<uint8_t>{'a', 'b', 'c', 'a', 'b', 'c', 'd', 'a', 'b', 0, 1, 2}));
}

TEST(BytePairs, PackedDataReadsBackByteForByte) {
    std::vector<std::vector<uint8_t>> samples = {{}, Bytes("a"), Bytes("abababababababababab")};
    std::vector<uint8_t> all(256 * 40);
    std::iota(all.begin(), all.end(), 0); // every byte value: no free code in the first block
    samples.push_back(all);
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i % 37) + "|" + rtl::SJ("ポーション") + "\r\n";
    samples.push_back(Bytes(text)); // several blocks
    for (const auto& s : samples) {
        auto packed = PackBytePairs(s);
        EXPECT_EQ(ExpandBytePairs(packed, static_cast<uint32_t>(s.size())), s) << s.size() << " bytes";
    }
    // The round trip alone would also pass if the packer stored everything as literals. This makes
    // sure that repetitive text really shrinks.
    EXPECT_LT(PackBytePairs(Bytes(text)).size(), text.size() / 3);
}

TEST(BytePairs, DamagedDataRaisesInsteadOfRunningAway) {
    // Code 0 -> (1, 1), code 1 -> (0, 0): each refers to the other for ever.
    std::vector<uint8_t> deep = {1, 1, 1, 0, 0, 255, 130, 252};
    // Several cases with a broken table or length give a full size of 0. Nothing has been expanded
    // at that point, so a size mismatch cannot be what raises the error. In "definitions past 256
    // codes" the table stands at code 255 when the byte 5 asks for six more.
    struct Case {
        const char* name;
        std::vector<uint8_t> packed;
        uint32_t fullSize;
    } cases[] = {
        {"table ends early", {255, 128}, 1},
        {"skip past 256 codes", {255, 128, 255}, 0},
        {"definitions past 256 codes", {255, 128, 252, 254, 5}, 0},
        {"block length missing", {255, 128, 254, 3, 0}, 0},
        {"block beyond the stored bytes", Block(LiteralTable, Bytes("ab")), 2},
        {"pairs that refer to each other", Block(deep, {0}), 100},
        {"longer than its size", Block(LiteralTable, Bytes("abcd")), 3},
        {"shorter than its size", Block(LiteralTable, Bytes("ab")), 3},
        {"absurd size", Block(LiteralTable, Bytes("ab")), 0xFFFFFFFFu},
    };
    // The index is tied to the order of the table above: a case inserted before this one would
    // make the cut hit the wrong entry. The block still announces 2 coded bytes but holds 1.
    cases[4].packed.pop_back(); // cut the last coded byte
    for (const auto& c : cases)
        EXPECT_NE(ErrorOf([&] { ExpandBytePairs(c.packed, c.fullSize); }), "(no EQDAError)") << c.name;
}

TEST(Archive, EntriesAreFoundWithoutRegardToCaseAndTheFirstMatchCounts) {
    for (bool packed : {false, true}) {
        // The third entry differs from the first only in case, so a lookup that took the last
        // match would return "second copy". The last ID is 83 5C in Shift-JIS, and its second byte
        // equals a backslash.
        auto archive = BuildQDAArchive({{"title-back", Bytes("picture")},
                                        {"12", Bytes("twelve")},
                                        {"TITLE-BACK", Bytes("second copy")},
                                        {rtl::SJ("ソ"), Bytes("trail byte 5C")}},
                                       packed);
        EXPECT_EQ(ReadQDAEntry(archive, "Title-Back"), Bytes("picture"));
        EXPECT_EQ(ReadQDAEntry(archive, "12"), Bytes("twelve"));
        EXPECT_EQ(ReadQDAEntry(archive, rtl::SJ("ソ")), Bytes("trail byte 5C"));
        EXPECT_EQ(ErrorOf([&] { ReadQDAEntry(archive, "13"); }),
                  rtl::SJ("アーカイブ内には指定されたID '13' を持つデータが見つかりません"));
    }
}

TEST(Archive, StoredEntriesIgnoreTheStoredSizeAndOffsetZeroIsNotFound) {
    auto data = Bytes("0123456789");
    // With two entries the data starts at 256 + 2 * 268, so the extra 2 points at the character
    // '2'. Five bytes come back although the stored size says 1, since an unpacked archive goes by
    // the full size.
    auto archive = RawArchive(0, {{0, 4, 4, "zero"}, {256 + 2 * 268 + 2, 1, 5, "cut"}}, data);
    EXPECT_EQ(ReadQDAEntry(archive, "cut"), Bytes("23456"));
    EXPECT_EQ(ErrorOf([&] { ReadQDAEntry(archive, "zero"); }),
              rtl::SJ("アーカイブ内には指定されたID 'zero' を持つデータが見つかりません"));
}

TEST(Archive, DamagedArchivesRaiseEQDAError) {
    const std::string notQda = rtl::SJ("Quadruple D Archiveの扱えるデータではありません");
    auto good = BuildQDAArchive({{"a", Bytes("abc")}}, false);
    auto badMagic = good;
    // The packed flag fills bytes 0 to 3 and the magic bytes 4 to 7, so this changes "QDA0" to
    // "QDA1".
    badMagic[7] = '1';
    auto truncatedHeader = std::vector<uint8_t>(good.begin(), good.begin() + 100);
    auto truncatedData = std::vector<uint8_t>(good.begin(), good.end() - 1);
    const uint32_t dataAt = 256 + 268;
    // The large numbers are meant to overflow 32-bit sums. With an offset of 524 and a size of
    // 0xFFFFFFFF, a 32-bit end would wrap to 523 and seem to lie inside the 527-byte archive. The
    // count of 0x7FFFFFFF times 268 wraps in the same way.
    struct Case {
        const char* name;
        std::vector<uint8_t> archive;
        std::string message; // empty: any damage message
    } cases[] = {
        {"wrong magic", badMagic, notQda},
        {"shorter than the header", truncatedHeader, notQda},
        {"data cut short", truncatedData, ""},
        {"count past the end", RawArchive(0, {{dataAt, 3, 3, "a"}}, Bytes("abc"), 0x7FFFFFFF), ""},
        {"offset past the end", RawArchive(0, {{0xFFFFFFF0u, 3, 3, "a"}}, Bytes("abc")), ""},
        {"size past the end", RawArchive(0, {{dataAt, 3, 0xFFFFFFFFu, "a"}}, Bytes("abc")), ""},
        {"stored size past the end", RawArchive(1, {{dataAt, 0xFFFFFFFFu, 3, "a"}}, Bytes("abc")), ""},
    };
    for (const auto& c : cases) {
        std::string message = ErrorOf([&] { ReadQDAEntry(c.archive, "a"); });
        if (c.message.empty())
            EXPECT_NE(message, "(no EQDAError)") << c.name;
        else
            EXPECT_EQ(message, c.message) << c.name;
    }
    // An ID that fills its 256 bytes without a zero ends there.
    std::string longId(256, 'a');
    EXPECT_EQ(ReadQDAEntry(RawArchive(0, {{dataAt, 3, 3, longId}}, Bytes("abc")), longId), Bytes("abc"));
}

TEST(Archive, LoadQDAEntryReadsFilesFoundRegardlessOfCaseAndReportsMissingOnes) {
    kvtest::TempDir dir;
    auto archive = BuildQDAArchive({{"initial", Bytes("line 1\r\nline 2")}}, true);
    dir.Write("Data.EXD", std::string(archive.begin(), archive.end()));
    // Both the file name and the ID differ in case from what was written. A missing file raises
    // the runtime's EInOutError below, not the EQDAError of a damaged archive.
    EXPECT_EQ(LoadQDAEntry(dir.Dir() + "data.exd", "INITIAL"), Bytes("line 1\r\nline 2"));
    EXPECT_THROW(LoadQDAEntry(dir.Dir() + "none.exd", "initial"), rtl::EInOutError);
}
