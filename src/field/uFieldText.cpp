/*
 * Walks a text file with one position, Pos, that only moves forward, so sections and grids have to
 * be read in the order they stand in the file.
 */
#include "field/uFieldText.h"

#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

bool TFieldTextReader::SkipComments() {
    while (!AtEnd() && core::IsCommentLine(Lines[Pos]))
        ++Pos;
    return !AtEnd();
}

const std::string& TFieldTextReader::NextLine() {
    return Lines[Pos++];
}

bool TFieldTextReader::NextRecord(std::string& line) {
    if (!SkipComments()) return false;
    const std::string& next = NextLine();
    if (!next.empty() && next[0] == '*') return false;
    line = next;
    return true;
}

bool TFieldTextReader::ReadGrid(int32_t rows, int32_t columns, TGridEnd end, const TRowSink& sink) {
    if (!SkipComments()) return false;
    for (int32_t r = 0; r < rows; ++r) {
        if (AtEnd()) return false;
        const std::vector<std::string> words = core::SplitString(NextLine(), " ");
        const size_t count = std::min(words.size(), size_t(std::max(columns, 0)));
        Row.resize(count);
        for (size_t c = 0; c < count; ++c)
            Row[c] = rtl::StrToInt(words[c]);
        // Row is refilled for the next line, so the sink must copy any numbers it wants to keep.
        sink(r, Row);
        if (end == TGridEnd::LastLine && Pos >= Lines.Count() - 1) return false;
    }
    ++Pos; // the separator line
    return true;
}

} // namespace field
