// Golden images of what every battle shows: the four effect shapes with the demo's effect pictures, fighters
// under each ailment and enchantment with their overlays and particles, the guard spark and the clash ring, and
// a fighter's name plate, numbers and combo counters.
#include "BattleFixture.h"

#include "battle/uBEffectCommon.h"
#include "battle/uBWindow.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::TTestFighter;

namespace {

class EffectDrawing : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        render::ApplyFixedStates(Form->Device());
    }

    const platform::gfx::Surface& Clear(uint32_t argb) {
        Form->Device().Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, argb, 1.0f, 0);
        return Form->Device().BackBuffer();
    }

    // The demo enemy standing at (x, 0, z).
    TTestFighter& Imp(float x, float z) {
        core::TVitalBlock v;
        v.MaxHP = v.HP = 5000;
        v.MaxMP = v.MP = 100;
        TTestFighter& f = Fighter(DemoEnemy(), v);
        f.Position = core::TVec3{x, 0, z};
        return f;
    }

    // Every object of the scene in list order, as the battle's passes would draw them by depth.
    void PutAll() {
        for (const TBNamedObject& entry : Battle->Objects)
            if (entry.Object) entry.Object->Put();
    }
};

} // namespace

TEST_F(EffectDrawing, TheFourShapesWithTheEffectPictures) {
    const platform::gfx::Surface& frame = Clear(0xFF182030);
    const TBActionSet set = Battle->EffectSet;
    // A cone of the heavy hit's picture, tilted back, and a plain fan in its colour alone.
    auto* cone = new TBEffectObject_Circle(set, 16, 48, core::TVec3{100, -260, 180});
    cone->Frame = 120;
    cone->Rotation[0] = 50;
    cone->CentreDepth = -10;
    cone->RingDepth = 10;
    auto* plain = new TBEffectObject_Circle(set, 6, 40, core::TVec3{100, -60, 180});
    plain->Frame = -1;
    plain->Color = core::TBlendColor{1, 255, 255, 140, 60};
    // The chain ring turned into its four quadrants, and a dust ring mirrored flat onto the floor. (Edges on
    // whole pixels would sample the wrapped texel 0 along the outer rows, as the device does; rings in motion
    // rarely stand there.)
    auto* chain = new TBEffectObject_Circle4(set, 48, core::TVec3{280.4f, -260.3f, 180}, 0);
    chain->Frame = 130;
    auto* dust = new TBEffectObject_Circle4(set, 48, core::TVec3{280.4f, -60.3f, 180}, 1);
    dust->Frame = 51;
    dust->Color = core::TBlendColor{1, 255, 230, 200, 160};
    // A band of the hit flash from its base downwards to the right, and a wall of the air ring's light.
    auto* band =
        new TBEffectObject_Spark(set, core::TVec3{420, -300, 180}, core::TVec3{0, 0, 0}, core::TVec3{60, 120, 0}, 24);
    band->Frame = 100;
    auto* wall = new TBEffectObject_Cylinder(set, 16, 60, 60, core::TVec3{540, -100, 180});
    wall->Frame = 50;
    wall->DoubleSided = 1;
    wall->TextureScroll = 0.1f;
    wall->Color = core::TBlendColor{0, 255, 160, 255, 255};
    for (TBEffectObject* e : std::initializer_list<TBEffectObject*>{cone, plain, chain, dust, band, wall})
        e->Put();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_effect_shapes");
}

TEST_F(EffectDrawing, FightersUnderEachAilmentAndEnchantment) {
    const platform::gfx::Surface& frame = Clear(0xFF283038);
    TTestFighter* f[9];
    for (int32_t i = 0; i < 9; ++i)
        f[i] = &Imp(80.0f + float(i % 5) * 120.0f, i < 5 ? 40.0f : 150.0f);
    f[0]->InflictAilment(1, 100, 10);
    f[1]->InflictAilment(2, 100, 600);
    f[2]->InflictAilment(3, 100, 600);
    f[3]->InflictAilment(4, 100, 600);
    f[4]->InflictAilment(5, 100, 600);
    f[5]->InflictAilment(6, 100, 600);
    f[6]->ElementalShell = 1;
    f[7]->WeaponEnchant.Kind = 1;
    f[8]->ArmorEnchant.Kind = 1;
    RunFrames(45);
    EXPECT_TRUE(Boxes.empty());
    PutAll();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_ailments");
}

TEST_F(EffectDrawing, AGuardSparkAndAClashRing) {
    const platform::gfx::Surface& frame = Clear(0xFF202428);
    TBActionObject& attacker = Actor(Script("*\n" + kvtest::Block(1, {kvtest::FrameLine(0, 100)})));
    attacker.Visible = false;
    Battle->CreateHitEffect(TBHitEffectRecord{0, 0, 0, 0}, attacker, core::TVec3{200, -150, 100});
    Battle->CreateEffect(1, core::TVec3{440, -150, 100}, nullptr);
    RunFrames(3);
    PutAll();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_guard_and_clash");
}

TEST_F(EffectDrawing, APlateAtEachPlaceNumbersOfEachKindAndComboCountersOnBothSides) {
    const platform::gfx::Surface& frame = Clear(0xFF303848);
    TTestFighter& left = Imp(180, 60);
    TTestFighter& right = Imp(460, 60);
    left.Name = right.Name = "Imp";
    left.RenderName();
    for (uint8_t place : {1, 2, 3}) {
        game::PlayInfo->Options.NamePlatePosition = place;
        left.NameWindow->Show(&left, left.NameTexture.get(), nullptr, "Imp");
        RunFrames(1);
        left.NameWindow->Draw();
    }
    const int32_t kinds[] = {1, 2, 3, 5, 6, 7, 10, 11};
    for (int32_t i = 0; i < 8; ++i)
        (new TDamageObject(kinds[i], core::TVec3{float(40 + 76 * i), -250, 60}, 1234 * (i + 1)))->Put();
    Battle->HpGaugeOnCombo = 1;
    for (TTestFighter* f : {&left, &right}) {
        f->Vitals.HP = f == &left ? 3500 : 1200;
        f->ComboCounter->RightSide = f == &right;
        f->ComboCounter->SetCombo(f == &left ? 7 : 23, f == &left ? 980 : 12345);
        f->ComboCounter->GaugeTimer = 120;
    }
    for (const TBNamedObject& entry : Battle->Objects)
        if (entry.Object && entry.Object->AsFighter()) entry.Object->Put();
    left.ComboCounter->Put();
    right.ComboCounter->Put();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_fighter_displays");
}
