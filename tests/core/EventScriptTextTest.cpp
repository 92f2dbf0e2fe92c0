// The text of event scripts as both event readers take it: line kinds, fields and cut texts, and the nesting of
// the choice and condition blocks, shown on lists of numbers.
#include "core/uEventScriptText.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using core::TScriptLine;

TEST(EventScriptText, ALineIsKnownByItsFirstCharacterAndItsFieldsKeepDoubleByteCharactersWhole) {
    EXPECT_EQ(core::ScriptLineKind("# note"), TScriptLine::Comment);
    EXPECT_EQ(core::ScriptLineKind("*"), TScriptLine::SectionEnd);
    EXPECT_EQ(core::ScriptLineKind("/ end"), TScriptLine::BlockEnd);
    EXPECT_EQ(core::ScriptLineKind(" #"), TScriptLine::Data);
    EXPECT_EQ(core::ScriptLineKind(""), TScriptLine::Data);
    // "ポ" ends in the byte of "|", which does not cut inside the character.
    const std::string po = rtl::SJ("ポ");
    EXPECT_EQ(core::ScriptFields("1|" + po + "|2 3"), (std::vector<std::string>{"1", po, "2 3"}));
    EXPECT_EQ(core::ScriptNumbers("2 -3 $10"), (std::vector<int32_t>{2, -3, 16}));
    EXPECT_THROW(core::ScriptNumbers("2  3"), rtl::EConvertError) << "two spaces leave an empty piece";
    EXPECT_EQ(core::ScriptText("a" + po + po, 4), "a" + po) << "the cut stops before half a character";
    EXPECT_TRUE(core::ScriptList("").empty());
}

// Each case is a walk of codes: 1..99 a command appended where the nesting says (4 opens a choice and 8 a
// condition, both appended first), other codes block marks. The result lists every list's numbers.
struct TNestCase {
    const char* Name;
    std::vector<int32_t> Codes;
    const char* Expected;
};

struct TBlock {
    std::vector<int32_t> Commands;
    std::vector<std::unique_ptr<TBlock>> Branches; // of a 4 or an 8
};

std::string Show(const TBlock& b) {
    std::string s = "[";
    for (size_t i = 0; i < b.Commands.size(); ++i)
        s += (i ? " " : "") + std::to_string(b.Commands[i]);
    for (const auto& branch : b.Branches)
        s += " " + Show(*branch);
    return s + "]";
}

std::string Walk(const std::vector<int32_t>& codes) {
    TBlock script;
    core::TScriptNesting<TBlock> nesting(script);
    for (int32_t code : codes) {
        if (nesting.Mark(code)) continue;
        TBlock& target = nesting.Target();
        target.Commands.push_back(code);
        if (code == 4 || code == 8) {
            // The branches hang on the list that holds the command, after what it held so far.
            auto* holder = &target;
            const size_t count = code == 4 ? 4 : 2;
            std::array<TBlock*, 4> branches{};
            for (size_t k = 0; k < count; ++k) {
                holder->Branches.push_back(std::make_unique<TBlock>());
                branches[k] = holder->Branches.back().get();
            }
            if (code == 4)
                nesting.OpenChoice(branches);
            else
                nesting.OpenCondition(*branches[0], *branches[1]);
        }
    }
    return Show(script);
}

TEST(EventScriptText, BlocksNestAndMarksSwitchOnlyTheInnermostBlockOfTheirKind) {
    const TNestCase cases[] = {
        {"a choice with two branches, then the script goes on", {4, 401, 2, 402, 3, 499, 99}, "[4 99 [2] [3] [] []]"},
        {"lines before the first mark belong to branch 1", {4, 2, 403, 3, 499}, "[4 [2] [] [3] []]"},
        {"a condition's two branches", {8, 801, 2, 802, 3, 899, 99}, "[8 99 [2] [3]]"},
        {"a choice inside a condition inside a choice",
         {4, 401, 8, 801, 4, 402, 5, 499, 802, 6, 899, 402, 7, 499, 99},
         "[4 99 [8 [4 [] [5] [] []] [6]] [7] [] []]"},
        {"marks and block ends at depth 0 are ignored", {401, 499, 899, 801, 2}, "[2]"},
        {"a condition's mark inside a choice is ignored", {4, 401, 2, 802, 3, 499}, "[4 [2 3] [] [] []]"},
        {"a choice's mark inside a condition is ignored", {8, 2, 402, 3, 899}, "[8 [2 3] []]"},
        {"either block end closes the innermost block", {4, 2, 899, 3}, "[4 3 [2] [] [] []]"},
        {"no block end: the script ends inside the branch", {8, 802, 2}, "[8 [] [2]]"},
    };
    for (const TNestCase& c : cases)
        EXPECT_EQ(Walk(c.Codes), c.Expected) << c.Name;
}

TEST(EventScriptText, FifteenBlocksNestAndTheSixteenthIsAConversionError) {
    std::vector<int32_t> codes(15, 8);
    EXPECT_NO_THROW(Walk(codes));
    codes.push_back(4);
    EXPECT_THROW(Walk(codes), rtl::EConvertError);
    // Closed blocks make room again.
    codes.back() = 899;
    codes.push_back(4);
    EXPECT_NO_THROW(Walk(codes));
}

} // namespace
