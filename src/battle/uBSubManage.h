// The battle's menu windows: the family every battle menu belongs to (a chain of windows where the deepest open
// one takes the input, driven by the controller of the member who opened it) and the target selector that aims a
// member's items and spells at a party member or an enemy.
#pragma once

#include "game/uWindow.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace input {
class TInputData;
}

namespace battle {

class TBCharaObject;
class TBNameWindow;

// Menu sounds, on channel 0.
enum TBMenuSound : int32_t { MenuSoundCursor = 1, MenuSoundDecide = 2, MenuSoundCancel = 3, MenuSoundRefuse = 4 };
void PlayMenuSound(int32_t sound);

class TBSubManagementObject : public game::TWindowObject {
public:
    // Parent and Child stay empty.
    TBSubManagementObject(int32_t x, int32_t y, int32_t width, int32_t height);

    // Update, Draw when shown, then the child's Step.
    void Step() override;
    // Closes this window and every parent up the chain, gives the input back to the battle scene and lifts the
    // pause; the member's buttons held at that moment count as held for a while, so that the press that closed
    // the menu does not act in the fight.
    void CloseAll();
    // A target chosen in the child selector is confirmed; the item list queues its item use here.
    virtual void TargetConfirmed() {}

    // The window that opened this one, and the one opened from it (which then takes the input and the step in
    // its place). Neither is owned.
    TBSubManagementObject* Parent = nullptr;
    TBSubManagementObject* Child = nullptr;
    // The member whose controller drives the window; not owned.
    TBCharaObject* Member = nullptr;

protected:
    // Polls the member's controller together with the keyboard and updates its direction and buttons; the
    // controller, or none without a member or controller.
    input::TInputData* PollMember() { return PollController(Member); }
    static input::TInputData* PollController(TBCharaObject* member);
    // The member's buttons 0..3 down now count as held for a while, so that they do not act as new presses.
    static void HoldPressedButtons(TBCharaObject* member);
    // The pulse of a cursor's alpha between 64 and 255 by 16 an update; 128 while a child window is open.
    static void PulseCursor(core::TBlendColor& colour, uint8_t& rising, bool childOpen);
};

// The target selector of a party slot: a row of up to eight cells with the candidates' faces, the name of what
// is aimed above and the name of the candidate under the cursor below.
class TBSMSelectCharacter : public TBSubManagementObject {
public:
    static constexpr int32_t MaxCandidates = 8;
    static constexpr int32_t CellSize = 32;

    // Loads its pictures from the battle's picture archive; the battle places every selector at (0, 0) sized
    // 256 x 80 and moves it each frame.
    TBSMSelectCharacter(int32_t x = 0, int32_t y = 0, int32_t width = 256, int32_t height = 80);
    ~TBSMSelectCharacter() override;

    // Stores the six filter flags, then moves the cursor forward to a selectable candidate.
    void SetFilter(bool maySwitchSide, bool allowSelf, bool allTargets, bool allowAlive, bool allowDown,
                   bool allowOthers);
    // The candidates of the current side: the party slots 1..4 or enemy slots 1..32 that the battle's request
    // fills, in slot order, at most eight; the cursor is kept on one of them.
    void BuildList();
    // The filter's answer for the fighter of the battle's slot held by candidate `index` of `side`.
    bool IsSelectable(int32_t side, int32_t index) const;
    // Moves the cursor (direction 2 forward, 8 backward, wrapping) to the first selectable candidate; without
    // one on this side, and with `maySwitch`, on the other side. Without any, the selector dismisses itself.
    void SelectValid(int32_t direction, bool maySwitch);
    TBCharaObject* SelectedTarget() const;
    // Takes the input when it is shown; a direction held at that moment does not move the cursor until released.
    void Open();
    void Close();
    // Hides the selector and returns the input to its parent.
    void Dismiss();
    void SetPosition(int32_t x, int32_t y);
    void PlaceNameWindows();
    // Puts the cursor on the candidate spell `magic` suits best: the lowest HP ratio below full for the healing
    // spells 1..3, the worst ailments for 10, the first down candidate for 11; otherwise it stays.
    void AutoSelect(int32_t magic);

    // Updates once more before the family's step: the selector updates twice a frame.
    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;

    std::unique_ptr<platform::gfx::Texture> FramePicture, BasePicture;
    // The name of what is aimed, and of the candidate under the cursor.
    std::unique_ptr<TBNameWindow> TopName, BottomName;
    // 1 party members, 2 enemies.
    int32_t Side = 1;
    int32_t Cursor = 1;
    core::TBlendColor CursorColor{1, 255, 255, 128, 64};
    uint8_t Rising = 1;
    // The selector stays where it was placed instead of following its member.
    uint8_t FixedPosition = 0;
    int32_t Count = 0;
    rtl::Array1<int32_t, 1, MaxCandidates> Selectable{};
    // The character or enemy number of each candidate's request slot, and its slot number.
    rtl::Array1<int32_t, 1, MaxCandidates> Ids{};
    rtl::Array1<int32_t, 1, MaxCandidates> Slots{};
    // Not owned.
    rtl::Array1<TBCharaObject*, 1, MaxCandidates> Fighters{};
    uint8_t MaySwitchSide = 0;
    uint8_t AllowSelf = 0;
    // The action takes every candidate: the cursor stays and every cell is lit.
    uint8_t AllTargets = 0;
    uint8_t AllowAlive = 0;
    uint8_t AllowDown = 0;
    uint8_t AllowOthers = 0;

private:
    bool Passes(const TBCharaObject* fighter) const;
    void ShowCandidateName();
};

} // namespace battle
