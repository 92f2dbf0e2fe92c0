/*
 * Starts a new game, fills its party, opens the camp menu and runs the root game object on input
 * set by hand. Everything works on the shared PlayInfo, so SetUp has to run first. A tap or move
 * takes two frames, the second one neutral, so that repeated calls are separate presses.
 */
#include "CampMenuFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/input/InputDevices.h"

namespace kvtest {

void CampMenuTest::SetUp() {
    MenuTest::SetUp();
    game::PlayInfo->NewGame();
}

menu::TStatusInfo& CampMenuTest::Camp() const {
    return *game::PlayInfo->StatusInfo;
}

void CampMenuTest::Join(std::initializer_list<int32_t> characters) const {
    game::TPartyState& party = game::PlayInfo->Party;
    party.Joined.Fill(0);
    party.Order.Fill(0);
    party.Active.Fill(0);
    party.MemberCount = 0;
    for (int32_t c : characters) {
        // Places count from 1; a fifth character gets Order[5] but no Active entry.
        const int32_t place = ++party.MemberCount;
        party.Joined[c] = 1;
        party.Order[place] = uint8_t(c);
        if (place <= 4) party.Active[place] = uint8_t(c);
    }
    // Refreshing comes last, once the party is complete.
    Camp().PlayerInfoManager->RefreshMembers();
}

void CampMenuTest::OpenCampMenu() const {
    game::MenuController = 1;
    game::PlayInfo->ActiveChild = &Camp();
    Camp().Open();
}

void CampMenuTest::Frames(int32_t count) {
    RunFrames(count, [] { game::PlayInfo->Step(); });
}

void CampMenuTest::Tap(int32_t button) {
    Hold(button);
    Frames(1);
    Hold(button, false);
    Frames(1);
}

void CampMenuTest::Move(int32_t digit) {
    Direction(digit);
    Frames(1);
    Direction(5);
    Frames(1);
}

void CampMenuTest::HoldOn(int32_t controller, int32_t button, bool down) {
    Script->State(platform::input::FirstPadDevice + controller - 1).Buttons[size_t(button)] = down;
}

} // namespace kvtest
