// The field windows' section of the state dump: what the event commands show and the inn's price.
#include "field/uFieldState.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"

#include <string>

namespace field {

// Nothing is written without a play record and a loaded map, so even the inn's price is then
// absent from the dump.
void WriteWindowState(core::TStateWriter& out) {
    const game::TPlayInfo* play = game::PlayInfo;
    const TMapInfo* map = play ? play->Map.get() : nullptr;
    if (!map) return;
    int32_t n = 0;
    for (const game::TMessageWindow* w : {map->MessageWindow1.get(), map->MessageWindow2.get()}) {
        // The number advances before the null test, so the second window keeps the prefix
        // "window.msg2." even when the first window is absent.
        const std::string k = "window.msg" + std::to_string(++n) + ".";
        if (!w) continue;
        out.Add(k + "shown", w->Shown ? 1 : 0);
        out.Add(k + "bound", w->Owner ? 1 : 0);
        out.Add(k + "brightness", w->Brightness);
        out.Add(k + "face", w->FaceShown ? 1 : 0);
    }
    if (const game::TSelectWindow* sw = map->SelectWindow.get()) {
        out.Add("window.select.open", sw->Open ? 1 : 0);
        out.Add("window.select.cursor", sw->Cursor);
        out.Add("window.select.count", sw->Count);
    }
    if (const game::TNoticeWindow* nw = map->NoticeWindow.get()) out.Add("window.notice.active", nw->Active ? 1 : 0);
    if (const game::TLocationWindow* lw = map->LocationWindow) out.Add("window.location.shown", lw->Shown ? 1 : 0);
    // The price comes from the play record and not from a window, so it is written even when none
    // of the windows exist.
    out.Add("inn.price", play->InnPrice);
}

} // namespace field
