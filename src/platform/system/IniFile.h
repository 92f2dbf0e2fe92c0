// Reading of "config.ini" with the rules of the original system's profile functions: sections and keys without
// regard to case, values trimmed, no inline comments, a missing file, section or key gives the default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TIniFile {
public:
    // A missing or unreadable file reads as empty.
    explicit TIniFile(std::string_view path);
    // The same rules over the text of a file.
    static TIniFile FromText(std::string_view text);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // "1"/"true"-like values as the class library reads them: an integer value is true when not 0; "true" and
    // "false" in any case are accepted too; anything else gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

private:
    TIniFile() = default;
    void Parse(std::string_view text);

    struct Entry {
        std::string Section, Key, Value;
    };
    std::vector<Entry> Entries;
};

} // namespace platform
