// The training screen in process: what the learn and learned lists offer (skills known, the master skill's switch,
// map and three known), the price for the skills known, Learn with and without item 60 and with all eight entries
// taken, the lists' own cursor moves and list switches, the refusals at decide and at the confirmation, the strip's
// character change and leaving, the guide, and F12.
#include "TownScreensFixture.h"

#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStControlGuide.h"
#include "menu/uTraining.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using menu::TTrainingInfo;

// These helpers reach straight into the shared play state, so a test can set up whatever the lists
// are built from without playing up to it. The changes don't rebuild an open screen's lists. That
// takes RefreshCharacter or a newly opened screen.
class TrainingScreen : public kvtest::TownScreensTest {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    // The skills keep the order of the list's cells, so a comparison checks the order too. Zero
    // marks an empty cell and is dropped, so a gap between two entries would not show in the
    // result.
    static std::vector<int32_t> Listed(const menu::TTrainingListWindow& list) {
        std::vector<int32_t> skills;
        for (int32_t s : list.Skills)
            if (s != 0) skills.push_back(s);
        return skills;
    }
    // The learn list's cursor on the entry holding `skill`.
    void PointAt(int32_t skill) {
        menu::TTrainingListWindow1& list = *Training().LearnList;
        // Cells are counted from 1 to 8. A skill that isn't listed leaves the cursor where it was,
        // which is why the caller asserts SelectedNumber afterwards.
        for (int32_t e = 1; e <= 8; ++e)
            if (list.Skills[e] == skill) list.CursorInPage = e;
        // The cursor was written directly rather than moved by a key, so the index that depends on
        // it is refreshed by hand.
        list.RefreshCurrentIndex();
    }
    int32_t ItemCount(int32_t item) const {
        // A slot of zero or less is read as the item not being in the box, which counts as none.
        const int32_t slot = Play().ItemBox.FindSlot(item);
        return slot > 0 ? Play().ItemBox.Slots[slot].Count : 0;
    }
    // The master skill offered: switch 256, map 77.
    void OfferMaster() const {
        // This sets two of the three conditions. The third, three known skills of the character's
        // own, has to come from the entries a test passes to Skills.
        Play().Switches[menu::MasterSkillSwitch] = 1;
        Play().Map->MapId = menu::MasterSkillMap;
    }
};

// ---- what the lists offer ----

struct TOfferCase {
    const char* Name;
    int32_t Character;
    // Pairs of skill number and enabled flag, in the order the character holds them.
    std::vector<std::pair<int32_t, bool>> Entries;
    bool Switch256, Map77;
    // The expected lists, in cell order, with empty cells left out.
    std::vector<int32_t> Learnable, Learned;
};

// Character 1 is offered 11 to 17 with 18 as the master skill, and character 2 is offered 21 to
// 27. The learned list keeps the order of the entries, so {21, 4} stays unsorted, and it shows
// skills from outside the character's own numbers. Those don't count towards the three needed:
// with 11, 12 and 1 enabled, two count and 18 is not offered. Once 18 is known it moves to the
// learned list like the others.
TEST_F(TrainingScreen, TheListsOfferTheUnknownSkillsAndTheMasterSkillOnlyWithItsThreeConditions) {
    const std::vector<TOfferCase> cases = {
        {"the new game's Will", 1, {{11, true}}, false, false, {12, 13, 14, 15, 16, 17}, {11}},
        {"nothing known", 1, {}, false, false, {11, 12, 13, 14, 15, 16, 17}, {}},
        {"another character's own numbers",
         2,
         {{21, true}, {4, true}},
         false,
         false,
         {22, 23, 24, 25, 26, 27},
         {21, 4}},
        {"a disabled entry is not known", 1, {{12, false}, {11, true}}, false, false, {12, 13, 14, 15, 16, 17}, {11}},
        {"three known, switch and map 77",
         1,
         {{11, true}, {13, true}, {15, true}},
         true,
         true,
         {12, 14, 16, 17, 18},
         {11, 13, 15}},
        {"three known, map 77 without the switch",
         1,
         {{11, true}, {13, true}, {15, true}},
         false,
         true,
         {12, 14, 16, 17},
         {11, 13, 15}},
        {"three known, the switch on another map",
         1,
         {{11, true}, {13, true}, {15, true}},
         true,
         false,
         {12, 14, 16, 17},
         {11, 13, 15}},
        {"two known, switch and map 77",
         1,
         {{11, true}, {12, true}, {1, true}},
         true,
         true,
         {13, 14, 15, 16, 17},
         {11, 12, 1}},
        {"the master skill known already",
         1,
         {{11, true}, {12, true}, {13, true}, {18, true}},
         true,
         true,
         {14, 15, 16, 17},
         {11, 12, 13, 18}},
    };
    Join({1, 2});
    // One screen serves all the cases, so each case has to set the switch, the map and the
    // character again or it would inherit them from the case before.
    TTrainingInfo& training = OpenTraining();
    for (const TOfferCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Skills(c.Character, c.Entries);
        Play().Switches[menu::MasterSkillSwitch] = c.Switch256 ? 1 : 0;
        Play().Map->MapId = c.Map77 ? menu::MasterSkillMap : 1;
        // The character is swapped on the screen by hand, and the refresh then rebuilds both lists
        // from the new data. Refreshing first would list the previous character's skills.
        training.PlayerData = &Chara(c.Character);
        training.RefreshCharacter();
        EXPECT_EQ(Listed(*training.LearnList), c.Learnable);
        EXPECT_EQ(Listed(*training.LearnedList), c.Learned);
    }
}

// The price for n enabled skills is 1000 x n(n + 1) / 2, so 0, 1000, 3000 and 6000 for none to
// three. Unlike the master skill's condition, it counts skill 1 as well as the character's own. A
// disabled entry adds nothing: 11 and 13 enabled with 12 disabled cost the same 3000 as two
// skills.
TEST_F(TrainingScreen, ThePriceGrowsWithTheEnabledSkillsKnown) {
    struct TPriceCase {
        std::vector<std::pair<int32_t, bool>> Entries;
        int32_t Price;
    };
    const std::vector<TPriceCase> cases = {
        {{}, 0},
        {{{11, true}}, 1000},
        {{{11, true}, {12, true}}, 3000},
        {{{11, true}, {12, true}, {1, true}}, 6000},
        {{{11, true}, {12, false}, {13, true}}, 3000},
    };
    // This lies between the prices of one and two skills, so the remainder goes below zero in some
    // cases: 2500 - 3000 = -500. The window shows that value as it is, not held at zero.
    Play().Money = 2500;
    TTrainingInfo& training = OpenTraining();
    for (const TPriceCase& c : cases) {
        SCOPED_TRACE(c.Price);
        Skills(1, c.Entries);
        training.RefreshCharacter();
        EXPECT_EQ(training.MoneyWindow->Money, 2500);
        EXPECT_EQ(training.MoneyWindow->Price, c.Price);
        EXPECT_EQ(training.MoneyWindow->Remainder, 2500 - c.Price);
    }
    // The last step of the same series, with all eight entries enabled: 1000 x 8 x 9 / 2.
    EXPECT_EQ(menu::TrainingPrice(8), 36000);
}

// ---- learning ----

struct TLearnCase {
    const char* Name;
    std::vector<std::pair<int32_t, bool>> Entries;
    int32_t Skill;
    // How many of item 60 are in the box before learning.
    int32_t Item60;
    // Expected both as Learn's result and as whether the skill is known afterwards.
    bool Learned;
    int32_t MoneyAfter, Item60After;
};

// Learn is called directly here, without the key presses and the confirmation. With one skill
// known it costs 1000, and with three known the master skill costs 6000 and one item 60. A refusal
// must leave both the money and the item count as they were. An entry that is present but disabled
// can be learned again, and it isn't counted in the price.
TEST_F(TrainingScreen, LearnPaysThePriceAndUsesUpItem60OnlyForTheMasterSkill) {
    const std::vector<TLearnCase> cases = {
        {"a skill of the seven", {{11, true}}, 12, 2, true, 10000 - 1000, 2},
        {"the master skill with item 60", {{11, true}, {12, true}, {13, true}}, 18, 2, true, 10000 - 6000, 1},
        {"the master skill without item 60", {{11, true}, {12, true}, {13, true}}, 18, 0, false, 10000, 0},
        {"a disabled entry enabled again", {{11, true}, {12, false}}, 12, 0, true, 10000 - 1000, 0},
        {"eight entries taken",
         {{11, true}, {1, true}, {2, true}, {3, true}, {4, true}, {21, true}, {22, true}, {23, true}},
         12,
         0,
         false,
         10000,
         0},
        {"eight entries taken keep item 60",
         {{11, true}, {12, true}, {13, true}, {1, true}, {2, true}, {3, true}, {4, true}, {21, true}},
         18,
         1,
         false,
         10000,
         1},
    };
    for (const TLearnCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Play().Money = 10000;
        if (c.Item60 > 0)
            Box({{60, c.Item60}});
        else
            Box({});
        Skills(1, c.Entries);
        // This is done for every case and doesn't disturb the ordinary ones, since 18 joins the
        // list only when three of the character's own skills are known.
        OfferMaster();
        TTrainingInfo& training = OpenTraining(1);
        PointAt(c.Skill);
        // Stops the test if PointAt didn't find the skill, as Learn would then act on another
        // entry.
        ASSERT_EQ(training.LearnList->SelectedNumber(), c.Skill);
        EXPECT_EQ(training.Learn(), c.Learned);
        EXPECT_EQ(menu::KnowsSkill(Chara(1), c.Skill), c.Learned);
        EXPECT_EQ(Play().Money, c.MoneyAfter);
        EXPECT_EQ(ItemCount(60), c.Item60After);
        // The screen is told to finish and gets a frame to do so before the next case opens
        // another.
        training.Finished = true;
        Frames(1);
    }
}

// Key 0 decides and key 1 cancels. The new game's character knows 11, so the cursor starts on 12
// at a price of 1000.
TEST_F(TrainingScreen, DecidingOpensTheConfirmationOnNoAndYesLearnsAndRebuildsTheLists) {
    TTrainingInfo& training = OpenTraining();
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), menu::SoundDecide);
    ASSERT_TRUE(training.ConfirmationOpen());
    // Row 2 is the refusal and row 1 the consent, so pressing decide twice in a row learns
    // nothing.
    EXPECT_EQ(training.ConfirmWindow->Cursor, 2);
    // The popup belongs to item 60, which an ordinary skill doesn't use.
    EXPECT_FALSE(training.PopupWindow->Shown);
    // "習得しない" closes it with nothing learned.
    Tap(0);
    EXPECT_FALSE(training.ConfirmationOpen());
    EXPECT_FALSE(menu::KnowsSkill(Chara(1), 12));
    Tap(0);
    Move(8);
    ASSERT_EQ(training.ConfirmWindow->Cursor, 1);
    Tap(0);
    EXPECT_FALSE(training.ConfirmationOpen());
    EXPECT_TRUE(menu::KnowsSkill(Chara(1), 12));
    // 10000 less the price of 1000 for the one skill known at that moment.
    EXPECT_EQ(Play().Money, 9000);
    EXPECT_EQ(Listed(*training.LearnList), (std::vector<int32_t>{13, 14, 15, 16, 17}));
    EXPECT_EQ(Listed(*training.LearnedList), (std::vector<int32_t>{11, 12}));
    // Two skills are known now, so the next one costs 3000, and 9000 - 3000 leaves 6000. Learning
    // through the window has to refresh these figures along with the lists.
    EXPECT_EQ(training.MoneyWindow->Price, 3000);
    EXPECT_EQ(training.MoneyWindow->Remainder, 6000);
    // A cancel closes the confirmation too.
    Tap(0);
    ASSERT_TRUE(training.ConfirmationOpen());
    Tap(1);
    EXPECT_FALSE(training.ConfirmationOpen());
    EXPECT_EQ(LastSound(), menu::SoundCancel);
    // Focus is back on the learn list, so the next key press moves its cursor again.
    EXPECT_EQ(training.FocusWindow, training.LearnList.get());
}

TEST_F(TrainingScreen, TooLittleMoneySoundsTheBuzzerAndOpensNothing) {
    Play().Money = 999;
    TTrainingInfo& training = OpenTraining();
    // One known skill makes the price 1000, one more than the money held. The shortage is refused
    // at the decide press, before a confirmation appears.
    EXPECT_EQ(training.MoneyWindow->Remainder, -1);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), menu::SoundRefusal);
    EXPECT_FALSE(training.ConfirmationOpen());
}

TEST_F(TrainingScreen, TheMasterSkillShowsItem60AndWithoutOneTheConfirmationStaysOpen) {
    Skills(1, {{11, true}, {12, true}, {13, true}});
    OfferMaster();
    TTrainingInfo& training = OpenTraining();
    // With 11, 12 and 13 known the list reads 14, 15, 16, 17, 18, so four moves down from the
    // first cell reach the master skill.
    for (int32_t i = 0; i < 4; ++i)
        Move(2);
    ASSERT_EQ(training.LearnList->SelectedNumber(), 18);
    Tap(0);
    ASSERT_TRUE(training.ConfirmationOpen());
    EXPECT_TRUE(training.PopupWindow->Shown);
    // None of item 60 is held. The decide press still opens the confirmation, because the missing
    // item is refused later, when the player consents.
    EXPECT_EQ(training.PopupWindow->Number, 0);
    EXPECT_EQ(training.PopupWindow->NameTexture, Play().Items[60]->NameTexture.get());
    Move(8);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), menu::SoundRefusal);
    EXPECT_TRUE(training.ConfirmationOpen());
    EXPECT_FALSE(menu::KnowsSkill(Chara(1), 18));
    // The money would have covered the price of 6000, so it is the missing item that refuses here.
    // Nothing is paid.
    EXPECT_EQ(Play().Money, 10000);
}

// ---- cursor and focus ----

struct TMoveCase {
    const char* Name;
    bool OnLearned;
    // The starting cell, and the direction as a digit of the numeric keypad: 8 is up, 2 down, 4
    // left and 6 right.
    int32_t From, Digit;
    bool EndsOnLearned;
    // The cell expected on the list that ends up with the focus, which may not be the one the move
    // began on.
    int32_t To;
    bool Sound;
};

// The diagonals move within a list and never switch it: 1 and 9 go one cell, 3 and 7 go two, so 3
// takes cell 1 to cell 3. The learn list ends at its sixth entry, while the learned list runs to
// cell 8 though just one skill is known. Pushing against an end still sounds. A switch goes to the
// other list's own cursor, not to the same row, so leaving cell 3 arrives at cell 1.
TEST_F(TrainingScreen, TheListsMoveUpAndDownStopAtTheEndsAndSwitchOnLeftAndRight) {
    const std::vector<TMoveCase> cases = {
        {"down", false, 1, 2, false, 2, true},
        {"down-left counts as down", false, 1, 1, false, 2, true},
        {"down-right skips one", false, 1, 3, false, 3, true},
        {"up-left skips one back", false, 4, 7, false, 2, true},
        {"up-right counts as up", false, 4, 9, false, 3, true},
        {"up stops at the first cell", false, 1, 8, false, 1, true},
        {"down stops at the last cell", false, 6, 2, false, 6, true},
        {"right on the learn list does nothing", false, 3, 6, false, 3, false},
        {"left on the learn list goes to the learned list", false, 3, 4, true, 1, true},
        {"down the learned list to its eighth cell", true, 7, 3, true, 8, true},
        {"left on the learned list does nothing", true, 1, 4, true, 1, false},
        {"right on the learned list goes back", true, 1, 6, false, 1, true},
    };
    TTrainingInfo& training = OpenTraining();
    for (const TMoveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The two lists are held as different pointer types, and the cast to the base gives both
        // branches of the conditional one common type.
        menu::TTrainingListWindow* from = c.OnLearned
                                              ? static_cast<menu::TTrainingListWindow*>(training.LearnedList.get())
                                              : training.LearnList.get();
        // Both cursors go back to the first cell, since the list that a switch arrives at shows
        // its own cursor and would otherwise keep the place of an earlier case.
        training.LearnList->CursorInPage = 1;
        training.LearnedList->CursorInPage = 1;
        from->CursorInPage = c.From;
        training.FocusWindow = from;
        ForgetSound();
        Move(c.Digit);
        menu::TTrainingListWindow* to = c.EndsOnLearned
                                            ? static_cast<menu::TTrainingListWindow*>(training.LearnedList.get())
                                            : training.LearnList.get();
        EXPECT_EQ(training.FocusWindow, to);
        EXPECT_EQ(to->CursorInPage, c.To);
        // After ForgetSound, 0 means that no sound was asked for.
        EXPECT_EQ(LastSound(), c.Sound ? menu::SoundCursor : 0);
    }
}

TEST_F(TrainingScreen, TheGuideAndTheDetailFollowTheFocus) {
    TTrainingInfo& training = OpenTraining();
    // The guide holds its text in Shift-JIS, so it is converted before it is compared with the
    // UTF-8 literals here.
    const auto entryText = [](int32_t e) { return rtl::SjisToUtf8(menu::ControlGuide->GuideEntries[e].Text); };
    EXPECT_EQ(training.GuideState, 1);
    EXPECT_EQ(entryText(1), "決定");
    EXPECT_EQ(training.DetailWindow->ShownNumber(), 12);
    Move(4);
    EXPECT_EQ(training.GuideState, 2);
    // Nothing can be decided on the learned list, so its first guide entry is blank.
    EXPECT_EQ(entryText(1), "");
    EXPECT_EQ(entryText(2), "キャラクター選択");
    EXPECT_EQ(training.DetailWindow->ShownNumber(), 11);
    Tap(1);
    EXPECT_EQ(training.FocusWindow, training.Strip.get());
    EXPECT_EQ(training.GuideState, 3);
    EXPECT_EQ(entryText(1), "キャラクター決定");
    // With the strip in focus no skill is selected, and the detail window shows 0.
    EXPECT_EQ(training.DetailWindow->ShownNumber(), 0);
    Tap(0);
    // Deciding on the strip goes to the learn list, even though the strip was entered from the
    // learned list.
    EXPECT_EQ(training.FocusWindow, training.LearnList.get());
}

TEST_F(TrainingScreen, TheStripChangesTheCharacterAndItsCancelGivesTheMapBackWithoutAFade) {
    // Taken before the screen opens, because opening it replaces the active child.
    core::TManagementObject* map = Play().ActiveChild;
    TTrainingInfo& training = OpenTraining();
    EXPECT_EQ(Play().ActiveChild, &training);
    EXPECT_EQ(training.ReturnTo, map);
    Tap(1);
    Move(6);
    EXPECT_EQ(training.PartySlot, 2);
    EXPECT_EQ(training.PlayerData, &Chara(2));
    EXPECT_EQ(training.Strip->PlayerData, &Chara(2));
    EXPECT_EQ(Listed(*training.LearnList), (std::vector<int32_t>{21, 22, 23, 24, 25, 26, 27}));
    // Moving right from the second character wraps round to the first.
    Move(6);
    EXPECT_EQ(training.PartySlot, 1);
    Hold(1);
    // A single frame is enough to hand control back and drop the screen, so there is no fade out
    // to wait for.
    Frames(1);
    EXPECT_EQ(Play().ActiveChild, map);
    EXPECT_FALSE(Play().Training);
}

TEST_F(TrainingScreen, TheFadeInTakesEightFramesAndF12LeavesNoScreenBehind) {
    TTrainingInfo& training = OpenTraining(1);
    // The fade falls by 32 a frame: 224 at first, 0 seven frames later, and then -1, which marks
    // it as over.
    EXPECT_EQ(training.Fade.FadeInAlpha(), 7 * 32);
    Frames(7);
    EXPECT_EQ(training.Fade.FadeInAlpha(), 0);
    Frames(1);
    EXPECT_EQ(training.Fade.FadeInAlpha(), -1);
    Tap(0);
    ASSERT_TRUE(training.ConfirmationOpen());
    // 123 is the F12 key code. The key press itself just records the request. The next frame
    // carries it out, removing the training screen with its confirmation still open and making the
    // title the active child.
    Form->FormKeyDown(123);
    EXPECT_EQ(Play().ReturnToTitleRequest, 1);
    Frames(1);
    EXPECT_FALSE(Play().Training);
    ASSERT_TRUE(Play().Title);
    EXPECT_EQ(Play().ActiveChild, Play().Title.get());
}

} // namespace
