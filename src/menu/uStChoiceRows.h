// The rows of the option list and the setting screen as data: each row's label, the byte of its record that its
// control edits, its choices and its help lines. The windows bind their controls from these tables, so every
// control of a screen is bound the same way and again whenever its record changes.
#pragma once

#include "menu/uStCommon.h"
#include "menu/uStWindows.h"

#include <array>
#include <cstdint>
#include <span>

namespace menu {

inline constexpr int32_t HelpLineCount = 4;

// Texts of a row's choices (UTF-8), values 1..Count.
struct TChoiceTexts {
    int32_t Count = 0;
    std::array<const char*, MaxMenuItems> Texts{};
};

template <typename TRecord> struct TChoiceRow {
    const char* Label = ""; // UTF-8
    // The byte of the record the row's control shows and writes; null for a row without one.
    uint8_t TRecord::*Field = nullptr;
    TChoiceTexts Choices;
    // Missing lines stay blank.
    std::array<const char*, HelpLineCount> Help{};
};

// The choices in Shift-JIS, as a pull-down takes them.
TPulldownListData PulldownData(const TChoiceTexts& choices);

// The byte `row` edits in `record`; unbound without a record or for a row without a byte.
template <typename TRecord> TByteBinding RowBinding(const TChoiceRow<TRecord>& row, TRecord* record) {
    if (!record || !row.Field) return {};
    return TByteBinding::Of(*record, row.Field);
}

// Clears `texture` and writes `lines` (UTF-8; null or empty ones stay blank) in Font14, line k (0-based) at
// (x, top + k x pitch).
void RenderHelpLines(Texture& texture, std::span<const char* const> lines, int32_t x, int32_t top, int32_t pitch);

} // namespace menu
