#include "battle/uBEffect.h"

#include "core/uError.h"
#include "core/uGeometry.h"

namespace battle {

TBEffectObject::TBEffectObject(const TBActionSet& actionSet, const core::TVec3& position) : TBActionObject("eff") {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    const TBActionSet set = actionSet;
    TakeActionSet(set);
    Position = position;
    Persistent = 0;
    Ghost = 1;
    ShadowOn = 0;
    Frozen = 0;
}

void TBEffectObject::Run(bool first) {
    if (!Frozen) TBActionObject::Run(first);
}

void TBEffectObject::Put() {
    TBActionObject::Put();
}

void TBEffectObject::MoveStep(bool advance) {
    core::TVec3 delta = SubStepDelta();
    Move(delta, false, 0);
    if (advance) {
        Velocity = core::AddVec3(Velocity, Acceleration);
        FrameCounter += 1;
    }
}

} // namespace battle
