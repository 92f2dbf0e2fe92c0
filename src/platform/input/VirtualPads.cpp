/*
 * Creates SDL virtual joysticks and feeds them values. A pad's handle is its SDL instance ID; the
 * setters and DetachVirtualPad look the open joystick up by it, so no table is kept here. Attach
 * comes first, then the setters, then a pump that lets SDL and the backend see the change.
 */
#include "platform/input/VirtualPads.h"

#include "platform/input/SdlInputEvents.h"

#include <SDL.h>

namespace platform::input {

namespace {

constexpr int VirtualButtons = 15;
constexpr int VirtualAxes = 6;
constexpr int VirtualHats = 1;

// Null when no open joystick has this ID, which makes the setters ignore an unknown handle.
SDL_Joystick* Opened(int32_t pad) {
    return SDL_JoystickFromInstanceID(pad);
}

int DeviceIndexOf(int32_t pad) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == pad) return i;
    return -1;
}

} // namespace

int32_t AttachVirtualPad(TVirtualPadKind kind) {
    const SDL_JoystickType type =
        kind == TVirtualPadKind::GameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    const int index = SDL_JoystickAttachVirtual(type, VirtualAxes, VirtualButtons, VirtualHats);
    if (index < 0) return -1;
    // Our own handle keeps the pad open so that its values can be set, whoever else opens it.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // A pad that cannot be held open could not be given values, so it is unplugged again.
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    return SDL_JoystickInstanceID(joystick);
}

void SetVirtualPadButton(int32_t pad, int32_t button, bool down) {
    if (SDL_Joystick* joystick = Opened(pad)) SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
}

void SetVirtualPadAxis(int32_t pad, int32_t axis, int16_t value) {
    if (SDL_Joystick* joystick = Opened(pad)) SDL_JoystickSetVirtualAxis(joystick, axis, value);
}

void SetVirtualPadHat(int32_t pad, int32_t direction) {
    // Indexed by keypad digit: 7 is left and up, and 0 is centred like 5.
    static constexpr Uint8 Hats[10] = {SDL_HAT_CENTERED, SDL_HAT_LEFTDOWN, SDL_HAT_DOWN,  SDL_HAT_RIGHTDOWN,
                                       SDL_HAT_LEFT,     SDL_HAT_CENTERED, SDL_HAT_RIGHT, SDL_HAT_LEFTUP,
                                       SDL_HAT_UP,       SDL_HAT_RIGHTUP};
    if (direction < 0 || direction > 9) direction = 5;
    if (SDL_Joystick* joystick = Opened(pad)) SDL_JoystickSetVirtualHat(joystick, 0, Hats[direction]);
}

bool DetachVirtualPad(int32_t pad) {
    // Both lookups come before the detach, after which the device index is gone. The handle opened
    // by AttachVirtualPad is closed even if the detach fails.
    const int index = DeviceIndexOf(pad);
    SDL_Joystick* joystick = Opened(pad);
    if (index < 0 || !joystick) return false;
    const bool detached = SDL_JoystickDetachVirtual(index) == 0;
    SDL_JoystickClose(joystick);
    return detached;
}

void PumpPadEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        ProcessEvent(event);
}

} // namespace platform::input
