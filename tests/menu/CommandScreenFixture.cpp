/*
 * Prepares three members with raised HP and opens a command screen by one of two routes, each then
 * running ten frames. The camp route fills in the screen's slot, character and mode itself and
 * makes it the camp menu's active child; the battle route passes slot and character to the
 * screen's own opening method and hangs it under PlayInfo. Meanwhile the global battle link writes
 * its calls to LinkCalls.
 */
#include "CommandScreenFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStBattleLink.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStatusInfo.h"

namespace kvtest {

void CommandScreenTest::SetUp() {
    CampMenuTest::SetUp();
    Join({1, 2, 3});
    // Room for the heals to show in full.
    for (int32_t c : {1, 2, 3}) {
        Chara(c).MaxHPBase = 5000;
        // Set after the base, since MaxHP() is derived from it.
        Chara(c).HP = Chara(c).MaxHP();
    }
    menu::BattleScreenLink.RebuildMagicLists = [this] { LinkCalls.push_back("magic"); };
    menu::BattleScreenLink.UpdateSkillSets = [this] { LinkCalls.push_back("skills"); };
    menu::BattleScreenLink.FocusCommandWindow = [this] { LinkCalls.push_back("focus"); };
}

// The link is global and its callbacks capture this fixture, so it is reset before the object goes
// away.
void CommandScreenTest::TearDown() {
    menu::BattleScreenLink = menu::TBattleScreenLink{};
    CampMenuTest::TearDown();
}

menu::TStMagicManager& CommandScreenTest::Magic() const {
    return *Camp().MagicManager;
}

menu::TStSkillManager& CommandScreenTest::Skill() const {
    return *Camp().SkillManager;
}

game::TPlayerDataObject& CommandScreenTest::Chara(int32_t c) const {
    return *game::PlayInfo->Characters[c];
}

void CommandScreenTest::GiveSpells(int32_t c, std::initializer_list<int32_t> spells) const {
    game::TPlayerDataObject& chara = Chara(c);
    chara.Magic.Fill(game::TMagicSlot{});
    int32_t entry = 0;
    for (int32_t spell : spells)
        chara.Magic[++entry] = game::TMagicSlot{uint8_t(spell), true};
}

void CommandScreenTest::GiveSkills(int32_t c, std::initializer_list<int32_t> skills) const {
    game::TPlayerDataObject& chara = Chara(c);
    chara.Skills.Fill(game::TSkillSlot{});
    int32_t slot = 0;
    for (int32_t skill : skills) {
        // The slot advances for a 0 too, so {11, 0, 12} fills slots 1 and 3 and leaves 2 empty.
        ++slot;
        if (skill != 0) chara.Skills[slot] = game::TSkillSlot{uint8_t(skill), true, true};
    }
}

void CommandScreenTest::OpenScreen(menu::TStCommandScreen& screen, int32_t slot) {
    OpenCampMenu();
    const int32_t c = game::PlayInfo->Party.Order[slot];
    screen.PartySlot = slot;
    screen.CharacterNumber = c;
    screen.PlayerData = &Chara(c);
    screen.ScreenMode = menu::CampScreenMode;
    // The entries as the root leaves them for the screen.
    Camp().SnapEntries(screen.Entry);
    Camp().ActiveChild = &screen;
    screen.Open();
    Frames(10);
}

void CommandScreenTest::OpenFromBattle(menu::TStCommandScreen& screen, int32_t slot) {
    game::MenuController = slot;
    // The place indexes the active members here, while OpenScreen takes it from the party order.
    screen.OpenFromBattle(slot, &Chara(game::PlayInfo->Party.Active[slot]));
    // The battle steps the screen as its focus.
    game::PlayInfo->ActiveChild = &screen;
    Frames(10);
}

} // namespace kvtest
