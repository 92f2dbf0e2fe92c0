// Reading the field's text files line by line: "#" comment lines, sections that end at a line beginning with
// "*", and grids of numbers, as the map, chip-set and world-map files are written.
#pragma once

#include "core/uDataTextFile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace field {

class TFieldTextReader {
public:
    explicit TFieldTextReader(const core::TDataTextFile& lines, int32_t first = 0) : Lines(lines), Pos(first) {}

    bool AtEnd() const { return Pos >= Lines.Count(); }
    // Index of the line the reader stands on.
    int32_t Position() const { return Pos; }
    // Steps over "#" lines; false when the file ends first.
    bool SkipComments();
    // The line the reader stands on; the reader moves past it. Raises ERangeError at the end of the file.
    const std::string& NextLine();
    // The next line of a section that ends at a line beginning with "*" (which is consumed) or at the end of the
    // file, "#" lines skipped; false at the section's end.
    bool NextRecord(std::string& line);

    // What ends a grid besides its row count.
    enum class TGridEnd {
        // Only the end of the file.
        FileEnd,
        // Also a row after which the next line is the file's last one: that line is not read as a row, so the
        // file's last grid needs its separator line for its last row to count.
        LastLine,
    };
    using TRowSink = std::function<void(int32_t row, std::span<const int32_t> numbers)>;
    // A grid: "#" lines skipped, then `rows` lines of numbers separated by single spaces. Each row gives `sink`
    // at most `columns` numbers (the rest of a longer line is not read; a short or empty line gives fewer). The
    // line after the last row is consumed unread, so one separator line follows every grid. A word where a
    // number belongs raises EConvertError. False when the file ended before the grid began or inside it (the
    // rows read so far were given) or by the `end` rule: reading the file stops there.
    bool ReadGrid(int32_t rows, int32_t columns, TGridEnd end, const TRowSink& sink);

private:
    const core::TDataTextFile& Lines;
    int32_t Pos;
    std::vector<int32_t> Row;
};

} // namespace field
