// Drawing battle objects on the software device: the sprite quad at its depth, mirrored, scaled and turned; the
// shadow on the floor that shrinks and fades with height; afterimages fading over their life.
#include "BattleFixture.h"

#include "battle/uBChr.h"

#include "battle/uBWindow.h"
#include "core/Folders.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace battle;

namespace {

// Draws single objects of the demo character's graphic set straight to the back buffer. A test
// clears the buffer, places objects with Sprite or Fighter and calls Put itself, then reads pixels
// or compares the picture with a stored one.
class Drawing : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        bool reuse = false;
        Hero = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "battle\\chr\\chr1", reuse);
        ASSERT_TRUE(render::LoadFrameTable(*Hero, core::DataDir + "battle\\chr\\chr1"));
        Hero->LoadTextures();
        // Frame 7 is drawn by several tests. A fatal failure during set-up skips the test body, so
        // a missing picture is reported here and not as a wrong image later.
        ASSERT_NE(Hero->Textures[7], nullptr);
        render::ApplyFixedStates(Form->Device());
    }

    // The demo fighter's frame `frame` standing at (x, 0, z), drawn nowhere yet.
    TBActionObject& Sprite(int32_t frame, float x, float z) {
        auto* a = new TBActionObject("action");
        a->SpriteSet = Hero;
        // No frame step runs between creating and drawing, so the shown frame is set by hand along
        // with the pending one.
        a->Frame = a->PendingFrame = frame;
        a->Position = core::TVec3{x, 0, z};
        return *a;
    }

    // Clears the depth buffer to the far end as well, or depths from earlier drawing could hide
    // the new objects. The returned reference is the live back buffer, so it shows whatever is
    // drawn afterwards.
    const platform::gfx::Surface& Clear(uint32_t argb) {
        Form->Device().Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, argb, 1.0f, 0);
        return Form->Device().BackBuffer();
    }

    render::TGraphicSet* Hero = nullptr;
};

} // namespace

TEST_F(Drawing, SpritesAtTheirDepthFacingScaleAndTurn) {
    const platform::gfx::Surface& frame = Clear(0xFF304050);
    // The nearer of two overlapping sprites stays in front, though drawn first: the same screen place at depth
    // 300 (brought up by its draw offset) and at depth 0.
    TBActionObject& near = Sprite(7, 84, 300);
    near.DrawOffset.Z = -300;
    near.Put();
    // Put second, so plain drawing order would paint it over the first sprite. The depth test
    // alone keeps it behind.
    TBActionObject& far = Sprite(0, 70, 0);
    far.Put();
    TBActionObject& left = Sprite(7, 220, 0);
    // 4 is the facing to the left, which mirrors the quad.
    left.Direction = 4;
    left.Put();
    TBActionObject& wide = Sprite(0, 340, 0);
    wide.ScaleX = 2.0f;
    wide.Put();
    TBActionObject& turned = Sprite(7, 500, 0);
    // Index 2 is the turn within the picture plane, in degrees.
    turned.Rotation[2] = 30;
    turned.Put();
    for (TBActionObject* a : {&near, &far, &left, &wide, &turned})
        EXPECT_EQ(a->Drawn, 1);
    kvtest::ExpectMatchesGolden(frame, "battle_sprites");
}

TEST_F(Drawing, ShadowsShrinkAndFadeWithHeight) {
    const platform::gfx::Surface& frame = Clear(0xFFFFFFFF);
    TBActionObject& ground = Sprite(0, 200, 100);
    TBActionObject& high = Sprite(0, 440, 100);
    // Up is negative Y, so this stands 200 above the floor.
    high.Position.Y = -200;
    for (TBActionObject* a : {&ground, &high}) {
        a->ShadowOn = 1;
        a->ShadowSprite = 0;
        // The bodies are never put, so nothing but the shadows darkens the white.
        a->PutShadow();
    }
    // {3, 128, 0, 0, 0} over white leaves 1 - alpha of the white; at height 200 the alpha is 128 - 60.
    auto darkest = [&](int32_t left, int32_t right) {
        // Reads the lowest byte of each pixel, which is blue. The shadow is black on white, so the
        // three channels are equal and one is enough.
        int32_t least = 255;
        for (int32_t y = 0; y < frame.Height; ++y)
            for (int32_t x = left; x < right; ++x)
                least = std::min(least, int32_t(frame.At(x, y) & 0xFF));
        return least;
    };
    // The shadows stand at x 200 and 440, one in each half of the screen. Alpha 128 leaves 255 -
    // 128 = 127 of the white, and the raised one 255 - 68 = 187; the tolerance of 1 covers blend
    // rounding.
    EXPECT_NEAR(darkest(0, 320), 255 - 128, 1);
    EXPECT_NEAR(darkest(320, 640), 255 - 68, 1);
    kvtest::ExpectMatchesGolden(frame, "battle_shadows");
}

TEST_F(Drawing, AfterimagesFadeOverTheirLife) {
    const platform::gfx::Surface& frame = Clear(0xFF203020);
    TBActionObject& source = Sprite(7, 320, 100);
    source.Visible = false;
    const core::TBlendColor colour{1, 255, 160, 220, 255};
    // Both images start with the same values apart from their place, so the difference in the
    // picture comes from one step of age against three.
    auto* young = new TMirageObject(source, core::TVec3{200, 0, 100}, 7, 6, colour, 1, 0.1f);
    auto* old = new TMirageObject(source, core::TVec3{440, 0, 100}, 7, 6, colour, 1, 0.1f);
    young->Run(true);
    for (int32_t f = 0; f < 3; ++f)
        old->Run(true);
    // One step takes a fifth of the starting alpha: 255 - 51 = 204.
    EXPECT_EQ(young->Color.A, 255 - 255 / 5);
    young->Put();
    old->Put();
    kvtest::ExpectMatchesGolden(frame, "battle_afterimages");
}

TEST_F(Drawing, AFightersOwnTargetHoldsAFlatWhiteImageOfItsSprite) {
    const platform::gfx::Surface& frame = Clear(0xFF304050);
    kvtest::TTestFighter& f = Fighter(DemoEnemy(), core::TVitalBlock{});
    f.Position = core::TVec3{240, 0, 100};
    f.SetAction(60, 0);
    f.RenderSpriteToTarget(f.PendingFrame);
    platform::gfx::Device& device = Form->Device();
    // Rendering into the texture switches target and viewport. Both must be back, or the later Put
    // calls would land in the texture or be clipped to its size.
    EXPECT_EQ(device.GetRenderTarget(), &device.BackBuffer());
    EXPECT_EQ(device.GetViewport().Width, 640);
    // Every texel of the target is opaque white where the sprite shows and clear elsewhere.
    const platform::gfx::Surface& target = f.RenderTexture->GetSurface();
    const platform::gfx::Surface& sprite = f.SpriteSet->Textures[f.PendingFrame]->GetSurface();
    int32_t white = 0, shown = 0;
    for (int32_t y = 0; y < target.Height; ++y)
        for (int32_t x = 0; x < target.Width; ++x) {
            const uint32_t texel = target.At(x, y);
            ASSERT_TRUE(texel == 0xFFFFFFFFu || texel == 0u) << x << ", " << y;
            // The target may be larger than the sprite, and the area beyond it has to stay clear.
            if (x >= sprite.Width || y >= sprite.Height) {
                ASSERT_EQ(texel, 0u) << x << ", " << y;
            }
            white += texel != 0;
        }
    for (int32_t y = 0; y < sprite.Height; ++y)
        for (int32_t x = 0; x < sprite.Width; ++x)
            shown += (sprite.At(x, y) >> 24) != 0;
    // Allows 2 % of difference between the texels drawn and the sprite's texels with any alpha.
    EXPECT_NEAR(white, shown, shown / 50);
    ASSERT_TRUE(f.SpriteSet->Frames[512]);
    // Frame 512 is the slot of the set through which the target is drawn. With the anchor copied,
    // changing the frame number does not shift the figure.
    EXPECT_EQ(f.SpriteSet->Frames[512]->AnchorX, f.SpriteSet->Frames[f.PendingFrame]->AnchorX);
    EXPECT_EQ(f.SpriteSet->Frames[512]->AnchorY, f.SpriteSet->Frames[f.PendingFrame]->AnchorY);
    // Drawn as frame 512 the image stands where the sprite stands.
    f.Frame = f.PendingFrame;
    f.Put();
    f.Position.X = 400;
    f.Frame = 512;
    f.Put();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_fighter_flash");
}

TEST_F(Drawing, AnAirRecoveryIsDrawnTwice) {
    const platform::gfx::Surface& frame = Clear(0xFF203040);
    kvtest::TTestFighter& standing = Fighter(DemoEnemy(), core::TVitalBlock{});
    kvtest::TTestFighter& recovering = Fighter(DemoEnemy(), core::TVitalBlock{});
    standing.Position = core::TVec3{220, 0, 100};
    recovering.Position = core::TVec3{420, 0, 100};
    standing.SetAction(40, 0);
    recovering.SetAction(40, 0);
    // Written directly and not through SetAction, which would also change the picture.
    standing.Action = 1; // the same picture, drawn once
    for (kvtest::TTestFighter* f : {&standing, &recovering}) {
        f->Frame = f->PendingFrame;
        f->Put();
    }
    // The second image is drawn with a changed colour, which must not stay on the fighter for the
    // next draw.
    EXPECT_EQ(recovering.Color, (core::TBlendColor{1, 255, 255, 255, 255})) << "the colour is put back";
    // The second, paler image brightens the recovering fighter's pixels.
    auto brightness = [&](int32_t left) {
        int64_t sum = 0;
        for (int32_t y = 0; y < frame.Height; ++y)
            for (int32_t x = left; x < left + 200; ++x)
                for (int32_t shift = 0; shift < 24; shift += 8)
                    sum += (frame.At(x, y) >> shift) & 0xFF;
        return sum;
    };
    // Both windows begin 90 pixels left of their fighter, so they cover the same part of each
    // figure and the sums can be compared.
    EXPECT_GT(brightness(330), brightness(130));
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_air_recovery");
}
