/*
 * Windows are reached through the camp's pointers anew at each call, and input is scripted as a
 * state change followed by a frame in which the program can read it. The global battle link is
 * replaced by lambdas that capture the fixture and append to its call list, so the link has to be
 * emptied before the fixture goes away.
 */
#include "OptionScreensFixture.h"

#include "menu/uStBattleLink.h"
#include "menu/uStSettingManager.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"
#include "platform/input/InputDevices.h"

#include <algorithm>

namespace kvtest {

void OptionScreensTest::SetUp() {
    ScreenTest::SetUp();
    menu::BattleScreenLink.FocusCommandWindow = [this] { Battle.Calls.push_back("resume"); };
    menu::BattleScreenLink.ApplyControlSettings = [this] { Battle.Calls.push_back("apply"); };
    menu::BattleScreenLink.ReloadPlayerCommands = [this] { Battle.Calls.push_back("reload"); };
}

void OptionScreensTest::TearDown() {
    menu::BattleScreenLink = menu::TBattleScreenLink{};
    ScreenTest::TearDown();
}

menu::TStSystemManager& OptionScreensTest::System() const {
    return *Camp().SystemManager;
}

menu::TStSystemConfigWindow& OptionScreensTest::Options() const {
    return *System().ConfigWindow;
}

menu::TStSystemBKeyConfigWindow& OptionScreensTest::Keys() const {
    return *System().KeyConfigWindow;
}

menu::TStSettingManager& OptionScreensTest::Setting() const {
    return *Camp().SettingManager;
}

void OptionScreensTest::EnterOptionList() {
    EnterScreen(menu::SystemEntry);
    Move(4);
    Tap(0);
    ASSERT_EQ(System().FocusWindow, &Options());
}

void OptionScreensTest::PointAt(int32_t option, bool openAll) {
    menu::TStSystemConfigWindow& list = Options();
    // False leaves the groups as they are; it closes none.
    if (openAll) list.GroupOpen.Fill(true);
    list.BuildRows();
    for (int32_t row = 1; row <= list.RowCount(); ++row) {
        if (list.Rows[row].Kind != menu::TConfigRowKind::Option || list.Rows[row].Index != option) continue;
        // Puts the row at the top unless that would scroll past the end. With 11 rows and 6
        // visible, row 9 gives TopRow 5 and the 1-based CursorRow 4.
        list.TopRow = std::clamp(row - 1, 0, std::max(0, list.RowCount() - menu::TStSystemConfigWindow::VisibleRows));
        list.CursorRow = row - list.TopRow;
        list.ShowHelp(option);
        return;
    }
    FAIL() << "option " << option << " is not shown";
}

void OptionScreensTest::MoveOn(int32_t controller, int32_t digit) {
    // Controllers count from 1, so controller 2 is FirstPadDevice + 1.
    platform::input::TDeviceState& s = Script->State(platform::input::FirstPadDevice + controller - 1);
    platform::input::AxesOfDirection(digit, s.X, s.Y);
    Frames(1);
    // Digit 5 is neutral; its frame separates two pushes in the same direction.
    platform::input::AxesOfDirection(5, s.X, s.Y);
    Frames(1);
}

void OptionScreensTest::TapOn(int32_t controller, int32_t button) {
    HoldOn(controller, button, true);
    Frames(1);
    HoldOn(controller, button, false);
    Frames(1);
}

} // namespace kvtest
