// The base of every purely visual battle object: it takes its sprite set and script from an action set, passes
// through the stage's walls, ends when its script ends, casts no shadow and can be frozen.
#pragma once

#include "battle/uBAct.h"

namespace battle {

class TBEffectObject : public TBActionObject {
public:
    // The set is copied before use; the caller's record is never touched.
    TBEffectObject(const TBActionSet& actionSet, const core::TVec3& position);

    void Run(bool first) override;
    void Put() override;
    // The effect's own motion, for effects that move without their script: one sub-step, `advance` in the first.
    void MoveStep(bool advance);

    // While set, the effect neither moves, runs its script nor counts its frames.
    uint8_t Frozen = 0;
};

} // namespace battle
