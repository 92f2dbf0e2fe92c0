// The shared pictures of the demo tree: every number glyph, window piece and icon loads, a missing archive
// halts with one report, and numbers, windows, icons and the fighter's frames look right on screen.
#include "SpriteFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "mkdemo/sprites/DemoSprites.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

using namespace render;
using platform::gfx::Texture;

namespace {

// The base SetUp runs first to point the folders at the temporary tree; the archives are then
// built there, a complete new set for each test.
class SharedPictures : public kvtest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        mkdemo::sprites::BuildDemoSprites(Tree.Path().string());
    }
};

TEST_F(SharedPictures, TheDemoTreeHoldsEverySharedPicture) {
    {
        // The box loads its pictures on construction. The inner block destroys it before the last
        // NumberGlyphs check, which expects null.
        TSurfaceBox box;
        EXPECT_TRUE(Boxes.empty());
        for (const auto& font : box.NumberFonts)
            for (const auto& glyph : font)
                EXPECT_NE(glyph, nullptr);
        for (int32_t n = 1; n <= 9; ++n) {
            // Comparing truth values tests both ways: piece 5 must be null and the other eight
            // must not. DrawWindow fills that middle place from the base picture.
            EXPECT_EQ(box.CommonPieces[n] == nullptr, n == 5) << n;
            EXPECT_EQ(box.ListPieces[n] == nullptr, n == 5) << n;
        }
        for (int32_t n = 7; n <= 9; ++n)
            EXPECT_NE(box.ListWidePieces[n], nullptr);
        EXPECT_NE(box.CommonBase, nullptr);
        for (int32_t n = 1; n <= 39; ++n)
            EXPECT_EQ(box.Icons[n] == nullptr, n == 30) << n;
        EXPECT_EQ(box.CommonPieces[7]->ImageWidth(), 16);
        EXPECT_EQ(box.Icons[31]->ImageHeight(), 16);

        EXPECT_EQ(box.SelectFrame, nullptr) << "only while a battle exists";
        box.LoadSelectFrame();
        ASSERT_NE(box.SelectFrame, nullptr);
        EXPECT_EQ(box.SelectFrame->ImageWidth(), 512);
        EXPECT_NE(box.SelectBase, nullptr);
        box.FreeSelectFrame();
        EXPECT_EQ(box.SelectFrame, nullptr);

        EXPECT_EQ(NumberGlyphs(), &box);
        EXPECT_EQ(box.NumberGlyph(5, 11), box.NumberFonts[5][11].get()) << "16i minus";
        // Font index 6 and glyph index 13 have no glyph, and the lookup must answer null for them.
        EXPECT_EQ(box.NumberGlyph(6, 0), nullptr);
        EXPECT_EQ(box.NumberGlyph(0, 13), nullptr);
    }
    EXPECT_EQ(NumberGlyphs(), nullptr) << "the glyph source goes with the box";

    TSpriteArchive system(core::SprDir + "system\\system.spr");
    Texture title;
    EXPECT_TRUE(system.LoadTexture(title, "title-item1")) << "the text writer's start-up picture";
}

TEST_F(SharedPictures, AMissingArchiveHaltsWithOneReport) {
    std::filesystem::remove(Tree.Path() / "spr" / "system" / "number.spr");
    TSurfaceBox box;
    // More than one entry would mean loading went on after the first failure; the assertion also
    // makes Boxes[0] valid to read.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], rtl::SJ("ファイルが見つかりません") + "\r\n" + core::SprDir + "system\\number.spr (5-0)");
    EXPECT_TRUE(core::HaltRequested);
    EXPECT_EQ(box.CommonBase, nullptr) << "loading stops once the game halts";
}

// Draws into a 640 x 480 device held by the fixture and made current for the drawing calls, which
// take no device argument. TearDown withdraws the pointer before Dev is destroyed, so it cannot
// dangle into a later test.
class DemoPictures : public SharedPictures {
protected:
    void SetUp() override {
        SharedPictures::SetUp();
        ApplyFixedStates(Dev);
        SetDevice(&Dev);
        Dev.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF3A4A66u, 1.0f, 0);
    }
    void TearDown() override {
        SetDevice(nullptr);
        SharedPictures::TearDown();
    }

    // A framed window as the window base class draws it: the tinted background inset by 2, the stretched
    // edges, then the corners.
    template <typename Pieces>
    static void DrawWindow(const Pieces& p, Texture* base, int32_t x, int32_t y, int32_t w, int32_t h) {
        // Pieces are numbered like keypad keys: 7, 8, 9 along the top, 4 and 6 at the sides, 1, 2,
        // 3 along the bottom. Elements 0 and 5 are never read, so callers may leave them null.
        auto pw = [&](int32_t k) { return p[k]->ImageWidth(); };
        auto ph = [&](int32_t k) { return p[k]->ImageHeight(); };
        DrawTextureRect({x + 2, y + 2, x + w - 2, y + h - 2}, base, ColorWhite, 0);
        // Each edge stops where its two corners begin, so corners of different sizes still meet
        // it. For the window at (16, 16) with a piece 7 that is 16 wide, the top edge starts at x
        // = 32.
        DrawTextureRect({x + pw(7), y, x + w - pw(9), y + ph(8)}, p[8], ColorWhite, 0);
        DrawTextureRect({x + pw(1), y + h - ph(2), x + w - pw(3), y + h}, p[2], ColorWhite, 0);
        DrawTextureRect({x, y + ph(7), x + pw(4), y + h - ph(1)}, p[4], ColorWhite, 0);
        DrawTextureRect({x + w - pw(6), y + ph(9), x + w, y + h - ph(3)}, p[6], ColorWhite, 0);
        DrawTexture(x, y, p[7], 0, ColorWhite);
        DrawTexture(x + w - pw(9), y, p[9], 0, ColorWhite);
        DrawTexture(x, y + h - ph(1), p[1], 0, ColorWhite);
        DrawTexture(x + w - pw(3), y + h - ph(3), p[3], 0, ColorWhite);
    }

    platform::gfx::Device Dev{640, 480};
};

TEST_F(DemoPictures, NumbersInEveryFont) {
    TSurfaceBox box;
    const int32_t fonts[] = {5, 12, 14, 16, 24, -16};
    int32_t y = 8;
    for (int32_t font : fonts) {
        // The cases are a value that fills its 10 places, one digit in 3 places with the last flag
        // set, five digits in only 3 places, and two digits in 4.
        DrawNumber(8, y, 1234567890, 10, font, ColorWhite);
        DrawNumber(220, y, 7, 3, font, ColorYellow, true);
        DrawNumber(360, y, 12345, 3, font, ColorCompareUp);
        DrawNumber(460, y, 99, 4, font, ColorRed);
        // Rows start at y = 8, 32, 56, 80, 104 and 138, the step being wider after font 24; the
        // signed rows go on from 162.
        y += font == 24 ? 34 : 24;
    }
    for (int32_t font : {5, 14, -16}) {
        DrawSignedNumber(8, y, -25, 3, font, ColorWhite);
        DrawSignedNumber(100, y, 0, 3, font, ColorWhite);
        DrawSignedNumber(200, y, 25, 3, font, ColorPink);
        DrawSignedNumber(300, y, -1234, 5, font, ColorGrey);
        y += 24;
    }
    kvtest::ExpectMatchesGolden(Dev.BackBuffer(), "sprites_numbers");
}

TEST_F(DemoPictures, WindowsIconsAndTheFighter) {
    TSurfaceBox box;
    box.LoadSelectFrame();
    auto common = [&](int32_t k) { return box.CommonPieces[k].get(); };
    DrawWindow(std::array<Texture*, 10>{nullptr, common(1), common(2), common(3), common(4), nullptr, common(6),
                                        common(7), common(8), common(9)},
               box.CommonBase.get(), 16, 16, 280, 120);
    auto list = [&](int32_t k) { return box.ListPieces[k].get(); };
    DrawWindow(std::array<Texture*, 10>{nullptr, list(1), list(2), list(3), list(4), nullptr, list(6),
                                        box.ListWidePieces[7].get(), box.ListWidePieces[8].get(),
                                        box.ListWidePieces[9].get()},
               box.CommonBase.get(), 320, 16, 300, 120);
    DrawNumber(40, 60, 4096, 6, 24, ColorWhite);
    DrawNumber(350, 60, 123, 5, 16, ColorWhite);

    // Twenty icons go to a row: 20 lands at (396, 152) and 21 at (16, 174). Icon 30 passes a null
    // texture for the cell at (196, 174).
    for (int32_t n = 1; n <= 39; ++n)
        DrawTexture(16 + 20 * ((n - 1) % 20), 152 + 22 * ((n - 1) / 20), box.Icons[n].get(), 0, ColorWhite);

    bool reuse = false;
    TGraphicSet& fighter = *box.GetGraphicSet(core::SprDir + "battle\\chr\\chr1", reuse);
    ASSERT_TRUE(LoadFrameTable(fighter, core::DataDir + "battle\\chr\\chr1"));
    fighter.LoadTextures();
    ASSERT_TRUE(Boxes.empty());
    for (int32_t i = 0; i < 8; ++i) {
        const TSpriteData& f = *fighter.Frames[i];
        // The frame's anchor stands on the marked floor point.
        const int32_t footX = 40 + 76 * i, footY = 280;
        FillRect({footX - 12, footY, footX + 13, footY + 2}, ColorDimGrey, 0.999f);
        // Subtracting the anchor puts that point of every frame at (footX, 280), whatever the
        // frame's size; the floor points stand 76 apart, from x = 40 to 572.
        DrawTexture(footX - f.AnchorX, footY - f.AnchorY, fighter.Textures[i], 0, ColorWhite);
    }

    // The background is stretched to 512 x 112, as wide as the frame drawn over it from the same
    // corner.
    DrawTextureStretch2D({64, 320, 576, 432}, box.SelectBase.get(), MakeColor(1, 210, 255, 255, 255), 0.999f);
    DrawTexture(64, 320, box.SelectFrame.get(), 0, ColorWhite);
    DrawNumber(100, 340, 12, 2, 14, ColorWhite);
    DrawNumber(360, 340, 3, 2, 14, ColorWhite);
    kvtest::ExpectMatchesGolden(Dev.BackBuffer(), "sprites_demo_pictures");
}

} // namespace
