// The game-state dump: named sections, each writing `key=value` pairs from the live game objects, joined into
// one text sorted by key. The headless runner writes it after chosen frames, so that a run's state can be
// compared and checked line by line.
//
// Sections hold no pointer to the objects they describe: each time the dump is made they look the objects up
// through the game's globals (game::PlayInfo, its Map, battle::BattleInfo...) and write nothing for an object
// that does not exist, so no section outlives what it reads. The engine is a static library, so nothing
// registers itself: game::RegisterStateSections (game/uStateSections.h) registers every area's section at
// start-up, one call each; registering a name again replaces its section.
//
// Keys are dotted lower-case words whose numbers are zero-padded to the width of their range (chara.01.level,
// items.007, switch.0123), so the byte order of the sorted text is also the numeric order. Values are numbers
// or plain text; a dump never holds a pointer or a time of the real clock, so two runs of one seed and one
// input script give the same bytes.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// Collects the pairs of the sections.
class TStateWriter {
public:
    // Control bytes of a text value are written as "\xNN", so every pair stays on its own line.
    void Add(std::string key, std::string_view value);
    void Add(std::string key, const char* value) { Add(std::move(key), std::string_view(value)); }
    template <std::integral T> void Add(std::string key, T value) { Add(std::move(key), std::to_string(Widen(value))); }
    // The shortest text that reads back as the same value.
    template <std::floating_point T> void Add(std::string key, T value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Add(std::move(key), std::string_view(text, size_t(end - text)));
    }
    // Numbers separated by blanks ("1 0 0 0"), for the arrays whose every place matters.
    template <typename TRange> void AddList(std::string key, const TRange& values) {
        std::string text;
        for (const auto& v : values)
            text += (text.empty() ? "" : " ") + std::to_string(Widen(v));
        Add(std::move(key), std::string_view(text));
    }

    std::vector<std::pair<std::string, std::string>> Pairs;

private:
    template <std::integral T> static auto Widen(T v) {
        if constexpr (std::is_signed_v<T>)
            return int64_t(v);
        else
            return uint64_t(v);
    }
};

using TStateSection = std::function<void(TStateWriter&)>;

class TStateDump {
public:
    // Adds the section, or replaces the one of that name.
    void Register(const std::string& name, TStateSection section);
    void Remove(const std::string& name);
    bool Has(const std::string& name) const { return Sections.count(name) != 0; }

    // Every section's pairs sorted by key, one "key=value" line each, lines ended by LF. A key written twice,
    // or a key that is empty or holds "=", a blank or a control byte, is a fault of a section: it raises
    // std::logic_error naming the key.
    std::string Text() const;

private:
    std::map<std::string, TStateSection> Sections;
};

// The registry the game's sections are registered in.
TStateDump& StateDump();

} // namespace core
