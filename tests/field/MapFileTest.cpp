// The map file: its name line, header, tint and encounter line, the grids of every layer with the one line
// consumed after each, where reading stops when the file ends, and files that try to write past the tables.
#include "FieldFixture.h"

#include "field/uFieldText.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

using field::TMapData;
using fieldtest::MapLines;
using fieldtest::Planes;

// A table of header lines, each read into a fresh map. Numbers that size a table are clamped:
// width and height to 1..256, layers to 1..5, so "7 0 300 6" gives 1 x 256 cells and 5 layers.
// Wrap, music, background, stage and the tint are cut to a byte instead: 300 becomes 300 - 256 =
// 44.
TEST(MapFile, HeaderFieldsStageAndTint) {
    struct Case {
        const char* what;
        std::string header;
        // Expected values in the order of the header's numbers. The stage is the optional ninth
        // number and 0 without it.
        int32_t id, width, height, layers, chipSet, wrap, music, background, stage;
        // A header with no "|" part still gets a tint, {1, 0, 0, 0, 0}, so the field has to be set
        // even when the file is silent about it.
        core::TBlendColor tint;
    } cases[] = {
        {"eight numbers: stage 0, no tint", "7 30 20 2 4 1 5 6", 7, 30, 20, 2, 4, 1, 5, 6, 0, {1, 0, 0, 0, 0}},
        {"nine numbers", "7 30 20 2 4 0 5 6 9", 7, 30, 20, 2, 4, 0, 5, 6, 9, {1, 0, 0, 0, 0}},
        {"with a tint", "7 30 20 2 4 0 5 6 9|2 128 10 20 30", 7, 30, 20, 2, 4, 0, 5, 6, 9, {2, 128, 10, 20, 30}},
        {"a tint after eight numbers", "7 30 20 2 4 0 5 6|1 64 0 0 48", 7, 30, 20, 2, 4, 0, 5, 6, 0, {1, 64, 0, 0, 48}},
        {"width 0, height 300, six layers", "7 0 300 6 4 0 5 6", 7, 1, 256, 5, 4, 0, 5, 6, 0, {1, 0, 0, 0, 0}},
        {"width 300, height 0, no layer", "7 300 0 0 4 0 5 6", 7, 256, 1, 1, 4, 0, 5, 6, 0, {1, 0, 0, 0, 0}},
        {"absurd counts", "7 2147483647 -5 -1000 4 0 5 6", 7, 256, 1, 1, 4, 0, 5, 6, 0, {1, 0, 0, 0, 0}},
        {"the byte fields keep their low byte",
         "7 3 3 1 4 257 259 300 511|257 300 1 2 3",
         7,
         3,
         3,
         1,
         4,
         1,
         3,
         44,
         255,
         {1, 44, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapData m;
        // With no grids the file ends at the encounter line; the header's fields must be filled in
        // all the same.
        field::ReadMapFile(m, MapLines(c.header, "0 0", {}));
        EXPECT_EQ(m.MapId, c.id);
        EXPECT_EQ(m.Width, c.width);
        EXPECT_EQ(m.Height, c.height);
        EXPECT_EQ(m.LayerCount, c.layers);
        EXPECT_EQ(m.ChipSetNumber, c.chipSet);
        EXPECT_EQ(m.Wrap, c.wrap);
        EXPECT_EQ(m.MapMusic, c.music);
        EXPECT_EQ(m.BackgroundNumber, c.background);
        EXPECT_EQ(m.MapStage, c.stage);
        EXPECT_EQ(m.Tint, c.tint);
        // The pixel sizes have to follow the clamped counts, not the file's: width 300 becomes 256
        // cells and so 8192 pixels.
        EXPECT_EQ(m.PixelWidth, 32 * c.width);
        EXPECT_EQ(m.PixelHeight, 32 * c.height);
        EXPECT_EQ(m.MapName, "Test");
    }
}

// The encounter line is "min max", then optionally "|" and entries of six numbers joined by "*".
// Entries past the 32nd are dropped without an error.
TEST(MapFile, EncounterLineKeepsAtMost32Entries) {
    std::string forty = "5 9|";
    // Entry i carries i as its party number, so the last entry kept tells which ones survived:
    // party 32 means the first 32 stayed in order.
    for (int32_t i = 1; i <= 40; ++i)
        forty += (i > 1 ? "*" : "") + std::to_string(i) + " 1 0 0 10 10";
    struct Case {
        const char* what;
        std::string line;
        int32_t min, max, count;
        // Compared only when the count is above 0; the cases without entries leave it empty.
        field::TEncounterEntry last;
    } cases[] = {
        {"no entries", "10 20", 10, 20, 0, {}},
        {"an empty entry field", "10 20|", 10, 20, 0, {}},
        {"two entries", "10 20|1 3 0 0 100 80*5 1 640 0 959 767", 10, 20, 2, {5, 1, 640, 0, 959, 767}},
        {"forty entries", forty, 5, 9, 32, {32, 1, 0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapData m;
        // "#" lines before the encounter line are skipped.
        field::ReadMapFile(m, fieldtest::Lines({"Test", "1 3 2 1 1 0 0 0", "# encounters", c.line}));
        EXPECT_EQ(m.EncounterMin, c.min);
        EXPECT_EQ(m.EncounterMax, c.max);
        EXPECT_EQ(m.EncounterCount, c.count);
        if (c.count > 0) {
            // The entries are counted from 1, so the last one sits at index EncounterCount, not
            // one below it.
            const field::TEncounterEntry& e = m.Encounters[c.count];
            EXPECT_EQ((std::array{e.Party, e.Weight, e.X1, e.Y1, e.X2, e.Y2}),
                      (std::array{c.last.Party, c.last.Weight, c.last.X1, c.last.Y1, c.last.X2, c.last.Y2}));
        }
    }
}

// The limit is in bytes, but a double-byte character is kept whole or not at all, so a cut name
// can be 63 bytes long.
TEST(MapFile, TheNameIsCutAt64BytesBeforeACharacterThatWouldNotFit) {
    // Two bytes long in this encoding; the byte positions in the cases depend on that.
    const std::string a = rtl::SJ("あ");
    struct Case {
        const char* what;
        std::string name, kept;
    } cases[] = {
        {"70 bytes, a character at bytes 64-65", std::string(63, 'a') + a + "bbbbb", std::string(63, 'a')},
        {"a character ending at byte 64", std::string(62, 'a') + a + "cccccc", std::string(62, 'a') + a},
        {"35 double-byte characters",
         [&] {
             std::string s;
             // 35 characters make 70 bytes, 6 over the limit.
             for (int i = 0; i < 35; ++i)
                 s += a;
             return s;
         }(),
         [&] {
             std::string s;
             // 32 characters fill the 64 bytes exactly, so the cut falls between two characters.
             for (int i = 0; i < 32; ++i)
                 s += a;
             return s;
         }()},
        {"a short name", "Town", "Town"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapData m;
        // The comment line ahead of the name is skipped and must not be taken for the name.
        field::ReadMapFile(m, fieldtest::Lines({"# comment", c.name, "1 3 2 1 1 0 0 0", "0 0"}));
        EXPECT_EQ(m.MapName, c.kept);
    }
}

// The maps are 3 cells wide and 2 high, so a grid is two rows. "#" lines before a grid are
// skipped, and after its rows one line is consumed whatever it holds. In the second case "3 3 3"
// is eaten that way, and the shadow grid starts at "4 4 4".
TEST(MapFile, GridsConsumeOneLineAfterEachAndStopWhereTheFileEnds) {
    const std::string twoLayers = "1 3 2 2 1 0 0 0", threeLayers = "1 3 2 3 1 0 0 0";
    // A layer that was made but got no rows, as against "-", which stands for a layer never made.
    // A layer is made before its first grid is read, so a file ending at that point leaves this
    // one behind.
    const std::string empty = "L 0 0 0/0 0 0 S 0 0 0/0 0 0 U 0 0 0/0 0 0";
    struct Case {
        const char* what;
        std::string header;
        std::vector<std::string> grids;
        // The end of the file counts differently by grid: the upper grid does not take the file's
        // last line as a row ("6 6 6" is lost without "# end"), while the lower grid keeps it ("2
        // 2 2" stays). In rows, missing numbers become 0, extra ones are not even converted (the
        // "x" does no harm), and "$10" is hexadecimal 16.
        std::vector<std::string> layers; // Planes of layers 1..3
    } cases[] = {
        {"every grid with its separator",
         twoLayers,
         {"# 1 lower", "1 1 1", "2 2 2", "# 1 shadow", "3 3 3", "4 4 4", "# 1 upper", "5 5 5", "6 6 6", "# 2 lower",
          "7 7 7", "8 8 8", "# 2 shadow", "0 0 1", "0 1 0", "# 2 upper", "9 9 9", "9 9 9", "# end"},
         {"L 1 1 1/2 2 2 S 3 3 3/4 4 4 U 5 5 5/6 6 6", "L 7 7 7/8 8 8 S 0 0 1/0 1 0 U 9 9 9/9 9 9", "-"}},
        {"a grid without its separator loses the next grid's first row; any line separates",
         "1 3 2 1 1 0 0 0",
         {"1 1 1", "2 2 2", "3 3 3", "4 4 4", "7 7 7", "5 5 5", "6 6 6", "8 8 8", "# end"},
         {"L 1 1 1/2 2 2 S 4 4 4/7 7 7 U 6 6 6/8 8 8", "-", "-"}},
        {"the last grid without its trailing separator loses its last row",
         "1 3 2 1 1 0 0 0",
         {"# lower", "1 1 1", "2 2 2", "# shadow", "3 3 3", "4 4 4", "# upper", "5 5 5", "6 6 6"},
         {"L 1 1 1/2 2 2 S 3 3 3/4 4 4 U 5 5 5/0 0 0", "-", "-"}},
        {"the last grid with its separator",
         "1 3 2 1 1 0 0 0",
         {"# lower", "1 1 1", "2 2 2", "# shadow", "3 3 3", "4 4 4", "# upper", "5 5 5", "6 6 6", "# end"},
         {"L 1 1 1/2 2 2 S 3 3 3/4 4 4 U 5 5 5/6 6 6", "-", "-"}},
        {"the file ends before a grid: the layers made stay",
         threeLayers,
         {"# lower", "1 1 1", "2 2 2", "# shadow", "3 3 3", "4 4 4", "# upper", "5 5 5", "6 6 6", "# end of layer 1",
          "# layer 2"},
         {"L 1 1 1/2 2 2 S 3 3 3/4 4 4 U 5 5 5/6 6 6", empty, "-"}},
        {"the file ends inside a grid: the rows read stay",
         twoLayers,
         {"# lower", "1 1 1"},
         {"L 1 1 1/0 0 0 S 0 0 0/0 0 0 U 0 0 0/0 0 0", "-", "-"}},
        {"the file ends right after a grid's last row",
         twoLayers,
         {"# lower", "1 1 1", "2 2 2"},
         {"L 1 1 1/2 2 2 S 0 0 0/0 0 0 U 0 0 0/0 0 0", "-", "-"}},
        {"short, empty and long rows",
         "1 3 2 1 1 0 0 0",
         {"# lower", "1 2", "", "# shadow", "3 3 3 3 3 x", "4 4 4", "# upper", "-5 5 $10", "6 6 6", "# end"},
         {"L 1 2 0/0 0 0 S 3 3 3/4 4 4 U -5 5 16/6 6 6", "-", "-"}},
        {"no encounter line: no layers", twoLayers, {}, {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapData m;
        core::TDataTextFile lines = MapLines(c.header, "0 0", c.grids);
        // With no grids the last line is the encounter line "0 0"; dropping it makes the file end
        // right after the header.
        if (c.grids.empty()) lines.Lines.pop_back();
        field::ReadMapFile(m, lines);
        for (int32_t l = 1; l <= 3; ++l)
            EXPECT_EQ(Planes(m, l), c.layers[size_t(l - 1)]) << "layer " << l;
    }
}

// Numbers missing at the end of a grid row are zeros, but in the header, the tint and the
// encounter line they are errors. The header is taken from the very next line, so a leading "#"
// does not skip it. Two blanks enclose an empty field, which is no number either.
TEST(MapFile, AWordWhereANumberBelongsRaisesAConversionError) {
    const std::vector<std::string> grid{"# lower", "1 2 3", "4 5 6", "# shadow"};
    struct Case {
        const char* what;
        std::string header, encounter;
        std::vector<std::string> grids;
    } cases[] = {
        {"seven header numbers", "7 3 2 1 1 0 0", "0 0", {}},
        {"a word in the header", "7 3 2 1 x 0 0 0", "0 0", {}},
        {"a header line that starts with #", "# 7 3 2 1 1 0 0 0", "0 0", {}},
        {"a tint of four numbers", "7 3 2 1 1 0 0 0|1 2 3 4", "0 0", {}},
        {"an encounter line of one number", "7 3 2 1 1 0 0 0", "10", {}},
        {"an encounter entry of five numbers", "7 3 2 1 1 0 0 0", "10 20|1 2 3 4 5", {}},
        {"a word in a grid row", "7 3 2 1 1 0 0 0", "0 0", {"# lower", "1 x 3"}},
        {"a comment line where a row belongs", "7 3 2 1 1 0 0 0", "0 0", {"# lower", "1 2 3", "# too early"}},
        {"two blanks between numbers", "7 3 2 1 1 0 0 0", "0 0", {"# lower", "1  3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapData m;
        EXPECT_THROW(field::ReadMapFile(m, MapLines(c.header, c.encounter, c.grids)), rtl::EConvertError);
    }
    TMapData m;
    // The counterpart to the failing cases: a file that simply ends before its shadow grid is
    // short, not malformed, and must not throw.
    EXPECT_NO_THROW(field::ReadMapFile(m, MapLines("7 3 2 1 1 0 0 0", "0 0", grid)));
}

TEST(MapFile, ReadingAgainFreesTheLayersAndTheHeader) {
    TMapData m;
    field::ReadMapFile(m, MapLines("7 3 2 2 1 1 5 6 9|2 1 2 3 4", "10 20|1 1 0 0 9 9", {"# l", "1 1 1", "1 1 1"}));
    // Without a layer from the first file, the null check after the second reading would prove
    // nothing.
    ASSERT_NE(m.Layers[1], nullptr);
    // A file of a name alone. Its missing header leaves width and layer count at 0, unlike a
    // header that says 0, which is raised to 1.
    field::ReadMapFile(m, fieldtest::Lines({"Other"}));
    EXPECT_EQ(m.MapName, "Other");
    EXPECT_EQ(m.Layers[1], nullptr);
    EXPECT_EQ(m.Width, 0);
    EXPECT_EQ(m.LayerCount, 0);
    EXPECT_EQ(m.Tint, (core::TBlendColor{1, 0, 0, 0, 0}));
    EXPECT_EQ(m.EncounterCount, 0);
    EXPECT_EQ(m.Encounters[1].Party, 0);
}

namespace {
std::string Row(int32_t count, int32_t first) {
    std::string row;
    // Consecutive numbers from `first`, so a cell's value minus the row's first number gives its
    // column.
    for (int32_t i = 0; i < count; ++i)
        row += (i ? " " : "") + std::to_string(first + i);
    return row;
}

// A file of `header` whose every grid has `rows` rows of `columns` numbers and a separator, `grids` grids.
core::TDataTextFile Hostile(const std::string& header, int32_t grids, int32_t rows, int32_t columns) {
    std::vector<std::string> lines;
    for (int32_t g = 0; g < grids; ++g) {
        // From the second grid on, this line is also the separator that gets consumed after the
        // grid before it.
        lines.push_back("# grid " + std::to_string(g));
        for (int32_t r = 0; r < rows; ++r)
            lines.push_back(Row(columns, 1000 * r));
    }
    // Keeps the last grid's last row from being the file's last line, which the upper grid would
    // not read.
    lines.push_back("# end");
    return MapLines(header, "0 0", lines);
}
} // namespace

// Run under the sanitizer preset, these show that no reader writes outside the planes or the tables.
TEST(MapFile, HostileFilesStayInsideTheirTables) {
    // Sizes and grids overshoot the limits together or apart. With 300 rows for a height held to
    // 256, the lower grid takes rows 0 to 255, row 256 goes as its separator, and the shadow grid
    // runs from row 257 into "# grid 1", which raises the conversion error.
    struct Case {
        const char* what;
        core::TDataTextFile lines;
        int32_t width, height, layers;
    } cases[] = {
        {"300 numbers in a row of a 256-wide map", Hostile("1 256 2 1 1 0 0 0", 3, 2, 300), 256, 2, 1},
        {"width 300 and 300 numbers a row", Hostile("1 300 2 1 1 0 0 0", 3, 2, 300), 256, 2, 1},
        {"height 300 and 300 rows", Hostile("1 2 300 1 1 0 0 0", 3, 300, 2), 2, 256, 1},
        {"six layers of grids", Hostile("1 2 2 6 1 0 0 0", 18, 2, 2), 2, 2, 5},
        {"width 0", Hostile("1 0 2 1 1 0 0 0", 3, 2, 5), 1, 2, 1},
        {"absurd counts", Hostile("1 2147483647 -2147483647 2147483647 1 0 0 0", 6, 3, 300), 256, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapData m;
        try {
            field::ReadMapFile(m, c.lines);
        } catch (const rtl::EConvertError&) {
            // A grid read out of step meets a comment line where a row belongs: what was read stays.
        }
        EXPECT_EQ(m.Width, c.width);
        EXPECT_EQ(m.Height, c.height);
        EXPECT_EQ(m.LayerCount, c.layers);
        // Holds after a conversion error too: the first layer is made before any row can fail.
        ASSERT_NE(m.Layers[1], nullptr);
        // The last number taken from row 0 of the first grid is the one in the map's last column.
        EXPECT_EQ(m.Layers[1]->Lower.At(c.width - 1, 0), c.width - 1);
        // Numbers beyond the map's width must be dropped, not stored in the plane's unused
        // columns: at width 1, four of the row's five numbers go. A map of full width has no
        // column to the right to look at.
        if (c.width < field::MapSide) {
            EXPECT_EQ(m.Layers[1]->Lower.At(c.width, 0), 0);
        }
    }
}

TEST(MapFile, TheGridReaderServesOtherCountsAndStopsOnlyAtTheFileEnd) {
    // The world map's grids have their own counts; with the file-end rule the last row before the end counts.
    const core::TDataTextFile lines = fieldtest::Lines({"# heights", "1 2", "3 4", "5 6"});
    field::TFieldTextReader reader(lines);
    std::vector<std::string> rows;
    // Records row index, how many numbers were handed over and the last of them: "1:1:3" is row 1
    // with the single number 3.
    auto sink = [&](int32_t r, std::span<const int32_t> n) {
        rows.push_back(std::to_string(r) + ":" + std::to_string(n.size()) + ":" + std::to_string(n.back()));
    };
    // Two rows of one number: "1 2" and "3 4" give 1 and 3, and "5 6" is consumed as the separator
    // although it looks like a row.
    EXPECT_TRUE(reader.ReadGrid(2, 1, field::TFieldTextReader::TGridEnd::FileEnd, sink));
    EXPECT_EQ(rows, (std::vector<std::string>{"0:1:1", "1:1:3"}));
    EXPECT_EQ(reader.Position(), 4) << "the line after the grid is consumed";
    EXPECT_TRUE(reader.AtEnd());
    // Nothing is left to read, so the reader reports failure instead of throwing.
    EXPECT_FALSE(reader.ReadGrid(2, 1, field::TFieldTextReader::TGridEnd::FileEnd, sink));

    // The position belongs to the reader, so a second one starts again at the first line of the
    // same text.
    field::TFieldTextReader last(lines);
    rows.clear();
    // Three rows are asked for, but under this rule "5 6", the file's last line, is held back: two
    // rows reach the sink and the grid counts as unfinished.
    EXPECT_FALSE(last.ReadGrid(3, 2, field::TFieldTextReader::TGridEnd::LastLine, sink));
    EXPECT_EQ(rows, (std::vector<std::string>{"0:2:2", "1:2:4"})) << "the file's last line is not read as a row";
}
