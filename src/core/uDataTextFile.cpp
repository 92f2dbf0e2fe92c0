/*
 * Locates text files of the data tree, loads them as lines and splits fields into strings or
 * numbers. FindTextFile serves both LoadTextFile and TextFileExists, so the two agree on where a
 * path leads: a loose ".dat" file wins over an entry in an ".exd" archive. DataDir must be set
 * beforehand, because paths are recognised as part of the tree by that prefix.
 */
#include "core/uDataTextFile.h"

#include "core/Folders.h"
#include "core/QDArc.h"
#include "core/uError.h"
#include "platform/system/Files.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <charconv>

namespace core {

// Accepts CR, LF and CR LF as line ends, also mixed. Empty lines are kept, but a line end at the
// very end adds none: "a\n\nb\n" gives "a", "" and "b".
TDataTextFile::TDataTextFile(std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        Lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) Lines.emplace_back(text.substr(start));
}

const std::string& TDataTextFile::operator[](int32_t index) const {
    if (index < 0 || index >= Count())
        throw rtl::ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return Lines[static_cast<size_t>(index)];
}

namespace {
// The folders and the name of a relative path; separators inside double-byte characters are not separators.
std::vector<std::string> PathParts(std::string_view relative) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t pos = 0; pos < relative.size();) {
        if (relative[pos] == '\\' || relative[pos] == '/') {
            parts.emplace_back(relative.substr(start, pos - start));
            start = ++pos;
        } else {
            pos += rtl::SjisCharLength(relative, pos);
        }
    }
    // Added even when empty, so the result has at least one part, which IsSafe and FindTextFile
    // rely on for front() and back().
    parts.emplace_back(relative.substr(start));
    return parts;
}

// An empty first part comes from a leading separator or an empty path. A ".." part, or a ':' as
// the second character of a part, is refused at any depth.
bool IsSafe(const std::vector<std::string>& parts) {
    if (parts.front().empty()) return false; // starts at the root
    for (const auto& p : parts)
        if (p == ".." || (p.size() >= 2 && p[1] == ':')) return false;
    return true;
}

// Joins the first count parts, which lets FindTextFile leave the name off when it builds an
// archive name.
std::string Join(const std::vector<std::string>& parts, size_t count, const char* separator) {
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += (i ? separator : "") + parts[i];
    return s;
}

std::unique_ptr<TDataTextFile> LinesOf(const std::vector<uint8_t>& bytes) {
    return std::make_unique<TDataTextFile>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::unique_ptr<TDataTextFile> ReadLooseFile(const std::string& fileName) {
    auto bytes = platform::ReadWholeFile(fileName);
    if (!bytes) throw rtl::EInOutError("Cannot read file \"" + fileName + "\"");
    return LinesOf(*bytes);
}

// Where the text file of `path` lies: a loose file, or an entry of an archive; neither when there is none.
struct TTextFilePlace {
    std::string Loose;
    std::string Archive, Entry;
};

TTextFilePlace FindTextFile(const std::string& path) {
    // With an empty DataDir nothing counts as inside the tree, and just the loose file is tried.
    const bool inDataDir = !DataDir.empty() && path.compare(0, DataDir.size(), DataDir) == 0;
    if (!inDataDir) {
        // Outside the data folder there is no archive to fall back on.
        if (platform::FileExists(path + ".dat")) return {path + ".dat", {}, {}};
        return {};
    }
    const std::vector<std::string> parts = PathParts(std::string_view(path).substr(DataDir.size()));
    // A name built from data that would leave the data tree counts as missing.
    if (!IsSafe(parts)) return {};
    std::string loose = DataDir + Join(parts, parts.size(), "/") + ".dat";
    if (platform::FileExists(loose)) return {std::move(loose), {}, {}};
    // The folders become the archive's name and the last part the entry: "a/b/c" below DataDir
    // leads to "a_b.exd" and entry "c", while a bare "c" leads to "data.exd".
    std::string archive =
        DataDir + (parts.size() == 1 ? std::string("data") : Join(parts, parts.size() - 1, "_")) + ".exd";
    if (platform::FileExists(archive)) return {{}, std::move(archive), parts.back()};
    return {};
}
} // namespace

// Returns nullptr when a halt is requested or the file is missing, and reports the latter; callers
// have to test the result. A file that exists but cannot be read does not come back as nullptr
// from here: ReadLooseFile throws.
std::unique_ptr<TDataTextFile> LoadTextFile(const std::string& path) {
    if (HaltRequested) return nullptr;
    const TTextFilePlace place = FindTextFile(path);
    if (!place.Loose.empty()) return ReadLooseFile(place.Loose);
    if (!place.Archive.empty()) {
        TErrorScope scope(nullptr, "LoadTextFile", DataFileErrorMessage());
        return LinesOf(LoadQDAEntry(place.Archive, place.Entry));
    }
    ReportFileNotFound(path);
    return nullptr;
}

// Makes no report when the file is missing. An archive being there is not enough; its directory
// must hold the entry.
bool TextFileExists(const std::string& path) {
    const TTextFilePlace place = FindTextFile(path);
    if (!place.Loose.empty()) return true;
    return !place.Archive.empty() && HasQDAEntry(place.Archive, place.Entry);
}

// Empty text gives no parts, but empty fields are kept: "a,,b," split at "," gives "a", "", "b"
// and "". An empty separator returns the text whole.
std::vector<std::string> SplitString(std::string_view s, std::string_view separator) {
    std::vector<std::string> parts;
    if (s.empty()) return parts;
    if (separator.empty()) return {std::string(s)};
    size_t start = 0;
    // The search goes through SjisFind because the second byte of a double-byte character can
    // equal an ASCII separator.
    for (size_t found; (found = rtl::SjisFind(s, separator, start)) != std::string_view::npos;) {
        parts.emplace_back(s.substr(start, found - start));
        start = found + separator.size();
    }
    parts.emplace_back(s.substr(start));
    return parts;
}

namespace {
// Splits by the same rules as SplitString, but with a plain byte search and a conversion per part.
// An exception from convert leaves at once and the values gathered so far are lost.
template <typename T, typename Convert>
std::vector<T> SplitAndConvert(std::string_view s, std::string_view separator, Convert convert) {
    std::vector<T> values;
    if (s.empty()) return values;
    if (separator.empty()) return {convert(s)};
    size_t start = 0;
    for (size_t found; (found = s.find(separator, start)) != std::string_view::npos;) {
        values.push_back(convert(s.substr(start, found - start)));
        start = found + separator.size();
    }
    values.push_back(convert(s.substr(start)));
    return values;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::vector<int32_t> SplitToInts(std::string_view s, std::string_view separator) {
    return SplitAndConvert<int32_t>(s, separator, [](std::string_view part) { return rtl::StrToInt(part); });
}

std::vector<float> SplitToFloats(std::string_view s, std::string_view separator) {
    return SplitAndConvert<float>(s, separator, StrToFloat);
}

// Checks the notation by hand before from_chars converts it, since from_chars would also take
// "inf" and "nan" and would stop quietly at trailing characters. Bad input raises EConvertError.
float StrToFloat(std::string_view text) {
    auto fail = [&]() -> float {
        throw rtl::EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    };
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    size_t numberStart = pos, digits = 0;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "" fail.
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.')
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos)
            ++digits;
    if (digits == 0) return fail();
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        size_t expStart = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
        // An exponent mark needs at least one digit: "1e" and "1e+" fail.
        if (pos == expStart) return fail();
    }
    // The whole text must be used up, so blanks before or after the number are errors.
    if (pos != text.size()) return fail();

    // The sign is taken above; from_chars reads the rest as the C locale writes numbers.
    long double value = 0;
    auto [end, ec] = std::from_chars(text.data() + numberStart, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return fail();
    float result = static_cast<float>(value);
    // Infinity minus itself is NaN, which compares unequal to 0; a finite value gives exactly 0.
    // "1e39" becomes infinity as a float and is refused here.
    if (result - result != 0) return fail(); // beyond the range of a Single
    return negative ? -result : result;
}

} // namespace core
