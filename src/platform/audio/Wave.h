// Sound effects decoded once into the mixer's format (interleaved stereo float frames at MixRate), so the
// mixer only adds samples. Decoding takes the WAV file from memory; nothing is written to disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::audio {

// Frames per second of the mixer, the music synthesiser and the audio device.
constexpr int MixRate = 44100;

struct TWave {
    std::vector<float> Samples; // left, right, left, right, ...
    size_t FrameCount() const { return Samples.size() / 2; }
};

// Decodes a WAV file (PCM 8 or 16 bits, mono or stereo, any rate; the other encodings SDL reads as well) and
// converts it to the mixer's format. A file that is not a readable WAV raises rtl::EDataError with the reason,
// among them one whose RIFF sizes claim more bytes than it holds (refused before anything is decoded).
std::shared_ptr<const TWave> DecodeWave(std::span<const uint8_t> bytes);

} // namespace platform::audio
