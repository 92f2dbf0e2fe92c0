/*
 * Each poll starts from a neutral state, reads the listed devices in turn through the backend with
 * the current key assignment, and folds them into the one state that the button and axis queries
 * read until the next poll.
 */
#include "platform/input/InputDevices.h"

#include "rtl/Exceptions.h"

#include <string>

namespace platform::input {

namespace {
int32_t AxisSign(int32_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
} // namespace

TDeviceState TFixedInputBackend::ReadDevice(int32_t device, const TKeyAssignment&) {
    if (device < 0 || device >= static_cast<int32_t>(States.size())) return {};
    return States[static_cast<size_t>(device)];
}

TDeviceState& TFixedInputBackend::State(int32_t device) {
    if (device < 0 || device >= static_cast<int32_t>(States.size()))
        throw rtl::ERangeError("No input device " + std::to_string(device));
    return States[static_cast<size_t>(device)];
}

void TInputDevices::Poll(std::span<const int32_t> devices) {
    // Cleared before the backend check, so that without a backend nothing stays held from the
    // previous poll.
    Last = {};
    if (!Backend) return;
    for (int32_t device : devices) {
        const TDeviceState state = Backend->ReadDevice(device, Keys);
        for (int32_t b = 0; b < ButtonCount; ++b)
            Last.Buttons[b] = Last.Buttons[b] || state.Buttons[b];
        // Only an axis still at 0 is taken, so list order decides: X readings of 0, -7 and 5 give
        // -1.
        if (Last.X == 0) Last.X = AxisSign(state.X);
        if (Last.Y == 0) Last.Y = AxisSign(state.Y);
    }
}

bool TInputDevices::ButtonDown(int32_t button) const {
    return button >= 0 && button < ButtonCount && Last.Buttons[static_cast<size_t>(button)];
}

void TInputDevices::SetKeyboardButton(int32_t button, int32_t dikCode) {
    if (button >= 0 && button < ButtonCount) Keys[static_cast<size_t>(button)] = dikCode;
}

} // namespace platform::input
