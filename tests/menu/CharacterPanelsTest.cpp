// The character panels: their binding to the party, the pages and the cursor of the panel choice, the character
// handed to the chosen screen, and the gauges that have nothing to divide by.
#include "CampMenuFixture.h"

#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"

namespace {

using menu::TStPlayerInfoManager;

// In these tests button 0 decides and 1 cancels, directions are keypad digits (2 down, 8 up, 4
// left, 6 right, 5 released), and the sounds read back are 1 for a cursor move, 2 for a decide and
// 3 for a cancel.
class CharacterPanels : public kvtest::CampMenuTest {
protected:
    TStPlayerInfoManager& Panels() const { return *Camp().PlayerInfoManager; }
    // On the panels of entry 5 (status).
    void OpenPanels() {
        OpenCampMenu();
        Frames(20);
        // The cursor is set directly, so the decide below opens the panels for the status entry
        // whatever entry the menu opened on.
        Camp().EntryCursor = menu::StatusEntry;
        Tap(0);
        ASSERT_EQ(Camp().ActiveChild, &Panels());
    }
};

TEST_F(CharacterPanels, PanelIShowsTheCharacterOfOrderPlaceIAndCountsTheMembersBeforeIt) {
    game::TPlayInfo& play = *game::PlayInfo;
    Join({4, 9, 2});
    // A hole at place 2: the character after it is the second member.
    play.Party.Order[2] = 0;
    // The order now reads 4, 0, 2, 0, 7: panels 1, 3 and 5 are filled and their place numbers are
    // 1, 2 and 3, the holes not counted.
    play.Party.Order[5] = 7;
    // The order was written past the panels, so they are bound to it again before being read.
    Panels().RefreshMembers();
    const struct {
        int32_t Panel, Character, Place;
    } expected[] = {{1, 4, 1}, {2, 0, 0}, {3, 2, 2}, {4, 0, 0}, {5, 7, 3}, {12, 0, 0}};
    for (const auto& e : expected) {
        const menu::TStPlayerInfo& panel = *Panels().Panels[e.Panel];
        SCOPED_TRACE("panel " + std::to_string(e.Panel));
        // An empty place has neither data nor face; the table's place 0 is not compared for it.
        if (e.Character == 0) {
            EXPECT_EQ(panel.PlayerData, nullptr);
            EXPECT_EQ(panel.FacePicture, nullptr);
            continue;
        }
        EXPECT_EQ(panel.PlayerData, play.Characters[e.Character].get());
        EXPECT_EQ(panel.PlaceNumber, e.Place);
        EXPECT_EQ(panel.NamePicture, Camp().NamePictures32[e.Character]);
        EXPECT_EQ(panel.FacePicture, Camp().FacePictures[e.Character].get());
        ASSERT_NE(panel.FacePicture, nullptr);
        EXPECT_EQ(panel.FacePicture->ImageWidth(), 128) << "the face of status\\face.spr";
    }
    EXPECT_EQ(Panels().PanelPositions[1], (core::TPoint{24, 16}));
    // Four panels share a page, 104 pixels apart: panel 7 is the third of page 2, 16 + 2 x 104 =
    // 224, and panel 12 the fourth of page 3, 16 + 3 x 104 = 328.
    EXPECT_EQ(Panels().PanelPositions[7], (core::TPoint{24, 224}));
    EXPECT_EQ(Panels().PanelPositions[12], (core::TPoint{24, 328}));
}

// A turn moves the cursor by the four panels of a page: 3 + 4 = 7 is held at member 6, and the way
// back gives 6 - 4 = 2, so a turn there and back need not end where it began.
TEST_F(CharacterPanels, WithSixMembersTheTurnFromCursor3LandsOn6AndBackOn2) {
    Join({1, 2, 3, 4, 5, 6});
    OpenPanels();
    TStPlayerInfoManager& p = Panels();
    EXPECT_EQ(p.PageCount, 2);
    Move(2);
    Move(2);
    EXPECT_EQ(p.Cursor, 3);
    // The moves down sounded too; clearing them makes the sound read next that of the turn.
    ForgetSound();
    Move(6);
    EXPECT_EQ(LastSound(), 1);
    EXPECT_EQ(p.Page, 2);
    EXPECT_EQ(p.Cursor, 6) << "7 clamped to the last member";
    EXPECT_EQ(p.LastOfPage(), 6);
    Move(8);
    EXPECT_EQ(p.Cursor, 5);
    Move(8);
    EXPECT_EQ(p.Cursor, 6) << "up wraps within the page";
    Move(4);
    EXPECT_EQ(p.Page, 1);
    EXPECT_EQ(p.Cursor, 2);
    Move(4);
    EXPECT_EQ(p.Page, 2) << "left wraps to the last page";
}

TEST_F(CharacterPanels, ADecidePressedInTheFrameOfAPageTurnIsNotSeen) {
    Join({1, 2, 3, 4, 5, 6});
    OpenPanels();
    // Direction and button go down together for a single frame, in which the turn wins. Both are
    // then released, so the later tap counts as a new press.
    Direction(6);
    Hold(0);
    Frames(1);
    Direction(5);
    Hold(0, false);
    Frames(3);
    EXPECT_EQ(Panels().Page, 2);
    EXPECT_EQ(Camp().ActiveChild, &Panels()) << "still choosing";
    EXPECT_FALSE(Camp().Fade.Closing);
    Tap(0);
    EXPECT_TRUE(Camp().Fade.Closing) << "a decide of its own frame is seen";
}

TEST_F(CharacterPanels, WithFourOrFewerMembersLeftAndRightKeepTheOnePage) {
    for (const auto members : {std::initializer_list<int32_t>{1}, std::initializer_list<int32_t>{1, 2, 3, 4}}) {
        Join(members);
        OpenPanels();
        TStPlayerInfoManager& p = Panels();
        Move(8);
        const int32_t cursor = p.Cursor;
        EXPECT_EQ(cursor, int32_t(members.size())) << "up wraps to the last member";
        ForgetSound();
        Move(6);
        EXPECT_EQ(p.Page, 1);
        EXPECT_EQ(p.Cursor, cursor);
        EXPECT_EQ(LastSound(), 1) << "the turn to the same page still sounds";
        // Cancel returns to the root, from which the next round opens the panels again.
        Tap(1);
        EXPECT_EQ(Camp().ActiveChild, &Camp());
    }
}

TEST_F(CharacterPanels, DecideHandsTheCharacterOfTheCursorToTheScreenAndCancelGoesBack) {
    game::TPlayInfo& play = *game::PlayInfo;
    Join({3, 8, 5});
    OpenPanels();
    ForgetSound();
    Tap(1);
    EXPECT_EQ(LastSound(), 3);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
    EXPECT_FALSE(Camp().Fade.Closing);
    Frames(2);
    // The screen the panels lead to follows the entry they were opened from, here the skill entry
    // instead of status.
    Camp().EntryCursor = menu::SkillEntry;
    Tap(0);
    ASSERT_EQ(Panels().TargetManager, Camp().SkillManager.get());
    Move(2);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    // The character is handed over at the decide itself; the screen becomes the active child some
    // frames later, after the fade.
    menu::TStSkillManager& skill = *Camp().SkillManager;
    EXPECT_EQ(skill.PartySlot, 2);
    EXPECT_EQ(skill.CharacterNumber, 8);
    EXPECT_EQ(skill.PlayerData, play.Characters[8].get());
    EXPECT_EQ(Camp().ChosenEntry, menu::SkillEntry);
    Frames(6);
    ASSERT_EQ(Camp().ActiveChild, &skill);
    EXPECT_EQ(skill.Strip->PlayerData, play.Characters[8].get()) << "the screen shows the chosen character";
}

TEST_F(CharacterPanels, APageBeyondThePartyGoesBackToTheFirst) {
    Join({1, 2, 3, 4, 5, 6, 7, 8, 9});
    TStPlayerInfoManager& p = Panels();
    p.Update();
    EXPECT_EQ(p.PageCount, 3);
    p.Page = 3;
    Join({1, 2, 3, 4, 5});
    // Page 3 is past the two pages five members need, and the page falls back to 1, not to the
    // nearest valid page 2.
    p.Update();
    EXPECT_EQ(p.PageCount, 2);
    EXPECT_EQ(p.Page, 1);
    game::PlayInfo->Party.MemberCount = 0;
    p.Update();
    EXPECT_EQ(p.PageCount, 1) << "at least one page";
}

// The width is Value x Full / Maximum cut to a whole pixel: 2 x 106 / 3 = 70.67 gives 70, and one
// point short of ten million gives 69 of 70. A negative value, or a maximum of zero or less, gives
// 0.
TEST(Gauges, TheWidthIsTheTruncatedShareAndNothingWithoutAMaximum) {
    const struct {
        int64_t Value, Maximum;
        int32_t Full, Width;
    } cases[] = {
        {77, 154, 130, 65}, {154, 154, 130, 130}, {1, 3, 100, 33},  {2, 3, 106, 70},   {0, 50, 130, 0},
        {5, 0, 130, 0},     {0, 0, 70, 0},        {-1, 10, 130, 0}, {10, -10, 130, 0}, {9999999, 10000000, 70, 69},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu::GaugeWidth(c.Value, c.Maximum, c.Full), c.Width)
            << c.Value << " / " << c.Maximum << " of " << c.Full;
}

TEST_F(CharacterPanels, ACharacterWithoutMaximaShowsEmptyGauges) {
    game::TPlayerDataObject& c = *game::PlayInfo->Characters[1];
    menu::TStPlayerInfo& panel = *Panels().Panels[1];
    auto gaugePixel = [&] {
        // Clearing first makes the pixel read below come from this drawing alone.
        ClearFrame(0xFF000000u);
        panel.DrawPanel(0, false, true, 1);
        // Inside the HP gauge, left end.
        return Pixel(panel.X + 43, panel.Y + 55);
    };
    c.HP = c.MaxHP();
    // The full and empty colours are taken from the panel's own drawing, so the test holds no
    // fixed colour and stays valid if the pictures change.
    const uint32_t full = gaugePixel();
    c.HP = 0;
    const uint32_t empty = gaugePixel();
    ASSERT_NE(full, empty);
    c.MaxHPBase = 0;
    // HP stays above zero, so an empty gauge here can come from the missing maximum alone.
    c.HP = 50;
    ASSERT_EQ(c.MaxHP(), 0);
    EXPECT_EQ(gaugePixel(), empty) << "nothing to divide by: the gauge stays empty";
}

} // namespace
