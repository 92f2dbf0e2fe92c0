// The window's event pump hands every SDL event to the input devices here (pads plugged in and pulled out).
#pragma once

#include <SDL.h>

namespace platform::input {

// Serves the live TSdlInputBackend, if one exists; other events are ignored.
void ProcessEvent(const SDL_Event& event);

} // namespace platform::input
