// The text of event scripts, shared by the map's event file and the battle's event files: what a line is by its
// first character, its fields, numbers, "*" lists and cut texts, and the nesting of the two branching commands.
//
// Both readers share: "#" comment, "*" section end, "/" block end, any other first character a data line; fields
// at "|", numbers at single spaces (an empty piece or one that is not a number raises EConvertError); texts cut
// to a byte limit without splitting a double-byte character; block depth 0..15 with a choice block of four
// branches and a condition block of two, marks 401..404 and 801..802 switching the branch of the innermost open
// block when it is of their kind (ignored otherwise and at depth 0), 499 and 899 closing the innermost block
// (never below 0), and a block opened beyond depth 15 raising EConvertError. Each reader keeps its own walk over
// the lines, its own command set and its own end-of-file rule.
#pragma once

#include "rtl/Exceptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class TScriptLine : uint8_t { Data, Comment, SectionEnd, BlockEnd };

// By the first character only; an empty line is a data line.
TScriptLine ScriptLineKind(std::string_view line);

// The fields of a data line, cut at "|".
std::vector<std::string> ScriptFields(std::string_view line);
// The numbers of a field, cut at single spaces.
std::vector<int32_t> ScriptNumbers(std::string_view field);
// The elements of a "*" list; an empty field is an empty list.
std::vector<std::string> ScriptList(std::string_view field);
// At most `maxBytes` bytes of the text, never half a double-byte character.
std::string ScriptText(std::string_view field, size_t maxBytes);

// The block marks of the branching commands.
namespace mark {
constexpr int32_t Choice1 = 401, Choice4 = 404, ChoiceEnd = 499;
constexpr int32_t Holds = 801, Fails = 802, ConditionEnd = 899;
} // namespace mark
constexpr int32_t MaxBlockDepth = 15;

// Where the next command of a script goes: the script itself at depth 0, a branch of the innermost open block
// above it. TList is the readers' command list type.
template <typename TList> class TScriptNesting {
public:
    explicit TScriptNesting(TList& script) { Levels[0].Target = &script; }

    TList& Target() const { return *Levels[Depth].Target; }
    int32_t CurrentDepth() const { return Depth; }

    // A choice command was appended: its first branch takes the following lines.
    void OpenChoice(const std::array<TList*, 4>& branches) { Open(TKind::Choice, branches); }
    // A condition command was appended: its holding branch takes the following lines.
    void OpenCondition(TList& holds, TList& fails) { Open(TKind::Condition, {&holds, &fails, nullptr, nullptr}); }

    static bool IsMark(int32_t code) {
        return (code >= mark::Choice1 && code <= mark::Choice4) || code == mark::ChoiceEnd || code == mark::Holds ||
               code == mark::Fails || code == mark::ConditionEnd;
    }
    // Applies a block mark; false when `code` is none.
    bool Mark(int32_t code) {
        if (!IsMark(code)) return false;
        if (code == mark::ChoiceEnd || code == mark::ConditionEnd) {
            if (Depth > 0) --Depth;
            return true;
        }
        if (Depth == 0) return true;
        TLevel& level = Levels[Depth];
        if (code >= mark::Choice1 && code <= mark::Choice4) {
            if (level.Kind == TKind::Choice) level.Target = level.Branches[size_t(code - mark::Choice1)];
        } else if (level.Kind == TKind::Condition) {
            level.Target = level.Branches[code == mark::Holds ? 0 : 1];
        }
        return true;
    }

private:
    enum class TKind : uint8_t { Script, Choice, Condition };
    struct TLevel {
        TKind Kind = TKind::Script;
        TList* Target = nullptr;
        std::array<TList*, 4> Branches{};
    };

    void Open(TKind kind, const std::array<TList*, 4>& branches) {
        if (Depth >= MaxBlockDepth) throw rtl::EConvertError("event script nested deeper than 15 blocks");
        TLevel& level = Levels[size_t(++Depth)];
        level.Kind = kind;
        level.Branches = branches;
        level.Target = branches[0];
    }

    std::array<TLevel, MaxBlockDepth + 1> Levels{};
    int32_t Depth = 0;
};

} // namespace core
