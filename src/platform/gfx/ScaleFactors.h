// Mul8 by a factor known for a whole group of pixels as one rounding multiply of 16-bit lanes: the processors'
// "multiply high with round and scale" gives (x k + 2^14) >> 15, and for every byte a there is a k near
// a 2^15 / 255 with which that is round(x a / 255) for every byte x. The wide stages take it where a blend's
// alpha or a colour's multiplier stays the same for all the pixels of a group.
#pragma once

#include "platform/gfx/PixelOps.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform::gfx {

// (x k + 2^14) >> 15, as the rounding multiply gives it for x and k in 0..32767.
constexpr uint32_t ScaledRounded(uint32_t x, uint32_t k) {
    return (x * k + (1u << 14)) >> 15;
}

// The k of every a; the search starts at the k nearest a 2^15 / 255 (at most 32767, the largest the multiply
// takes) and tries its neighbours in turn, each against every x: a k that failed one x would change pixels.
constexpr std::array<int16_t, 256> MakeScaleFactors() {
    std::array<int16_t, 256> factors{};
    for (uint32_t a = 0; a < 256; ++a) {
        const uint32_t nearest = std::min<uint32_t>((a * 32768u + 127u) / 255u, 32767u);
        bool found = false;
        for (uint32_t step = 0; step < 16 && !found; ++step) {
            const int64_t k = int64_t(nearest) + (step % 2 == 1 ? int64_t(step / 2 + 1) : -int64_t(step / 2));
            if (k < 0 || k > 32767) continue;
            bool exact = true;
            for (uint32_t x = 0; x < 256 && exact; ++x)
                exact = ScaledRounded(x, uint32_t(k)) == Mul8(x, a);
            if (exact) factors[a] = int16_t(k), found = true;
        }
        if (!found) throw "a byte without a rounding factor"; // stops the build: never reached
    }
    return factors;
}

inline constexpr std::array<int16_t, 256> ScaleFactors = MakeScaleFactors();

// The factors of a pair of channels 0x00AA00BB as the 16-bit lanes of a 32-bit one.
constexpr uint32_t ScaleFactorPair(uint32_t pair) {
    return uint32_t(uint16_t(ScaleFactors[pair >> 16 & 255u])) << 16 | uint16_t(ScaleFactors[pair & 255u]);
}

} // namespace platform::gfx
