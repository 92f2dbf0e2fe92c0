// A small scene in the title's place until the title screen exists: it shows that frames run (a moving
// square, the frame count as bars, controller 1's buttons and direction) and takes F12 to close the program.
#pragma once

#include "core/uObject.h"

#include <cstdint>

namespace game {

class TStandInTitle : public core::TManagementObject {
public:
    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;
    void KeyDown(uint16_t key) override;

    int32_t Frames = 0;
    // The entry the cursor rests on (1 new game, 2 continue, 3 configuration).
    int32_t Cursor = 1;
    int32_t BoxX = 40, BoxY = 60, SpeedX = 3, SpeedY = 2;
    uint16_t LastKey = 0;
    // Physical buttons 0..7 of controller 1 as last read, and presses counted with the menu's repeat wait.
    bool Held[8] = {};
    int32_t Presses = 0;
};

} // namespace game
