#include "game/uFieldWindowEvents.h"

#include "core/Folders.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"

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
        w.PrepareText();
        w.Owner = this;
        w.Shown = true;
        w.FaceShown = Face > 0;
        w.NoFrame = Frameless;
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
    lw->Counter = -1;
    return true;
}

render::TGraphicSet* LoadFieldObjectSet() {
    if (!PlayInfo || !PlayInfo->SurfaceBox) return nullptr;
    bool reuse = true;
    render::TGraphicSet* set = PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "map\\object1", reuse);
    if (!reuse && render::LoadFrameTable(*set, core::DataDir + "map\\object1")) set->LoadTextures();
    PlayInfo->SurfaceBox->FillSlot(render::TSetSlot::FieldObjects, set);
    return set;
}

void CloseFieldWindows(TFieldWindows& field) {
    for (TMessageWindow* w : {field.MessageWindow1.get(), field.MessageWindow2.get()}) {
        if (!w) continue;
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

// ---- the demo scene ----

TWindowDemoEvent::TWindowDemoEvent() {
    using rtl::SJ;
    Welcome.Window = 1;
    Welcome.Face = 1;
    Welcome.Name = SJ("案内人");
    Welcome.Lines[1] = SJ("ようこそ、コルヴァルネの町へ。");
    Welcome.Lines[2] = SJ("ここでは\\C窓\\の出し方をお見せします。");
    Welcome.Lines[3] = SJ("\\N名前\\や\\P顔\\、\\S色\\も使えます。");
    Welcome.Lines[4] = SJ("変数１は「$1$」、宿代は %inn です。");

    MoneyTalk.Window = 2;
    MoneyTalk.Face = 2;
    MoneyTalk.Name = SJ("商人");
    MoneyTalk.Lines[1] = SJ("あなたの持ち金はこちら。");
    MoneyTalk.Lines[2] = "%money";
    MoneyTalk.Lines[3] = SJ("決定ボタンで次へどうぞ。");

    Question.Count = 3;
    Question.Cancelable = true;
    Question.Choices[1] = SJ("はい");
    Question.Choices[2] = SJ("いいえ");
    Question.Choices[3] = SJ("もう一度聞く");

    Reply.Window = 1;
    Reply.Name = SJ("案内人");
    Reply.Lines[1] = SJ("お答えありがとう。");

    Treasure.Text = SJ("宝箱から　薬草を見つけた！");
    PlaceName.Text = SJ("デモの町");
    PlaceName.Duration = 120;
}

bool TWindowDemoEvent::Run(TFieldWindows& field) {
    // As a script runs, a finished command lets the next one start in the same frame.
    while (RunStage(field))
        if (++Stage == StageCount) {
            Stage = 0;
            return true;
        }
    return false;
}

bool TWindowDemoEvent::RunStage(TFieldWindows& field) {
    using rtl::SJ;
    switch (Stage) {
    case 0:
        return Welcome.Run(field);
    case 1:
        return MoneyTalk.Run(field);
    case 2:
        // "Ask again" opens the choice anew on the next frame.
        if (!Question.Run(field) || Question.Answer == 3) return false;
        Reply.Lines[2] = Question.Answer == 1   ? SJ("「はい」ですね。")
                         : Question.Answer == 2 ? SJ("「いいえ」ですね。")
                                                : SJ("取り消しましたね。");
        return true;
    case 3:
        return Reply.Run(field);
    case 4:
        CloseFieldWindows(field);
        return true;
    case 5:
        return Treasure.Run(field);
    default:
        return PlaceName.Run(field);
    }
}

} // namespace game
