/*
 * Classifies event script lines and cuts them into fields, numbers, lists and limited texts,
 * leaving the splitting to uDataTextFile and SjisText.
 */
#include "core/uEventScriptText.h"

#include "core/uDataTextFile.h"
#include "rtl/SjisText.h"

namespace core {

TScriptLine ScriptLineKind(std::string_view line) {
    if (line.empty()) return TScriptLine::Data;
    switch (line[0]) {
    case '#':
        return TScriptLine::Comment;
    case '*':
        return TScriptLine::SectionEnd;
    case '/':
        return TScriptLine::BlockEnd;
    default:
        return TScriptLine::Data;
    }
}

std::vector<std::string> ScriptFields(std::string_view line) {
    // The separator is matched outside double-byte characters only: the second byte of "ポ" (83 7C)
    // equals "|" and must not cut the field.
    return SplitString(line, "|");
}

std::vector<int32_t> ScriptNumbers(std::string_view field) {
    return SplitToInts(field, " ");
}

std::vector<std::string> ScriptList(std::string_view field) {
    return SplitString(field, "*");
}

std::string ScriptText(std::string_view field, size_t maxBytes) {
    return rtl::SjisCopyLimited(field, maxBytes);
}

} // namespace core
