/*
 * Extracts entries from small archives built in memory and compares the files written and the
 * reported result with what is expected. The fixture builds the same five entries once unpacked
 * and once packed, and each test runs over both, so storage must make no difference. Each pass
 * writes to its own temporary folder, which keeps files of the first archive from satisfying the
 * checks on the second.
 */
#include "QdaExtract.h"

#include "core/QDAPack.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// An archive with a name twice in one case and once more in another.
class QdaExtract : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of the entries matters: "Title" precedes "title" and "one" precedes "two", so
        // taking a later duplicate would show in the file's contents.
        for (bool packed : {false, true})
            Archives.push_back(core::BuildQDAArchive({{"Title", Bytes("first")},
                                                      {"title", Bytes("second")},
                                                      {"a", Bytes("one")},
                                                      {"a", Bytes("two")},
                                                      {"b", Bytes("bee")}},
                                                     packed));
    }
    std::vector<std::vector<uint8_t>> Archives;
};
} // namespace

TEST_F(QdaExtract, WantedIdsAreFoundAsTheGameFindsThem) {
    // Letter case does not count, and of two equal IDs the first is the one the game reads.
    for (const auto& bytes : Archives) {
        kvtest::TempDir out;
        core::TQDAMemorySource source(bytes);
        qda::TExtractResult result = qda::ExtractEntries(source, out.Dir(), {"TITLE", "a", "missing"});
        // "TITLE" and "a" make two files although each matches two entries. The file gets the name
        // stored in the archive, "Title", while Missing keeps the ID as it was asked for.
        EXPECT_EQ(result.Written, 2);
        EXPECT_EQ(result.Missing, std::vector<std::string>{"missing"});
        EXPECT_EQ(out.Read("Title"), "first");
        EXPECT_EQ(out.Read("a"), "one");
        EXPECT_FALSE(std::filesystem::exists(out.Path() / "title"));
    }
}

TEST_F(QdaExtract, AllEntriesAreTheOnesTheGameCanReach) {
    for (const auto& bytes : Archives) {
        kvtest::TempDir out;
        core::TQDAMemorySource source(bytes);
        // An empty list of IDs asks for everything. Of the five entries two are hidden behind an
        // earlier equal ID, which leaves three.
        qda::TExtractResult result = qda::ExtractEntries(source, out.Dir(), {});
        EXPECT_EQ(result.Written, 3);
        EXPECT_TRUE(result.Missing.empty());
        EXPECT_EQ(out.Read("Title"), "first");
        EXPECT_FALSE(std::filesystem::exists(out.Path() / "title")) << "hidden behind \"Title\"";
        EXPECT_EQ(out.Read("a"), "one") << "the later \"a\" is never read";
        EXPECT_EQ(out.Read("b"), "bee");
    }
}
