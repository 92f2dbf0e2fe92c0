// The battle menus' fixture: the battle fixture's bare scene, restarted on a scripted controller backend so that the
// battle's member and the camp screens it opens read one controller, with Will in a party slot on his party
// slot's controller and the battle past its first 60 frames.
#pragma once

#include "BattleFixture.h"

#include "battle/cast/uBPlayer1.h"
#include "platform/input/InputDevices.h"

namespace kvtest {

class TBattleMenusFixture : public TBattleFixture {
protected:
    void SetUp() override;

    // The scene made again (the command window follows switch 1022 and the enemy status the item box as they
    // stand now), Will in party slot `slot`.
    void RemakeBattle(int32_t slot = 1);
    // The command window opened by Will, the focus on it, and one frame with his controller let go (as after the
    // press that opened it).
    void OpenCommandMenu();

    // Will's controller: its button `b` (the logical button with the default mapping) and its direction digit,
    // held until changed.
    void Hold(int32_t b, bool down = true);
    void Direction(int32_t digit);
    void ReleaseAll();
    // `frames` frames of the scene, the controller script's frame begun before each.
    void Frames(int32_t frames);
    // A button pressed for one frame and released for one.
    void Tap(int32_t b);
    // The sound last started on the menus' channel; ForgetSound clears it.
    int32_t LastSound() const;
    void ForgetSound();

    battle::TPlayer_Will* TheWill = nullptr;
};

} // namespace kvtest
