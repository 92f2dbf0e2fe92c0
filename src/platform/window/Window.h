// The program's one window: a 640 x 480 client area showing the device's frame scaled with its aspect kept,
// full screen on the desktop, key-downs delivered as virtual-key codes, and the close box.
#pragma once

#include "platform/gfx/Device.h"
#include "platform/system/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class TSingleInstance;

class TWindow : public gfx::IPresenter, public IMessageSource {
public:
    TWindow();
    ~TWindow() override;
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Opens the window centred on the screen; false (with a line on standard error) when no display exists. SDL's
    // offscreen and dummy drivers count as none unless SDL_VIDEODRIVER names them.
    bool Open(const std::string& captionSjis, int32_t clientWidth, int32_t clientHeight);
    bool IsOpen() const;
    void SetCaption(const std::string& captionSjis);

    // Full screen is the desktop-sized window with the frame scaled to fit, so it is always offered.
    bool FullScreenOffered() const { return IsOpen(); }
    bool SetFullScreen(bool fullScreen);
    void ShowCursor(bool show);
    void SetBusyCursor(bool busy);
    void GetPosition(int32_t& left, int32_t& top) const;
    void SetPosition(int32_t left, int32_t top);
    void Hide();

    void PresentFrame(const gfx::Surface& frame) override;
    void ProcessMessages() override;

    // A key-down with its virtual-key code (repeats included, as the system sends them).
    std::function<void(uint16_t key)> OnKeyDown;
    // The close box or the system's close key.
    std::function<void()> OnClose;
    // Requests of later starts to show this window.
    TSingleInstance* Instance = nullptr;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

// Virtual-key code of an SDL key code; 0 for keys the game has no code for.
uint16_t VirtualKeyFromSdlKey(int32_t sdlKeycode);

} // namespace platform
