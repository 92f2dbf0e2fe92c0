// 8-bit colour arithmetic of the device's pixel stage, shared by the rasteriser and the clears.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::gfx {

// round(a * b / 255) for a, b in 0..255, exactly.
constexpr uint32_t Mul8(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128u;
    return (t + (t >> 8)) >> 8;
}

// Mul8 on the two channels of 0x00AA00BB at once.
inline uint32_t Mul8Pair(uint32_t pair, uint32_t f) {
    const uint32_t t = pair * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Channel-wise sum of two pairs, saturated at 255.
inline uint32_t AddSatPair(uint32_t a, uint32_t b) {
    uint32_t s = a + b;
    const uint32_t over = s & 0x01000100u;
    s |= over - (over >> 8);
    return s & 0x00FF00FFu;
}

// Channel-wise Mul8 of two ARGB colours.
inline uint32_t Modulate(uint32_t a, uint32_t b) {
    return Mul8(a >> 24, b >> 24) << 24 | Mul8((a >> 16) & 255u, (b >> 16) & 255u) << 16 |
           Mul8((a >> 8) & 255u, (b >> 8) & 255u) << 8 | Mul8(a & 255u, b & 255u);
}

// The depth-buffer value of a depth in 0..1 (values outside are clamped, NaN gives 0).
inline uint16_t DepthToU16(float z) {
    const float clamped = z > 0.0f ? std::min(z, 1.0f) : 0.0f;
    return static_cast<uint16_t>(clamped * 65535.0f + 0.5f);
}

// Fills count values at the speed of a memory fill: a value of equal bytes through memset, any other through
// the processor's string store where there is one (both write whole lines without reading them first).
template <class T> void FillValues(T* to, size_t count, T value) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    bool equalBytes = true;
    for (size_t i = 1; i < sizeof(T); ++i)
        equalBytes = equalBytes && uint8_t(value >> (8 * i)) == uint8_t(value);
    if (equalBytes) {
        std::memset(to, int(value & 0xFFu), count * sizeof(T));
        return;
    }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if constexpr (sizeof(T) == 4)
        asm volatile("rep stosl" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    else
        asm volatile("rep stosw" : "+D"(to), "+c"(count) : "a"(value) : "memory");
#else
    std::fill_n(to, count, value);
#endif
}

} // namespace platform::gfx
