/*
 * Parses the command line into TRunOptions, hands them to RunHeadless and turns the result into
 * printed figures and an exit code. Two try blocks in RunCommandLine keep the failures apart:
 * anything raised while reading options prints the usage text and returns 2, while anything raised
 * by the run returns 1 without it. After the run, the frames asked for by --png and --dump are
 * compared with the frames that ran, so a run that ended normally can still return 1.
 */
#include "CommandLine.h"

#include "HeadlessRun.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace kvrun {

const char* const UsageText =
    "usage: kvrun --data <tree> [--frames N] [--input <script>] [--seed N]\n"
    "             [--png <frame>=<file.png>]... [--dump <frame>=<file>]...\n"
    "  --frames N             frames to run (600)\n"
    "  --input <script>       pad states and key-downs by frame (see src/platform/input/ScriptedInput.h)\n"
    "  --seed N               the random generator's state after start-up (0..4294967295), so runs repeat\n"
    "  --png <frame>=<file>   the picture after that frame\n"
    "  --dump <frame>=<file>  the game state after that frame, as sorted key=value lines\n"
    "Exits 1 after a fatal report or when the run ended (the game closed) before a frame asked for by --png or\n"
    "--dump, 2 for bad options, 0 otherwise.\n";

namespace {
// The whole text has to be one decimal number. from_chars skips no blanks and takes no plus sign,
// and an empty text or one too large for 64 bits comes back as an error.
int64_t Number(const std::string& text, int64_t lo, int64_t hi, const std::string& what) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12x" parses as 12 but stops before the x.
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        throw std::invalid_argument(what + " must be a number from " + std::to_string(lo) + " to " +
                                    std::to_string(hi) + ", not \"" + text + "\"");
    return value;
}

// "<frame>=<file>" into `outputs`.
void AddOutput(const std::string& option, const std::string& value, std::map<int64_t, std::string>& outputs) {
    const auto eq = value.find('=');
    if (eq == std::string::npos || eq + 1 == value.size())
        throw std::invalid_argument(option + " needs <frame>=<file>, not \"" + value + "\"");
    // The split is at the first '=', so "5=a=b" means frame 5 and file "a=b". A second output for
    // the same frame replaces the first, since the map holds one file per frame.
    outputs[Number(value.substr(0, eq), 1, INT64_MAX, option + "'s frame")] = value.substr(eq + 1);
}

const char* StopReason(TRunResult::TStop stop) {
    switch (stop) {
    case TRunResult::TStop::GameClosed:
        return "the game closed";
    case TRunResult::TStop::FatalReport:
        return "a fatal report halted the game";
    default:
        return "the frame count was reached";
    }
}
} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TRunOptions options;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // Steps `i` onto the option's value, so the loop's own ++i then lands on the next
            // option. `arg` stays bound to the option's name, which is why it can still be passed
            // beside value() in the same call.
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
                return args[++i];
            };
            if (arg == "--data")
                options.DataTree = value();
            else if (arg == "--frames")
                options.Frames = Number(value(), 1, INT64_MAX, "--frames");
            else if (arg == "--input")
                options.InputScript = value();
            else if (arg == "--seed")
                options.Seed = uint32_t(Number(value(), 0, UINT32_MAX, "--seed"));
            else if (arg == "--png")
                AddOutput(arg, value(), options.Pngs);
            else if (arg == "--dump")
                AddOutput(arg, value(), options.Dumps);
            else
                throw std::invalid_argument("unknown option \"" + arg + "\"");
        }
        if (options.DataTree.empty()) throw std::invalid_argument("--data is required");
    } catch (const std::exception& e) {
        err << "kvrun: " << e.what() << "\n" << UsageText;
        return 2;
    }

    TRunResult r;
    try {
        r = RunHeadless(options);
    } catch (const std::exception& e) {
        err << "kvrun: " << e.what() << "\n";
        return 1;
    }
    char line[160];
    // The game can close before its first frame is done, so zero frames must not be divided by.
    std::snprintf(line, sizeof line, "time per frame: %.3f ms\n", r.Frames ? r.WallMs / double(r.Frames) : 0.0);
    out << "frames: " << r.Frames << "\n"
        << line << "game time: " << r.VirtualMs << " ms, frames per second: " << r.FramesPerSecond << "\n";
    if (r.Stop != TRunResult::TStop::FrameCount)
        out << "stopped after frame " << r.Frames << " of " << options.Frames << ": " << StopReason(r.Stop) << "\n";

    int code = r.Stop == TRunResult::TStop::FatalReport ? 1 : 0;
    // Frames past the end of the run count too: with 600 frames, --png 700=a.png is reported here
    // and makes the code 1.
    for (const auto* outputs : {&options.Pngs, &options.Dumps})
        for (const auto& [frame, file] : *outputs)
            if (frame > r.Frames) {
                err << "kvrun: frame " << frame << " was never reached, " << file << " was not written\n";
                code = 1;
            }
    return code;
}

} // namespace kvrun
