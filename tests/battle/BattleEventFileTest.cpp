// The battle event file: its line kinds, the unread last line, the blocks of choices and conditions with their
// marks, and the fields each command keeps.
#include "battle/uBattleEvent.h"
#include "battle/uBattleEventScript.h"
#include "core/uDataTextFile.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

using namespace battle;

// The commands of a list: a switch as s<flag>, a message as m, a choice as select(branch;branch;branch;branch),
// a condition as alter(holds;fails), any other command by its class name.
std::string Describe(const TBEventSourceManager& list) {
    // Commands are joined by one space, and a branch goes through this same function, so an empty
    // branch adds nothing between its semicolons: a choice with switches of flags 1 and 2 in its
    // first two branches reads select(s1;s2;;).
    std::string text;
    for (const auto& command : list.Commands) {
        if (!text.empty()) text += " ";
        if (const auto* s = dynamic_cast<const TBevtSwitch*>(command.get())) {
            text += "s" + std::to_string(s->Flag);
        } else if (dynamic_cast<const TBevtMessage*>(command.get())) {
            text += "m";
        } else if (const auto* c = dynamic_cast<const TBevtSelect*>(command.get())) {
            text += "select(" + Describe(c->Branches[1]) + ";" + Describe(c->Branches[2]) + ";" +
                    Describe(c->Branches[3]) + ";" + Describe(c->Branches[4]) + ")";
        } else if (const auto* a = dynamic_cast<const TBevtAlter*>(command.get())) {
            text += "alter(" + Describe(a->Branches[1]) + ";" + Describe(a->Branches[2]) + ")";
        } else {
            text += command->ClassName();
        }
    }
    return text;
}

// Parses into a new manager, so the cases share no commands; a caller must keep the returned
// script alive while it holds references to its commands.
TBEventSourceManager Read(const std::string& text) {
    TBEventSourceManager script;
    ReadBattleEventFile(script, core::TDataTextFile(text));
    return script;
}

struct TFileCase {
    const char* What;
    const char* Text;
    const char* Commands;
};

// In the case of commands before 401 the choice opens on branch 1, so s1 lands there before the
// mark and s2 after it; 402 moves on to branch 2 for s3, and 499 closes the block, which puts s4
// in the outer list. A text that ends in a line break has an empty last line, and that is the one
// left unread.
const TFileCase FileCases[] = {
    {"the last line is never read", "2|1 1\n2|2 1", "s1"},
    {"a last line that is a command", "2|1 1\n2|2 1\n2|3 1\n", "s1 s2"},
    {"\"/\" ends the file", "2|1 1\n/\n2|2 1\n/\n", "s1"},
    {"comments", "#2|1 1\n2|2 1\n# 2|3 1\n/\n", "s2"},
    {"an empty file", "", ""},
    {"codes without a command", "3|1 1\n5|1\n500\n2|4 1\n7|1\n/\n", "s4"},
    {"commands before 401 go to branch 1", "4|a*1|b*2\n2|1 1\n401\n2|2 1\n402\n2|3 1\n499\n2|4 1\n/\n",
     "select(s1 s2;s3;;) s4"},
    {"the four branches of a choice", "4|a|b|c|d\n401\n2|1 1\n402\n2|2 1\n403\n2|3 1\n404\n2|4 1\n499\n/\n",
     "select(s1;s2;s3;s4)"},
    {"a condition's two branches", "8|1 5 1 0|0 0\n2|1 1\n802\n2|2 1\n801\n2|3 1\n899\n2|4 1\n/\n",
     "alter(s1 s3;s2) s4"},
    {"choice marks in a condition are ignored", "8|2 5 0 1\n2|1 1\n402\n2|2 1\n899\n/\n", "alter(s1 s2;)"},
    {"condition marks in a choice are ignored", "4|a|b\n2|1 1\n802\n2|2 1\n499\n/\n", "select(s1 s2;;;)"},
    {"either end closes a block", "8|1 1 1 0\n2|1 1\n499\n2|2 1\n4|a|b\n899\n2|3 1\n/\n",
     "alter(s1;) s2 select(;;;) s3"},
    {"block marks at depth 0 are ignored", "401\n802\n2|1 1\n499\n899\n2|2 1\n/\n", "s1 s2"},
    {"blocks nest", "4|a|b\n402\n8|1 1 1 0\n2|1 1\n802\n2|2 1\n899\n2|3 1\n499\n2|4 1\n/\n",
     "select(;alter(s1;s2) s3;;) s4"},
    {"\"/\" ends the file inside a block", "8|1 1 1 0\n2|1 1\n/\n2|2 1\n/\n", "alter(s1;)"},
};

TEST(BattleEventFile, LinesAndBlocksPlaceTheCommands) {
    for (const TFileCase& c : FileCases)
        EXPECT_EQ(Describe(Read(c.Text)), c.Commands) << c.What;
}

// The second read goes into the same manager: if it appended instead of replacing, the text would
// be s1 s2 s3.
TEST(BattleEventFile, ReadingAgainFreesTheOldCommands) {
    TBEventSourceManager script;
    ReadBattleEventFile(script, core::TDataTextFile("2|1 1\n2|2 1\n/\n"));
    ReadBattleEventFile(script, core::TDataTextFile("2|3 1\n/\n"));
    EXPECT_EQ(Describe(script), "s3");
}

// Fifteen blocks open inside each other are the deepest a file may nest; a sixteenth is refused.
TEST(BattleEventFile, BlocksNestFifteenDeep) {
    // No closing 899 is written, as the slash ends a file inside open blocks too; the switch of
    // flag 9 therefore lands in the innermost branch 1.
    const auto nested = [](int32_t depth) {
        std::string text;
        for (int32_t i = 0; i < depth; ++i)
            text += "8|1 1 1 0\n";
        return text + "2|9 1\n/\n";
    };
    const TBEventSourceManager script = Read(nested(15));
    const TBEventSourceManager* list = &script;
    // Goes down one level per turn: each list must hold just the next condition, whose branch 1
    // becomes the next list. After 15 turns the list is the innermost branch with s9. A command of
    // another class would make the reference cast throw.
    for (int32_t i = 0; i < 15; ++i) {
        ASSERT_EQ(list->Commands.size(), 1u);
        list = &dynamic_cast<const TBevtAlter&>(*list->Commands[0]).Branches[1];
    }
    EXPECT_EQ(Describe(*list), "s9");
    EXPECT_THROW(Read(nested(16)), rtl::EConvertError);
}

// Each text goes on after its bad line, since a last line is left unread and would raise nothing.
// The error comes from a code that is a letter, empty or a star, and also from a letter among a
// command's numbers.
TEST(BattleEventFile, ACodeThatIsNoNumberIsAConversionError) {
    for (const char* text : {"x|1 1\n/\n", "\n/\n", "*\n/\n", "2|1 a\n/\n"})
        EXPECT_THROW(Read(text), rtl::EConvertError) << text;
}

TEST(BattleEventFile, AMessageKeepsItsNameFaceWindowWaitAndFourLines) {
    struct TCase {
        const char* Line;
        int32_t Face, Window, Wait, AutoClose;
    };
    // The sign of the wait picks the ending: -5 is kept as 5 frames with AutoClose set, while 0
    // and 30 leave it clear. -1 is a special value and becomes 0 frames with AutoClose set, not 1.
    // Window 258 is kept as 2, which is 258 less 256.
    for (const TCase& c : {TCase{"1|ウィル|3 2 30|a*b*c*d*e", 3, 2, 30, 0}, TCase{"1|ウィル|0 1 -1|a", 0, 1, 0, 1},
                           TCase{"1|ウィル|0 258 -5|a", 0, 2, 5, 1}, TCase{"1|ウィル|7 1 0|a", 7, 1, 0, 0}}) {
        const TBEventSourceManager script = Read(rtl::SJ(c.Line) + "\n/\n");
        const auto& m = dynamic_cast<const TBevtMessage&>(*script.Commands.at(0));
        EXPECT_EQ(m.Name, rtl::SJ("ウィル")) << c.Line;
        EXPECT_EQ(m.Face, c.Face) << c.Line;
        EXPECT_EQ(m.Window, c.Window) << c.Line;
        EXPECT_EQ(m.Wait, c.Wait) << c.Line;
        EXPECT_EQ(m.AutoClose, c.AutoClose) << c.Line;
    }
    const TBEventSourceManager script = Read("1|n|0 1 0|a*b*c*d*e\n1|n|0 1 0|x*y\n/\n");
    const auto& full = dynamic_cast<const TBevtMessage&>(*script.Commands[0]);
    const auto& two = dynamic_cast<const TBevtMessage&>(*script.Commands[1]);
    // The texts start at element 1, so a to d fill Lines[1] to Lines[4] and e has no place.
    EXPECT_EQ(full.Lines[4], "d") << "a fifth line is not kept";
    EXPECT_EQ(two.Lines[2], "y");
    EXPECT_EQ(two.Lines[3], "") << "missing lines stay empty";
    EXPECT_EQ(two.Lines[4], "");
}

TEST(BattleEventFile, TextsAreCutWithoutSplittingACharacter) {
    // 23 single bytes and a double-byte character: the cut at 24 bytes leaves the character out.
    const std::string name = std::string(23, 'n') + rtl::SJ("剣");
    // The same for a text line: the double-byte character would take bytes 64 and 65 and is
    // dropped whole, so no half of it stays behind the 63 letters.
    const std::string line = std::string(63, 'l') + rtl::SJ("剣");
    const TBEventSourceManager script = Read("1|" + name + "|0 1 0|" + line + "\n/\n");
    const auto& m = dynamic_cast<const TBevtMessage&>(*script.Commands[0]);
    EXPECT_EQ(m.Name, std::string(23, 'n'));
    EXPECT_EQ(m.Lines[1], std::string(63, 'l'));
}

// A line that gives fewer numbers than its command takes: the first line of a file leaves the rest 0, a later
// one leaves the values last read at the same places.
TEST(BattleEventFile, NumbersALineLeavesOutKeepTheLineBefore) {
    const TBEventSourceManager first = Read("6|4\n/\n");
    const auto& t = dynamic_cast<const TBevtTeleport&>(*first.Commands[0]);
    EXPECT_EQ(t.Object, 4);
    EXPECT_EQ(t.X, 0);
    EXPECT_EQ(t.Facing, 0);

    // The second teleport gives two numbers, so it has 3 and 50 from its own line and 200, 1 and 6
    // from the line above.
    const TBEventSourceManager later = Read("6|0 100 200 1 6\n6|3 50\n43|1\n/\n");
    const auto& second = dynamic_cast<const TBevtTeleport&>(*later.Commands[1]);
    EXPECT_EQ(second.Object, 3);
    EXPECT_EQ(second.X, 50);
    EXPECT_EQ(second.Y, 200);
    EXPECT_EQ(second.Layer, 1);
    EXPECT_EQ(second.Facing, 6);
    // Leftover numbers go by place and not by command: this view command gives its mode alone, so
    // X 50 and Y 200 come from the teleports' second and third places, and Frames is the layer 1
    // of the fourth.
    const auto& view = dynamic_cast<const TBevtMoveView&>(*later.Commands[2]);
    EXPECT_EQ(view.Mode, 1);
    EXPECT_EQ(view.X, 50);
    EXPECT_EQ(view.Y, 200);
    EXPECT_EQ(view.Frames, 1);
}

TEST(BattleEventFile, EachCommandKeepsItsNumbers) {
    const TBEventSourceManager script =
        Read("2|7 2\n16|12 3\n17|9\n30|1 255 8\n31|2 3 120\n42|5 25\n44|2 1\n44|2 0\n51|1\n51|2\n52|40\n4|a*3|b*4\n"
             "499\n/\n");
    const auto& c = script.Commands;
    EXPECT_EQ(dynamic_cast<const TBevtSwitch&>(*c[0]).Operation, 2);
    EXPECT_EQ(dynamic_cast<const TBevtBGM&>(*c[1]).Song, 12);
    EXPECT_EQ(dynamic_cast<const TBevtSound&>(*c[2]).Sound, 9);
    const auto& fade = dynamic_cast<const TBevtFadeOut&>(*c[3]);
    EXPECT_EQ(std::tuple(fade.Kind, fade.Alpha, fade.Step), std::tuple(1, 255, 8));
    const auto& run = dynamic_cast<const TBevtRunScript&>(*c[4]);
    EXPECT_EQ(std::tuple(run.Side, run.Slot, run.Action), std::tuple(2, 3, 120));
    EXPECT_EQ(dynamic_cast<const TBevtWalkSpeed&>(*c[5]).Speed, 25);
    EXPECT_EQ(dynamic_cast<const TBevtSetConflict&>(*c[6]).Blocking, 1);
    EXPECT_EQ(dynamic_cast<const TBevtSetConflict&>(*c[7]).Blocking, 0);
    EXPECT_EQ(dynamic_cast<const TBevtMoveLimit&>(*c[8]).Limited, 1);
    EXPECT_EQ(dynamic_cast<const TBevtMoveLimit&>(*c[9]).Limited, 0) << "only the value 1 limits";
    EXPECT_EQ(dynamic_cast<const TBevtRunLimit&>(*c[10]).Frames, 40);
    const auto& select = dynamic_cast<const TBevtSelect&>(*c[11]);
    // A choice is written as text*value: b*4 is the second one, so it is kept at element 2 of both
    // arrays.
    EXPECT_EQ(select.Count, 2);
    EXPECT_EQ(select.Texts[2], "b");
    EXPECT_EQ(select.Values[2], 4);
}

} // namespace
