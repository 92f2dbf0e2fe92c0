/*
 * Checks how lines of text become the game's tables, and what happens to records that are too
 * long, out of range or malformed. Most tests put lines straight into a TDataTextFile and call one
 * reader, so no files are involved. The last two use a fixture with a temporary folder and run
 * LoadAll on loose files and an archive. Record and array numbers start at 1 nearly everywhere.
 * Names and texts are limited in bytes, so the Japanese cases check that a two-byte character is
 * not split.
 */
#include "core/Folders.h"
#include "core/QDAPack.h"
#include "core/uError.h"
#include "game/uDataTables.h"
#include "platform/system/MessageBox.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;
using core::TDataTextFile;
using rtl::SJ;

namespace {
// Table lines are written in UTF-8 here and read as the Shift-JIS the data tree holds.
TDataTextFile Table(std::initializer_list<std::string> lines) {
    // Fills Lines directly, one entry for each line, so the splitting of a file into lines is not
    // part of these tests.
    TDataTextFile t;
    for (const auto& l : lines)
        t.Lines.push_back(SJ(l));
    return t;
}

std::string Repeat(char c, size_t n) {
    return std::string(n, c);
}

// The last four fields of an equipment record; the leading bar lets it follow the seven numbers
// directly. They hold 6 parameters, 13 stat bonuses, then a mode with 6 attributes and a mode with
// 16 ailments. The values differ within each field, so a shifted column shows up.
const char* Equip =
    "|1 2 3 4 5 6|10 20 30 40 50 60 70 80 90 100 110 120 7|1 1 2 3 4 5 6|2 1 2 3 4 5 6 7 8 9 10 11 12 13 "
    "14 15 16";

// The lines a reader shows: DescriptionLines of them, at most the four that exist.
std::vector<std::string> Description(const rtl::Array1<std::string, 1, 4>& d, int lines) {
    std::vector<std::string> out;
    for (int i = 1; i <= std::min(lines, 4); ++i)
        out.push_back(rtl::SjisToUtf8(d[i]));
    return out;
}

// The number n goes into the name, the HP (100 * n) and the first value of the last field. Records
// that get mixed up are noticed that way, while the other columns are the same for all characters.
std::string InitialLine(int n) {
    return "Hero" + std::to_string(n) + "|Second|" + std::to_string(100 * n) +
           " 50 1 10 11 12 13 14 15|20 3 0 1 1 1 1 1 1|5|100 90 80 70 60 50|1 2 3 4 5 6|" + std::to_string(n) + " 9";
}
} // namespace

TEST(ItemTable, KindsPickTheClassAndTheFieldsTheyRead) {
    TDataTables t;
    // Blank lines and lines with '#' are passed over. The IDs 0 and 513 lie outside the table and
    // are skipped without an error. ID 2 comes twice, and the later record wins.
    t.ReadItems(Table({
        "# id|name|text|kind scope target all equip icon price",
        "1|ポーション|HPを少し回復する|1 1 1 2 0 1 50",
        "",
        "2|Spell book|teaches|2 2 0 0 0 3 100|17",
        "3|Key|opens a door|5 0 0 0 30 4 0|not|numbers|at|all",
        "4|Sword|a blade|10 2 0 0 20 5 300" + std::string(Equip),
        "5|" + Repeat('n', 30) + "|" + Repeat('t', 90) + "|5 0 0 0 0 0 0",
        "6|アイウエオカキクケコサシス|x|5 0 0 0 0 0 0",
        "513|Out of range|x|5 0 0 0 0 0 0",
        "0|Out of range|x|5 0 0 0 0 0 0",
        "2|Replaced|y|5 0 0 0 0 0 7",
    }));
    auto* potion = dynamic_cast<TUseItemDataObject*>(t.Items[1].get());
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->Name, SJ("ポーション")) << "the trail byte of ポ is not a field separator";
    EXPECT_EQ(potion->Text, SJ("HPを少し回復する"));
    EXPECT_EQ((std::vector<int>{potion->Kind, potion->UseScope, potion->TargetMode, potion->TargetAll, potion->Icon,
                                potion->Price}),
              (std::vector<int>{1, 1, 1, 2, 1, 50}));

    EXPECT_EQ(t.Items[2]->Name, "Replaced");
    // typeid compares the exact class. A dynamic_cast would also accept a derived class and miss
    // an old magic item left in place.
    EXPECT_EQ(typeid(*t.Items[2]), typeid(TItemDataObject));
    EXPECT_EQ(typeid(*t.Items[3]), typeid(TItemDataObject)) << "kind 5 ignores fields 5 to 8";

    auto* sword = dynamic_cast<TEquipItemDataObject*>(t.Items[4].get());
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ((std::vector<int>(sword->Bonus.Params + 1, sword->Bonus.Params + 7)),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sword->Bonus.HP, 0);
    // The 13 numbers fill the stats in order. The fifth to seventh and the tenth and eleventh are
    // not looked at here, which is why the expected values jump from 40 to 80 and from 90 to 120.
    const auto& s = sword->StatBonus;
    EXPECT_EQ((std::vector<int>{s.Attack, s.Defence, s.Spare1, s.Accuracy, s.MagicDefence, s.Spare2, s.MagicCritical,
                                s.ExtraValue}),
              (std::vector<int>{10, 20, 30, 40, 80, 90, 120, 7}));
    EXPECT_EQ(sword->AttributeMode, 1);
    EXPECT_EQ(sword->Attributes[1], 1);
    EXPECT_EQ(sword->Attributes[6], 6);
    EXPECT_EQ(sword->AilmentMode, 2);
    EXPECT_EQ(sword->Ailments[16], 16);

    // Names are cut to 24 bytes and texts to 80, without an error. The Japanese name below has 13
    // characters, or 26 bytes, and keeps 12 of them.
    EXPECT_EQ(t.Items[5]->Name, Repeat('n', 24));
    EXPECT_EQ(t.Items[5]->Text, Repeat('t', 80));
    EXPECT_EQ(t.Items[6]->Name, SJ("アイウエオカキクケコサシ")) << "cut to 24 bytes between characters";

    // Record 2 above was replaced before its class could be checked, so the magic item is read
    // here on its own.
    t.ReadItems(Table({"7|Magic item|x|2 2 0 0 0 3 100|17"}));
    EXPECT_EQ(dynamic_cast<TMagicItemDataObject&>(*t.Items[7]).MagicId, 17);
}

TEST(ItemTable, EquipCodesAllowTheirCharacters) {
    TDataTextFile table;
    // Item IDs start at 1, so the item with code c gets ID c + 1. The calls to ItemEquippableBy
    // below add the same 1.
    for (int code = 0; code <= 30; ++code)
        table.Lines.push_back(std::to_string(code + 1) + "|i|t|5 0 0 0 " + std::to_string(code) + " 0 0");
    TDataTables t;
    t.ReadItems(table);
    // Lists the characters from 1 to 12 who may wear the item as text, so one comparison covers
    // both those allowed and those refused.
    auto allowed = [&](int code) {
        std::string who;
        for (int m = 1; m <= 12; ++m)
            if (t.ItemEquippableBy(code + 1, m)) who += (who.empty() ? "" : ",") + std::to_string(m);
        return who;
    };
    const std::string all = "1,2,3,4,5,6,7,8,9,10,11,12";
    EXPECT_EQ(allowed(0), all);
    // Code 7 allows just character 7. From 20 on, some codes stand for groups, while 13, 19 and 30
    // allow nobody.
    EXPECT_EQ(allowed(7), "7");
    EXPECT_EQ(allowed(13), "");
    EXPECT_EQ(allowed(19), "");
    EXPECT_EQ(allowed(20), "1,4,10");
    EXPECT_EQ(allowed(21), "2,6,12");
    EXPECT_EQ(allowed(22), "5,8");
    EXPECT_EQ(allowed(23), "1,3,5,6,7,8,10");
    EXPECT_EQ(allowed(24), "2,4,9,11,12");
    EXPECT_EQ(allowed(25), all);
    EXPECT_EQ(allowed(26), "1,3,4,5,6,7,8,10,11");
    EXPECT_EQ(allowed(27), "1,3,5,7,8,10");
    EXPECT_EQ(allowed(30), "");
    EXPECT_FALSE(t.ItemEquippableBy(100, 1)) << "no such item";
    EXPECT_FALSE(t.ItemEquippableBy(1, 13));
    EXPECT_EQ(*t.ItemNames()(8), "i");
    // An ID without an item gives a null pointer, so a caller has to test the result before using
    // it.
    EXPECT_EQ(t.ItemNames()(100), nullptr);
}

TEST(ItemTable, MalformedRecordsRaiseClearErrors) {
    TDataTables t;
    // The two error classes differ in cause: text where a number belongs raises EConvertError, and
    // missing numbers or fields raise EDataError.
    EXPECT_THROW(t.ReadItems(Table({"x|a|b|1 1 1 1 0 1 50"})), rtl::EConvertError);
    EXPECT_THROW(t.ReadItems(Table({"1|a|b|1 1 1"})), rtl::EDataError);
    EXPECT_THROW(t.ReadItems(Table({"1|a|b"})), rtl::EDataError);
    EXPECT_THROW(t.ReadItems(Table({"1|a|b|10 1 1 1 0 1 50|1 2 3"})), rtl::EDataError);
}

TEST(MagicTable, RecordsTakeTwoLinesAndTheSecondIsNeverAComment) {
    TDataTables t;
    // A '#' opens a comment only where a record may start, so "#abc" is kept as a description.
    // Record 200 is out of range and must still use up its second line; otherwise "not read" would
    // be taken for the next record.
    t.ReadMagic(Table({
        "# magic",
        "1|ファイア|火|炎の魔法|1 3 2 5 4|10 30|-2.5 1.25|0 100 -50 0 -20 20|AB",
        "#abc",
        "200|Too high|x|x|1 1 1 1 1|1 1|1 1|1 1 1 1 1 1|A",
        "not read",
        "2|Cure|c|heals|2 1 1 6 0|5 20|40 0.5|-10 10 -10 10 -10 10|C",
        "abc**def",
    }));
    const auto& fire = *t.Magics[1];
    EXPECT_EQ(fire.Name, SJ("ファイア"));
    EXPECT_EQ(fire.ShortName, SJ("火"));
    // The base power is a whole number, so -2.5 is stored as -2. The factor beside it keeps its
    // fraction.
    EXPECT_EQ((std::vector<int>{fire.TargetKind, fire.TargetMode, fire.TargetFlag, fire.Icon, fire.Mark, fire.MPCost,
                                fire.ChantTime, fire.BasePower}),
              (std::vector<int>{1, 3, 2, 5, 4, 10, 30, -2}));
    EXPECT_EQ(fire.PowerFactor, 1.25f);
    EXPECT_EQ(fire.Reach, core::MakeCubeShape(0, 100, -50, 0, -20, 20));
    EXPECT_EQ(fire.Caption, "AB");
    EXPECT_EQ(fire.Attribute(), 1);
    EXPECT_EQ(Description(fire.Description, fire.DescriptionLines), std::vector<std::string>{"#abc"});
    EXPECT_EQ(Description(t.Magics[2]->Description, t.Magics[2]->DescriptionLines),
              (std::vector<std::string>{"abc", "def"}));
    // The record is complete but is the last line, so reading its description runs past the end of
    // the list.
    EXPECT_THROW(t.ReadMagic(Table({"3|a|b|c|1 1 1 1 1|1 1|1 1|1 1 1 1 1 1|A"})), rtl::ERangeError)
        << "a record without its description line";
}

TEST(MagicTable, DescriptionsWrapAt40BytesAndCountTheLastLineStartedUpToFive) {
    // Four lines are kept; a description that fills them starts a fifth, which DescriptionLines counts.
    const std::string a40 = Repeat('a', 40);
    // A line that reaches 40 bytes starts the next one at once, so a text of exactly 40 counts 2
    // lines, the second one empty. A star at the start of an empty line adds nothing. With 39
    // letters and a two-byte character, the character does not fit and moves to the next line
    // whole; on the fourth line it is lost.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        int count;
    } cases[] = {
        {"abc**def", {"abc", "def"}, 2},
        {"*abc", {"abc"}, 1},
        {"abc*", {"abc", ""}, 2},
        {a40 + "bbbbb", {a40, "bbbbb"}, 2},
        {a40, {a40, ""}, 2},
        {"a*b*c*d", {"a", "b", "c", "d"}, 4},
        {a40 + a40 + a40 + a40, {a40, a40, a40, a40}, 5},
        {a40 + a40 + a40 + a40 + "lost", {a40, a40, a40, a40}, 5},
        {"a*b*c*d*e*f", {"a", "b", "c", "d"}, 5},
        {a40 + a40 + a40 + Repeat('a', 39) + "ポ", {a40, a40, a40, Repeat('a', 39)}, 5},
        {Repeat('a', 39) + "ポ", {Repeat('a', 39), "ポ"}, 2},
        {"", {""}, 1},
    };
    for (const auto& c : cases) {
        TDataTables t;
        t.ReadMagic(Table({"1|n|s|t|1 1 1 1 1|1 1|1 1|1 1 1 1 1 1|A", c.text}));
        EXPECT_EQ(int(t.Magics[1]->DescriptionLines), c.count) << c.text;
        // Checked apart from the count because Description shows at most four lines, so a count of
        // 5 would not be visible here.
        EXPECT_EQ(Description(t.Magics[1]->Description, t.Magics[1]->DescriptionLines), c.lines) << c.text;
    }
}

TEST(SkillTable, OutOfRangeRecordsAreSkippedWithTheirDescription) {
    TDataTables t;
    // The second line looks like a valid record for skill 5 but belongs to 131, which is out of
    // range. Skill 5 staying empty proves that the description was skipped together with its
    // record.
    t.ReadSkills(Table({
        "131|Too high|x|x|200|10 1|L",
        "5|This is the description of 131|x|x|200|10 1|L",
        "7|スラッシュ|斬|斬りつける|60*210*215*500|25 2|" + Repeat('l', 20),
        "abc**def",
    }));
    EXPECT_EQ(t.Skills[5], nullptr);
    const auto& s = *t.Skills[7];
    EXPECT_EQ(s.Name, SJ("スラッシュ"));
    // The first number in the starred list is the action itself. Those after it are added to the
    // set of enabled actions, and 500 is too large and is left out, so two remain.
    EXPECT_EQ(s.Action, 60);
    EXPECT_TRUE(s.EnablesAction(210));
    EXPECT_TRUE(s.EnablesAction(215));
    EXPECT_FALSE(s.EnablesAction(60));
    EXPECT_FALSE(s.EnablesAction(500));
    EXPECT_EQ(s.ActionSet.count(), 2u);
    EXPECT_EQ(s.SPCost, 25);
    EXPECT_EQ(s.Kind, 2);
    EXPECT_EQ(s.Label, Repeat('l', 16));
    EXPECT_EQ(Description(s.Description, s.DescriptionLines), (std::vector<std::string>{"abc", "def"}));
}

TEST(SkillTable, DescriptionSegmentsFillWholeLines) {
    const std::string a40 = Repeat('a', 40);
    // Skills break their texts differently from magic: a closing star adds no empty line, and an
    // empty text gives no lines at all where magic counts one.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc**def*", {"abc", "def"}},
        {a40 + "bbbbb*c", {a40, "bbbbb", "c"}},
        {"a*b*c*d*e*f", {"a", "b", "c", "d"}},
        {Repeat('a', 39) + "ポ", {Repeat('a', 39), "ポ"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TDataTables t;
        t.ReadSkills(Table({"1|n|s|t|200|1 1|L", c.text}));
        EXPECT_EQ(Description(t.Skills[1]->Description, t.Skills[1]->DescriptionLines), c.lines) << c.text;
    }
}

TEST(CharacterTable, TwelveRecordsInOrderAreRefilledOnLaterReads) {
    std::vector<std::string> lines = {"# initial"};
    for (int n = 1; n <= 12; ++n)
        lines.push_back(InitialLine(n));
    TDataTextFile table;
    for (auto& l : lines)
        table.Lines.push_back(l);
    TDataTables t;
    t.ReadCharacters(table);
    const auto& c = *t.Characters[3];
    EXPECT_EQ(c.CharacterNo, 3);
    EXPECT_EQ(c.Name, "Hero3");
    EXPECT_EQ(c.Level, 1);
    EXPECT_EQ(c.HP, 300);
    EXPECT_EQ(c.MaxHPBase, 300);
    EXPECT_EQ(c.MP, 50);
    // Seven numbers follow HP and MP, and they start at index 0. In the equipment bonus the six
    // numbers start at index 1.
    EXPECT_EQ(c.Params[0], 1);
    EXPECT_EQ(c.Params[6], 15);
    EXPECT_EQ(c.Growth.MaxHP, 20);
    EXPECT_EQ(c.Growth.MaxMP, 3);
    EXPECT_EQ(c.Growth.Params[1], 1);
    EXPECT_EQ(c.HpGrowthSlope, 5);
    EXPECT_EQ(c.BaseStats.Accuracy, 100);
    EXPECT_EQ(c.BaseStats.MagicCritical, 50);
    EXPECT_EQ(c.StatGrowth.Evasion, 2);
    EXPECT_EQ(c.BaseStats.ExtraValue, 3);
    // The lines of characters 1 and 2 differ only in the name, the HP and the last field, yet only
    // character 1 has these resistances.
    EXPECT_EQ(t.Characters[1]->ResistBonus[4], 100);
    EXPECT_EQ(t.Characters[1]->ResistBonus[6], 100);
    EXPECT_EQ(t.Characters[2]->ResistBonus[4], 0);

    // Keeps the address to show that a second read refills the same object, so pointers to a
    // character stay valid. Progress made in between, here the level and experience, goes back to
    // the starting values.
    TPlayerDataObject* first = t.Characters[3].get();
    t.Characters[3]->Level = 40;
    t.Characters[3]->Experience = 9999;
    t.ReadCharacters(table);
    EXPECT_EQ(t.Characters[3].get(), first);
    EXPECT_EQ(t.Characters[3]->Level, 1);
    EXPECT_EQ(t.Characters[3]->Experience, 0u);

    // Exactly one record is removed. Eleven are too few, since the reader expects a line for every
    // character.
    table.Lines.pop_back();
    EXPECT_THROW(t.ReadCharacters(table), rtl::ERangeError);
}

TEST(EnemyTables, PartiesAndLevels) {
    TDataTables t;
    // Builds 33 members with IDs 1 to 33, one more than a party holds. The last is dropped without
    // an error and the count stays at 32.
    std::string many;
    for (int i = 0; i < 33; ++i)
        many += (i ? "*" : "") + std::to_string(i + 1) + " 10 20";
    t.ReadEnemyParties(Table({"3|スライム|12 100 200*40 150 250", "4|Crowd|" + many, "501|x|1 1 1", "5|Nobody|"}));
    const auto& p = t.EnemyParties[3];
    EXPECT_EQ(p.Name, SJ("スライム"));
    EXPECT_EQ(p.Count, 2);
    // The three numbers of a member are the ID, X and Z. Y and the last number are not in the text
    // and stay 0.
    EXPECT_EQ(p.Members[2], (TBattleRequestSlot{40, 150, 0, 250, 0, {}}));
    EXPECT_EQ(t.EnemyParties[4].Count, 32);
    EXPECT_EQ(t.EnemyParties[4].Members[32].Id, 32);
    EXPECT_EQ(t.EnemyParties[5].Count, 0);
    EXPECT_THROW(t.ReadEnemyParties(Table({"6|Bad|1 2"})), rtl::EDataError);

    // The level is the first number of the fifth field. Numbers may be written in hexadecimal with
    // a '$', so $10 is 16. Enemy 300 is out of range and is skipped.
    t.ReadEnemyTable(Table({"# enemy", "7|Slime|10 5 0|30 0 3|4 100 0|1 1 1 1 1 1", "300|x|0|0|9", "8|x|0|0|$10 1 1"}));
    EXPECT_EQ(t.EnemyTable[7], 4);
    EXPECT_EQ(t.EnemyTable[8], 16);
}

TEST(ExpTable, LevelsGrowByTenTimesTheSquare) {
    TExpTable e = MakeExpTable();
    // Each level n adds 10 * (n - 1) squared to the one before: 10, then 10 + 40 = 50, then 50 +
    // 90 = 140. Level 100 is 10 times the sum of the squares from 1 to 99, or 3283500.
    EXPECT_EQ(e[1], 0u);
    EXPECT_EQ(e[2], 10u);
    EXPECT_EQ(e[3], 50u);
    EXPECT_EQ(e[4], 140u);
    EXPECT_EQ(e[5], 300u);
    EXPECT_EQ(e[99], 3185490u);
    EXPECT_EQ(e[100], 3283500u);
}

namespace {
// Points the global folders at a temporary directory and collects message boxes in a list, so that
// a missing file does not open a real window.
class TableTree : public ::testing::Test {
protected:
    void SetUp() override {
        core::SetFolders(Root.Dir());
        // The flag is global. If an earlier test left it set, the loaders here would return
        // nothing.
        core::HaltRequested = false;
        platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture and must be removed before the fixture is
        // destroyed.
        platform::SetMessageBoxHandler(nullptr);
        core::HaltRequested = false;
    }
    kvtest::TempDir Root;
    std::vector<std::string> Boxes;
};
} // namespace

TEST_F(TableTree, TablesComeFromLooseFilesOrDataExd) {
    std::string initial;
    for (int n = 1; n <= 12; ++n)
        initial += InitialLine(n) + "\r\n";
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // Packs five of the six tables. The enemy table is left out on purpose and is written as a
    // loose file below, so one LoadAll has to use both sources.
    auto archive = core::BuildQDAArchive({{"item", text("1|Herb|x|1 1 1 1 0 1 10\r\n")},
                                          {"magic", text("1|Fire|f|t|1 1 1 1 1|1 1|1 1|1 1 1 1 1 1|A\r\nd\r\n")},
                                          {"skill", text("1|Cut|c|t|200|1 1|L\r\nd\r\n")},
                                          {"initial", text(initial)},
                                          {"eparty", text("1|One|1 100 100\r\n")}},
                                         true);
    Root.Write("data/data.exd", std::string(archive.begin(), archive.end()));
    Root.Write("data/enemy.dat", "1|Slime|1 1 0|0 0 0|3 10 0\r\n");
    TDataTables t;
    t.LoadAll();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(t.Items[1]->Name, "Herb");
    EXPECT_EQ(t.Magics[1]->Name, "Fire");
    EXPECT_EQ(t.Skills[1]->Name, "Cut");
    EXPECT_EQ(t.Characters[12]->Name, "Hero12");
    EXPECT_EQ(t.EnemyParties[1].Count, 1);
    EXPECT_EQ(t.EnemyTable[1], 3);
}

TEST_F(TableTree, AMissingTableIsReportedOnceAndTheRestGiveUp) {
    // Items load before the missing magic table and skills after it. That is why the item is
    // present at the end while the skill is not, although its file exists.
    Root.Write("data/item.dat", "1|Herb|x|1 1 1 1 0 1 10\r\n");
    Root.Write("data/skill.dat", "1|Cut|c|t|200|1 1|L\r\nd\r\n");
    TDataTables t;
    t.LoadAll();
    // Stops the test if there is no box, since the next line reads the first one. A second box
    // would mean that loading went on reporting after the first missing table.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], SJ("ファイルが見つかりません") + "\r\n" + core::DataDir + "magic");
    EXPECT_NE(t.Items[1], nullptr);
    EXPECT_EQ(t.Skills[1], nullptr) << "loaders return nothing once the game halts";
}
