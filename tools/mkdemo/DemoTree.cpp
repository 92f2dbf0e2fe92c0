/*
 * Builds the demo tree in two passes: BuildDemoTree first mirrors the source folder, recoding text
 * files and copying others byte for byte, then adds generated sprites, window pictures, field data
 * and audio. File errors are raised as exceptions and end the build, leaving what was written so
 * far.
 */
#include "DemoTree.h"

#include "audio/DemoAudio.h"
#include "field/DemoField.h"
#include "rtl/SjisText.h"
#include "sprites/DemoSprites.h"
#include "windows/DemoWindowPictures.h"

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

// The extension is compared exactly, so "a.TXT" is copied as it is.
bool IsText(const fs::path& path) {
    std::string ext = path.extension().string();
    return ext == ".dat" || ext == ".txt" || ext == ".ini";
}
} // namespace

void WriteTreeFile(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Line ends are settled before the recoding, while the text is UTF-8, where the bytes for CR and
// LF never occur inside a longer character.
std::string ToDataText(const std::string& utf8) {
    std::string lines;
    lines.reserve(utf8.size() + utf8.size() / 16);
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r') {
            // A CR LF pair is taken as one line end, so it isn't doubled; a CR alone also becomes
            // CR LF.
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
        WriteTreeFile((output / relative).string(), IsText(relative) ? ToDataText(bytes) : bytes);
    }
    mkdemo::sprites::BuildDemoSprites(outputFolder);
    mkdemo::windows::BuildDemoWindowPictures(outputFolder, sourceFolder);
    mkdemo::field::BuildDemoField(outputFolder);
    // These come after the copied sources and WriteTreeFile truncates, so a generated file
    // replaces a copied one of the same path.
    for (const auto& file : demo::audio::DemoAudioFiles())
        WriteTreeFile((output / file.Path).string(), std::string(file.Bytes.begin(), file.Bytes.end()));
}

} // namespace mkdemo
