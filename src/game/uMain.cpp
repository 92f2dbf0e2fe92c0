/*
 * Starts, runs and ends the program around one form. FormCreate makes the window, input, sound and
 * device, DDDDInit adds fonts, text writer, play state and controllers, and the application's idle
 * handler then drives the frames. Each idle call waits for its time slot, steps PlayInfo under the
 * guard and closes the form once a halt is requested. The font, writer, input and surface globals
 * point into objects the form owns, so they hold only from DDDDInit until FormDestroy, which must
 * run while the window and device still exist.
 */
#include "game/uMain.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "game/uStateSections.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/Texture.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"
#include "platform/system/IniFile.h"
#include "platform/system/MessageBox.h"
#include "platform/system/SingleInstance.h"
#include "platform/text/TextWriter.h"
#include "platform/window/Bitmap.h"
#include "platform/window/Window.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace game {

using namespace platform::gfx;

// Set at the start of FormCreate and cleared by the destructor, not by FormDestroy.
TfMain* fMain = nullptr;
Surface* BackBufferSurface = nullptr;
DepthSurface* DepthStencilSurface = nullptr;
ViewportRect Viewport;
rtl::Array1<input::TInputData*, 1, 4> InputData;
input::TInputData* MainInput = nullptr;
int32_t MenuController = 1;
platform::text::Font* Font12 = nullptr;
platform::text::Font* Font14 = nullptr;
platform::text::Font* Font16 = nullptr;
platform::text::Font* Font18 = nullptr;
platform::text::Font* Font24 = nullptr;
platform::text::TextWriter* TextWriter = nullptr;
bool ReuseGraphicSets = false;

std::string ApplicationTitle() {
    return rtl::SJ("KORVALUNE [コルヴァルネ]");
}
std::string FormCaption() {
    return "KORVALUNE [v1.1b]";
}

// Throws until FormCreate has set fMain. The device is created further down in FormCreate, so
// callers must come after that point too.
platform::gfx::Device& D3DDevice() {
    if (!fMain) throw rtl::EAccessViolation("no device");
    return fMain->Device();
}

namespace {
// Sixty frames fill 1000 ms: 16, then twenty times 17, 17, 16 (entry 60 closes the table).
constexpr int32_t kFrameIntervals[61] = {16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16,
                                         17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17,
                                         17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17,
                                         16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16};

// The index is the button number, matching the keys "btn0" to "btn7" that LoadConfig reads.
const char* const kButtonDefaults[8] = {"Z", "X", "C", "A", "S", "D", "Q", "W"};

// The error code overload keeps a failed link read from throwing; the path is then empty and the
// fixed name is used.
std::string ExeFileName() {
    std::error_code ec;
    std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    return exe.empty() ? "korvalune" : exe;
}
} // namespace

// Upper-casing first makes "z" and "Z" the same key. Only the first byte counts, so "zx" also
// gives Z.
int32_t KeyLetterToScanCode(std::string_view s) {
    std::string upper = rtl::SjisUpperCase(s);
    return upper.empty() ? 0 : platform::input::DikCodeOfLetter(upper[0]);
}

TfMain::TfMain(TStartOptions options) : Options(std::move(options)) {}

// The comparison keeps a dying form from clearing the pointer of another one created since.
TfMain::~TfMain() {
    if (fMain == this) fMain = nullptr;
}

// fMain is set before anything else because D3DDevice() finds the device through it, and code
// reached from DDDDInit may already ask for it.
void TfMain::FormCreate() {
    fMain = this;
    FullScreen = false;
    ConfigFullScreen = false;
    if (!Options.Headless) {
        MainWindow = std::make_unique<platform::TWindow>();
        if (MainWindow->Open(FormCaption(), ClientWidth, ClientHeight)) {
            MainWindow->GetPosition(WindowLeft, WindowTop);
            MainWindow->OnKeyDown = [this](uint16_t key) { FormKeyDown(key); };
            MainWindow->OnClose = [this] { FormClose(); };
            platform::Application().SetMessageSource(MainWindow.get());
        } else {
            // A failed open does not stop start-up here; Window() then returns null and
            // ProgramMain ends the run with code 1.
            MainWindow.reset();
        }
    }
    // Headless starts read no real devices, so a run depends on its script alone.
    if (!Options.InputBackend) {
        if (Options.Headless)
            PadBackend = std::make_unique<platform::input::TFixedInputBackend>();
        else
            PadBackend = std::make_unique<platform::input::TSdlInputBackend>();
    }
    // A backend from the options wins and stays the caller's. PadBackend is held by the form
    // because only a bare pointer is passed on.
    DDIDEX = std::make_unique<platform::input::TInputDevices>(Options.InputBackend ? Options.InputBackend
                                                                                   : PadBackend.get());
    // The sound component: without a device (headless, or none present) the game runs silent.
    if (!Options.Headless) platform::audio::StartAudioOutput();
    DGCarad = std::make_unique<platform::gfx::Device>(ClientWidth, ClientHeight);
    if (MainWindow) DGCarad->SetPresenter(MainWindow.get());
    // Must be set before DDDDInit: with full screen configured that calls ToggleScreenMode, which
    // returns at once while this is false.
    DeviceReady = true;

    DDDDInit();

    ReuseGraphicSets = false;
    for (int32_t i = 0; i <= 60; ++i)
        FrameTable[i] = kFrameIntervals[i];
    // Attaching the idle handler after start-up also undoes a report's detach: a fatal report raised during
    // start-up then closes the form at the first frame.
    platform::Application().OnIdle = [this](bool& done) { AppIdle(done); };
    platform::Application().IdleAttached = true;
    platform::Application().OnTimer = [this] { tTimerTimer(); };
}

// The order matters. Device, folders, fonts and writer exist before TPlayInfo, whose constructor
// loads data and creates name textures; the screen-mode switch comes near the end because it
// redraws those textures and goes back to the title.
void TfMain::DDDDInit() {
    // Cleared before start-up work can report anything, so a halt raised further down is still set
    // when the first AppIdle looks at it.
    core::HaltRequested = false;
    render::SetDevice(DGCarad.get());
    Setup3D();
    // The new device has its initial blend factors.
    render::CurrentBlendMode = -1;
    BackBufferSurface = DGCarad->GetRenderTarget();
    DepthStencilSurface = DGCarad->GetDepthStencilSurface();
    core::SetFolders(Options.ExeDir.empty() ? platform::ExeFolder() : Options.ExeDir);
    core::ErrorHooks().DumpFolder = core::ExeDir;

    const int32_t cells[5] = {12, 14, 16, 18, 24};
    // Runs parallel to cells. OwnedFonts counts from 1, so i = 3 creates the 18 font in
    // OwnedFonts[4] and points Font18 at it.
    platform::text::Font** fonts[5] = {&Font12, &Font14, &Font16, &Font18, &Font24};
    for (int32_t i = 0; i < 5; ++i) {
        OwnedFonts[i + 1] = platform::text::CreateFont(cells[i]);
        *fonts[i] = OwnedFonts[i + 1].get();
    }
    // The text writer's texture format was probed with a picture of the system archive; textures here are
    // always 32-bit, but the picture is still read so a tree without it fails at start as it did.
    {
        const std::string archive = core::SprDir + "system\\system.spr";
        platform::gfx::Texture probe;
        render::TSpriteArchive system(archive);
        if (!system.LoadTexture(probe, "title-item1")) core::ReportGraphicNotFound(archive, 0);
    }
    OwnedTextWriter = std::make_unique<platform::text::TextWriter>();
    TextWriter = OwnedTextWriter.get();
    TextWriter->SetFont(Font16);

    // Seeded before TPlayInfo is built, so a fixed seed also covers random draws made during its
    // construction.
    rtl::Randomize();
    if (Options.Seed) rtl::RandSeed = *Options.Seed;
    // The constructor stores the object in PlayInfo itself, so the result of new is not kept here;
    // FormDestroy deletes it.
    if (!PlayInfo) new TPlayInfo();
    RegisterStateSections();
    for (int32_t k = 1; k <= 4; ++k) {
        OwnedInputData[k] = std::make_unique<input::TInputData>(DDIDEX.get());
        OwnedInputData[k]->DeviceNumber = k + 1;
        InputData[k] = OwnedInputData[k].get();
    }
    MainInput = InputData[1];
    MenuController = 1;
    LoadConfig();
    LoadSystemFile();
    // FullScreen is still false, so the toggle can only switch it on. Even if the window refuses,
    // the toggle builds a new title, which is why the active child is taken from PlayInfo
    // afterwards.
    if (ConfigFullScreen) ToggleScreenMode();
    PlayInfo->ActiveChild = PlayInfo->Title.get();
}

void TfMain::Setup3D() {
    Setup3DStates();
}

void TfMain::Setup3DStates() {
    render::ApplyFixedStates(*DGCarad);
    Viewport = ViewportRect{0, 0, DGCarad->Width(), DGCarad->Height(), 0.0f, 1.0f};
}

// Waits until the current table interval has passed since the last frame: 16 ms at FrameIndex 0,
// 17 ms at 1. The interval counts from when the previous wait really ended, so a late frame delays
// those after it and is not caught up.
bool TfMain::WaitNextFrame() {
    auto& clock = platform::Clock();
    uint64_t now = clock.NowMs();
    // The first call restarts the window at once: the clock counts from the program's start, so the time the
    // start-up took would otherwise drag the first figure down.
    if (!WindowStarted || static_cast<int64_t>(now) - SecondStart >= 1000) {
        WindowStarted = true;
        // FrameIndex has counted the frames of the window now ending, so 60 frames in a second
        // give 60. The first call publishes 0.
        FramesPerSecond = FrameIndex;
        FrameIndex = 0;
        SecondStart = static_cast<int64_t>(clock.NowMs());
        LastFrameTime64 = static_cast<uint64_t>(SecondStart);
        LastFrameTime = static_cast<uint32_t>(LastFrameTime64);
    }
    // Messages are handled while waiting so the window keeps responding. Closing it here ends the
    // wait early, and AppIdle then returns without stepping a frame.
    while (LastFrameTime64 + static_cast<uint64_t>(FrameTable[FrameIndex]) > clock.NowMs()) {
        platform::Application().ProcessMessages();
        if (platform::Application().IsTerminated()) break;
        clock.Idle();
    }
    LastFrameTime64 = clock.NowMs();
    LastFrameTime = static_cast<uint32_t>(LastFrameTime64);
    // Sixty intervals always fill a second, so the window restarts before entry 60 could be passed; the
    // guard only matters for a clock that stands still.
    if (FrameIndex < 60) FrameIndex += 1;
    return true;
}

void TfMain::AppIdle(bool& done) {
    WaitNextFrame();
    if (platform::Application().IsTerminated()) return;
    core::RunGuarded([] {
        if (PlayInfo) PlayInfo->Step();
    });
    done = false;
    // Runs after the step, when the back buffer holds the finished frame, and before the halt
    // check, so the frame that raised a halt is still passed on.
    if (OnFrameDone) OnFrameDone();
    if (core::HaltRequested) FormClose();
}

// Whichever way it goes, even when full screen is refused, the tail fetches the surfaces again,
// sets the states and returns to the title, so a game in progress is dropped.
void TfMain::ToggleScreenMode() {
    if (!DeviceReady) return;
    const bool offered = MainWindow && MainWindow->FullScreenOffered();
    if (!FullScreen) {
        if (offered) {
            // Kept before the switch because leaving full screen puts the window back at this
            // position.
            MainWindow->GetPosition(WindowLeft, WindowTop);
            MainWindow->SetBusyCursor(true);
            if (MainWindow->SetFullScreen(true)) {
                DGCarad->Reset();
                FullScreen = true;
            }
            MainWindow->SetBusyCursor(false);
        }
    } else if (MainWindow) {
        MainWindow->SetFullScreen(false);
        DGCarad->Reset();
        FullScreen = false;
        MainWindow->SetPosition(WindowLeft, WindowTop);
    }
    // Pointers fetched before a Reset may no longer be valid, so both are read again.
    BackBufferSurface = DGCarad->GetRenderTarget();
    DepthStencilSurface = DGCarad->GetDepthStencilSurface();
    if (MainWindow) MainWindow->ShowCursor(!FullScreen);
    Setup3D();
    render::CurrentBlendMode = -1;
    if (PlayInfo) {
        PlayInfo->RedrawNameTextures();
        PlayInfo->ReturnToTitle();
    }
}

// Takes the first free number: with capture1.bmp present and capture2.bmp absent it writes
// capture2.bmp, and a deleted number is filled again. With all 999 taken, or no folder, nothing is
// written.
void TfMain::SaveScreenshot() {
    const std::string folder = core::ExeDir + "capture";
    if (!platform::ForceDirectories(folder)) return;
    for (int32_t n = 1; n <= 999; ++n) {
        std::string name = folder + "/capture" + std::to_string(n) + ".bmp";
        if (platform::FileExists(name)) continue;
        // The frame is read back from the device: what was drawn last, not what a window system kept.
        platform::SaveBitmap24(DGCarad->BackBuffer(), name);
        return;
    }
}

// A missing key falls back to its default letter. The full-screen wish is only stored here;
// DDDDInit acts on it after the system file is loaded.
void TfMain::LoadConfig() {
    platform::TIniFile ini(core::ExeDir + "config.ini");
    for (int32_t b = 0; b <= 7; ++b) {
        std::string letter = ini.ReadString("keyboard", "btn" + std::to_string(b), kButtonDefaults[b]);
        DDIDEX->SetKeyboardButton(b, KeyLetterToScanCode(letter));
    }
    ConfigFullScreen = ini.ReadBool("window", "fullscreen", false);
}

void TfMain::FormKeyDown(uint16_t key) {
    if (PlayInfo && PlayInfo->ActiveChild) {
        core::RunGuarded([&] { PlayInfo->ActiveChild->KeyDown(key); });
    }
    if (key == 113) SaveScreenshot();
}

// Only hides the window and asks the loop to end, so it can be called from inside a frame; objects
// are freed later by FormDestroy.
void TfMain::FormClose() {
    if (MainWindow) MainWindow->Hide();
    platform::Application().Terminate();
}

// ProgramMain also calls this after a failed or partial FormCreate, so each step must cope with
// objects that were never made. PlayInfo goes while the device is still registered, because its
// screens own textures. The device itself is only detached and dies with the form.
void TfMain::FormDestroy() {
    if (PlayInfo) PlayInfo->ShuttingDown = 1;
    Font12 = Font14 = Font16 = Font18 = Font24 = nullptr;
    for (auto& font : OwnedFonts)
        font.reset();
    TextWriter = nullptr;
    OwnedTextWriter.reset();
    delete PlayInfo;
    PlayInfo = nullptr;
    for (int32_t k = 1; k <= 4; ++k) {
        InputData[k] = nullptr;
        OwnedInputData[k].reset();
    }
    MainInput = nullptr;
    BackBufferSurface = nullptr;
    DepthStencilSurface = nullptr;
    // The handlers captured this form, so they are removed before it can be destroyed.
    platform::Application().OnIdle = nullptr;
    platform::Application().OnTimer = nullptr;
    platform::Application().SetMessageSource(nullptr);
    if (DGCarad) DGCarad->SetPresenter(nullptr);
    MainWindow.reset();
    render::SetDevice(nullptr);
    platform::audio::StopAudioOutput();
}

void TfMain::tTimerTimer() {
    if (PlayInfo) PlayInfo->TickPlayTime();
}

// Returns 0 after a normal run or when another copy was raised, and 1 when start-up fails. The
// instance is declared before the form and so outlives it, holding the single-copy claim until the
// form is gone.
int ProgramMain() {
    platform::TSingleInstance instance(ExeFileName());
    switch (instance.Result()) {
    case platform::TSingleInstance::TResult::OtherRaised:
        return 0;
    case platform::TSingleInstance::TResult::Failed:
        platform::ShowMessageBox(rtl::SJ("起動できません"));
        return 1;
    default:
        break;
    }
    TfMain form{TStartOptions{}};
    try {
        form.FormCreate();
    } catch (const std::exception& e) {
        // The original ended silently here; a line on standard error says why the program did not start.
        std::fprintf(stderr, "start-up failed: %s\n", rtl::SjisToUtf8(e.what()).c_str());
        form.FormDestroy();
        return 1;
    }
    if (!form.Window()) {
        // Without a window nothing could be seen or closed; the window layer has said why on standard error.
        form.FormDestroy();
        return 1;
    }
    // A bare pointer is enough, since FormDestroy frees the window while the instance is still
    // alive.
    form.Window()->Instance = &instance;
    platform::Application().Run();
    form.FormDestroy();
    return 0;
}

} // namespace game
