/*
 * Runs the game's SDL window: Open creates the window, a renderer and one streaming texture,
 * PresentFrame copies each finished frame through that texture, and ProcessMessages turns SDL
 * events into callbacks. All SDL handles live in TImpl, and most calls do nothing until Open has
 * succeeded. The window also becomes the parent of message boxes until it is destroyed.
 */
#include "platform/window/Window.h"

#include "platform/input/SdlInputEvents.h"
#include "platform/system/MessageBox.h"
#include "platform/system/SingleInstance.h"
#include "rtl/SjisText.h"

#include <SDL.h>
#include <cstdio>

namespace platform {

namespace {
// With no display to talk to, SDL falls back to drivers that show nothing; the window takes them only when
// SDL_VIDEODRIVER asks for them by name.
bool ShowsNothingUnasked(const char* driver) {
    if (!driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return false;
    // The hint also reflects the environment variable of that name. The match is on the whole name
    // without regard to case, so asking for "dummy" accepts only the dummy driver.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || SDL_strcasecmp(asked, driver) != 0;
}
} // namespace

// Null handles mean "not created". Width and Height are the frame size given to Open, not the
// current window size, which the user can change.
struct TWindow::TImpl {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Frame = nullptr;
    int32_t Width = 0, Height = 0;
    SDL_Cursor* Busy = nullptr;
};

TWindow::TWindow() : Impl(std::make_unique<TImpl>()) {}

// The message box parent is cleared first so that no box can refer to a destroyed window. Then the
// texture goes before its renderer and the renderer before its window. The video subsystem is
// released only when a window exists, because a failed Open has already released it.
TWindow::~TWindow() {
    SetMessageBoxParent(nullptr);
    if (Impl->Busy) SDL_FreeCursor(Impl->Busy);
    if (Impl->Frame) SDL_DestroyTexture(Impl->Frame);
    if (Impl->Renderer) SDL_DestroyRenderer(Impl->Renderer);
    if (Impl->Window) {
        SDL_DestroyWindow(Impl->Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Each failure after SDL_InitSubSystem gives the subsystem back before returning false, which
// keeps its use count balanced. A missing renderer or texture is not a failure: the window still
// opens, and PresentFrame then draws nothing.
bool TWindow::Open(const std::string& captionSjis, int32_t clientWidth, int32_t clientHeight) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: no display (%s)\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (ShowsNothingUnasked(driver)) {
        std::fprintf(stderr,
                     "window: no display (SDL found none and fell back to its \"%s\" driver, which shows nothing; "
                     "set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=%s to run unseen)\n",
                     driver, driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    std::string caption = rtl::SjisToUtf8(captionSjis);
    Impl->Window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                                    clientHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!Impl->Window) {
        std::fprintf(stderr, "window: cannot open (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Impl->Renderer = SDL_CreateRenderer(Impl->Window, -1, SDL_RENDERER_ACCELERATED);
    // The software renderer is tried only when no accelerated one can be had.
    if (!Impl->Renderer) Impl->Renderer = SDL_CreateRenderer(Impl->Window, -1, SDL_RENDERER_SOFTWARE);
    if (Impl->Renderer) {
        // Scales the 640 x 480 frame to the window with its aspect kept (bars where it does not fill).
        SDL_RenderSetLogicalSize(Impl->Renderer, clientWidth, clientHeight);
        Impl->Frame = SDL_CreateTexture(Impl->Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        clientWidth, clientHeight);
    }
    Impl->Width = clientWidth;
    Impl->Height = clientHeight;
    SDL_SetWindowMinimumSize(Impl->Window, clientWidth / 2, clientHeight / 2);
    SetMessageBoxParent(Impl->Window);
    return true;
}

bool TWindow::IsOpen() const {
    return Impl->Window != nullptr;
}

void TWindow::SetCaption(const std::string& captionSjis) {
    if (Impl->Window) SDL_SetWindowTitle(Impl->Window, rtl::SjisToUtf8(captionSjis).c_str());
}

// The desktop variant keeps the display's mode and covers the screen with the window; the logical
// size set in Open then scales the picture. False when no window is open or SDL refuses.
bool TWindow::SetFullScreen(bool fullScreen) {
    if (!Impl->Window) return false;
    return SDL_SetWindowFullscreen(Impl->Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void TWindow::ShowCursor(bool show) {
    if (Impl->Window) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void TWindow::SetBusyCursor(bool busy) {
    if (!Impl->Window) return;
    if (busy) {
        // Created on first use and kept for later calls; the destructor frees it. The default
        // cursor set below belongs to SDL and is not freed here.
        if (!Impl->Busy) Impl->Busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (Impl->Busy) SDL_SetCursor(Impl->Busy);
    } else {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

// Gives 0, 0 when no window is open.
void TWindow::GetPosition(int32_t& left, int32_t& top) const {
    int x = 0, y = 0;
    if (Impl->Window) SDL_GetWindowPosition(Impl->Window, &x, &y);
    left = x;
    top = y;
}

void TWindow::SetPosition(int32_t left, int32_t top) {
    if (Impl->Window) SDL_SetWindowPosition(Impl->Window, left, top);
}

void TWindow::Hide() {
    if (Impl->Window) SDL_HideWindow(Impl->Window);
}

void TWindow::PresentFrame(const gfx::Surface& frame) {
    // The texture has a fixed size, so a frame of any other size is skipped and the last picture
    // stays.
    if (!Impl->Renderer || !Impl->Frame || frame.Width != Impl->Width || frame.Height != Impl->Height) return;
    // The pitch is in bytes: 4 per ARGB pixel, so 2560 for a width of 640.
    SDL_UpdateTexture(Impl->Frame, nullptr, frame.Pixels.data(), frame.Width * 4);
    SDL_SetRenderDrawColor(Impl->Renderer, 0, 0, 0, 255);
    // Clearing to black also paints the bars beside a picture that does not fill the window.
    SDL_RenderClear(Impl->Renderer);
    SDL_RenderCopy(Impl->Renderer, Impl->Frame, nullptr, nullptr);
    SDL_RenderPresent(Impl->Renderer);
}

// Empties the event queue, then looks for a raise request from a later start. It must be called
// regularly, since both the callbacks and the raise request are served only here.
void TWindow::ProcessMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Pads coming and going reach the input devices.
        input::ProcessEvent(e);
        switch (e.type) {
        case SDL_QUIT:
            if (OnClose) OnClose();
            break;
        case SDL_WINDOWEVENT:
            // SDL also sends SDL_QUIT when the last window is closed, so one close can call
            // OnClose twice.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE && OnClose) OnClose();
            break;
        case SDL_KEYDOWN:
            // Keys without a code give 0 and are not reported. Held keys repeat, as SDL's repeat
            // events are not filtered out.
            if (uint16_t vk = VirtualKeyFromSdlKey(e.key.keysym.sym); vk != 0 && OnKeyDown) OnKeyDown(vk);
            break;
        default:
            break;
        }
    }
    if (Instance && Instance->TakeRaiseRequest() && Impl->Window) {
        // A minimized window has to be restored before raising it can bring it into view.
        SDL_RestoreWindow(Impl->Window);
        SDL_RaiseWindow(Impl->Window);
    }
}

// Maps an SDL key code to a Windows virtual key code, or 0 for a key not listed. Left and right
// modifiers share one code, as do both Enter keys.
uint16_t VirtualKeyFromSdlKey(int32_t k) {
    // SDL letter codes are the lower-case characters, so SDLK_c lands on 'C', 67.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint16_t>('0' + (k - SDLK_0));
    // These ranges are contiguous in SDL, so an offset is enough: F5 gives 112 + 4 = 116.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint16_t>(112 + (k - SDLK_F1));
    // Keypad 7 gives 97 + 6 = 103. Keypad 0 follows 9 in SDL's order but comes before 1 in the
    // virtual key codes, so it has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<uint16_t>(97 + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_KP_0:
        return 96;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
    case SDLK_PAUSE:
        return 19;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_SPACE:
        return 32;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return 36;
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_INSERT:
        return 45;
    case SDLK_DELETE:
        return 46;
    default:
        return 0;
    }
}

} // namespace platform
