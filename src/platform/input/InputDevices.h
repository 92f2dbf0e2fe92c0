// The input component: polls the keyboard and up to four pads once per frame and keeps the merged state of the
// last poll (eight buttons, two axes of -1, 0 or 1). Where the states come from is a backend: the SDL devices
// in the game, fixed or scripted states in tests and the headless runner.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace platform::input {

constexpr int32_t ButtonCount = 8;
// Device numbers: 0 the keyboard, 2..5 the pads in the order they were plugged in; 1 is never a device.
constexpr int32_t KeyboardDevice = 0;
constexpr int32_t FirstPadDevice = 2;
constexpr int32_t PadCount = 4;
constexpr bool IsPadDevice(int32_t device) {
    return device >= FirstPadDevice && device < FirstPadDevice + PadCount;
}

// One device's state. Y -1 is up.
struct TDeviceState {
    std::array<bool, ButtonCount> Buttons{};
    int32_t X = 0;
    int32_t Y = 0;
};

// The key code (see KeyCodes.h) on each keyboard button; 0 leaves a button without a key.
using TKeyAssignment = std::array<int32_t, ButtonCount>;

class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    // The current state of one device; a device that is not there reads as neutral with nothing down.
    virtual TDeviceState ReadDevice(int32_t device, const TKeyAssignment& keyboardButtons) = 0;
};

// States set by hand per device: the seam through which tests feed the component.
class TFixedInputBackend : public IInputBackend {
public:
    TDeviceState ReadDevice(int32_t device, const TKeyAssignment& keyboardButtons) override;
    // The state of device 0..5; throws ERangeError for another number.
    TDeviceState& State(int32_t device);
    void ReleaseAll() { States.fill(TDeviceState{}); }

private:
    std::array<TDeviceState, FirstPadDevice + PadCount> States{};
};

class TInputDevices {
public:
    explicit TInputDevices(IInputBackend* backend = nullptr) : Backend(backend) {}

    // Not owned; nullptr makes every device read as absent.
    void SetBackend(IInputBackend* backend) { Backend = backend; }
    IInputBackend* GetBackend() const { return Backend; }

    // Polls the devices and merges them: a button is down when it is down on any of them; each axis takes the
    // first device in the list that is off centre on it.
    void Poll(std::span<const int32_t> devices);
    void Poll(std::initializer_list<int32_t> devices) {
        Poll(std::span<const int32_t>(devices.begin(), devices.size()));
    }
    void Poll(int32_t device) { Poll(std::span<const int32_t>(&device, 1)); }

    // Button 0..7 down in the last poll; false for any other number.
    bool ButtonDown(int32_t button) const;
    int32_t AxisX() const { return Last.X; }
    int32_t AxisY() const { return Last.Y; }
    const TDeviceState& LastPoll() const { return Last; }

    // Puts a keyboard key (its key code; 0 for none) on keyboard button 0..7; other button numbers are ignored.
    void SetKeyboardButton(int32_t button, int32_t dikCode);
    const TKeyAssignment& KeyboardButtons() const { return Keys; }

private:
    IInputBackend* Backend;
    TKeyAssignment Keys{};
    TDeviceState Last;
};

} // namespace platform::input
