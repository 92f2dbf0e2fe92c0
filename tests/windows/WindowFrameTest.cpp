// The framed window, its caption and the sprites placed on a window.
#include "WindowFixture.h"

#include "core/uError.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"

#include <filesystem>

using namespace game;
using platform::gfx::Texture;

namespace {

// Plain colours let a single pixel tell which picture was drawn there.
std::unique_ptr<Texture> Solid(int32_t w, int32_t h, uint32_t argb) {
    auto t = std::make_unique<Texture>(w, h);
    t->FillRect(t->Bounds(), argb);
    return t;
}

// A window with nothing of its own to do.
class TPlainWindow : public TWindowObject {
public:
    using TWindowObject::TWindowObject;
    void Step() override { Draw(); }
    void Update() override {}
};

class TSprite : public TVisibleObject {
public:
    using TVisibleObject::TVisibleObject;
    // Gives the abstract update an empty body, so that Put can be tested by itself.
    void Update() override {}
};

class WindowFrame : public kvtest::WindowTest {
protected:
    // Pieces 1..9 in colours 0xFF1000n0 (n the keypad number), 16 x 16, and a grey background.
    void SolidSkin(TWindowObject& w, uint32_t pieceAlpha = 0xFF000000u) {
        for (int32_t n = 1; n <= 9; ++n) {
            // Place 5 is the middle of the keypad, which the background texture fills, so it has
            // no piece.
            if (n == 5) continue;
            // The shift binds tighter than the or, so piece 7 is 0xFF100070. An alpha of 0 keeps
            // the colour but makes the piece invisible.
            Skin[n] = Solid(16, 16, pieceAlpha | 0x100000u | uint32_t(n) << 4);
            // The window gets plain pointers. Skin and Base belong to the fixture and so outlive
            // the windows made inside a test.
            w.Pieces[n] = Skin[n].get();
        }
        Base = Solid(8, 8, 0xFF808080u);
        w.BaseTexture = Base.get();
    }
    static constexpr uint32_t Piece(int32_t n) { return 0xFF100000u | uint32_t(n) << 4; }

    rtl::Array1<std::unique_ptr<Texture>, 1, 9> Skin;
    std::unique_ptr<Texture> Base;
};

} // namespace

// Checks that the constructor borrows the pictures shared in SurfaceBox instead of making its own:
// the pointers themselves are compared.
TEST_F(WindowFrame, TakesTheCommonSkinAndStartsHiddenInWhite) {
    TPlainWindow w(10, 20, 100, 60, true);
    EXPECT_EQ(w.Pieces[7], PlayInfo->SurfaceBox->CommonPieces[7].get());
    EXPECT_EQ(w.Pieces[5], nullptr);
    EXPECT_EQ(w.BaseTexture, PlayInfo->SurfaceBox->CommonBase.get());
    EXPECT_FALSE(w.Shown);
    EXPECT_EQ(w.InputDelay, 0);
    EXPECT_EQ(w.Color, render::ColorWhite);
    EXPECT_EQ(w.CaptionTexture, nullptr);
}

TEST_F(WindowFrame, PiecesAreStretchedAroundTheInsetBackground) {
    TPlainWindow w(100, 50, 200, 100, false);
    SolidSkin(w);
    ClearFrame(0xFF000000u);
    w.Draw();
    struct Case {
        int32_t X, Y;
        uint32_t Colour;
    };
    // The window covers x 100 to 299 and y 50 to 149. The corners keep their 16 x 16 pixels, so
    // the top edge is stretched from 116 to 283 and the lower corners begin at 150 - 16 = 134. The
    // points lie on both sides of these borders, and the last is just outside the window.
    const Case cases[] = {
        {116, 50, Piece(8)},  {283, 65, Piece(8)},    {100, 50, Piece(7)},     {115, 65, Piece(7)},
        {284, 50, Piece(9)},  {299, 65, Piece(9)},    {100, 66, Piece(4)},     {115, 133, Piece(4)},
        {284, 66, Piece(6)},  {100, 134, Piece(1)},   {116, 149, Piece(2)},    {284, 134, Piece(3)},
        {299, 149, Piece(3)}, {116, 66, 0xFF808080u}, {283, 133, 0xFF808080u}, {300, 100, 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(c.X, c.Y), c.Colour) << c.X << "," << c.Y;
}

TEST_F(WindowFrame, BackgroundIsInsetByTwoPixels) {
    TPlainWindow w(100, 50, 200, 100, false);
    // With visible pieces the rim of the background would be covered and its inset could not be
    // seen.
    SolidSkin(w, 0x00000000u); // invisible pieces
    w.SetColor(core::TBlendColor{1, 255, 255, 255, 255});
    ClearFrame(0xFF000000u);
    w.Draw();
    // The background reaches from 100 + 2 to 299 - 2 and from 50 + 2 to 149 - 2. The four points
    // after these two lie one pixel outside each side.
    EXPECT_EQ(Pixel(102, 52), 0xFF808080u);
    EXPECT_EQ(Pixel(297, 147), 0xFF808080u);
    EXPECT_EQ(Pixel(101, 52), 0xFF000000u);
    EXPECT_EQ(Pixel(102, 51), 0xFF000000u);
    EXPECT_EQ(Pixel(298, 147), 0xFF000000u);
    EXPECT_EQ(Pixel(297, 148), 0xFF000000u);
}

TEST_F(WindowFrame, CaptionIsCentredBySixPixelsPerByte) {
    // The caption lands where a label drawn by hand at the expected place lands.
    struct Case {
        int32_t Width;
        std::string Text;
        int32_t ExpectedX;
    };
    // The place is X + (Width - 6 * bytes) / 2: 100 + (100 - 60) / 2 = 120. A caption wider than
    // its window starts left of it, 100 + (50 - 60) / 2 = 95. The two Shift-JIS characters count
    // as four bytes, which gives 188.
    const Case cases[] = {{100, "0123456789", 120}, {50, "0123456789", 95}, {200, rtl::SJ("道具"), 188}};
    for (const Case& c : cases) {
        TPlainWindow w(100, 50, c.Width, 40, true);
        w.SetCaption(c.Text);
        EXPECT_EQ(w.CaptionLength, int32_t(c.Text.size()));
        ClearFrame();
        w.Draw();
        const platform::gfx::Surface withCaption = Frame();

        TPlainWindow bare(100, 50, c.Width, 40, false);
        ClearFrame();
        bare.Draw();
        // Uses the window's own caption texture, so the pictures can differ only in where and how
        // the label is placed.
        render::DrawLabel(c.ExpectedX, 58, w.CaptionTexture.get(), render::ColorWhite, render::ColorBlack);
        EXPECT_EQ(withCaption.Pixels, Frame().Pixels) << c.Width;
    }
}

TEST_F(WindowFrame, NoCaptionWithoutTheFlagOrWithoutText) {
    TPlainWindow plain(100, 50, 100, 40, false);
    ClearFrame();
    plain.Draw();
    const platform::gfx::Surface reference = Frame();

    // Each of the three lacks something else: one has a text but no flag, one was never given a
    // text, and one was given an empty text.
    TPlainWindow off(100, 50, 100, 40, false);
    off.SetCaption("caption");
    TPlainWindow unset(100, 50, 100, 40, true);
    TPlainWindow empty(100, 50, 100, 40, true);
    empty.SetCaption("");
    EXPECT_EQ(empty.CaptionLength, 0);
    for (TPlainWindow* w : {&off, &unset, &empty}) {
        ClearFrame();
        w->Draw();
        EXPECT_EQ(Frame().Pixels, reference.Pixels);
    }
}

TEST_F(WindowFrame, CaptionKeepsTheWidthItWasRenderedAt) {
    TPlainWindow w(0, 0, 100, 40, true);
    w.SetCaption("abc");
    // Changing the width leaves the texture alone; it is rendered again only by SetCaption, and
    // then even for the same text. Code that resizes a window with a caption has to set the
    // caption again.
    w.Width = 300;
    EXPECT_EQ(w.CaptionTexture->ImageWidth(), 100);
    w.SetCaption("abc");
    EXPECT_EQ(w.CaptionTexture->ImageWidth(), 300);
    EXPECT_EQ(w.CaptionTexture->ImageHeight(), 12);
}

TEST_F(WindowFrame, SpritePositionIsTruncatedAfterTheSums) {
    TPlainWindow owner(100, 200, 50, 50, false);
    render::TGraphicSet set("test");
    auto texture = Solid(4, 4, 0xFFFF0000u);
    // A picture of 4 x 4 pixels whose origin, 3 and 4, is subtracted from the place where it is
    // put.
    set.Frames[1] = render::TSpriteData{0, 4, 0, 4, 3, 4};
    set.SetTexture(1, texture.get());
    TSprite sprite(&owner, render::TGraphicSetHandle::Fixed(&set));
    EXPECT_EQ(sprite.DrawColor, (core::TBlendColor{1, 255, 255, 255, 255}));
    sprite.Frame = 1;
    // The third coordinate is added to y: 200 + 20.5 + 0.6 = 221.1. Cutting each part first would
    // give 220 and move the sprite up to row 216, which must stay black.
    sprite.Position = core::TVec3{10.9f, 20.5f, 0.6f};
    ClearFrame(0xFF000000u);
    sprite.Put();
    // x = 110 - 3, y = Trunc(221.1) - 4.
    EXPECT_EQ(Pixel(107, 217), 0xFFFF0000u);
    EXPECT_EQ(Pixel(110, 220), 0xFFFF0000u);
    EXPECT_EQ(Pixel(106, 217), 0xFF000000u);
    EXPECT_EQ(Pixel(107, 216), 0xFF000000u);

    sprite.Visible = false;
    // With both the flag off and a frame that has no data, Put has to return without touching the
    // screen.
    sprite.Frame = 2; // no such frame either
    ClearFrame(0xFF000000u);
    sprite.Put();
    EXPECT_EQ(Pixel(107, 217), 0xFF000000u);
}

TEST_F(WindowFrame, ScrollBarStretchesItsTrackBetweenTheCaps) {
    TPlainWindow owner(0, 0, 600, 100, false);
    render::TGraphicSet set("test");
    auto top = Solid(8, 4, 0xFFFF0000u), track = Solid(8, 2, 0xFF00FF00u), bottom = Solid(8, 4, 0xFF0000FFu);
    for (int32_t f : {27, 28, 29})
        set.Frames[f] = render::TSpriteData{0, 8, 0, 4, 0, 0};
    set.SetTexture(27, top.get());
    set.SetTexture(28, track.get());
    set.SetTexture(29, bottom.get());
    TobjListScrollBar bar(&owner, render::TGraphicSetHandle::Fixed(&set));
    EXPECT_EQ(bar.Frame, 27);
    bar.Position = core::TVec3{552, 13, 0};
    // The height includes both caps, so the bar covers rows 13 to 82. The caps keep their 4 rows
    // each, and the track is stretched over the 62 between them, rows 17 to 78.
    bar.Height = 70;
    bar.Frame = 5; // ignored: the bar always draws its three frames
    ClearFrame(0xFF000000u);
    bar.Put();
    EXPECT_EQ(Pixel(552, 13), 0xFFFF0000u);
    EXPECT_EQ(Pixel(559, 16), 0xFFFF0000u);
    EXPECT_EQ(Pixel(552, 17), 0xFF00FF00u);
    EXPECT_EQ(Pixel(552, 78), 0xFF00FF00u);
    EXPECT_EQ(Pixel(552, 79), 0xFF0000FFu);
    EXPECT_EQ(Pixel(552, 82), 0xFF0000FFu);
    EXPECT_EQ(Pixel(552, 83), 0xFF000000u);
    EXPECT_EQ(Pixel(560, 40), 0xFF000000u);
}

TEST_F(WindowFrame, ScrollBarWithoutItsFramesDrawsNothing) {
    TPlainWindow owner(0, 0, 600, 100, false);
    render::TGraphicSet set("test");
    TobjListScrollBar bar(&owner, render::TGraphicSetHandle::Fixed(&set));
    // The bar has a height, so an empty screen can only come from the empty set.
    bar.Height = 70;
    ClearFrame(0xFF000000u);
    bar.Put();
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
}

TEST_F(WindowFrame, MissingPicturesAreReportedOnceAndTheWindowStillDraws) {
    // The fixture has already built its windows, so only the notice window made next misses its
    // pictures.
    std::filesystem::remove(Tree.Path() / "spr" / "map" / "map.spr");
    TNoticeWindow notice(117, 218, 406, 44);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("window_notice_frame"), std::string::npos);
    EXPECT_TRUE(core::HaltRequested);
    notice.Text = "text";
    notice.SetText(false);
    ClearFrame();
    // Nothing is compared here: drawing without the frame pictures merely has to get through.
    notice.Draw();
}

TEST_F(WindowFrame, MissingFaceIsReported) {
    TMessageWindow& w = *Windows->MessageWindow1;
    w.SetFace(2);
    EXPECT_EQ(w.FaceTexture->ImageWidth(), 128);
    // Two pixels of the same face show that only the key colour turns transparent, while true
    // black stays opaque.
    EXPECT_EQ(w.FaceTexture->GetSurface().At(0, 0) >> 24, 0u) << "magenta is keyed out";
    EXPECT_EQ(w.FaceTexture->GetSurface().At(50, 66), 0xFF000000u) << "the black pupil is not";
    EXPECT_TRUE(Boxes.empty());
    w.SetFace(99);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("face"), std::string::npos);
}

TEST_F(WindowFrame, ASpriteOfASlotDrawsNothingWhileTheCacheIsClearedAndAgainOnceItsHolderRefillsIt) {
    TPlainWindow owner(100, 100, 50, 50, false);
    ASSERT_NE(LoadFieldObjectSet(), nullptr);
    // The handle names a slot and not a set, so the set is looked up at each drawing. A handle
    // fixed to the set would still point to it after the cache has freed it.
    TSprite sprite(&owner, render::TGraphicSetHandle::OfSlot(render::TSetSlot::FieldObjects));
    sprite.Frame = 1;
    // Clears to opaque black, puts the sprite and reports whether any pixel changed. It reads the
    // back buffer directly, so a change of alpha alone counts too.
    auto drawn = [&] {
        ClearFrame(0xFF000000u);
        sprite.Put();
        const auto& back = Form->Device().BackBuffer();
        for (uint32_t p : back.Pixels)
            if (p != 0xFF000000u) return true;
        return false;
    };
    EXPECT_TRUE(drawn());
    PlayInfo->SurfaceBox->ClearGraphicSets();
    EXPECT_FALSE(drawn()) << "the freed set is not drawn";
    // The same sprite object draws again with no call on it, as the refilled slot is enough.
    LoadFieldObjectSet();
    EXPECT_TRUE(drawn());
}
