#include "DemoSprites.h"

#include "rtl/SjisText.h"
#include "title/DemoTitle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mkdemo::sprites {

namespace {
namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteArchive(const fs::path& path, const TMembers& members) {
    // Byte-pair coded, as the game's own archives are.
    const std::vector<uint8_t> archive = core::BuildQDAArchive(members, true);
    WriteBytes(path, std::string(archive.begin(), archive.end()));
}

// The fields of each record line of a table in the tree (a line that starts with its number and "|").
std::vector<std::vector<std::string>> TableRecords(const fs::path& table) {
    std::vector<std::vector<std::string>> records;
    std::ifstream in(table, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields = rtl::SjisSplit(line, '|');
        if (fields.size() < 2 || fields[0].empty() || fields[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        records.push_back(std::move(fields));
    }
    return records;
}

// Every spell of the tree's table and each battle item it has as a use item show the recovery's light and reach
// its execute command, so that a battle's set-up finds an effect for each of them.
void WriteBattleEffects(const fs::path& tree) {
    const fs::path spr = tree / "spr" / "battle", data = tree / "data" / "battle";
    const fs::path script = data / "magic" / "magic1.dat";
    if (!fs::exists(script)) return;
    for (const auto& record : TableRecords(tree / "data" / "magic.dat")) {
        const std::string name = "magic" + record[0];
        if (record[0] == "1") continue;
        WriteArchive(spr / "magic" / (name + ".spr"), RecoveryMembers());
        fs::copy_file(script, data / "magic" / (name + ".dat"), fs::copy_options::overwrite_existing);
    }
    static const std::string BattleItems[] = {"1", "2", "3", "5", "6", "10", "11", "12", "19"};
    for (const auto& record : TableRecords(tree / "data" / "item.dat")) {
        if (record.size() < 4 || record[3].rfind("1 ", 0) != 0) continue;
        if (std::find(std::begin(BattleItems), std::end(BattleItems), record[0]) == std::end(BattleItems)) continue;
        const std::string name = "item" + record[0];
        WriteArchive(spr / "item" / (name + ".spr"), RecoveryMembers());
        fs::create_directories(data / "item");
        fs::copy_file(script, data / "item" / (name + ".dat"), fs::copy_options::overwrite_existing);
    }
}
} // namespace

std::string FrameTableLine(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ax, int32_t ay) {
    std::string line = std::to_string(index) + "|" + std::to_string(x);
    for (const int32_t n : {y, w, h, ax, ay})
        line += " " + std::to_string(n);
    return line + "\r\n";
}

void BuildDemoSprites(const std::string& outputTree) {
    const fs::path spr = fs::path(outputTree) / "spr";
    WriteArchive(spr / "system" / "number.spr", NumberFontMembers());
    WriteArchive(spr / "status" / "status.spr", WindowPieceMembers());
    WriteArchive(spr / "status" / "status-chr.spr", StatusCharacterMembers());
    WriteArchive(spr / "system" / "icon.spr", IconMembers());
    WriteArchive(spr / "battle" / "battle.spr", BattleMembers());
    // The title's own pictures replace the simple ones of the same names.
    TMembers system = SystemMembers();
    mkdemo::title::MergeTitlePictures(system);
    WriteArchive(spr / "system" / "system.spr", system);
    WriteArchive(spr / "battle" / "chr" / "chr1.spr", CharacterMembers());
    WriteArchive(spr / "battle" / "battleface.spr", BattleFaceMembers());
    // The four demo enemies share the imp's pictures and moves; their table lines and rules make their roles.
    const fs::path enemyData = fs::path(outputTree) / "data" / "battle" / "enemy";
    for (int32_t n = 1; n <= 4; ++n) {
        const std::string name = "chr" + std::to_string(n);
        WriteArchive(spr / "battle" / "enemy" / (name + ".spr"), EnemyMembers());
        // Copied again at every build, so that they never keep an older imp's moves.
        if (n > 1 && fs::exists(enemyData / "chr1.dat"))
            fs::copy_file(enemyData / "chr1.dat", enemyData / (name + ".dat"), fs::copy_options::overwrite_existing);
    }
    WriteArchive(spr / "status" / "object1.spr", MenuObjectMembers());
    WriteArchive(spr / "status" / "face.spr", StatusFaceMembers());
    WriteBytes(fs::path(outputTree) / "data" / "status" / "object1.dat", MenuObjectFrameTable());
    WriteArchive(spr / "battle" / "status-object.spr", StatusObjectMembers());
    WriteArchive(spr / "battle" / "effect1.spr", EffectMembers());
    WriteArchive(spr / "battle" / "magic" / "magic1.spr", RecoveryMembers());
    WriteBattleEffects(outputTree);
    for (int32_t stage : DemoStageNumbers())
        WriteArchive(spr / "battle" / "stage" / ("stage" + std::to_string(stage) + ".spr"), StageMembers(stage));
    const fs::path table = fs::path(outputTree) / "data" / "battle" / "chr" / "chr1.dat";
    if (!fs::exists(table)) WriteBytes(table, CharacterFrameTable());
    // Will's opponent copy, enemy 61, shows his pictures and moves and follows his rules.
    WriteArchive(spr / "battle" / "enemy" / "chr61.spr", CharacterMembers());
    fs::create_directories(enemyData);
    fs::copy_file(table, enemyData / "chr61.dat", fs::copy_options::overwrite_existing);
    const fs::path rules = table.parent_path() / "cpu1.dat";
    if (fs::exists(rules)) fs::copy_file(rules, enemyData / "cpu61.dat", fs::copy_options::overwrite_existing);
}

} // namespace mkdemo::sprites
