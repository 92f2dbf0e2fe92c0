// Frame tables: the margin rule and its flag, the end marker, repeated and out-of-range indices, and the
// conversion errors of bad lines.
#include "SpriteFixture.h"

#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"

using render::TGraphicSet;
using render::TSpriteData;

namespace {

core::TDataTextFile Lines(std::vector<std::string> lines) {
    core::TDataTextFile f;
    f.Lines = std::move(lines);
    return f;
}

int32_t FrameCount(const TGraphicSet& set) {
    int32_t n = 0;
    for (const auto& f : set.Frames)
        n += f.has_value();
    return n;
}

} // namespace

// A line holds the index, then left, top, width, height and an anchor point; the frame holds left,
// right, top, bottom and the anchor relative to its left top corner. With the margin, left is 100
// - 1 = 99, right is 100 + 30 + 1 = 131 and the anchor 110 - 99 = 11. Top and bottom get no
// margin: 40, 40 + 50 = 90, and 88 - 40 = 48. Where withMargin is true, a third field of 1 turns
// the margin off, while 0 and 2 leave it on.
TEST(FrameTable, MarginRuleUnlessTheFlagIsOne) {
    struct Case {
        std::string line;
        bool withMargin;
        TSpriteData frame;
    } cases[] = {
        {"12|100 40 30 50 110 88", true, {99, 131, 40, 90, 11, 48}},
        {"12|100 40 30 50 110 88|0", true, {99, 131, 40, 90, 11, 48}},
        {"12|100 40 30 50 110 88|2", true, {99, 131, 40, 90, 11, 48}},
        {"12|100 40 30 50 110 88|1", true, {100, 130, 40, 90, 10, 48}},
        {"12|100 40 30 50 110 88|1|extra field", true, {100, 130, 40, 90, 10, 48}},
        // Readers that never add the margin (chip sets, field characters) give their own third field.
        {"12|100 40 30 50 110 88|7", false, {100, 130, 40, 90, 10, 48}},
        {"12|0 0 8 8 4 8", true, {-1, 9, 0, 8, 5, 8}},
    };
    for (const Case& c : cases) {
        TGraphicSet set("s");
        EXPECT_TRUE(render::ReadFrameLine(set, c.line, c.withMargin)) << c.line;
        ASSERT_TRUE(set.Frames[12].has_value()) << c.line;
        EXPECT_EQ(*set.Frames[12], c.frame) << c.line;
    }
}

TEST(FrameTable, AStarLineEndsTheTable) {
    TGraphicSet set("s");
    const auto table = Lines({"# frames", "0|0 0 10 10 5 10", "*", "1|10 0 10 10 15 10", "2|20 0 10 10 25 10"});
    // The result is the index of the line after the star, with the comment line counted: the star
    // is at 2, so 3. It serves as the start of the next section, as in the second call below.
    EXPECT_EQ(render::ReadFrameLines(set, table), 3) << "the next section starts after the star";
    EXPECT_TRUE(set.Frames[0].has_value());
    EXPECT_EQ(FrameCount(set), 1);

    TGraphicSet rest("s");
    EXPECT_EQ(render::ReadFrameLines(rest, table, 3), 5) << "without a star the table runs to the end";
    EXPECT_EQ(FrameCount(rest), 2);
}

TEST(FrameTable, TheLaterLineOfAnIndexStays) {
    TGraphicSet set("s");
    // The second line replaces the whole frame. Its flag 1 gives 50 to 70 without a margin, and
    // the anchor is 55 - 50 = 5 and 80 - 60 = 20.
    render::ReadFrameLines(set, Lines({"4|0 0 10 10 5 10", "4|50 60 20 30 55 80|1"}));
    ASSERT_TRUE(set.Frames[4].has_value());
    EXPECT_EQ(*set.Frames[4], (TSpriteData{50, 70, 60, 90, 5, 20}));
    EXPECT_EQ(FrameCount(set), 1);
}

TEST(FrameTable, IndicesZeroTo512AreKeptOthersSkipped) {
    TGraphicSet set("s");
    render::ReadFrameLines(set, Lines({"0|0 0 1 1 0 0", "512|0 0 2 2 0 0", "513|0 0 3 3 0 0", "-1|0 0 4 4 0 0"}));
    EXPECT_TRUE(set.Frames[0].has_value());
    ASSERT_TRUE(set.Frames[512].has_value());
    // Width 2 plus one margin pixel on each side.
    EXPECT_EQ(set.Frames[512]->Width(), 4);
    EXPECT_EQ(FrameCount(set), 2);
}

TEST(FrameTable, LinesThatAreNotNumbersRaiseConversionErrors) {
    // A doubled space or a closing bar leaves an empty number, which is an error and not a
    // default; leaving the third field out altogether is allowed.
    for (const char* line : {"x|0 0 1 1 0 0", "1|0 0 1 one 0 0", "1|0 0 1 1 0 0|a", "1|0 0 1 1 0 0|", "1|0  0 1 1 0 0",
                             "1|0 0 1 1 0", "1", ""}) {
        TGraphicSet set("s");
        EXPECT_THROW(render::ReadFrameLine(set, line), rtl::EConvertError) << '"' << line << '"';
    }
}

class FrameTableFile : public kvtest::SpriteTest {};

TEST_F(FrameTableFile, ReadsTheTextFileAfterFreeingTheOldFrames) {
    Tree.Write("data/status/object1.dat", "# camp objects\r\n3|10 20 30 40 25 60\r\n*\r\n9|0 0 1 1 0 0\r\n");
    TGraphicSet set(Spr("status\\object1"));
    // The file does not define frame 7, so its loss shows that the old table was cleared and not
    // just overwritten.
    set.Frames[7] = TSpriteData{};
    ASSERT_TRUE(render::LoadFrameTable(set, core::DataDir + "status\\object1"));
    ASSERT_TRUE(set.Frames[3].has_value());
    // The margin applies here too: 10 - 1 = 9, 10 + 30 + 1 = 41 and 25 - 9 = 16.
    EXPECT_EQ(*set.Frames[3], (TSpriteData{9, 41, 20, 60, 16, 40}));
    EXPECT_FALSE(set.Frames[7].has_value()) << "the old frames are freed first";
    EXPECT_FALSE(set.Frames[9].has_value());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(FrameTableFile, AMissingTableIsReported) {
    TGraphicSet set(Spr("status\\object1"));
    EXPECT_FALSE(render::LoadFrameTable(set, core::DataDir + "status\\object1"));
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(core::HaltRequested);
}
