// The mixer: eight sound-effect channels and the music, summed into interleaved stereo float frames at
// MixRate. The audio device's callback pulls frames from it; without a device, tests and tools call Render
// themselves and hear what a player would. All operations may be called while another thread renders.
#pragma once

#include "platform/audio/MidiPlayer.h"
#include "platform/audio/Wave.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

class TMixer {
public:
    static constexpr int ChannelCount = 8;

    // `soundFont` as for TMidiPlayer (empty: the installed General MIDI soundfont).
    explicit TMixer(const std::string& soundFont = "");

    // Channel operations; a channel outside 0..7 is ignored. The channel keeps its own reference to the
    // sound, so a sound released by its owner while it plays is heard to its end.
    void Attach(int channel, std::shared_ptr<const TWave> wave); // also stops the channel
    void Stop(int channel);
    // Volume in hundredths of a decibel: 0 full, negative quieter (clamped to -10000..0).
    void SetVolume(int channel, int32_t centibels);
    // Plays the attached sound from its start, once.
    void Play(int channel);
    bool IsPlaying(int channel) const;

    TMidiPlayer& Music() { return MusicPlayer; }

    // Mixes `frames` frames into `out` (2 x frames floats, overwritten) and advances every clock by as much.
    // One thread renders: the device's callback, or the test or tool that has no device.
    void Render(float* out, size_t frames);

    // The linear gain of a volume in hundredths of a decibel: 10^(centibels / 2000).
    static float GainOf(int32_t centibels);

private:
    struct TChannel {
        std::shared_ptr<const TWave> Wave;
        size_t Position = 0;
        bool Playing = false;
        float Gain = 1.0f;
    };
    static constexpr size_t BlockFrames = 1024;

    TMidiPlayer MusicPlayer;
    mutable std::mutex Lock; // guards Channels
    std::array<TChannel, ChannelCount> Channels;
    // Music is rendered into these before the sounds are added (allocated once).
    std::vector<float> MusicLeft, MusicRight;
};

} // namespace platform::audio
