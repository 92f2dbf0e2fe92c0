// The system screen's configuration list, standing in until the option list and the key assignment are built: a
// plain window over the list's place that names the tab. Its cancel leaves as the option list's does: back to a
// new title on "コンフィグ" when the title opened it, else back to the tab strip.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"

#include <memory>

namespace menu {

class TStSystemManager;

class TStSystemConfigWindow : public game::TWindowObject {
public:
    explicit TStSystemConfigWindow(TStSystemManager& owner);
    ~TStSystemConfigWindow() override;

    void Step() override;
    void Update() override {}
    void Draw() override;
    // Cancel of the menu controller (repeat wait 40).
    void Input() override;

    // Opened from the title.
    bool TitleMode = false;
    std::unique_ptr<Texture> NameTexture;

private:
    TStSystemManager& Owner;
};

} // namespace menu
