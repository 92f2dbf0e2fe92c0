/*
 * Keeps one song loaded in the MIDI player and the numbered sounds decoded in memory, and plays
 * both at the percent of the volume options. SetMidiFile reads a song and loads it under a handle,
 * StartBGM sets its loop tick and plays it, and PlayBGM does both. A sound has to be in its slot
 * through LoadWave before PlaySound can attach it to a mixer channel. Update runs once a frame: it
 * carries out volume requests and refreshes the playing flags that PlaySoundPriority chooses by.
 */
#include "audio/uMusic.h"

#include "core/Folders.h"
#include "core/QDArc.h"
#include "core/uError.h"
#include "platform/system/Files.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace audio {

const rtl::Array1<float, 1, 35> BgmLoopBars = {{{1.5f, 1, 0, 0, 2, 0, 0, 0, 0, 0, 14, 10, 9, 9, 23, 17, 18, 0,
                                                 0,    0, 1, 1, 0, 0, 0, 1, 2, 1, 2,  9,  3, 1, 1,  0,  5}}};
const rtl::Array1<int32_t, 1, 11> VolumeLevels = {{{0, 30, 40, 50, 60, 70, 80, 85, 90, 95, 100}}};

int32_t BgmLoopTick(int32_t song) {
    if (!BgmLoopBars.InRange(song) || BgmLoopBars[song] == 0) return 0;
    // A bar is 4 * 4 * 96 = 1536 ticks and bars count from 1: song 1 with 1.5 gives 0.5 * 1536 =
    // 768, song 11 with 14 gives 13 * 1536 = 19968.
    return int32_t(rtl::Trunc((BgmLoopBars[song] - 1) * 4 * 4 * 96));
}

int32_t VolumeLevelOf(int32_t option) {
    // The clamp keeps a stray option byte inside the table: 0 reads entry 1, which is 0 percent
    // and means off, and 200 reads entry 11, 100 percent.
    return VolumeLevels[std::clamp(option, 1, 11)];
}

std::string SongFileName(int32_t n) {
    return "korvalune" + std::to_string(n) + ".mid";
}

bool SongExists(int32_t n) {
    if (n < 1) return false;
    if (platform::ResolvePath(core::MusicDir + SongFileName(n))) return true;
    return core::HasQDAEntry(core::DataDir + "music.exd", SongFileName(n));
}

std::string SoundFileName(int32_t n) {
    return std::to_string(n) + ".wav";
}

bool SoundExists(int32_t n) {
    if (platform::ResolvePath(core::WaveDir + SoundFileName(n))) return true;
    return core::HasQDAEntry(core::DataDir + "wave.exd", SoundFileName(n));
}

namespace {
constexpr int32_t FirstBattleWave = 100;
constexpr int32_t DefaultVolumeOption = 8;

const std::string& ArchiveReadMessage() {
    static const std::string text = rtl::SJ("アーカイブからの読み込み時にエラーが発生しました。");
    return text;
}

int32_t OptionValue(const uint8_t* option) {
    return option ? *option : DefaultVolumeOption;
}
} // namespace

TMusicInfo::TMusicInfo(TVolumeOptions options, platform::audio::TMixer& mixer) : Options(options), Mixer(mixer) {
    for (int32_t n = 1; n <= 4; ++n)
        LoadWave(n);
}

TMusicInfo::~TMusicInfo() {
    // The mixer is held by reference and lives on, so the song and the attached sounds have to be
    // taken out of it by hand.
    if (BgmHandle != 0) Mixer.Music().Free(BgmHandle);
    Mixer.Music().Stop();
    // Freeing the sounds stops them, as releasing the sound objects did.
    for (int ch = 0; ch < platform::audio::TMixer::ChannelCount; ++ch)
        Mixer.Attach(ch, nullptr);
}

int32_t TMusicInfo::MusicLevel() const {
    return VolumeLevelOf(OptionValue(Options.MusicVolume));
}
int32_t TMusicInfo::SoundLevel() const {
    return VolumeLevelOf(OptionValue(Options.SoundVolume));
}

bool TMusicInfo::ReadSong(int32_t n, std::vector<uint8_t>& bytes) {
    const std::string name = SongFileName(n);
    if (auto path = platform::ResolvePath(core::MusicDir + name)) {
        // A loose file that cannot be read is refused by the player like a bad one.
        bytes = platform::ReadWholeFile(*path).value_or(std::vector<uint8_t>{});
        return true;
    }
    core::SetErrorContext(this, "SetMidiFile", ArchiveReadMessage());
    auto archive = platform::ResolvePath(core::DataDir + "music.exd");
    if (!archive) return false;
    // A damaged archive or a missing member raises, and the frame guard reports it with the context above.
    bytes = core::LoadQDAEntry(*archive, name);
    return true;
}

void TMusicInfo::SetMidiFile(int32_t n) {
    if (n == 0) {
        // The song stays loaded until the next load frees it. The error context is left alone: the reports
        // call this while they read the context of the failure they show.
        CurrentBgm = 0;
        BgmPlaying = false;
        return;
    }
    core::TErrorScope scope(this, "SetMidiFile", core::GeneralErrorMessage());
    std::vector<uint8_t> bytes;
    // The bytes are read even when song n is already current, so a file that has gone missing is
    // still reported and clears CurrentBgm.
    if (!ReadSong(n, bytes)) {
        core::ReportMusicNotFound(n);
        CurrentBgm = 0;
        BgmPlaying = false;
        return;
    }
    if (n == CurrentBgm) return;
    // The test is on the handle because SetMidiFile(0) clears CurrentBgm but leaves its song
    // loaded; the player is stopped before that song is freed.
    if (BgmHandle != 0) {
        StopBGM();
        Mixer.Music().Free(BgmHandle);
        BgmHandle = 0;
    }
    CurrentBgm = n;
    if (Mixer.Music().Load(bytes, BgmHandle) != 0) {
        BgmHandle = 0;
        CurrentBgm = 0;
        BgmPlaying = false;
        core::ReportMusicNotFound(n);
    }
}

void TMusicInfo::PlayBGM(int32_t n) {
    if (n == 0) {
        CurrentBgm = 0;
        StopBGM();
        return;
    }
    // The current song is not read again, and StartBGM leaves it alone while it plays, so repeated
    // calls do not restart it.
    if (n != CurrentBgm) {
        SetMidiFile(n);
        if (CurrentBgm == 0) return;
    }
    StartBGM();
}

void TMusicInfo::StartBGM() {
    // At volume 0 nothing starts and BgmPlaying stays false, which lets a later volume request
    // start the song through Update.
    if (MusicLevel() == 0 || BgmPlaying) return;
    Mixer.Music().Stop();
    if (CurrentBgm != 0) {
        Mixer.Music().SetRepeat(BgmHandle, BgmLoopTick(CurrentBgm));
        if (Mixer.Music().Play(BgmHandle) == 0) BgmPlaying = true;
    }
    ApplyBGMVolume();
}

void TMusicInfo::StopBGM() {
    Mixer.Music().Stop();
    BgmPlaying = false;
}

void TMusicInfo::ApplyBGMVolume() {
    Mixer.Music().SetVolume(BgmHandle, MusicLevel());
}

// SetMidiFile(0) only forgets the song and does not stop the player, so StopBGM has to follow.
void TMusicInfo::StopForReport() {
    SetMidiFile(0);
    StopBGM();
}

void TMusicInfo::LoadWave(int32_t n) {
    if (!Waves.InRange(n) || Waves[n]) return;
    const std::string name = SoundFileName(n);
    try {
        std::vector<uint8_t> bytes;
        if (auto path = platform::ResolvePath(core::WaveDir + name)) {
            bytes = platform::ReadWholeFile(*path).value_or(std::vector<uint8_t>{});
        } else if (auto archive = platform::ResolvePath(core::DataDir + "wave.exd")) {
            bytes = core::LoadQDAEntry(*archive, name);
        } else {
            std::fprintf(stderr, "sound %d: neither %s%s nor %swave.exd exists\n", n, core::WaveDir.c_str(),
                         name.c_str(), core::DataDir.c_str());
            return;
        }
        Waves[n] = platform::audio::DecodeWave(bytes);
    } catch (const rtl::Exception& e) {
        // A sound that cannot be loaded leaves its slot empty, and an empty slot never plays.
        std::fprintf(stderr, "sound %d: %s\n", n, rtl::SjisToUtf8(e.Message).c_str());
    }
}

void TMusicInfo::FreeWave(int32_t n) {
    if (Waves.InRange(n)) Waves[n].reset();
}

void TMusicInfo::PlaySound(int32_t n, int32_t channel) {
    const int32_t level = SoundLevel();
    if (level == 0 || !Waves.InRange(n) || !Waves[n] || !Channels.InRange(channel)) return;
    Mixer.Attach(channel, Waves[n]);
    Mixer.Stop(channel);
    // While muted the sound is attached but not played; the channel record and the frame's list
    // are filled all the same.
    if (!SoundsMuted) {
        // 100 percent gives 0, 85 gives -750 and 30 gives -3500.
        Mixer.SetVolume(channel, (level - 100) * 50);
        Mixer.Play(channel);
    }
    Channels[channel].Sound = n;
    // Set here and not left to the next Update, so that a second sound in the same frame finds
    // this channel taken.
    Channels[channel].Playing = true;
    if (PlayedCount < PlayedCapacity) PlayedThisFrame[size_t(PlayedCount++)] = TPlayedSound{n, channel};
}

int32_t TMusicInfo::PlaySoundPriority(int32_t n, int32_t priority) {
    if (!Waves.InRange(n) || !Waves[n]) return -1;
    int32_t taken = -1, lowest = -1;
    for (int32_t ch = 1; ch <= 7; ++ch) {
        if (!Channels[ch].Playing) {
            taken = ch;
            break;
        }
        if (lowest < 0 || Channels[ch].Priority < Channels[lowest].Priority) lowest = ch;
    }
    if (taken < 0) {
        // All seven channels are busy here, so lowest is set. With priorities 5, 3, 3, 7, 7, 7, 7
        // it is channel 2, the first of the equals: a request of priority 3 replaces its sound,
        // one of 2 is refused.
        if (Channels[lowest].Priority > priority) return -1;
        taken = lowest;
    }
    PlaySound(n, taken);
    Channels[taken].Priority = priority;
    return taken;
}

void TMusicInfo::LoadWaveSet(const TWaveSet& set) {
    for (int32_t n = FirstBattleWave; n <= MaxWave; ++n)
        if (set[size_t(n)]) LoadWave(n);
}

// Sounds 1 to 99 stay loaded, among them the four the constructor loads.
void TMusicInfo::FreeWaveSet() {
    for (int32_t n = FirstBattleWave; n <= MaxWave; ++n)
        Waves[n].reset();
}

// Each sound takes the sound volume when it starts, so a change needs no work here.
void TMusicInfo::ApplySoundVolume() {}

void TMusicInfo::Update() {
    // Once a frame, before the scene runs: the record of the frame's sounds starts afresh.
    PlayedCount = 0;
    // The option can drop to 0 while the song plays; clearing BgmPlaying makes a later volume
    // request start the song again instead of only setting its volume.
    if (BgmPlaying && MusicLevel() == 0) StopBGM();
    if (BgmVolumeRequest) {
        if (!BgmPlaying)
            StartBGM();
        else
            ApplyBGMVolume();
        BgmVolumeRequest = false;
    }
    for (int32_t ch = 0; ch <= 7; ++ch)
        Channels[ch].Playing = Mixer.IsPlaying(ch);
    if (SoundVolumeRequest) {
        ApplySoundVolume();
        SoundVolumeRequest = false;
    }
}

} // namespace audio
