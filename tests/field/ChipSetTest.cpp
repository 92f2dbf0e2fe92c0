// The chip set: chip lines with their frame (no side margin), passability, link kind, visibility and stage,
// repeated and out-of-range numbers, and the pictures loaded per chip from the chip set's archive.
#include "FieldFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "field/uMapChip.h"
#include "platform/gfx/Texture.h"
#include "rtl/Exceptions.h"

using fieldtest::Lines;
using fieldtest::TChipMap;

// The first line splits at its bars into number, rectangle with anchor, four quarters, link with
// visibility, and stage. The rectangle is left, top, width, height, so 100 40 30 50 gives right
// 130 and bottom 90, and the anchor 110 88 becomes 110 - 100 = 10 and 88 - 40 = 48.
TEST(ChipSet, ChipLinesGiveFrameQuartersLinkVisibilityAndStage) {
    const TChipMap m({"# chips", "5|100 40 30 50 110 88|1 2 0 1|2 0|7", "0|0 0 32 32 0 0|1 1 1 1|0 1|0", "*",
                      "6|0 0 32 32 0 0|1 1 1 1|0 1|0"});
    const field::TMapChipObject* c = m.ChipBox.Chip(5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Number, 5);
    // No margin: the rectangle as written, the anchor relative to its corner.
    EXPECT_EQ(c->Frame, (render::TSpriteData{100, 130, 40, 90, 10, 48}));
    // The sprite set keeps the frame under the chip's own number, so drawing by number and reading
    // the chip give one rectangle.
    EXPECT_EQ(*m.Set.Frames[5], c->Frame);
    EXPECT_EQ((std::array{c->Left, c->Top, c->Right, c->Bottom, c->Width, c->Height}),
              (std::array{100, 40, 130, 90, 30, 50}));
    EXPECT_EQ((std::array{c->Passable[1], c->Passable[2], c->Passable[3], c->Passable[4]}),
              (std::array{true, false, false, true}))
        << "a quarter is passable when its number is exactly 1";
    EXPECT_EQ(c->LinkKind, 2);
    EXPECT_FALSE(c->Visible);
    EXPECT_EQ(c->EncounterStage, 7);
    EXPECT_TRUE(m.ChipBox.Chip(0) && m.ChipBox.Chip(0)->Visible);
    EXPECT_EQ(m.ChipBox.Chip(6), nullptr) << "the star ends the chip lines";
    // Chips 5 and 0 count. The numbers need neither order nor continuity, and chip 6 stands after
    // the star.
    EXPECT_EQ(m.ChipBox.ChipCount(), 2);
}

TEST(ChipSet, ALaterLineReplacesAndNumbersOutside0To512AreSkipped) {
    // Chip 3 comes twice with every property changed, so a mixture of the two lines would show.
    // The later one gives right 64 + 16 = 80, bottom 32 + 16 = 48 and anchor 70 - 64 = 6, 40 - 32
    // = 8.
    const TChipMap m({"3|0 0 32 32 0 0|1 1 1 1|0 1|0", "3|64 32 16 16 70 40|0 0 0 0|1 1|4",
                      "9999|0 0 32 32 0 0|1 1 1 1|0 1|0", "-1|0 0 32 32 0 0|1 1 1 1|0 1|0",
                      "512|0 0 32 32 0 0|1 1 1 1|0 1|0"});
    const field::TMapChipObject* c = m.ChipBox.Chip(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Frame, (render::TSpriteData{64, 80, 32, 48, 6, 8}));
    EXPECT_FALSE(c->Passable[1]);
    EXPECT_EQ(c->LinkKind, 1);
    EXPECT_EQ(c->EncounterStage, 4);
    EXPECT_NE(m.ChipBox.Chip(512), nullptr);
    // The repeated 3 counts once and 512 is the highest number kept. 9999 and -1 drop out without
    // raising, which leaves two.
    EXPECT_EQ(m.ChipBox.ChipCount(), 2);
    EXPECT_EQ(m.ChipBox.Chip(9999), nullptr);
    EXPECT_EQ(m.ChipBox.Chip(-1), nullptr);
}

TEST(ChipSet, ALineWithoutItsFiveFieldsOrWithAWordRaises) {
    // Most lines here break one thing: the stage is missing or empty, a quarter, the visibility or
    // an anchor number is absent, or a word stands for a number. The last one has the number 9999,
    // which would be skipped, yet its word still raises: the fields are converted even for a
    // number out of range.
    for (const char* line :
         {"1|0 0 32 32 0 0|1 1 1 1|0 1", "1|0 0 32 32 0 0|1 1 1|0 1|0", "1|0 0 32 32 0 0|1 1 1 1|0|0",
          "1|0 0 32 32 0 0|1 1 1 1|0 1|", "1|0 0 32 32 0|1 1 1 1|0 1|0", "x|0 0 32 32 0 0|1 1 1 1|0 1|0",
          "1|0 0 32 32 0 0|1 1 a 1|0 1|0", "", "9999|0 0 32 32 0 0|1 1 a 1|0 1|0"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(TChipMap m({line}), rtl::EConvertError);
    }
}

TEST(ChipSet, ReadingAgainFreesTheFramesAndChipsFirst) {
    TChipMap m({"1|0 0 32 32 0 0|1 1 1 1|0 1|0", "2|0 0 32 32 0 0|1 1 1 1|0 1|0"});
    // The second reading names chip 2 alone, so chip 1 can vanish only if the old chips and frames
    // are freed before the new lines are read.
    m.ChipBox.ReadChipFile(Lines({"2|32 0 32 32 32 0|0 0 0 0|0 1|0"}));
    EXPECT_EQ(m.ChipBox.Chip(1), nullptr);
    EXPECT_FALSE(m.Set.Frames[1]);
    ASSERT_NE(m.ChipBox.Chip(2), nullptr);
    // The first reading had this quarter open, so a closed one proves that the chip comes from the
    // new line.
    EXPECT_FALSE(m.ChipBox.Chip(2)->Passable[1]);
}

namespace {
class ChipSetFiles : public fieldtest::FieldFiles {
protected:
    void WriteChipFile(int32_t n, const std::string& text) const {
        // The number goes into the file name, so WriteChipFile(3, ...) makes the mapchip3.dat that
        // Load(3) reads.
        Tree.Write("data/map/mapchip/mapchip" + std::to_string(n) + ".dat", text);
    }
};
} // namespace

TEST_F(ChipSetFiles, LoadGivesEachChipItsOwnPictureWithBlackKeyedOut) {
    WriteChipFile(3, "# chips\r\n0|0 0 32 32 0 0|0 0 0 0|0 1|0\r\n2|32 0 24 16 32 0|1 1 1 1|0 1|0\r\n*\r\n");
    // An archive entry is named by the chip number in decimal. The two pictures differ in size and
    // colour, so a picture given to the wrong chip would show.
    WriteArchive("map/mapchip/mapchip3.spr",
                 {{"0", fieldtest::Picture(32, 32, 0x3050A0)}, {"2", fieldtest::Picture(24, 16, 0x40A040)}});
    field::TMapChipBox box;
    box.Load(3);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    EXPECT_EQ(box.Number, 3);
    ASSERT_NE(box.Sprites, nullptr);
    // The cache owns the set and the box merely points at it, so that pointer must not outlive the
    // cache's entry.
    EXPECT_EQ(box.Sprites, Cache->GraphicSets.back().second.get()) << "the set comes from the cache";
    EXPECT_EQ(box.Sprites->Path, core::SprDir + "map\\mapchip\\mapchip3");
    ASSERT_NE(box.Chip(2), nullptr);
    ASSERT_NE(box.Chip(2)->Texture, nullptr);
    const platform::gfx::Texture& t = *box.Chip(2)->Texture;
    EXPECT_EQ(t.ImageWidth(), 24);
    EXPECT_EQ(t.ImageHeight(), 16);
    EXPECT_EQ(t.GetSurface().At(0, 0) >> 24, 0u) << "black is transparent";
    // The neighbouring pixel keeps its colour 0x40A040 with full alpha, so the keying touches
    // black and not the whole picture.
    EXPECT_EQ(t.GetSurface().At(1, 0), 0xFF40A040u);
    EXPECT_EQ(box.Sprites->Textures[2], nullptr) << "the pictures are the chips' own";
    EXPECT_NE(box.Chip(0)->Texture, nullptr);

    // Clear drops the chips and the pointer to the set but leaves the set in the cache, so the
    // second Load adds no second entry.
    box.Clear();
    EXPECT_EQ(box.ChipCount(), 0);
    EXPECT_EQ(box.Sprites, nullptr);
    box.Load(3);
    EXPECT_EQ(box.ChipCount(), 2) << "loaded again after a clear";
    EXPECT_EQ(Cache->GraphicSets.size(), 1u) << "the cached set is taken again";
}

TEST_F(ChipSetFiles, AMissingPictureOrChipFileIsReported) {
    WriteChipFile(4, "1|0 0 32 32 0 0|1 1 1 1|0 1|0\r\n2|0 0 32 32 0 0|1 1 1 1|0 1|0\r\n");
    // The archive holds picture 2 and lacks picture 1, so exactly one report is due, and it names
    // the set and the chip.
    WriteArchive("map/mapchip/mapchip4.spr", {{"2", fieldtest::Picture(32, 32, 0x808080)}});
    field::TMapChipBox box;
    box.Load(4);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("mapchip4 (1)"), std::string::npos) << Boxes[0];
    EXPECT_TRUE(core::HaltRequested);
    // The chip itself remains with a null texture: a missing picture does not remove its frame and
    // properties.
    EXPECT_EQ(box.Chip(1)->Texture, nullptr);

    // The flag and the reports outlast a load, so both are reset here, or the checks on set 5
    // would pass on what set 4 left behind.
    core::HaltRequested = false;
    Boxes.clear();
    box.Load(5);
    ASSERT_EQ(Boxes.size(), 1u) << "the chip file of set 5 is missing";
    EXPECT_TRUE(core::HaltRequested);
    // The box held two chips from set 4, so a count of 0 shows that a failed load empties it too.
    EXPECT_EQ(box.ChipCount(), 0);
}
