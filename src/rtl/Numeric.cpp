#include "rtl/Numeric.h"

#include "rtl/Exceptions.h"

#include <chrono>
#include <cmath>

namespace rtl {

namespace {
constexpr long double kInt64Limit = 9223372036854775808.0L; // 2^63
constexpr int64_t kIndefinite = INT64_MIN;

bool OutOfRange(long double v) {
    return std::isnan(v) || v >= kInt64Limit || v < -kInt64Limit;
}
} // namespace

int64_t Round(long double value) {
    if (OutOfRange(value)) return kIndefinite;
    // The nearest integer, halves to the even one: the processor's rounding in the mode the program never leaves.
    // Floor and fmod on long doubles, and a cast that switches the rounding mode to truncate and back, made this a
    // fifth of a battle frame.
    const long double whole = std::rint(value);
    if (OutOfRange(whole)) return kIndefinite;
    return std::llrint(whole);
}

int64_t Trunc(long double value) {
    if (OutOfRange(value)) return kIndefinite;
    return std::llrint(std::trunc(value)); // exact, without a switch of the rounding mode
}

int32_t Div(int32_t a, int32_t b) {
    if (b == 0) throw EDivByZero("Division by zero");
    if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); // INT32_MIN / -1 wraps
    return a / b;
}

int32_t Mod(int32_t a, int32_t b) {
    if (b == 0) throw EDivByZero("Division by zero");
    if (b == -1) return 0;
    return a % b;
}

uint32_t RandSeed = 0;

void Randomize() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    RandSeed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

namespace {
uint32_t NextRandom() {
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}
} // namespace

int32_t Random(int32_t range) {
    uint32_t s = NextRandom();
    int64_t product = static_cast<int64_t>(s) * static_cast<int64_t>(range);
    return static_cast<int32_t>(product >> 32);
}

double RandomFloat() {
    return static_cast<double>(NextRandom()) * (1.0 / 4294967296.0);
}

} // namespace rtl

namespace rtl {

namespace {
bool ParseInt(std::string_view t, int32_t& out) {
    size_t pos = 0;
    bool negative = false;
    if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) negative = t[pos++] == '-';
    bool hex = pos < t.size() && t[pos] == '$';
    if (hex) ++pos;
    if (pos >= t.size()) return false;
    uint64_t value = 0;
    for (; pos < t.size(); ++pos) {
        char c = t[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return false;
    }
    // Decimal numbers must fit a signed 32-bit value; hexadecimal ones may use all 32 bits.
    if (!hex && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return false;
    uint32_t bits = static_cast<uint32_t>(value);
    out = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}
} // namespace

int32_t StrToInt(std::string_view text) {
    int32_t v = 0;
    if (!ParseInt(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t v = 0;
    return ParseInt(text, v) ? v : fallback;
}

} // namespace rtl
