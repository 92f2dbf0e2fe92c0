/*
 * Restarts the base fixture's scene on a scripted controller and steps it frame by frame. The
 * input helpers only write device state into the script; Frames then begins a script frame and
 * steps the battle on it. Hold and Direction find the device through TheWill, so RemakeBattle must
 * have placed him first.
 */
#include "BattleMenusFixture.h"

#include "audio/uMusic.h"
#include "battle/uBSubManage.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"

namespace kvtest {

void TBattleMenusFixture::SetUp() {
    TBattleFixture::SetUp();
    Battle.reset();
    Form->FormDestroy();
    Form.reset();
    StartScripted("", Seed);
    RemakeBattle();
}

void TBattleMenusFixture::RemakeBattle(int32_t slot) {
    // Emptied first, because the assignment alone would build the new battle while the old one
    // still existed.
    Battle.reset();
    Battle = std::make_unique<battle::TBattleInfo>();
    Battle->Stage = std::make_unique<battle::TBStageInfo>(1, Battle->Fighters);
    Stage = Battle->Stage.get();
    Battle->Request.Stage = 1;
    Battle->Request.EscapeAllowed = 1;
    Battle->Frame = 100;
    TheWill = dynamic_cast<battle::TPlayer_Will*>(Battle->CreatePlayer(1, slot));
    ASSERT_NE(TheWill, nullptr);
    Battle->Players[slot] = TheWill;
    Battle->MemberByCharacter[1] = TheWill;
    Battle->Request.Party[slot].Id = 1;
    TheWill->Position = core::TVec3{300, 0, 100};
    TheWill->Input = game::InputData[slot];
    TheWill->Input->SetMapping(game::PlayInfo->Options.Controllers[slot]);
}

void TBattleMenusFixture::OpenCommandMenu() {
    Battle->OpenCommandMenu(*TheWill);
    Frames(1);
}

void TBattleMenusFixture::Hold(int32_t b, bool down) {
    THeadlessGame::Script->State(TheWill->Input->DeviceNumber).Buttons[size_t(b)] = down;
}

void TBattleMenusFixture::Direction(int32_t digit) {
    platform::input::TDeviceState& s = THeadlessGame::Script->State(TheWill->Input->DeviceNumber);
    platform::input::AxesOfDirection(digit, s.X, s.Y);
}

void TBattleMenusFixture::ReleaseAll() {
    THeadlessGame::Script->ReleaseAll();
}

void TBattleMenusFixture::Frames(int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
        // FramesRun runs on across calls, so the script is not given the same frame number twice.
        THeadlessGame::Script->BeginFrame(++FramesRun);
        Battle->Step();
    }
}

// Takes two battle frames. Without the released one, a second Tap of the same button would look
// like one long hold.
void TBattleMenusFixture::Tap(int32_t b) {
    Hold(b);
    Frames(1);
    Hold(b, false);
    Frames(1);
}

int32_t TBattleMenusFixture::LastSound() const {
    return game::PlayInfo->Music->Channels[0].Sound;
}

void TBattleMenusFixture::ForgetSound() {
    game::PlayInfo->Music->Channels[0].Sound = 0;
}

} // namespace kvtest
