// The battle event list and its commands that speak, keep flags, branch, play sound, fade and move fighters.
#include "battle/uBattleEventScript.h"

#include "audio/uMusic.h"
#include "battle/uBChr.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"

namespace battle {

namespace {
constexpr uint8_t Lit = 255, Dimmed = 192;

audio::TMusicInfo* Music() {
    return game::PlayInfo ? game::PlayInfo->Music.get() : nullptr;
}
} // namespace

// Runs commands back to back until one returns false or leaves Stop set. The counter then stays on
// that command, which is executed again on the next call: if the second of three waits, the first
// is not repeated. An empty list or a counter outside it counts as finished.
bool TBEventSourceManager::Run() {
    const auto count = int32_t(Commands.size());
    if (ProgramCounter < 0 || ProgramCounter >= count) return true;
    for (;;) {
        if (!Commands[size_t(ProgramCounter)]->Execute(*this) || Stop) return false;
        if (++ProgramCounter >= count) return true;
    }
}

// Called again on each pass until it returns true. Any Window value other than 2 means window 1.
bool TBevtMessage::Execute(TBEventSourceManager& manager) {
    TBattleInfo* battle = BattleInfo;
    game::TMessageWindow* w = battle ? battle->MessageWindows[Window == 2 ? 2 : 1] : nullptr;
    // A battle without a map scene has no windows to speak in.
    if (!w) return true;
    w->Brightness = Lit;
    if (game::TMessageWindow* other = battle->MessageWindows[Window == 2 ? 1 : 2]) other->Brightness = Dimmed;
    // The window belongs to another message or to none, so this is the first pass: the text is
    // loaded once and later passes only count.
    if (w->BattleOwner != this) {
        for (int32_t i = 1; i <= game::TMessageWindow::LineCount; ++i)
            w->Lines[i] = Lines[i];
        w->Name = Name;
        w->NameLength = int32_t(Name.size());
        w->PrepareText();
        w->BattleOwner = this;
        w->Shown = true;
        w->FaceShown = Face > 0;
        if (w->FaceShown) w->SetFace(Face);
        // The increment below makes the first pass count as 0. With Wait 30, passes 0 to 29 hold
        // the text, and from pass 30 it closes by itself or shows the prompt.
        Shown = -1;
        battle->ActiveMessage = w;
        Done = false;
    }
    ++Shown;
    if (Shown < Wait) {
        // A confirm during the least display time is dropped.
        Done = false;
        w->PromptOn = false;
    } else if (AutoClose) {
        Done = true;
        w->PromptOn = false;
    } else {
        w->PromptOn = true;
    }
    // Stop holds the list on this message and must be cleared on the last pass, or Run would not
    // move on.
    manager.Stop = Done ? 0 : 1;
    if (Done) {
        // The window keeps showing the text until another message takes it or the event ends.
        w->BattleOwner = nullptr;
        battle->ActiveMessage = nullptr;
    }
    return Done;
}

// Writes the flags the monitors read: operation 1 on flag 1, for example, makes monitor 1 stop
// asking for its event. An invalid flag number is skipped without holding up the list.
bool TBevtSwitch::Execute(TBEventSourceManager&) {
    if (!BattleInfo || !BattleInfo->EventInfo || Flag < 1 || Flag > BattleFlagCount) return true;
    uint8_t& flag = BattleInfo->EventInfo->Flags[Flag];
    switch (Operation) {
    case 0:
        flag = 0;
        break;
    case 1:
        flag = 1;
        break;
    case 2:
        flag = flag ? 0 : 1;
        break;
    default:
        break;
    }
    return true;
}

bool TBevtAlter::Holds() const {
    const game::TPlayInfo* play = game::PlayInfo;
    if (!play) return false;
    switch (Kind) {
    case 1:
        if (!play->Switches.InRange(A)) return false;
        return (B == 0 && !play->Switches[A]) || (B == 1 && play->Switches[A]);
    case 2: {
        // An item not in the box, or an id out of range, counts as 0 held, so "at most B" holds
        // for it when B is 0.
        const int32_t slot = A >= 1 && A <= core::TItemBoxObject::MaxItemId ? play->ItemBox.FindSlot(A) : 0;
        const int32_t n = slot > 0 ? play->ItemBox.Slots[slot].Count : 0;
        return (C == 0 && n == B) || (C == 1 && n <= B) || (C == 2 && n >= B);
    }
    default:
        return false;
    }
}

bool TBevtAlter::Execute(TBEventSourceManager&) {
    // The condition is tested once, on entry. The branch may run over many passes and change the
    // very switch it was chosen by, so the choice is kept until the branch ends; clearing it lets
    // the next visit test afresh.
    if (!ActiveBranch) {
        ActiveBranch = Holds() ? &Branches[1] : &Branches[2];
        ActiveBranch->Reset();
    }
    if (!ActiveBranch->Run()) return false;
    ActiveBranch = nullptr;
    return true;
}

bool TBevtBGM::Execute(TBEventSourceManager&) {
    if (audio::TMusicInfo* music = Music()) {
        if (Song == 0)
            music->StopBGM();
        else
            music->PlayBGM(Song);
    }
    return true;
}

bool TBevtSound::Execute(TBEventSourceManager&) {
    audio::TMusicInfo* music = Music();
    if (!music || !music->Waves.InRange(Sound)) return true;
    // Only a wave loaded for this one sound is freed again; one that was already loaded stays for
    // its other users.
    const bool loadedHere = !music->Waves[Sound];
    if (loadedHere) music->LoadWave(Sound);
    music->PlaySound(Sound, 0);
    // The channel keeps the wave it plays; the slot is emptied again.
    if (loadedHere) music->FreeWave(Sound);
    return true;
}

bool TBevtFadeOut::Execute(TBEventSourceManager&) {
    // Only starts the fade; the list goes on at once, so a script that should wait needs a waiting
    // command after it.
    if (TBattleInfo* battle = BattleInfo) {
        battle->FadeRunning = 1;
        battle->FadeKind = Kind;
        battle->FadeTarget = Alpha;
        battle->FadeStep = Step;
    }
    return true;
}

bool TBevtRunScript::Execute(TBEventSourceManager&) {
    TBattleInfo* battle = BattleInfo;
    if (!battle) return true;
    TBCharaObject* fighter = nullptr;
    if (Side == 1 && Slot >= 1 && Slot <= 4)
        fighter = battle->Players[Slot];
    else if (Side == 2 && Slot >= 1 && Slot <= 32)
        fighter = battle->Enemies[Slot];
    // A side or slot out of range, or an empty slot, skips the command.
    if (!fighter) return true;
    fighter->Visible = true;
    fighter->SetAction(Action, 0);
    return true;
}

bool TBevtWaitKey::Execute(TBEventSourceManager&) {
    // Without MainInput this stays false and the list keeps waiting.
    return game::MainInput && game::MainInput->ButtonPressed(0, 4000);
}

bool TBevtRunLimit::Execute(TBEventSourceManager&) {
    // With Frames 3, three passes wait and the fourth goes on. The counter is then cleared so that
    // the command can be used again.
    if (Counter < Frames) {
        ++Counter;
        return false;
    }
    Counter = 0;
    return true;
}

bool TBevtCloseWindow::Execute(TBEventSourceManager&) {
    TBattleInfo* battle = BattleInfo;
    if (!battle) return true;
    for (game::TMessageWindow* w : battle->MessageWindows) {
        if (!w) continue;
        // Lets a message still holding the window finish on its next pass, unless its least
        // display time is still running, which drops Done.
        if (w->BattleOwner) w->BattleOwner->Done = true;
        w->Shown = false;
    }
    return true;
}

} // namespace battle
