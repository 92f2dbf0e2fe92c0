#include "HeadlessRun.h"

#include "core/uError.h"
#include "core/uStateDump.h"
#include "game/uMain.h"
#include "platform/gfx/Png.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"
#include "rtl/Exceptions.h"

#include <chrono>
#include <exception>
#include <optional>

namespace kvrun {

namespace {
// Delivers the script's key-downs of the coming frame from inside the pacer's wait, where the window's
// messages would arrive.
class TScriptMessages : public platform::IMessageSource {
public:
    TScriptMessages(game::TfMain& form, platform::input::TScriptedInputBackend* script) : Form(form), Script(script) {}

    void ProcessMessages() override {
        if (!Script || Delivered == NextFrame) return;
        Delivered = NextFrame;
        Script->BeginFrame(NextFrame);
        for (int32_t key : Script->KeyDowns())
            Form.FormKeyDown(static_cast<uint16_t>(key));
    }

    int64_t NextFrame = 1;

private:
    game::TfMain& Form;
    platform::input::TScriptedInputBackend* Script;
    int64_t Delivered = 0;
};
} // namespace

TRunResult RunHeadless(const TRunOptions& options) {
    platform::TVirtualClock clock;
    platform::SetClock(&clock);
    auto& app = platform::Application();
    app.Restart();
    app.IdleAttached = true;

    TRunResult result;
    // What stopped the run with an error (a bad script, an output that cannot be written), raised again once the
    // game is shut down and the clock put back.
    std::exception_ptr failure;
    auto start = std::chrono::steady_clock::now();
    try {
        std::optional<platform::input::TScriptedInputBackend> script;
        if (!options.InputScript.empty()) script.emplace(platform::input::TInputScript::Load(options.InputScript));
        game::TfMain form(game::TStartOptions{options.DataTree, true, script ? &*script : nullptr, options.Seed});
        TScriptMessages messages(form, script ? &*script : nullptr);
        form.OnFrameDone = [&] {
            ++result.Frames;
            messages.NextFrame = result.Frames + 1;
            // Raised outside the frame guard: an output that cannot be written ends the loop.
            if (auto png = options.Pngs.find(result.Frames); png != options.Pngs.end())
                platform::gfx::WritePng(png->second, form.Device().BackBuffer(), false);
            if (auto dump = options.Dumps.find(result.Frames); dump != options.Dumps.end())
                if (!platform::WriteFileAtomic(dump->second, core::StateDump().Text()))
                    throw rtl::EInOutError("Cannot write the state dump " + dump->second);
            if (result.Frames >= options.Frames) app.Terminate();
        };
        try {
            form.FormCreate();
            app.SetMessageSource(&messages);
            app.Run();
        } catch (...) {
            failure = std::current_exception();
        }
        result.FramesPerSecond = form.FramesPerSecond;
        if (core::HaltRequested)
            result.Stop = TRunResult::TStop::FatalReport;
        else if (result.Frames < options.Frames)
            result.Stop = TRunResult::TStop::GameClosed;
        form.FormDestroy();
    } catch (...) {
        failure = std::current_exception();
    }
    result.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.VirtualMs = clock.NowMs();
    platform::SetClock(nullptr);
    if (failure) std::rethrow_exception(failure);
    return result;
}

} // namespace kvrun
