// A fresh folder under the system's temporary folder, removed with everything in it at the end of a test.
#pragma once

#include <filesystem>
#include <string>

namespace kvtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    // Root with a trailing slash, as the game's folder strings are kept.
    std::string Dir() const { return Root.string() + "/"; }
    void Write(const std::string& relative, const std::string& bytes) const;
    // Copies the built demo data tree (data, spr, wave) into this folder, so a test runs the game on real files
    // without touching the build's own tree.
    void CopyDemoTree() const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path Root;
};

} // namespace kvtest
