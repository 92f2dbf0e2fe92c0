// The music player: songs (standard MIDI files, from memory) played on libfluidsynth with a General MIDI
// soundfont. The song clock runs on the rendered samples, so a song advances exactly as far as the mixer has
// rendered it, with or without a device. When a song ends it goes on from its loop tick: all notes are
// released at the seek, and programs and controllers are replayed up to the loop tick.
// Without a soundfont (or synthesiser) everything works and nothing sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

// The General MIDI soundfont to use: the first of the known Debian ones that is installed, the larger first.
std::optional<std::string> FindSoundFont();

class TMidiPlayer {
public:
    // Tick unit of the loop point: 384 ticks per quarter note, 1536 per bar of four quarters.
    static constexpr uint32_t LoopTicksPerQuarter = 384;

    // `soundFont` empty: FindSoundFont. When the synthesiser cannot start, one line goes to standard error.
    explicit TMidiPlayer(const std::string& soundFont = "");
    ~TMidiPlayer();
    TMidiPlayer(const TMidiPlayer&) = delete;
    TMidiPlayer& operator=(const TMidiPlayer&) = delete;

    // True when songs are heard (a synthesiser with a soundfont exists).
    bool Audible() const { return Fluid != nullptr; }

    // 0 and a handle (never 0) when the bytes are a playable MIDI file; any other result is a failure.
    int32_t Load(std::span<const uint8_t> smf, int32_t& handle);
    // Where the song goes on when it ends, in the 384-per-quarter unit (scaled to the file's own ticks); a
    // point at or past the song's end loops from the start.
    void SetRepeat(int32_t handle, int32_t loopTick);
    // Starts the song from its beginning (stopping any other); 0 when it plays.
    int32_t Play(int32_t handle);
    // The song's volume in percent (0..100), a linear gain; kept with the song.
    void SetVolume(int32_t handle, int32_t percent);
    // Stops whatever plays; sounding notes are released.
    void Stop();
    // Releases the song (stopping it when it plays).
    void Free(int32_t handle);

    bool IsPlaying() const;
    // The song position in the file's own ticks (0 when nothing plays).
    int32_t CurrentTick() const;
    // Renders `frames` frames of music into the two buffers (overwriting them); called by the mixer.
    void Render(float* left, float* right, size_t frames);

private:
    struct TSong;
    struct TFluid;
    static int OnTick(void* song, int tick);
    void StopLocked();
    void ApplyGainLocked();

    mutable std::mutex Lock;
    std::unique_ptr<TFluid> Fluid; // nullptr when silent
    std::map<int32_t, std::unique_ptr<TSong>> Songs;
    TSong* Playing = nullptr;
    int32_t NextHandle = 1;
};

} // namespace platform::audio
