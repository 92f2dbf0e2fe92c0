/*
 * Runs a 640 by 480 test picture built from filled rectangles. Step reads the controller, moves
 * the square and then draws, so a held direction shows in the same frame. Input leaves its results
 * in Held, Presses and the speeds, and Update and Draw work from those.
 */
#include "game/uStandInTitle.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"

#include <algorithm>

namespace game {

namespace {
using platform::gfx::ViewportRect;

// Clear fills no more than the viewport, so a viewport of the box's size turns it into a rectangle
// fill.
void FillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    auto& device = D3DDevice();
    ViewportRect saved = device.GetViewport();
    device.SetViewport(ViewportRect{x, y, w, h, 0.0f, 1.0f});
    device.Clear(platform::gfx::ClearTarget, argb, 1.0f, 0);
    device.SetViewport(saved);
}
} // namespace

void TStandInTitle::Step() {
    const bool draw = PlayInfo == nullptr || PlayInfo->IsDrawFrame();
    Input();
    Update();
    if (draw) Draw();
}

void TStandInTitle::Input() {
    if (!MainInput) return;
    MainInput->PollWithKeyboard();
    MainInput->UpdateDirection();
    MainInput->UpdateButtons();
    for (int32_t b = 0; b < 8; ++b) Held[b] = MainInput->Buttons[b].Down;
    if (MainInput->ButtonPressed(0, 40)) ++Presses;
    // The direction steers the square while it is held.
    const int32_t d = MainInput->Direction;
    // Directions lie as on a number pad: 9 gives 9 % 3 = 0, so right, and 9 >= 7, so up. At 0 or 5
    // the last speed stays.
    if (d != 0 && d != 5) {
        SpeedX = (d % 3 == 0) ? 3 : (d % 3 == 1) ? -3 : 0;
        SpeedY = (d <= 3) ? 3 : (d >= 7) ? -3 : 0;
    }
}

void TStandInTitle::Update() {
    ++Frames;
    BoxX += SpeedX;
    BoxY += SpeedY;
    // The speed turns first, then the clamp sets the square on the edge: 575 + 3 = 578 becomes 576
    // with speed -3.
    if (BoxX < 0 || BoxX > 640 - 64) SpeedX = -SpeedX;
    if (BoxY < 40 || BoxY > 480 - 64) SpeedY = -SpeedY;
    BoxX = std::clamp(BoxX, 0, 640 - 64);
    BoxY = std::clamp(BoxY, 40, 480 - 64);
}

void TStandInTitle::Draw() {
    FillBox(0, 0, 640, 32, 0xFF203050u);
    // Seconds and frames of the running second as bars, so a still picture still shows time passing.
    FillBox(8, 8, (Frames / 60) % 60 * 10, 6, 0xFF80C0FFu);
    FillBox(8, 18, Frames % 60 * 10, 6, 0xFFFFC040u);
    FillBox(BoxX, BoxY, 64, 64, 0xFFE04060u);
    for (int32_t b = 0; b < 8; ++b) FillBox(8 + b * 20, 446, 16, 16, Held[b] ? 0xFF60E060u : 0xFF304030u);
    FillBox(180, 446, (Presses % 40) * 10, 16, 0xFF6080E0u);
    if (LastKey != 0) FillBox(600, 8, 32, 16, 0xFF000000u | (uint32_t(LastKey) * 0x010203u & 0xFFFFFFu));
}

void TStandInTitle::KeyDown(uint16_t key) {
    LastKey = key;
    // F12 on the title ends the program.
    if (key == 123 && fMain) fMain->FormClose();
}

} // namespace game
