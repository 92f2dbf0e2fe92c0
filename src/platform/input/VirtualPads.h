// Pads made in software, for tests and tools on machines without hardware: they appear to the SDL devices
// exactly as plugged-in pads do. Pumping serves the pad events when no window pumps them.
#pragma once

#include <cstdint>

namespace platform::input {

enum class TVirtualPadKind { GameController, Joystick };

// Plugs in a pad (15 buttons, 6 axes, one hat) and returns its handle, or -1 when SDL refuses.
// SDL's pad support must be running (a TSdlInputBackend exists).
int32_t AttachVirtualPad(TVirtualPadKind kind);
// Buttons and axes by SDL's game-controller numbering (button 0 A, 1 B, ..., 11 to 14 the d-pad up, down,
// left, right; axis 0 left x, 1 left y); a joystick-kind pad reports them as its raw buttons and axes.
// Changes take effect at the next pump.
void SetVirtualPadButton(int32_t pad, int32_t button, bool down);
void SetVirtualPadAxis(int32_t pad, int32_t axis, int16_t value);
// The hat, as a keypad digit (5 centred).
void SetVirtualPadHat(int32_t pad, int32_t direction);
// Pulls the pad out; false when the handle is unknown.
bool DetachVirtualPad(int32_t pad);

// Updates the pads and hands every pending event to ProcessEvent; other events are dropped.
void PumpPadEvents();

} // namespace platform::input
