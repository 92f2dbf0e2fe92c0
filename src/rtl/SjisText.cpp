/*
 * Walks Shift-JIS text one character at a time and converts it to and from UTF-8. Searching,
 * splitting, case mapping and cutting all advance by SjisCharLength from the first byte, which
 * keeps them on character boundaries. Conversion runs through iconv in small chunks and replaces
 * what it cannot convert.
 */
#include "rtl/SjisText.h"

#include <cerrno>
#include <iconv.h>

namespace rtl {

size_t SjisCharLength(std::string_view s, size_t pos) {
    if (pos + 1 < s.size() && IsLeadByte(s[pos])) return 2;
    return 1;
}

size_t SjisFind(std::string_view s, std::string_view needle, size_t from) {
    if (needle.empty()) return from <= s.size() ? from : std::string_view::npos;
    size_t pos = 0;
    // A byte on its own does not tell whether it leads or trails, so the walk starts at 0. If
    // `from` falls inside a pair, the search begins after it: with a pair at 0-1, from = 1 gives
    // pos 2.
    while (pos < from && pos < s.size())
        pos += SjisCharLength(s, pos);
    for (; pos + needle.size() <= s.size(); pos += SjisCharLength(s, pos)) {
        if (s.compare(pos, needle.size(), needle) == 0) return pos;
    }
    return std::string_view::npos;
}

size_t SjisFind(std::string_view s, char needle, size_t from) {
    return SjisFind(s, std::string_view(&needle, 1), from);
}

std::vector<std::string> SjisSplit(std::string_view s, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t pos = 0; pos < s.size();) {
        if (s[pos] == separator) {
            fields.emplace_back(s.substr(start, pos - start));
            start = pos + 1;
            pos += 1;
        } else {
            pos += SjisCharLength(s, pos);
        }
    }
    // The rest after the last separator is a field too, so "a|" gives "a" and "".
    fields.emplace_back(s.substr(start));
    return fields;
}

namespace {
template <typename Map> std::string MapAscii(std::string_view s, Map map) {
    std::string out(s);
    for (size_t pos = 0; pos < out.size();) {
        size_t len = SjisCharLength(out, pos);
        // A trail byte can have the value of an ASCII letter; mapping it would turn the pair into
        // another character.
        if (len == 1) out[pos] = map(out[pos]);
        pos += len;
    }
    return out;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string SjisUpperCase(std::string_view s) {
    return MapAscii(s, Upper);
}
std::string SjisLowerCase(std::string_view s) {
    return MapAscii(s, Lower);
}

int SjisCompareText(std::string_view a, std::string_view b) {
    std::string ua = SjisUpperCase(a), ub = SjisUpperCase(b);
    size_t n = std::min(ua.size(), ub.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        auto ca = static_cast<uint8_t>(ua[i]), cb = static_cast<uint8_t>(ub[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (ua.size() == ub.size()) return 0;
    return ua.size() < ub.size() ? -1 : 1;
}

std::string SjisCopyLimited(std::string_view s, size_t maxBytes) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t len = SjisCharLength(s, pos);
        // With one ASCII letter followed by a pair, maxBytes = 2 keeps just the letter.
        if (pos + len > maxBytes) break;
        pos += len;
    }
    return std::string(s.substr(0, pos));
}

namespace {
std::string Convert(std::string_view in, const char* to, const char* from) {
    const bool fromUtf8 = std::string_view(from) == "UTF-8";
    iconv_t cd = iconv_open(to, from);
    // Without a converter the text comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no error: iconv has already moved src past what it converted, so
            // the next round goes on from there.
            if (errno == E2BIG) continue;
            // An unconvertible or incomplete sequence: show "?" and step over one byte.
            out.push_back('?');
            ++src;
            --srcLeft;
            // Skipping the continuation bytes makes an unconvertible three-byte character one "?"
            // instead of three.
            if (fromUtf8) {
                while (srcLeft > 0 && (static_cast<uint8_t>(*src) & 0xC0) == 0x80) {
                    ++src;
                    --srcLeft;
                }
            }
        }
    }
    iconv_close(cd);
    return out;
}
} // namespace

std::string Utf8ToSjis(std::string_view utf8) {
    return Convert(utf8, "CP932", "UTF-8");
}
std::string SjisToUtf8(std::string_view sjis) {
    return Convert(sjis, "UTF-8", "CP932");
}

} // namespace rtl
