// The rule file reader of the CPU brain: the version line, the ten fields, substitutions for absent and zero
// values, values kept from the previous line and step, casts, limits and conversion errors.
#include "BattleFixture.h"

#include "battle/uCpuAlgorithm.h"
#include "core/uDataTextFile.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using battle::TBAlgorithmObject;
using battle::TCpuRule;

// A whole rule line: every field given.
const std::string FullLine = "Claw|7|10 0 20 100 30 4|-5.5 -20 0|50 20.25 14|0 40 3 9|101 6 215|2 1 0 1 1 0|"
                             "10 90 1 0 0 0 5 50 1 4 12|100 30*2 5 8 0 1 0 1 1";

// Feeds rule text to a new TBAlgorithmObject and compares the rules that ReadRules leaves in its
// list. Lines hold fields divided by '|', a field holds numbers divided by single spaces, and the
// last field holds steps divided by '*'. Whatever a line leaves out comes from the line before it,
// so the order of lines within one text matters. Read hands back copies, which stay good after the
// next Read has replaced the brain. The test of failed reading builds the brain itself, because it
// needs the list after the exception.
class CpuRuleReader : public TBattleFixture {
protected:
    // Rules read from `text` by a brain without a fighter (or with `fighter`).
    std::vector<TCpuRule> Read(const std::string& text, battle::TBCharaObject* fighter = nullptr) {
        // A new brain for each text, so no values are carried over from an earlier Read in the
        // same test.
        Brain = std::make_unique<TBAlgorithmObject>(fighter);
        Brain->ReadRules(core::TDataTextFile(text));
        std::vector<TCpuRule> rules;
        for (const auto& rule : *Brain->Rules)
            rules.push_back(*rule);
        return rules;
    }
    std::unique_ptr<TBAlgorithmObject> Brain;
};

TEST_F(CpuRuleReader, TheVersionLineIsSkippedOnlyFirstAndALineWithAnEmptyStepFieldAddsNoRule) {
    struct TCase {
        const char* What;
        std::string Text;
        std::vector<std::string> Names;
    };
    // Fields 2 to 10 of a plain rule, ending in one step: action 1 for 5 frames.
    const std::string tail = "|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 1 1 1 1 1|0 0 0 0 0 0 0 0 0 0|1 5";
    // The fourth text ends in '|', so its step field is present but empty and the rule is dropped.
    // A line that stops before that field is a different case: it keeps the previous steps and
    // still adds a rule.
    const TCase cases[] = {
        {"version line", "ver1.0\nA" + tail, {"A"}},
        {"no version line", "A" + tail + "\nB" + tail, {"A", "B"}},
        {"ver later is a rule", "ver1.0\nver2" + tail, {"ver2"}},
        {"empty step field", "A|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 1 1 1 1 1|0 0 0 0 0 0 0 0 0 0|\nB" + tail, {"B"}},
        {"nothing but the version", "ver1.0", {}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> names;
        for (const TCpuRule& rule : Read(c.Text))
            names.push_back(rule.Name);
        EXPECT_EQ(names, c.Names) << c.What;
    }
}

TEST_F(CpuRuleReader, EveryFieldFillsItsValues) {
    const std::vector<TCpuRule> rules = Read(FullLine);
    ASSERT_EQ(rules.size(), 1u);
    const TCpuRule& r = rules[0];
    EXPECT_EQ(r.Name, "Claw");
    EXPECT_EQ(r.Id, 7);
    // The field gives six numbers for seven values: CooldownLeft is not read from the text and
    // starts at 0, between the cooldown of 30 and the lookahead of 4.
    EXPECT_EQ((std::vector<int32_t>{r.Priority, r.Kind, r.Hold, r.Weight, r.Cooldown, r.CooldownLeft, r.Lookahead}),
              (std::vector<int32_t>{10, 0, 20, 100, 30, 0, 4}));
    EXPECT_EQ(r.MinOffset, (core::TVec3{-5.5f, -20.0f, 0.0f}));
    EXPECT_EQ(r.MaxOffset, (core::TVec3{50.0f, 20.25f, 14.0f}));
    EXPECT_EQ((std::vector<int32_t>{r.HeightMin, r.HeightMax, r.ReactMin, r.ReactMax}),
              (std::vector<int32_t>{0, 40, 3, 9}));
    EXPECT_EQ((std::vector<int32_t>{r.OwnAction, r.PrecedingRule, r.Condition}), (std::vector<int32_t>{101, 6, 215}));
    EXPECT_EQ((std::vector<int32_t>{r.TargetGround, r.TargetFree, r.TargetStunned, r.TargetGuarding, r.TargetAsleep,
                                    r.TargetAttacking}),
              (std::vector<int32_t>{2, 1, 0, 1, 1, 0}));
    // Field 9 in order, three numbers each for HP, SP and MP, then the level. The eleventh number,
    // TargetTopMin, may be missing.
    EXPECT_EQ((std::vector<int32_t>{r.HPMin, r.HPMax, r.HPPercent, r.SPMin, r.SPMax, r.SPPercent, r.MPMin, r.MPMax,
                                    r.MPPercent, r.Level, r.TargetTopMin}),
              (std::vector<int32_t>{10, 90, 1, 0, 0, 0, 5, 50, 1, 4, 12}));
    ASSERT_EQ(r.Steps.size(), 2u);
    EXPECT_EQ(r.Steps[0].Action, 100);
    EXPECT_EQ(r.Steps[0].Frames, 30);
    EXPECT_EQ(r.Steps[0].Direction, 5) << "the neutral pad before any step gave one";
    // The second step, "2 5 8 0 1 0 1 1", reads as action 2 for 5 frames, direction 8, not
    // absolute, then the four buttons.
    EXPECT_EQ(r.Steps[1].Direction, 8);
    EXPECT_EQ(r.Steps[1].Absolute, 0);
    EXPECT_EQ(r.Steps[1].Buttons, (std::array<uint8_t, 4>{1, 0, 1, 1}));
}

// A 0 for the greatest height becomes 9999, and a 0 or missing end of the reaction window becomes
// 999. The lower bounds and TargetTopMin simply stay 0 when not given.
TEST_F(CpuRuleReader, AbsentAndZeroValuesTakeTheirStandIns) {
    struct TCase {
        const char* What;
        std::string Heights, Limits;
        int32_t HeightMax, ReactMin, ReactMax, TargetTopMin;
    };
    const TCase cases[] = {
        {"height max 0, no reaction window", "0 0", "0 0 0 0 0 0 0 0 0 0", 9999, 0, 999, 0},
        {"reaction max 0", "0 30 5 0", "0 0 0 0 0 0 0 0 0 0 7", 30, 5, 999, 7},
        {"all given", "0 30 5 8", "0 0 0 0 0 0 0 0 0 0 7", 30, 5, 8, 7},
    };
    for (const TCase& c : cases) {
        // Only fields 6 and 9 change between cases. Each text is a single line, so a missing
        // number cannot be filled from a previous one.
        const std::vector<TCpuRule> rules =
            Read("A|1|1 0 0 1 0 0|0 0 0|9 9 9|" + c.Heights + "|0 0 0|0 1 1 1 1 1|" + c.Limits + "|1 5");
        ASSERT_EQ(rules.size(), 1u) << c.What;
        EXPECT_EQ(rules[0].HeightMax, c.HeightMax) << c.What;
        EXPECT_EQ(rules[0].ReactMin, c.ReactMin) << c.What;
        EXPECT_EQ(rules[0].ReactMax, c.ReactMax) << c.What;
        EXPECT_EQ(rules[0].TargetTopMin, c.TargetTopMin) << c.What;
    }
    // A state flag is set by 1 only.
    EXPECT_EQ(Read("A|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 2 1 0 0 0|0 0 0 0 0 0 0 0 0 0|1 5")[0].TargetFree, 0);
}

TEST_F(CpuRuleReader, FieldsAndStepValuesALineDoesNotGiveKeepThePreviousOnes) {
    // "Short" gives a name, an id and two numbers of field 3; "Bare" gives a name alone.
    const std::vector<TCpuRule> rules = Read(FullLine + "\nShort|8|3 1\nBare");
    ASSERT_EQ(rules.size(), 3u);
    const TCpuRule& shorter = rules[1];
    EXPECT_EQ(shorter.Name, "Short");
    EXPECT_EQ(shorter.Priority, 3);
    EXPECT_EQ(shorter.Kind, 1);
    EXPECT_EQ(shorter.Hold, 20) << "the third number of field 3 from the line before";
    EXPECT_EQ(shorter.MaxOffset, rules[0].MaxOffset);
    EXPECT_EQ(shorter.Condition, 215);
    EXPECT_EQ(shorter.Steps.size(), 2u) << "a line without a step field keeps the steps";
    // The id comes from "Short", the line directly before, and not from the 7 of the first line:
    // values pass on from line to line.
    EXPECT_EQ(rules[2].Id, 8);
    // A short step takes the previous step's direction and buttons; none before it: the neutral pad.
    const std::vector<TCpuRule> steps = Read("A|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 1 1 1 1 1|0 0 0 0 0 0 0 0 0 0|"
                                             "1 5*2 3 9 1 1 1 0 0*1 4*60 2");
    ASSERT_EQ(steps.size(), 1u);
    // Step 1 has no pad values and none before it. Step 2 sets direction 9, absolute, and buttons
    // 1 1 0 0. Step 3, "1 4", gives only action and frames and so repeats all of those.
    const auto& s = steps[0].Steps;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].Direction, 5);
    EXPECT_EQ(s[0].Buttons, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(s[2].Direction, 9);
    EXPECT_EQ(s[2].Absolute, 1);
    EXPECT_EQ(s[2].Buttons, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(s[3].Action, 60);
    EXPECT_EQ(s[3].Magic, 0) << "60 names no spell";
}

TEST_F(CpuRuleReader, CastStepsNameTheirSpellForTheFighterOrTheBattle) {
    // An action above 1000 is a cast: 1001 is stored as action 60 with spell 1, and 1136 carries
    // spell 136, the number less 1000.
    const std::string line = "Heal|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 1 1 1 1 1|0 0 0 0 0 0 0 0 0 0|1001 1*1136 1";
    TTestFighter& caster = Fighter(DemoEnemy(), Vitals(250));
    const std::vector<TCpuRule> rules = Read(line, &caster);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].Steps[0].Action, 60);
    EXPECT_EQ(rules[0].Steps[0].Magic, 1);
    EXPECT_TRUE(caster.UsableMagic[1]);
    EXPECT_EQ(rules[0].Steps[1].Magic, 136);
    // Only spell 1 is marked. Spell 136 stays in its step but must not be written to the set,
    // which has no place for it.
    EXPECT_EQ(caster.UsableMagic.count(), 1u) << "spell 136 is past the sets";
    EXPECT_EQ(rules[0].HPMax, 250) << "the fighter's maximum HP for 0";
    // A brain with a fighter marks the fighter's own set and leaves the battle's alone.
    EXPECT_FALSE(Battle->MagicSet[1]);

    Read(line);
    EXPECT_TRUE(Battle->MagicSet[1]) << "a rule store names its spells for the battle to load";
    // Without a fighter there is no maximum to take, so the 0 from the text stays.
    EXPECT_EQ(Read(line)[0].HPMax, 0);
}

TEST_F(CpuRuleReader, NamesAreCutAt64BytesAndStepsAt65) {
    // The loop adds 70 steps to this one, 71 in all, so the last six are dropped without an error.
    std::string steps = "1 1";
    for (int32_t i = 0; i < 70; ++i)
        steps += "*2 1";
    // 63 single bytes and one double-byte character make 65. A plain cut at byte 64 would leave
    // half a character at the end of the name.
    const std::string name = std::string(63, 'a') + rtl::SJ("鬼");
    const std::vector<TCpuRule> rules =
        Read(name + "|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 1 1 1 1 1|0 0 0 0 0 0 0 0 0 0|" + steps);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].Name, std::string(63, 'a')) << "the double-byte character that does not fit is left out";
    EXPECT_EQ(rules[0].Steps.size(), 65u);
}

TEST_F(CpuRuleReader, ANumberThatCannotBeReadStopsTheReadingAndKeepsTheRulesBefore) {
    const std::string good = "A|1|1 0 0 1 0 0|0 0 0|9 9 9|0 0|0 0 0|0 1 1 1 1 1|0 0 0 0 0 0 0 0 0 0|1 5";
    // The faults lie in the id, in an offset, and in a doubled space, which makes an empty number;
    // that is an error and not a 0.
    for (const std::string& bad :
         {std::string("B|x|1"), std::string("B|1|1 0 0 1 0 0|0 0 z|9 9 9"), std::string("B|1|1  0")}) {
        // Read is not used here: the exception would leave it before it copied any rules.
        Brain = std::make_unique<TBAlgorithmObject>(nullptr);
        EXPECT_THROW(Brain->ReadRules(core::TDataTextFile(good + "\n" + bad)), rtl::EConvertError) << bad;
        // The good line was added before the bad one was read, and the half-read rule B must not
        // join it.
        EXPECT_EQ(Brain->Rules->size(), 1u) << bad;
    }
}

} // namespace
} // namespace kvtest
