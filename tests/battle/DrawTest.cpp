// Drawing battle objects on the software device: the sprite quad at its depth, mirrored, scaled and turned; the
// shadow on the floor that shrinks and fades with height; afterimages fading over their life.
#include "BattleFixture.h"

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

class Drawing : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        bool reuse = false;
        Fighter = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "battle\\chr\\chr1", reuse);
        ASSERT_TRUE(render::LoadFrameTable(*Fighter, core::DataDir + "battle\\chr\\chr1"));
        Fighter->LoadTextures();
        ASSERT_NE(Fighter->Textures[7], nullptr);
        render::ApplyFixedStates(Form->Device());
    }

    // The demo fighter's frame `frame` standing at (x, 0, z), drawn nowhere yet.
    TBActionObject& Sprite(int32_t frame, float x, float z) {
        auto* a = new TBActionObject("action");
        a->SpriteSet = Fighter;
        a->Frame = a->PendingFrame = frame;
        a->Position = core::TVec3{x, 0, z};
        return *a;
    }

    const platform::gfx::Surface& Clear(uint32_t argb) {
        Form->Device().Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, argb, 1.0f, 0);
        return Form->Device().BackBuffer();
    }

    render::TGraphicSet* Fighter = nullptr;
};

} // namespace

TEST_F(Drawing, SpritesAtTheirDepthFacingScaleAndTurn) {
    const platform::gfx::Surface& frame = Clear(0xFF304050);
    // The nearer of two overlapping sprites stays in front, though drawn first: the same screen place at depth
    // 300 (brought up by its draw offset) and at depth 0.
    TBActionObject& near = Sprite(7, 84, 300);
    near.DrawOffset.Z = -300;
    near.Put();
    TBActionObject& far = Sprite(0, 70, 0);
    far.Put();
    TBActionObject& left = Sprite(7, 220, 0);
    left.Direction = 4;
    left.Put();
    TBActionObject& wide = Sprite(0, 340, 0);
    wide.ScaleX = 2.0f;
    wide.Put();
    TBActionObject& turned = Sprite(7, 500, 0);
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
    high.Position.Y = -200;
    for (TBActionObject* a : {&ground, &high}) {
        a->ShadowOn = 1;
        a->ShadowSprite = 0;
        a->PutShadow();
    }
    // {3, 128, 0, 0, 0} over white leaves 1 - alpha of the white; at height 200 the alpha is 128 - 60.
    auto darkest = [&](int32_t left, int32_t right) {
        int32_t least = 255;
        for (int32_t y = 0; y < frame.Height; ++y)
            for (int32_t x = left; x < right; ++x)
                least = std::min(least, int32_t(frame.At(x, y) & 0xFF));
        return least;
    };
    EXPECT_NEAR(darkest(0, 320), 255 - 128, 1);
    EXPECT_NEAR(darkest(320, 640), 255 - 68, 1);
    kvtest::ExpectMatchesGolden(frame, "battle_shadows");
}

TEST_F(Drawing, AfterimagesFadeOverTheirLife) {
    const platform::gfx::Surface& frame = Clear(0xFF203020);
    TBActionObject& source = Sprite(7, 320, 100);
    source.Visible = false;
    const core::TBlendColor colour{1, 255, 160, 220, 255};
    auto* young = new TMirageObject(source, core::TVec3{200, 0, 100}, 7, 6, colour, 1, 0.1f);
    auto* old = new TMirageObject(source, core::TVec3{440, 0, 100}, 7, 6, colour, 1, 0.1f);
    young->Run(true);
    for (int32_t f = 0; f < 3; ++f)
        old->Run(true);
    EXPECT_EQ(young->Color.A, 255 - 255 / 5);
    young->Put();
    old->Put();
    kvtest::ExpectMatchesGolden(frame, "battle_afterimages");
}
