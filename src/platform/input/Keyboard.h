// The keyboard as an input device: its eight buttons are the assigned keys; the arrow keys and the numeric
// keypad's digits give its direction (opposite keys cancel out).
#pragma once

#include "platform/input/InputDevices.h"

#include <cstdint>
#include <span>

namespace platform::input {

// `keyState` is indexed by scancode (see ScancodeOfDik); a non-zero entry is a key held down.
TDeviceState ReadKeyboard(std::span<const uint8_t> keyState, const TKeyAssignment& keys);

} // namespace platform::input
