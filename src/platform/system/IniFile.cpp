/*
 * Reads an ini text once into a flat list of section, key and value entries, which the read calls
 * then search from the front. The path constructor and FromText both go through Parse, and
 * ReadBool builds on ReadString. A file that cannot be read leaves the list empty, so lookups give
 * their fallback.
 */
#include "platform/system/IniFile.h"

#include "platform/system/Files.h"
#include "rtl/Numeric.h"

#include <strings.h>

namespace platform {

namespace {
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}
} // namespace

TIniFile::TIniFile(std::string_view path) {
    auto bytes = ReadWholeFile(path);
    if (bytes) Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

TIniFile TIniFile::FromText(std::string_view text) {
    TIniFile ini;
    ini.Parse(text);
    return ini;
}

void TIniFile::Parse(std::string_view text) {
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(pos, end - pos));
        // Steps over one line-end character only; a CR LF pair yields an extra empty line, which
        // the next check drops.
        pos = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name. Keys before the first
            // header belong to the section "".
            section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Trimming comes before the quotes are removed, so blanks inside quotes survive: = " a "
        // gives " a " with its spaces.
        std::string value = Trim(line.substr(eq + 1));
        // A value wrapped in matching quotes loses them, as the profile functions do.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        Entries.push_back({section, Trim(line.substr(0, eq)), value});
    }
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    // With duplicate keys the first entry in the file wins.
    for (const auto& e : Entries)
        if (SameText(e.Section, section) && SameText(e.Key, key)) return e.Value;
    return std::string(fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // The one-character marker tells an absent key from a present but empty value.
    std::string value = ReadString(section, key, "\x01");
    if (value == "\x01") return fallback;
    if (SameText(value, "true")) return true;
    if (SameText(value, "false")) return false;
    int32_t n = 0;
    try {
        n = rtl::StrToInt(value);
    } catch (...) {
        return fallback;
    }
    return n != 0;
}

} // namespace platform
