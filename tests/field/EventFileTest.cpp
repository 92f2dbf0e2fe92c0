// The event file reader on files of the tests' own: every command code's class and fields, the nesting of the
// branching commands, the end-of-file rule, comments, optional fields, double-byte texts and hostile files.
#include "EventFixture.h"
#include "FieldFixture.h"
#include "field/uEventCommands.h"
#include "field/uEventFile.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

namespace {

using namespace field;

// A command as "<class> <fields>", texts in brackets.
std::string Describe(const TEventScriptObject& c) {
    // A class without a branch here gives an empty text, the same as a code that makes no command,
    // so a new command class needs its line below before a test can tell the two apart.
    std::ostringstream o;
    auto texts = [&](const auto& list, int32_t count) {
        for (int32_t k = 1; k <= count; ++k)
            o << " [" << list[k] << "]";
    };
    if (auto* m = dynamic_cast<const TevtMessage*>(&c)) {
        o << "Message [" << m->Name << "] " << m->Face << " " << m->Window << " " << m->Wait << " " << m->Frameless;
        texts(m->Lines, m->LineCount);
    } else if (auto* s = dynamic_cast<const TevtSelect*>(&c)) {
        o << "Select " << s->Cancelable;
        texts(s->Choices, s->Count);
    } else if (auto* n = dynamic_cast<const TevtNotice*>(&c)) {
        o << "Notice " << n->Wait << " [" << n->Text << "]";
    } else if (auto* l = dynamic_cast<const TevtLocation*>(&c)) {
        o << "Location " << l->Duration << " [" << l->Name << "]";
    } else if (auto* shop = dynamic_cast<const TevtShop*>(&c)) {
        o << "Shop";
        for (int32_t item : shop->Items)
            o << " " << item;
    } else {
        // Passing the fields as int32_t makes flags and byte-wide fields print as numbers;
        // streamed directly, a byte would come out as a character.
        const auto numbers = [&](const char* name, std::initializer_list<int32_t> v) {
            o << name;
            for (int32_t x : v)
                o << " " << x;
        };
        if (auto* x = dynamic_cast<const TevtSwitch*>(&c)) numbers("Switch", {x->Switch, x->Mode});
        if (auto* x = dynamic_cast<const TevtVariable*>(&c)) numbers("Variable", {x->Variable, x->Operation, x->Value});
        if (auto* x = dynamic_cast<const TevtTeleport*>(&c))
            numbers("Teleport", {x->Object, x->X, x->Y, x->Layer, x->Facing});
        if (auto* x = dynamic_cast<const TevtMapChange*>(&c))
            numbers("MapChange", {x->Map, x->X, x->Y, x->Layer, x->Facing});
        if (auto* x = dynamic_cast<const TevtAlter*>(&c)) numbers("Alter", {x->Kind, x->Index, x->Value, x->Compare});
        if (auto* x = dynamic_cast<const TevtBattle*>(&c))
            numbers("Battle", {x->Type, x->Party, x->Stage, x->Music, x->Escape, x->Continue});
        if (auto* x = dynamic_cast<const TevtItem*>(&c)) numbers("Item", {x->Item, x->Count});
        if (auto* x = dynamic_cast<const TevtMoney*>(&c)) numbers("Money", {x->Amount});
        if (auto* x = dynamic_cast<const TevtMagic*>(&c)) numbers("Magic", {x->Character, x->Magic, x->Learn});
        if (auto* x = dynamic_cast<const TevtSkill*>(&c)) numbers("Skill", {x->Character, x->Skill, x->On});
        if (auto* x = dynamic_cast<const TevtEquip*>(&c)) numbers("Equip", {x->Character, x->Slot, x->Item});
        if (auto* x = dynamic_cast<const TevtParty*>(&c)) numbers("Party", {x->Character, x->Join});
        if (auto* x = dynamic_cast<const TevtBGM*>(&c)) numbers("BGM", {x->Song});
        if (auto* x = dynamic_cast<const TevtSound*>(&c)) numbers("Sound", {x->Sound});
        if (auto* x = dynamic_cast<const TevtInn*>(&c)) numbers("Inn", {x->Price});
        if (auto* x = dynamic_cast<const TevtFadeOut*>(&c)) numbers("FadeOut", {x->Colour, x->Target, x->Step});
        if (auto* x = dynamic_cast<const TevtRunScript*>(&c)) numbers("RunScript", {x->Object, x->Action});
        if (auto* x = dynamic_cast<const TevtRunProgram*>(&c)) numbers("RunProgram", {x->Program});
        if (auto* x = dynamic_cast<const TevtRunEvent*>(&c)) numbers("RunEvent", {x->Script});
        if (auto* x = dynamic_cast<const TevtChangeChara*>(&c)) numbers("ChangeChara", {x->Object, x->Graphic});
        if (auto* x = dynamic_cast<const TevtDispChara*>(&c))
            numbers("DispChara", {x->Follower, x->Show, x->Dx, x->Dy, x->Speed});
        if (auto* x = dynamic_cast<const TevtWalking*>(&c)) numbers("Walking", {x->Object, x->Direction, x->Frames});
        if (auto* x = dynamic_cast<const TevtWalkingDest*>(&c)) numbers("WalkingDest", {x->Object, x->X, x->Y});
        if (auto* x = dynamic_cast<const TevtWalkSpeed*>(&c)) numbers("WalkSpeed", {x->Object, x->Speed});
        if (auto* x = dynamic_cast<const TevtMoveView*>(&c)) numbers("MoveView", {x->Mode, x->X, x->Y, x->Frames});
        if (auto* x = dynamic_cast<const TevtSetConflict*>(&c)) numbers("SetConflict", {x->Object, x->Collide});
        if (auto* x = dynamic_cast<const TevtRunDir*>(&c)) numbers("RunDir", {x->Event, x->Mode});
        if (auto* x = dynamic_cast<const TevtWalkingChase*>(&c)) numbers("WalkingChase", {x->Object, x->Target});
        if (auto* x = dynamic_cast<const TevtSetShow*>(&c)) numbers("SetShow", {x->Object, x->Visible});
        if (dynamic_cast<const TevtWaitKey*>(&c)) o << "WaitKey";
        if (auto* x = dynamic_cast<const TevtMoveLimit*>(&c)) numbers("MoveLimit", {x->On});
        if (auto* x = dynamic_cast<const TevtRunLimit*>(&c)) numbers("RunLimit", {x->Frames});
        if (dynamic_cast<const TevtCloseWindow*>(&c)) o << "CloseWindow";
        if (dynamic_cast<const TevtElimination*>(&c)) o << "Elimination";
    }
    return o.str();
}

// Calls itself for the branches of choices and conditions, so a nested block comes out as braces
// within braces, as in "Alter 1 10 1 0 {Switch 1 1} {}". Commands are set apart by a semicolon,
// with none in front of the first.
std::string Describe(const TEventSourceManager& s) {
    std::string text;
    for (const auto& c : s.Commands) {
        text += (text.empty() ? "" : "; ") + Describe(*c);
        if (auto* sel = dynamic_cast<const TevtSelect*>(c.get()))
            for (int32_t k = 1; k <= 4; ++k)
                text += " {" + Describe(sel->Branches[k]) + "}";
        // Holds comes first: it takes the commands up to the mark 802, Fails those from there to
        // 899.
        if (auto* alter = dynamic_cast<const TevtAlter*>(c.get()))
            text += " {" + Describe(alter->Holds) + "} {" + Describe(alter->Fails) + "}";
    }
    return text;
}

class EventFile : public fieldtest::EventMap {
protected:
    // Script 1 made of the command lines, in a file that ends as it should.
    std::string ScriptOf(const std::vector<std::string>& commands) {
        // The first "*" closes an events part with nothing in it, so the header of script 1 can
        // follow at once. The closing "*" keeps the last command from being the file's last line,
        // where it would be lost.
        std::vector<std::string> lines{"*", "1|"};
        lines.insert(lines.end(), commands.begin(), commands.end());
        lines.insert(lines.end(), {"/", "*"});
        Read(lines);
        // "none" means that script 1 does not exist, an empty text that it exists without
        // commands; the codes 18 and 1000 give the latter.
        return Map().Scripts[1] ? Describe(*Map().Scripts[1]) : "none";
    }
};

TEST_F(EventFile, EachCommandCodeGivesItsClassWithItsFields) {
    // Some results differ from their line: a variable's 300 becomes 44, that is 300 less 256; a
    // message and a choice keep four texts and drop the rest; "*7" after a choice is not part of
    // its text; a song's second number is passed over. A last number left out gives 0 in a message
    // and in a battle, but the battle's fifth must be there, as the bad lines further down show.
    const struct {
        const char* Line;
        const char* Described;
    } cases[] = {
        {"1|Ann|3 2 30 1|one*two", "Message [Ann] 3 2 30 1 [one] [two]"},
        {"1|Ann|0 1 -1|one", "Message [Ann] 0 1 -1 0 [one]"},
        {"1||0 1 0|a*b*c*d*e", "Message [] 0 1 0 0 [a] [b] [c] [d]"},
        {"2|10 1", "Switch 10 1"},
        {"3|5 1 300", "Variable 5 1 44"},
        {"4|1|yes|no*7|maybe", "Select 1 [yes] [no] [maybe] {} {} {} {}"},
        {"4|0|a|b|c|d|e", "Select 0 [a] [b] [c] [d] {} {} {} {}"},
        {"5|60|locked", "Notice 60 [locked]"},
        {"6|0 100 200 1 2", "Teleport 0 100 200 1 2"},
        {"7|2 400 400 1 8", "MapChange 2 400 400 1 8"},
        {"8|1 10 1 0|3 4", "Alter 1 10 1 0 {} {}"},
        {"9|1 5 2 11 1", "Battle 1 5 2 11 1 0"},
        {"9|1 5 2 11 0 1", "Battle 1 5 2 11 0 1"},
        {"10|7 2", "Item 7 2"},
        {"11|-50", "Money -50"},
        {"12|1 3 1", "Magic 1 3 1"},
        {"13|2 4 0", "Skill 2 4 0"},
        {"14|1 2 33", "Equip 1 2 33"},
        {"15|3 1", "Party 3 1"},
        {"16|5 1", "BGM 5"},
        {"17|9", "Sound 9"},
        {"20|1 2 3", "Shop 1 2 3"},
        {"21|100", "Inn 100"},
        {"30|1 255 16", "FadeOut 1 255 16"},
        {"31|-1 20", "RunScript -1 20"},
        {"32|113", "RunProgram 113"},
        {"33|4", "RunEvent 4"},
        {"35|2 3", "ChangeChara 2 3"},
        {"36|1 1 -32 0 40", "DispChara 1 1 -32 0 40"},
        {"40|0 6 30", "Walking 0 6 30"},
        {"41|3 100 200", "WalkingDest 3 100 200"},
        {"42|3 25", "WalkSpeed 3 25"},
        {"43|1 100 100 30", "MoveView 1 100 100 30"},
        {"44|2 0", "SetConflict 2 0"},
        {"45|4 2", "RunDir 4 2"},
        {"46|3 -1", "WalkingChase 3 -1"},
        {"47|5 1", "SetShow 5 1"},
        {"50|", "WaitKey"},
        {"51|1", "MoveLimit 1"},
        {"52|0", "RunLimit 0"},
        {"53|", "CloseWindow"},
        {"54|120|Milda", "Location 120 [Milda]"},
        {"99|", "Elimination"},
        {"18|1 2", ""},
        {"1000|", ""},
    };
    // ScriptOf reads a whole file for each line and puts the result in script 1, so the cases do
    // not depend on their order.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptOf({c.Line}), c.Described) << c.Line;
    // Numbers a template lists must be there; a piece that is no number is a conversion error.
    for (const char* bad : {"6|0 100 200 1", "2|10 x", "|1", "1|Ann|0 1|x", "9|1 5 2 11", "4|1 |a"})
        EXPECT_THROW(ScriptOf({bad}), rtl::EConvertError) << bad;
}

TEST_F(EventFile, BranchesNestAndStrayMarksAreIgnored) {
    // The marks act on the innermost open block: the first 499 ends the inner choice, so 802
    // reaches the condition, 899 ends that, and the next 402 turns to the outer choice's second
    // branch. The last 499 closes the outer one, which puts Elimination beside it and not inside.
    EXPECT_EQ(ScriptOf({"4|0|a|b", "401", "8|1 10 1 0", "801", "4|0|c|d", "402", "2|1 1", "499", "802", "2|2 1", "899",
                        "402", "2|3 1", "499", "99|"}),
              "Select 0 [a] [b] {Alter 1 10 1 0 {Select 0 [c] [d] {} {Switch 1 1} {} {}} {Switch 2 1}} {Switch 3 "
              "1} {} {}; Elimination");
    EXPECT_EQ(ScriptOf({"499", "401", "2|1 1"}), "Switch 1 1") << "marks at depth 0";
    // There is no 801 here: commands after a condition go to Holds at once. The 402 is passed
    // over, so both switches before 802 stay together.
    EXPECT_EQ(ScriptOf({"8|1 10 1 0", "2|1 1", "402", "2|2 1", "802", "2|3 1", "899"}),
              "Alter 1 10 1 0 {Switch 1 1; Switch 2 1} {Switch 3 1}")
        << "a choice's mark in a condition";
    // None of the conditions is ended, so each lies inside the one before it and the last is at
    // depth sixteen.
    std::vector<std::string> deep(16, "8|1 1 1 0");
    EXPECT_THROW(ScriptOf(deep), rtl::EConvertError) << "sixteen blocks deep";
}

TEST_F(EventFile, TheEndIsTestedAfterCertainLinesOnly) {
    // A last line that is a command is lost.
    Read({"*", "1|", "2|1 1", "2|2 1"});
    EXPECT_EQ(Describe(*Map().Scripts[1]), "Switch 1 1");
    // A page line followed by the file's last line: that line is not read.
    Read({"1|0 0 0 0 1", "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|", "|0 3 0 0 0|0 0 0 2 0 40 0|0 0 0 0|"});
    EXPECT_EQ(Map().Events[1]->PageCount, 1);
    // An event line, a header or a script's "/" must be followed; without, the reading ends there.
    for (const std::vector<std::string>& cut : {std::vector<std::string>{"1|0 0 0 0 1"}, {"*", "1|"}, {"*", "1|", "/"}})
        EXPECT_NO_THROW(Read(cut));
}

TEST_F(EventFile, CommentsAreSkippedBetweenBlocksAndReadAsDataInsideThem) {
    // Comments stand at the start, after a "/" and after the "*" between events and scripts, which
    // are the places where the reader looks for a new block.
    Read({"# events", "1|0 0 0 0 1", "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|", "/", "# between", "*", "# scripts", "1|",
          "2|1 1", "/", "# between", "2|", "2|2 1", "/", "*"});
    ASSERT_NE(Map().Events[1], nullptr);
    EXPECT_EQ(Describe(*Map().Scripts[1]), "Switch 1 1");
    EXPECT_EQ(Describe(*Map().Scripts[2]), "Switch 2 1");
    // The note stands before the "/" that ends the event, so it is taken apart and converted like
    // a page, and "#" is no number.
    EXPECT_THROW(Read({"1|0 0 0 0 1", "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|", "# a note", "/", "*", "*"}),
                 rtl::EConvertError)
        << "between page lines a comment is a page line";
}

TEST_F(EventFile, EventAndPageLinesFillTheirFields) {
    // The page line's five parts are the conditions, the trigger with graphic and script, the
    // movement, the walking rectangle and the route; "*" parts the items within the first and the
    // last. The second page leaves those two empty.
    Read({"7|100 200 32 16 2", "1 5 1 0*4 3 2 1|1 500 4 8 21|2 60 1 9 1 25 1|10 20 300 400|2 1 2*1 0 0*2 3 4",
          "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|", "/", "*", "*"});
    const TEventObject& e = *Map().Events[7];
    EXPECT_EQ((std::array{e.Index, int32_t(e.Position.X), int32_t(e.Position.Y), e.TriggerWidth, e.TriggerHeight,
                          int32_t(e.Layer), e.PageCount}),
              (std::array{7, 100, 200, 32, 16, 2, 2}));
    EXPECT_TRUE(e.ObjectEvent) << "graphic 500";
    const TEventPage& p = *e.Pages[1];
    EXPECT_EQ(p.ConditionCount, 2);
    // Condition 2 is the group "4 3 2 1" after the star: conditions and pages count from 1, while
    // WalkRect and Route count from 0.
    EXPECT_EQ((std::array{p.Conditions[2].Kind, p.Conditions[2].Index, p.Conditions[2].Value, p.Conditions[2].Compare}),
              (std::array{4, 3, 2, 1}));
    EXPECT_EQ((std::array{p.Trigger, p.Graphic, p.Script, int32_t(p.DirectionCondition), p.StartAction}),
              (std::array{1, 500, 4, 8, 21}));
    EXPECT_EQ((std::array{p.MoveKind, p.WalkPause, int32_t(p.KeepMoving), int32_t(p.Facing), int32_t(p.FacingMode),
                          p.Speed, int32_t(p.NoSilhouette)}),
              (std::array{2, 60, 1, 9, 1, 25, 1}));
    EXPECT_EQ((std::array{p.WalkRect[0], p.WalkRect[1], p.WalkRect[2], p.WalkRect[3]}), (std::array{10, 20, 300, 400}));
    ASSERT_EQ(p.Route.size(), 3u);
    const auto* first = dynamic_cast<const TWalkDest*>(p.Route[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((std::array{first->TargetX, first->TargetY}), (std::array{1, 2}));
    EXPECT_EQ(first->Owner, &e);
    // The step "1 0 0" makes no object but keeps its place, so code that walks the route has to
    // expect null in it.
    EXPECT_EQ(p.Route[1], nullptr);
    EXPECT_EQ(e.Pages[2]->ConditionCount, 0) << "an empty field: no condition";
}

TEST_F(EventFile, DoubleByteTextsStayWholeAndAreCutWithoutSplittingACharacter) {
    const std::string po = rtl::SJ("ポ");
    std::string name;
    for (int32_t k = 0; k < 13; ++k)
        name += po; // 26 bytes, each character ending in the byte of "|"
    // The name's 26 bytes meet a limit of 24, which is twelve whole characters. The second line is
    // "a" and 39 characters, 79 bytes: after 1 + 31 * 2 = 63 bytes the 64th would be the first
    // half of the next character, so it is left off too.
    ScriptOf({"1|" + name + "|0 1 0|" + po + "*a" + name + name + name});
    const auto& m = dynamic_cast<const TevtMessage&>(*Map().Scripts[1]->Commands[0]);
    EXPECT_EQ(m.Name, name.substr(0, 24));
    EXPECT_EQ(m.Lines[1], po);
    EXPECT_EQ(m.Lines[2].size(), 63u) << "64 bytes would end inside a character";
}

TEST_F(EventFile, HostileFilesStayInBounds) {
    std::vector<std::string> lines{"1|0 0 0 0 1"};
    // The page's graphic is its number, so page 8 with graphic 8 further down shows that the ninth
    // was dropped and did not overwrite the eighth.
    for (int32_t k = 1; k <= 9; ++k)
        lines.push_back("|0 " + std::to_string(k) + " 0 0 0|0 0 0 2 0 40 0|0 0 0 0|");
    // Besides the nine pages there are an event number beyond the table, five conditions on one
    // page, a number used twice for an event and again for a script, and the script numbers 0 and
    // 257. A block that is not kept is still passed over to its end, so that the next header is
    // found.
    lines.insert(lines.end(), {"/",
                               "300|0 0 0 0 1",
                               "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|",
                               "/",
                               "2|5 5 0 0 1",
                               "1 1 1 0*1 2 1 0*1 3 1 0*1 4 1 0*1 5 1 0|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|",
                               "/",
                               "2|6 6 0 0 1",
                               "|0 3 0 0 0|0 0 0 2 0 40 0|0 0 0 0|",
                               "/",
                               "*",
                               "0|",
                               "2|1 1",
                               "/",
                               "257|",
                               "2|1 1",
                               "/",
                               "3|",
                               "2|1 1",
                               "/",
                               "3|"});
    // Goes into the second script 3, whose header ends the list above; 40 items are more than the
    // 32 a shop keeps.
    std::string shop = "20|1";
    for (int32_t k = 2; k <= 40; ++k)
        shop += " " + std::to_string(k);
    lines.insert(lines.end(), {shop, "/", "*"});
    Read(lines);
    EXPECT_EQ(Map().Events[1]->PageCount, 8);
    EXPECT_EQ(Map().Events[1]->Pages[8]->Graphic, 8);
    EXPECT_EQ(Map().EventCount(), 2) << "event 300 is passed over";
    EXPECT_EQ(Map().Events[2]->Position.X, 6.0f) << "the second event 2 replaced the first";
    EXPECT_EQ(Map().Actors.size(), 13u + 2u) << "the player, the followers and two events";
    // Cleared so that the 4 below can come only from the second file, which gives five conditions.
    Map().Events[2]->Pages[1]->ConditionCount = 0;
    Read({"2|5 5 0 0 1", "1 1 1 0*1 2 1 0*1 3 1 0*1 4 1 0*1 5 1 0|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|", "/", "*", "*"});
    EXPECT_EQ(Map().Events[2]->Pages[1]->ConditionCount, 4);
    // The second file has no scripts, yet script 3 of the first still stands: a read does not
    // clear the scripts it does not name. The shop also shows that the later script 3 replaced the
    // earlier one, which held a switch command.
    EXPECT_EQ(Describe(*Map().Scripts[3]).substr(0, 8), "Shop 1 2");
    EXPECT_EQ(dynamic_cast<const TevtShop&>(*Map().Scripts[3]->Commands[0]).Items.size(), 32u);
}

} // namespace
