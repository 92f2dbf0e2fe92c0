/*
 * Walks the bytes of a song once without building an event list: the header is checked first, then
 * each track is measured by adding up its delta times, and the largest sum becomes the song's end
 * tick. A cursor over the span does the reading. Its Byte and BigEndian do not check bounds, so a
 * caller asks Has or AtEnd first. The first malformed place ends the walk with a reason and no
 * result.
 */
#include "platform/audio/MidiFile.h"

#include <algorithm>

namespace platform::audio {

namespace {
class TCursor {
public:
    TCursor(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    bool AtEnd() const { return Pos >= Bytes.size(); }
    // Subtracts instead of testing Pos + n, which could wrap for a huge n; this relies on Pos
    // never passing the end.
    bool Has(size_t n) const { return Bytes.size() - Pos >= n; }
    uint8_t Byte() { return Bytes[Pos++]; }
    uint32_t BigEndian(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | Bytes[Pos++];
        return v;
    }
    // A variable-length quantity of at most four bytes; false when it runs past the end or is longer.
    bool VarLen(uint32_t& v) {
        // Seven bits per byte, high bit set on all but the last: 81 48 gives 1, then 1 x 128 + 72
        // = 200.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtEnd()) return false;
            const uint8_t b = Byte();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return false;
        Pos += n;
        return true;
    }
    size_t Pos = 0;

private:
    std::span<const uint8_t> Bytes;
};

// The tick at which the track ends; false with the reason when its events are malformed.
bool TrackEnd(std::span<const uint8_t> track, uint64_t& end, std::string& error) {
    TCursor c(track);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!c.AtEnd()) {
        uint32_t delta;
        if (!c.VarLen(delta)) return error = "bad delta time", false;
        tick += delta;
        if (c.AtEnd()) return error = "event missing after delta time", false;
        uint8_t status = c.Byte();
        if (status == 0xFF) {
            uint32_t length;
            if (!c.Has(1)) return error = "truncated meta event", false;
            const uint8_t type = c.Byte();
            if (!c.VarLen(length) || !c.Skip(length)) return error = "truncated meta event", false;
            running = 0;
            // Bytes after the end-of-track event are ignored; a track without one ends at its last
            // event.
            if (type == 0x2F) break;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!c.VarLen(length) || !c.Skip(length)) return error = "truncated system exclusive event", false;
            running = 0;
        } else if (status >= 0xF1) {
            return error = "system message inside a track", false;
        } else {
            size_t data = (status & 0xE0) == 0xC0 ? 1 : 2; // program change and channel pressure take one byte
            if (status < 0x80) {
                if (!running) return error = "data byte without a running status", false;
                status = running;
                // In 90 3C 40 00 3E 40 the 3E arrives where a status is expected, so 90 is used
                // again and only the 40 is left to skip.
                data = ((status & 0xE0) == 0xC0 ? 1 : 2) - 1; // the byte read was the first data byte
            }
            running = status;
            if (!c.Skip(data)) return error = "truncated channel event", false;
        }
    }
    end = tick;
    return true;
}
} // namespace

std::optional<TMidiFileInfo> ReadMidiFileInfo(std::span<const uint8_t> bytes, std::string* error) {
    std::string reason;
    auto fail = [&](const char* why) -> std::optional<TMidiFileInfo> {
        if (error) *error = why;
        return std::nullopt;
    };
    TCursor c(bytes);
    if (!c.Has(14) || c.BigEndian(4) != 0x4D546864) return fail("not a standard MIDI file");
    const uint32_t headerLength = c.BigEndian(4);
    if (headerLength < 6 || !c.Has(headerLength)) return fail("truncated header");
    const uint32_t format = c.BigEndian(2), tracks = c.BigEndian(2), division = c.BigEndian(2);
    // A header may be longer than the six bytes read above; the rest is passed over.
    c.Skip(headerLength - 6);
    if (format > 1) return fail("only formats 0 and 1 are played");
    if (tracks == 0 || (format == 0 && tracks != 1)) return fail("bad track count");
    if (division == 0 || (division & 0x8000)) return fail("only ticks-per-quarter timing is played");

    uint64_t end = 0;
    for (uint32_t found = 0; found < tracks;) {
        if (!c.Has(8)) return fail("missing track");
        const uint32_t type = c.BigEndian(4), length = c.BigEndian(4);
        if (!c.Has(length)) return fail("truncated track");
        if (type == 0x4D54726B) { // "MTrk"; chunks of other types are skipped
            uint64_t trackEnd;
            // The subspan keeps a damaged event from reading into the next chunk. The cursor
            // itself stays at the chunk's start until the Skip below.
            if (!TrackEnd(bytes.subspan(c.Pos, length), trackEnd, reason)) {
                if (error) *error = reason;
                return std::nullopt;
            }
            // Tracks run side by side from tick 0, so the longest one sets the end.
            end = std::max(end, trackEnd);
            ++found;
        }
        c.Skip(length);
    }
    // The player counts ticks in an int, so a larger end could not be compared or reached.
    if (end > 0x7FFFFFFF) return fail("song too long");
    return TMidiFileInfo{division, uint32_t(end)};
}

} // namespace platform::audio
