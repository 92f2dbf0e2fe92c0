// Learned spells and techniques: learning, forgetting, switching and the sorts of the camp menu.
#include "CharacterFixture.h"

#include "rtl/SjisText.h"

#include <gtest/gtest.h>

using namespace game;
using chartest::TTables;

namespace {
// Slots are numbered from 1. Empty ones are included as 0, so the tests also see gaps and not just
// the order of the spells.
std::vector<int> MagicIds(const TPlayerDataObject& c, int count) {
    std::vector<int> ids;
    for (int i = 1; i <= count; ++i)
        ids.push_back(c.Magic[i].MagicId);
    return ids;
}

std::vector<int> SkillIds(const TPlayerDataObject& c) {
    std::vector<int> ids;
    for (const TSkillSlot& s : c.Skills)
        ids.push_back(s.SkillId);
    return ids;
}

// Magic records `ids` named by `names` and skill records with their costs.
void AddMagic(TDataTables& t, int32_t id, const std::string& name) {
    t.Magics[id] = std::make_unique<TMagicDataObject>();
    t.Magics[id]->Id = id;
    t.Magics[id]->Name = rtl::SJ(name);
}

// The cost is what SortSkillsByKind orders by first, so a test of that sort has to choose it with
// care.
void AddSkill(TDataTables& t, int32_t id, const std::string& name, int32_t cost) {
    t.Skills[id] = std::make_unique<TSkillDataObject>();
    t.Skills[id]->Id = id;
    t.Skills[id]->Name = rtl::SJ(name);
    t.Skills[id]->SPCost = cost;
}
} // namespace

// SetMagic walks from slot 1 and stops at the first slot that is empty or already holds the spell.
// Whichever comes first decides between learning and refusing, so a gap ahead of a known spell
// lets it be learned twice.
TEST(Magic, LearningTakesTheFirstEmptySlotUnlessTheSpellComesFirst) {
    TTables t;
    TPlayerDataObject& c = t.Character(5);
    for (int id : {11, 12, 13, 14, 20})
        ASSERT_TRUE(c.SetMagic(id, true));
    EXPECT_TRUE(c.Magic[5].CpuAllowed);
    EXPECT_FALSE(c.SetMagic(20, true)) << "slots 1..4 are full, so the walk meets the spell first";
    c.Magic[3].CpuAllowed = false;
    // Forgetting empties slot 3 where it stands; the spells behind it do not move up, which leaves
    // the gap used below.
    EXPECT_TRUE(c.SetMagic(13, false));
    EXPECT_EQ(c.Magic[3].MagicId, 0);
    EXPECT_FALSE(c.Magic[3].CpuAllowed) << "forgetting keeps the flag";
    EXPECT_FALSE(c.SetMagic(13, false));
    EXPECT_TRUE(c.SetMagic(20, true)) << "the gap left by a forget takes a second copy";
    EXPECT_EQ(MagicIds(c, 6), (std::vector<int>{11, 12, 20, 14, 20, 0}));
    EXPECT_TRUE(c.Magic[3].CpuAllowed);
    // With copies in slots 3 and 5 the search returns the lower one. 0 means not found, which is
    // free for that use because slots start at 1.
    EXPECT_EQ(c.FindMagic(20), 3);
    EXPECT_EQ(c.FindMagic(99), 0);
}

TEST(Magic, AFullListRefusesANewSpell) {
    TTables t;
    TPlayerDataObject& c = t.Character(5);
    // Fills slots 1 to 64, leaving neither an empty slot nor spell 100 for the walk to stop at.
    for (int id = 1; id <= 64; ++id)
        ASSERT_TRUE(c.SetMagic(id, true));
    EXPECT_FALSE(c.SetMagic(100, true));
    EXPECT_EQ(c.FindMagic(100), 0);
}

// Unlike a forgotten spell, a technique that is switched off keeps its number and so still
// occupies its slot. Switching it on again sets both flags, even a CpuAllowed that had been
// cleared before.
TEST(Skills, SwitchingOnLearnsOrEnablesAndSwitchingOffKeepsTheSlot) {
    TTables t;
    TPlayerDataObject& c = t.Character(6);
    EXPECT_TRUE(c.SetSkill(7, true));
    EXPECT_EQ(c.Skills[1], (TSkillSlot{7, true, true}));
    c.Skills[1].CpuAllowed = false;
    EXPECT_TRUE(c.SetSkill(7, false));
    EXPECT_EQ(c.Skills[1], (TSkillSlot{7, false, false}));
    EXPECT_TRUE(c.SetSkill(7, true));
    EXPECT_EQ(c.Skills[1], (TSkillSlot{7, true, true})) << "the held technique is enabled in its slot";
    // Technique 8 was never learned, so there is nothing to switch off and the call reports false.
    EXPECT_FALSE(c.SetSkill(8, false));
    // Seven more techniques join number 7 and fill the eight slots, so 15 finds no room.
    for (int id = 8; id <= 14; ++id)
        ASSERT_TRUE(c.SetSkill(id, true));
    EXPECT_FALSE(c.SetSkill(15, true));
    EXPECT_EQ(SkillIds(c), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(Magic, ReorderingFollowsTheListAndDropsWhatItLacks) {
    TTables t;
    TPlayerDataObject& c = t.Character(5);
    for (int id : {3, 9, 4, 1})
        c.SetMagic(id, true);
    c.Magic[2].CpuAllowed = false;
    // The slots hold 3, 9, 4, 1. Spell 2 is in the list but not known, so it takes no slot; spell
    // 4 is known but not in the list, so it is lost. That leaves 1, 9, 3 without gaps.
    c.ReorderMagic({1, 2, 9, 3});
    EXPECT_EQ(MagicIds(c, 5), (std::vector<int>{1, 9, 3, 0, 0}));
    EXPECT_FALSE(c.Magic[2].CpuAllowed) << "each spell keeps its flag";
    EXPECT_FALSE(c.Magic[4].CpuAllowed) << "the emptied slots lose theirs";
}

TEST(Magic, SortsGoByNameWithoutRegardToCaseOrByTable) {
    TTables t;
    AddMagic(t, 1, "fire");
    AddMagic(t, 2, "Blizzard");
    AddMagic(t, 3, "apple");
    AddMagic(t, 5, "ファイア");
    TPlayerDataObject& c = t.Character(5);
    for (int id : {5, 1, 2, 3, 77})
        c.SetMagic(id, true);
    // Compared by raw bytes, "Blizzard" would come before "apple", as capitals precede small
    // letters in ASCII. Ignoring case gives apple, Blizzard, fire, and the Japanese name comes
    // last.
    c.SortMagicByName();
    EXPECT_EQ(MagicIds(c, 5), (std::vector<int>{3, 2, 1, 5, 0})) << "spell 77 has no record and is dropped";
    // Goes by record number. Spell 77 is already gone by now, dropped by the sort before.
    c.SortMagicByTable();
    EXPECT_EQ(MagicIds(c, 5), (std::vector<int>{1, 2, 3, 5, 0}));
}

TEST(Skills, SortByKindOrdersByCostThenNumberAndByNameAlphabetically) {
    TTables t;
    AddSkill(t, 3, "Alpha", 2);
    AddSkill(t, 12, "beta", 1);
    AddSkill(t, 5, "Gamma", 2);
    AddSkill(t, 40, "delta", 1);
    TPlayerDataObject& c = t.Character(6);
    for (int id : {3, 5, 40, 12, 99})
        c.SetSkill(id, true);
    // Slot 5 holds technique 99, the fifth one learned. The sort clears its number but not this
    // flag, whereas ReorderMagic clears the flag of the slots it empties.
    c.Skills[5].Enabled = false; // technique 99, which no record has
    c.SortSkillsByKind();
    // Cost decides first and the number breaks ties: 12 and 40 cost 1, 3 and 5 cost 2.
    EXPECT_EQ(SkillIds(c), (std::vector<int>{12, 40, 3, 5, 0, 0, 0, 0}))
        << "technique 12 of the first kind comes before technique 3 of the second";
    EXPECT_EQ(c.Skills[1], (TSkillSlot{12, true, true}));
    EXPECT_FALSE(c.Skills[5].Enabled) << "emptied slots keep their flags";
    c.SortSkillsByName();
    EXPECT_EQ(SkillIds(c), (std::vector<int>{3, 12, 40, 5, 0, 0, 0, 0}));
}

TEST(NewGame, ClearingEmptiesEquipmentSpellsShortcutsAndTechniqueNumbers) {
    TTables t;
    TPlayerDataObject& c = t.Character(1);
    c.Equipment[1] = 200;
    c.SetMagic(1, true);
    c.SetSkill(11, true);
    c.LastBattleSP = 5000;
    c.BattleSettings.MagicShortcuts[1] = 1;
    c.BattleSettings.SkillShortcuts[4] = 11;
    // A value other than the default 1, so that a reset of the whole settings block would show.
    // Clearing may touch only the shortcuts.
    c.BattleSettings.Distance = 3;
    c.ClearForNewGame();
    EXPECT_EQ(c.Equipment[1], 0);
    EXPECT_EQ(c.Magic[1], TMagicSlot{});
    // Only the technique number is cleared and both flags stay set, while the spell slot above
    // returns to its default as a whole.
    EXPECT_EQ(c.Skills[1], (TSkillSlot{0, true, true}));
    EXPECT_EQ(c.LastBattleSP, 0);
    EXPECT_EQ(c.BattleSettings.MagicShortcuts[1], 0);
    EXPECT_EQ(c.BattleSettings.SkillShortcuts[4], 0);
    EXPECT_EQ(c.BattleSettings.Distance, 3);
}
