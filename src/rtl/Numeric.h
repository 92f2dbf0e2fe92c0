// Numeric kernel: Round, Trunc, integer division and the one random generator, with the original's rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

// Nearest whole number, halves to the even neighbour. NaN, infinities and values outside the 64-bit range
// give INT64_MIN (the value the original's FPU produced), never undefined behaviour.
int64_t Round(long double value);
// Towards zero, with the same rule for values that have no integer.
int64_t Trunc(long double value);

// Integer division towards zero and modulo with the sign of the dividend; a zero divisor raises EDivByZero.
int32_t Div(int32_t a, int32_t b);
int32_t Mod(int32_t a, int32_t b);

// The generator's state; written by Randomize and by tests that need a fixed sequence.
extern uint32_t RandSeed;
// Sets RandSeed from the clock.
void Randomize();
// A whole number from 0 to range - 1 (negative ranges give 0 down to range + 1; Random(0) is 0).
int32_t Random(int32_t range);
// A number in [0, 1).
double RandomFloat();

// Whole numbers as the tables write them: optional sign, then decimal digits or "$" and hexadecimal digits.
// Surrounding blanks are not allowed; anything else raises EConvertError.
int32_t StrToInt(std::string_view text);
// The same, giving `fallback` instead of raising.
int32_t StrToIntDef(std::string_view text, int32_t fallback);
} // namespace rtl
