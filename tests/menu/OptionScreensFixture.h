// Fixture of the option list's, the key assignment's and the setting screen's tests: the screen fixture with the
// option list entered from the camp menu, the cursor put on an option's row, input of controllers 2 to 4, and a
// battle link that records what the screens opened from a battle ask of it.
#pragma once

#include "ScreenFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace menu {
class TStSystemManager;
class TStSystemConfigWindow;
class TStSystemBKeyConfigWindow;
class TStSettingManager;
} // namespace menu

namespace kvtest {

class OptionScreensTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    menu::TStSystemManager& System() const;
    menu::TStSystemConfigWindow& Options() const;
    menu::TStSystemBKeyConfigWindow& Keys() const;
    menu::TStSettingManager& Setting() const;

    // The camp menu's system screen, its tab strip moved to "コンフィグ" and decided: the option list has the input.
    void EnterOptionList();
    // The groups opened as given, the list built again and the cursor put on option `option`'s row with its help.
    void PointAt(int32_t option, bool openAll = true);
    // Controller `controller`'s direction held for one frame, then neutral; its physical button pressed for one
    // frame, then released.
    void MoveOn(int32_t controller, int32_t digit);
    void TapOn(int32_t controller, int32_t button);

    // What the screens asked of the battle's link, in order: "resume", "apply", "reload". SetUp fills the link,
    // TearDown empties it.
    struct {
        std::vector<std::string> Calls;
    } Battle;
};

} // namespace kvtest
