// The headless runner: the real program loop on a data tree, on a virtual clock, with scripted input, for a
// given number of frames, as fast as the machine allows.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kvrun {

struct TRunOptions {
    std::string DataTree;                // folder holding data/, spr/, wave/ (the executable's folder in a real start)
    int64_t Frames = 600;                // frames to run
    std::string InputScript;             // optional script of pad states and key-downs
    std::map<int64_t, std::string> Pngs; // frame number -> PNG file written after that frame
};

struct TRunResult {
    int64_t Frames = 0;
    double WallMs = 0;           // real time the run took
    uint64_t VirtualMs = 0;      // time the game's clock saw pass
    int32_t FramesPerSecond = 0; // the pacer's count of the last finished second
    bool Halted = false;         // a fatal report ended the run
};

// Raises on bad options (unreadable script, unwritable PNG).
TRunResult RunHeadless(const TRunOptions& options);

} // namespace kvrun
