/*
 * Reads the demo's six data tables with the game's own readers and checks the entries that other
 * parts of the demo rely on. Each file is loaded as UTF-8, converted to Shift-JIS in memory and
 * handed to its reader, and all the results collect in one table object. Checks of counts, classes
 * and single values follow, and at the end the texts are tested against the length limits.
 */
#include "game/uDataTables.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace game;

namespace {
// The demo tree's tables are kept in UTF-8; the tree that is built from them holds them in Shift-JIS.
core::TDataTextFile DemoTable(const std::string& name) {
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened yields
    // empty text, which the check below reports under the table's name.
    std::ifstream in(std::string(KV_TEST_SOURCE_DIR) + "/../demo/data/" + name + ".dat", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    std::string sjis = rtl::Utf8ToSjis(text.str());
    // Converting back is what finds a lossy character, since the first conversion alone would not
    // show what it had replaced.
    EXPECT_EQ(rtl::SjisToUtf8(sjis), text.str()) << name << " has characters Shift-JIS cannot hold";
    return core::TDataTextFile(sjis);
}

// The tables have gaps and hold null where no record was read, so the size of the array says
// nothing about the number of records.
template <typename Table> int Count(const Table& t) {
    int n = 0;
    for (const auto& entry : t)
        n += entry != nullptr;
    return n;
}
} // namespace

TEST(DemoTables, AllSixReadWithoutErrorsOrCuts) {
    TDataTables t;
    t.ReadItems(DemoTable("item"));
    t.ReadMagic(DemoTable("magic"));
    t.ReadSkills(DemoTable("skill"));
    t.ReadCharacters(DemoTable("initial"));
    t.ReadEnemyParties(DemoTable("eparty"));
    t.ReadEnemyTable(DemoTable("enemy"));

    EXPECT_EQ(Count(t.Items), 34);
    EXPECT_EQ(Count(t.Magics), 24);
    EXPECT_EQ(Count(t.Skills), 20);
    EXPECT_EQ(Count(t.Characters), 12);
    EXPECT_EQ(rtl::SjisToUtf8(t.Items[1]->Name), "ポーション");
    // Casting to a reference throws std::bad_cast if the item has another class, so this line
    // checks the class as well as the number.
    EXPECT_EQ(dynamic_cast<TMagicItemDataObject&>(*t.Items[80]).MagicId, 30) << "the fire book";
    for (int32_t n : {1, 2, 3, 5, 6, 10, 11, 12, 19}) {
        const auto* item = dynamic_cast<const TUseItemDataObject*>(t.Items[n].get());
        // Stops the test here because the pointer is used in the next lines.
        ASSERT_NE(item, nullptr) << "battle item " << n << " is a use item";
        EXPECT_TRUE(item->UseScope == 1 || item->UseScope == 3) << "battle item " << n << " is usable in a battle";
        EXPECT_EQ(item->TargetMode, 1) << "battle item " << n << " lets the player choose its target";
    }
    EXPECT_EQ(t.Items[71]->Kind, 5) << "the plain item that lets the enemy status window open";
    EXPECT_EQ(dynamic_cast<TMagicItemDataObject&>(*t.Items[81]).MagicId, 5) << "the book the item screen teaches with";
    EXPECT_EQ(t.Items[95]->Price, 1) << "the shop's item that sells for nothing";
    EXPECT_NE(dynamic_cast<TEquipItemDataObject*>(t.Items[50].get()), nullptr);
    EXPECT_TRUE(t.ItemEquippableBy(20, 1));
    EXPECT_FALSE(t.ItemEquippableBy(20, 2));
    EXPECT_EQ(t.Magics[30]->DescriptionLines, 2);
    EXPECT_EQ(t.Skills[2]->Action, 201);
    EXPECT_EQ(rtl::SjisToUtf8(t.Characters[12]->Name), "エルミナ");
    EXPECT_EQ(t.EnemyParties[5].Count, 4);
    EXPECT_EQ(t.EnemyTable[3], 6);
    // Goes through all parties; one with a Count of 0 passes without a check. A level of 0 would
    // mean that the member's Id has no enemy record.
    for (const auto& party : t.EnemyParties)
        for (int i = 1; i <= party.Count; ++i)
            EXPECT_GT(t.EnemyTable[party.Members[i].Id], 0) << "an enemy in the table";
    // Texts are written to fit: nothing was cut at its limit.
    for (const auto& m : t.Magics) {
        if (!m) continue;
        // DescriptionLines can be 5 although only four lines are stored, hence the limit. A line
        // of exactly 40 bytes is rejected too, because it may have been broken at the limit and
        // not by the text.
        for (int l = 1; l <= std::min<int>(m->DescriptionLines, 4); ++l)
            EXPECT_LT(m->Description[l].size(), 40u) << m->Id;
    }
}
