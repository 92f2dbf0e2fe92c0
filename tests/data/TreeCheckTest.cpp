/*
 * Breaks a copy of the demo data tree in one place and checks that CheckDataTree reports the
 * broken reference. TTreeCopy holds such a copy: whole files are removed or rewritten through
 * Tree, while archive members and frame lines are taken out by reading, editing and writing back.
 * The checker returns its problems as a list of texts, so an empty list means that it found
 * nothing to report. The untouched tree, and one changed just in letter case and storage, have to
 * give an empty list; a broken one has to give a text that names the damage.
 */
#include "check/TreeCheck.h"
#include "core/QDAPack.h"
#include "core/QDArc.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using mkdemo::check::CheckDataTree;
namespace fs = std::filesystem;

namespace {
// A copy of the built demo tree to break.
struct TTreeCopy {
    // Filled on construction, so a fresh object is an unbroken tree and a case's damage stays in
    // its own folder.
    TTreeCopy() { Tree.CopyDemoTree(); }

    // Reads an archive back into the form that BuildQDAArchive takes, in the order of its
    // directory, so that a caller can change the list and hand it to WriteArchive.
    std::vector<core::TQDAPackEntry> Members(const std::string& archive) const {
        // The directory is read first because reading an entry's data takes it along with source,
        // which has to live through the loop.
        core::TQDAFileSource source((Tree.Path() / archive).string());
        const core::TQDADirectory dir = core::ReadQDADirectory(source);
        std::vector<core::TQDAPackEntry> members;
        for (const auto& e : dir.Entries)
            members.push_back({e.ID, core::ReadQDAEntryData(source, dir, e)});
        return members;
    }
    // Replaces the whole archive: a member left out of the list is gone afterwards. The method can
    // be const because it changes the folder on disk and not the object.
    void WriteArchive(const std::string& archive, const std::vector<core::TQDAPackEntry>& members) const {
        const std::vector<uint8_t> bytes = core::BuildQDAArchive(members, true);
        Tree.Write(archive, std::string(bytes.begin(), bytes.end()));
    }
    void DropMember(const std::string& archive, const std::string& id) const {
        auto members = Members(archive);
        // Removes the members with this id. An id that the archive lacks leaves the list as it
        // was, and the case then fails because its problem does not turn up.
        std::erase_if(members, [&](const core::TQDAPackEntry& m) { return m.ID == id; });
        WriteArchive(archive, members);
    }
    // The line of frame `frame` taken out of the frame table data/<table>.dat.
    void DropFrameLine(const std::string& table, int32_t frame) const {
        const std::string path = "data/" + table + ".dat";
        std::string text = Tree.Read(path);
        // The break in front and the bar behind pin the whole number: for frame 59 the text sought
        // is a break and then 59|, which passes over 159| and 590|. A frame on the very first line
        // has no break before it and is not found.
        const size_t line = text.find("\n" + std::to_string(frame) + "|");
        // ASSERT_NE leaves this function but not the test, and it needs the void return type.
        // Without it a failed search would go on to erase the first line, since npos + 1 wraps
        // round to 0.
        ASSERT_NE(line, std::string::npos) << "frame " << frame << " of " << path;
        // The position in line is that of the break before the frame, so the erased part starts
        // one later and runs through the frame's own break. In "a\n59|x\nb" the breaks are at 1
        // and 6: five characters from position 2 go, and "a\nb" is left. For a last line with no
        // break the count is huge, and erase stops at the end of the text.
        text.erase(line + 1, text.find('\n', line + 1) - line);
        Tree.Write(path, text);
    }

    kvtest::TempDir Tree;
};

// The problems as one text, for the failure messages.
std::string Listed(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems)
        text += p + "\n";
    return text;
}
} // namespace

TEST(TreeCheck, TheBuiltDemoTreeResolvesEveryName) {
    // This runs on the built tree in place. The copies in the other tests start from the same
    // content, so a problem reported here can appear there too.
    const std::vector<std::string> problems = CheckDataTree(std::string(KV_BINARY_DIR) + "/demo");
    // The text after << is evaluated when the expectation fails, so front() is reached with at
    // least one problem in the list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(TreeCheck, EachBrokenReferenceIsNamed) {
    struct Case {
        const char* what;
        std::function<void(TTreeCopy&)> breakIt;
        const char* named;
    } cases[] = {
        {"a start-up table", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/eparty.dat"); },
         "start-up tables: table eparty: "},
        {"the number fonts", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/system/number.spr"); },
         "spr/system/number.spr (5-0)"},
        {"an icon", [](TTreeCopy& t) { t.DropMember("spr/system/icon.spr", "magic-5"); },
         "spr/system/icon.spr (magic-5)"},
        {"the battle's list frame", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/battle/battle.spr"); },
         "spr/battle/battle.spr (window_select_frame)"},
        {"an enemy of a party", [](TTreeCopy& t) { t.Tree.Write("data/eparty.dat", "9|x|9 100 100\r\n"); },
         "enemy party 9 names enemy 9, which the enemy table lacks"},
        {"the title", [](TTreeCopy& t) { t.DropMember("spr/system/system.spr", "title-back"); },
         "spr/system/system.spr (title-back)"},
        {"the window skins", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/map.spr"); }, "spr/map/map.spr ("},
        {"a face", [](TTreeCopy& t) { t.DropMember("spr/face/face.spr", "2"); }, "face 2: "},
        {"a frame table", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/object1.dat"); }, "data/map/object1"},
        {"a sprite archive", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/object1.spr"); },
         "spr/map/object1.spr is missing"},
        {"a frame's picture", [](TTreeCopy& t) { t.DropMember("spr/map/object1.spr", "3"); }, "spr/map/object1 (3)"},
        {"the camp menu's sprite set", [](TTreeCopy& t) { t.DropMember("spr/status/object1.spr", "101"); },
         "spr/status/object1 (101)"},
        {"a pull-down picture", [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "combobox_frame-right"); },
         "spr/status/status.spr (combobox_frame-right)"},
        {"a camp menu entry", [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "7-1"); },
         "camp menu picture 7-1: "},
        {"the character panel", [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_player"); },
         "spr/status/status.spr (window_player)"},
        {"the strip", [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_ministatus"); },
         "spr/status/status.spr (window_ministatus)"},
        {"a window of the magic and skill screens",
         [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_skill-useset"); },
         "camp menu picture window_skill-useset: "},
        {"a frame the magic and skill screens draw", [](TTreeCopy& t) { t.DropFrameLine("status/object1", 59); },
         "camp screens: the screens draw frame 59, which data/status/object1 lacks"},
        {"an arrow of the equip screen", [](TTreeCopy& t) { t.DropFrameLine("status/object1", 32); },
         "camp screens: the screens draw frame 32, which data/status/object1 lacks"},
        {"a heading arrow of the option list", [](TTreeCopy& t) { t.DropFrameLine("status/object1", 36); },
         "camp screens: the screens draw frame 36, which data/status/object1 lacks"},
        {"a window of the option and setting screens",
         [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_system-keyconfigb"); },
         "camp menu picture window_system-keyconfigb: "},
        {"the shop's mark of an unusable item", [](TTreeCopy& t) { t.DropFrameLine("status/object1", 21); },
         "camp screens: the screens draw frame 21, which data/status/object1 lacks"},
        {"a shop window's picture", [](TTreeCopy& t) { t.DropMember("spr/map/map.spr", "window_shop-status"); },
         "shop picture window_shop-status: "},
        {"the training screen's money window",
         [](TTreeCopy& t) { t.DropMember("spr/map/map.spr", "window_skill-money"); },
         "shop picture window_skill-money: "},
        {"a ground of the party screen",
         [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_party-divide3"); },
         "camp menu picture window_party-divide3: "},
        {"a spell's letters",
         [](TTreeCopy& t) { t.Tree.Write("data/magic.dat", "1|a|b|c|2 2 1 1 0|6 30|20 1.0|0 0 0 0 0 0|AE\r\nd\r\n"); },
         "spell 1's letters \"AE\" are not all A, B, C or D"},
        {"a skill's command", [](TTreeCopy& t) { t.Tree.Write("data/skill.dat", "11|a|b|c|210|10 7|65A\r\nd\r\n"); },
         "skill 11's command \"65A\" has a character without a glyph"},
        {"a skill's kind", [](TTreeCopy& t) { t.Tree.Write("data/skill.dat", "11|a|b|c|210|10 7|6A\r\nd\r\n"); },
         "skill 11 has kind 7, which has no picture"},
        {"a save slot's face frame",
         [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_system-file-slot-face"); },
         "camp menu picture window_system-file-slot-face: "},
        {"a camp menu face", [](TTreeCopy& t) { t.DropMember("spr/status/face.spr", "11"); },
         "the face of character 11: "},
        {"the camp menu faces", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/status/face.spr"); },
         "spr/status/face.spr (1)"},
        {"a controller icon", [](TTreeCopy& t) { t.DropMember("spr/status/object1.spr", "94"); },
         "spr/status/object1 (94)"},
        {"an equip comparison arrow", [](TTreeCopy& t) { t.DropMember("spr/status/object1.spr", "31"); },
         "spr/status/object1 (31)"},
        {"a status chart", [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_status-resistance"); },
         "spr/status/status.spr (window_status-resistance)"},
        {"the party slot's cursor",
         [](TTreeCopy& t) { t.DropMember("spr/status/status.spr", "window_party-member-slot-cursor2"); },
         "spr/status/status.spr (window_party-member-slot-cursor2)"},
        {"a status picture", [](TTreeCopy& t) { t.DropMember("spr/status/status-chr.spr", "chr7"); },
         "the status picture of character 7: "},
        {"the status pictures", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/status/status-chr.spr"); },
         "spr/status/status-chr.spr (chr1)"},
        {"a loose song", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/music/korvalune1.mid"); },
         "map 1: song 1 is missing (data/music/korvalune1.mid, or that member of data/music.exd)"},
        {"a song of the archive", [](TTreeCopy& t) { t.DropMember("data/music.exd", "korvalune11.mid"); },
         "the encounter battle: song 11 is missing"},
        {"the dungeon's song", [](TTreeCopy& t) { t.DropMember("data/music.exd", "korvalune3.mid"); },
         "maps: map 2: song 3 is missing"},
        {"a sound", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "wave/4.wav"); },
         "the menus: sound 4 is missing (wave/4.wav, or that member of data/wave.exd)"},
        {"a figure's sprite archive", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/chr/chr2.spr"); },
         "maps: map 1, event 1, graphic 2: spr/map/chr/chr2.spr is missing"},
        {"a figure's character file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/chr/chr3.dat"); },
         "maps: map 1, event 2: ファイルが見つかりません data/map/chr/chr3"},
        {"a figure's frame picture", [](TTreeCopy& t) { t.DropMember("spr/map/chr/chr1.spr", "12"); },
         "maps: map 1, the player: グラフィックが見つかりません spr/map/chr/chr1 (12)"},
        {"a frame an action shows",
         [](TTreeCopy& t) {
             t.Tree.Write("data/map/chr/chr1.dat", "1 0 0 10\r\n0|0 0 32 48 16 46\r\n*\r\n0\r\n1|40 9\r\n/\r\n*\r\n");
         },
         "maps: map 1, graphic 1: action 0 shows frame 40, which data/map/chr/chr1 lacks"},
        {"an action a goto names",
         [](TTreeCopy& t) {
             t.Tree.Write("data/map/chr/chr3.dat", "0\r\n0|0 0 32 48 16 46\r\n*\r\n0\r\n6|77 0\r\n/\r\n*\r\n");
         },
         "map 1, event 2, graphic 3: action 0 goes on in action 77, which data/map/chr/chr3 lacks"},
        {"a map's event file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/event/event2.dat"); },
         "maps: map 2, its events: ファイルが見つかりません data/map/event/event2"},
        {"the chest's figure", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/chr/chr500.spr"); },
         "maps: map 1, event 4, graphic 500: spr/map/chr/chr500.spr is missing"},
        {"a script an event's page starts",
         [](TTreeCopy& t) {
             // The file has two parts, each closed by a *: the events, then the scripts. Here the
             // first part holds event 1 with one page, whose group 0 3 7 0 0 names script 7, and
             // the second part is empty, so there is no script to match. The cases below that test
             // a script do the reverse: they open with a *, which leaves the events empty.
             t.Tree.Write("data/map/event/event2.dat",
                          "1|96 600 0 0 1\r\n|0 3 7 0 0|0 0 0 6 1 40 0|0 0 0 0|\r\n/\r\n*\r\n*\r\n");
         },
         "maps: map 2, event 1, page 1 starts script 7, which the event file lacks"},
        {"a song a script plays",
         [](TTreeCopy& t) { t.Tree.Write("data/map/event/event2.dat", "*\r\n1|\r\n16|77\r\n/\r\n*\r\n"); },
         "maps: map 2, script 1: song 77 is missing"},
        {"a sound in a branch of a script",
         [](TTreeCopy& t) {
             t.Tree.Write("data/map/event/event2.dat", "*\r\n1|\r\n8|1 1 1 0\r\n802\r\n17|99\r\n899\r\n/\r\n*\r\n");
         },
         "maps: map 2, script 1: sound 99 is missing"},
        {"an enemy party an event battle fights",
         [](TTreeCopy& t) { t.Tree.Write("data/map/event/event2.dat", "*\r\n3|\r\n9|0 88 1 11 1\r\n/\r\n*\r\n"); },
         "maps: map 2, script 3 fights enemy party 88, which the party table lacks"},
        {"a map a gate goes to",
         [](TTreeCopy& t) { t.Tree.Write("data/map/event/event2.dat", "*\r\n2|\r\n7|9 1 1 1 2\r\n/\r\n*\r\n"); },
         "maps: map 2, script 2, its map change to map 9: ファイルが見つかりません data/map/map/map9"},
        {"the block room's map file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/map/map76.dat"); },
         "maps: map 76: ファイルが見つかりません data/map/map/map76"},
        {"the block room's block", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/chr/chr623.spr"); },
         "maps: map 76, event 1, graphic 623: spr/map/chr/chr623.spr is missing"},
        {"a map file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/map/map2.dat"); },
         "maps: map 2: ファイルが見つかりません data/map/map/map2"},
        {"the map the cottage's door goes to",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/map/map3.dat"); },
         "maps: map 1, script 50, its map change to map 3: ファイルが見つかりません data/map/map/map3"},
        {"the cottage room's event file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/event/event3.dat"); },
         "maps: map 3, its events: ファイルが見つかりません data/map/event/event3"},
        {"a chip file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/mapchip/mapchip1.dat"); },
         "maps: map 1, chip set 1: ファイルが見つかりません data/map/mapchip/mapchip1"},
        {"a chip's picture", [](TTreeCopy& t) { t.DropMember("spr/map/mapchip/mapchip1.spr", "11"); },
         "map 2, chip set 1: グラフィックが見つかりません spr/map/mapchip/mapchip1 (11)"},
        {"a map's background", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/bg/bg1.spr"); },
         "maps: map 2, background 1: ファイルが見つかりません spr/map/bg/bg1.spr (bg)"},
        {"the ground of a map's battles",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/battle/stage/stage1.spr"); },
         "maps: map 2, battle stage 1: ファイルが見つかりません spr/battle/stage/stage1.spr (bg)"},
        {"the ground of a chip's battles", [](TTreeCopy& t) { t.DropMember("spr/battle/stage/stage2.spr", "bg"); },
         "maps: map 2, battle stage 2: ファイルが見つかりません spr/battle/stage/stage2.spr (bg)"},
        {"an enemy party a map meets",
         [](TTreeCopy& t) { t.Tree.Write("data/eparty.dat", "3|c|1 100 100\r\n5|e|1 100 100\r\n"); },
         "maps: map 2 meets enemy party 1, which the party table lacks"},
        {"a battle script", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/effect1.dat"); },
         "battle scripts: the battle's common effects: "},
        {"a battle script that does not read",
         [](TTreeCopy& t) { t.Tree.Write("data/battle/magic/magic1.dat", "*\r\n1\r\n\r\n"); }, "spell 1's effect: "},
        {"a battle script's picture", [](TTreeCopy& t) { t.DropMember("spr/battle/effect1.spr", "90"); },
         "spr/battle/effect1 (90)"},
        {"a battle script's sprite archive",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/battle/status-object.spr"); },
         "spr/battle/status-object.spr is missing"},
        {"a spell's effect the set-up loads",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/magic/magic30.dat"); }, "spell 30's effect: "},
        {"a battle item's effect", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/battle/item/item3.spr"); },
         "spr/battle/item/item3.spr"},
        {"a result row's picture", [](TTreeCopy& t) { t.DropMember("spr/battle/battle.spr", "window_exp-info_base"); },
         "spr/battle/battle.spr (window_exp-info_base)"},
        {"Will's opponent copy's rules",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/enemy/cpu61.dat"); }, "enemy 61's rules: "},
        {"the member's command file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/chr/cmd1.dat"); },
         "party members: character 1's commands: ファイルが見つかりません data/battle/chr/cmd1"},
        {"a member's command line",
         [](TTreeCopy& t) { t.Tree.Write("data/battle/chr/cmd1.dat", "2*3*6*A|20|211\r\n"); },
         "party members: character 1's commands: "},
        {"the member's rules", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/chr/cpu1.dat"); },
         "party members: character 1's rules: ファイルが見つかりません data/battle/chr/cpu1"},
        {"the member's battle face", [](TTreeCopy& t) { t.DropMember("spr/battle/battleface.spr", "1"); },
         "party members: character 1's battle face: "},
        {"the second weapon's picture", [](TTreeCopy& t) { t.DropMember("spr/battle/chr/chr1.spr", "18"); },
         "spr/battle/chr/chr1 (18)"},
        {"the world map file", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/map/map0.dat"); },
         "world map: the world map: ファイルが見つかりません data/map/map/map0"},
        {"a chip picture of chip set 0", [](TTreeCopy& t) { t.DropMember("spr/map/mapchip/mapchip0.spr", "110"); },
         "the world map, chip set 0: グラフィックが見つかりません spr/map/mapchip/mapchip0 (110)"},
        {"a chip the world map shows",
         [](TTreeCopy& t) { t.Tree.Write("data/map/mapchip/mapchip0.dat", "1|0 0 32 32 0 0|1 1 1 1|0 1|0\r\n*\r\n"); },
         "world map: the world map shows chip 9, which chip set 0 lacks"},
        {"a shore chip", [](TTreeCopy& t) { t.DropMember("spr/map/mapchip/mapchip0.spr", "80"); },
         "spr/map/mapchip/mapchip0 (80)"},
        {"the world map's destinations", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/map/dest.dat"); },
         "world map: the world map: ファイルが見つかりません data/map/map/dest"},
        {"the world map's events", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/event/event0.dat"); },
         "data/map/event/event0"},
        {"the world map's haze", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/bg/bg2.spr"); },
         "spr/map/bg/bg2"},
        {"the minimap's picture", [](TTreeCopy& t) { t.DropMember("spr/map/map.spr", "map"); },
         "world map: the world map's minimap: "},
        {"the airship's sprite archive", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "spr/map/chr/chr21.spr"); },
         "world map: the world map, graphic 21: spr/map/chr/chr21.spr is missing"},
        {"the walking figure's character file",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/map/chr/chr31.dat"); },
         "world map: the world map: ファイルが見つかりません data/map/chr/chr31"},
        {"the enemy's script", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/enemy/chr1.dat"); },
         "battle scripts: enemy 1: "},
        {"the enemy's sheet", [](TTreeCopy& t) { t.DropMember("spr/battle/enemy/chr1.spr", "11"); },
         "spr/battle/enemy/chr1 (11)"},
        {"another enemy's script", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/enemy/chr4.dat"); },
         "battle scripts: enemy 4: "},
        {"an enemy's rules", [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/enemy/cpu3.dat"); },
         "battle scripts: enemy 3's rules: ファイルが見つかりません data/battle/enemy/cpu3"},
        {"a number in an enemy's rules",
         [](TTreeCopy& t) { t.Tree.Write("data/battle/enemy/cpu2.dat", "ver1.0\r\nA|x\r\n"); },
         "battle scripts: enemy 2's rules: "},
        {"a spell an enemy's rules cast",
         [](TTreeCopy& t) { fs::remove(t.Tree.Path() / "data/battle/magic/magic1.dat"); },
         "battle scripts: enemy 3's rules (spell 1): "},
        {"the name plate's ground", [](TTreeCopy& t) { t.DropMember("spr/battle/status-object.spr", "100"); },
         "spr/battle/status-object (100)"},
        {"a name plate's picture",
         [](TTreeCopy& t) { t.DropMember("spr/battle/battle.spr", "window_name_frame-left"); },
         "the name plate's pictures: "},
        {"a target selector's picture",
         [](TTreeCopy& t) { t.DropMember("spr/battle/battle.spr", "window_character-select_base"); },
         "the target selector's pictures: "},
        {"a battle menu's picture",
         [](TTreeCopy& t) { t.DropMember("spr/battle/battle.spr", "window_command-select-party_base"); },
         "the battle menus' pictures: ファイルが見つかりません spr/battle/battle.spr "
         "(window_command-select-party_base)"},
        {"the enemy status window's picture",
         [](TTreeCopy& t) { t.DropMember("spr/battle/battle.spr", "window_status_frame"); },
         "the battle menus' pictures: ファイルが見つかりません spr/battle/battle.spr (window_status_frame)"},
        {"a frame a common effect shows",
         [](TTreeCopy& t) {
             std::string table = t.Tree.Read("data/battle/effect1.dat");
             // Cuts from 130| through the break that ends its line: the count is the distance to
             // that break plus 1. The three searches agree because the arguments are worked out
             // before the text changes. With no 130| in the table, erase gets npos as its position
             // and throws std::out_of_range, which ends the test.
             table.erase(table.find("130|"), table.find('\n', table.find("130|")) - table.find("130|") + 1);
             t.Tree.Write("data/battle/effect1.dat", table);
         },
         "the battle's common effects: data/battle/effect1 lacks frame 130"},
        {"an action a common effect runs",
         [](TTreeCopy& t) {
             std::string table = t.Tree.Read("data/battle/effect1.dat");
             table.erase(table.rfind("\n120\r\n") + 1);
             t.Tree.Write("data/battle/effect1.dat", table);
         },
         "the battle's common effects: data/battle/effect1 lacks action 120"},
        {"a frame of another size than its picture",
         [](TTreeCopy& t) { t.Tree.Write("data/battle/status-object.dat", "1|0 0 5 3 0 0|1\r\n*\r\n# none\r\n"); },
         "frame 1 of data/battle/status-object is 5 x 3, its picture 4 x 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be made inside the loop: a shared copy would pile up the damage, and a later case
        // could then pass on an earlier one's problem.
        TTreeCopy broken;
        // Damage that does not happen shows up below: for a file that is not there fs::remove
        // returns false without throwing, so the tree stays whole and the expected problem is
        // missing.
        c.breakIt(broken);
        const std::vector<std::string> problems = CheckDataTree(broken.Tree.Dir());
        // One problem that contains the text is enough. Others may stand beside it, since one
        // removed file can break several references: spr/map/map.spr, for example, holds the
        // window skins, the shop pictures and the minimap's picture.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.named) != std::string::npos;
        })) << Listed(problems);
    }
}

// The reverse of the cases above: the tree is changed in ways that a lookup has to see through, so
// the checker must report nothing. Where the file system tells letter case apart, an exact
// comparison of names would turn these renames into missing files.
TEST(TreeCheck, NamesAreFoundByTheGamesOwnRules) {
    TTreeCopy copy;
    kvtest::TempDir& Tree = copy.Tree;
    // Any letter case; a member of the archive where the loose file is gone; a text table from its folder's
    // archive.
    fs::rename(Tree.Path() / "spr/system", Tree.Path() / "spr/SYSTEM");
    // The folder was renamed just before, so the path names it as SYSTEM; with the old spelling
    // the rename would fail where case counts.
    fs::rename(Tree.Path() / "spr/SYSTEM/icon.spr", Tree.Path() / "spr/SYSTEM/Icon.SPR");
    fs::rename(Tree.Path() / "wave/1.wav", Tree.Path() / "wave/1.WAV");
    fs::rename(Tree.Path() / "data/item.dat", Tree.Path() / "data/ITEM.dat");
    auto songs = copy.Members("data/music.exd");
    // The member's name differs in case from korvalune1.mid, the loose file removed below, so this
    // song needs two rules at once: the archive in place of the file, and no regard to case. Its
    // data is empty until the bytes are copied in.
    songs.push_back({"KORVALUNE1.MID", {}});
    const std::string song = Tree.Read("data/music/korvalune1.mid");
    songs.back().Data.assign(song.begin(), song.end());
    copy.WriteArchive("data/music.exd", songs);
    fs::remove(Tree.Path() / "data/music/korvalune1.mid");
    const std::string table = Tree.Read("data/map/object1.dat");
    // A text table goes by its folder's archive: data/map/object1 is looked up in data/map.exd as
    // object1, without its extension, while a song keeps .mid in its member name.
    copy.WriteArchive("data/map.exd", {{"object1", std::vector<uint8_t>(table.begin(), table.end())}});
    // Has to follow the read above. With the loose file left in place it would be used first, and
    // the archive would go untested.
    fs::remove(Tree.Path() / "data/map/object1.dat");

    const std::vector<std::string> problems = CheckDataTree(Tree.Dir());
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}
