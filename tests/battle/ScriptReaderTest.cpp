// Reading battle action scripts: rule lines, command lines as typed commands in file order, the hurt and attack
// lines that stand before their frame line, the sounds, the extras, labels and repeats, and the errors of texts
// that do not read. The frame table's own lines are the sprite sets' reader and are tested there.
#include "BattleFixture.h"

#include "battle/uBChrScript.h"
#include "core/uDataTextFile.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Serves twice: it names the graphic set given to the reader, and the error test expects each
// message to begin with it.
const std::string FileName = "battle\\chr\\chr90";
// A valid rule line of three groups holding six, two and two numbers. The error cases use it to
// get past the rule line, so that the fault they are after is the first one met.
const std::string Rule = "0 0 0 0 0 0|0 0|0 0";
// The leading 1 selects a box; then come three starts and three sizes, so this one runs from 0 to
// 20, 0 to 40 and 0 to 10.
const std::string Box = "1 0 0 0 20 40 10";

// An attack line with the given second field, effect records and extras (the fifth field is left out when
// extras is "-").
std::string AttackLine(const std::string& second = "4 20 30 0 0 0 1 100 0", const std::string& effects = "",
                       const std::string& extras = "-") {
    // With the defaults the empty effects field still leaves its two bars, giving "||" before the
    // box, while "-" drops the extras together with their bar. An empty extras string would
    // therefore be a different line from one with no extras field.
    return "11|1 2 0 100 10 5|" + second + "|" + effects + "|" + Box + (extras == "-" ? "" : "|" + extras);
}

// Script, Set and Sounds live for one test, and a test may read several texts into them. Rules set
// before a read can thus be checked after it.
class ScriptReader : public testing::Test {
protected:
    // The reader adds to the sound set it gets, so the set is emptied first and afterwards holds
    // just this text's sounds. The script itself is not rebuilt; references taken from its lists
    // must be used before the next call.
    void Read(const std::string& text) {
        Sounds.reset();
        Script.Read(core::TDataTextFile(text), FileName, Set, Sounds);
    }

    // A missing list is thrown as an error that names the action, so the test fails with a reason
    // instead of following a null pointer.
    const TBCommandList& List(int32_t action) {
        const TBCommandList* list = Script.Refs[action];
        if (!list) throw std::logic_error("no list for action " + std::to_string(action));
        return *list;
    }

    // Command i of the action's list as the class it must be.
    template <typename T> const T& Command(int32_t action, size_t i) {
        const TBCommandList& list = List(action);
        if (i >= list.size()) throw std::logic_error("no command " + std::to_string(i));
        // The pointer form of dynamic_cast gives null for a wrong class, which lets the error
        // below name the class that was really read.
        const T* command = dynamic_cast<const T*>(list[i].get());
        if (!command) throw std::logic_error("command " + std::to_string(i) + " is a " + list[i]->ClassName());
        return *command;
    }

    // The only attack of the first frame command of action 1.
    const TBscrAttack& FirstAttack() {
        // The attack line comes first in the text, yet the frame is command 0, because attack
        // lines take no place in the list. A script with another command before its first frame
        // would throw here.
        const TBscrAction& frame = Command<TBscrAction>(1, 0);
        if (frame.AttackCommands.size() != 1) throw std::logic_error("the frame has no single attack");
        return *frame.AttackCommands[0];
    }

    TBattleScript Script;
    render::TGraphicSet Set{FileName};
    game::TSoundSet Sounds;
};

} // namespace

TEST_F(ScriptReader, RuleLinesFillTheirRulesAndActionsFromTwoHundredWaitForATechnique) {
    // Set before the read to a value other than zero, so that a reader clearing rules that have no
    // block would be noticed.
    Script.Rules[5].Level = 9;
    // The lone * closes an empty frame table. Each block is an action number, its rule line, its
    // commands (none here) and a slash. Kind 258 is 256 + 2, so its low byte is 2.
    Read("*\n199\n5 500 3 2 1 50|2 30|258 -7\n/\n200\n1 2 3 4 5 6|7 8|9 10\n/\n");
    const TBActionRule& a = Script.Rules[199];
    EXPECT_EQ(a, (TBActionRule{5, 500, 3, 2, 1, 50, 2, 30, 2, -7, 1})) << "kinds keep their low byte";
    // The last member is the only one not written in the text: 1 for action 199 and 0 for action
    // 200, which pins the boundary from both sides.
    EXPECT_EQ(Script.Rules[200], (TBActionRule{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    EXPECT_EQ(Script.Rules[5].Level, 9) << "a rule without a block stays as it was";
    // A block without commands still gets a list, an empty one; an action without a block has a
    // null entry.
    EXPECT_EQ(List(199).size(), 0u);
    EXPECT_EQ(Script.Refs[1], nullptr);
}

TEST_F(ScriptReader, HurtAndAttackLinesBelongToTheNextFrameLineAndAreDroppedAtTheBlockEnd) {
    // The first frame line collects the two hurt lines and the attack line before it. The second
    // follows directly and must get nothing, and the pair after it has no frame left in block 1.
    // Block 2 opens with a frame line to show that this pair is not carried over.
    Read("*\n" +
         Block(1, {"10|1 5|" + Box, AttackLine(), "10|3 0|" + Box, FrameLine(0, 4), FrameLine(1, 4), "10|2 0|" + Box,
                   AttackLine()}) +
         Block(2, {FrameLine(2, 4)}));
    ASSERT_EQ(List(1).size(), 2u) << "hurt and attack lines are no commands of their own";
    const TBscrAction& first = Command<TBscrAction>(1, 0);
    ASSERT_EQ(first.HitCommands.size(), 2u);
    EXPECT_EQ(first.HitCommands[0]->Kind, 1);
    EXPECT_EQ(first.HitCommands[0]->ArmorValue, 5);
    EXPECT_EQ(first.HitCommands[1]->Kind, 3);
    EXPECT_EQ(first.AttackCommands.size(), 1u);
    const TBscrAction& second = Command<TBscrAction>(1, 1);
    EXPECT_TRUE(second.HitCommands.empty());
    EXPECT_TRUE(second.AttackCommands.empty());
    const TBscrAction& next = Command<TBscrAction>(2, 0);
    EXPECT_TRUE(next.HitCommands.empty()) << "lines after a block's last frame go with the block";
    EXPECT_TRUE(next.AttackCommands.empty());
}

TEST_F(ScriptReader, FrameLinesGiveSpriteWaitAndTheirMotion) {
    // After sprite and wait come velocity, acceleration and keep, each as three numbers. The
    // fractions chosen are exact in binary, so plain equality works on the floats.
    Read("*\n" + Block(1, {FrameLine(7, 12, "4 -12 1.5", "0 0.5 0", "1 0 0.25")}));
    const TBscrAction& f = Command<TBscrAction>(1, 0);
    EXPECT_EQ(f.Sprite, 7);
    EXPECT_EQ(f.Wait, 12);
    EXPECT_EQ(f.Velocity, (core::TVec3{4.0f, -12.0f, 1.5f}));
    EXPECT_EQ(f.Acceleration, (core::TVec3{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(f.Keep, (core::TVec3{1.0f, 0.0f, 0.25f}));
}

TEST_F(ScriptReader, AttackLinesKeepTheirValuesWithAnglesTakenIntoOneTurn) {
    // Nearly every number differs from its neighbours, so two swapped fields would show. The star
    // separates two effect records of four numbers each.
    Read("*\n" + Block(1, {AttackLine("4 20 30 -90 400 17 2 120 3", "1 45 0 0*10 30 60 8"), FrameLine(0, 4)}));
    const TBscrAttack& a = FirstAttack();
    EXPECT_EQ(a.Kind, 1);
    EXPECT_EQ(a.GuardClass, 2);
    EXPECT_EQ(a.PowerPercent, 100);
    EXPECT_EQ(a.ComboDecay, 10);
    EXPECT_EQ(a.SPGain, 5);
    EXPECT_EQ(a.HitStop, 4);
    EXPECT_EQ(a.Stun, 20);
    EXPECT_EQ(a.Force, 30);
    EXPECT_EQ(a.Sound, 17);
    EXPECT_EQ(a.HitType, 2);
    EXPECT_EQ(a.ImpactPercent, 120);
    EXPECT_EQ(a.Element, 3);
    EXPECT_EQ(a.EffectCount, 2);
    // Records count from 1: with an EffectCount of 2 they stand at places 1 and 2, not 0 and 1.
    EXPECT_EQ(a.EffectRecords[1], (TBHitEffectRecord{1, 45, 0, 0}));
    EXPECT_EQ(a.EffectRecords[2], (TBHitEffectRecord{10, 30, 60, 8}));
    EXPECT_EQ(a.Repeats, 1);
    // An attack fresh from the script is its own template.
    EXPECT_EQ(a.Template, &a);
    ASSERT_NE(dynamic_cast<const TareaCube*>(a.Shape.get()), nullptr);

    // The expected values match adding 360 and then taking the remainder by 360: -90 gives 270 and
    // 400 gives 760, which leaves 40. The remainder keeps its sign, so -400 becomes -40 and stays
    // negative; one turn is added, not as many as it takes.
    const struct { int32_t Written, Stored; } angles[] = {{-90, 270}, {400, 40}, {0, 0}, {360, 0}, {-400, -40}};
    for (const auto& c : angles) {
        const std::string v = std::to_string(c.Written);
        // The same number is written for both angles, so one row checks the ground and the air
        // field alike.
        Read("*\n" + Block(1, {AttackLine("4 20 30 " + v + " " + v + " 0 1 100 0"), FrameLine(0, 4)}));
        EXPECT_EQ(FirstAttack().GroundAngle, c.Stored) << c.Written;
        EXPECT_EQ(FirstAttack().AirAngle, c.Stored) << c.Written;
    }
    Read("*\n" + Block(1, {AttackLine(), FrameLine(0, 4)}));
    EXPECT_EQ(FirstAttack().EffectCount, 0) << "an empty record field holds none";
}

TEST_F(ScriptReader, AttackSoundsFromOneAndSoundCommandsFromZeroJoinTheSoundSet) {
    const struct {
        std::string Line;
        int32_t Sound; // -1: the set stays empty
    } cases[] = {
        {AttackLine("4 20 30 0 0 0 1 100 0"), -1},
        {AttackLine("4 20 30 0 0 17 1 100 0"), 17},
        {AttackLine("4 20 30 0 0 255 1 100 0"), 255},
        {AttackLine("4 20 30 0 0 256 1 100 0"), -1},
        {AttackLine("4 20 30 0 0 -1 1 100 0"), -1},
        {"42|0 100", 0},
        {"42|255 1", 255},
        {"42|256 1", -1},
        {"42|-3 1", -1},
    };
    for (const auto& c : cases) {
        Read("*\n" + Block(1, {c.Line, FrameLine(0, 4)}));
        EXPECT_EQ(Sounds.count(), c.Sound < 0 ? 0u : 1u) << c.Line;
        // Together with the count of one, this shows that the expected sound is the only one in
        // the set. The test for a negative number comes first and keeps -1 from being used as an
        // index.
        EXPECT_TRUE(c.Sound < 0 || Sounds[size_t(c.Sound)]) << c.Line;
    }
    // The script is read directly here because the fixture's Read would clear sound 3 before the
    // reader saw the set.
    Sounds.reset();
    Sounds.set(3);
    Script.Read(core::TDataTextFile("*\n" + Block(1, {"42|9 1"})), FileName, Set, Sounds);
    EXPECT_TRUE(Sounds[3] && Sounds[9]) << "the reader adds to the set it is given";
}

TEST_F(ScriptReader, ExtrasSetTheirPlacesAndOtherCodesChangeNothing) {
    // Codes 11 to 17 are the ailments in a row, so 12 lands one place after the first; 10 and 18
    // lie just outside and are ignored. In the last row code 3 is given twice, and the later
    // values, 2 and 7, replace the earlier ones.
    const struct {
        std::string Entries;
        int32_t Place; // -1: no extra is set
        int32_t Value1, Value2;
    } cases[] = {
        {"12 60 300", ExtraAilment1 + 1, 60, 300},
        {"10 60 300", -1, 0, 0},
        {"1 3 4", ExtraGroundBounce, 3, 4},
        {"2 5 6", ExtraWallBounce, 5, 6},
        {"7 1 0", ExtraPierce, 1, 0},
        {"8 25 0", ExtraHPDrain, 25, 0},
        {"9 15 0", ExtraMPDrain, 15, 0},
        {"11 50 600", ExtraAilment1, 50, 600},
        {"17 5 1", ExtraAilment7, 5, 1},
        {"18 1 1", -1, 0, 0},
        {"3 1 1*3 2 7", ExtraPush, 2, 7},
    };
    for (const auto& c : cases) {
        Read("*\n" + Block(1, {AttackLine("4 20 30 0 0 0 1 100 0", "", c.Entries), FrameLine(0, 4)}));
        const TBscrAttack& a = FirstAttack();
        // All places are compared, not just the expected one, so an entry that also wrote to a
        // neighbour would fail. For an ignored code Place is -1, which no place equals, and every
        // extra must then be at its default.
        for (int32_t place = 0; place < AttackExtraCount; ++place) {
            // The leading 1 marks an extra as set; a default one has it at its initial value.
            const TBAttackExtra expected = place == c.Place ? TBAttackExtra{1, c.Value1, c.Value2} : TBAttackExtra{};
            EXPECT_EQ(a.Extras[size_t(place)], expected) << c.Entries << " place " << place;
        }
    }
}

TEST_F(ScriptReader, ALabelServesOneRepeatAndARepeatWithoutOneIsDropped) {
    // Labels are no commands: each notes the index the next command will get. The first repeat has
    // no label and is dropped. The label after it notes 0, the first move, and is used up by the
    // repeat at index 1, so the next repeat is dropped too. Then labels note 3 and 4, and the last
    // repeat, at index 5, takes 4. With the frame line that makes seven commands.
    Read("*\n" + Block(1, {"-7|3", "7", "2|1 0 0", "-7|3", "2|2 0 0", "-7|4", "7", "2|3 0 0", "7", "2|4 0 0", "-7|5",
                           FrameLine(0, 1)}));
    const TBCommandList& list = List(1);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(Command<TBscrRepeat>(1, 1).Label, 0);
    EXPECT_EQ(Command<TBscrRepeat>(1, 1).Count, 3);
    EXPECT_NE(dynamic_cast<const TBscrMove*>(list[2].get()), nullptr) << "the second repeat had no label left";
    EXPECT_EQ(Command<TBscrRepeat>(1, 5).Label, 4) << "the later of two labels counts";
    EXPECT_EQ(Command<TBscrRepeat>(1, 5).Count, 5);
}

TEST_F(ScriptReader, EveryCodeGivesItsCommandInFileOrder) {
    // There are 26 lines for 25 commands, since code 99 is skipped. A new line must go in at the
    // same place in the class list below, and it shifts the indexes used in the checks after it.
    Read("*\n" + Block(1, {"2|1 -2 3",
                           "4|5 6 7|20",
                           "5|8 9 10|3 1",
                           "6|2 4",
                           "8|the name",
                           "12",
                           "20|150",
                           "30|2 5 1",
                           "31|1",
                           "31|2",
                           "32",
                           "33",
                           "40|2 128 10 20 30",
                           "41|201",
                           "42|110 140",
                           "43|-1|3 128 0 0 0",
                           "45|6 2 1 150|1 200 255 128 64",
                           "50",
                           "51",
                           "52",
                           "53|11 -12 13",
                           "60|31 0 14 -15 16",
                           "61|40",
                           "62",
                           "99|whatever",
                           FrameLine(0, 1)}));
    const std::vector<std::string> classes = {"TBscrMove",
                                              "TBscrCreateCommonObject",
                                              "TBscrCreateObject",
                                              "TBscrGoto",
                                              "TBscrName",
                                              "TBscrMagicExecute",
                                              "TBscrSP",
                                              "TBscrCondition",
                                              "TBscrCancelFlag",
                                              "TBscrCancelFlag",
                                              "TBscrDashEnd",
                                              "TBscrReverseDir",
                                              "TBscrAlphaBlend",
                                              "TBscrRunProgram",
                                              "TBscrPlaySound",
                                              "TBscrShadowSprite",
                                              "TBscrMirage",
                                              "TBscrAttackFinishPoint",
                                              "TBscrMagicFinishPoint",
                                              "TBscrSkillFinishPoint",
                                              "TBscrInvokePoint",
                                              "TBscrCatchControl",
                                              "TBscrCatchDamage",
                                              "TBscrCatchCancel",
                                              "TBscrAction"};
    const TBCommandList& list = List(1);
    // This has to stop the test on a mismatch, because the loop indexes the class names by the
    // length of the command list.
    ASSERT_EQ(list.size(), classes.size()) << "an unknown code is skipped";
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->ClassName(), classes[i]) << "command " << i;

    EXPECT_EQ(Command<TBscrMove>(1, 0).Offset, (core::TVec3{1, -2, 3}));
    EXPECT_EQ(Command<TBscrCreateCommonObject>(1, 1).EffectNumber, 20);
    EXPECT_EQ(Command<TBscrCreateObject>(1, 2).Offset, (core::TVec3{8, 9, 10}));
    EXPECT_EQ(Command<TBscrCreateObject>(1, 2).Action, 3);
    EXPECT_EQ(Command<TBscrCreateObject>(1, 2).AimFlag, 1);
    EXPECT_EQ(Command<TBscrGoto>(1, 3).Action, 2);
    EXPECT_EQ(Command<TBscrGoto>(1, 3).CommandIndex, 4);
    EXPECT_EQ(Command<TBscrName>(1, 4).Text, "the name");
    // The name's picture exists as soon as the script is read. The null check ends the test before
    // the size checks follow the pointer.
    ASSERT_NE(Command<TBscrName>(1, 4).Texture, nullptr);
    EXPECT_EQ(Command<TBscrName>(1, 4).Texture->ImageWidth(), 256);
    EXPECT_EQ(Command<TBscrName>(1, 4).Texture->ImageHeight(), 16);
    EXPECT_EQ(Command<TBscrSP>(1, 6).Amount, 150);
    EXPECT_EQ(Command<TBscrCondition>(1, 7).Trigger, 2);
    EXPECT_EQ(Command<TBscrCondition>(1, 7).Action, 5);
    EXPECT_EQ(Command<TBscrCondition>(1, 7).CommandIndex, 1);
    EXPECT_EQ(Command<TBscrCancelFlag>(1, 8).Value, 1);
    EXPECT_EQ(Command<TBscrCancelFlag>(1, 9).Value, 0) << "only 1 sets the flag";
    EXPECT_EQ(Command<TBscrAlphaBlend>(1, 12).Color, (core::TBlendColor{2, 128, 10, 20, 30}));
    EXPECT_EQ(Command<TBscrRunProgram>(1, 13).Program, 201);
    EXPECT_EQ(Command<TBscrPlaySound>(1, 14).Priority, 140);
    EXPECT_EQ(Command<TBscrShadowSprite>(1, 15).Sprite, -1);
    const TBscrMirage& mirage = Command<TBscrMirage>(1, 16);
    EXPECT_EQ(mirage.Life, 6);
    EXPECT_EQ(mirage.Interval, 2);
    EXPECT_EQ(mirage.Fade, 1);
    // Written as a percentage and stored as a factor: 150 becomes 1.5.
    EXPECT_FLOAT_EQ(mirage.ScaleStep, 1.5f);
    EXPECT_EQ(mirage.Color, (core::TBlendColor{1, 200, 255, 128, 64}));
    EXPECT_EQ(Command<TBscrInvokePoint>(1, 20).Point, (core::TVec3{11, -12, 13}));
    EXPECT_EQ(Command<TBscrCatchControl>(1, 21).Action, 31);
    // The offset starts at the third number of the field; the 0 between it and the action is not
    // part of it.
    EXPECT_EQ(Command<TBscrCatchControl>(1, 21).Offset, (core::TVec3{14, -15, 16}));
    EXPECT_EQ(Command<TBscrCatchDamage>(1, 22).Amount, 40);
}

TEST_F(ScriptReader, ShapesByTheirFirstNumber) {
    // The reference points into the list just read, and the next call replaces that list. Each
    // shape is therefore checked in full before another is asked for. The bounds-checked at(0)
    // throws if the hurt line was lost.
    const auto shapeOf = [&](const std::string& shape) -> const TAreaData& {
        Read("*\n" + Block(1, {"10|1 0|" + shape, FrameLine(0, 4)}));
        return *Command<TBscrAction>(1, 0).HitCommands.at(0)->Shape;
    };
    // Casting to a reference throws std::bad_cast when the shape is of another class. The text
    // gives starts and sizes, the shape keeps starts and ends: 30 and 30 become 30 and 60.
    const auto& box = dynamic_cast<const TareaCube&>(shapeOf("1 30 0 0 30 40 16"));
    EXPECT_EQ(box.Local, (core::TCubeShape{30, 60, 0, 40, 0, 16}));
    EXPECT_EQ(box.Base, box.Local);
    const auto& other = dynamic_cast<const TareaCube&>(shapeOf("7 1 2 3 4 5 6"));
    EXPECT_EQ(other.Local, (core::TCubeShape{1, 5, 2, 7, 3, 9})) << "any other number reads as a box";
    // The turned box reads the same six numbers and an angle as its eighth. Both the current and
    // the base angle begin at that value.
    const auto& turned = dynamic_cast<const TareaAngledCube&>(shapeOf("2 1 2 3 4 5 6 30"));
    EXPECT_EQ(turned.Local, (core::TCubeShape{1, 5, 2, 7, 3, 9}));
    EXPECT_EQ(turned.Angle, 30);
    EXPECT_EQ(turned.BaseAngle, 30);
    const auto& cylinder = dynamic_cast<const TareaCylinder&>(shapeOf("3 10 -5 4 12 30"));
    // The stored order differs from the written one: 10, then 4, then the span from -5 to -5 + 30
    // = 25, then 12. The closing 0.5 does not come from the line.
    EXPECT_EQ(cylinder.Local, (TareaCylinder::TValues{10, 4, -5, 25, 12.0f, 0.5f}));
    EXPECT_EQ(cylinder.Height(), 30);
}

TEST_F(ScriptReader, ABlockRepeatingANumberReplacesItsListAndCommentsMayStandBetweenBlocks) {
    // The first block has two frames and the second has one. A single command with sprite 1 at the
    // end therefore means the list was replaced, neither extended nor kept.
    Read("# frames\n0|0 0 8 8 4 8\n*\n# first\n" + Block(1, {FrameLine(0, 4), FrameLine(0, 4)}) + "# again\n" +
         Block(1, {FrameLine(1, 2)}) + "# the end\n");
    ASSERT_EQ(List(1).size(), 1u);
    EXPECT_EQ(Command<TBscrAction>(1, 0).Sprite, 1);
    EXPECT_TRUE(Set.Frames[0]) << "the frame table went to the set";
    // A second * ends the block section, so the text after it is not read, though it would be no
    // valid block.
    Read("*\n" + Block(2, {FrameLine(0, 4)}) + "*\nanything after the section's end\n");
    EXPECT_EQ(Script.Refs[1], nullptr) << "reading starts from empty lists";
    EXPECT_NE(Script.Refs[2], nullptr);
}

TEST_F(ScriptReader, TextsThatDoNotReadRaiseTheirErrorNamingTheFileAndKeepTheBlocksBefore) {
    const std::string before = "*\n" + Block(1, {FrameLine(0, 4)});
    // The rows marked Range are those where the text runs out before a required part; those marked
    // Convert have a line that is there but does not read.
    enum class Error { Convert, Range };
    const struct {
        std::string Name, Text;
        Error Kind;
        // An empty string is found in any message, so rows with "" check only the kind of error
        // and the file name.
        std::string Names; // a part of the message
    } cases[] = {
        {"blank frame line", "0|0 0 8 8 4 8\n\n*\n", Error::Convert, ""},
        {"blank line between blocks", before + "\n", Error::Convert, "line 6"},
        {"blank command line", before + "2\n" + Rule + "\n\n/\n", Error::Convert, "line 8"},
        {"comment among commands", before + "2\n" + Rule + "\n# no\n/\n", Error::Convert, ""},
        {"no end of the frame table", "0|0 0 8 8 4 8\n", Error::Range, ""},
        {"nothing after the frame table", "0|0 0 8 8 4 8\n*\n", Error::Range, ""},
        {"no rule line", before + "2\n", Error::Range, ""},
        {"no block end", before + "2\n" + Rule + "\n" + FrameLine(0, 4) + "\n", Error::Range, ""},
        {"short rule group", before + "2\n0 0 0 0 0|0 0|0 0\n/\n", Error::Convert, "fewer than 6"},
        {"missing rule group", before + "2\n0 0 0 0 0 0|0 0\n/\n", Error::Convert, "field 3"},
        {"action 257", before + "257\n" + Rule + "\n/\n", Error::Convert, "action 257"},
        {"action -1", before + "-1\n" + Rule + "\n/\n", Error::Convert, "action -1"},
        {"five hit effects",
         before + Block(2, {AttackLine("4 20 30 0 0 0 1 100 0", "1 0 0 0*1 0 0 0*1 0 0 0*1 0 0 "
                                                                "0*1 0 0 0")}),
         Error::Convert, "5 hit effects"},
        {"a word for a number", before + Block(2, {FrameLine(0, 4, "x 0 0")}), Error::Convert, "'x'"},
        {"two blanks", before + Block(2, {"1|0  4|0 0 0|0 0 0|0 0 0"}), Error::Convert, ""},
        {"missing field", before + Block(2, {"1|0 4|0 0 0|0 0 0"}), Error::Convert, "field 5"},
        {"goto past the actions", before + Block(2, {"6|300 0"}), Error::Convert, "action 300"},
        {"goto before the first command", before + Block(2, {"6|1 -1"}), Error::Convert, "index -1"},
        {"trigger to action 257", before + Block(2, {"30|2 257 0"}), Error::Convert, "action 257"},
        {"short shape", before + Block(2, {"10|1 0|1 0 0 0 20 40"}), Error::Convert, "fewer than 7"},
    };
    for (const auto& c : cases) {
        // Searching backwards from position 0 is a test for a common beginning. The rows that fail
        // in or right after the frame table have no earlier block, and for them the last check is
        // passed over.
        const bool firstBlockRead = c.Text.rfind(before, 0) == 0;
        std::string message;
        bool convert = false, range = false;
        // If nothing is thrown, both flags stay false and the check for the expected kind fails.
        // An exception of any other type is not caught here and ends the test as a failure.
        try {
            Read(c.Text);
        } catch (const rtl::EConvertError& e) {
            convert = true;
            message = e.Message;
        } catch (const rtl::ERangeError& e) {
            range = true;
            message = e.Message;
        }
        EXPECT_EQ(convert, c.Kind == Error::Convert) << c.Name << ": " << message;
        EXPECT_EQ(range, c.Kind == Error::Range) << c.Name << ": " << message;
        EXPECT_EQ(message.rfind(FileName, 0), 0u) << c.Name << ": " << message;
        EXPECT_NE(message.find(c.Names), std::string::npos) << c.Name << ": " << message;
        // The first block was complete before the error was raised, so its list must still be
        // there: a failed read is not undone.
        EXPECT_TRUE(!firstBlockRead || Script.Refs[1]) << c.Name << ": blocks read before stay";
    }
}
