#include "platform/audio/Wave.h"

#include "rtl/BinaryIO.h"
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

std::string ChunkTag(std::span<const uint8_t> bytes, size_t pos) {
    std::string tag;
    for (size_t i = 0; i < 4; ++i)
        tag += bytes[pos + i] >= 0x20 && bytes[pos + i] < 0x7F ? char(bytes[pos + i]) : '?';
    return tag;
}

// SDL's loader allocates what a chunk claims before it reads, so every size is held against the bytes of the
// file that follow it first: the header's, then each chunk's. SDL reads every chunk that starts before the end
// the header gives (a zero header size, which SDL reads as "to the end of the file", walks the whole file),
// even one that runs past that end. The last chunk may lack its pad byte; fewer than eight bytes after the
// last chunk are left to SDL, which ignores them.
void CheckChunkSizes(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        Fail("not a RIFF WAVE file");
    rtl::TRecordReader r(bytes);
    r.Seek(4);
    const uint32_t riffSize = r.ReadU32();
    if (riffSize > bytes.size() - 8)
        Fail("the RIFF header claims " + std::to_string(riffSize) + " bytes, the file holds " +
             std::to_string(bytes.size() - 8));
    const size_t end = riffSize == 0 ? bytes.size() : 8 + size_t(riffSize);
    for (size_t pos = 12; pos < end && bytes.size() - pos >= 8;) {
        r.Seek(pos + 4);
        const uint32_t size = r.ReadU32();
        const size_t left = bytes.size() - pos - 8;
        if (size > left)
            Fail("chunk \"" + ChunkTag(bytes, pos) + "\" claims " + std::to_string(size) + " bytes, " +
                 std::to_string(left) + " remain");
        pos += 8 + size_t(size) + (size & 1);
    }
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
    CheckChunkSizes(bytes);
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
    // A sound without samples is silent; it has no buffer to copy into.
    if (!wave->Samples.empty()) std::memcpy(wave->Samples.data(), work.data(), wave->Samples.size() * sizeof(float));
    return wave;
}

} // namespace platform::audio
