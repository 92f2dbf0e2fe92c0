// Shift-JIS text helpers. Game text is Shift-JIS bytes in std::string; every search, split and case change
// here steps over double-byte characters, so a trail byte such as 0x7C ("|") or 0x5C ("\") is never taken
// for the ASCII character it resembles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// 0x81-0x9F and 0xE0-0xFC start a double-byte character.
constexpr bool IsLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool IsLeadByte(char c) {
    return IsLeadByte(static_cast<uint8_t>(c));
}

// Byte length of the character starting at pos (1 or 2; 1 for a lead byte at the very end).
size_t SjisCharLength(std::string_view s, size_t pos);

// First position at or after `from` where `needle` starts on a character boundary; npos when absent.
size_t SjisFind(std::string_view s, std::string_view needle, size_t from = 0);
size_t SjisFind(std::string_view s, char needle, size_t from = 0);

// Splits at every single-byte separator outside double-byte characters. An empty text gives one empty field.
std::vector<std::string> SjisSplit(std::string_view s, char separator);

// ASCII letters only; double-byte characters are kept as they are.
std::string SjisUpperCase(std::string_view s);
std::string SjisLowerCase(std::string_view s);
// Case-insensitive comparison of the bytes (ASCII letters folded), as names are sorted: <0, 0, >0.
int SjisCompareText(std::string_view a, std::string_view b);

// At most maxBytes bytes of s, never cutting a double-byte character in two.
std::string SjisCopyLimited(std::string_view s, size_t maxBytes);

// UTF-8 <-> Shift-JIS (code page 932). Characters with no counterpart become "?"; conversion never fails.
std::string Utf8ToSjis(std::string_view utf8);
std::string SjisToUtf8(std::string_view sjis);
// Japanese literals in the source are UTF-8; this converts one to Shift-JIS.
inline std::string SJ(std::string_view utf8) {
    return Utf8ToSjis(utf8);
}

} // namespace rtl
