// The event pass of the field scene: reading the map's event file, choosing the events' pages, testing their
// triggers and running one event's script at a time; and the actors that object numbers name.
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "core/uGeometry.h"
#include "field/uEventFile.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "rtl/Numeric.h"

namespace field {

// Both tables are emptied before the path is tried, so a map whose file yields no reader is left
// without events and scripts.
void TMapInfo::LoadEventFile(const std::string& path) {
    // The old events went with the actors; their scripts go now.
    Events.Fill(nullptr);
    for (auto& script : Scripts)
        script.reset();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return;
    core::TErrorScope scope(this, "LoadEventFile", core::DataFileErrorMessage());
    ReadEventFile(*this, *file);
}

void TMapInfo::RefreshEventPages() {
    for (TEventObject* e : Events)
        if (e) e->SelectPage();
}

// The flags are tried in order, and one that claims -1 answers for it even with null, so -1 then
// never falls through to follower 1. Without flags, 5 is Events[5], 0 the player and -3
// Followers[3]; numbers above 256 or below -12 give null.
TCharaObject* TMapInfo::ActorOfNumber(int32_t n, const TActorNumbering& how) const {
    if (how.FollowersOnly) return n >= 1 && n <= 12 ? Followers[n] : nullptr;
    if (n == -1 && how.MinusOneRunningEvent)
        return RunningEvent >= 1 && RunningEvent <= 256 ? Events[RunningEvent] : nullptr;
    if (n == -1 && how.MinusOneShip) return WorldMap == this ? WorldMap->Ship : nullptr;
    if (n >= 1) return n <= 256 ? Events[n] : nullptr;
    if (how.EventsOnly) return nullptr;
    if (n == 0) return Player;
    return n >= -12 ? Followers[-n] : nullptr;
}

namespace {

core::TPoint Rounded(const core::TVec3& p) {
    return core::TPoint{int32_t(rtl::Round(p.X)), int32_t(rtl::Round(p.Y))};
}

// The offset of the point the player reaches for, by facing: `straight` on an axis, `diagonal` on both.
core::TPoint Reach(uint32_t facing, int32_t straight, int32_t diagonal) {
    // Facings follow the number pad with Y growing downwards, so 2 adds to Y and 8 takes from it.
    // Other values, 5 included, give no offset.
    switch (facing) {
    case 2:
        return {0, straight};
    case 8:
        return {0, -straight};
    case 4:
        return {-straight, 0};
    case 6:
        return {straight, 0};
    case 1:
        return {-diagonal, diagonal};
    case 3:
        return {diagonal, diagonal};
    case 7:
        return {-diagonal, -diagonal};
    case 9:
        return {diagonal, -diagonal};
    default:
        return {0, 0};
    }
}

core::TPoint Offset(core::TPoint p, core::TPoint d) {
    return core::TPoint{p.X + d.X, p.Y + d.Y};
}

// The rectangle from the event's rounded position over its trigger size.
core::TRect TriggerRect(const TEventObject& e) {
    const core::TPoint at = Rounded(e.Position);
    return core::TRect{at.X, at.Y, at.X + e.TriggerWidth, at.Y + e.TriggerHeight};
}

void HideMessageWindows(TMapInfo& map) {
    for (game::TMessageWindow* w : {map.MessageWindow1.get(), map.MessageWindow2.get()}) {
        if (!w) continue;
        // The owner is marked done while the window still points to it.
        if (w->Owner) w->Owner->Done = true;
        w->Owner = nullptr;
        w->Shown = false;
    }
}

} // namespace

// Player must be set, which UpdateEvents tests before calling. The trigger kind decides first; the
// page's direction condition is then applied to whichever kind said yes.
bool TMapInfo::EventTriggered(const TEventObject& e, const TEventPage& p) const {
    const TCharaObject& player = *Player;
    const bool sameLayer = e.Layer == player.Layer;
    bool triggered = false;
    switch (p.Trigger) {
    case 0:
        if (!ActionPressed || !sameLayer) break;
        if (e.Shape == ShapeRectangle) {
            // The reach grows with the player's radius: 12 gives 16 straight ahead and
            // Round(11.312) = 11 on each axis for a diagonal, nearly the same distance.
            const int32_t r = player.ShapeRadius + 4, d = int32_t(rtl::Round(r * 0.707L));
            const core::TPoint at = Offset(Rounded(player.Position), Reach(player.Direction, r, d));
            triggered = core::PointInRect(at, e.PlacedShapeRect());
        } else if (e.Shape == ShapeCircle) {
            const float px = player.Position.X, py = player.Position.Y, ex = e.Position.X, ey = e.Position.Y;
            // Nearness is not enough: the event must also lie in the sector the player faces.
            triggered = core::Distance2D(px, py, ex, ey) < 24.0f &&
                        core::InFacingSector(uint8_t(player.Direction), core::AngleBetween(px, py, ex, ey));
        } else {
            const core::TPoint at = Offset(Rounded(player.Position), Reach(player.Direction, 4, 3));
            triggered = core::PointInRect(at, TriggerRect(e));
        }
        break;
    case 1:
        triggered = sameLayer && e.BumpedActor == &player;
        break;
    case 2:
        triggered = sameLayer && core::PointInRect(Rounded(player.Position), TriggerRect(e));
        break;
    case 3:
        // Neither layer nor position matters here, only the direction condition below.
        triggered = true;
        break;
    default:
        break;
    }
    return triggered && core::DirectionNear(uint8_t(player.Direction), p.DirectionCondition);
}

TEventSourceManager* TMapInfo::RunningScript() const {
    TEventObject* e = Events.InRange(RunningEvent) ? Events[RunningEvent] : nullptr;
    // RunningPage was noted when the script began, so an event whose active page changes midway
    // goes on with the script it started.
    const TEventPage* page =
        e && RunningPage >= 1 && RunningPage <= TEventObject::MaxPages ? e->Pages[RunningPage].get() : nullptr;
    return page && Scripts.InRange(page->Script) ? Scripts[page->Script].get() : nullptr;
}

void TMapInfo::UpdateEvents() {
    if (Loading) return;
    // The running script goes on; an event, page or script that is gone ends it.
    if (RunningEvent > 0) {
        TEventObject* e = Events.InRange(RunningEvent) ? Events[RunningEvent] : nullptr;
        TEventSourceManager* script = RunningScript();
        // Run answers true once the script has ended; only then is the next event free to start
        // and the player's base speed restored.
        if (!script || script->Run(e)) {
            RunningEvent = 0;
            if (Player) Player->Speed = Player->BaseSpeed;
        }
    }
    RefreshEventPages();

    // The flags are all settled before the loop below starts a script, so what one script does
    // cannot alter which events count as triggered in this pass.
    for (int32_t i = 1; i <= 256; ++i) {
        TriggerFlags[i] = 0;
        const TEventObject* e = Events[i];
        const TEventPage* p = e ? e->Page() : nullptr;
        if (p && Player) TriggerFlags[i] = EventTriggered(*e, *p) ? 1 : 0;
    }

    if (RunningEvent == 0) {
        // Lower numbers go first. With events 3 and 7 triggered, 7 starts in the same pass if 3
        // ends at once; if 3 has to wait, the loop breaks and 7 is judged afresh in a later pass.
        for (int32_t i = 1; i <= 256; ++i) {
            if (!TriggerFlags[i]) continue;
            TEventObject& e = *Events[i];
            const TEventPage& p = *e.Page();
            // An object plays its action 1 once.
            if (e.ObjectEvent && e.Action != 1 && p.FacingMode != 2) e.SetAction(1, 0);
            RunningPage = e.ActivePage;
            // A page naming a script the file lacks starts nothing, as script 0 does.
            TEventSourceManager* script = Scripts.InRange(p.Script) ? Scripts[p.Script].get() : nullptr;
            if (!script) {
                TriggerFlags[i] = 0;
                continue;
            }
            RunningEvent = i;
            if (p.Trigger != 3 && e.Graphic > 0 && !e.ObjectEvent && p.FacingMode < 2 && Player)
                e.Direction =
                    core::DirectionFromPoints(e.Position.X, e.Position.Y, Player->Position.X, Player->Position.Y);
            script->ProgramCounter = 0;
            if (!p.KeepMoving && Player) Player->Velocity.X = Player->Velocity.Y = 0;
            if (!script->Run(&e)) break;
            RunningEvent = 0;
            TriggerFlags[i] = 0;
        }
    }

    // While nothing runs, each pass resets this state, so a script's block on input cannot outlast
    // the script.
    if (RunningEvent == 0) {
        HideMessageWindows(*this);
        InputBlocked = false;
        FollowPlayer = 1;
        EventMusic = -1;
    }
    // Cleared after the scripts have run, so an abort raised in this pass cannot cut short one run
    // in the next.
    ScriptAbort = false;
    if (EventMonitor) EventMonitor->Check();
}

} // namespace field
