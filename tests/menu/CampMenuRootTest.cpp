// The camp menu root: the entries' layouts, the choice of an entry and where each leads after the fade-out, the
// items entry on maps 146 to 149, the way back to the field, the take-over by controllers 2 to 4, F12, and a
// picture that does not depend on the frame-rate option.
#include "CampMenuFixture.h"

#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStItemScreen.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStStatusManager.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Device.h"

namespace {

using menu::TStatusInfo;

class CampMenuRoot : public kvtest::CampMenuTest {};

// Each case starts from the same odd positions and velocities, then checks the two calls apart:
// LayoutEntries sets targets and leaves the position's x alone, SnapEntries puts the entries on
// their targets and stops them.
TEST_F(CampMenuRoot, LayoutAndSnapPlaceTheEntriesForTheRootTheFieldAndEachScreen) {
    TStatusInfo& camp = Camp();
    // A cursor away from entry 1 makes the root's case telling: with N = 0, entry 3 has to stand
    // out at x 480 while the others line up at 512.
    camp.EntryCursor = 3;
    struct TCase {
        int32_t N;
        const char* What;
    };
    for (const TCase c : {TCase{-1, "out to the right"}, TCase{0, "the root's column"}, TCase{1, "entry 1"},
                          TCase{2, "entry 2"}, TCase{3, "entry 3"}, TCase{4, "entry 4"}, TCase{5, "entry 5"},
                          TCase{6, "entry 6"}, TCase{7, "entry 7"}, TCase{8, "entry 8"}}) {
        SCOPED_TRACE(c.What);
        for (int32_t i = 1; i <= 8; ++i) {
            camp.Entries[i]->Position = core::TVec3{1.0f, 2.0f, 0.0f};
            camp.Entries[i]->Velocity = core::TVec3{5.0f, 5.0f, 0.0f};
        }
        camp.LayoutEntries(c.N);
        for (int32_t i = 1; i <= 8; ++i) {
            // The starting value is where a screen's layout puts the entries that were not chosen.
            // For N = 4, entry 4 goes to (480, 440) and entry 5 to (640, 160); N = -1 and N = 0
            // change x and keep the row at 32 * i.
            core::TVec3 expected{640.0f, float(32 * i), 0.0f};
            if (c.N == -1) expected.X = 700.0f;
            if (c.N == 0) expected.X = i == 3 ? 480.0f : 512.0f;
            if (c.N == i) expected = core::TVec3{480.0f, 440.0f, 0.0f};
            EXPECT_EQ(camp.Entries[i]->TargetPosition, expected) << "entry " << i;
            EXPECT_EQ(camp.Entries[i]->Position.X, 1.0f) << "a layout moves nothing by itself";
        }
        camp.SnapEntries(c.N);
        for (int32_t i = 1; i <= 8; ++i) {
            EXPECT_EQ(camp.Entries[i]->Position, camp.Entries[i]->TargetPosition) << "entry " << i;
            EXPECT_EQ(camp.Entries[i]->Velocity, core::TVec3{}) << "entry " << i;
        }
    }
}

TEST_F(CampMenuRoot, TheItemsEntryIsGreyAndRefusedOnMaps146To149Only) {
    struct TCase {
        int32_t Map;
        bool Enabled;
    };
    // 145 and 150 lie just outside the range, so a bound that is off by one at either end fails
    // here.
    for (const TCase c : {TCase{1, true}, TCase{145, true}, TCase{146, false}, TCase{147, false}, TCase{149, false},
                          TCase{150, true}}) {
        SCOPED_TRACE("map " + std::to_string(c.Map));
        // The number is set before the menu opens, so whichever step of opening or running works
        // out the entry's state already sees this map.
        game::PlayInfo->Map->MapId = c.Map;
        OpenCampMenu();
        Frames(20);
        TStatusInfo& camp = Camp();
        EXPECT_EQ(camp.Entries[1]->Enabled, c.Enabled);
        EXPECT_EQ(camp.Entries[1]->Color, c.Enabled ? render::ColorWhite : menu::GreyText);
        EXPECT_EQ(camp.Entries[2]->Color, render::ColorWhite);
        // With the last sound cleared, the 2 of an accepted entry or the 4 of a refused one has to
        // come from this tap.
        ForgetSound();
        Tap(0);
        EXPECT_EQ(LastSound(), c.Enabled ? 2 : 4);
        EXPECT_EQ(camp.Fade.Closing, c.Enabled) << "a refused entry leaves the root as it was";
        if (c.Enabled) {
            Frames(8);
            EXPECT_EQ(camp.ActiveChild, camp.ItemManager.get());
            // The items screen holds the menu now. Putting the root back by hand saves its cancel
            // and fade-out before the next round; a refused entry never left the root.
            camp.ActiveChild = &camp;
        }
    }
}

TEST_F(CampMenuRoot, EachEntryLeadsToItsScreenOrFirstToThePanels) {
    TStatusInfo& camp = Camp();
    for (int32_t entry = 1; entry <= 8; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        OpenCampMenu();
        Frames(20);
        camp.EntryCursor = entry;
        menu::TStManagementObject* screen = camp.ManagerOfEntry(entry);
        // Every screen starts in battle mode, so the check further down can tell a mode the camp
        // menu set from one it left alone: entries 1, 4 and 5 keep this value.
        screen->ScreenMode = menu::BattleScreenMode;
        ForgetSound();
        Tap(0);
        EXPECT_EQ(LastSound(), 2);
        const bool viaPanels = entry >= 2 && entry <= 6;
        // For entries 2 to 6 the first tap opens the panels, with the screen kept in TargetManager
        // and no fade yet; the second picks the character and starts the fade-out. The other
        // entries start it with the first tap, so the checks below hold for both ways.
        if (viaPanels) {
            EXPECT_EQ(camp.ActiveChild, camp.PlayerInfoManager.get());
            EXPECT_EQ(camp.PlayerInfoManager->TargetManager, screen);
            EXPECT_FALSE(camp.Fade.Closing);
            Tap(0);
        }
        EXPECT_TRUE(camp.Fade.Closing);
        EXPECT_EQ(camp.ChosenEntry, entry);
        EXPECT_EQ(camp.Entries[entry]->TargetPosition, (core::TVec3{480.0f, 440.0f, 0.0f}));
        // Even after the panels the root is the active child again while it fades, because the
        // fade being counted is its own.
        EXPECT_EQ(camp.ActiveChild, &camp);
        // Closing began in the tap's first frame: the screen comes with the eighth frame of fading.
        Frames(5);
        EXPECT_EQ(camp.ActiveChild, &camp) << "still fading out";
        Frames(1);
        EXPECT_EQ(camp.ActiveChild, screen);
        EXPECT_FALSE(camp.Fade.Closing);
        EXPECT_EQ(screen->Fade.FadeCounter, 0) << "opened";
        // Magic, skills, settings, party and system are told they came from the camp menu.
        const bool modeSet = entry == 2 || entry == 3 || entry >= 6;
        EXPECT_EQ(screen->ScreenMode, modeSet ? menu::CampScreenMode : menu::BattleScreenMode);
        if (viaPanels) {
            // No direction was pressed on the panels, so the choice is place 1. Slot, number and
            // data must all name the same character.
            EXPECT_EQ(screen->PartySlot, 1);
            EXPECT_EQ(screen->CharacterNumber, 1);
            EXPECT_EQ(screen->PlayerData, game::PlayInfo->Characters[1].get());
        }
        // Every screen hands the camp menu back after its own fade-out; the lists of the magic and skill screens
        // first hand their cancel to the strip, and so do the equip screen's parameter window and the setting
        // screen's page.
        if (entry == menu::MagicEntry || entry == menu::SkillEntry || entry == menu::EquipEntry ||
            entry == menu::SettingEntry)
            Tap(1);
        // This cancel starts the screen's own fade-out. The count matches the way in: two frames
        // of the tap and five more make seven, and the eighth brings the root back.
        Tap(1);
        Frames(5);
        EXPECT_EQ(camp.ActiveChild, screen);
        Frames(1);
        EXPECT_EQ(camp.ActiveChild, &camp);
        EXPECT_EQ(camp.Entries[entry]->TargetPosition.X, 480.0f) << "the entries slide back to the root's column";
        // The next entry, with 8 wrapping round to 1, stands for those not under the cursor.
        EXPECT_EQ(camp.Entries[entry % 8 + 1]->TargetPosition.X, 512.0f);
    }
}

TEST_F(CampMenuRoot, TheCursorWrapsAndTheDirectionRepeatsAfter20FramesThenEveryThird) {
    TStatusInfo& camp = Camp();
    OpenCampMenu();
    Frames(2);
    Move(8);
    EXPECT_EQ(camp.EntryCursor, 8);
    Move(2);
    EXPECT_EQ(camp.EntryCursor, 1);
    Direction(2);
    std::vector<int32_t> cursors;
    // The direction stays held throughout. Indices 0 to 26 take in the press, the first repeat at
    // 21 and the second at 24, and end before a third at 27.
    for (int32_t f = 0; f < 27; ++f) {
        Frames(1);
        cursors.push_back(camp.EntryCursor);
    }
    Direction(5);
    // A move at the press, 21 frames later, then every third frame.
    EXPECT_EQ(cursors[0], 2);
    // Checking the frame just before each step as well as the step itself pins the delay exactly.
    EXPECT_EQ(cursors[20], 2);
    EXPECT_EQ(cursors[21], 3);
    EXPECT_EQ(cursors[23], 3);
    EXPECT_EQ(cursors[24], 4);
}

TEST_F(CampMenuRoot, CancelSlidesTheEntriesOutAndGivesTheFieldBackWithTheLeadersGraphic) {
    game::TPlayInfo& play = *game::PlayInfo;
    play.CurrentPartyPreset = 1;
    play.PartyPresets[1].Members[1] = 3;
    // The map starts with another graphic than the leader's, so the 3 at the end can only come
    // from leaving the menu.
    play.Map->Player->SetGraphic(1);
    OpenCampMenu();
    Frames(20);
    ForgetSound();
    Tap(1);
    EXPECT_EQ(LastSound(), 3);
    TStatusInfo& camp = Camp();
    EXPECT_EQ(camp.ChosenEntry, menu::BackToField);
    for (int32_t i = 1; i <= 8; ++i)
        EXPECT_EQ(camp.Entries[i]->TargetPosition.X, 700.0f);
    Tap(1);
    // Two taps of two frames each give 4: the counter ran on through the second cancel and was not
    // started again. Three more frames make seven, and the eighth gives the map back.
    EXPECT_EQ(camp.Fade.CloseCounter, 4) << "the closing root takes no more input";
    Frames(3);
    EXPECT_EQ(play.ActiveChild, &camp);
    Frames(1);
    EXPECT_EQ(play.ActiveChild, play.Map.get());
    EXPECT_EQ(play.Map->Player->Graphic, 3) << "the leader of the preset shows on the map";
}

TEST_F(CampMenuRoot, ControllersTwoToFourSwitchTheirPlacesAndButton3GivesThemAllToTheCpu) {
    game::TPlayInfo& play = *game::PlayInfo;
    Join({1, 2, 3, 4, 5});
    TStatusInfo& camp = Camp();
    OpenCampMenu();
    EXPECT_FALSE(camp.MultiPlayer);
    // Set by hand so that the press of controller 3 has something to clear.
    menu::MenuOwnerMode = true;
    Frames(2);
    // The second frame, with the button up, lets the next call for the same controller count as a
    // new press.
    auto press = [&](int32_t controller) {
        HoldOn(controller, 0, true);
        Frames(1);
        HoldOn(controller, 0, false);
        Frames(1);
    };
    ForgetSound();
    press(3);
    EXPECT_EQ(LastSound(), 2);
    // In Control, 1 is a player and 2 the CPU. A press flips the controller's own place, so
    // pressing twice restores it.
    EXPECT_EQ(play.Party.Control[3], 1);
    EXPECT_TRUE(camp.MultiPlayer) << "place 1 and place 3";
    EXPECT_EQ(game::MenuController, 1) << "the menu stays with controller 1";
    EXPECT_FALSE(menu::MenuOwnerMode);
    press(3);
    EXPECT_EQ(play.Party.Control[3], 2);
    EXPECT_FALSE(camp.MultiPlayer);
    press(2);
    press(4);
    EXPECT_EQ(play.Party.Control[2], 1);
    EXPECT_EQ(play.Party.Control[4], 1);
    // Places 1, 2 and 4 are played now; place 3 went back to the CPU above.
    EXPECT_EQ(camp.CountHumanControllers(), 3);
    ForgetSound();
    Tap(3);
    EXPECT_EQ(LastSound(), 3);
    EXPECT_EQ(play.Party.Control[2], 2);
    EXPECT_EQ(play.Party.Control[4], 2);
    EXPECT_EQ(play.Party.Control[1], 1);
    EXPECT_FALSE(camp.MultiPlayer);

    // A place without a member counts for nobody.
    play.Party.Active[2] = 0;
    play.Party.Control[2] = 1;
    EXPECT_EQ(camp.CountHumanControllers(), 1);
    // Controller 1 never takes the menu, nor does any while another holds it.
    EXPECT_FALSE(camp.TakeMenu(1));
    // The button of controller 3 stays held across both calls, so the owner of the menu is all
    // that differs between the refusal and the take-over.
    game::MenuController = 2;
    HoldOn(3, 0, true);
    EXPECT_FALSE(camp.TakeMenu(3));
    game::MenuController = 1;
    EXPECT_TRUE(camp.TakeMenu(3));
    EXPECT_EQ(game::MenuController, 3);
}

TEST_F(CampMenuRoot, F12AsksForTheTitleFromTheRootAndFromItsScreens) {
    TStatusInfo& camp = Camp();
    OpenCampMenu();
    // The casts give both pointers one base type, which the braced list needs to deduce its
    // element type.
    for (core::TManagementObject* child : {static_cast<core::TManagementObject*>(&camp),
                                           static_cast<core::TManagementObject*>(camp.StatusManager.get())}) {
        camp.ActiveChild = child;
        game::PlayInfo->ReturnToTitleRequest = 0;
        // 122 is F11, the key next to F12 (123), and must leave the request at 0.
        Form->FormKeyDown(122);
        EXPECT_EQ(game::PlayInfo->ReturnToTitleRequest, 0);
        Form->FormKeyDown(123);
        EXPECT_EQ(game::PlayInfo->ReturnToTitleRequest, 1);
    }
}

TEST_F(CampMenuRoot, TheDepthTestLeftOnByTheFieldChangesNothingWhenTheFrameRateIsNotShown) {
    Join({1, 2, 3});
    OpenCampMenu();
    // Long enough for the fade and the sliding entries to come to rest, so that pictures taken at
    // different frames can be equal.
    Frames(30);
    auto frame = [&](uint8_t showFrameRate) {
        game::PlayInfo->Options.ShowFrameRate = showFrameRate;
        // The field's set-up leaves the depth test on; the frame-rate display at the end of each frame switches it
        // off for the next.
        game::D3DDevice().SetRenderState(platform::gfx::RenderState::ZEnable, 1);
        // The first frame lets the display, if shown, switch the depth test off; the second is the
        // one compared.
        Frames(2);
        platform::gfx::Surface picture = Picture();
        // Leave out the frame rate's corner.
        for (int32_t y = 460; y < 480; ++y)
            for (int32_t x = 0; x < 48; ++x)
                picture.At(x, y) = 0;
        return picture.Pixels;
    };
    const auto shown = frame(1);
    EXPECT_EQ(frame(2), shown);
}

} // namespace
