/*
 * Runs field event commands through windows they share. On its first run a message, choice or
 * notice command fills its window and stores itself as the window's Owner; the window's Input
 * later sets Done on that owner, and the next run releases the window and answers true. A first
 * run is recognised by Owner being another command or null, so Owner must be cleared at the end,
 * or running the same command again would skip the setup. The place-name command binds nothing and
 * finishes at once.
 */
#include "game/uFieldWindowEvents.h"

#include "core/Folders.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurfaceSets.h"

namespace game {

namespace {
constexpr int32_t OpeningInputDelay = 20;
constexpr uint8_t Lit = 255, Dimmed = 160;
} // namespace

bool TFieldMessage::Run(TFieldWindows& field) {
    TMessageWindow& w = field.MessageWindowFor(Window);
    TMessageWindow& other = field.MessageWindowFor(Window == 2 ? 1 : 2);
    w.Brightness = Lit;
    other.Brightness = Dimmed;
    if (w.Owner != this) {
        for (int32_t i = 1; i <= TMessageWindow::LineCount; ++i)
            w.Lines[i] = Lines[i];
        w.Name = Name;
        w.NameLength = int32_t(Name.size());
        // PrepareText expands and renders Lines and Name, so both must be copied in first.
        w.PrepareText();
        w.Owner = this;
        w.Shown = true;
        w.FaceShown = Face > 0;
        w.NoFrame = Frameless;
        // The increment below makes this 0 on the binding run. With a Duration of 3, the runs at
        // 0, 1 and 2 drop any press, and the fourth can end the message.
        Shown = -1;
        if (w.FaceShown) w.SetFace(Face);
        field.CurrentMessageWindow = &w;
        w.InputDelay = OpeningInputDelay;
        Done = false;
    }
    ++Shown;
    if (Shown < Duration) {
        // A press during the least display time is dropped.
        Done = false;
        w.PromptOn = false;
    } else if (AutoClose) {
        Done = true;
        w.PromptOn = false;
    } else {
        w.PromptOn = w.MoneyWindow == nullptr;
    }
    if (Done) {
        // Only the binding ends here; Shown stays set, and CloseFieldWindows is what clears it.
        w.Owner = nullptr;
        field.CurrentMessageWindow = nullptr;
    }
    return Done;
}

bool TFieldSelect::Run(TFieldWindows& field) {
    TSelectWindow& sw = *field.SelectWindow;
    if (sw.Owner != this) {
        for (int32_t i = 1; i <= TSelectWindow::MaxChoices; ++i)
            sw.Choices[i] = Choices[i];
        sw.Count = Count;
        sw.PrepareChoices();
        sw.Cursor = 1;
        sw.Owner = this;
        sw.Open = true;
        sw.Shown = true;
        Done = false;
        // The press that led here must be let go before it can choose.
        if (MainInput) MainInput->ResetButtons();
        sw.InputDelay = OpeningInputDelay;
    }
    if (!Done) return false;
    sw.Owner = nullptr;
    sw.Open = false;
    sw.Shown = false;
    // Cursor is the chosen line, or 0 if Input cancelled.
    Answer = sw.Cursor;
    return true;
}

bool TFieldNotice::Run(TFieldWindows& field) {
    TNoticeWindow& nw = *field.NoticeWindow;
    nw.Brightness = Lit;
    if (nw.Owner != this) {
        nw.Text = ShownText();
        nw.SetText(false);
        nw.Owner = this;
        nw.Shown = true;
        nw.Active = true;
        Shown = -1;
        Done = false;
    }
    ++Shown;
    if (Shown < Duration)
        Done = false;
    else if (AutoClose)
        Done = true;
    if (!Done) return false;
    nw.Shown = false;
    nw.Active = false;
    nw.Owner = nullptr;
    return true;
}

bool TFieldLocation::Run(TFieldWindows& field) {
    TLocationWindow* lw = field.LocationWindow;
    if (!lw) return true;
    lw->Brightness = Lit;
    lw->Text = Text;
    lw->SetText(true);
    lw->Shown = true;
    lw->Active = true;
    lw->Duration = Duration;
    // The window's first Update raises this to 0, so the full Duration is drawn.
    lw->Counter = -1;
    return true;
}

render::TGraphicSet* LoadFieldObjectSet() {
    if (!PlayInfo || !PlayInfo->SurfaceBox) return nullptr;
    bool reuse = true;
    render::TGraphicSet* set = PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "map\\object1", reuse);
    // Only a set new to the cache is loaded, and its textures only once its frame table has been
    // read.
    if (!reuse && render::LoadFrameTable(*set, core::DataDir + "map\\object1")) set->LoadTextures();
    PlayInfo->SurfaceBox->FillSlot(render::TSetSlot::FieldObjects, set);
    return set;
}

void CloseFieldWindows(TFieldWindows& field) {
    for (TMessageWindow* w : {field.MessageWindow1.get(), field.MessageWindow2.get()}) {
        if (!w) continue;
        // Done must be set while Owner still points to the command.
        if (w->Owner) w->Owner->Done = true;
        w->Owner = nullptr;
        w->Shown = false;
    }
    field.CurrentMessageWindow = nullptr;
    if (TNoticeWindow* nw = field.NoticeWindow.get()) {
        if (nw->Owner) nw->Owner->Done = true;
        nw->Owner = nullptr;
        nw->Shown = false;
        nw->Active = false;
    }
}

} // namespace game
