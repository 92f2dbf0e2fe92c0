// Fixture of the magic and skill screens' tests: the camp menu of a new game with Will, the companion and a third
// member, each screen opened as the character panels open it (or as the battle's settings menu does, with the
// screen stepped as the current scene in the battle's place), and the battle's link recorded.
#pragma once

#include "CampMenuFixture.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace game {
class TPlayerDataObject;
}
namespace menu {
class TStCommandScreen;
class TStMagicManager;
class TStSkillManager;
} // namespace menu

namespace kvtest {

class CommandScreenTest : public CampMenuTest {
protected:
    // The party 1, 2, 3 (all active, at full HP of 5000 stored); controller 1 holds the menu.
    void SetUp() override;
    void TearDown() override;

    menu::TStMagicManager& Magic() const;
    menu::TStSkillManager& Skill() const;
    game::TPlayerDataObject& Chara(int32_t c) const;

    // Character `c`'s spell entries from entry 1 on (the rest emptied), each one the behaviour rules may use.
    void GiveSpells(int32_t c, std::initializer_list<int32_t> spells) const;
    // Character `c`'s skill slots from slot 1 on (0 for an empty slot), each enabled and in use.
    void GiveSkills(int32_t c, std::initializer_list<int32_t> skills) const;

    // As the panels open a screen: party place `slot`'s character handed over, the camp mode, Open; the screen
    // has the camp menu. The fade-in runs out.
    void OpenScreen(menu::TStCommandScreen& screen, int32_t slot);
    // As the battle's settings menu opens a screen for the player of place `slot`: MenuController := slot, the
    // entries snapped, the battle mode, the focus on the list; the screen is then stepped as the current scene.
    void OpenFromBattle(menu::TStCommandScreen& screen, int32_t slot);

    // What the battle's link was asked, in order: "magic", "skills", "focus".
    std::vector<std::string> LinkCalls;
};

} // namespace kvtest
