/*
 * Mixes the music and the playing sound-effect channels into one interleaved stereo stream limited
 * to -1..1. Render works in blocks: the music overwrites the output, the channels are added on top
 * under Lock, and the sum is clamped last. The control methods change channel state under the same
 * Lock, so a change takes effect between blocks and not in the middle of one.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::audio {

TMixer::TMixer(const std::string& soundFont)
    : MusicPlayer(soundFont), MusicLeft(BlockFrames), MusicRight(BlockFrames) {}

float TMixer::GainOf(int32_t centibels) {
    // The clamp caps the gain at 1, so a positive volume cannot amplify: 0 gives 1.0, -2000 gives
    // 0.1, and anything below -10000 counts as -10000.
    return float(std::pow(10.0, std::clamp(centibels, -10000, 0) / 2000.0));
}

void TMixer::Attach(int channel, std::shared_ptr<const TWave> wave) {
    if (channel < 0 || channel >= ChannelCount) return;
    std::shared_ptr<const TWave> previous;
    {
        std::lock_guard guard(Lock);
        previous = std::exchange(Channels[channel].Wave, std::move(wave));
        // Stopping and rewinding belong to the same locked step as the swap: the new wave may be
        // null or shorter than the old position, and Render checks neither.
        Channels[channel].Playing = false;
        Channels[channel].Position = 0;
    }
    // `previous` may be the last reference: it is released here, outside the lock the renderer takes.
}

void TMixer::Stop(int channel) {
    if (channel < 0 || channel >= ChannelCount) return;
    std::lock_guard guard(Lock);
    Channels[channel].Playing = false;
}

void TMixer::SetVolume(int channel, int32_t centibels) {
    if (channel < 0 || channel >= ChannelCount) return;
    const float gain = GainOf(centibels);
    std::lock_guard guard(Lock);
    Channels[channel].Gain = gain;
}

void TMixer::Play(int channel) {
    if (channel < 0 || channel >= ChannelCount) return;
    std::lock_guard guard(Lock);
    TChannel& c = Channels[channel];
    c.Position = 0;
    // Playing implies a wave with at least one frame; Render dereferences Wave on the strength of
    // this.
    c.Playing = c.Wave && c.Wave->FrameCount() > 0;
}

bool TMixer::IsPlaying(int channel) const {
    if (channel < 0 || channel >= ChannelCount) return false;
    std::lock_guard guard(Lock);
    return Channels[channel].Playing;
}

void TMixer::Render(float* out, size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, BlockFrames);
        // Rendered before Lock is taken, so channel calls do not wait for the synthesiser.
        MusicPlayer.Render(MusicLeft.data(), MusicRight.data(), n);
        for (size_t i = 0; i < n; ++i) {
            out[2 * i] = MusicLeft[i];
            out[2 * i + 1] = MusicRight[i];
        }
        {
            std::lock_guard guard(Lock);
            for (TChannel& c : Channels) {
                if (!c.Playing) continue;
                // A sound with 100 frames left in a block of 1024 adds just those 100; the rest of
                // the block keeps what was there.
                const size_t count = std::min(n, c.Wave->FrameCount() - c.Position);
                const float* in = c.Wave->Samples.data() + 2 * c.Position;
                for (size_t i = 0; i < 2 * count; ++i)
                    out[i] += in[i] * c.Gain;
                c.Position += count;
                // Cleared once the end is reached, so a playing channel has Position below
                // FrameCount and the subtraction above cannot wrap.
                if (c.Position >= c.Wave->FrameCount()) c.Playing = false;
            }
        }
        // Clamped after the whole sum: clamping between channels would make the result depend on
        // their order.
        for (size_t i = 0; i < 2 * n; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        out += 2 * n;
        frames -= n;
    }
}

} // namespace platform::audio
