// Controllers as the game reads them: the direction as a keypad digit, eight physical buttons with
// press-and-repeat timing behind sixteen logical ones, the history of the last frames, and the button
// sequences (commands) recognised in that history.
#pragma once

#include "platform/input/InputDevices.h"
#include "rtl/Array1.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace input {

// One frame of a controller's history, or one step of a command.
struct TInputStep {
    bool Up = false;    // direction 7, 8 or 9
    bool Down = false;  // direction 1, 2 or 3
    bool Left = false;  // direction 1, 4 or 7
    bool Right = false; // direction 3, 6 or 9
    // Keypad digit 1..9; in a command step 0 means any direction.
    uint8_t Direction = 0;
    // History: a fresh press of logical button 6 + k. Command step: buttons that must be pressed together.
    std::array<bool, 8> Buttons{};

    // A step of that direction with the four flags set from it and no buttons.
    static TInputStep OfDirection(uint8_t direction);
};

// The last frames of a controller, oldest first. Trimmed to 180 entries before each append, so it holds
// 181 right after one; kept in place, without allocating per frame.
class TInputHistory {
public:
    static constexpr int32_t TrimmedCount = 180;

    void Append(const TInputStep& step);
    int32_t Count() const { return Size; }
    // Entry 0 is the oldest, Count() - 1 the newest; another index raises ERangeError.
    const TInputStep& operator[](int32_t index) const;
    const TInputStep& Newest() const { return (*this)[Size - 1]; }

private:
    std::array<TInputStep, TrimmedCount + 1> Ring{};
    int32_t First = 0;
    int32_t Size = 0;
};

struct TButtonState {
    int32_t Wait = 0;          // frames before the button may fire again while held
    bool Ready = true;         // it may fire now
    int32_t ReleasedAfter = 0; // on the frame of a release, how long it was held; 0 otherwise
    int32_t Held = 0;          // frames down without a break
    bool Down = false;         // down in this frame's poll
};

// One controller's input settings (15 bytes, stored as they stand in the options and saves).
struct TControlSettings {
    uint8_t AttackInputType = 1; // 1..3
    uint8_t MoveInputType = 1;   // 1..2
    uint8_t MagicInputType = 1;  // 1..3
    // The physical button (0..7) of logical buttons 0..5 and of the extra logical buttons 12..15.
    std::array<uint8_t, 6> MainButtons{0, 1, 2, 3, 4, 5};
    std::array<uint8_t, 2> Spare{};
    std::array<uint8_t, 4> ExtraButtons{0, 1, 2, 3};
};
static_assert(sizeof(TControlSettings) == 15);

class TInputData {
public:
    static constexpr int32_t LogicalCount = 16;
    static constexpr int32_t ResetWait = 9999;

    explicit TInputData(platform::input::TInputDevices* inputComponent);
    // Logical holds references into Buttons, so a controller is never copied.
    TInputData(const TInputData&) = delete;
    TInputData& operator=(const TInputData&) = delete;

    // Recomputes Logical from LogicalMap; a physical button number above 7 falls back to the default one.
    void RefreshMapping();
    void SetMapping(const TControlSettings& settings);

    // The poll before the updates: this controller's device with the keyboard, or its device alone.
    void PollWithKeyboard();
    void PollOwnDevice();
    // Once per frame, right after the poll.
    void UpdateDirection();
    void UpdateButtons();

    // True when logical button b is down and ready; it then waits `wait` frames. Asking does not clear Ready,
    // so a second ask in the same frame answers the same.
    bool ButtonPressed(int32_t b, int32_t wait);
    bool CheckButton(int32_t b, int32_t wait) { return ButtonPressed(b, wait); }
    // Logical button 12 + k for k 0..3; false for another k.
    bool ExtraButtonPressed(int32_t k, int32_t wait);
    // The same test on physical button p, bypassing the mapping; false for p outside 0..7.
    bool PhysicalButtonPressed(int32_t p, int32_t wait);
    // True off centre when ready; then waits `first` frames on the first frame off centre, else `next`.
    bool DirectionRepeat(int32_t first, int32_t next);

    // 1 left (1, 4, 7), 2 right (3, 6, 9), else 0.
    int32_t GetHorizontalSide() const;
    bool IsUp() const;
    bool IsDown() const;
    // Facing 6 looks right, 4 left; any other facing is neither forward nor backward.
    bool IsForward(int32_t facing) const;
    bool IsBackward(int32_t facing) const;
    bool IsForwardExact(int32_t facing) const;
    bool IsBackwardExact(int32_t facing) const;

    // Appends this frame to History; button flags only when `withButtons`.
    void RecordHistory(bool withButtons);
    // Nothing fires until each button and the direction has been released.
    void ResetButtons();

    uint8_t Direction = 0; // keypad digit, 5 neutral; 0 until the first update
    int32_t DeviceNumber = platform::input::FirstPadDevice;
    rtl::Array1<TButtonState, 0, 7> Buttons;
    rtl::Array1<TButtonState*, 0, 15> Logical;
    rtl::Array1<uint8_t, 0, 15> LogicalMap;
    int32_t DirectionWait = 0;
    bool DirectionReady = true;
    int32_t DirectionHeld = 0;
    int32_t UpHeld = 0;
    platform::input::TInputDevices* InputComponent; // not owned; nullptr reads as an absent device
    TInputHistory History;

private:
    static bool Fire(TButtonState& button, int32_t wait);
};

// A command such as "5*6*5*6": steps separated by "*", each a direction digit (0 any, the last digit of a step
// counts) and the buttons "A" to "F" pressed together; written for a fighter facing right.
class TCommandData {
public:
    static constexpr size_t MaxSteps = 256;

    // Replaces the steps; characters other than digits and "A".."F" are ignored, steps past 256 dropped.
    void Parse(std::string_view text);
    // Step s against history entry h; `mirror` (facing left) swaps the entry's 1/3, 4/6 and 7/9.
    bool MatchStep(int32_t s, const TInputHistory& history, bool mirror, int32_t h) const;
    // The last step against the newest entry: the command ends on this frame.
    bool MatchLast(const TInputHistory& history, bool mirror) const;
    // Every step in order within the newest Window entries, each on an older entry than the next; greedy.
    bool Match(const TInputHistory& history, bool mirror) const;

    int32_t Window = 0;
    std::vector<TInputStep> Steps;
    int32_t AirAction = 0;
    int32_t GroundAction = 0;
    bool FromFile = false;
};

} // namespace input
