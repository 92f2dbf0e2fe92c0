#include "DemoTree.h"

#include "audio/DemoAudio.h"
#include "battle/uBChrScript.h"
#include "core/Folders.h"
#include "core/uError.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"
#include "sprites/DemoSprites.h"
#include "windows/DemoWindowPictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mkdemo {

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool IsText(const fs::path& path) {
    std::string ext = path.extension().string();
    return ext == ".dat" || ext == ".txt" || ext == ".ini";
}
// Names the game reads as battle action scripts (the folders' command lists, behaviour rules, events and stages
// have formats of their own).
bool IsBattleScriptName(const fs::path& relative) {
    const std::string folder = relative.parent_path().generic_string(), stem = relative.filename().string();
    auto numbered = [&](const std::string& prefix) {
        return stem.size() > prefix.size() && stem.compare(0, prefix.size(), prefix) == 0 &&
               std::all_of(stem.begin() + std::ptrdiff_t(prefix.size()), stem.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    return ((folder == "battle/chr" || folder == "battle/enemy") && numbered("chr")) ||
           (folder == "battle/magic" && numbered("magic")) || (folder == "battle/item" && numbered("item")) ||
           (folder == "battle" && (stem == "effect1" || stem == "status-object"));
}

[[noreturn]] void BrokenScript(const std::string& name, const std::string& why) {
    throw std::runtime_error("battle script " + name + ": " + why);
}

// Reads every battle script of the sources from the built tree as the game does, with the pictures of its
// sprite archive: a script that does not read, or a frame whose picture is missing or of another size than its
// table gives, stops the build.
void CheckBattleScripts(const fs::path& source, const fs::path& output) {
    const fs::path data = source / "data";
    if (!fs::exists(data / "battle")) return;
    core::SetFolders(output.string());
    render::TSurfaceBox box(false);
    for (const auto& entry : fs::recursive_directory_iterator(data / "battle")) {
        fs::path relative = fs::relative(entry.path(), data);
        if (!entry.is_regular_file() || relative.extension() != ".dat") continue;
        relative.replace_extension();
        if (!IsBattleScriptName(relative)) continue;
        const std::string name = relative.generic_string();
        bool reuse = false;
        render::TGraphicSet& set = *box.GetGraphicSet(core::SprDir + name, reuse);
        if (!set.IsArchive) BrokenScript(name, "no sprite archive spr/" + name + ".spr");
        battle::TBattleScript script;
        game::TSoundSet sounds;
        try {
            script.Load(core::DataDir + name, set, sounds);
        } catch (const rtl::Exception& e) {
            BrokenScript(name, rtl::SjisToUtf8(e.Message));
        }
        set.LoadTextures();
        if (core::HaltRequested) BrokenScript(name, "a file or picture is missing (reported above)");
        for (int32_t i = 0; i <= render::MaxSpriteFrame; ++i) {
            if (!set.Frames[i]) continue;
            const platform::gfx::Texture& picture = *set.Textures[i];
            if (picture.ImageWidth() != set.Frames[i]->Width() || picture.ImageHeight() != set.Frames[i]->Height())
                BrokenScript(name, "frame " + std::to_string(i) + " is " + std::to_string(set.Frames[i]->Width()) +
                                       " x " + std::to_string(set.Frames[i]->Height()) + " but its picture " +
                                       std::to_string(picture.ImageWidth()) + " x " +
                                       std::to_string(picture.ImageHeight()));
        }
    }
}
} // namespace

std::string ToDataText(const std::string& utf8) {
    std::string lines;
    lines.reserve(utf8.size() + utf8.size() / 16);
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            lines += "\r\n";
        } else if (c == '\n') {
            lines += "\r\n";
        } else {
            lines += c;
        }
    }
    return rtl::Utf8ToSjis(lines);
}

void BuildDemoTree(const std::string& sourceFolder, const std::string& outputFolder) {
    const fs::path source(sourceFolder), output(outputFolder);
    fs::create_directories(output);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), source);
        const std::string bytes = ReadFile(entry.path());
        WriteFile(output / relative, IsText(relative) ? ToDataText(bytes) : bytes);
    }
    mkdemo::sprites::BuildDemoSprites(outputFolder);
    mkdemo::windows::BuildDemoWindowPictures(outputFolder);
    for (const auto& file : demo::audio::DemoAudioFiles())
        WriteFile(output / file.Path, std::string(file.Bytes.begin(), file.Bytes.end()));
    CheckBattleScripts(source, output);
}

} // namespace mkdemo
