// Helpers of the audio tests: offline rendering of a mixer and measures of what it rendered.
#pragma once

#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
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

// A sound of `seconds` at a constant level on both sides.
inline std::shared_ptr<const platform::audio::TWave> Level(float level, double seconds) {
    auto wave = std::make_shared<platform::audio::TWave>();
    wave->Samples.assign(2 * size_t(seconds * platform::audio::MixRate), level);
    return wave;
}

// Tests of one suite share a mixer, so the soundfont is loaded once. Each test starts with the music
// stopped and faded out, and every channel empty at full volume.
class SharedMixerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { Shared = new platform::audio::TMixer(); }
    static void TearDownTestSuite() {
        delete Shared;
        Shared = nullptr;
    }
    void SetUp() override {
        Mixer().Music().Stop();
        Render(Mixer(), 0.3); // the last test's release tails die away
        for (int ch = 0; ch < platform::audio::TMixer::ChannelCount; ++ch) {
            Mixer().Attach(ch, nullptr);
            Mixer().SetVolume(ch, 0);
        }
    }
    static platform::audio::TMixer& Mixer() { return *Shared; }

private:
    static inline platform::audio::TMixer* Shared = nullptr;
};

inline std::string AsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace audiotest
