/*
 * Plays one song at a time through a single fluidsynth synthesiser. Loaded songs are kept under
 * integer handles; Play gives the chosen one a fluidsynth player, Render moves it forward by
 * pulling samples, and the tick callback, which runs inside Render, seeks back to the loop point
 * at the song's end. Without a synthesiser songs can still be loaded, started and stopped, and
 * Render writes silence. One lock guards the songs, the playing pointer and the synthesiser; the
 * methods ending in Locked expect it to be held already.
 */
#include "platform/audio/MidiPlayer.h"

#include "platform/audio/MidiFile.h"
#include "platform/audio/Wave.h"
#include "platform/system/Files.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>

namespace platform::audio {

namespace {
// Synthesiser gain at 100 percent: General MIDI songs at their own levels peak around -10 dB with it, which
// leaves room for the sound effects on top.
constexpr float FullGain = 0.5f;
constexpr int MidiChannels = 16;

// fluidsynth reports soundfont quirks as warnings; only its errors are worth a line.
void QuietenLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

// Releases every note, pedals included, so nothing hangs over a seek or a stop.
void ReleaseAllNotes(fluid_synth_t* synth) {
    for (int ch = 0; ch < MidiChannels; ++ch) {
        fluid_synth_cc(synth, ch, 64, 0); // sustain
        fluid_synth_cc(synth, ch, 66, 0); // sostenuto
        fluid_synth_all_notes_off(synth, ch);
    }
}
} // namespace

// The first candidate that exists wins, so the order is the order of preference.
std::optional<std::string> FindSoundFont() {
    static const char* const Candidates[] = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2", // fluid-soundfont-gm
        "/usr/share/sounds/sf2/TimGM6mb.sf2",   // timgm6mb-soundfont
        "/usr/share/sounds/sf2/default-GM.sf2", // the system's chosen default
        "/usr/share/soundfonts/default.sf2",
    };
    for (const char* path : Candidates)
        if (FileExists(path)) return std::string(path);
    return std::nullopt;
}

struct TMidiPlayer::TFluid {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    ~TFluid() {
        // The synthesiser goes first because it was made from the settings and still refers to
        // them.
        delete_fluid_synth(Synth);
        delete_fluid_settings(Settings);
    }
};

// A song owns its bytes and its player but only borrows the synthesiser, so it has to be destroyed
// before TFluid is.
struct TMidiPlayer::TSong {
    std::vector<uint8_t> Bytes;
    TMidiFileInfo Info;
    uint32_t LoopFileTick = 0;
    int32_t VolumePercent = 100;
    fluid_synth_t* Synth = nullptr;
    fluid_player_t* Player = nullptr; // while the song plays

    void DropPlayer() {
        delete_fluid_player(Player);
        // Cleared so that a later call, such as the destructor's after a stop, deletes nothing
        // twice.
        Player = nullptr;
    }
    ~TSong() { DropPlayer(); }
};

TMidiPlayer::TMidiPlayer(const std::string& soundFont) {
    QuietenLibrary();
    // Only an empty name starts the search; a given path that does not exist is not replaced by a
    // candidate.
    const std::optional<std::string> path = soundFont.empty() ? FindSoundFont() : std::optional(soundFont);
    if (!path || !FileExists(*path)) {
        std::fprintf(stderr, "audio: no General MIDI soundfont found%s%s; music is silent\n", path ? " at " : "",
                     path ? path->c_str() : "");
        return;
    }
    // Built in a local and moved to Fluid only at the end, so a non-null Fluid means a synthesiser
    // with its soundfont loaded.
    auto fluid = std::make_unique<TFluid>();
    fluid->Settings = new_fluid_settings();
    if (fluid->Settings) {
        // The player's clock is the synthesiser's sample count, so rendering offline plays the song exactly.
        fluid_settings_setstr(fluid->Settings, "player.timing-source", "sample");
        // The player's own reset is off because Play resets the synthesiser before each song.
        fluid_settings_setint(fluid->Settings, "player.reset-synth", 0);
        fluid_settings_setnum(fluid->Settings, "synth.sample-rate", MixRate);
        fluid_settings_setint(fluid->Settings, "synth.cpu-cores", 1);
        fluid->Synth = new_fluid_synth(fluid->Settings);
    }
    if (!fluid->Synth || fluid_synth_sfload(fluid->Synth, path->c_str(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "audio: the synthesiser cannot start with %s; music is silent\n", path->c_str());
        return;
    }
    fluid_synth_set_gain(fluid->Synth, FullGain);
    Fluid = std::move(fluid);
}

TMidiPlayer::~TMidiPlayer() {
    std::lock_guard guard(Lock);
    StopLocked();
    // Cleared here, while the synthesiser still exists, because a song's destructor may delete a
    // player attached to it.
    Songs.clear();
}

// Returns 0 with a new handle, or 1 with `handle` untouched. The check and the copy are done
// before the lock is taken, so a long song does not hold up Render.
int32_t TMidiPlayer::Load(std::span<const uint8_t> smf, int32_t& handle) {
    std::string reason;
    auto info = ReadMidiFileInfo(smf, &reason);
    if (!info) {
        std::fprintf(stderr, "audio: song refused: %s\n", reason.c_str());
        return 1;
    }
    auto song = std::make_unique<TSong>();
    song->Bytes.assign(smf.begin(), smf.end());
    song->Info = *info;
    song->Synth = Fluid ? Fluid->Synth : nullptr;
    std::lock_guard guard(Lock);
    handle = NextHandle++;
    if (NextHandle <= 0) NextHandle = 1;
    Songs[handle] = std::move(song);
    return 0;
}

void TMidiPlayer::SetRepeat(int32_t handle, int32_t loopTick) {
    std::lock_guard guard(Lock);
    auto it = Songs.find(handle);
    if (it == Songs.end()) return;
    TSong& song = *it->second;
    // Converts from the caller's loop units to the file's ticks: a loop point two quarters in
    // becomes 960 in a file with 480 ticks per quarter. The product is formed in 64 bits before
    // dividing, and a negative loopTick counts as 0.
    const uint64_t fileTick = uint64_t(std::max(loopTick, 0)) * song.Info.TicksPerQuarter / LoopTicksPerQuarter;
    // A loop point at or past the end would make the callback seek on every tick, so it falls back
    // to the start.
    song.LoopFileTick = fileTick < song.Info.EndTick ? uint32_t(fileTick) : 0;
}

// Takes no lock, since Render already holds it when the player calls this. LoopFileTick is read at
// each pass, so SetRepeat also works on a song that is playing.
int TMidiPlayer::OnTick(void* data, int tick) {
    auto& song = *static_cast<TSong*>(data);
    // A song of length 0 is left alone; it would otherwise seek to its start again and again.
    if (song.Info.EndTick == 0 || uint32_t(tick) < song.Info.EndTick) return FLUID_OK;
    ReleaseAllNotes(song.Synth);
    return fluid_player_seek(song.Player, int(song.LoopFileTick));
}

// An unknown handle returns 1 and leaves the current song running. Playing the current song again
// restarts it from the beginning.
int32_t TMidiPlayer::Play(int32_t handle) {
    std::lock_guard guard(Lock);
    auto it = Songs.find(handle);
    if (it == Songs.end()) return 1;
    StopLocked();
    TSong& song = *it->second;
    Playing = &song;
    // Needs Playing set first, as it takes the volume from that song.
    ApplyGainLocked();
    // Playing stays set without a synthesiser, so IsPlaying reports true although nothing sounds.
    if (!Fluid) return 0;
    // Programs and controllers of the previous song must not carry over.
    fluid_synth_system_reset(Fluid->Synth);
    song.Player = new_fluid_player(Fluid->Synth);
    if (!song.Player || fluid_player_add_mem(song.Player, song.Bytes.data(), song.Bytes.size()) != FLUID_OK ||
        fluid_player_set_tick_callback(song.Player, &TMidiPlayer::OnTick, &song) != FLUID_OK ||
        fluid_player_play(song.Player) != FLUID_OK) {
        song.DropPlayer();
        Playing = nullptr;
        return 1;
    }
    return 0;
}

void TMidiPlayer::SetVolume(int32_t handle, int32_t percent) {
    std::lock_guard guard(Lock);
    auto it = Songs.find(handle);
    if (it == Songs.end()) return;
    it->second->VolumePercent = std::clamp(percent, 0, 100);
    if (Playing == it->second.get()) ApplyGainLocked();
}

// At 50 percent the gain is 0.5 x 50 / 100 = 0.25. The gain belongs to the whole synthesiser, so
// it is set again whenever another song starts.
void TMidiPlayer::ApplyGainLocked() {
    if (Fluid && Playing) fluid_synth_set_gain(Fluid->Synth, FullGain * float(Playing->VolumePercent) / 100.0f);
}

void TMidiPlayer::Stop() {
    std::lock_guard guard(Lock);
    StopLocked();
}

void TMidiPlayer::StopLocked() {
    if (!Playing) return;
    // The player goes before the notes are released, so it cannot start new ones afterwards.
    Playing->DropPlayer();
    Playing = nullptr;
    if (Fluid) ReleaseAllNotes(Fluid->Synth);
}

void TMidiPlayer::Free(int32_t handle) {
    std::lock_guard guard(Lock);
    auto it = Songs.find(handle);
    if (it == Songs.end()) return;
    // Stopped before the erase, which would leave Playing pointing at a destroyed song.
    if (Playing == it->second.get()) StopLocked();
    Songs.erase(it);
}

bool TMidiPlayer::IsPlaying() const {
    std::lock_guard guard(Lock);
    return Playing != nullptr;
}

// In the file's own ticks, not the loop units SetRepeat takes; 0 when no player is running.
int32_t TMidiPlayer::CurrentTick() const {
    std::lock_guard guard(Lock);
    return Playing && Playing->Player ? fluid_player_get_current_tick(Playing->Player) : 0;
}

// Renders even when no song plays, so the tails of released notes can fade out. The lock is held
// for the whole block, and the other methods wait that long.
void TMidiPlayer::Render(float* left, float* right, size_t frames) {
    std::lock_guard guard(Lock);
    if (!Fluid) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    // The synthesiser renders in its own blocks and keeps the remainder, so any frame count keeps time.
    fluid_synth_write_float(Fluid->Synth, int(frames), left, 0, 1, right, 0, 1);
}

} // namespace platform::audio
