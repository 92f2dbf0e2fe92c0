/*
 * Draws one fighter's status panel from the values the fighter holds at that moment, so nothing
 * has to be told when they change. SetChara binds a fighter, and without one Draw leaves at once.
 * The blink counter is the panel's only running state; it advances inside Draw and drives both the
 * pulse of the full technique gauge and the flash of the full upright gauges.
 */
#include "battle/uBStatus.h"

#include "battle/uBChr.h"
#include "battle/uBPlayer.h"
#include "game/uFieldWindowSkin.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {

// Poison, blindness, paralysis, sleep, confusion and seal.
constexpr core::TBlendColor AilmentMarkColors[6] = {{1, 255, 255, 0, 255}, {1, 255, 160, 160, 160},
                                                    {1, 255, 255, 255, 0}, {1, 255, 160, 160, 255},
                                                    {1, 255, 255, 0, 0},   {1, 255, 0, 255, 0}};
// Six places 11 pixels apart, in the same order as the colours above; both are indexed by the
// ailment number minus 1.
constexpr core::TPoint AilmentMarkPositions[6] = {{52, 86}, {63, 86}, {74, 86}, {85, 86}, {96, 86}, {107, 86}};

int32_t TruncI(float v) {
    return int32_t(rtl::Trunc(v));
}

// Without a sprite set there is no picture, and callers pass the null on to the drawing call.
platform::gfx::Texture* Picture(const TBActionSet& set, int32_t frame) {
    return set.SpriteSet ? set.SpriteSet->Textures[frame] : nullptr;
}

// A member's values held by a story scene (a red panel frame shows it).
bool VitalsLocked(const TBCharaObject& f) {
    // The pointer cast gives null for a fighter that is not a party member, which then counts as
    // not locked.
    const auto* member = dynamic_cast<const TBPlayerObject*>(&f);
    return member && member->VitalsLocked;
}
// Frames a member waits between two items; none for fighters that use no items.
int32_t ItemCooldownLength(const TBCharaObject& f) {
    const auto* member = dynamic_cast<const TBPlayerObject*>(&f);
    return member ? member->ItemCooldownLength : 0;
}

} // namespace

TBStatusWindow::TBStatusWindow(const TBActionSet& objects) : ObjectSet(objects) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load("status-frame");
    BasePicture = pictures.Load("status-base");
    const core::TBlendColor& full = render::GaugeLevelColors[4];
    // A twelfth of the way from the full gauge's colour to white for each channel, so blink
    // counter 12 ends at white. A channel of 135 gets a step of 10.
    GaugeStepR = float(255 - full.R) / 12.0f;
    GaugeStepG = float(255 - full.G) / 12.0f;
    GaugeStepB = float(255 - full.B) / 12.0f;
}

TBStatusWindow::~TBStatusWindow() = default;

void TBStatusWindow::SetChara(TBCharaObject* fighter) {
    // The panel keeps only a pointer and does not own the fighter, so it must be unbound before
    // that fighter is destroyed.
    Fighter = fighter;
    Bound = fighter ? 1 : 0;
}

void TBStatusWindow::Draw() {
    if (!Bound || !Fighter) return;
    const TBCharaObject& f = *Fighter;
    const core::TVitalBlock& v = f.Vitals;
    // The counter climbs to 12 and falls back to 0, one full pulse in 24 drawn frames. Staying
    // within 0..12 is what keeps the colour and alpha sums below within a byte.
    if (!BlinkFalling) {
        if (++BlinkCounter >= 12) BlinkFalling = 1;
    } else if (--BlinkCounter <= 0) {
        BlinkFalling = 0;
    }
    using render::ColorWhite;
    auto bar = [&](int32_t frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const core::TBlendColor& colour) {
        render::DrawTextureStretch2D(core::TRect{X + x1, Y + y1, X + x2, Y + y2}, Picture(ObjectSet, frame), colour,
                                     0.0f);
    };
    auto number = [&](int32_t x, int32_t y, int32_t value, int32_t cells, const core::TBlendColor& colour) {
        render::DrawNumber(X + x, Y + y, value, cells, 12, colour);
    };
    // A maximum of 0 gives 0 instead of a division by zero. The scale is the length in pixels: 45
    // of 60 HP at scale 100 gives 75, so the bar runs from x 29 to 104.
    auto percentOf = [](int32_t value, int32_t max, float scale) {
        return max != 0 ? TruncI(float(value) / float(max) * scale) : 0;
    };

    render::DrawTexture2D(X, Y, BasePicture.get(), 0.0f, render::ColorWhiteA192);
    render::DrawTexture2D(X, Y, FramePicture.get(), 0.0f, VitalsLocked(f) ? render::ColorRed : ColorWhite);
    if (game::TPlayerDataObject* record = const_cast<TBCharaObject&>(f).CharacterRecord())
        render::DrawLabel2D(X + 6, Y + 3, record->NameTexture.get(), ColorWhite, render::ColorBlack);

    bar(1, 29, 38, 29 + percentOf(v.HP, v.MaxHP, 100.0f), 40, ColorWhite);
    number(28, 24, v.HP, 5, f.Alive ? ColorWhite : render::ColorPink);
    number(85, 24, v.MaxHP, 5, ColorWhite);

    bar(5, 29, 57, 29 + percentOf(v.MP, v.MaxMP, 100.0f), 59, ColorWhite);
    number(28, 43, v.MP, 5, ColorWhite);
    number(85, 43, v.MaxMP, 5, ColorWhite);

    // 10000 SP is a full gauge, shown as a percentage and as a bar of half as many pixels: 4550 SP
    // gives 45 and a length of 22. The bar stops at 50 while the number may go past 100.
    const int32_t s = TruncI(float(v.SP) / 10000.0f * 100.0f);
    const int32_t length = s >= 100 ? 50 : TruncI(float(v.SP) / 10000.0f * 50.0f);
    core::TBlendColor gauge;
    if (s >= 100) {
        const core::TBlendColor& full = render::GaugeLevelColors[4];
        gauge = core::TBlendColor{1, 255, uint8_t(full.R + TruncI(float(BlinkCounter) * GaugeStepR)),
                                  uint8_t(full.G + TruncI(float(BlinkCounter) * GaugeStepG)),
                                  uint8_t(full.B + TruncI(float(BlinkCounter) * GaugeStepB))};
    } else {
        gauge = render::GaugeLevelColor(s);
    }
    bar(8, 79, 66, 79 + length, 76, gauge);
    number(37, 65, s, 3, ColorWhite);

    // A full gauge flashes white with the blink; a filling one adds nothing.
    auto flash = [&](int32_t percent) {
        // The step is 21.25, so the alpha goes from 0 to 255 at counter 12 and is 127 at 6.
        return percent >= 100 ? core::TBlendColor{0, uint8_t(TruncI(float(BlinkCounter) * FlashStep)), 255, 255, 255}
                              : core::TBlendColor{0, 0, 0, 0, 0};
    };
    // Grows upwards from a fixed bottom at Y + 88. Callers work out the same ratio twice, at scale
    // 50 for the height and at 100 for the test of a full gauge.
    auto upright = [&](int32_t frame, int32_t x, int32_t h, int32_t percent) {
        render::DrawTextureRect(core::TRect{X + x, Y + 88 - h, X + x + 8, Y + 88}, Picture(ObjectSet, frame),
                                ColorWhite, 0.0f);
        render::FillRect(core::TRect{X + x, Y + 88 - h, X + x + 5, Y + 88}, flash(percent), 0.0f);
    };
    if (f.ChantTime > 0)
        upright(30, 147, percentOf(f.ChantCounter, f.ChantTime, 50.0f), percentOf(f.ChantCounter, f.ChantTime, 100.0f));
    if (const int32_t cooldown = ItemCooldownLength(f); cooldown > 0) {
        // ItemCooldown is the wait that remains, so the gauge shows the part already served: 30
        // left of 120 gives 90, a height of 37 and 75 percent.
        const int32_t r = cooldown - f.ItemCooldown;
        upright(31, 137, percentOf(r, cooldown, 50.0f), percentOf(r, cooldown, 100.0f));
    }
    for (int32_t k = 1; k <= 6; ++k)
        if (f.AilmentMarks[k])
            render::DrawTexture2D(X + AilmentMarkPositions[k - 1].X, Y + AilmentMarkPositions[k - 1].Y,
                                  Picture(ObjectSet, 40), 0.0f, AilmentMarkColors[k - 1]);
}

} // namespace battle
