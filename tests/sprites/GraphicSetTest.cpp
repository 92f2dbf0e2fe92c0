// Sprite sets: the cache by path with reuse and letter case, pictures from archive members with colour key
// 0, the report that stops a set at a missing member, blank pictures of sets without an archive, frame 512.
#include "SpriteFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"

using kvtest::SolidBmp;
using render::TGraphicSet;
using render::TSpriteData;
using render::TSurfaceBox;

namespace {

// Each test gets a Box of its own, so the count of listed sets starts from zero. The loading tests
// write the archive if there is one, ask Box for the set, define its frames and then call
// LoadTextures, which gives pictures only to indices that have a frame.
class GraphicSets : public kvtest::SpriteTest {
protected:
    // Frames 0..last, each w x h (flag 1, so the rectangle is the picture).
    static void DefineFrames(TGraphicSet& set, int32_t last, int32_t w = 4, int32_t h = 3) {
        for (int32_t i = 0; i <= last; ++i)
            set.Frames[i] = render::MakeSpriteData(0, 0, w, h, 0, 0, false);
    }
    // Members "0".."last" except `missing`, member i being (i + 1) x 2 pixels.
    static std::vector<core::TQDAPackEntry> Members(int32_t last, int32_t missing = -1) {
        // The width differs from member to member, so a picture's width tells which member it came
        // from.
        std::vector<core::TQDAPackEntry> m;
        for (int32_t i = 0; i <= last; ++i)
            if (i != missing) m.push_back({std::to_string(i), SolidBmp(i + 1, 2, 0x336699)});
        return m;
    }

    TSurfaceBox Box{false};
};

TEST_F(GraphicSets, WithoutReuseEveryRequestMakesANewSet) {
    // The flag goes both ways: on entry it permits returning a listed set, on return it says
    // whether that happened, and so whether the caller still has to fill the set.
    bool reuse = false;
    TGraphicSet* a = Box.GetGraphicSet(Spr("battle\\chr\\chr3"), reuse);
    TGraphicSet* b = Box.GetGraphicSet(Spr("battle\\chr\\chr3"), reuse);
    EXPECT_FALSE(reuse);
    EXPECT_NE(a, b);
    EXPECT_EQ(Box.GraphicSets.size(), 2u);
    EXPECT_EQ(a->Path, Spr("battle\\chr\\chr3"));
    Box.ClearGraphicSets();
    EXPECT_TRUE(Box.GraphicSets.empty());
}

TEST_F(GraphicSets, WithReuseTheFirstListedSetOfThePathIsReturnedWhateverTheCase) {
    bool reuse = false;
    TGraphicSet* first = Box.GetGraphicSet(Spr("map\\chr\\chr12"), reuse);
    // A second set under the same path, so that the lookup below has two to choose from and must
    // take the older one.
    Box.GetGraphicSet(Spr("map\\chr\\chr12"), reuse);
    reuse = true;
    EXPECT_EQ(Box.GetGraphicSet(Spr("MAP\\Chr\\CHR12"), reuse), first);
    EXPECT_TRUE(reuse) << "a listed set is ready";
    EXPECT_EQ(Box.GraphicSets.size(), 2u);

    // The flag is still true from the last call; this path is not listed, so a third set is added
    // and the flag is turned off.
    TGraphicSet* other = Box.GetGraphicSet(Spr("map\\chr\\chr13"), reuse);
    EXPECT_FALSE(reuse) << "a set not listed has to be filled";
    EXPECT_NE(other, first);
    EXPECT_EQ(Box.GraphicSets.size(), 3u);
}

TEST_F(GraphicSets, ASetIsAnArchiveSetWhenItsSprFileExistsInAnyCase) {
    WriteArchive("Battle/CHR/chr3.SPR", Members(0));
    // This file exists, so the false result for it below comes from the path leaving the sprite
    // folder and not from a missing file.
    Tree.Write("outside.spr", "");
    bool reuse = false;
    EXPECT_TRUE(Box.GetGraphicSet(Spr("battle\\chr\\chr3"), reuse)->IsArchive);
    EXPECT_FALSE(Box.GetGraphicSet(Spr("battle\\chr\\chr4"), reuse)->IsArchive);
    EXPECT_FALSE(Box.GetGraphicSet(Spr("..\\outside"), reuse)->IsArchive) << "names stay inside the sprite folder";
}

TEST_F(GraphicSets, TexturesComeFromTheMembersWithBlackTransparent) {
    // There is no member "1" and no frame 1 either, so nothing is reported: a missing member
    // matters only where a frame is defined.
    WriteArchive("battle\\magic\\magic1.spr", {{"0", SolidBmp(5, 3, 0x804020, true)}, {"2", SolidBmp(2, 2, 0xFFFFFF)}});
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\magic\\magic1"), reuse);
    // A default rectangle is enough, since the picture takes its size from the bitmap, 5 x 3, and
    // not from the frame.
    set.Frames[0] = TSpriteData{};
    set.Frames[2] = TSpriteData{};
    set.LoadTextures();
    EXPECT_TRUE(Boxes.empty());
    ASSERT_NE(set.Textures[0], nullptr);
    EXPECT_TRUE(set.Loaded(0));
    EXPECT_EQ(set.Textures[0]->ImageWidth(), 5);
    EXPECT_EQ(set.Textures[0]->ImageHeight(), 3);
    EXPECT_EQ(set.Textures[0]->GetSurface().At(0, 0) >> 24, 0u) << "black gets alpha 0";
    EXPECT_EQ(set.Textures[0]->GetSurface().At(1, 0), 0xFF804020u);
    EXPECT_EQ(set.Textures[1], nullptr) << "no frame, no picture";
    EXPECT_FALSE(set.Loaded(1));
    ASSERT_NE(set.Textures[2], nullptr);
}

TEST_F(GraphicSets, AMissingMemberIsReportedAndStopsTheSetAtThatFrame) {
    WriteArchive("battle\\chr\\chr5.spr", Members(9, 7));
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\chr\\chr5"), reuse);
    DefineFrames(set, 9);
    set.LoadTextures();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], rtl::SJ("グラフィックが見つかりません") + "\r\n" + Spr("battle\\chr\\chr5") + " (7)");
    EXPECT_TRUE(core::HaltRequested);
    for (int32_t i = 0; i <= 6; ++i) {
        ASSERT_NE(set.Textures[i], nullptr) << i;
        EXPECT_EQ(set.Textures[i]->ImageWidth(), i + 1) << i;
    }
    // Members 8 and 9 are in the archive; they stay unloaded because loading goes up through the
    // indices and stops at 7.
    for (int32_t i = 7; i <= 9; ++i)
        EXPECT_EQ(set.Textures[i], nullptr) << i;
}

TEST_F(GraphicSets, AMemberThatIsNoPictureIsReportedLikeAMissingOne) {
    // The bytes start like a bitmap but end after five, so the member is found and only reading it
    // as a picture fails.
    WriteArchive("battle\\item\\item1.spr", {{"0", {'B', 'M', 1, 2, 3}}});
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\item\\item1"), reuse);
    DefineFrames(set, 0);
    set.LoadTextures();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], rtl::SJ("グラフィックが見つかりません") + "\r\n" + Spr("battle\\item\\item1") + " (0)");
    EXPECT_EQ(set.Textures[0], nullptr);
}

TEST_F(GraphicSets, NothingLoadsOnceTheGameIsHalting) {
    WriteArchive("battle\\chr\\chr6.spr", Members(1));
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\chr\\chr6"), reuse);
    DefineFrames(set, 1);
    // The archive, its members and the frames are all in place, so this flag alone keeps the
    // pictures out.
    core::HaltRequested = true;
    set.LoadTextures();
    EXPECT_EQ(set.Textures[0], nullptr);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(GraphicSets, ASetWithoutArchiveGetsBlankPicturesAndNoReport) {
    // Each pair is a frame's width and the width its blank picture must have: the next power of
    // two, at least 2 and at most 1024. So 16 stays 16, 17 becomes 32, 0 becomes 2 and 5000 is cut
    // to 1024.
    const int32_t sides[][2] = {{0, 2},    {2, 2},     {3, 4},     {5, 8},     {16, 16},    {17, 32},    {64, 64},
                                {65, 128}, {129, 256}, {256, 256}, {257, 512}, {513, 1024}, {5000, 1024}};
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\effect9"), reuse);
    ASSERT_FALSE(set.IsArchive);
    for (int32_t i = 0; i < int32_t(std::size(sides)); ++i)
        set.Frames[i] = render::MakeSpriteData(0, 0, sides[i][0], 1, 0, 0, false);
    set.LoadTextures();
    EXPECT_TRUE(Boxes.empty());
    for (int32_t i = 0; i < int32_t(std::size(sides)); ++i) {
        ASSERT_NE(set.Textures[i], nullptr);
        EXPECT_EQ(set.Textures[i]->ImageWidth(), sides[i][1]) << "side " << sides[i][0];
        // The frames are 1 high, so the lower limit of 2 holds for the height too.
        EXPECT_EQ(set.Textures[i]->ImageHeight(), 2);
    }
    // Index 3 is the frame of width 5, so this looks at 8 x 2 pixels.
    const auto& blank = set.Textures[3]->GetSurface().Pixels;
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](uint32_t p) { return p == 0; })) << "nothing is drawn";
}

TEST_F(GraphicSets, Frame512LoadsAndTheSetOwnsOnlyWhatItIsGiven) {
    WriteArchive("battle\\chr\\chr7.spr", {{"512", SolidBmp(3, 3, 0x102030)}});
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\chr\\chr7"), reuse);
    set.Frames[512] = TSpriteData{};
    set.LoadTextures();
    ASSERT_NE(set.Textures[512], nullptr);
    EXPECT_TRUE(set.Loaded(512));

    platform::gfx::Texture own(8, 8);
    // SetTexture only borrows: the texture lives on this function's stack, so the set must not
    // free it. Loaded is true just for pictures the set owns.
    set.SetTexture(512, &own);
    EXPECT_EQ(set.Textures[512], &own);
    EXPECT_FALSE(set.Loaded(512)) << "a picture the user renders itself stays the user's";
    // Replacing the borrowed picture also means that the set, which outlives the local texture,
    // holds no pointer to it when the test ends.
    set.SetOwnedTexture(512, std::make_unique<platform::gfx::Texture>(4, 4));
    EXPECT_TRUE(set.Loaded(512));
    set.FreeFrames();
    EXPECT_FALSE(set.Frames[512].has_value());
    EXPECT_NE(set.Textures[512], nullptr) << "freeing frames keeps the pictures";
}

TEST_F(GraphicSets, ReloadingReplacesEveryPicture) {
    WriteArchive("battle\\chr\\chr8.spr", Members(3));
    bool reuse = false;
    TGraphicSet& set = *Box.GetGraphicSet(Spr("battle\\chr\\chr8"), reuse);
    DefineFrames(set, 3);
    set.LoadTextures();
    // Member "3" is still in the archive, so the second load drops the picture because of the
    // missing frame alone.
    set.Frames[3].reset();
    set.LoadTextures();
    EXPECT_NE(set.Textures[2], nullptr);
    EXPECT_EQ(set.Textures[3], nullptr) << "a frame that is gone loses its picture";
}

} // namespace
