/*
 * Writes equipment and items straight into game::PlayInfo and puts the camp menu on a screen
 * without the panels' choice or the root's fade-out. OpenScreen looks up the character in the
 * party order when it is called, so the members must have joined before.
 */
#include "CampScreensFixture.h"

#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStList.h"
#include "menu/uStatusInfo.h"

namespace kvtest {

void CampScreensTest::SetUp() {
    CampMenuTest::SetUp();
    // Drawn frames only: the frame-rate display would cover a corner of the pictures.
    game::PlayInfo->Options.ShowFrameRate = 2;
}

game::TPlayerDataObject& CampScreensTest::Chara(int32_t c) const {
    return *game::PlayInfo->Characters[c];
}

// Slots count from 1. A list shorter than four leaves the later slots as they were.
void CampScreensTest::Wear(int32_t c, std::initializer_list<int32_t> items) const {
    int32_t slot = 1;
    for (int32_t item : items)
        Chara(c).Equipment[slot++] = uint16_t(item);
}

void CampScreensTest::Box(std::initializer_list<std::pair<int32_t, int32_t>> items) const {
    core::TItemBoxObject& box = game::PlayInfo->ItemBox;
    box.Clear();
    int32_t slot = 1;
    for (const auto& [item, count] : items)
        box.Slots[slot++] = core::TItemBoxSlot{uint16_t(item), uint8_t(count), 0};
}

menu::TStManagementObject& CampScreensTest::OpenScreen(int32_t entry, int32_t partySlot, int32_t frames) {
    menu::TStatusInfo& camp = Camp();
    OpenCampMenu();
    menu::TStManagementObject& screen = *camp.ManagerOfEntry(entry);
    const int32_t c = game::PlayInfo->Party.Order[partySlot];
    screen.PartySlot = partySlot;
    screen.CharacterNumber = c;
    // A number outside 1 to 12, such as the 0 of a free place, gives the screen null data.
    screen.PlayerData = c >= 1 && c <= 12 ? &Chara(c) : nullptr;
    screen.ScreenMode = menu::CampScreenMode;
    camp.SnapEntries(entry);
    camp.Fade.FadeCounter = 20;
    camp.ActiveChild = &screen;
    screen.Open();
    Frames(frames);
    return screen;
}

} // namespace kvtest
