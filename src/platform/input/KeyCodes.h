// DirectInput key codes (the PC keyboard's scan codes), in which the key assignment names keyboard keys, and
// their translation to the keyboard state the platform reads.
#pragma once

#include <cstdint>

namespace platform::input {

namespace dik {
constexpr int32_t Escape = 1;
constexpr int32_t Digit1 = 2; // Digit1 .. Digit9 are 2 .. 10, Digit0 is 11
constexpr int32_t Digit0 = 11;
constexpr int32_t Back = 14;
constexpr int32_t Tab = 15;
constexpr int32_t Return = 28;
constexpr int32_t LControl = 29;
constexpr int32_t LShift = 42;
constexpr int32_t RShift = 54;
constexpr int32_t LMenu = 56;
constexpr int32_t Space = 57;
constexpr int32_t Numpad7 = 71;
constexpr int32_t Numpad8 = 72;
constexpr int32_t Numpad9 = 73;
constexpr int32_t Numpad4 = 75;
constexpr int32_t Numpad5 = 76;
constexpr int32_t Numpad6 = 77;
constexpr int32_t Numpad1 = 79;
constexpr int32_t Numpad2 = 80;
constexpr int32_t Numpad3 = 81;
constexpr int32_t Numpad0 = 82;
constexpr int32_t RControl = 157;
constexpr int32_t RMenu = 184;
constexpr int32_t Up = 200;
constexpr int32_t Left = 203;
constexpr int32_t Right = 205;
constexpr int32_t Down = 208;
} // namespace dik

// The key code of a letter ("A" 30, "B" 48, ..., "Z" 44), either case; 0 for anything that is no letter.
int32_t DikCodeOfLetter(char letter);

// The platform's scancode (a USB keyboard usage, the index into the keyboard state) of a key code;
// 0 for codes of keys the game never assigns.
int32_t ScancodeOfDik(int32_t dikCode);

} // namespace platform::input
