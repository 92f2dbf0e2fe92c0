/*
 * Shows a text modally through RunModal, using a handler and a parent window that the two setters
 * keep for the whole process. An installed handler gets the unconverted text and replaces both the
 * printing and the box.
 */
#include "platform/system/MessageBox.h"

#include "platform/system/Application.h"
#include "rtl/SjisText.h"

#include <SDL.h>
#include <cstdio>

namespace platform {

namespace {
std::function<void(const std::string&)> Handler;
SDL_Window* Parent = nullptr;

// Both a parent window and a driver that really shows something are needed.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return Parent != nullptr && driver != nullptr && std::string_view(driver) != "dummy" &&
           std::string_view(driver) != "offscreen";
}
} // namespace

void ShowMessageBox(std::string_view sjisText) {
    Application().RunModal([sjisText] {
        if (Handler) {
            Handler(std::string(sjisText));
            return;
        }
        std::string utf8 = rtl::SjisToUtf8(sjisText);
        // Printed even when the box follows, so the text is kept if the box fails.
        std::fprintf(stderr, "%s\n", utf8.c_str());
        if (HasDisplay()) {
            // The box carries the application title, as the original's boxes did.
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "KORVALUNE [コルヴァルネ]", utf8.c_str(), Parent);
        }
    });
}

void SetMessageBoxHandler(std::function<void(const std::string&)> handler) {
    Handler = std::move(handler);
}

void SetMessageBoxParent(void* sdlWindow) {
    Parent = static_cast<SDL_Window*>(sdlWindow);
}

} // namespace platform
