/*
 * Samples one snapshot of key states into a device state: the assigned key codes become buttons,
 * and fixed groups of arrow and keypad keys become a direction on each axis.
 */
#include "platform/input/Keyboard.h"

#include "platform/input/KeyCodes.h"

namespace platform::input {

namespace {

bool KeyDown(std::span<const uint8_t> keyState, int32_t dikCode) {
    const int32_t scancode = ScancodeOfDik(dikCode);
    // Key codes without a scancode yield 0, and entry 0 or an index past the snapshot's end reads
    // as up.
    return scancode > 0 && static_cast<size_t>(scancode) < keyState.size() && keyState[scancode] != 0;
}

bool AnyKeyDown(std::span<const uint8_t> keyState, std::initializer_list<int32_t> dikCodes) {
    for (int32_t code : dikCodes)
        if (KeyDown(keyState, code)) return true;
    return false;
}

} // namespace

TDeviceState ReadKeyboard(std::span<const uint8_t> keyState, const TKeyAssignment& keys) {
    TDeviceState state;
    for (int32_t b = 0; b < ButtonCount; ++b)
        state.Buttons[b] = KeyDown(keyState, keys[b]);
    const bool left = AnyKeyDown(keyState, {dik::Left, dik::Numpad4, dik::Numpad7, dik::Numpad1});
    const bool right = AnyKeyDown(keyState, {dik::Right, dik::Numpad6, dik::Numpad9, dik::Numpad3});
    const bool up = AnyKeyDown(keyState, {dik::Up, dik::Numpad8, dik::Numpad7, dik::Numpad9});
    const bool down = AnyKeyDown(keyState, {dik::Down, dik::Numpad2, dik::Numpad1, dik::Numpad3});
    // Numpad7 is in both the left and the up group, so alone it gives X -1, Y -1.
    state.X = (right ? 1 : 0) - (left ? 1 : 0);
    state.Y = (down ? 1 : 0) - (up ? 1 : 0);
    return state;
}

} // namespace platform::input
