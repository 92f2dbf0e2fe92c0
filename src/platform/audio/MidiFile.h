// Checks a standard MIDI file before the synthesiser's player gets it, and finds what the loop needs: the
// file's ticks per quarter note and the tick at which the song ends (the last end-of-track of all tracks).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::audio {

struct TMidiFileInfo {
    uint32_t TicksPerQuarter = 0;
    uint32_t EndTick = 0;
};

// Nothing (and the reason in `error`) when the bytes are not a complete format 0 or 1 file with
// ticks-per-quarter timing.
std::optional<TMidiFileInfo> ReadMidiFileInfo(std::span<const uint8_t> bytes, std::string* error = nullptr);

} // namespace platform::audio
