// Fixture of the camp menu's tests: the game started headless on the demo tree with a new game on map 1, the camp
// menu opened as the field opens it, and whole frames of the root game object run while controller 1 (or another)
// is held by hand.
#pragma once

#include "MenuFixture.h"

#include <cstdint>
#include <initializer_list>

namespace menu {
class TStatusInfo;
}

namespace kvtest {

class CampMenuTest : public MenuTest {
protected:
    void SetUp() override;

    menu::TStatusInfo& Camp() const;
    // The party: these characters in order, the first four active.
    void Join(std::initializer_list<int32_t> characters) const;
    // As the field's menu button: MenuController 1, the camp menu current, its Open.
    void OpenCampMenu() const;
    // Whole frames of the root game object.
    void Frames(int32_t count);
    // Controller 1's button pressed for one frame, then a frame with it released.
    void Tap(int32_t button);
    // Controller 1's direction held for one frame, then a neutral frame.
    void Move(int32_t digit);
    // Controller `controller`'s (1..4) physical button held or released.
    void HoldOn(int32_t controller, int32_t button, bool down);
};

} // namespace kvtest
