/*
 * Turns test values into the text rows that the table readers parse, and loads them into a fresh
 * set of tables for each TTables object. Bars separate the field groups of a row and spaces the
 * numbers within a group. The constructor wraps the rows as text files held in memory, reads the
 * items and then the twelve characters, so a test reaches its data through the game's own parsing.
 */
#include "CharacterFixture.h"

#include <sstream>

namespace chartest {

namespace {
template <typename Container> std::string Numbers(const Container& values) {
    std::ostringstream s;
    bool first = true;
    for (int32_t v : values) {
        if (!first) s << ' ';
        s << v;
        first = false;
    }
    return s.str();
}
} // namespace

std::string ItemLine(const TEquipRow& row) {
    // The mode is the first number of its group, so elements make 7 numbers and ailments 17.
    std::vector<int32_t> attributes{row.AttributeMode};
    attributes.insert(attributes.end(), row.Attributes.begin(), row.Attributes.end());
    std::vector<int32_t> ailments{row.AilmentMode};
    ailments.insert(ailments.end(), row.Ailments.begin(), row.Ailments.end());
    return std::to_string(row.Id) + "|Item" + std::to_string(row.Id) + "|text|" + std::to_string(row.Kind) +
           " 1 0 0 0 1 100|" + Numbers(row.Params) + "|" + Numbers(row.Stats) + "|" + Numbers(attributes) + "|" +
           Numbers(ailments);
}

std::string PlainItemLine(int32_t id, int32_t kind) {
    return std::to_string(id) + "|Plain|text|" + std::to_string(kind) + " 1 0 0 0 1 10";
}

std::vector<std::string> InitialLines(std::array<int32_t, 7> params, std::array<int32_t, 9> growth, int32_t slope) {
    std::vector<std::string> lines{"# name|second|base|growth|slope|hits|hit growth|extra"};
    // Only the name and the extra value depend on n, which lets a test tell the characters apart.
    for (int n = 1; n <= 12; ++n)
        lines.push_back("Chara" + std::to_string(n) + "|Second|10000 5000 " + Numbers(params) + "|" + Numbers(growth) +
                        "|" + std::to_string(slope) + "|100 100 100 100 100 100|10 10 10 10 10 10|" +
                        std::to_string(n) + " 0");
    return lines;
}

core::TDataTextFile Lines(const std::vector<std::string>& lines) {
    core::TDataTextFile t;
    t.Lines = lines;
    return t;
}

TTables::TTables(const std::vector<std::string>& itemLines) {
    ReadItems(Lines(itemLines));
    ReadCharacters(Lines(InitialLines()));
}

} // namespace chartest
