/*
 * Makes the short-lived pictures of battle: hit flashes, landing rings, flying particles, and
 * marks that follow a fighter. Constructors set colour, sprite, size and speed, some also spawning
 * further effects, and Run then ages the object. Ageing happens only on the first step of a frame
 * and stops while Frozen; ailment particles and overlays also move in every sub-step. Timed
 * flashes, rings and particles end themselves through EndAt, whereas overlays wrap their frame
 * count and go on. Start alpha, fade step and life belong together, since the alpha byte would
 * wrap below zero.
 */
#include "battle/uBEffectCommon.h"

#include "battle/uBChr.h"
#include "core/uError.h"
#include "core/uGeometry.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace battle {

namespace {
// Halves and quarters of a body box as the particles and overlays take them: unsigned shifts.
int32_t Half(int32_t v) {
    // Odd sizes round down: 33 gives 16 here and 8 from Quarter. The shift is unsigned, so v must
    // not be negative; -2 would become 2147483647.
    return int32_t(uint32_t(v) >> 1);
}
int32_t Quarter(int32_t v) {
    return int32_t(uint32_t(v) >> 2);
}

// A decimal constant keeps its full precision until it meets a Single.
float Times(float v, long double constant) {
    return float(v * constant);
}

void ShowSprite(TBActionObject& effect, int32_t sprite) {
    effect.Frame = sprite;
    effect.PendingFrame = sprite;
}

// Ten particles flying apart from `position`, each braked by a sixteenth of its speed a frame.
template <class TParticle> void ScatterParticles(const TBActionSet& set, const core::TVec3& position) {
    for (int32_t i = 0; i < 10; ++i) {
        auto* particle = new TParticle(set, position);
        // Speeds run from -5.0 to 4.9 in x and y and from -2.5 to 2.4 in z, as Random(100) ends at
        // 99.
        const int32_t x = rtl::Random(100), y = rtl::Random(100), z = rtl::Random(50);
        particle->Velocity = core::TVec3{float(x - 50) / 10.0f, float(y - 50) / 10.0f, float(z - 25) / 10.0f};
        // The brake is fixed at a sixteenth of the starting speed, so speed falls in a straight
        // line: a particle that lives 8 frames ends at half speed after covering 6.25 times its
        // first step.
        particle->Acceleration =
            core::TVec3{-particle->Velocity.X / 16.0f, -particle->Velocity.Y / 16.0f, -particle->Velocity.Z / 16.0f};
    }
}

// One frame of a ring, after its age step: wider by its growth, which decays, and fainter; it ends at `life`.
void StepRing(TBEffectObject_Circle4& ring, float& growth, long double decay, uint8_t alphaStep) {
    // The old growth is added before it decays. With a decay of 0.8 the steps sum to less than
    // five times the first one, so the ring slows towards a limit; a decay of 1.0 widens it
    // evenly.
    ring.ScaleX += growth;
    ring.ScaleY += growth;
    growth = Times(growth, decay);
    // The byte wraps below zero, so start alpha must cover step times life: 200 with 16 over 10
    // frames leaves 40.
    ring.Color.A = uint8_t(ring.Color.A - alphaStep);
}

void EndAt(TBActionObject& effect, int32_t life) {
    // Callers do this last, since the object has ended afterwards.
    if (effect.FrameCounter >= life) effect.Destruct();
}

int32_t LandingSizeOf(const TBActionObject* owner) {
    return owner ? owner->LandingSize : 16;
}
} // namespace

// ---- spawners ----

TBEff_HitParticleMaker::TBEff_HitParticleMaker(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    ShowSprite(*this, 0);
    Finished = true;
    ScatterParticles<TBEff_HitParticle1>(actionSet, position);
}

TBEff_AirRecover::TBEff_AirRecover(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, core::TVec3{position.X, position.Y - 16.0f, position.Z}) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    ShowSprite(*this, 0);
    Finished = true;
    // Position is already 16 above the given point here, so the ring starts from the raised place.
    // This object only makes the ring and ends itself.
    auto* ring = new TBEff_AirRecover_Circle(actionSet, Position);
    ring->Rotation[0] = 60;
    ring->Rotation[1] = 0;
    Destruct();
}

void TBEff_AirRecover::Run(bool) {}

// ---- particles ----

TBEff_HitParticle1::TBEff_HitParticle1(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{0, 255, 255, 255, 255};
    // Both frames, so that no script replaces the sprite.
    ShowSprite(*this, 105 + rtl::Random(3));
}

void TBEff_HitParticle1::Run(bool first) {
    // Acts once a frame. The particle moves at the old speed and then brakes, and it ends on its
    // eighth frame.
    if (!first || Frozen) return;
    FrameCounter += 1;
    Position = core::AddVec3(Position, Velocity);
    Velocity = core::AddVec3(Velocity, Acceleration);
    EndAt(*this, 8);
}

// ---- flashes ----

TBEff_Hit1::TBEff_Hit1(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    // Narrow and long from the start: Run takes 0.04 from the width and adds 0.6 to the height, so
    // after five frames the scales are 0.1 and 3.8. A life of more than seven frames would turn
    // the width negative.
    ScaleX = 0.3f;
    ScaleY = 0.8f;
    Rotation[2] = float(rtl::Random(360));
    Color = core::TBlendColor{3, 60, 255, 255, 255};
    ShowSprite(*this, 100);
    new TBEff_HitParticleMaker(actionSet, Position);
}

void TBEff_Hit1::Run(bool first) {
    if (!first || Frozen) return;
    ScaleX = float(ScaleX - 0.04L);
    ScaleY = float(ScaleY + 0.6L);
    FrameCounter += 1;
    EndAt(*this, 5);
}

TBEff_Hit2::TBEff_Hit2(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Rotation[2] = float(rtl::Random(360));
    Color = core::TBlendColor{0, 255, 255, 255, 255};
    SetAction(100, 0);
    // Shown from the first update until the script's next frame command.
    PendingFrame = 110;
    new TBEff_HitParticleMaker(actionSet, Position);
}

TBEff_Guard1::TBEff_Guard1(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{0, 255, 255, 255, 255};
    SetAction(110, 0);
    PendingFrame = 90;
}

TBEff_Dash::TBEff_Dash(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    SetAction(120, 0);
}

TBEff_HitImpact1::TBEff_HitImpact1(const TBActionSet& actionSet, const core::TVec3& position, int32_t radius,
                                   int32_t segments)
    : TBEffectObject_Circle(actionSet, segments, radius, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    ShowSprite(*this, 120);
    Color = core::TBlendColor{0, 200, 255, 255, 255};
    Rotation[2] = float(rtl::Random(360));
    // A flat cone: the centre before the ring.
    CentreDepth = -10;
    RingDepth = 10;
    Growth = 0.1f;
}

void TBEff_HitImpact1::Run(bool first) {
    if (!first || Frozen) return;
    FrameCounter += 1;
    Color.A = uint8_t(Color.A - 16);
    // Each frame multiplies the radius and rounds it, so 40 goes to 44, 48 and 51 as Growth falls
    // from 0.1 to 0.08 and 0.064. A radius of 4 stays 4, since 4.4 rounds back. BuildRing must
    // follow, or the table would still hold the old ring.
    Radius = int32_t(rtl::Round((Growth + 1.0f) * float(Radius)));
    Growth = Times(Growth, 0.8L);
    BuildRing();
    EndAt(*this, 10);
}

// ---- rings ----

TBEff_AirRecover_Circle::TBEff_AirRecover_Circle(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject_Circle4(actionSet, 24, position, 0) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{0, 160, 128, 255, 255};
    ShowSprite(*this, 50);
}

void TBEff_AirRecover_Circle::Run(bool first) {
    if (!first || Frozen) return;
    FrameCounter += 1;
    StepRing(*this, Growth, 0.8L, 16);
    EndAt(*this, 8);
}

TBEff_OffsetParticleMaker::TBEff_OffsetParticleMaker(const TBActionSet& actionSet, const core::TVec3& position)
    : TBEffectObject_Circle4(actionSet, 16, position, 0) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{0, 200, 255, 255, 255};
    ShowSprite(*this, 51);
    ScatterParticles<TBEff_OffsetParticle1>(actionSet, position);
}

void TBEff_OffsetParticleMaker::Run(bool first) {
    if (!first || Frozen) return;
    FrameCounter += 1;
    StepRing(*this, Growth, 0.8L, 15);
    EndAt(*this, 12);
}

TBEff_Landing1::TBEff_Landing1(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectObject_Circle4(actionSet, LandingSizeOf(owner), position, 0) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{1, 200, 230, 200, 160};
    ShowSprite(*this, 51);
    Rotation[0] = 60;
}

void TBEff_Landing1::Run(bool first) {
    if (!first || Frozen) return;
    FrameCounter += 1;
    StepRing(*this, Growth, 0.8L, 16);
    EndAt(*this, 10);
}

// A fifth larger than the plain landing ring: a landing size of 16 gives 19.2, rounded to 19.
TBEff_FallLanding::TBEff_FallLanding(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectObject_Circle4(actionSet, int32_t(rtl::Round(float(LandingSizeOf(owner)) * 1.2L)), position, 0) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{3, 200, 255, 140, 80};
    ShowSprite(*this, 51);
    Rotation[0] = 60;
}

void TBEff_FallLanding::Run(bool first) {
    if (!first || Frozen) return;
    FrameCounter += 1;
    StepRing(*this, Growth, 0.8L, 16);
    // The dust darkens towards red as it spreads.
    Color.R = uint8_t(Color.R - 20);
    // Ten frames take 200 from red, 120 from green and 60 from blue, leaving 55, 20 and 20; a
    // longer life would soon wrap green and blue.
    Color.G = uint8_t(Color.G - 12);
    Color.B = uint8_t(Color.B - 6);
    EndAt(*this, 10);
}

TBEff_Chain::TBEff_Chain(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject*)
    : TBEffectObject_Circle4(actionSet, 64, position, 0) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Color = core::TBlendColor{0, 255, 255, 255, 255};
    ShowSprite(*this, 130);
    ScaleX = ScaleY = 0.4f;
}

void TBEff_Chain::Run(bool first) {
    if (!first || Frozen) return;
    FrameCounter += 1;
    // A decay of 1.0 keeps the growth constant. Alpha falls by 25 ten times, from 255 to 5.
    StepRing(*this, Growth, 1.0L, 25);
    EndAt(*this, 10);
}

// ---- ailment particles ----

TBEffectParticle::TBEffectParticle(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectObject(actionSet, position) {
    User = owner;
    BodyW = owner ? owner->BodyWidth : 0;
    BodyH = owner ? owner->BodyHeight : 0;
}

void TBEffectParticle::Run(bool first) {
    if (Frozen) return;
    // Every sub-step moves the particle, but fading, Animate and the end come once a frame.
    // MoveStep has already counted the frame by then, so Animate and EndAt see the new count.
    MoveStep(first);
    if (!first) return;
    Color.A = uint8_t(Color.A - FadeStep);
    Animate();
    EndAt(*this, Life);
}

namespace {
// Up to a quarter of the body's height above three quarters up, within a pixel of its depth.
void PlaceAboutChest(core::TVec3& p, const core::TVec3& at, int32_t h) {
    // For a height of 64 the point lies 48 to 63 above at.Y, as y grows downwards, and z is off by
    // -1, 0 or 1.
    const int32_t up = rtl::Random(Quarter(h));
    const int32_t depth = rtl::Random(3);
    p.Y = at.Y - float(Half(h) + Quarter(h)) - float(up);
    p.Z = at.Z - 1.0f + float(depth);
}

// About the upper body: across a half of the body's width round its middle, and about the chest.
core::TVec3 UpperBodyPoint(const core::TVec3& at, int32_t w, int32_t h) {
    core::TVec3 p;
    const int32_t across = rtl::Random(Half(w));
    p.X = at.X - float(Quarter(w)) + float(across);
    PlaceAboutChest(p, at, h);
    return p;
}

int32_t PoisonLevelOf(TBActionObject* owner) {
    const TBCharaObject* fighter = owner ? owner->AsFighter() : nullptr;
    return fighter ? fighter->Ailments[AilmentPoisonLevel] : 0;
}
} // namespace

TBEff_Poison::TBEff_Poison(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectParticle(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Position = UpperBodyPoint(position, BodyW, BodyH);
    const int32_t rise = rtl::Random(15);
    Velocity = core::TVec3{0.0f, -float(rise + 15) / 10.0f, 0.0f};
    // A higher poison level allows larger particles: level 20 draws 0..19, so the scale lies
    // between 0.6 and 1.075.
    const int32_t size = rtl::Random(PoisonLevelOf(owner));
    ScaleX = ScaleY = float(float(size) / 40.0f + 0.6L);
    ShowSprite(*this, 150);
    Color = core::TBlendColor{1, 160, 255, 255, 255};
    Life = rtl::Random(8) + 10;
    // Whole division keeps step times life at or below 160: life 10 fades by 16 to 0, life 17 by 9
    // to 7.
    FadeStep = uint8_t(160 / Life);
}

TBEff_Blind::TBEff_Blind(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectParticle(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Position = UpperBodyPoint(position, BodyW, BodyH);
    const int32_t size = rtl::Random(4);
    ScaleX = ScaleY = float(float(size) / 10.0f + 0.6L);
    Rotation[2] = float(rtl::Random(360));
    ShowSprite(*this, 151);
    Color = core::TBlendColor{1, 96, 255, 255, 255};
    Life = rtl::Random(10) + 20;
    // Life 24 fades by 4 to 0 and life 25 by 3 to 21, so some particles vanish while still faintly
    // visible.
    FadeStep = uint8_t(96 / Life);
}

TBEff_Sleep::TBEff_Sleep(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectParticle(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    // From the side of the body rather than across it.
    Position.X = position.X + float(Half(BodyW));
    PlaceAboutChest(Position, position, BodyH);
    const int32_t across = rtl::Random(5), up = rtl::Random(4);
    Velocity = core::TVec3{float(float(across) / 10.0f + 0.5L), float(-float(up) / 10.0f - 0.6L), 0.0f};
    // A twentieth of the speed, taken off each frame, brings the drift to rest after 20 frames,
    // just when Animate turns the acceleration round.
    Acceleration.X = -(Velocity.X / 20.0f);
    const int32_t size = rtl::Random(2);
    ScaleX = ScaleY = float(float(size) / 10.0f + 0.2L);
    ShowSprite(*this, 153);
    Color = core::TBlendColor{1, 192, 255, 255, 255};
    Life = rtl::Random(30) + 60;
    FadeStep = uint8_t(192 / Life);
}

// With a start of 0.5 the drift falls to 0 by frame 20, climbs back to 0.5 by frame 40 and falls
// again. Once its user is hidden the particle is hidden too, and nothing here shows it again.
void TBEff_Sleep::Animate() {
    ScaleX = float(ScaleX + 0.01L);
    ScaleY = float(ScaleY + 0.01L);
    // It sways: the drift across turns every 20 frames.
    if (rtl::Mod(FrameCounter, 20) == 0) Acceleration.X = -Acceleration.X;
    if (User && !User->Visible) Visible = false;
}

// ---- overlays ----

TBEffectOverlay::TBEffectOverlay(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectObject(actionSet, position) {
    User = owner;
    BodyW = owner ? owner->BodyWidth : 0;
    BodyH = owner ? owner->BodyHeight : 0;
    Direction = 6;
    Period = 60;
}

void TBEffectOverlay::Follow() {
    if (!User) return;
    Position = core::TVec3{User->Position.X + OffsetX, User->Position.Y + OffsetY, User->Position.Z};
}

void TBEffectOverlay::Run(bool first) {
    if (Frozen) return;
    MoveStep(first);
    if (!first) return;
    // With a user, Follow overrides whatever MoveStep did to the position. Animate comes before
    // the wrap, so it sees the count at 60 but not at 0.
    Follow();
    Animate();
    if (FrameCounter >= Period) FrameCounter = 0;
    if (User && !User->Visible) Visible = false;
}

TBEff_Paralyse::TBEff_Paralyse(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectOverlay(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    OffsetX = float(BodyW);
    OffsetY = -float(Half(BodyH) + Quarter(BodyH));
    Follow();
    ShowSprite(*this, 152);
    Color = core::TBlendColor{1, 192, 255, 255, 255};
}

// Both turns lean on Run calling Animate before it wraps the count; otherwise the one at 60 would
// be missed. As Follow has already run, the new side shows a frame later.
void TBEff_Paralyse::Animate() {
    // Half a period on one side of the fighter, half on the other.
    if (FrameCounter == 30) {
        OffsetX = -OffsetX;
        Direction = 4;
    } else if (FrameCounter == 60) {
        OffsetX = -OffsetX;
        Direction = 6;
    }
}

TBEff_Confusion::TBEff_Confusion(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectOverlay(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    OffsetX = 0;
    OffsetY = -float(BodyH);
    Follow();
    ShowSprite(*this, 154);
    Color = core::TBlendColor{1, 192, 255, 255, 255};
}

void TBEff_Confusion::Animate() {
    // One swing per period: 30 degrees at frame 15, 0 at 30, -30 at 45 and 0 again at 60.
    const float turn = float(float(FrameCounter) / 60.0f * (2.0L * 3.14159265358979323846L));
    Rotation[2] = float(std::sin(double(turn))) * 30.0f;
}

TBEff_Seal::TBEff_Seal(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEffectOverlay(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    OffsetX = 0;
    OffsetY = -float(Half(BodyH));
    Follow();
    ShowSprite(*this, 155);
    Color = core::TBlendColor{0, 255, 255, 255, 255};
    // The larger side of the body sets the size, within limits: 48 gives 0.75, 20 gives 0.5 and
    // 100 gives 1.
    ScaleX = ScaleY = std::clamp(float(std::max(BodyW, BodyH)) / 64.0f, 0.5f, 1.0f);
}

TBEff_ElementalShell::TBEff_ElementalShell(const TBActionSet& actionSet, const core::TVec3& position,
                                           TBActionObject* owner)
    : TBEffectOverlay(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    OffsetX = 0;
    OffsetY = -float(Half(BodyH));
    Follow();
    ShowSprite(*this, 160);
    Color = core::TBlendColor{0, 255, 255, 255, 255};
}

void TBEff_ElementalShell::Run(bool first) {
    if (Frozen) return;
    MoveStep(first);
    if (!first) return;
    // Hidden, it waits at the start of its swell for the next time it is shown.
    if (!Visible) {
        // MoveStep has just counted this frame, so the count is set back each time.
        FrameCounter = 0;
        return;
    }
    Follow();
    // At count 30 the scale is 1.125 and alpha 80; at 60 they reach 1.25 and 0, so the jump back
    // to the start happens while the shell has faded out.
    const float phase = float(FrameCounter) / 60.0f;
    SetScale(1.0f + phase * 0.25f);
    Color.A = uint8_t(rtl::Round((1.0f - phase) * 160.0f));
    if (FrameCounter >= Period) FrameCounter = 0;
    if (User && !User->Visible) Visible = false;
}

TBEff_EnchantWeapon::TBEff_EnchantWeapon(const TBActionSet& actionSet, const core::TVec3& position,
                                         TBActionObject* owner)
    : TBEffectOverlay(actionSet, position, owner) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    OffsetX = 0;
    OffsetY = -float(rtl::Round(float(BodyH) * 1.5f));
    Follow();
    ShowSprite(*this, 161);
    Color = core::TBlendColor{0, 255, 255, 255, 255};
    ScaleX = ScaleY = 0.6f;
    FrameCounter = 30;
}

void TBEff_EnchantWeapon::Animate() {
    // Alpha falls from 251 at count 1 to 0 at 60 and then jumps back, as the count wraps.
    Color.A = uint8_t(rtl::Round((1.0f - float(FrameCounter) / 60.0f) * 255.0f));
}

TBEff_EnchantArmor::TBEff_EnchantArmor(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner)
    : TBEff_EnchantWeapon(actionSet, position, owner) {
    // The base constructor has already set the weapon's sprite and count, so both are replaced
    // here; the glow itself is the inherited Animate.
    ShowSprite(*this, 162);
    // Half a period after the weapon's glow.
    FrameCounter = 0;
}

} // namespace battle
