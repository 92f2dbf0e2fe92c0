// The one-off programs: the object events shown again, the training screen, the record window, the song stopped,
// event 3 stopped, character 3's experience and event 10 drawn wide.
#include "field/uEvtProgramGroups.h"

#include "audio/uMusic.h"
#include "field/uEventCommands.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uTraining.h"

namespace field {

bool ProgramShowObjectEvents() {
    TMapInfo* map = CurrentMap;
    if (!map) return true;
    for (TEventObject* e : map->Events)
        if (e && e->Page() && e->ObjectEvent) {
            e->Visible = true;
            e->SetAction(0, 0);
        }
    return true;
}

// The screen takes the game over on the first run; the first run after it has closed completes.
bool ProgramTraining(TevtRunProgram& command) {
    if (command.Started) {
        command.Started = false;
        return true;
    }
    if (!menu::OpenTraining()) return true;
    command.Started = true;
    return false;
}

bool ProgramRecordWindow() {
    TMapInfo* map = CurrentMap;
    if (!map) return true;
    if (!map->PlayInfoWindow) map->PlayInfoWindow = std::make_unique<game::TPlayInfoWindow>(200, 80);
    if (map->PlayInfoWindow->Active) return false;
    map->PlayInfoWindow.reset();
    return true;
}

bool ProgramStopSong() {
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->StopBGM();
    return true;
}

bool ProgramStopEventThree() {
    if (TMapInfo* map = CurrentMap; map && map->Events[3])
        if (TEventPage* page = map->Events[3]->Page()) page->MoveKind = 3;
    return true;
}

bool ProgramTrainCharacterThree() {
    if (game::PlayInfo && game::PlayInfo->Characters[3]) game::PlayInfo->Characters[3]->AddExperience(10000);
    return true;
}

bool ProgramWidenEventTen() {
    if (TMapInfo* map = CurrentMap; map && map->Events[10]) map->Events[10]->ScaleX = 40.0f;
    return true;
}

} // namespace field
