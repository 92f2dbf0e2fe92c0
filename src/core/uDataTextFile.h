// Text data files: tables, scripts and maps as lists of Shift-JIS lines, read from a loose ".dat" file or
// from an entry of a ".exd" archive, and the split functions every reader of such lines uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The lines of one text data file. Line breaks are CR LF, a lone LF or a lone CR; a break at the very end
// adds no empty line.
class TDataTextFile {
public:
    TDataTextFile() = default;
    explicit TDataTextFile(std::string_view text);

    int32_t Count() const { return static_cast<int32_t>(Lines.size()); }
    // Raises ERangeError for an index past the list, as a list-index error.
    const std::string& operator[](int32_t index) const;
    auto begin() const { return Lines.begin(); }
    auto end() const { return Lines.end(); }

    std::vector<std::string> Lines;
};

// A line whose first character is "#".
inline bool IsCommentLine(std::string_view line) {
    return !line.empty() && line[0] == '#';
}

// `path` is DataDir + the relative name without extension, its folders separated by "\" (or "/").
// Takes <path>.dat when it exists, else entry <last part> of DataDir + <folders joined by "_">.exd ("data.exd"
// for a name without folders). A missing file is reported as fatal and gives nullptr; so does any call once
// HaltRequested is set (then without a report). A damaged archive or a missing entry raises EQDAError with the
// error context naming "LoadTextFile".
std::unique_ptr<TDataTextFile> LoadTextFile(const std::string& path);
// Whether LoadTextFile(path) finds a file or an archive entry, without a report when it does not.
bool TextFileExists(const std::string& path);

// Splits at `separator` outside double-byte characters. An empty text gives no parts; empty parts count
// ("a||b" gives three).
std::vector<std::string> SplitString(std::string_view s, std::string_view separator);
// Splits byte-wise and converts each part; a part that is not a number (an empty one too) raises EConvertError.
std::vector<int32_t> SplitToInts(std::string_view s, std::string_view separator);
std::vector<float> SplitToFloats(std::string_view s, std::string_view separator);

// A decimal real number: optional sign, digits with an optional fraction, an optional exponent; nothing else
// (EConvertError). The value is rounded to the nearest Single.
float StrToFloat(std::string_view text);

} // namespace core
