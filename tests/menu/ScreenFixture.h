// Fixture of the camp screens' tests: the camp menu fixture with a screen entered as the root enters it once its
// fade-out is over, the screen's fade-in run through.
#pragma once

#include "CampMenuFixture.h"

#include <cstdint>

namespace kvtest {

class ScreenTest : public CampMenuTest {
protected:
    // The camp menu opened, its entries laid out for `entry`, the entry's screen current, told it came from the
    // camp menu and opened; then `frames` frames.
    void EnterScreen(int32_t entry, int32_t frames = 10);
};

} // namespace kvtest
