// The camp menu's screen that is not built yet: settings.
// Each stands in for its screen under the screen's own class name with the shared fades: it shows its entry's
// name (and, for the screens of one character, that character's strip), keeps its mode byte and the character
// the panels handed it, and hands the camp menu back on cancel.
#pragma once

#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStWindows.h"

#include <cstdint>
#include <memory>
#include <string>

namespace menu {

class TStStandInScreen : public TStManagementObject {
public:
    // Entry `entry` of the camp menu, named `name` (UTF-8); `showsCharacter` for the screens of one character.
    TStStandInScreen(int32_t entry, const char* name, bool showsCharacter);
    ~TStStandInScreen() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    // Cancel (menu controller, repeat wait 40) starts the fade-out with the entries sliding back.
    void Input() override;
    void Open() override;
    void RefreshCharacter() override;
    // The base's keys and <prefix>.player_data (the number of the character whose data the screen holds).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    int32_t Entry = 0;
    std::unique_ptr<TStInfoWindow> NameWindow;
    // The shown character's strip, for the screens of one character.
    std::unique_ptr<TStMiniStatusWindow> Strip;
};

class TStSettingManager : public TStStandInScreen {
public:
    TStSettingManager();
};

} // namespace menu
