// The root game object: holds the game state and the current scene and runs the frame step.
// So far it holds what the main form drives (the frame step, the frame-skip rule, play time, the return to
// the title); the rest of the game state joins it with the scenes that need it.
#pragma once

#include "core/uObject.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace game {

struct TOptions {
    // 1..6: 1 draws every frame, n skips per the frame-skip rule.
    uint8_t FrameSkip = 1;
};

class TPlayInfo : public rtl::TObject {
public:
    TPlayInfo();
    ~TPlayInfo() override;

    void Step();
    bool IsDrawFrame() const;
    void TickPlayTime();
    // Frees the current title and makes a new one the current scene.
    void ReturnToTitle();

    core::TManagementObject* ActiveChild = nullptr;
    std::unique_ptr<core::TManagementObject> Title;
    rtl::Array1<uint8_t, 0, 1024> Switches;
    TOptions Options;
    uint32_t FrameCount = 0;
    uint8_t ShuttingDown = 0;
    uint8_t ReturnToTitleRequest = 0;
    int32_t PlayHours = 0, PlayMinutes = 0, PlaySeconds = 0;
};

extern TPlayInfo* PlayInfo;

} // namespace game
