// Helpers of the audio tests: offline rendering of a mixer and measures of what it rendered.
#pragma once

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace audiotest {

// Interleaved stereo frames rendered offline.
inline std::vector<float> Render(platform::audio::TMixer& mixer, double seconds) {
    std::vector<float> out(2 * size_t(seconds * platform::audio::MixRate));
    mixer.Render(out.data(), out.size() / 2);
    return out;
}

// Root mean square over the frames [from, to) seconds of an interleaved stereo buffer.
inline double Rms(const std::vector<float>& frames, double from, double to) {
    const size_t a = 2 * size_t(from * platform::audio::MixRate);
    const size_t b = std::min(frames.size(), 2 * size_t(to * platform::audio::MixRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(frames[i]) * frames[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

inline double Peak(const std::vector<float>& frames) {
    double peak = 0;
    for (float v : frames)
        peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace audiotest
