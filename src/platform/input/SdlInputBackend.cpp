/*
 * Reads the keyboard and the pads through SDL. Pads sit in a fixed table of slots, where the
 * slot's position gives the device number; the constructor and device-added events fill the first
 * free slot, and a removal event empties it. SDL events reach the table through ProcessEvent,
 * which forwards them to the backend held in LiveBackend. ReadDevice polls the current state on
 * each call, and both kinds of pad are reduced to the same eight buttons and two axes of -1, 0 or
 * 1.
 */
#include "platform/input/SdlInputBackend.h"

#include "platform/input/Keyboard.h"
#include "platform/input/SdlInputEvents.h"

#include <SDL.h>
#include <cstdio>

namespace platform::input {

namespace {

// Physical buttons 0..7 of a pad with a known layout: the four face buttons, the shoulders, back and start.
constexpr SDL_GameControllerButton ControllerButtons[ButtonCount] = {SDL_CONTROLLER_BUTTON_A,
                                                                     SDL_CONTROLLER_BUTTON_B,
                                                                     SDL_CONTROLLER_BUTTON_X,
                                                                     SDL_CONTROLLER_BUTTON_Y,
                                                                     SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                                     SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                                     SDL_CONTROLLER_BUTTON_BACK,
                                                                     SDL_CONTROLLER_BUTTON_START};

// A plain pointer, not an owner: the constructor sets it and the destructor clears it, so
// ProcessEvent does nothing when no backend is alive.
TSdlInputBackend* LiveBackend = nullptr;

int32_t AxisDirection(int32_t value) {
    if (value >= PadDeadZone) return 1;
    if (value <= -PadDeadZone) return -1;
    return 0;
}

// A pad's digital direction wins over its stick on each axis.
int32_t Combine(bool negative, bool positive, int32_t stick) {
    // Left and right pressed together cancel to 0, which hands the axis back to the stick.
    const int32_t digital = (positive ? 1 : 0) - (negative ? 1 : 0);
    return digital != 0 ? digital : stick;
}

} // namespace

// A slot counts as taken when Joystick is set. Controller is set as well when the pad was opened
// through SDL's layout, and then Joystick belongs to it.
struct TSdlInputBackend::TPads {
    struct TPad {
        // Identifies the pad while it stays plugged in; device indices shift as others come and
        // go.
        SDL_JoystickID Instance = -1;
        SDL_GameController* Controller = nullptr;
        SDL_Joystick* Joystick = nullptr;
    };
    bool Started = false;
    TPad Slots[PadCount];

    TPad* Find(SDL_JoystickID instance) {
        for (TPad& pad : Slots)
            if (pad.Joystick && pad.Instance == instance) return &pad;
        return nullptr;
    }

    void Open(int deviceIndex) {
        // A pad can be offered twice, by the constructor's scan and by its added event, or by the
        // rescan after a removal; it must not fill two slots.
        if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
        for (TPad& pad : Slots) {
            if (pad.Joystick) continue;
            if (SDL_IsGameController(deviceIndex)) {
                pad.Controller = SDL_GameControllerOpen(deviceIndex);
                pad.Joystick = pad.Controller ? SDL_GameControllerGetJoystick(pad.Controller) : nullptr;
            }
            // Reached for pads without a known layout and also when opening through the layout
            // failed.
            if (!pad.Joystick) {
                pad.Controller = nullptr;
                pad.Joystick = SDL_JoystickOpen(deviceIndex);
            }
            if (pad.Joystick) pad.Instance = SDL_JoystickInstanceID(pad.Joystick);
            return;
        }
    }

    // Closing the controller also releases its joystick, so only one of the two is closed.
    static void Close(TPad& pad) {
        if (pad.Controller)
            SDL_GameControllerClose(pad.Controller);
        else if (pad.Joystick)
            SDL_JoystickClose(pad.Joystick);
        pad = TPad{};
    }

    void HandleEvent(const SDL_Event& event) {
        if (event.type == SDL_JOYDEVICEADDED) {
            // `which` is a device index here, but an instance ID in the removal event.
            Open(event.jdevice.which);
        } else if (event.type == SDL_JOYDEVICEREMOVED) {
            if (TPad* pad = Find(event.jdevice.which)) {
                Close(*pad);
                // A pad beyond the fourth may take the number just freed.
                for (int i = 0; i < SDL_NumJoysticks(); ++i)
                    Open(i);
            }
        }
    }

    static TDeviceState Read(const TPad& pad) {
        TDeviceState state;
        if (pad.Controller) {
            SDL_GameController* c = pad.Controller;
            for (int32_t b = 0; b < ButtonCount; ++b)
                state.Buttons[b] = SDL_GameControllerGetButton(c, ControllerButtons[b]) != 0;
            state.X = Combine(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                              SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                              AxisDirection(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)));
            state.Y = Combine(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP),
                              SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                              AxisDirection(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
            return state;
        }
        SDL_Joystick* j = pad.Joystick;
        const int buttons = SDL_JoystickNumButtons(j);
        for (int32_t b = 0; b < ButtonCount && b < buttons; ++b)
            state.Buttons[b] = SDL_JoystickGetButton(j, b) != 0;
        const int axes = SDL_JoystickNumAxes(j);
        const int32_t stickX = axes > 0 ? AxisDirection(SDL_JoystickGetAxis(j, 0)) : 0;
        const int32_t stickY = axes > 1 ? AxisDirection(SDL_JoystickGetAxis(j, 1)) : 0;
        const Uint8 hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : SDL_HAT_CENTERED;
        // The hat is a bit mask, so a diagonal such as left and up sets a bit for both axes.
        state.X = Combine(hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT, stickX);
        state.Y = Combine(hat & SDL_HAT_UP, hat & SDL_HAT_DOWN, stickY);
        return state;
    }
};

TSdlInputBackend::TSdlInputBackend() : Pads(std::make_unique<TPads>()) {
    // A failure is only reported: the backend still goes live and serves the keyboard, with every
    // slot empty.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "No pads: %s\n", SDL_GetError());
    } else {
        Pads->Started = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            Pads->Open(i);
    }
    LiveBackend = this;
}

TSdlInputBackend::~TSdlInputBackend() {
    // Another backend may have taken over since; its registration must stay.
    if (LiveBackend == this) LiveBackend = nullptr;
    // Pads are closed before the subsystem quits, and it is quit only if this object started it.
    for (TPads::TPad& pad : Pads->Slots)
        TPads::Close(pad);
    if (Pads->Started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TDeviceState TSdlInputBackend::ReadDevice(int32_t device, const TKeyAssignment& keyboardButtons) {
    if (device == KeyboardDevice) {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        return ReadKeyboard(std::span<const uint8_t>(keys, static_cast<size_t>(count)), keyboardButtons);
    }
    if (!IsPadPresent(device)) return {};
    return TPads::Read(Pads->Slots[device - FirstPadDevice]);
}

bool TSdlInputBackend::IsPadPresent(int32_t device) const {
    // The range check comes first, as it guards the slot index.
    return IsPadDevice(device) && Pads->Slots[device - FirstPadDevice].Joystick != nullptr;
}

bool TSdlInputBackend::IsGameController(int32_t device) const {
    return IsPadPresent(device) && Pads->Slots[device - FirstPadDevice].Controller != nullptr;
}

void TSdlInputBackend::HandleEvent(const SDL_Event& event) {
    Pads->HandleEvent(event);
}

void ProcessEvent(const SDL_Event& event) {
    if (LiveBackend) LiveBackend->HandleEvent(event);
}

} // namespace platform::input
