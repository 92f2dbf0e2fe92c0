/*
 * Synthesises the demo's music and sound effects in memory and returns them as files with paths
 * relative to the tree. Songs are collected as events in TMidiTrack objects, which BuildMidiFile
 * sorts and encodes into track chunks; sounds are computed as floating-point samples, scaled by
 * Encode and wrapped by BuildWaveFile. DemoAudioFiles decides which results become files of their
 * own and which go into the two archives. MIDI numbers are written high byte first and WAVE
 * numbers low byte first, hence the two sets of Put helpers.
 */
#include "DemoAudio.h"

#include "audio/uMusic.h"
#include "core/QDAPack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo::audio {

namespace {
void PutU16(TBytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(TBytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
void PutBigU16(TBytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void PutBigU32(TBytes& b, uint32_t v) {
    PutBigU16(b, v >> 16);
    PutBigU16(b, v & 0xFFFF);
}
void PutTag(TBytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

// Writes seven bits per byte, highest group first, with the top bit set on each byte but the last.
// 480 is 3 * 128 + 96, so it becomes 0x83 0x60. Five groups hold any 32-bit value, and zero still
// gives one byte.
void PutVarLen(TBytes& b, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n > 1)
        b.push_back(groups[--n] | 0x80);
    b.push_back(groups[0]);
}

TBytes EncodeTrack(const TMidiTrack& track) {
    std::vector<TMidiEvent> events = track.Events;
    // Notes are added as on/off pairs, so events may be out of time order, and the unsigned deltas
    // below need rising ticks. The stable sort keeps events of one tick in the order they were
    // added, so a program change added first still precedes its note.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.Tick < b.Tick; });
    TBytes body;
    uint32_t now = 0;
    for (const auto& e : events) {
        PutVarLen(body, e.Tick - now);
        now = e.Tick;
        // Meta events are stored without their length, which is put in here: the tempo event FF 51
        // 07 A1 20 is written as FF 51 03 07 A1 20.
        if (e.Bytes.size() >= 2 && e.Bytes[0] == 0xFF) {
            // Meta event: type, length, data.
            body.push_back(0xFF);
            body.push_back(e.Bytes[1]);
            PutVarLen(body, uint32_t(e.Bytes.size() - 2));
            body.insert(body.end(), e.Bytes.begin() + 2, e.Bytes.end());
        } else {
            body.insert(body.end(), e.Bytes.begin(), e.Bytes.end());
        }
    }
    // The end is never placed before the last event; otherwise the subtraction would wrap to a
    // huge delta.
    PutVarLen(body, std::max(track.EndTick, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    TBytes chunk;
    PutTag(chunk, "MTrk");
    PutBigU32(chunk, uint32_t(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}
} // namespace

void TMidiTrack::NoteOn(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity) {
    Events.push_back({tick, {uint8_t(0x90 | channel), key, velocity}});
}
void TMidiTrack::NoteOff(uint32_t tick, uint8_t channel, uint8_t key) {
    Events.push_back({tick, {uint8_t(0x80 | channel), key, 0x40}});
}
// Of the methods that add events, this one alone moves EndTick; the others leave it as it is.
void TMidiTrack::Note(uint32_t tick, uint32_t length, uint8_t channel, uint8_t key, uint8_t velocity) {
    NoteOn(tick, channel, key, velocity);
    NoteOff(tick + length, channel, key);
    EndTick = std::max(EndTick, tick + length);
}
void TMidiTrack::Program(uint32_t tick, uint8_t channel, uint8_t program) {
    Events.push_back({tick, {uint8_t(0xC0 | channel), program}});
}
void TMidiTrack::Controller(uint32_t tick, uint8_t channel, uint8_t controller, uint8_t value) {
    Events.push_back({tick, {uint8_t(0xB0 | channel), controller, value}});
}
// The tempo takes three bytes, so microsPerQuarter must stay below 2^24.
void TMidiTrack::Tempo(uint32_t tick, uint32_t microsPerQuarter) {
    Events.push_back(
        {tick,
         {0xFF, 0x51, uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8), uint8_t(microsPerQuarter)}});
}

TBytes BuildMidiFile(uint16_t ticksPerQuarter, const std::vector<TMidiTrack>& tracks) {
    TBytes file;
    PutTag(file, "MThd");
    PutBigU32(file, 6);
    // Format 0 is a single track; format 1 is several tracks played together.
    PutBigU16(file, tracks.size() == 1 ? 0 : 1);
    PutBigU16(file, uint32_t(tracks.size()));
    PutBigU16(file, ticksPerQuarter);
    for (const auto& t : tracks) {
        TBytes chunk = EncodeTrack(t);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// Samples are interleaved by channel. Eight-bit samples are unsigned with silence at 128, and any
// other depth is written as signed 16-bit, so bitsPerSample should be 8 or 16.
TBytes BuildWaveFile(uint32_t sampleRate, uint16_t bitsPerSample, uint16_t channels,
                     const std::vector<int32_t>& samples) {
    const uint32_t bytesPerSample = bitsPerSample / 8;
    const uint32_t dataSize = uint32_t(samples.size()) * bytesPerSample;
    TBytes file;
    PutTag(file, "RIFF");
    // The RIFF size leaves out its own eight-byte header but counts the pad byte, whereas the data
    // chunk's size doesn't. With 1103 data bytes this is 36 + 1103 + 1 = 1140.
    PutU32(file, 4 + 8 + 16 + 8 + dataSize + (dataSize & 1));
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    PutU32(file, 16);
    PutU16(file, 1); // PCM
    PutU16(file, channels);
    PutU32(file, sampleRate);
    PutU32(file, sampleRate * channels * bytesPerSample);
    PutU16(file, channels * bytesPerSample);
    PutU16(file, bitsPerSample);
    PutTag(file, "data");
    PutU32(file, dataSize);
    for (int32_t s : samples) {
        if (bytesPerSample == 1)
            file.push_back(uint8_t(std::clamp(s, 0, 255)));
        else
            PutU16(file, uint16_t(int16_t(std::clamp(s, -32768, 32767))));
    }
    if (dataSize & 1) file.push_back(0);
    return file;
}

// The root note is 60 plus (n * 5) % 12: song 1 starts from 65, song 2 from 70 and song 3 from 63.
// As 5 and 12 share no factor, twelve songs in a row all differ.
TBytes MakeDemoSong(int32_t n) {
    constexpr uint32_t Quarter = DemoTicksPerQuarter, Bar = 4 * Quarter;
    // The song reaches one bar past its loop point, and is at least four bars long.
    const uint32_t loopTick = uint32_t(::audio::BgmLoopTick(n));
    // A loop point exactly four bars in gives 4 + 1 = 5 bars; one tick later the rounding up gives
    // 6.
    const uint32_t bars = std::max<uint32_t>(4, (loopTick + Bar - 1) / Bar + 1);
    // Each song number gets its own key, so songs can be told apart by ear.
    const uint8_t root = uint8_t(60 + (n * 5) % 12);
    static constexpr uint8_t Steps[] = {0, 4, 7, 12, 7, 4, 2, 5};
    static constexpr int8_t BassSteps[] = {0, -5, -3, -7};

    TMidiTrack conductor, melody, bass, drums;
    conductor.Tempo(0, 500000); // 120 quarters per minute
    melody.Program(0, 0, 80);   // square lead
    bass.Program(0, 1, 33);     // finger bass
    melody.Controller(0, 0, 7, 96);
    for (uint32_t bar = 0; bar < bars; ++bar) {
        const uint32_t at = bar * Bar;
        // Eight eighth notes a bar, each released 24 ticks early to separate it from the next. The
        // pattern starts one step later in each bar, so bar 1 begins with Steps[1], four semitones
        // above the root.
        for (uint32_t i = 0; i < 8; ++i)
            melody.Note(at + i * Quarter / 2, Quarter / 2 - 24, 0, uint8_t(root + Steps[(i + bar) % 8]), 90);
        bass.Note(at, Bar - Quarter / 4, 1, uint8_t(root - 24 + BassSteps[bar % 4]), 100);
        // Channel 9, counted from zero, is General MIDI's percussion channel, where 36 is a bass
        // drum and 38 a snare.
        for (uint32_t beat = 0; beat < 4; ++beat)
            drums.Note(at + beat * Quarter, Quarter / 4, 9, beat % 2 == 0 ? 36 : 38, 100);
    }
    // Without this the tracks would end at different ticks: the conductor at its default end and
    // the melody 24 ticks before the bar line.
    for (TMidiTrack* t : {&conductor, &melody, &bass, &drums})
        t->EndTick = bars * Bar;
    return BuildMidiFile(DemoTicksPerQuarter, {conductor, melody, bass, drums});
}

namespace {
// Samples of a tone sweeping from `from` to `to` Hz with a short attack and a linear decay, in -1..1.
std::vector<double> Sweep(uint32_t rate, double seconds, double from, double to, bool square) {
    const size_t count = size_t(rate * seconds);
    std::vector<double> out(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / double(count);
        // Phase is summed in cycles, sample by sample, so the wave stays continuous while the
        // frequency moves.
        phase += (from + (to - from) * t) / rate;
        const double wave =
            square ? (std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0) : std::sin(2 * std::numbers::pi * phase);
        // The attack takes 2 ms, about 44 samples at 22050 Hz, so the tone doesn't start with a
        // click.
        const double envelope = std::min(1.0, double(i) / (rate * 0.002)) * (1.0 - t);
        out[i] = 0.6 * wave * envelope;
    }
    return out;
}

// `right` is read only for a second channel, and must then be at least as long as `left`.
TBytes Encode(uint32_t rate, uint16_t bits, uint16_t channels, const std::vector<double>& left,
              const std::vector<double>& right) {
    std::vector<int32_t> samples;
    for (size_t i = 0; i < left.size(); ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            const double v = c == 0 ? left[i] : right[i];
            // Sweep peaks at 0.6, which gives at most 204 in 8 bits and 19660 in 16.
            samples.push_back(bits == 8 ? int32_t(std::lround(128 + v * 127)) : int32_t(std::lround(v * 32767)));
        }
    }
    return BuildWaveFile(rate, bits, channels, samples);
}
} // namespace

TBytes MakeDemoSound(int32_t n) {
    switch (n) {
    case 1: { // cursor: a short high blip, 8-bit mono
        auto s = Sweep(22050, 0.05, 1800, 1600, false);
        return Encode(22050, 8, 1, s, s);
    }
    case 2: { // decide: a rising two-step chime, 16-bit mono
        auto a = Sweep(44100, 0.08, 880, 880, false), b = Sweep(44100, 0.12, 1320, 1320, false);
        a.insert(a.end(), b.begin(), b.end());
        return Encode(44100, 16, 1, a, a);
    }
    case 3: { // cancel: a falling tone, 16-bit stereo, slightly wider on the right
        auto l = Sweep(22050, 0.15, 900, 400, false), r = Sweep(22050, 0.15, 905, 402, false);
        return Encode(22050, 16, 2, l, r);
    }
    case 4: { // refusal: a low buzz, 8-bit stereo
        auto s = Sweep(11025, 0.2, 140, 120, true);
        return Encode(11025, 8, 2, s, s);
    }
    default: { // battle and event sounds: a short hit whose pitch follows the number
        // Sound 100 starts at 200 + 36 * 30 = 1280 Hz and falls towards 80 Hz.
        auto s = Sweep(22050, 0.12, 200 + (n % 64) * 30.0, 80, true);
        return Encode(22050, 16, 1, s, s);
    }
    }
}

std::vector<TDemoFile> DemoAudioFiles() {
    std::vector<TDemoFile> files;
    for (int32_t n = 1; n <= 4; ++n)
        files.push_back({"wave/" + std::to_string(n) + ".wav", MakeDemoSound(n)});
    // Entries in the archives carry bare file names; only the files in the returned list have
    // folders.
    std::vector<core::TQDAPackEntry> sounds, songs;
    for (int32_t n : {100, 110, 119, 120, 150, 151, 152, 153})
        sounds.push_back({std::to_string(n) + ".wav", MakeDemoSound(n)});
    for (int32_t n : {2, 3, 5, 11})
        songs.push_back({"korvalune" + std::to_string(n) + ".mid", MakeDemoSong(n)});
    files.push_back({"data/wave.exd", core::BuildQDAArchive(sounds, true)});
    files.push_back({"data/music/korvalune1.mid", MakeDemoSong(1)});
    files.push_back({"data/music.exd", core::BuildQDAArchive(songs, true)});
    return files;
}

} // namespace demo::audio
