/*
 * Turns a script and lists of frame numbers into options for the headless runner, and reads back
 * what it wrote. Run names one file per requested frame in Out; Frame and DumpText derive the same
 * names from the frame number, so they find the files without any record of the run.
 * ParseStateDump and ActorKey then let tests look up single values in a dump.
 */
#include "support/Scenario.h"

#include "platform/gfx/Png.h"

#include <filesystem>

namespace kvtest {

TStateMap ParseStateDump(const std::string& text) {
    TStateMap map;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        const size_t eq = line.find('=');
        // Only the first '=' separates, so "a=b=c" gives key "a" with value "b=c". Lines without
        // one are skipped, and a repeated key keeps its last value.
        if (eq != std::string::npos) map[line.substr(0, eq)] = line.substr(eq + 1);
        pos = end + 1;
    }
    return map;
}

void TScenario::SetUp() {
    Tree.CopyDemoTree();
}

kvrun::TRunResult TScenario::Run(const std::string& script, int64_t frames, std::initializer_list<int64_t> captured,
                                 std::initializer_list<int64_t> dumped) {
    // The explicit vectors select the other overload; passing the lists on would call this one
    // again.
    return Run(script, frames, std::vector<int64_t>(captured), std::vector<int64_t>(dumped));
}

kvrun::TRunResult TScenario::Run(const std::string& script, int64_t frames, const std::vector<int64_t>& captured,
                                 const std::vector<int64_t>& dumped) {
    kvrun::TRunOptions options;
    options.DataTree = Tree.Dir();
    options.Frames = frames;
    options.Seed = Seed;
    if (!script.empty()) {
        Out.Write("input.txt", script);
        options.InputScript = Out.Dir() + "input.txt";
    }
    for (int64_t f : captured)
        options.Pngs[f] = PngOf(f);
    for (int64_t f : dumped) {
        // A dump left by an earlier run must not pass for this run's.
        std::filesystem::remove(DumpOf(f));
        options.Dumps[f] = DumpOf(f);
    }
    return kvrun::RunHeadless(options);
}

// Both runs write to the same file names, so the first run's dumps are read into memory before the
// second starts. The tree is not copied afresh in between: a save made by the first run is there
// for the second.
kvrun::TRunResult TScenario::RunTwice(const std::string& script, int64_t frames, const std::vector<int64_t>& captured,
                                      const std::vector<int64_t>& dumped) {
    const auto dumps = [&] {
        std::string text;
        for (int64_t f : dumped)
            text += DumpText(f) + "--\n";
        return text;
    };
    Run(script, frames, captured, dumped);
    const std::string first = dumps();
    kvrun::TRunResult second = Run(script, frames, captured, dumped);
    EXPECT_EQ(dumps(), first) << "one seed and one script, one dump";
    return second;
}

platform::gfx::Surface TScenario::Frame(int64_t f) const {
    return platform::gfx::ReadPng(PngOf(f));
}

std::string TScenario::DumpText(int64_t f) const {
    // The failure is recorded without leaving the function; the read below then gives an empty
    // string.
    if (!std::filesystem::exists(DumpOf(f))) ADD_FAILURE() << "no state dump after frame " << f;
    return Out.Read("dump" + std::to_string(f) + ".txt");
}

std::string TScenario::PngOf(int64_t f) const {
    return Out.Dir() + "frame" + std::to_string(f) + ".png";
}

std::string TScenario::DumpOf(int64_t f) const {
    return Out.Dir() + "dump" + std::to_string(f) + ".txt";
}

std::string ActorKey(const TStateMap& dump, const std::string& role, const std::string& field) {
    // The table is sorted by key, so the match with the lowest actor number as text wins.
    for (const auto& [key, value] : dump)
        if (key.starts_with("actor.") && key.ends_with(".role") && value == role)
            return key.substr(0, key.size() - 4) + field;
    return "actor.none." + field;
}

} // namespace kvtest
