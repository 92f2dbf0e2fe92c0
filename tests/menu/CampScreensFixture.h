// Fixture of the equip, status and party screens' tests: the camp menu's fixture with a party dressed from the
// demo's equipment lines and an item box filled by hand, and a screen opened on a character as the camp menu
// opens it after the panels' choice.
#pragma once

#include "CampMenuFixture.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace game {
class TPlayerDataObject;
}
namespace menu {
class TStManagementObject;
}

namespace kvtest {

class CampScreensTest : public CampMenuTest {
protected:
    void SetUp() override;

    game::TPlayerDataObject& Chara(int32_t c) const;
    // Character c wears these four items (0 for an empty slot).
    void Wear(int32_t c, std::initializer_list<int32_t> items) const;
    // The item box from its first slot on: {item, count}; the rest empty.
    void Box(std::initializer_list<std::pair<int32_t, int32_t>> items) const;
    // The camp menu on entry `entry`'s screen, opened on the character at party place `partySlot`, with the
    // fade-in over (the screen has had `frames` frames).
    menu::TStManagementObject& OpenScreen(int32_t entry, int32_t partySlot = 1, int32_t frames = 10);
};

} // namespace kvtest
