// Field actors drawn by Put on the software device: the demo's hero standing and walking in each facing, in
// colours other than white (whose material and blend mode Put sets and puts back) and as a silhouette.
#include "FieldFixture.h"

#include "field/uAct.h"
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "support/Golden.h"

namespace {

using render::TBlendColor;

class ActorPictures : public fieldtest::FieldFiles {
protected:
    void SetUp() override {
        FieldFiles::SetUp();
        WriteArchive("map/chr/chr1.spr", mkdemo::field::CharaMembers(1));
        Tree.Write("data/map/chr/chr1.dat", mkdemo::field::CharaFileText(1));
        render::ApplyFixedStates(Dev);
        render::SetDevice(&Dev);
        Dev.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override {
        render::SetDevice(nullptr);
        FieldFiles::TearDown();
    }
    // The field's sprite state: the default view, no world transform, white material and blend mode 1.
    static void SpriteState(const TBlendColor& material = render::ColorWhite) {
        render::SetDefaultView();
        render::SetWorldTranslation(0, 0, 0);
        render::SetMaterialColor(material);
        render::SetBlendMode(1);
    }
    bool MaterialIsWhite() const {
        const platform::gfx::Material& m = Dev.GetMaterial();
        return m.Emissive.r == 1.0f && m.Emissive.g == 1.0f && m.Emissive.b == 1.0f && m.Emissive.a == 1.0f;
    }

    platform::gfx::Device Dev{640, 480};
};

} // namespace

TEST_F(ActorPictures, TheHeroInEachFacingInColoursAndAsASilhouette) {
    // Grass with a path across it, and a dark wall for the silhouettes.
    render::FillRect(core::TRect{0, 0, 640, 480}, TBlendColor{-1, 255, 70, 140, 60}, 1.0f);
    render::FillRect(core::TRect{0, 250, 640, 330}, TBlendColor{-1, 255, 170, 140, 100}, 1.0f);
    render::FillRect(core::TRect{380, 380, 640, 470}, TBlendColor{-1, 255, 60, 60, 80}, 1.0f);
    SpriteState();
    field::TCharaObject hero;
    hero.SetGraphic(1);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    const uint32_t facings[8] = {1, 2, 3, 4, 6, 7, 8, 9};
    // Standing, then the two steps of walking.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t i = 0; i < 8; ++i) {
            hero.Direction = facings[i];
            hero.SetAction(row == 0 ? hero.StandAction() : hero.WalkAction(), row == 2 ? 1 : 0);
            hero.Position.X = float(50 + 76 * i);
            hero.Position.Y = float(100 + 100 * row);
            hero.Put();
            ASSERT_EQ(hero.Position.Z, hero.Position.Y) << "the draw depth, without scrolling";
        }
    hero.SetAction(12, 0);
    const TBlendColor colours[] = {
        {1, 255, 255, 110, 110}, {0, 200, 255, 255, 255}, {6, 255, 255, 255, 255}, {1, 128, 255, 255, 255}};
    for (size_t i = 0; i < std::size(colours); ++i) {
        SCOPED_TRACE(i);
        hero.Color = colours[i];
        hero.Position.X = float(50 + 76 * int32_t(i));
        hero.Position.Y = 440;
        hero.Put();
        EXPECT_TRUE(MaterialIsWhite()) << "the material goes back to white";
        EXPECT_EQ(render::CurrentBlendMode, 1) << "and the blend mode to 1";
    }
    hero.Color = render::ColorWhite;
    SpriteState(render::ColorWhiteA64);
    for (bool skipped : {false, true}) {
        hero.NoSilhouette = skipped;
        hero.Position.X = skipped ? 560.0f : 430.0f;
        hero.PutSilhouette();
    }
    hero.Visible = false;
    hero.Position.X = 500;
    hero.Put();
    hero.PutSilhouette();
    kvtest::ExpectMatchesGolden(Dev.BackBuffer(), "field_hero_put");
}
