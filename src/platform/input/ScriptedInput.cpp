/*
 * Parses a text script into entries sorted by frame and replays them into a fixed set of device
 * states. Parse cuts the text into lines and fields, ParseEntry turns a line's fields into one
 * entry, and bad input ends in EDataError with the line number. The backend walks the sorted
 * entries with one cursor that only moves forward, so BeginFrame must see rising frame numbers.
 * Button and direction entries change lasting state, while key entries live in a list that is
 * emptied at each BeginFrame.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/system/Files.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <charconv>

namespace platform::input {

namespace {

// The returned views point into the text behind `line`, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        const size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        if (pos > start) fields.push_back(line.substr(start, pos - start));
    }
    return fields;
}

[[noreturn]] void Fail(int32_t line, const std::string& what) {
    throw rtl::EDataError("Input script line " + std::to_string(line) + ": " + what);
}

int64_t Number(std::string_view field, int64_t lo, int64_t hi, int32_t line, const char* what) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The end check rejects a partly numeric field such as "12x", where from_chars stops at the x;
    // a value too large for int64_t comes back as an error.
    if (error != std::errc() || end != field.data() + field.size() || value < lo || value > hi)
        Fail(line, std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", not \"" +
                       std::string(field) + "\"");
    return value;
}

TScriptEntry ParseEntry(const std::vector<std::string_view>& f, int32_t line) {
    TScriptEntry entry;
    entry.Line = line;
    if (f.size() < 3) Fail(line, "expected \"<frame> <controller> button|dir ...\" or \"<frame> key <code>\"");
    entry.Frame = Number(f[0], 0, INT32_MAX, line, "the frame");
    if (f[1] == "key") {
        if (f.size() != 3) Fail(line, "expected \"<frame> key <code>\"");
        entry.Kind = TScriptEntry::TKind::Key;
        entry.Value = static_cast<int32_t>(Number(f[2], 1, 255, line, "the key code"));
        return entry;
    }
    entry.Controller = static_cast<int32_t>(Number(f[1], 1, PadCount, line, "the controller"));
    if (f[2] == "button") {
        // The size test comes first so that f[4] exists when it is compared.
        if (f.size() != 5 || (f[4] != "down" && f[4] != "up"))
            Fail(line, "expected \"<frame> <controller> button <0-7> down|up\"");
        entry.Kind = TScriptEntry::TKind::Button;
        entry.Value = static_cast<int32_t>(Number(f[3], 0, ButtonCount - 1, line, "the button"));
        entry.Down = f[4] == "down";
    } else if (f[2] == "dir") {
        if (f.size() != 4) Fail(line, "expected \"<frame> <controller> dir <1-9>\"");
        entry.Kind = TScriptEntry::TKind::Direction;
        entry.Value = static_cast<int32_t>(Number(f[3], 1, 9, line, "the direction"));
    } else {
        Fail(line, "unknown entry \"" + std::string(f[2]) + "\" (button, dir or key)");
    }
    return entry;
}

} // namespace

TInputScript TInputScript::Parse(std::string_view text) {
    TInputScript script;
    int32_t lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        // CRLF, LF and CR all end a line.
        pos = end + 1;
        // Without this skip the LF of a CRLF would count as a line of its own and error messages
        // would name wrong line numbers.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++pos;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> fields = Fields(line);
        if (!fields.empty()) script.Entries.push_back(ParseEntry(fields, lineNumber));
    }
    // The sort must be stable: a down and an up of one button on the same frame have to end in the
    // order written.
    std::stable_sort(script.Entries.begin(), script.Entries.end(),
                     [](const TScriptEntry& a, const TScriptEntry& b) { return a.Frame < b.Frame; });
    return script;
}

TInputScript TInputScript::Load(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes) throw rtl::EInOutError("Cannot read the input script " + path);
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void AxesOfDirection(int32_t digit, int32_t& x, int32_t& y) {
    if (digit < 1 || digit > 9) digit = 5;
    // Digit 7 gives x = 6 % 3 - 1 = -1 and y = 1 - 6 / 3 = -1, up and left; y grows downwards.
    x = (digit - 1) % 3 - 1;
    y = 1 - (digit - 1) / 3;
}

TScriptedInputBackend::TScriptedInputBackend(TInputScript script) : Script(std::move(script)) {}

void TScriptedInputBackend::BeginFrame(int64_t frame) {
    Keys.clear();
    // Stopping at the first later entry relies on the sorted order. After a jump from frame 9 to
    // 12, a press on 10 released on 12 ends as up and goes unseen.
    for (; Next < Script.Entries.size() && Script.Entries[Next].Frame <= frame; ++Next) {
        const TScriptEntry& entry = Script.Entries[Next];
        switch (entry.Kind) {
        case TScriptEntry::TKind::Key:
            Keys.push_back(entry.Value);
            break;
        case TScriptEntry::TKind::Button:
            State(entry.Controller + 1).Buttons[static_cast<size_t>(entry.Value)] = entry.Down;
            break;
        case TScriptEntry::TKind::Direction: {
            TDeviceState& state = State(entry.Controller + 1);
            AxesOfDirection(entry.Value, state.X, state.Y);
            break;
        }
        }
    }
}

} // namespace platform::input
