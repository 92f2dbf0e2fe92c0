// The input component: merging devices, the keyboard's keys and direction, and controller 1's keyboard.
#include "platform/input/InputDevices.h"
#include "input/uInput.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/Keyboard.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace platform::input;

TEST(InputDevices, MergingOrsTheButtonsAndTakesTheFirstAxisOffCentre) {
    TFixedInputBackend backend;
    TInputDevices devices(&backend);
    backend.State(0).Buttons[1] = true;
    backend.State(0).Y = -1;
    backend.State(2).Buttons[6] = true;
    backend.State(2).X = 1;
    backend.State(2).Y = 1;
    backend.State(3).Buttons[0] = true;

    // Buttons of the listed devices are joined, while an axis comes from the first one in the list
    // that is off centre. Device 2 leads here, so its Y of 1 hides device 0's -1. Device 3 is not
    // listed, so its button 0 stays out.
    devices.Poll({2, 0});
    EXPECT_TRUE(devices.ButtonDown(1));
    EXPECT_TRUE(devices.ButtonDown(6));
    EXPECT_FALSE(devices.ButtonDown(0));
    EXPECT_EQ(devices.AxisX(), 1);
    EXPECT_EQ(devices.AxisY(), 1);

    devices.Poll({0, 2});
    EXPECT_EQ(devices.AxisY(), -1);

    // A poll replaces the previous result, so button 1 and the X of 1 are gone. Button numbers
    // outside 0 to 7 read as not pressed.
    devices.Poll(3);
    EXPECT_TRUE(devices.ButtonDown(0));
    EXPECT_FALSE(devices.ButtonDown(1));
    EXPECT_EQ(devices.AxisX(), 0);
    EXPECT_FALSE(devices.ButtonDown(8));
    EXPECT_FALSE(devices.ButtonDown(-1));
}

TEST(InputDevices, MissingDevicesReadAsNeutral) {
    TFixedInputBackend backend;
    backend.State(2).Buttons[0] = true;
    TInputDevices devices(&backend);
    // Device 2 holds a button but is not in the list, so nothing may be down. Polling number 6 is
    // harmless, whereas asking the backend for State(6) throws.
    devices.Poll({1, 6, 99, -4});
    EXPECT_EQ(devices.LastPoll().Buttons, (std::array<bool, 8>{}));
    // The backend still has button 0 of device 2 set, so a neutral reading shows that it is no
    // longer asked.
    devices.SetBackend(nullptr);
    devices.Poll(2);
    EXPECT_FALSE(devices.ButtonDown(0));
    EXPECT_THROW(backend.State(6), rtl::ERangeError);
}

TEST(InputDevices, AxesFromABackendAreCutToOneStep) {
    TFixedInputBackend backend;
    // Only the sign survives: -32768 becomes -1 and 7 becomes 1.
    backend.State(4).X = -32768;
    backend.State(4).Y = 7;
    TInputDevices devices(&backend);
    devices.Poll(4);
    EXPECT_EQ(devices.AxisX(), -1);
    EXPECT_EQ(devices.AxisY(), 1);
}

TEST(KeyCodes, LettersHaveTheirKeyCodes) {
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they catch a range check that is off
    // by one. Lower case gives the code of upper case: 's' and 'S' are both 31.
    struct Case {
        char Letter;
        int32_t Code;
    } cases[] = {{'A', 30}, {'B', 48}, {'C', 46}, {'D', 32}, {'Q', 16}, {'S', 31}, {'W', 17},
                 {'X', 45}, {'Z', 44}, {'s', 31}, {'1', 0},  {' ', 0},  {'@', 0},  {'[', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DikCodeOfLetter(c.Letter), c.Code) << c.Letter;
}

TEST(KeyCodes, EveryAssignableKeyHasItsOwnScancode) {
    std::set<int32_t> scancodes;
    std::vector<int32_t> codes = {dik::Up,      dik::Down,  dik::Left,   dik::Right,  dik::Numpad1,
                                  dik::Numpad9, dik::Space, dik::Return, dik::Digit1, dik::Digit0};
    for (char c = 'A'; c <= 'Z'; ++c)
        codes.push_back(DikCodeOfLetter(c));
    for (int32_t code : codes) {
        const int32_t scancode = ScancodeOfDik(code);
        EXPECT_GT(scancode, 0) << code;
        // insert returns false in second when the scancode is already in the set, so two keys
        // sharing one fail here.
        EXPECT_TRUE(scancodes.insert(scancode).second) << code;
    }
    EXPECT_EQ(ScancodeOfDik(0), 0);
    EXPECT_EQ(ScancodeOfDik(255), 0);
}

namespace {

// A keyboard state with the given keys (by key code) held down.
std::vector<uint8_t> KeysDown(const std::vector<int32_t>& codes) {
    // The state is indexed by scancode, so each key code has to be converted before its entry is
    // set.
    std::vector<uint8_t> state(512, 0);
    for (int32_t code : codes)
        state[static_cast<size_t>(ScancodeOfDik(code))] = 1;
    return state;
}

TKeyAssignment DefaultKeys() {
    TKeyAssignment keys{};
    // A letter's position is its button number: Z presses button 0, D button 5 and W button 7.
    const char letters[] = "ZXCASDQW";
    for (size_t b = 0; b < 8; ++b)
        keys[b] = DikCodeOfLetter(letters[b]);
    return keys;
}

} // namespace

TEST(Keyboard, ArrowsAndKeypadDigitsGiveTheDirection) {
    // Opposite keys cancel out, and arrows combine with keypad digits: 4 with Up gives -1, -1. Y
    // grows downwards.
    struct Case {
        std::vector<int32_t> Keys;
        int32_t X, Y;
    } cases[] = {
        {{}, 0, 0},
        {{dik::Up}, 0, -1},
        {{dik::Left, dik::Down}, -1, 1},
        {{dik::Left, dik::Right}, 0, 0},
        {{dik::Numpad9}, 1, -1},
        {{dik::Numpad1}, -1, 1},
        {{dik::Numpad2}, 0, 1},
        {{dik::Numpad4, dik::Up}, -1, -1},
        {{dik::Numpad5}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> state = KeysDown(c.Keys);
        const TDeviceState keyboard = ReadKeyboard(state, DefaultKeys());
        EXPECT_EQ(keyboard.X, c.X);
        EXPECT_EQ(keyboard.Y, c.Y);
        EXPECT_EQ(keyboard.Buttons, (std::array<bool, 8>{}));
    }
}

TEST(Keyboard, AssignedKeysPressTheirButtons) {
    TKeyAssignment keys = DefaultKeys();
    keys[7] = 0; // unassigned
    // W is held too, but its button 7 has just lost its key, so only buttons 0 and 5 are down.
    const std::vector<uint8_t> state = KeysDown({DikCodeOfLetter('Z'), DikCodeOfLetter('D'), DikCodeOfLetter('W')});
    const TDeviceState keyboard = ReadKeyboard(state, keys);
    EXPECT_EQ(keyboard.Buttons, (std::array<bool, 8>{true, false, false, false, false, true, false, false}));
    // A short state (fewer keys known) reads the missing keys as up.
    EXPECT_FALSE(ReadKeyboard(std::span<const uint8_t>(state.data(), 4), keys).Buttons[0]);
}

TEST(Keyboard, ControllerOneIsTheKeyboardTogetherWithTheFirstPad) {
    TFixedInputBackend backend;
    TInputDevices devices(&backend);
    input::TInputData first(&devices);
    input::TInputData second(&devices);
    second.DeviceNumber = 3;
    backend.State(KeyboardDevice).Buttons[0] = true;
    backend.State(2).Buttons[1] = true;
    backend.State(KeyboardDevice).X = -1;

    // Both controllers read through the same TInputDevices, where a new poll replaces the last
    // one. Each controller therefore finishes its updates before the other polls.
    first.PollWithKeyboard();
    first.UpdateDirection();
    first.UpdateButtons();
    EXPECT_TRUE(first.ButtonPressed(0, 40));
    EXPECT_TRUE(first.ButtonPressed(1, 40));
    EXPECT_EQ(first.Direction, 4);

    second.PollOwnDevice();
    second.UpdateDirection();
    second.UpdateButtons();
    EXPECT_FALSE(second.ButtonPressed(0, 40));
    EXPECT_EQ(second.Direction, 5);
}

TEST(InputDevices, KeyboardButtonsOutsideZeroToSevenAreIgnored) {
    TInputDevices devices;
    devices.SetKeyboardButton(3, 31);
    devices.SetKeyboardButton(8, 30);
    devices.SetKeyboardButton(-1, 30);
    EXPECT_EQ(devices.KeyboardButtons(), (TKeyAssignment{0, 0, 0, 31, 0, 0, 0, 0}));
}
