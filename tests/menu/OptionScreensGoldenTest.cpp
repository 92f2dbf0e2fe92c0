// Golden pictures of the option list, the key assignment and the setting screen with the demo tree's pictures:
// the list with its three headings, with "システム" open and its help, all open and scrolled with an open pull-down
// and with an active slider, and as a second controller sees it; the key assignment with a row's help; both
// setting pages with an open pull-down; and the strip with its arrows over the behaviour page.
#include "OptionScreensFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStOptionTables.h"
#include "menu/uStSettingManager.h"
#include "menu/uStSettingWindows.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"
#include "support/Golden.h"

namespace {

class OptionScreensGolden : public kvtest::OptionScreensTest {
protected:
    void SetUp() override {
        OptionScreensTest::SetUp();
        game::PlayInfo->Options.ShowFrameRate = 2;
    }
    void OpenSettingOn(int32_t slot) {
        menu::TStSettingManager& s = Setting();
        s.PartySlot = slot;
        s.CharacterNumber = game::PlayInfo->Party.Order[slot];
        s.PlayerData = game::PlayInfo->Characters[s.CharacterNumber].get();
        Camp().EntryCursor = menu::SettingEntry;
        EnterScreen(menu::SettingEntry, 12);
    }
};

TEST_F(OptionScreensGolden, TheOptionListWithItsThreeHeadings) {
    EnterOptionList();
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_option_closed");
}

TEST_F(OptionScreensGolden, TheSystemGroupOpenWithTheHelpOfFrameSkip) {
    EnterOptionList();
    Tap(0);
    Move(2);
    Move(2);
    Move(2);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_option_system_open");
}

TEST_F(OptionScreensGolden, AllOpenScrolledWithAnOpenPulldownAndWithAnActiveSlider) {
    EnterOptionList();
    PointAt(13);
    Move(8);
    Tap(0);
    Move(2);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_option_pulldown");
    Tap(1);
    PointAt(menu::SoundVolumeOption);
    Tap(0);
    Move(4);
    Move(4);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_option_slider");
}

TEST_F(OptionScreensGolden, TheOptionListAsASecondControllerSeesIt) {
    EnterOptionList();
    Options().GroupOpen[3] = true;
    Options().BuildRows();
    game::MenuController = 2;
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_option_second_controller");
}

TEST_F(OptionScreensGolden, TheKeyAssignmentWithTheHelpOfARow) {
    EnterOptionList();
    PointAt(menu::KeyAssignmentOption);
    Tap(0);
    game::PlayInfo->Options.Controllers[1].MainButtons[1] = 7;
    Move(4);
    Move(8);
    Move(8);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_key_assignment");
}

TEST_F(OptionScreensGolden, BothSettingPagesWithAnOpenPulldown) {
    Join({1, 2, 3});
    OpenSettingOn(1);
    Move(2);
    Tap(0);
    Move(2);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_setting_control");
    OpenSettingOn(2);
    Setting().AlgorithmWindow->CursorRow = 6;
    Setting().AlgorithmWindow->ShowHelp(6);
    Tap(0);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_setting_algorithm");
}

TEST_F(OptionScreensGolden, TheStripWithItsArrowsOverTheBehaviourPage) {
    Join({1, 2, 3});
    OpenSettingOn(3);
    Tap(1);
    Frames(3);
    kvtest::ExpectMatchesGolden(Picture(), "menu_setting_strip");
}

} // namespace
