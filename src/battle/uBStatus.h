// The status panel of a party slot at the top of the battle screen: the member's name, HP, MP and technique
// gauge, its chant and item gauges and the marks of its ailments.
#pragma once

#include "battle/uBChrScript.h"
#include "core/uObject.h"

#include <memory>

namespace platform::gfx {
class Texture;
}

namespace battle {

class TBCharaObject;

class TBStatusWindow : public core::TManagementObject {
public:
    // `objects`: the battle's status-object set, whose small pictures the panel draws.
    explicit TBStatusWindow(const TBActionSet& objects);
    ~TBStatusWindow() override;

    // The battle draws the panels itself.
    void Step() override {}
    void Update() override {}
    void Draw() override;
    // The member shown, or none.
    void SetChara(TBCharaObject* fighter);

    std::unique_ptr<platform::gfx::Texture> FramePicture, BasePicture;
    TBCharaObject* Fighter = nullptr;
    TBActionSet ObjectSet;
    uint8_t Bound = 0;
    // The full gauge pulses towards white in 12 drawn frames, and back.
    float FlashStep = 255.0f / 12.0f;
    float GaugeStepR = 0, GaugeStepG = 0, GaugeStepB = 0;
    uint8_t BlinkFalling = 0;
    int32_t BlinkCounter = 0;
};

} // namespace battle
