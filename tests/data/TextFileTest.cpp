/*
 * Checks the path from text to values: a text is cut into lines, a line into parts at a separator,
 * and parts into integers or floats. The tests on DataTree run the loader over a temporary folder,
 * where a text comes from a loose file or an archive member. They share global state (the folders,
 * HaltRequested, the error context), so the fixture resets it around a test. A missing file sets
 * HaltRequested, and later loads then return null without a report.
 */
#include "core/Folders.h"
#include "core/QDAPack.h"
#include "core/QDArc.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "platform/system/MessageBox.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace core;
using rtl::SJ;
using Lines = std::vector<std::string>;

namespace {
std::vector<uint8_t> Bytes(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A data tree in a temporary folder, with the message box recording its texts.
class DataTree : public ::testing::Test {
protected:
    // The flag and the error context are global and would carry over from an earlier test, and the
    // folders have to point into Root before a test builds a path on DataDir.
    void SetUp() override {
        SetFolders(Root.Dir());
        HaltRequested = false;
        ClearErrorContext();
        platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    }
    void TearDown() override {
        // The handler holds this fixture's address, so it has to go before the fixture does.
        platform::SetMessageBoxHandler(nullptr);
        HaltRequested = false;
        ClearErrorContext();
    }
    void WriteArchive(const std::string& name, const std::vector<TQDAPackEntry>& entries, bool packed = true) {
        auto bytes = BuildQDAArchive(entries, packed);
        Root.Write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }
    Lines Load(const std::string& relative) {
        // A null result becomes the single line "(nil)", so a failed load compares like a good
        // one; an exception passes through.
        auto file = LoadTextFile(DataDir + relative);
        return file ? file->Lines : Lines{"(nil)"};
    }

    kvtest::TempDir Root;
    std::vector<std::string> Boxes;
};
} // namespace

TEST(TextLines, BreaksAreCrLfLfOrCrWithoutATrailingEmptyLine) {
    // CR LF is one break but LF CR is two, so "a\n\rb" has an empty line in the middle. A final
    // break opens no further line: "\r\n" is one empty line, while the empty text has none.
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDataTextFile(c.text).Lines, c.lines) << c.text;
    EXPECT_THROW(TDataTextFile("a")[1], rtl::ERangeError);
}

TEST(Split, StringsSplitOutsideDoubleByteCharacters) {
    const std::string po = SJ("ポ"), so = SJ("ソ"); // 83 7C and 83 5C: trail bytes "|" and "\"
    // A search byte by byte would cut the first character: 83 7C 7C 78 has to split at the second
    // 7C, into 83 7C and "x". Unlike a final line break, a final separator does leave an empty
    // part.
    struct Case {
        std::string text, separator;
        Lines parts;
    } cases[] = {
        {"", "|", {}},
        {"a|b|", "|", {"a", "b", ""}},
        {"a||b", "|", {"a", "", "b"}},
        {"|", "|", {"", ""}},
        {po + "|x", "|", {po, "x"}},
        {so + "\\" + so, "\\", {so, so}},
        {"a<>b<>c", "<>", {"a", "b", "c"}},
        {std::string(300, 'x') + "|y", "|", {std::string(300, 'x'), "y"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(c.text, c.separator), c.parts) << c.text;
}

TEST(Split, NumbersAreStrictAndByteWise) {
    EXPECT_EQ(SplitToInts("1 -2 $1F +3", " "), (std::vector<int32_t>{1, -2, 31, 3}));
    EXPECT_EQ(SplitToInts("60*210*215", "*"), (std::vector<int32_t>{60, 210, 215}));
    EXPECT_TRUE(SplitToInts("", " ").empty());
    EXPECT_EQ(SplitToFloats("1.5 -2 .25 3e2", " "), (std::vector<float>{1.5f, -2.0f, 0.25f, 300.0f}));
    EXPECT_EQ(SplitToFloats("0.1", " ")[0], 0.1f);
    // Doubled, leading and trailing blanks leave empty parts, which are not numbers. 2147483648 is
    // one above the largest int32_t.
    for (const char* bad : {"1  2", "1 x", "1 ", " 1", "1.5", "0x10", "2147483648"})
        EXPECT_THROW(SplitToInts(bad, " "), rtl::EConvertError) << bad;
    for (const char* bad : {"1  2", "1,5", ".", "1e", "e5", "inf", "nan", "1e40", "--1"})
        EXPECT_THROW(SplitToFloats(bad, " "), rtl::EConvertError) << bad;
}

TEST_F(DataTree, LooseFilesComeBeforeArchiveEntries) {
    // event3 exists in both places and the loose text wins; event4 is found in the archive alone.
    // The folders give the archive's name, map\event becoming map_event.exd, and a file directly
    // in the data folder belongs to data.exd.
    Root.Write("data/map/event/event3.dat", "loose\r\n");
    WriteArchive("map_event.exd", {{"event3", Bytes("archived")}, {"event4", Bytes("four\r\nlines")}});
    WriteArchive("data.exd", {{"initial", Bytes("first\nsecond")}});
    WriteArchive("battle_chr.exd", {{"cmd5", Bytes("5*6*5*6|20|100 101")}}, false);
    EXPECT_EQ(Load("map\\event\\event3"), Lines{"loose"});
    EXPECT_EQ(Load("map\\event\\event4"), (Lines{"four", "lines"}));
    EXPECT_EQ(Load("map/event/Event4"), (Lines{"four", "lines"}));
    EXPECT_EQ(Load("initial"), (Lines{"first", "second"}));
    EXPECT_EQ(Load("battle\\chr\\cmd5"), Lines{"5*6*5*6|20|100 101"});
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(ErrorMessage.empty()) << "the context is cleared after a good read";
}

TEST_F(DataTree, NamesAreFoundRegardlessOfLetterCase) {
    Root.Write("data/Map/EVENT/Event3.DAT", "mixed");
    WriteArchive("Battle_Chr.Exd", {{"CPU1", Bytes("rules")}});
    EXPECT_EQ(Load("map\\event\\event3"), Lines{"mixed"});
    EXPECT_EQ(Load("battle\\chr\\cpu1"), Lines{"rules"});
}

TEST_F(DataTree, AMissingFileIsFatalAndLaterLoadsStaySilent) {
    EXPECT_EQ(Load("magic"), Lines{"(nil)"});
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], SJ("ファイルが見つかりません") + "\r\n" + DataDir + "magic");
    EXPECT_TRUE(HaltRequested);
    // This file exists, yet the load gives null because the first miss left HaltRequested set.
    Root.Write("data/skill.dat", "present");
    EXPECT_EQ(Load("skill"), Lines{"(nil)"});
    EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(DataTree, AMissingEntryRaisesWithTheContextOfLoadTextFile) {
    WriteArchive("map_event.exd", {{"event3", Bytes("x")}});
    Root.Write("data/data.exd", "not an archive at all, but long enough? no.");
    EXPECT_THROW(LoadTextFile(DataDir + "map\\event\\event9"), EQDAError);
    EXPECT_EQ(ErrorContextText(), "LoadTextFile : " + DataFileErrorMessage());
    ClearErrorContext();
    EXPECT_THROW(LoadTextFile(DataDir + "item"), EQDAError);
    EXPECT_EQ(ErrorMethod, "LoadTextFile");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(DataTree, NamesThatLeaveTheDataTreeAreMissing) {
    Root.Write("secret.dat", "outside");
    Root.Write("data/inside.dat", "inside");
    EXPECT_EQ(Load("..\\secret"), Lines{"(nil)"});
    // A set flag would make the next load null whatever its path, so that path would go untested.
    // The two boxes counted at the end show that both names were looked for.
    HaltRequested = false;
    EXPECT_EQ(Load("map\\..\\..\\secret"), Lines{"(nil)"});
    HaltRequested = false;
    EXPECT_EQ(Load("inside"), Lines{"inside"});
    EXPECT_EQ(Boxes.size(), 2u);
}

TEST_F(DataTree, ALookForAFileFindsWhatALoadFindsWithoutAReport) {
    Root.Write("secret.dat", "outside");
    Root.Write("data/battle/event/bevent1.dat", "loose");
    WriteArchive("battle_event.exd", {{"bevent2", Bytes("archived")}});
    struct TCase {
        const char* Name;
        bool Found;
    };
    // No reset of HaltRequested is needed between the names, since a lookup that finds nothing
    // leaves it alone.
    for (const TCase c : {TCase{"battle\\event\\bevent1", true}, TCase{"battle/Event/BEVENT2", true},
                          TCase{"battle\\event\\bevent3", false}, TCase{"battle\\magic\\magic1", false},
                          TCase{"..\\secret", false}, TCase{"battle\\..\\..\\secret", false}})
        EXPECT_EQ(TextFileExists(DataDir + c.Name), c.Found) << c.Name;
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(HaltRequested);
}
