// The main form and the frame loop: start-up in its order, the frame pacer, one frame per idle call inside
// the exception guard, the screen-mode switch, screenshots, "config.ini", and shut-down in its order.
#pragma once

#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "platform/input/InputDevices.h"
#include "rtl/Array1.h"
#include "rtl/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class TWindow;
class TSingleInstance;
namespace text {
class Font;
class TextWriter;
} // namespace text
} // namespace platform

namespace game {

// How the program is started: a real window, or headless for the runner and the tests.
struct TStartOptions {
    // Folder of the data tree; empty for the executable's own folder.
    std::string ExeDir;
    // No window and no presentation; frames still run and the back buffer can be read.
    bool Headless = false;
    // Where the controllers' states come from instead of the keyboard and pads (not owned); the headless
    // runner passes its script here.
    platform::input::IInputBackend* InputBackend = nullptr;
    // The random generator's state set after the start-up Randomize, so a run can be repeated; none keeps the
    // clock's seed.
    std::optional<uint32_t> Seed = std::nullopt;
};

class TfMain : public rtl::TObject {
public:
    explicit TfMain(TStartOptions options);
    ~TfMain() override;
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    // The form's events.
    void FormCreate();
    void FormDestroy();
    void FormKeyDown(uint16_t key);
    void FormClose();
    void tTimerTimer();
    void DDDDInit();

    void AppIdle(bool& done);
    bool WaitNextFrame();
    void Setup3D();
    void Setup3DStates();
    void ToggleScreenMode();
    void SaveScreenshot();
    void LoadConfig();

    platform::gfx::Device& Device() { return *DGCarad; }
    platform::input::TInputDevices& InputComponent() { return *DDIDEX; }
    platform::TWindow* Window() { return MainWindow.get(); }

    uint32_t LastFrameTime = 0;
    int64_t SecondStart = 0;
    int32_t WindowLeft = 0, WindowTop = 0;
    bool FullScreen = false;
    bool DeviceReady = false;
    rtl::Array1<int32_t, 0, 60> FrameTable;
    bool ConfigFullScreen = false;
    int32_t FrameIndex = 0;
    int32_t FramesPerSecond = 0;

    // Called after every frame the idle handler ran (the headless runner counts and captures frames here).
    std::function<void()> OnFrameDone;

    static constexpr int32_t ClientWidth = 640;
    static constexpr int32_t ClientHeight = 480;

private:
    // The loop's clock is 64 bits wide, so the pacer never meets a wrapped value.
    uint64_t LastFrameTime64 = 0;
    // The first pacer call has restarted the measuring window.
    bool WindowStarted = false;

    TStartOptions Options;
    std::unique_ptr<platform::input::IInputBackend> PadBackend;
    std::unique_ptr<platform::input::TInputDevices> DDIDEX;
    std::unique_ptr<platform::gfx::Device> DGCarad;
    rtl::Array1<std::unique_ptr<platform::text::Font>, 1, 5> OwnedFonts;
    std::unique_ptr<platform::text::TextWriter> OwnedTextWriter;
    rtl::Array1<std::unique_ptr<input::TInputData>, 1, 4> OwnedInputData;
    std::unique_ptr<platform::TWindow> MainWindow;
};

// The entry point: one running copy, then the main form and its message loop.
int ProgramMain();

// The DirectInput key code of the letter S begins with (A 30 ... Z 44); 0 for anything else.
int32_t KeyLetterToScanCode(std::string_view s);

extern TfMain* fMain;
// The device every drawing routine uses (the main form's).
platform::gfx::Device& D3DDevice();

extern platform::gfx::Surface* BackBufferSurface;
extern platform::gfx::DepthSurface* DepthStencilSurface;
extern platform::gfx::ViewportRect Viewport;
// One input object per controller (device numbers 2..5); MainInput is controller 1's, which the field, the
// title and the windows read.
extern rtl::Array1<input::TInputData*, 1, 4> InputData;
extern input::TInputData* MainInput;
extern int32_t MenuController;
// The five fonts ("ＭＳ ゴシック" in the original) by cell height, and the writer that renders text into textures.
extern platform::text::Font* Font12;
extern platform::text::Font* Font14;
extern platform::text::Font* Font16;
extern platform::text::Font* Font18;
extern platform::text::Font* Font24;
extern platform::text::TextWriter* TextWriter;
extern bool ReuseGraphicSets;

// The application title the single-instance rule looks for, and the form's caption (Shift-JIS).
std::string ApplicationTitle();
std::string FormCaption();

} // namespace game
