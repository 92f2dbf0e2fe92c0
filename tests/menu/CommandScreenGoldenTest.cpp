// Golden pictures of the magic and skill screens with the demo tree's pictures: the spell list scrolled (grey
// spells, markers, costs, the scroll bar) with the detail of a spell (its icons and letters), the heal's target
// choice with its pop-up, the shortcut window while a spell is picked, the strip with its arrows, and the skill
// list with disabled skills in blue and the detail of a command that takes many glyphs.
#include "CommandScreenFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStTargetInfo.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

class CommandScreenGolden : public kvtest::CommandScreenTest {
protected:
    void SetUp() override {
        CommandScreenTest::SetUp();
        game::TPlayInfo& play = *game::PlayInfo;
        play.Options.ShowFrameRate = 2;
        Chara(1).HP = 3210;
        Chara(1).MP = Chara(1).MaxMP() / 2;
        // Every spell of the demo, a few out of use.
        GiveSpells(1, {1, 2, 3, 5, 6, 7, 10, 11, 30, 31, 32, 33, 35, 36, 37, 40, 41, 42, 45, 46, 47, 50, 51, 60});
        for (int32_t entry : {2, 10, 12, 21})
            Chara(1).Magic[entry].CpuAllowed = false;
        Chara(1).BattleSettings.MagicShortcuts.Items = {1, 30, 0, 5};
    }
};

TEST_F(CommandScreenGolden, TheSpellListScrolledWithTheDetailOfASpell) {
    OpenScreen(Magic(), 1);
    // Down past the page by a row, onto グラビティ (entry 22) in the last row shown.
    for (int32_t i = 0; i < 10; ++i)
        Move(2);
    Move(6);
    ASSERT_EQ(Magic().SpellList->TopRow, 1);
    ASSERT_EQ(Magic().SpellList->CurrentIndex, 22);
    Frames(3);
    kvtest::ExpectMatchesGolden(Picture(), "menu_magic_list");
}

TEST_F(CommandScreenGolden, TheTargetChoiceOfAHealWithItsPopUp) {
    OpenScreen(Magic(), 1);
    Move(6);
    Tap(0);
    ASSERT_EQ(Magic().ActiveChild, static_cast<core::TManagementObject*>(Magic().TargetManager));
    Move(6);
    Frames(3);
    kvtest::ExpectMatchesGolden(Picture(), "menu_magic_target");
}

TEST_F(CommandScreenGolden, TheShortcutWindowWhileASpellIsPicked) {
    OpenScreen(Magic(), 1);
    Tap(3);
    Tap(0);
    Move(6);
    Tap(0);
    ASSERT_TRUE(Magic().ShortcutWindow->Picking());
    Move(2);
    Move(6);
    Frames(3);
    kvtest::ExpectMatchesGolden(Picture(), "menu_magic_picking");
}

TEST_F(CommandScreenGolden, TheStripWithItsArrowsOverTheList) {
    OpenScreen(Magic(), 1);
    Tap(1);
    ASSERT_EQ(Magic().ActiveChild, Magic().Strip.get());
    Frames(5);
    kvtest::ExpectMatchesGolden(Picture(), "menu_magic_strip");
}

TEST_F(CommandScreenGolden, TheSkillListWithDisabledSkillsAndACommandOfManyGlyphs) {
    GiveSkills(1, {11, 12, 13, 14, 15, 16, 17, 0});
    Chara(1).Skills[2].Enabled = false;
    Chara(1).Skills[5].Enabled = false;
    Chara(1).Skills[4].CpuAllowed = false;
    Chara(1).Skills[5].CpuAllowed = false;
    OpenScreen(Skill(), 1);
    for (int32_t i = 0; i < 3; ++i)
        Move(2);
    ASSERT_EQ(Skill().SkillList->CurrentIndex, 7);
    Frames(3);
    kvtest::ExpectMatchesGolden(Picture(), "menu_skill_list");
}

} // namespace
