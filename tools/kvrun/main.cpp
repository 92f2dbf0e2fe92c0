// kvrun: runs the game headless on a data tree.
//   kvrun --data <tree> [--frames N] [--input <script>] [--png <frame>=<file.png>]...
// Prints the frames run, the time per frame and the game's own frame rate.
#include "HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: kvrun --data <tree> [--frames N] [--input <script>] [--png <frame>=<file.png>]...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    kvrun::TRunOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--data")
                options.DataTree = value();
            else if (arg == "--frames")
                options.Frames = std::stoll(value());
            else if (arg == "--input")
                options.InputScript = value();
            else if (arg == "--png") {
                std::string v = value();
                auto eq = v.find('=');
                if (eq == std::string::npos) return Usage();
                options.Pngs[std::stoll(v.substr(0, eq))] = v.substr(eq + 1);
            } else
                return Usage();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kvrun: %s\n", e.what());
            return Usage();
        }
    }
    if (options.DataTree.empty() || options.Frames <= 0) return Usage();
    try {
        kvrun::TRunResult r = kvrun::RunHeadless(options);
        std::printf("frames: %lld\n", static_cast<long long>(r.Frames));
        std::printf("time per frame: %.3f ms\n", r.Frames ? r.WallMs / double(r.Frames) : 0.0);
        std::printf("game time: %llu ms, frames per second: %d\n", static_cast<unsigned long long>(r.VirtualMs),
                    r.FramesPerSecond);
        if (r.Halted) {
            std::printf("halted by a fatal report\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvrun: %s\n", e.what());
        return 1;
    }
    return 0;
}
