/*
 * Collects the pairs of all registered sections in one writer, then sorts, checks and joins them
 * into the dump's text. Values are escaped as they are added, but keys are checked only when the
 * text is built.
 */
#include "core/uStateDump.h"

#include <algorithm>
#include <stdexcept>

namespace core {

namespace {
bool IsPlainKey(std::string_view key) {
    return !key.empty() && std::none_of(key.begin(), key.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        // The first test covers the blank as well as control bytes; bytes from 0x80 up are
        // accepted.
        return b <= 0x20 || b == 0x7F || c == '=';
    });
}
} // namespace

void TStateWriter::Add(std::string key, std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (char c : value) {
        // Where char is signed, bytes from 0x80 up would be negative and be escaped as control
        // bytes.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            text += "\\x";
            // High digit first: a line feed becomes \x0A.
            text += kHex[b >> 4];
            text += kHex[b & 15];
        } else {
            text += c;
        }
    }
    Pairs.emplace_back(std::move(key), std::move(text));
}

void TStateDump::Register(const std::string& name, TStateSection section) {
    Sections[name] = std::move(section);
}

void TStateDump::Remove(const std::string& name) {
    Sections.erase(name);
}

std::string TStateDump::Text() const {
    TStateWriter writer;
    for (const auto& [name, section] : Sections)
        section(writer);
    auto& pairs = writer.Pairs;
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string& key = pairs[i].first;
        if (!IsPlainKey(key)) throw std::logic_error("state dump: bad key \"" + key + "\"");
        // Sorting has put equal keys side by side, so comparing neighbours finds every repeat.
        if (i > 0 && pairs[i - 1].first == key) throw std::logic_error("state dump: key \"" + key + "\" written twice");
        text += key;
        text += '=';
        text += pairs[i].second;
        text += '\n';
    }
    return text;
}

TStateDump& StateDump() {
    // Built on the first call, so it is ready whenever a section registers.
    static TStateDump dump;
    return dump;
}

} // namespace core
