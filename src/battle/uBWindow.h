// What the battle shows of its fighters besides themselves; here the fading afterimages of moving objects and
// the image a party member leaves when it is taken out of the battle.
#pragma once

#include "battle/uBAct.h"

namespace battle {

// An image of its source's frame that stays where it was made, grows by ScaleStep and, with Fade, fades out
// over its life.
class TMirageObject : public TBActionObject {
public:
    TMirageObject(TBActionObject& source, const core::TVec3& position, int32_t frame, int32_t life,
                  const core::TBlendColor& colour, uint8_t fade, float scaleStep);

    void Run(bool first) override;

    uint8_t Fade = 0;
    float ScaleStep = 0;
};

// The member as it stood, in additive white, fading out over 60 frames without moving or running a script.
class TexForceOut : public TBActionObject {
public:
    explicit TexForceOut(TBCharaObject& member);

    void Run(bool first) override;

    TBCharaObject* Member = nullptr;
};

} // namespace battle
