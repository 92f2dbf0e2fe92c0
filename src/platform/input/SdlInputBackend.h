// The real devices: the keyboard state and up to four pads, SDL game controllers where SDL knows the pad's
// layout and plain joysticks otherwise. Pads take the lowest free device number (2..5) as they are plugged in;
// one that leaves frees its number and reads as absent, so its buttons come up.
#pragma once

#include "platform/input/InputDevices.h"

#include <memory>

union SDL_Event;

namespace platform::input {

// A stick counts as pushed from half of its travel on; a d-pad or hat wins over it on each axis.
constexpr int32_t PadDeadZone = 16384;

class TSdlInputBackend : public IInputBackend {
public:
    // Starts SDL's pad support and opens the pads already present. Without it the pads read as absent.
    TSdlInputBackend();
    ~TSdlInputBackend() override;
    TSdlInputBackend(const TSdlInputBackend&) = delete;
    TSdlInputBackend& operator=(const TSdlInputBackend&) = delete;

    // Reads the state SDL keeps, as of the last event pump.
    TDeviceState ReadDevice(int32_t device, const TKeyAssignment& keyboardButtons) override;

    bool IsPadPresent(int32_t device) const;
    // True when the pad is read through SDL's game controller layout, false for a plain joystick.
    bool IsGameController(int32_t device) const;

    // Pads plugged in or pulled out; every other event is ignored.
    void HandleEvent(const SDL_Event& event);

private:
    struct TPads;
    std::unique_ptr<TPads> Pads;
};

} // namespace platform::input
