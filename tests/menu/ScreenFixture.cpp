/*
 * Opens the camp menu and puts one entry's screen in control directly, with its mode set before it
 * opens, then runs frames.
 */
#include "ScreenFixture.h"

#include "menu/uStList.h"
#include "menu/uStatusInfo.h"

namespace kvtest {

void ScreenTest::EnterScreen(int32_t entry, int32_t frames) {
    OpenCampMenu();
    menu::TStatusInfo& camp = Camp();
    camp.SnapEntries(entry);
    menu::TStManagementObject* screen = camp.ManagerOfEntry(entry);
    camp.ActiveChild = screen;
    screen->ScreenMode = menu::CampScreenMode;
    screen->Open();
    Frames(frames);
}

} // namespace kvtest
