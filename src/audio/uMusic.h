// Music and sound effects: one MIDI song at a time, looped from its loop bar, and WAV sounds in numbered slots
// played on eight channels (channel 0 for menus, 1..7 by priority for battle sounds), at the volumes of the
// two volume options. Songs and sounds come from loose files or from their archives, always from memory.
#pragma once

#include "platform/audio/AudioDevice.h"
#include "rtl/Array1.h"
#include "rtl/Object.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

namespace audio {

// Bar at which song n (1..35) loops back, counted from 1; 0 loops from the start.
extern const rtl::Array1<float, 1, 35> BgmLoopBars;
// Volume in percent of the volume options 1..11.
extern const rtl::Array1<int32_t, 1, 11> VolumeLevels;

// Loop tick of song n at 1536 ticks per bar; songs without a loop entry loop from the start.
int32_t BgmLoopTick(int32_t song);
// The percent of a volume option; an option byte outside 1..11 counts as the nearest valid one.
int32_t VolumeLevelOf(int32_t option);

// "korvalune<n>.mid": song n's file in the music folder and its member in the data folder's "music.exd".
std::string SongFileName(int32_t n);
// Song n is in the data tree: its loose file, else its member in a readable "music.exd". Numbers below 1 name
// no song.
bool SongExists(int32_t n);
// "<n>.wav": sound n's file in the wave folder and its member in the data folder's "wave.exd".
std::string SoundFileName(int32_t n);
// Sound n is in the data tree, found as LoadWave finds it.
bool SoundExists(int32_t n);

struct TSoundChannel {
    int32_t Sound = 0;    // number last started on the channel
    int32_t Priority = 0; // priority it was started with
    int32_t Spare = 0;
    bool Playing = false; // refreshed from the mixer once per frame
};

// Where the music object reads the two volume options (1..11); the root object points these at its options.
struct TVolumeOptions {
    const uint8_t* MusicVolume = nullptr;
    const uint8_t* SoundVolume = nullptr;
};

// A sound started in the current frame, and where.
struct TPlayedSound {
    int32_t Sound = 0;
    int32_t Channel = 0;
};

class TMusicInfo : public rtl::TObject {
public:
    static constexpr int32_t MaxWave = 255;
    static constexpr int32_t PlayedCapacity = 16;
    using TWaveSet = std::bitset<256>;

    // Loads sounds 1..4 and opens the player. Folders come from core::WaveDir, MusicDir and DataDir.
    explicit TMusicInfo(TVolumeOptions options, platform::audio::TMixer& mixer = platform::audio::SharedMixer());
    ~TMusicInfo() override;
    TMusicInfo(const TMusicInfo&) = delete;
    TMusicInfo& operator=(const TMusicInfo&) = delete;

    void SetMidiFile(int32_t n);
    void PlayBGM(int32_t n);
    void StartBGM();
    void StopBGM();
    void ApplyBGMVolume();

    void LoadWave(int32_t n);
    // Releases sound n; a channel playing it plays it to its end.
    void FreeWave(int32_t n);
    void PlaySound(int32_t n, int32_t channel);
    // Plays on the first idle channel of 1..7, else on the one of lowest priority when that is not above
    // `priority`; the channel taken, or -1 when nothing plays.
    int32_t PlaySoundPriority(int32_t n, int32_t priority);
    void LoadWaveSet(const TWaveSet& set);
    void FreeWaveSet();
    void ApplySoundVolume();
    void Update();

    // What the failure reports do to the music before a box (core::ErrorHooks().StopMusic): the song stops.
    void StopForReport();

    int32_t CurrentBgm = 0;
    bool BgmPlaying = false;
    int32_t BgmHandle = 0; // the player's handle of the loaded song, 0 for none
    bool BgmVolumeRequest = false;
    bool SoundVolumeRequest = false;
    bool SoundsMuted = false;
    rtl::Array1<std::shared_ptr<const platform::audio::TWave>, 1, MaxWave> Waves;
    rtl::Array1<TSoundChannel, 0, 7> Channels;
    // The sounds started since the frame's Update, in order (the state dump shows them); past the capacity a frame's
    // further sounds are not listed.
    std::array<TPlayedSound, PlayedCapacity> PlayedThisFrame{};
    int32_t PlayedCount = 0;

private:
    int32_t MusicLevel() const;
    int32_t SoundLevel() const;
    // The song's bytes from its loose file or "music.exd"; false when neither file exists.
    bool ReadSong(int32_t n, std::vector<uint8_t>& bytes);

    TVolumeOptions Options;
    platform::audio::TMixer& Mixer;
};

} // namespace audio
