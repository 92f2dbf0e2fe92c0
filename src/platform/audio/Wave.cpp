#include "platform/audio/Wave.h"

#include "rtl/Exceptions.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace platform::audio {

namespace {
constexpr Uint32 MaxSampleBytes = 32u << 20;

[[noreturn]] void Fail(const std::string& reason) {
    throw rtl::EDataError("WAV data cannot be read: " + reason);
}

struct TWavBuffer {
    Uint8* Data = nullptr;
    Uint32 Length = 0;
    ~TWavBuffer() { SDL_FreeWAV(Data); }
};

} // namespace

std::shared_ptr<const TWave> DecodeWave(std::span<const uint8_t> bytes) {
    if (bytes.empty()) Fail("empty file");
    if (bytes.size() > size_t(INT_MAX)) Fail("file too large");
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) Fail(SDL_GetError());
    SDL_AudioSpec spec{};
    TWavBuffer pcm;
    if (!SDL_LoadWAV_RW(source, 1, &spec, &pcm.Data, &pcm.Length)) Fail(SDL_GetError());
    // Sound effects are short; this keeps the converter's own int sizes far from overflow.
    if (pcm.Length > MaxSampleBytes) Fail("sample data too large");

    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, MixRate);
    if (built < 0) Fail(SDL_GetError());
    // The conversion works in place in a buffer big enough for every intermediate step.
    std::vector<uint8_t> work(size_t(pcm.Length) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(pcm.Data, pcm.Data + pcm.Length, work.begin());
    cvt.buf = work.data();
    cvt.len = int(pcm.Length);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) Fail(SDL_GetError());
    const size_t converted = built == 1 ? size_t(cvt.len_cvt) : size_t(pcm.Length);
    auto wave = std::make_shared<TWave>();
    wave->Samples.resize(converted / sizeof(float) / 2 * 2);
    std::memcpy(wave->Samples.data(), work.data(), wave->Samples.size() * sizeof(float));
    return wave;
}

} // namespace platform::audio
