/*
 * Checks what ReadMidiFileInfo reports for well-formed files and that it refuses damaged ones with
 * a reason. The files come from the demo generator or are spelled out byte by byte where a test
 * needs an exact encoding.
 */
#include "platform/audio/MidiFile.h"
#include "mkdemo/audio/DemoAudio.h"

#include <gtest/gtest.h>

using namespace demo::audio;
using platform::audio::ReadMidiFileInfo;

TEST(MidiFileInfo, EndIsTheLastEndOfTrackOfAllTracks) {
    TMidiTrack a, b;
    a.Note(0, 100, 0, 60);
    a.EndTick = 1536;
    b.Note(2000, 50, 1, 64);
    b.EndTick = 2100; // ends after its last note-off
    auto info = ReadMidiFileInfo(BuildMidiFile(96, {a, b}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->TicksPerQuarter, 96u);
    EXPECT_EQ(info->EndTick, 2100u);
}

TEST(MidiFileInfo, RunningStatusAndMetaEventsAreWalked) {
    // Note on, then two more notes in running status, a text meta event and the end at tick 300.
    const std::vector<uint8_t> track = {0x00, 0x90, 60, 100, 0x10, 64,  100,  0x10, 67,   100,  0x00,
                                        0xFF, 0x01, 3,  'a', 'b',  'c', 0x82, 0x0C, 0xFF, 0x2F, 0x00};
    // The division 0x01 0x80 is 384 ticks per quarter. The track length is written into the last
    // byte alone, which holds as long as the track stays below 256 bytes; it has 22.
    std::vector<uint8_t> file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0x01, 0x80, 'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    auto info = ReadMidiFileInfo(file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->TicksPerQuarter, 384u);
    // The deltas are 0, 0x10, 0x10, 0 and the two-byte quantity 0x82 0x0C, which is 2 * 128 + 12 =
    // 268 (0x10C); together 300.
    EXPECT_EQ(info->EndTick, 0x20u + 0x10Cu);
}

TEST(MidiFileInfo, DamagedOrUnplayableFilesAreRefused) {
    TMidiTrack t;
    t.Note(0, 384, 0, 60);
    const auto good = BuildMidiFile(384, {t});
    // Offsets into the header: the format's low byte is at 9, the track count at 10-11 and the
    // division at 12-13. Patching 9 with {1, 0, 2} thus announces two tracks where the file has
    // one.
    auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        auto copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + offset);
        return copy;
    };
    // After the delta 0x00 the track goes straight to data byte 60, with no earlier status to
    // apply to it.
    const std::vector<uint8_t> stray = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0,    0,  1,  0,
                                        96,  'M', 'T', 'r', 'k', 0, 0, 0, 3, 0x00, 60, 100};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}},
        {"format 2", patched(9, {2})},
        {"SMPTE timing", patched(12, {0xE7, 0x28})},
        {"no tracks", patched(10, {0, 0})},
        {"track missing", patched(9, {1, 0, 2})},
        {"track cut short", std::vector<uint8_t>(good.begin(), good.end() - 4)},
        {"data byte without running status", stray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(ReadMidiFileInfo(c.bytes, &reason));
        // The reason is fresh for each case, so text left by the case before cannot satisfy this
        // check.
        EXPECT_FALSE(reason.empty());
    }
}
