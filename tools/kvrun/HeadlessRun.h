// The headless runner: the real program loop on a data tree, on a virtual clock, with scripted input, for a
// given number of frames, as fast as the machine allows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kvrun {

struct TRunOptions {
    std::string DataTree;                 // folder holding data/, spr/, wave/ (the executable's folder in a real start)
    int64_t Frames = 600;                 // frames to run
    std::string InputScript;              // optional script of pad states and key-downs
    std::map<int64_t, std::string> Pngs;  // frame number -> PNG file written after that frame
    std::map<int64_t, std::string> Dumps; // frame number -> game-state dump written after that frame
    // The random generator's state after start-up; without it the generator is seeded from the clock.
    std::optional<uint32_t> Seed;
};

struct TRunResult {
    // Why the run ended.
    enum class TStop {
        FrameCount,  // all the frames asked for ran
        GameClosed,  // the game closed itself before (F12 on the title)
        FatalReport, // a fatal report halted the game
    };
    int64_t Frames = 0;
    double WallMs = 0;           // real time the run took
    uint64_t VirtualMs = 0;      // time the game's clock saw pass
    int32_t FramesPerSecond = 0; // the pacer's count of the last finished second
    TStop Stop = TStop::FrameCount;
};

// Raises on bad options (unreadable script, unwritable PNG or dump); the game is shut down first.
TRunResult RunHeadless(const TRunOptions& options);

} // namespace kvrun
