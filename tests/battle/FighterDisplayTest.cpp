// What a fighter shows of itself besides its sprite: damage and healing numbers with their digits, motion and
// fading, the pending HP change of regeneration and poison, the MP number, the combo counter by the damage
// display option, and the name plate with its width, life and place.
#include "BattleFixture.h"

#include "battle/uBWindow.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Follows the displays that hang on a fighter through their life: they are made or shown, moved
// and faded frame by frame, and then hidden or freed. Damage numbers belong to the battle's list,
// which drops them when finished, while the combo counter and name plate belong to the fighter and
// are shown again and again. Some tests drive a number by hand with Run and Put, others run battle
// frames. The options are read at showing time, so a test sets them before the call.
class FighterDisplays : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // Action 1 just stands. Action 100 opens with the name command, whose ten-character text
        // lets the plate test expect the same width as a direct call.
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(100, {"8|0123456789", FrameLine(2, 30)}));
    }

    TTestFighter& Someone() { return Fighter(*Plain, Vitals(1000)); }
    game::TOptions& Options() { return game::PlayInfo->Options; }

    const TBattleScript* Plain = nullptr;
    const core::TVec3 Point{300, -40, 60};
};

} // namespace

TEST_F(FighterDisplays, ANumberHoldsItsAlphaThirtyFramesThenFadesOutByFrameSixty) {
    // The constructor enters the number in the battle's list, which owns it, so the test keeps a
    // plain pointer and never deletes it.
    auto* number = new TDamageObject(1, Point, 50);
    ASSERT_EQ(Battle->DamageNumbers.back().get(), number);
    std::vector<int32_t> alphas;
    for (int32_t frame = 1; frame <= 60; ++frame) {
        ASSERT_FALSE(number->Finished) << frame;
        // Only the call with true advances the number; the 60 pairs move it 30 pixels, half a
        // pixel per pair.
        number->Run(true);
        number->Run(false);
        alphas.push_back(number->Color.A);
    }
    EXPECT_TRUE(number->Finished);
    for (int32_t frame = 1; frame <= 31; ++frame)
        EXPECT_EQ(alphas[size_t(frame - 1)], 255) << frame;
    // The fade step is 255 div 30, which is 8. Frame 32 gives 247 and frame 60 gives 255 - 8 * 29
    // = 23, so the number ends while still faintly visible.
    for (int32_t frame = 32; frame <= 60; ++frame)
        EXPECT_EQ(alphas[size_t(frame - 1)], 255 - 8 * (frame - 31)) << frame;
    EXPECT_EQ(alphas.back(), 23);
    EXPECT_FLOAT_EQ(number->Position.Y, -40 - 30) << "it rose half a pixel a frame";
    // This frees the number, so the pointer must not be used after it.
    RunFrames(1);
    EXPECT_TRUE(Battle->DamageNumbers.empty()) << "the scene frees it";
}

TEST_F(FighterDisplays, ANumberHasOneDigitCellPerDigit) {
    // The values lie on both sides of each power of ten. Zero still needs one cell, and a negative
    // value gets one cell however long it is.
    const struct {
        int32_t Value, Digits;
    } cases[] = {{12345, 5}, {99999, 5}, {10000, 5}, {9999, 4}, {1000, 4}, {999, 3},
                 {100, 3},   {99, 2},    {10, 2},    {9, 1},    {0, 1},    {-25, 1}};
    for (const auto& c : cases)
        EXPECT_EQ((new TDamageObject(1, Point, c.Value))->Digits, c.Digits) << c.Value;
}

// A positive step sinks because y is negative upwards; only kinds 6 and 7 do so, and they start at
// alpha 128.
TEST_F(FighterDisplays, EachKindHasItsColourAndWhatChangesOverTimeSinksHalfTransparent) {
    const struct {
        int32_t Kind;
        core::TBlendColor Colour;
        float Step;
    } cases[] = {
        {1, {1, 255, 255, 255, 255}, -0.5f},  {2, {1, 255, 160, 160, 160}, -0.5f},  {3, {1, 255, 255, 160, 160}, -0.5f},
        {5, {1, 255, 255, 255, 255}, -0.5f},  {6, {1, 128, 255, 255, 255}, 0.5f},   {7, {1, 128, 128, 255, 128}, 0.5f},
        {10, {1, 255, 128, 255, 128}, -0.5f}, {11, {1, 255, 128, 255, 128}, -0.5f}, {4, {1, 255, 255, 255, 255}, -0.5f},
    };
    for (const auto& c : cases) {
        auto* number = new TDamageObject(c.Kind, Point, 7);
        EXPECT_EQ(number->Color, c.Colour) << c.Kind;
        // The starting alpha is kept apart from the colour, whose alpha shrinks during the fade.
        EXPECT_EQ(number->BaseAlpha, c.Colour.A);
        number->Run(true);
        EXPECT_EQ(number->Position.Y, Point.Y + c.Step) << c.Kind;
    }
    // Half transparent, it fades by 128 div 30 a frame.
    auto* sinking = new TDamageObject(6, Point, 7);
    for (int32_t frame = 1; frame <= 32; ++frame)
        sinking->Run(true);
    // The first 31 frames hold the alpha, so after 32 just one fade step of 4 has been taken.
    EXPECT_EQ(sinking->Color.A, 128 - 4);
}

TEST_F(FighterDisplays, ADelayedNumberWaitsUnseenAndUnmoved) {
    auto* number = new TDamageObject(11, Point, 30);
    number->Delay = 20;
    // Counting the device's draw calls shows whether Put drew anything without looking at the
    // picture.
    const uint64_t draws = Form->Device().DrawCallCount();
    for (int32_t frame = 1; frame <= 20; ++frame) {
        number->Put();
        number->Run(true);
    }
    EXPECT_EQ(Form->Device().DrawCallCount(), draws);
    EXPECT_EQ(number->Position, Point);
    // The delay does not use up the display time, so the number still has its full run ahead once
    // it appears.
    EXPECT_EQ(number->FrameCounter, 0);
    number->Put();
    EXPECT_GT(Form->Device().DrawCallCount(), draws);
    number->Run(true);
    EXPECT_EQ(number->FrameCounter, 1);
}

TEST_F(FighterDisplays, ThePendingHPChangeShowsOnEverySixtiethBattleFrameBySign) {
    // Frame 1 to 59 collect; frame 60 shows the whole and starts again.
    TTestFighter& healing = Someone();
    // Well below the maximum of 1000, so regeneration has room to add points.
    healing.Vitals.HP = 100;
    healing.Ailments.Real(AilmentHPRegen) = 1.0f;
    TTestFighter& poisoned = Someone();
    poisoned.Ailments[AilmentPoisonLevel] = 20;
    poisoned.Ailments[AilmentPoisonTimer] = 1000;
    RunFrames(59);
    EXPECT_TRUE(Battle->DamageNumbers.empty());
    // Read before frame 60, which sets it back to 0. At half a point a frame, 59 frames make 29.5,
    // of which 29 shows as a whole number.
    const int32_t healed = healing.Ailments[AilmentPendingHP];
    EXPECT_LT(poisoned.Ailments[AilmentPendingHP], 0);
    RunFrames(1);
    ASSERT_EQ(Battle->DamageNumbers.size(), 2u);
    const TDamageObject& up = *Battle->DamageNumbers[0];
    const TDamageObject& down = *Battle->DamageNumbers[1];
    EXPECT_EQ(up.Kind, 7);
    EXPECT_EQ(up.Value, 30) << "half a point a frame over the 60 frames";
    EXPECT_EQ(healed, 29);
    EXPECT_EQ(down.Kind, 6);
    // The number carries the loss as a positive value; its kind alone tells it from healing. The
    // fighter began at full life, so the whole gap to the maximum is what poison took.
    EXPECT_EQ(down.Value, poisoned.Vitals.MaxHP - poisoned.Vitals.HP);
    // Made at the fighter, it has already sunk once: numbers run after the objects of the sub-step.
    EXPECT_EQ(up.Position, (core::TVec3{healing.Position.X, healing.Position.Y + 0.5f, healing.Position.Z}));
    EXPECT_EQ(healing.Ailments[AilmentPendingHP], 0);
    EXPECT_EQ(poisoned.Ailments[AilmentPendingHP], 0);
}

TEST_F(FighterDisplays, MPGainedShowsWithTheMPMark) {
    TTestFighter& f = Someone();
    f.Vitals.MaxMP = 100;
    f.Vitals.MP = 10;
    f.AddMPWithPopup(25);
    EXPECT_EQ(f.Vitals.MP, 35);
    ASSERT_EQ(Battle->DamageNumbers.size(), 1u);
    EXPECT_EQ(Battle->DamageNumbers[0]->Kind, 11);
    EXPECT_EQ(Battle->DamageNumbers[0]->Value, 25);
    EXPECT_EQ(Battle->DamageNumbers[0]->SpriteSet, Battle->StatusObjectSet.SpriteSet) << "the MP mark's set";
}

TEST_F(FighterDisplays, TheComboCounterShowsByTheDamageDisplayOption) {
    // 1 single hits and totals (from the second hit), 2 single hits only, 3 totals only (from the first).
    const struct {
        uint8_t Option;
        int32_t Hits;
        bool Shown;
    } cases[] = {{1, 1, false}, {1, 2, true}, {2, 1, false}, {2, 2, false}, {3, 1, true}, {3, 2, true}};
    // A new fighter for each case keeps an earlier combo from leaking in. The hits and damage are
    // stored even when the option hides the counter.
    for (const auto& c : cases) {
        Options().DamageDisplay = c.Option;
        TTestFighter& f = Someone();
        f.ComboCounter->SetCombo(c.Hits, 120);
        EXPECT_EQ(f.ComboCounter->Visible, c.Shown) << int(c.Option) << " " << c.Hits;
        EXPECT_EQ(f.ComboCounter->Hits, c.Hits);
        EXPECT_EQ(f.ComboCounter->Damage, 120);
    }
}

TEST_F(FighterDisplays, TheComboCounterStaysSixtyFramesFadingOverTheLastTwenty) {
    TTestFighter& f = Someone();
    TBComboObject& combo = *f.ComboCounter;
    EXPECT_FALSE(combo.Visible);
    EXPECT_EQ(combo.Direction, f.Direction);
    combo.SetCombo(2, 300);
    combo.GaugeTimer = 120;
    // The frames add up to the whole life: 40 at full alpha, then 20 in which the alpha drops by
    // 12 each. Frame 41 gives 243, frame 59 gives 27, and frame 60 hides the counter.
    RunFrames(40);
    EXPECT_EQ(combo.Color.A, 255);
    EXPECT_EQ(combo.BarColor.A, 180);
    RunFrames(1);
    EXPECT_EQ(combo.Color.A, 243);
    EXPECT_EQ(combo.BarColor.A, 172);
    RunFrames(18);
    EXPECT_TRUE(combo.Visible);
    EXPECT_EQ(combo.Color.A, 255 - 12 * 19);
    RunFrames(1);
    EXPECT_FALSE(combo.Visible);
    EXPECT_EQ(combo.GaugeTimer, 60);
    // A counted hit shows it again for another 60 frames.
    combo.SetCombo(3, 400);
    EXPECT_TRUE(combo.Visible);
    // Counting starts from 0 again, so the new hit gets its full time and not the rest of the old
    // one.
    EXPECT_EQ(combo.FrameCounter, 0);
}

TEST_F(FighterDisplays, TheComboCounterStandsBesideItsFighterOnTheScreen) {
    TTestFighter& f = Someone();
    TBComboObject& combo = *f.ComboCounter;
    // On the right it stands 10 pixels past the fighter, on the left 140 before it. The last two
    // cases hit the limits: 610 is held at 500, and -40 at 0.
    const struct {
        float X;
        bool Right;
        int32_t ScreenX;
    } cases[] = {{300, true, 310}, {300, false, 160}, {600, true, 500}, {100, false, 0}};
    for (const auto& c : cases) {
        f.Position = core::TVec3{c.X, -50, 60};
        combo.RightSide = c.Right;
        combo.PlaceNearOwner();
        EXPECT_EQ(combo.ScreenX, c.ScreenX) << c.X << " " << c.Right;
        EXPECT_EQ(combo.ScreenY, 200 + 60 + 32) << "below its ground line, whatever its height";
    }
    f.Position.Z = 400;
    combo.PlaceNearOwner();
    // Unlimited this would be 200 + 400 + 32 = 632, so the counter is held at 443 to stay in view.
    EXPECT_EQ(combo.ScreenY, 443);
}

TEST_F(FighterDisplays, APlateIsAsWideAsItsTextAndLastsSixtyFrames) {
    TTestFighter& f = Someone();
    TBNameWindow& plate = *f.NameWindow;
    EXPECT_FALSE(plate.Shown);
    // Ten bytes: with an icon 112 wide, without 96.
    platform::gfx::Texture icon(16, 16);
    plate.Show(&f, f.NameTexture.get(), &icon, "0123456789");
    EXPECT_EQ(plate.Width, 112);
    // Showing it again replaces the text, icon and width of the plate already up; without the icon
    // it is 16 narrower.
    plate.Show(&f, f.NameTexture.get(), nullptr, "0123456789");
    EXPECT_EQ(plate.Width, 96);
    EXPECT_EQ(plate.Owner, &f);
    EXPECT_EQ(plate.TextLength, 10);
    EXPECT_TRUE(plate.Shown);
    RunFrames(59);
    EXPECT_TRUE(plate.Shown);
    // The timer counts upwards from the last showing, and the plate goes when it reaches 60.
    EXPECT_EQ(plate.Timer, 59);
    RunFrames(1);
    EXPECT_FALSE(plate.Shown);

    // The script's name command shows it; the options can hide plates.
    ASSERT_TRUE(f.RequestAction(100, 0));
    EXPECT_TRUE(plate.Shown);
    EXPECT_EQ(plate.Width, 96);
    Options().NamePlatePosition = 4;
    // With this option the call also takes down the plate that the script has just put up.
    plate.Show(&f, f.NameTexture.get(), nullptr, "0123456789");
    EXPECT_FALSE(plate.Shown);
}

TEST_F(FighterDisplays, APlateStandsBelowItsFighterOrAtTheTopOrBottomOfTheScreen) {
    TTestFighter& f = Someone();
    f.Position = core::TVec3{250, -30, 70};
    TBNameWindow& plate = *f.NameWindow;
    // Half the width of 96 is taken off to centre the plate, so x is 202 at the fighter and 272 at
    // the middle of the screen. Below the fighter only its depth of 70 counts, not its height of
    // -30.
    const struct {
        uint8_t Option;
        int32_t X, Y;
    } cases[] = {{1, 250 - 48, 200 + 70}, {2, 320 - 48, 110}, {3, 320 - 48, 440}};
    for (const auto& c : cases) {
        Options().NamePlatePosition = c.Option;
        plate.Show(&f, f.NameTexture.get(), nullptr, "0123456789");
        // The place is checked after a frame has run, not straight after the showing.
        RunFrames(1);
        EXPECT_EQ(plate.X, c.X) << int(c.Option);
        EXPECT_EQ(plate.Y, c.Y) << int(c.Option);
    }
}
