// The event commands that change the game's state, each read from its line as the event file gives it: switches,
// variables with their 16-bit wrap and byte operand, the condition's kinds, money and the inn, equipment and the
// party's joining and leaving with the camp menu's panels following.
#include "EventFixture.h"
#include "field/uEventCommands.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using fieldtest::TLogCommand;

// Makes single event commands from a code and a line of numbers, executes them and checks the play
// data they leave behind. The tests write PlayInfo directly, Run or Alter executes a command on
// it, and the results are read back from the same PlayInfo or from the camp menu it holds. Values
// stay from one command to the next within a test, and many checks build on that, so the order of
// the calls matters.
class StateCommands : public fieldtest::EventMap {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }

    // The command of `code` read from its number field.
    static std::unique_ptr<field::TEventCommand> Command(int32_t code, const std::string& numbers) {
        // The command comes from the game's own factory and reads its line itself, so the tests
        // cover the order of the number fields as well as the effect.
        std::unique_ptr<field::TEventCommand> c = field::MakeEventCommand(code);
        c->Read(field::TCommandLine({std::to_string(code), numbers}));
        return c;
    }
    // Runs the command once and expects it done.
    void Run(int32_t code, const std::string& numbers) {
        std::unique_ptr<field::TEventCommand> c = Command(code, numbers);
        // Execute returns true when a command is finished; one that needs more frames would fail
        // here.
        EXPECT_TRUE(c->Execute(Script)) << code << "|" << numbers;
    }
    // "holds" or "fails": the branch the condition ran.
    std::string Alter(const std::string& numbers) {
        auto c = Command(8, numbers);
        auto& alter = dynamic_cast<field::TevtAlter&>(*c);
        std::vector<std::string> log;
        // The number line holds only the condition, so the branches are filled by hand, each with
        // a command that writes its name to the log.
        alter.Holds.Commands.push_back(std::make_unique<TLogCommand>(log, "holds"));
        alter.Fails.Commands.push_back(std::make_unique<TLogCommand>(log, "fails"));
        EXPECT_TRUE(alter.Execute(Script));
        // Running no branch or both gives a text that matches neither expected word, so the
        // comparison fails and shows the count.
        return log.size() == 1 ? log[0] : "ran " + std::to_string(log.size()) + " branches";
    }
    // Sets the party from lists counted from 0, while the game counts from 1. All places are
    // written, so shorter lists in the cases clear the rest with zeros. The member count is the
    // sum of the joined flags. The camp menu's panels are not touched here.
    void Party(std::array<uint8_t, 12> joined, std::array<uint8_t, 12> order, std::array<uint8_t, 4> active) {
        Play().Party.MemberCount = 0;
        for (int32_t k = 1; k <= 12; ++k) {
            Play().Party.MemberCount += joined[size_t(k - 1)];
            Play().Party.Joined[k] = joined[size_t(k - 1)];
            Play().Party.Order[k] = order[size_t(k - 1)];
        }
        for (int32_t k = 1; k <= 4; ++k)
            Play().Party.Active[k] = active[size_t(k - 1)];
    }
    std::array<uint8_t, 12> Order() const {
        std::array<uint8_t, 12> o{};
        for (int32_t k = 1; k <= 12; ++k)
            o[size_t(k - 1)] = Play().Party.Order[k];
        return o;
    }
    std::array<uint8_t, 4> Active() const {
        std::array<uint8_t, 4> a{};
        for (int32_t k = 1; k <= 4; ++k)
            a[size_t(k - 1)] = Play().Party.Active[k];
        return a;
    }
    // The character each camp-menu panel shows, 0 for none.
    std::array<uint8_t, 12> Panels() const {
        std::array<uint8_t, 12> shown{};
        const menu::TStPlayerInfoManager& panels = *Play().StatusInfo->PlayerInfoManager;
        for (int32_t p = 1; p <= 12; ++p)
            for (int32_t c = 1; c <= 12; ++c)
                if (panels.Panels[p]->PlayerData && panels.Panels[p]->PlayerData == Play().Characters[c].get())
                    shown[size_t(p - 1)] = uint8_t(c);
        return shown;
    }

    // Passed to each command that is executed; no commands are added to it.
    field::TEventSourceManager Script;
};

TEST_F(StateCommands, SwitchesAndVariables) {
    Run(2, "40 2");
    EXPECT_EQ(Play().Switches[40], 1);
    Run(2, "40 2");
    EXPECT_EQ(Play().Switches[40], 0) << "toggled twice";
    Run(2, "40 1");
    Run(2, "40 7");
    EXPECT_EQ(Play().Switches[40], 1) << "an unknown mode does nothing";
    // The test can only show that the call finishes and returns done; there is no switch to read
    // back.
    Run(2, "2000 1"); // no such switch: nothing, and no harm

    // The line gives variable, operation and operand; operations 0 to 4 are set, add, multiply,
    // divide and remainder. The operand is cut to a signed byte first: 300 - 256 = 44 and 200 -
    // 256 = -56. The result is then kept in 16 bits: 30000 * 2 = 60000, and 60000 - 65536 = -5536.
    struct TCase {
        const char* Name;
        int16_t Start;
        std::string Line; // variable 5
        int16_t Result;
    } cases[] = {
        {"set", 9, "5 0 12", 12},
        {"32767 + 1 wraps", 32767, "5 1 1", -32768},
        {"an operand of 300 acts as 44", 0, "5 0 300", 44},
        {"an operand of 200 acts as -56", 0, "5 0 200", -56},
        {"an operand of 256 acts as 0", 3, "5 1 256", 3},
        {"times wraps", 30000, "5 2 2", -5536},
        {"division truncates toward zero", -7, "5 3 2", -3},
        {"the remainder takes the variable's sign", -7, "5 4 2", -1},
        {"division by 0 leaves it", 21, "5 3 0", 21},
        {"remainder by 0 leaves it", 21, "5 4 0", 21},
        {"an unknown operation does nothing", 21, "5 9 3", 21},
    };
    for (const TCase& c : cases) {
        Play().Variables[5] = c.Start;
        Run(3, c.Line);
        EXPECT_EQ(Play().Variables[5], c.Result) << c.Name;
    }
}

TEST_F(StateCommands, ConditionKindsAndValues) {
    Play().Switches[21] = 1;
    Play().Money = 500;
    Play().InnPrice = 500;
    Play().Variables[7] = 10;
    Play().ItemBox.Clear();
    Play().ItemBox.AddItem(3, 2);
    // Five have joined but only four are active, so character 5 tells kind 6, which asks about
    // joining, from kind 7, which asks about the active places.
    Party({1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4});
    // Character 1 wears item 3 as well.
    const uint16_t worn = Play().Characters[1]->Equipment[1];
    // Makes the count of item 3 three, two in the box and one worn, which the kind 2 lines expect.
    Play().Characters[1]->Equipment[1] = 3;
    struct TCase {
        // Kind 3 uses the fields differently: the amount stands in the index field and the
        // comparison in the value field. An unknown kind, comparison or character makes the
        // condition fail, even where the value asked for is 0, as in `6 13 0 0`.
        const char* Line; // kind index value compare
        const char* Branch;
    } cases[] = {
        {"1 21 1 0", "holds"},   {"1 21 0 0", "fails"},  {"1 22 0 0", "holds"}, {"1 21 2 0", "fails"},
        {"1 2000 0 0", "fails"}, {"2 3 3 0", "holds"}, // two in the box, one worn
        {"2 3 2 1", "fails"},    {"2 3 3 2", "holds"},   {"2 3 3 5", "fails"},  {"3 500 0 0", "holds"},
        {"3 499 2 0", "holds"},  {"3 499 1 0", "fails"}, {"3 -1 0 0", "holds"}, {"3 -1 3 0", "fails"},
        {"5 7 10 0", "holds"},   {"5 7 9 1", "fails"},   {"5 7 9 2", "holds"},  {"5 7 9 3", "fails"},
        {"5 200 0 0", "fails"},  {"6 5 1 0", "holds"},   {"6 6 0 0", "holds"},  {"6 5 0 0", "fails"},
        {"6 13 0 0", "fails"},   {"6 5 2 0", "fails"},   {"7 4 1 0", "holds"},  {"7 5 1 0", "fails"},
        {"7 5 0 0", "holds"},    {"7 4 2 0", "fails"},   {"8 0 0 0", "fails"},  {"0 0 0 0", "fails"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Alter(c.Line), c.Branch) << c.Line;
    Play().Characters[1]->Equipment[1] = worn;

    // The inn's price, which kind 3 reads for -1, follows the inn command.
    Play().Money = 300;
    // The command takes a price per head and stores the total, 5 * 60 = 300.
    Run(21, "60");
    EXPECT_EQ(Play().InnPrice, 300) << "five members at 60";
    EXPECT_EQ(Alter("3 -1 2 0"), "holds");
    // One below the price. Comparison 2 holds for an equal amount too, so 300 passed and 299 must
    // fail.
    Play().Money = 299;
    EXPECT_EQ(Alter("3 -1 2 0"), "fails");

    // The last battle's result: index 0 won, 1 lost, 2 escaped.
    for (uint8_t result = 0; result <= 3; ++result) {
        Play().LastBattleResult = result;
        for (int32_t index = 0; index <= 3; ++index)
            EXPECT_EQ(Alter("4 " + std::to_string(index) + " 0 0"), result == index + 1 ? "holds" : "fails")
                << "result " << int(result) << " index " << index;
    }
}

TEST_F(StateCommands, AConditionHoldsItsBranchAcrossFrames) {
    auto c = Command(8, "1 21 1 0");
    auto& alter = dynamic_cast<field::TevtAlter&>(*c);
    // The waiting command is done on its third run, which gives the two false results and the true
    // one below.
    alter.Holds.Commands.push_back(std::make_unique<fieldtest::TWaitCommand>(3));
    Play().Switches[21] = 1;
    EXPECT_FALSE(alter.Execute(Script));
    // The condition is not asked again while its branch runs.
    Play().Switches[21] = 0;
    EXPECT_FALSE(alter.Execute(Script));
    EXPECT_TRUE(alter.Execute(Script));
    // With no branch held any more, the next Execute would ask the condition anew.
    EXPECT_EQ(alter.CurrentBranch, nullptr);
}

TEST_F(StateCommands, MoneyItemsAndEquipment) {
    Play().Money = 1000;
    Play().InnPrice = 120;
    // An amount of -1 is not a loss of one: it takes the stored inn price, 1000 - 120 = 880. Other
    // negative amounts are plain losses, and money stops at 0.
    Run(11, "-1");
    EXPECT_EQ(Play().Money, 880) << "-1 pays the inn";
    Run(11, "-5000");
    EXPECT_EQ(Play().Money, 0);
    Run(11, "250");
    EXPECT_EQ(Play().Money, 250);

    Play().ItemBox.Clear();
    Run(10, "4 3");
    // Here -1 is an ordinary amount, so 3 - 1 leaves two.
    Run(10, "4 -1");
    EXPECT_EQ(field::ItemCountWithWorn(Play(), 4), 2);

    game::TPlayerDataObject& c = *Play().Characters[1];
    c.Equipment[2] = 0;
    // The line gives character, slot and item; item -1 means taking off.
    Run(14, "1 2 -1");
    EXPECT_EQ(c.Equipment[2], 0);
    EXPECT_EQ(Play().ItemBox.Slots[1].ItemId, 4) << "taking off an empty slot puts nothing in the box";
    EXPECT_EQ(Play().ItemBox.Slots[2].ItemId, 0);
    // Item 7 is not in the box and can be put on all the same: the command needs no stock and
    // takes none.
    Run(14, "1 2 7");
    EXPECT_EQ(c.Equipment[2], 7);
    // Worn pieces count only for characters who have joined, so the expected number depends on
    // whether character 1 is in the party.
    EXPECT_EQ(field::ItemCountWithWorn(Play(), 7), Play().Party.Joined[1] ? 1 : 0) << "the box is not touched";
    Run(14, "1 2 8");
    EXPECT_EQ(Play().ItemBox.FindSlot(7) > 0, false) << "the piece worn before is dropped";
    // Only taking off returns a piece to the box. Item 8 goes back there, while item 7, replaced
    // directly, did not.
    Run(14, "1 2 -1");
    EXPECT_EQ(c.Equipment[2], 0);
    EXPECT_GT(Play().ItemBox.FindSlot(8), 0) << "taken off into the box";
    Run(14, "1 9 3");  // no such slot
    Run(14, "13 1 3"); // no such character

    // HP and MP are brought within the new maxima.
    c.HP = 1000000;
    // The slot is already empty, so this changes no equipment, yet HP is still cut to the maximum.
    Run(14, "1 2 0");
    EXPECT_EQ(c.HP, c.MaxHP());
}

TEST_F(StateCommands, JoiningAndLeaving) {
    using O = std::array<uint8_t, 12>;
    using A = std::array<uint8_t, 4>;
    // Order lists the whole party and Active the four in front, and they change by different
    // rules. When 2 leaves from active 1 2 3 4, the active places become 1 3 4 0: reserve member 5
    // is not pulled in. Only when the active places would all be empty are they filled from the
    // order, as when 2 was the only active one and 1 and 3 take over.
    struct TCase {
        const char* Name;
        O Joined, Order;
        A Active;
        const char* Line; // character, join
        O OrderAfter;
        A ActiveAfter;
        uint8_t Members;
    } cases[] = {
        {"joins the order and the first free active place",
         {1, 1, 0},
         {1, 2, 0},
         {1, 2, 0, 0},
         "3 1",
         {1, 2, 3},
         {1, 2, 3, 0},
         3},
        {"joining twice does nothing", {1, 1, 0}, {2, 1, 0}, {2, 0, 0, 0}, "1 1", {2, 1, 0}, {2, 0, 0, 0}, 2},
        {"a fifth joins the order only",
         {1, 1, 1, 1},
         {1, 2, 3, 4},
         {1, 2, 3, 4},
         "5 1",
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4},
         5},
        {"one still in the order keeps its place",
         {1, 0, 1},
         {1, 2, 3},
         {1, 3, 0, 0},
         "2 1",
         {1, 2, 3},
         {1, 3, 2, 0},
         3},
        {"leaving from active 2 moves 3 and 4 up",
         {1, 1, 1, 1, 1},
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4},
         "2 0",
         {1, 3, 4, 5},
         {1, 3, 4, 0},
         4},
        {"the last active member leaving refills from the order",
         {1, 1, 1},
         {1, 2, 3},
         {2, 0, 0, 0},
         "2 0",
         {1, 3},
         {1, 3, 0, 0},
         2},
        {"leaving from the reserve closes the order's gap",
         {1, 1, 1, 1, 1, 1},
         {6, 1, 5, 2, 3, 4},
         {1, 2, 3, 4},
         "5 0",
         {6, 1, 2, 3, 4},
         {1, 2, 3, 4},
         5},
    };
    for (const TCase& c : cases) {
        // Each case replaces the whole party, so none depends on how the one before ended.
        Party(c.Joined, c.Order, c.Active);
        Run(15, c.Line);
        EXPECT_EQ(Order(), c.OrderAfter) << c.Name;
        EXPECT_EQ(Active(), c.ActiveAfter) << c.Name;
        EXPECT_EQ(Play().Party.MemberCount, c.Members) << c.Name;
        // The panels still show the case before until the command runs. In the case of joining
        // twice they must therefore be set from the order even though nobody joins.
        EXPECT_EQ(Panels(), c.OrderAfter) << c.Name << ": the camp menu's panels follow the order";
    }
    // Characters count from 1 to 12, so 0 and 13 lie just outside at either end. The five members
    // are those left by the last case.
    Run(15, "0 1");
    Run(15, "13 0");
    EXPECT_EQ(Play().Party.MemberCount, 5) << "no such character changes nothing";
}

} // namespace
