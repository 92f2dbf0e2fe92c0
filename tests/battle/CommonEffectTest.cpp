// The battle's common effects as they live: what each effect number and hit-effect record makes, flashes and
// particles for their few frames, the rings' growth, fading and colour steps, the particles that rise from
// ailing fighters, the six overlays a fighter carries with their offsets, hops and pulses, and frozen effects.
#include "BattleFixture.h"

#include "battle/uBEffectCommon.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Fixture for the tests of the battle's common effects. A test makes a fighter or a plain actor
// from one shared script, has the battle create effects for it, then ages them in one of two ways.
// RunFrames moves the whole scene, so finished effects leave it, while a direct Run(true) ages a
// single effect and keeps it in the list, where it can still be read on its last frame. All and
// Newborn search the battle's own object list, which is how the tests find particles that no
// create call returns.
class CommonEffects : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(38, {FrameLine(9, 100)}));
    }

    TTestFighter& Someone(int32_t maxHP = 100000) { return Fighter(*Plain, Vitals(maxHP)); }

    // The scene's objects of class T.
    template <class T> std::vector<T*> All() const {
        // The pointers are borrowed from the battle's list. One that was collected before a
        // RunFrames may be followed afterwards only while its object is still listed.
        std::vector<T*> found;
        // The cast alone would also accept classes derived from T, so the typeid comparison keeps
        // exact matches only. A count of one particle class then never includes a relative of it.
        for (const TBNamedObject& entry : Battle->Objects)
            if (auto* object = dynamic_cast<T*>(entry.Object.get()); object && typeid(*object) == typeid(T))
                found.push_back(object);
        return found;
    }

    // Objects of class T made since the last frame began (they have not aged yet).
    template <class T> int32_t Newborn() const {
        // Counts properly only when called after each single frame: an object is at age 0 once, on
        // the frame that made it. An object whose counter is held at 0 would be counted again on
        // every call.
        int32_t n = 0;
        for (T* object : All<T>())
            n += object->FrameCounter == 0;
        return n;
    }

    const TBattleScript* Plain = nullptr;
    const core::TVec3 Point{300, -40, 60};
};

} // namespace

TEST_F(CommonEffects, EachEffectNumberMakesItsClass) {
    TTestFighter& f = Someone();
    const struct {
        int32_t Number;
        const std::type_info& Class;
    } cases[] = {
        {1, typeid(TBEff_OffsetParticleMaker)},
        {3, typeid(TBEff_AirRecover)},
        {4, typeid(TBEff_Dash)},
        {10, typeid(TBEff_Landing1)},
        {15, typeid(TBEff_FallLanding)},
        {20, typeid(TBEff_Chain)},
        {50, typeid(TBEff_Poison)},
        {51, typeid(TBEff_Blind)},
        {52, typeid(TBEff_Paralyse)},
        {53, typeid(TBEff_Sleep)},
        {54, typeid(TBEff_Confusion)},
        {55, typeid(TBEff_Seal)},
        {60, typeid(TBEff_ElementalShell)},
        {61, typeid(TBEff_EnchantWeapon)},
        {62, typeid(TBEff_EnchantArmor)},
        {2, typeid(TBEff_Hit1)},
        {0, typeid(TBEff_Hit1)},
        {999, typeid(TBEff_Hit1)},
    };
    // The last three rows show the fallback: 2, 0 and the unknown 999 all give the plain hit
    // flash, so an unknown number still yields an object and not null.
    for (const auto& c : cases) {
        TBEffectObject* effect = Battle->CreateEffect(c.Number, Point, &f);
        ASSERT_NE(effect, nullptr);
        // typeid compares the exact class, so a base class or a sibling returned by mistake fails
        // here where a dynamic_cast might pass.
        EXPECT_EQ(typeid(*effect), c.Class) << "effect " << c.Number;
        EXPECT_EQ(effect->Ghost, 1);
        EXPECT_EQ(effect->ShadowOn, 0);
    }
}

TEST_F(CommonEffects, AHitRecordMakesItsEffectTurnedByTheAttackersFacing) {
    TBActionObject& right = Actor(*Plain);
    TBActionObject& left = Actor(*Plain);
    left.Direction = 4;
    // The record's fields change meaning with its first one, the kind. The second is an angle for
    // kind 1, a size in percent for kind 2 and the X angle for kind 10, which also reads the third
    // as its Y angle and the fourth as its radius.
    auto make = [&](const TBHitEffectRecord& record, TBActionObject& actor) {
        return Battle->CreateHitEffect(record, actor, Point);
    };
    EXPECT_EQ(make({1, 30, 0, 0}, right)->Rotation[2], 30.0f);
    // Facing left mirrors the angle about the vertical: 180 - 30 = 150.
    EXPECT_EQ(make({1, 30, 0, 0}, left)->Rotation[2], 150.0f);
    TBEffectObject* big = make({2, 150, 0, 0}, left);
    EXPECT_EQ(typeid(*big), typeid(TBEff_Hit2));
    // 150 percent gives a scale of 1.5 on both axes, and the left-facing actor does not make it
    // negative.
    EXPECT_EQ(big->ScaleX, 1.5f);
    EXPECT_EQ(big->ScaleY, 1.5f);
    TBEffectObject* guard = make({0, 0, 0, 0}, right);
    EXPECT_EQ(typeid(*guard), typeid(TBEff_Guard1));
    EXPECT_EQ(guard->Action, 110u);
    EXPECT_EQ(guard->PendingFrame, 90) << "until the script's next frame command";
    for (TBActionObject* actor : {&right, &left}) {
        auto* cone = dynamic_cast<TBEff_HitImpact1*>(make({10, 20, 50, 24}, *actor));
        ASSERT_NE(cone, nullptr);
        EXPECT_EQ(cone->Segments, 8);
        EXPECT_EQ(cone->Radius, 24);
        EXPECT_EQ(cone->Rotation[0], 20.0f);
        // The cone is mirrored by its turn about Y, 360 - 50 = 310, while its X and Z angles stay
        // the same for both facings.
        EXPECT_EQ(cone->Rotation[1], actor == &right ? 50.0f : 310.0f);
        EXPECT_EQ(cone->Rotation[2], 180.0f);
    }
    // Any other kind is a plain flash, turned at random.
    EXPECT_EQ(typeid(*make({7, 30, 0, 0}, left)), typeid(TBEff_Hit1));
}

TEST_F(CommonEffects, AHitFlashIsGoneAfterFiveFramesAndItsTenParticlesAfterEight) {
    TBActionObject& attacker = Actor(*Plain);
    TBEffectObject* flash = Battle->CreateHitEffect({1, 45, 0, 0}, attacker, Point);
    // Taken before any frame has run: the particles exist as soon as the create call returns,
    // still at the point of the hit and with their starting velocity.
    const std::vector<TBEff_HitParticle1*> particles = All<TBEff_HitParticle1>();
    ASSERT_EQ(particles.size(), 10u);
    for (TBEff_HitParticle1* p : particles) {
        EXPECT_EQ(p->Position, Point);
        EXPECT_GE(p->Frame, 105);
        EXPECT_LE(p->Frame, 107);
        EXPECT_EQ(p->Frame, p->PendingFrame);
        // The braking is a sixteenth of the starting speed, against the direction of flight, so
        // sixteen applications would bring the particle to rest across.
        EXPECT_EQ(p->Acceleration.X, -p->Velocity.X / 16.0f);
        EXPECT_LE(std::fabs(p->Velocity.X), 5.0f);
        EXPECT_LE(std::fabs(p->Velocity.Z), 2.5f);
    }
    // A particle flies a whole frame's velocity on the first sub-step.
    const core::TVec3 v = particles[0]->Velocity;
    RunFrames(1);
    EXPECT_EQ(particles[0]->Position, (core::TVec3{Point.X + v.X, Point.Y + v.Y, Point.Z + v.Z}));
    // The flash gets thinner and longer at once: after one frame its scale is 0.26 across and 1.4
    // along.
    EXPECT_FLOAT_EQ(flash->ScaleX, 0.3f - 0.04f);
    EXPECT_FLOAT_EQ(flash->ScaleY, 0.8f + 0.6f);
    // Frames add up over the calls: 1 + 3 = 4 with the flash still there, the fifth removes it,
    // and three more make the eight after which the particles are gone.
    RunFrames(3);
    EXPECT_TRUE(Listed(flash));
    RunFrames(1);
    EXPECT_FALSE(Listed(flash));
    EXPECT_EQ(All<TBEff_HitParticle1>().size(), 10u);
    RunFrames(3);
    EXPECT_TRUE(All<TBEff_HitParticle1>().empty());
    EXPECT_TRUE(All<TBEff_HitParticleMaker>().empty()) << "the maker lives only its first frame";
}

TEST_F(CommonEffects, TheImpactConeWidensByRoundingHalvesToEven) {
    TBActionObject& attacker = Actor(*Plain);
    auto* cone = dynamic_cast<TBEff_HitImpact1*>(Battle->CreateHitEffect({10, 0, 0, 15}, attacker, Point));
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->CentreDepth, -10.0f);
    EXPECT_EQ(cone->RingDepth, 10.0f);
    EXPECT_EQ(cone->Frame, 120);
    // 1.1 x 15 = 16.5 goes to 16; then 1.08 x 16 = 17.28, 1.064 x 17 = 18.088.
    const int32_t radii[] = {16, 17, 18};
    // The growth above 1 shrinks by a factor of 0.8 each time: 0.1, 0.08, 0.064. The rounded
    // radius feeds the next step, so the first rounding matters to all three: taking 16.5 up to 17
    // would give 17, 18, 19.
    for (int32_t r : radii) {
        cone->Run(true);
        EXPECT_EQ(cone->Radius, r);
        EXPECT_FLOAT_EQ(cone->Ring[0].X1, float(r)) << "the ring is built again";
    }
    EXPECT_EQ(cone->Color.A, 200 - 3 * 16);
    // Three runs are done, and these six bring the cone to age 9, the last at which it must still
    // be alive.
    for (int32_t age = 4; age < 10; ++age)
        cone->Run(true);
    EXPECT_FALSE(cone->Finished);
    cone->Run(true);
    EXPECT_TRUE(cone->Finished) << "after ten frames";
}

TEST_F(CommonEffects, RingsGrowFadeAndEndAtTheirLife) {
    TTestFighter& f = Someone();
    // Growth is added to the scale once a frame and is then multiplied by Decay. For effect 10 the
    // scale goes 1, 1.3, 1.54, 1.732, with growths of 0.3, 0.24 and 0.192.
    struct TRingCase {
        int32_t Number;
        int32_t Size;
        core::TBlendColor Colour;
        int32_t Sprite;
        float AngleX, Scale, Growth, Decay;
        int32_t AlphaStep, Life;
    };
    const TRingCase cases[] = {
        {3, 24, {0, 160, 128, 255, 255}, 50, 60, 1, 0.4f, 0.8f, 16, 8},
        {1, 16, {0, 200, 255, 255, 255}, 51, 0, 1, 0.5f, 0.8f, 15, 12},
        {10, 16, {1, 200, 230, 200, 160}, 51, 60, 1, 0.3f, 0.8f, 16, 10},
        {15, 19, {3, 200, 255, 140, 80}, 51, 60, 1, 0.3f, 0.8f, 16, 10},
        {20, 64, {0, 255, 255, 255, 255}, 130, 0, 0.4f, 0.05f, 1.0f, 25, 10},
    };
    for (const TRingCase& c : cases) {
        SCOPED_TRACE(c.Number);
        TBEffectObject* made = Battle->CreateEffect(c.Number, Point, &f);
        // The air recovery's spawner leaves its ring 16 above the point.
        auto* ring = dynamic_cast<TBEffectObject_Circle4*>(c.Number == 3 ? Battle->Objects.back().Object.get() : made);
        ASSERT_NE(ring, nullptr);
        // The create call returns the spawner, which has already finished, and the ring is found
        // as the newest object in the list. Nothing else may be created between the two calls.
        if (c.Number == 3) {
            EXPECT_TRUE(made->Finished);
            EXPECT_EQ(ring->Position, (core::TVec3{Point.X, Point.Y - 16, Point.Z}));
        }
        EXPECT_EQ(ring->Size, c.Size);
        EXPECT_EQ(ring->Layout, 0);
        EXPECT_EQ(ring->Color, c.Colour);
        EXPECT_EQ(ring->Frame, c.Sprite);
        EXPECT_EQ(ring->Rotation[0], c.AngleX);
        float scale = c.Scale, growth = c.Growth;
        for (int32_t age = 1; age <= c.Life; ++age) {
            // Checked before each step, so a ring that ends too early fails at the age where it
            // happened; the check after the loop catches one that lives too long.
            ASSERT_FALSE(ring->Finished) << age;
            ring->Run(true);
            // The second sub-step of the frame must change neither scale nor alpha. If it did,
            // both would run at twice the expected pace.
            ring->Run(false);
            scale += growth;
            growth *= c.Decay;
            EXPECT_NEAR(ring->ScaleX, scale, 1e-5) << age;
            // Each ring ends before its alpha reaches 0: the chain ring is left with 255 - 10 x 25
            // = 5 and effect 10 with 200 - 10 x 16 = 40.
            EXPECT_EQ(ring->Color.A, c.Colour.A - age * c.AlphaStep) << age;
        }
        EXPECT_TRUE(ring->Finished);
    }
}

TEST_F(CommonEffects, TheChainRingGrowsToNineTenthsAndTheFallDustReddens) {
    TTestFighter& f = Someone();
    TBEffectObject* chain = Battle->CreateEffect(20, Point, &f);
    TBEffectObject* dust = Battle->CreateEffect(15, Point, &f);
    // Nine steps leave both effects one short of their life of ten. The dust is read here, and the
    // chain ring takes its tenth step alone.
    for (int32_t age = 1; age <= 9; ++age) {
        chain->Run(true);
        dust->Run(true);
    }
    // 200 - 9 x 16, 255 - 9 x 20, 140 - 9 x 12, 80 - 9 x 6.
    EXPECT_EQ(dust->Color, (core::TBlendColor{3, 56, 75, 32, 26}));
    chain->Run(true);
    // The chain ring's growth does not decay, so ten equal steps give 0.4 + 10 x 0.05 = 0.9.
    EXPECT_NEAR(chain->ScaleX, 0.9f, 1e-5);
    EXPECT_EQ(chain->Color.A, 5);
    EXPECT_TRUE(chain->Finished);
}

TEST_F(CommonEffects, AScriptEffectRunsItsActionAndEndsWithIt) {
    // No user is given: this effect has to run without a fighter behind it.
    TBEffectObject* dash = Battle->CreateEffect(4, Point, nullptr);
    EXPECT_EQ(dash->Action, 120u);
    int32_t frames = 0;
    // The limit of 100 turns an effect that never ends into a failed check instead of an endless
    // loop.
    while (Listed(dash) && frames < 100) {
        RunFrames(1);
        frames += 1;
    }
    EXPECT_GT(frames, 4) << "several frames of dust";
    EXPECT_LT(frames, 100);
}

TEST_F(CommonEffects, FrozenEffectsHold) {
    TBActionObject& attacker = Actor(*Plain);
    TBEffectObject* guard = Battle->CreateHitEffect({0, 0, 0, 0}, attacker, Point);
    TBEffectObject* chain = Battle->CreateEffect(20, Point, nullptr);
    TBEffectObject* flash = Battle->CreateEffect(2, Point, nullptr);
    std::vector<TBEffectObject*> effects = {guard, chain, flash};
    // The flash brings particles of its own, and they are frozen one by one because freezing the
    // flash is not relied on to hold them.
    for (TBEff_HitParticle1* p : All<TBEff_HitParticle1>())
        effects.push_back(p);
    for (TBEffectObject* e : effects)
        e->Frozen = 1;
    struct TState {
        core::TVec3 Position;
        int32_t Age, Step;
        float Scale;
    };
    std::vector<TState> before;
    for (TBEffectObject* e : effects)
        before.push_back({e->Position, e->FrameCounter, e->ActionStep, e->ScaleX});
    // Twenty frames is longer than the flash, its particles or the chain ring live, so any of them
    // that still aged would be gone by now.
    RunFrames(20);
    for (size_t i = 0; i < effects.size(); ++i) {
        // An assertion, not an expectation, because an effect that has left the list must not be
        // read by the lines below.
        ASSERT_TRUE(Listed(effects[i])) << i;
        EXPECT_EQ(effects[i]->Position, before[i].Position) << i;
        EXPECT_EQ(effects[i]->FrameCounter, before[i].Age) << i;
        EXPECT_EQ(effects[i]->ActionStep, before[i].Step) << i;
        EXPECT_EQ(effects[i]->ScaleX, before[i].Scale) << i;
    }
    for (TBEffectObject* e : effects)
        e->Frozen = 0;
    // Thawed effects go on from the age they were held at, so another twenty frames are enough to
    // end them all.
    RunFrames(20);
    for (TBEffectObject* e : effects)
        EXPECT_FALSE(Listed(e));
}

TEST_F(CommonEffects, OverlayOffsetsComeFromTheBodyBoxAFighterHasWhenItIsMade) {
    TTestFighter& f = Someone();
    // The concrete fighter sets its own box afterwards; the overlays keep what they read.
    f.BodyWidth = 40;
    f.BodyHeight = 100;
    f.Position = core::TVec3{200, -10, 80};
    // The shell follows only while it shows.
    f.ElementalShell = 1;
    const struct {
        TBEffectObject* Overlay;
        float X, Y;
    } cases[] = {
        {f.ParalysisOverlay, 12, -36}, {f.ConfusionOverlay, 0, -48},     {f.SealOverlay, 0, -24},
        {f.ShellOverlay, 0, -24},      {f.WeaponEnchantOverlay, 0, -72}, {f.ArmourEnchantOverlay, 0, -72},
    };
    // The overlays take the fighter's position when they run, so one frame has to pass after it
    // was moved.
    RunFrames(1);
    // The heights are fractions of the 48-high box read at creation: 3/4 for the paralysis, all of
    // it for the confusion, half for the seal and shell, 3/2 for the enchantments. Reading the new
    // height of 100 would put the seal at -50 instead of -24.
    for (const auto& c : cases) {
        auto* overlay = dynamic_cast<TBEffectOverlay*>(c.Overlay);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->OffsetX, c.X);
        EXPECT_EQ(overlay->OffsetY, c.Y);
        EXPECT_EQ(overlay->Period, 60);
        EXPECT_EQ(overlay->Position, (core::TVec3{200 + c.X, -10 + c.Y, 80})) << "it follows the fighter";
    }
    EXPECT_EQ(f.SealOverlay->ScaleX, 0.75f) << "48 / 64";
    EXPECT_EQ(f.WeaponEnchantOverlay->ScaleX, 0.6f);
}

TEST_F(CommonEffects, OverlaysShowWhileTheirConditionHoldsAndTheFighterIsSeen) {
    const struct {
        const char* What;
        // A pointer to member, so that one loop can pick a different overlay from each new
        // fighter.
        TBEffectObject* TBCharaObject::*Overlay;
        std::function<void(TTestFighter&, bool)> Set;
    } cases[] = {
        {"paralysis", &TBCharaObject::ParalysisOverlay,
         [](TTestFighter& f, bool on) { f.Ailments[AilmentParalysis] = on ? 500 : 0; }},
        {"confusion", &TBCharaObject::ConfusionOverlay,
         [](TTestFighter& f, bool on) { f.Ailments[AilmentConfusion] = on ? 500 : 0; }},
        {"seal", &TBCharaObject::SealOverlay, [](TTestFighter& f, bool on) { f.Ailments[AilmentSeal] = on ? 500 : 0; }},
        {"shell", &TBCharaObject::ShellOverlay, [](TTestFighter& f, bool on) { f.ElementalShell = on; }},
        {"weapon", &TBCharaObject::WeaponEnchantOverlay, [](TTestFighter& f, bool on) { f.WeaponEnchant.Kind = on; }},
        {"armour", &TBCharaObject::ArmourEnchantOverlay, [](TTestFighter& f, bool on) { f.ArmorEnchant.Kind = on; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case has its own fighter, so no condition set by an earlier case can make this
        // overlay show.
        TTestFighter& f = Someone();
        TBEffectObject* overlay = f.*c.Overlay;
        RunFrames(1);
        EXPECT_FALSE(overlay->Visible);
        c.Set(f, true);
        RunFrames(1);
        EXPECT_TRUE(overlay->Visible);
        // The condition still holds here, so it is the fighter's visibility alone that hides the
        // overlay, and showing the fighter again brings it back without setting the condition
        // anew.
        f.Visible = false;
        RunFrames(1);
        EXPECT_FALSE(overlay->Visible);
        f.Visible = true;
        RunFrames(1);
        EXPECT_TRUE(overlay->Visible);
        c.Set(f, false);
        RunFrames(1);
        EXPECT_FALSE(overlay->Visible);
        f.Destruct();
        RunFrames(1);
        EXPECT_FALSE(Listed(overlay)) << "it ends with its fighter";
    }
}

TEST_F(CommonEffects, TheParalysisSparkHopsSidesEveryThirtyFrames) {
    TTestFighter& f = Someone();
    f.Ailments[AilmentParalysis] = 1000;
    auto* spark = dynamic_cast<TBEffectOverlay*>(f.ParalysisOverlay);
    ASSERT_NE(spark, nullptr);
    std::vector<int32_t> hops;
    // The starting side is the reference, so the first entry in hops is a real change and not the
    // first sample.
    float side = spark->OffsetX;
    for (int32_t frame = 1; frame <= 120; ++frame) {
        RunFrames(1);
        if (spark->OffsetX != side) {
            hops.push_back(frame);
            side = spark->OffsetX;
            EXPECT_EQ(spark->Direction, side < 0 ? 4u : 6u) << frame;
        }
    }
    // The hop comes at every half of the overlay's 60-frame period. A whole cycle, out and back,
    // therefore takes 60 frames, and 120 frames show two of them.
    EXPECT_EQ(hops, (std::vector<int32_t>{30, 60, 90, 120}));
}

TEST_F(CommonEffects, TheShellSwellsOnlyWhileShownAndTheEnchantmentsPulseHalfAPeriodApart) {
    TTestFighter& f = Someone();
    f.ElementalShell = 1;
    f.WeaponEnchant.Kind = 1;
    f.ArmorEnchant.Kind = 1;
    RunFrames(15);
    TBEffectObject *shell = f.ShellOverlay, *weapon = f.WeaponEnchantOverlay, *armour = f.ArmourEnchantOverlay;
    EXPECT_EQ(shell->FrameCounter, 15);
    // A quarter of the period gives a quarter of the full swelling of 0.25: 1 + 0.0625 = 1.0625.
    EXPECT_FLOAT_EQ(shell->ScaleX, 1.0f + 15.0f / 60.0f * 0.25f);
    EXPECT_EQ(shell->VolumeScale.X, shell->ScaleX);
    // The shell fades from 160 over its period: 160 x (1 - 15/60) = 120. One frame after a restart
    // it is 160 x (1 - 1/60) = 157.33, stored as 157.
    EXPECT_EQ(shell->Color.A, 120);
    EXPECT_EQ(armour->Color.A, 191) << "(1 - 15/60) x 255 = 191.25";
    // The weapon's pulse runs 30 frames ahead of the armour's, so at frame 15 it stands at 45.
    // Both alphas are rounded to the nearest whole number, not cut off, or this one would be 63.
    EXPECT_EQ(weapon->Color.A, 64) << "(1 - 45/60) x 255 = 63.75";
    // Hidden, the shell starts over the next time it shows.
    f.ElementalShell = 0;
    RunFrames(2);
    EXPECT_EQ(shell->FrameCounter, 0);
    f.ElementalShell = 1;
    RunFrames(1);
    EXPECT_EQ(shell->FrameCounter, 1);
    EXPECT_EQ(shell->Color.A, 157);
}

TEST_F(CommonEffects, AilingFightersGiveOffTheirParticlesNowAndThen) {
    TTestFighter& f = Someone();
    // Poison level 6 bubbles every 15 frames, blindness every 4, sleep every 15 even unseen.
    f.Ailments[AilmentPoisonLevel] = 6;
    f.Ailments[AilmentPoisonTimer] = 10000;
    f.Ailments[AilmentBlind] = 1000;
    int32_t poison = 0, blind = 0, sleep = 0;
    // One frame at a time, since Newborn sees only what the latest frame made. Sixty frames give
    // 60 / 15 = 4 bubbles and 60 / 4 = 15 blindness marks.
    for (int32_t frame = 1; frame <= 60; ++frame) {
        RunFrames(1);
        poison += Newborn<TBEff_Poison>();
        blind += Newborn<TBEff_Blind>();
    }
    EXPECT_EQ(poison, 4);
    EXPECT_EQ(blind, 15);
    f.Visible = false;
    f.Ailments[AilmentSleep] = 1000;
    // The poison and blindness totals carry on from the first loop, so their staying at 4 and 15
    // shows that the unseen fighter made no more of them, although both ailments are still set.
    for (int32_t frame = 1; frame <= 60; ++frame) {
        RunFrames(1);
        poison += Newborn<TBEff_Poison>();
        blind += Newborn<TBEff_Blind>();
        sleep += Newborn<TBEff_Sleep>();
    }
    EXPECT_EQ(poison, 4) << "not while unseen";
    EXPECT_EQ(blind, 15);
    EXPECT_EQ(sleep, 4);
}

TEST_F(CommonEffects, AilmentParticlesSitOnTheUpperBodyFadeWithoutWrappingAndEndWithTheirFighter) {
    TTestFighter& f = Someone();
    f.Position = core::TVec3{200, 0, 80};
    // Poison level 0 draws Random(0): the smallest bubble.
    TBEffectObject* bubble = Battle->CreateEffect(50, f.Position, &f);
    EXPECT_FLOAT_EQ(bubble->ScaleX, 0.6f);
    EXPECT_LT(bubble->Velocity.Y, 0.0f) << "it rises";
    // With a body 12 wide the spread starts a quarter of the width to the left and covers half of
    // it: from 197 up to, but not including, 203.
    EXPECT_GE(bubble->Position.X, 200 - 3);
    EXPECT_LT(bubble->Position.X, 200 - 3 + 6);
    // Together with the next check this keeps the bubble in the top quarter of a 48-high body. Up
    // is negative Y, so -36 is the lower edge and -48, which is never reached, the top.
    EXPECT_LE(bubble->Position.Y, -36);
    EXPECT_GT(bubble->Position.Y, -48);
    EXPECT_EQ(bubble->User, &f);
    // Narrower than 4 the body gives no spread across.
    for (int32_t width : {0, 1, 2, 3})
        for (int32_t number : {50, 51}) {
            f.BodyWidth = width;
            EXPECT_EQ(Battle->CreateEffect(number, f.Position, &f)->Position.X, 200.0f) << width;
        }
    // Restores the width the checks below count on: the sleep mark starts half of it to the side,
    // 200 + 12 / 2 = 206.
    f.BodyWidth = 12;
    for (int32_t number : {50, 51, 53}) {
        auto* p = dynamic_cast<TBEffectParticle*>(Battle->CreateEffect(number, f.Position, &f));
        ASSERT_NE(p, nullptr);
        if (number == 53) {
            EXPECT_EQ(p->Position.X, 206.0f) << "from the side";
            EXPECT_EQ(p->Acceleration.X, -p->Velocity.X / 20.0f);
        }
        const int32_t start = p->Color.A;
        // The whole fade must fit in the starting alpha. One step too many would wrap the value to
        // a high one and the particle would flash up just before its end.
        EXPECT_LE(p->FadeStep * p->Life, start);
        int32_t alpha = start;
        // Stops one frame short of the life, because p is read after every frame and may only be
        // looked up in the list once the last one has run.
        for (int32_t age = 1; age < p->Life; ++age) {
            RunFrames(1);
            ASSERT_LT(int32_t(p->Color.A), alpha) << number << " at " << age;
            alpha = p->Color.A;
        }
        RunFrames(1);
        EXPECT_FALSE(Listed(p)) << number << " is gone at its life";
    }
    TBEffectObject* last = Battle->CreateEffect(53, f.Position, &f);
    f.Visible = false;
    RunFrames(1);
    // Sleep goes on giving off marks while its fighter is unseen, so each mark has to hide itself;
    // it stays in the scene and only ends when the fighter does.
    EXPECT_FALSE(last->Visible) << "a sleep mark hides with its fighter";
    f.Destruct();
    RunFrames(1);
    EXPECT_FALSE(Listed(last));
}
