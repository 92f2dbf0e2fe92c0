// The data tree checks itself: every name its data gives must resolve to a file of the tree. The checks load
// what they cover through the game's own loaders, so names are found as the game finds them (letters in any
// case, a loose file before an archive member), and each name that does not resolve becomes a problem that
// names it. mkdemo runs the checks on the tree it has built and fails the build on a problem; "mkdemo --check
// <tree>" runs them on any tree.
//
// The checks are a table (TreeChecks in TreeCheck.cpp): one row per kind of data, a title and a function that
// walks the names that data gives. An issue that adds data the game reads (maps, chip sets, event files,
// battle and magic scripts, enemy sheets and rules, stages and their pictures, ...) adds a row for it, or
// extends the row whose data names the new files (a map row that follows each map's chip set, songs and
// events), with the checker's helpers below. Rows run in table order; a later row may use what an earlier one
// loaded (Tables() after the start-up tables).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace game {
class TDataTables;
}
namespace render {
class TSurfaceBox;
}

namespace mkdemo::check {

class TTreeChecker {
public:
    TTreeChecker();
    ~TTreeChecker();
    TTreeChecker(const TTreeChecker&) = delete;
    TTreeChecker& operator=(const TTreeChecker&) = delete;

    // Runs one of the game's loaders; each failure report it raises (a missing file, member or picture halts
    // the game) and each exception that escapes becomes a problem of `what`. True when there was none.
    bool Guard(const std::string& what, const std::function<void()>& load);
    // The archive "spr\<name>.spr" exists; else a problem of `namedBy`.
    bool SpriteArchive(const std::string& name, const std::string& namedBy);
    // The sprite set "spr\<name>.spr" with its frame table "data\<name>" and a picture for every frame of the
    // table, as a scene loads a set (the archive must exist: without one the game draws blanks).
    void SpriteSet(const std::string& name, const std::string& namedBy);
    // The battle action script "data\<name>" read as the game reads it, with its sprite set "spr\<name>.spr":
    // a script that does not read, a frame without its picture, a picture of another size than its frame, or
    // one of the frames or actions the game's classes show and run missing from the script.
    void BattleScript(const std::string& name, const std::string& namedBy, std::span<const int32_t> frames = {},
                      std::span<const int32_t> actions = {});
    // Song n and sound n, found as the music object finds them.
    void Song(int32_t n, const std::string& namedBy);
    void Sound(int32_t n, const std::string& namedBy);
    void Problem(const std::string& text);

    // The start-up tables as the start-up tables row loaded them, and the shared pictures of the shared
    // pictures row (nullptr before it ran or when they did not load whole).
    game::TDataTables& Tables() { return *StartupTables; }
    const render::TSurfaceBox* SharedPictures() const { return Pictures.get(); }
    void SetSharedPictures(std::unique_ptr<render::TSurfaceBox> box);

    std::vector<std::string> Problems;

private:
    std::unique_ptr<game::TDataTables> StartupTables;
    std::unique_ptr<render::TSurfaceBox> Pictures;
    std::vector<std::string> Reports; // the failure reports of the running Guard
};

struct TTreeCheck {
    const char* Title;
    void (*Run)(TTreeChecker& checker);
};

// Runs every row on the tree at `treeFolder`; the problems, each naming what does not resolve ("" when none).
std::vector<std::string> CheckDataTree(const std::string& treeFolder);

} // namespace mkdemo::check
