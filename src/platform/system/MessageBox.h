// The modal message box with one OK button. In a window it is the system's box; without a display, or when
// the box cannot be shown, the text goes to standard error. Tests install a handler that records the texts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Shows a Shift-JIS text and returns when the box is closed (by OK or in any other way).
void ShowMessageBox(std::string_view sjisText);

// Replaces the box (nullptr restores it); the handler receives the Shift-JIS text.
void SetMessageBoxHandler(std::function<void(const std::string& sjisText)> handler);

// The window the box belongs to (set by the window layer; opaque here).
void SetMessageBoxParent(void* sdlWindow);

} // namespace platform
