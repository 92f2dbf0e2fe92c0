// Songs and sounds of the demo tree, made by program: a small standard MIDI file writer, a RIFF WAV writer,
// and the demo's songs and system sounds built with them. Tests use the same writers for their fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo::audio {

using TBytes = std::vector<uint8_t>;

// One event of a track: its absolute tick and its bytes (status byte first, or FF type ... for a meta event).
struct TMidiEvent {
    uint32_t Tick = 0;
    TBytes Bytes;
};

struct TMidiTrack {
    std::vector<TMidiEvent> Events; // in any order; sorted by tick (stably) when written
    uint32_t EndTick = 0;           // tick of the end-of-track event (at least the last event's tick)

    void NoteOn(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity);
    void NoteOff(uint32_t tick, uint8_t channel, uint8_t key);
    // A note from `tick` for `length` ticks.
    void Note(uint32_t tick, uint32_t length, uint8_t channel, uint8_t key, uint8_t velocity = 100);
    void Program(uint32_t tick, uint8_t channel, uint8_t program);
    void Controller(uint32_t tick, uint8_t channel, uint8_t controller, uint8_t value);
    // Tempo meta event in microseconds per quarter note.
    void Tempo(uint32_t tick, uint32_t microsPerQuarter);
};

// A standard MIDI file: format 0 for one track, else format 1, with `ticksPerQuarter` as its division.
TBytes BuildMidiFile(uint16_t ticksPerQuarter, const std::vector<TMidiTrack>& tracks);

// PCM WAV file from interleaved samples; 8-bit data is unsigned as the format requires, so `samples` holds
// the values to store (0..255 for 8 bits, signed 16-bit values otherwise).
TBytes BuildWaveFile(uint32_t sampleRate, uint16_t bitsPerSample, uint16_t channels,
                     const std::vector<int32_t>& samples);

// The tick unit the music object uses: 384 per quarter note, 1536 per bar of four quarters.
constexpr uint16_t DemoTicksPerQuarter = 384;

// Song n of the demo ("korvalune<n>.mid"): a melody, bass and drums in 4/4, long enough to reach the song's
// loop bar and go a bar beyond it.
TBytes MakeDemoSong(int32_t n);
// Sound n of the demo ("<n>.wav"): 1 cursor, 2 decide, 3 cancel, 4 refusal; any other number a short
// percussive hit of its own pitch. The four system sounds use different formats (8 and 16 bits, mono and
// stereo, 11025 to 44100 Hz) so the tree exercises the conversion to the device format.
TBytes MakeDemoSound(int32_t n);

// Every audio file of the demo tree, with its path below the tree's root ("/"-separated):
//   wave/1.wav .. wave/4.wav          the system sounds, loose
//   data/wave.exd                     the battle's common sounds 100, 110, 119, 120 and 150..153 ("<n>.wav")
//   data/music/korvalune1.mid         song 1, loose (loops from bar 1.5)
//   data/music.exd                    songs 2, 3, 5 and 11 ("korvalune<n>.mid"; 3 is the dungeon's, 5 the
//                                     inn's night, 11 the encounter music)
struct TDemoFile {
    std::string Path;
    TBytes Bytes;
};
std::vector<TDemoFile> DemoAudioFiles();

} // namespace demo::audio
