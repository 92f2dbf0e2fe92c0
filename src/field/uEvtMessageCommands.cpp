// The commands that talk to the player through the field's windows: messages, the choice with its branches,
// notices, the wait for a key, the closing of the windows and the place name. A command that waits for the
// player raises its script's Waiting and is run again on the next frame.
#include "field/uEventCommands.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "rtl/SjisText.h"

namespace field {

bool TevtMessage::Execute(TEventSourceManager& script) {
    if (!CurrentMap || !CurrentMap->MessageWindow1 || !CurrentMap->MessageWindow2) return true;
    const bool done = Run(*CurrentMap);
    script.Waiting = !done;
    return done;
}

bool TevtSelect::Execute(TEventSourceManager& script) {
    if (!CurrentBranch) {
        if (!CurrentMap || !CurrentMap->SelectWindow) return true;
        const bool done = Run(*CurrentMap);
        script.Waiting = !done;
        if (!done) return false;
        // Cancelled: no branch, the script goes on after the block.
        if (!Branches.InRange(Answer)) return true;
        CurrentBranch = &Branches[Answer];
        CurrentBranch->ProgramCounter = 0;
    }
    const bool done = CurrentBranch->Run(script.Event);
    if (done) CurrentBranch = nullptr;
    return done;
}

bool TevtNotice::Execute(TEventSourceManager& script) {
    if (!CurrentMap || !CurrentMap->NoticeWindow) return true;
    const bool done = Run(*CurrentMap);
    script.Waiting = !done;
    return done;
}

std::string TevtNotice::ShownText() const {
    if (Text != "battle2result") return Text;
    static const std::string defeated = rtl::SJ("撃破数：");
    return defeated + std::to_string(game::PlayInfo ? game::PlayInfo->Variables[100] : 0);
}

bool TevtWaitKey::Execute(TEventSourceManager&) {
    return game::MainInput && game::MainInput->ButtonPressed(0, 4000);
}

bool TevtCloseWindow::Execute(TEventSourceManager&) {
    if (CurrentMap) game::CloseFieldWindows(*CurrentMap);
    return true;
}

bool TevtLocation::Execute(TEventSourceManager&) {
    if (!CurrentMap) return true;
    game::TFieldLocation place;
    place.Text = Name;
    place.Duration = Duration;
    place.Run(*CurrentMap);
    return true;
}

} // namespace field
