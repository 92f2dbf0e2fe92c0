// The result screen of a battle: after a win the members' experience rows and the treasure window, laid out
// 90 frames after it starts or at the first confirm; the next confirm ends the battle. A lost battle, or one
// without rewards, shows nothing and ends at the first confirm (without rewards also by itself after 90
// frames).
#pragma once

#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "rtl/Array1.h"

#include <memory>

namespace battle {

class TBSMShowResult : public TBSubManagementObject {
public:
    // Shown from the start; it draws nothing of its own.
    TBSMShowResult(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TBSMShowResult() override;

    void Step() override;
    void Update() override;
    void Draw() override {}
    void Input() override;
    // The rows of the filled party slots, centred at x 347, and the treasure window at x 59.
    void Layout();

    rtl::Array1<std::unique_ptr<TBExpInfoWindow>, 1, 4> ExpWindows;
    int32_t Timer = 0;
    uint8_t LaidOut = 0;
    uint8_t Started = 0;
    uint8_t Won = 0;
};

} // namespace battle
