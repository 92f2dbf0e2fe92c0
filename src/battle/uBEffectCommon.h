// The small visuals every battle shows whoever fights, all from the battle's common effect set: hit flashes and
// their flying particles, the guard spark, the clash ring, dust rings for landings and air recovery, the dash
// puff, the combo-chain ring, the particles that rise from poisoned, blinded and sleeping fighters, and the six
// overlays each fighter carries for paralysis, confusion, seal, elemental shell and its two enchantments. They
// only show: what a fighter suffers is the fighter's business.
#pragma once

#include "battle/uBEffect.h"

#include <cstdint>

namespace battle {

// The frames of the common effect set that the classes here show, and the actions of its script they run.
inline constexpr int32_t CommonEffectFrames[] = {50,  51,  90,  100, 105, 106, 107, 110, 120, 130,
                                                 150, 151, 152, 153, 154, 155, 160, 161, 162};
inline constexpr int32_t CommonEffectActions[] = {100, 110, 120};

// ---- spawners, alive only for the frame that made them ----

// Ten hit particles flying apart from its point.
class TBEff_HitParticleMaker : public TBEffectObject {
public:
    TBEff_HitParticleMaker(const TBActionSet& actionSet, const core::TVec3& position);
};

// A dust ring tilted back, 16 above the point.
class TBEff_AirRecover : public TBEffectObject {
public:
    TBEff_AirRecover(const TBActionSet& actionSet, const core::TVec3& position);
    void Run(bool first) override;
};

// ---- particles ----

// A spark that flies eight frames, slowing down.
class TBEff_HitParticle1 : public TBEffectObject {
public:
    TBEff_HitParticle1(const TBActionSet& actionSet, const core::TVec3& position);
    void Run(bool first) override;
};

// The clash's particle, the same as the hit's.
class TBEff_OffsetParticle1 : public TBEff_HitParticle1 {
public:
    using TBEff_HitParticle1::TBEff_HitParticle1;
};

// ---- flashes ----

// A streak that stretches out for five frames, with its particles.
class TBEff_Hit1 : public TBEffectObject {
public:
    TBEff_Hit1(const TBActionSet& actionSet, const core::TVec3& position);
    void Run(bool first) override;
};

// The strong hit of the effect script's action 100, with its particles.
class TBEff_Hit2 : public TBEffectObject {
public:
    TBEff_Hit2(const TBActionSet& actionSet, const core::TVec3& position);
};

// The guard spark of the effect script's action 110.
class TBEff_Guard1 : public TBEffectObject {
public:
    TBEff_Guard1(const TBActionSet& actionSet, const core::TVec3& position);
};

// The dash puff of the effect script's action 120.
class TBEff_Dash : public TBEffectObject {
public:
    TBEff_Dash(const TBActionSet& actionSet, const core::TVec3& position);
};

// A flat cone that widens and fades for ten frames.
class TBEff_HitImpact1 : public TBEffectObject_Circle {
public:
    TBEff_HitImpact1(const TBActionSet& actionSet, const core::TVec3& position, int32_t radius, int32_t segments);
    void Run(bool first) override;

    float Growth = 0.1f;
};

// ---- rings on the four-quad square ----

class TBEff_AirRecover_Circle : public TBEffectObject_Circle4 {
public:
    TBEff_AirRecover_Circle(const TBActionSet& actionSet, const core::TVec3& position);
    void Run(bool first) override;

    float Growth = 0.4f;
};

// The ring where two attacks clash, with ten particles.
class TBEff_OffsetParticleMaker : public TBEffectObject_Circle4 {
public:
    TBEff_OffsetParticleMaker(const TBActionSet& actionSet, const core::TVec3& position);
    void Run(bool first) override;

    float Growth = 0.5f;
};

// The dust ring of a landing, as wide as the owner's landing ring.
class TBEff_Landing1 : public TBEffectObject_Circle4 {
public:
    TBEff_Landing1(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
    void Run(bool first) override;

    float Growth = 0.3f;
};

// The wider, reddening dust ring of a stunned fighter hitting the ground.
class TBEff_FallLanding : public TBEffectObject_Circle4 {
public:
    TBEff_FallLanding(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
    void Run(bool first) override;

    float Growth = 0.3f;
};

// The combo-chain ring: it grows at a constant rate and fades fast.
class TBEff_Chain : public TBEffectObject_Circle4 {
public:
    TBEff_Chain(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
    void Run(bool first) override;

    float Growth = 0.05f;
};

// ---- ailment particles, ending at their life or with their fighter ----

// What the three ailment particles share: placed about the fighter's upper body, fading by FadeStep a frame.
class TBEffectParticle : public TBEffectObject {
public:
    TBEffectParticle(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
    void Run(bool first) override;

    int32_t Life = 0;
    uint8_t FadeStep = 0;

protected:
    // The particle's own step on a frame's first sub-step, before it fades.
    virtual void Animate() {}
    // The fighter's body box as the particles read it (halves and quarters as unsigned shifts).
    int32_t BodyW = 0, BodyH = 0;
};

// A bubble rising from a poisoned fighter, larger the stronger the poison.
class TBEff_Poison : public TBEffectParticle {
public:
    TBEff_Poison(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
};

// A patch of darkness about a blinded fighter.
class TBEff_Blind : public TBEffectParticle {
public:
    TBEff_Blind(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
};

// A sleep mark drifting up and swaying from a sleeping fighter's side.
class TBEff_Sleep : public TBEffectParticle {
public:
    TBEff_Sleep(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);

protected:
    void Animate() override;
};

// ---- the overlays a fighter carries ----

// What the six overlays share: they follow the fighter at the offsets its body box gave when they were made,
// count their age round a period of 60 frames and hide when the fighter hides; showing them is the fighter's
// business.
class TBEffectOverlay : public TBEffectObject {
public:
    TBEffectOverlay(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
    void Run(bool first) override;

    int32_t Period = 60;
    float OffsetX = 0, OffsetY = 0;

protected:
    // The class's own step on a frame's first sub-step, after following the fighter.
    virtual void Animate() {}
    // Places the overlay on the fighter; the shell does this itself, after its own test.
    void Follow();
    // The fighter's body box when the overlay was made (halves and quarters as unsigned shifts).
    int32_t BodyW = 0, BodyH = 0;
};

// A spark that hops from one side of the paralysed fighter to the other every 30 frames.
class TBEff_Paralyse : public TBEffectOverlay {
public:
    TBEff_Paralyse(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);

protected:
    void Animate() override;
};

// A mark swaying over the confused fighter's head.
class TBEff_Confusion : public TBEffectOverlay {
public:
    TBEff_Confusion(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);

protected:
    void Animate() override;
};

// A seal on the sealed fighter's chest.
class TBEff_Seal : public TBEffectOverlay {
public:
    TBEff_Seal(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
};

// A shell that swells and fades over each period while shown, starting afresh whenever it is shown again.
class TBEff_ElementalShell : public TBEffectOverlay {
public:
    TBEff_ElementalShell(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
    void Run(bool first) override;
};

// A glow over the fighter's head that pulses once each period; the weapon's starts half a period on.
class TBEff_EnchantWeapon : public TBEffectOverlay {
public:
    TBEff_EnchantWeapon(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);

protected:
    void Animate() override;
};

class TBEff_EnchantArmor : public TBEff_EnchantWeapon {
public:
    TBEff_EnchantArmor(const TBActionSet& actionSet, const core::TVec3& position, TBActionObject* owner);
};

} // namespace battle
