#include "HeadlessRun.h"

#include "core/uError.h"
#include "game/uMain.h"
#include "platform/gfx/Png.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"

#include <chrono>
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

    std::optional<platform::input::TScriptedInputBackend> script;
    if (!options.InputScript.empty()) script.emplace(platform::input::TInputScript::Load(options.InputScript));

    TRunResult result;
    auto start = std::chrono::steady_clock::now();
    {
        game::TfMain form(game::TStartOptions{options.DataTree, true, script ? &*script : nullptr});
        TScriptMessages messages(form, script ? &*script : nullptr);
        form.OnFrameDone = [&] {
            ++result.Frames;
            messages.NextFrame = result.Frames + 1;
            if (auto png = options.Pngs.find(result.Frames); png != options.Pngs.end())
                platform::gfx::WritePng(png->second, form.Device().BackBuffer(), false);
            if (result.Frames >= options.Frames) app.Terminate();
        };
        form.FormCreate();
        app.SetMessageSource(&messages);
        app.Run();
        result.FramesPerSecond = form.FramesPerSecond;
        result.Halted = core::HaltRequested;
        form.FormDestroy();
    }
    result.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.VirtualMs = clock.NowMs();
    platform::SetClock(nullptr);
    return result;
}

} // namespace kvrun
