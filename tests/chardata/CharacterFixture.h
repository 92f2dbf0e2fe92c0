// Start-up tables built from table rows for the character tests: equipment lines and character lines in the
// formats of the "item" and "initial" tables.
#pragma once

#include "core/uDataTextFile.h"
#include "game/uDataTables.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chartest {

// Values of one equipment row; the stat values are the 13 of the stat block in record order.
struct TEquipRow {
    int32_t Id = 0;
    int32_t Kind = 10;
    std::array<int32_t, 6> Params{};
    std::array<int32_t, 13> Stats{};
    int32_t AttributeMode = 0;
    std::array<int32_t, 6> Attributes{};
    int32_t AilmentMode = 0;
    std::array<int32_t, 16> Ailments{};
};

std::string ItemLine(const TEquipRow& row);
// A plain item of `kind` (no equipment fields).
std::string PlainItemLine(int32_t id, int32_t kind);

// Twelve "initial" rows; row n: HP 10000, MP 5000, parameters 0..6 from `params`, their growth from `growth`,
// slope, hit values 100 each with growth 10 each, ExtraValue n.
std::vector<std::string> InitialLines(std::array<int32_t, 7> params = {2, 450, 440, 300, 200, 100, 50},
                                      std::array<int32_t, 9> growth = {50, 20, 0, 10, 10, 10, 10, 10, 10},
                                      int32_t slope = 3);

core::TDataTextFile Lines(const std::vector<std::string>& lines);

// Tables with the given item rows and the twelve characters read from InitialLines().
class TTables : public game::TDataTables {
public:
    explicit TTables(const std::vector<std::string>& itemLines = {});
    game::TPlayerDataObject& Character(int32_t n) { return *Characters[n]; }
};

} // namespace chartest
