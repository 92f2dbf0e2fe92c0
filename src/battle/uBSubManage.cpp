/*
 * Runs the windows of the battle menu as a chain and provides the selector that picks a spell's or
 * item's target. Each window steps itself and then its Child, while input goes to the deepest
 * child first and Parent leads back up for confirming and closing. The selector rebuilds its
 * candidates from the battle's request slots, tests them against the filter and keeps the cursor
 * on one that passes. SetFilter already searches, so Member and Side must be set before it is
 * called.
 */
#include "battle/uBSubManage.h"

#include "battle/uBChr.h"
#include "battle/uBStage.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/uGeometry.h"
#include "game/uFieldWindowSkin.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

namespace {
int32_t RoundI(float v) {
    return int32_t(rtl::Round(v));
}

// Both 5 and 0 count as no direction pressed.
bool Neutral(uint8_t direction) {
    return direction == 5 || direction == 0;
}
} // namespace

void PlayMenuSound(int32_t sound) {
    // Without play info or music the sound is skipped, so menus may call this at any time.
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySound(sound, 0);
}

// ---- the family ----

TBSubManagementObject::TBSubManagementObject(int32_t x, int32_t y, int32_t width, int32_t height)
    : TWindowObject(x, y, width, height, false) {}

void TBSubManagementObject::Step() {
    Update();
    if (Shown) Draw();
    // The child comes last so it is drawn over its parent, and it is stepped even while this
    // window is hidden.
    if (Child) Child->Step();
}

void TBSubManagementObject::CloseAll() {
    // Walks up to the root and leaves the Parent links alone, since the loop follows them. Focus
    // and pause are released only after the whole chain is hidden.
    for (TBSubManagementObject* window = this; window; window = window->Parent) {
        window->Child = nullptr;
        window->Shown = false;
    }
    if (BattleInfo) {
        BattleInfo->Focus = nullptr;
        BattleInfo->Paused = 0;
    }
    HoldPressedButtons(Member);
}

void TBSubManagementObject::HoldPressedButtons(TBCharaObject* member) {
    if (!member || !member->Input) return;
    // A button that closed the menu is usually still down here. Only buttons that are down get the
    // held count, so the others start afresh.
    for (int32_t b = 0; b <= 3; ++b)
        if (member->Input->Logical[b]->Down) member->Input->Logical[b]->Held = 5;
}

input::TInputData* TBSubManagementObject::PollController(TBCharaObject* member) {
    if (!member || !member->Input) return nullptr;
    input::TInputData& in = *member->Input;
    // Direction and buttons are worked out from the polled state, so the poll comes first. Callers
    // must check for null, which stands for no member or no input.
    in.PollWithKeyboard();
    in.UpdateDirection();
    in.UpdateButtons();
    return &in;
}

void TBSubManagementObject::PulseCursor(core::TBlendColor& colour, uint8_t& rising, bool childOpen) {
    if (childOpen) {
        // A steady half alpha shows that the cursor's window is waiting for its child.
        colour.A = 128;
        return;
    }
    const int32_t alpha = colour.A;
    if (rising) {
        // The limits keep the byte from wrapping: 239 + 16 is 255, and 240 or more is set to 255
        // directly. On the way down 255 falls in steps of 16 to 63, is set to 64, and the climb
        // begins.
        if (alpha >= 240) {
            colour.A = 255;
            rising = 0;
        } else {
            colour.A = uint8_t(alpha + 16);
        }
    } else if (alpha < 64) {
        colour.A = 64;
        rising = 1;
    } else {
        colour.A = uint8_t(alpha - 16);
    }
}

// ---- the target selector ----

TBSMSelectCharacter::TBSMSelectCharacter(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBSubManagementObject(x, y, width, height) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load("window_character-select_frame");
    BasePicture = pictures.Load("window_character-select_base");
    TopName = std::make_unique<TBNameWindow>(0, 0, 128, 24);
    BottomName = std::make_unique<TBNameWindow>(0, 0, 128, 24);
}

TBSMSelectCharacter::~TBSMSelectCharacter() = default;

void TBSMSelectCharacter::SetFilter(bool maySwitchSide, bool allowSelf, bool allTargets, bool allowAlive,
                                    bool allowDown, bool allowOthers) {
    MaySwitchSide = maySwitchSide;
    AllowSelf = allowSelf;
    AllTargets = allTargets;
    AllowAlive = allowAlive;
    AllowDown = allowDown;
    AllowOthers = allowOthers;
    // The old cursor may fail the new rules, so a valid candidate is searched at once; this can
    // switch the side or, if nobody passes on either, dismiss the window.
    SelectValid(2, true);
}

bool TBSMSelectCharacter::Passes(const TBCharaObject* fighter) const {
    // A request slot whose fighter has left the battle offers nothing to aim at.
    if (!fighter) return false;
    // The rules are combined, each one only able to reject. Allowing self but not others leaves
    // just the member, and allowing down but not alive leaves only the fallen.
    const bool self = fighter == Member;
    if (!AllowSelf && self) return false;
    if (!AllowAlive && fighter->Alive) return false;
    if (!AllowDown && !fighter->Alive) return false;
    if (!AllowOthers && !self) return false;
    return true;
}

void TBSMSelectCharacter::BuildList() {
    Count = 0;
    if (BattleInfo) {
        TBattleInfo& battle = *BattleInfo;
        const auto take = [&](int32_t id, int32_t slot, TBCharaObject* fighter) {
            if (id <= 0 || Count >= MaxCandidates) return;
            // Lists are 1-based and close the gaps between slots: with party slots 1 and 3 filled,
            // Slots[2] is 3. An entry whose fighter is gone stays in the list but cannot be
            // selected.
            Count += 1;
            Ids[Count] = id;
            Slots[Count] = slot;
            Fighters[Count] = fighter;
        };
        if (Side == 1)
            for (int32_t slot = 1; slot <= 4; ++slot)
                take(battle.Request.Party[slot].Id, slot, battle.Players[slot]);
        else
            for (int32_t slot = 1; slot <= 32; ++slot)
                take(battle.Request.Enemies[slot].Id, slot, battle.Enemies[slot]);
    }
    // The list may have shrunk since the last frame. An empty one leaves the cursor at 1, never 0,
    // and the loops up to Count then do nothing.
    Cursor = std::max(1, std::min(Cursor, Count));
    for (int32_t k = 1; k <= Count; ++k)
        Selectable[k] = Passes(Fighters[k]) ? 1 : 0;
}

bool TBSMSelectCharacter::IsSelectable(int32_t side, int32_t index) const {
    // The index is a position in the list, turned into a slot by the last BuildList; the fighter
    // is then looked up anew.
    if (!BattleInfo || !Slots.InRange(index)) return false;
    return Passes(BattleInfo->GetCharacter(side, Slots[index]));
}

void TBSMSelectCharacter::SelectValid(int32_t direction, bool maySwitch) {
    const auto search = [&] {
        BuildList();
        // At most Count steps are made, enough to look at each candidate once, so a side without
        // valid targets ends the search instead of cycling forever.
        for (int32_t tries = 0; tries < Count; ++tries) {
            if (Selectable[Cursor]) return true;
            core::CycleVertical(Cursor, 1, Count, uint8_t(direction));
        }
        return false;
    };
    bool found = search();
    if (!found && maySwitch) {
        Side = Side == 1 ? 2 : 1;
        found = search();
    }
    if (!found) {
        Dismiss();
        return;
    }
    ShowCandidateName();
}

TBCharaObject* TBSMSelectCharacter::SelectedTarget() const {
    // Looks the fighter up by slot at the time of the call, so the result can be null and must be
    // checked.
    if (!BattleInfo || !Slots.InRange(Cursor)) return nullptr;
    return BattleInfo->GetCharacter(Side, Slots[Cursor]);
}

void TBSMSelectCharacter::Open() {
    Active = Shown;
    // A direction still held from the previous menu is put on a long wait, so it does not move the
    // cursor as soon as the selector opens.
    if (Member && Member->Input && !Neutral(Member->Input->Direction)) {
        Member->Input->DirectionWait = 3600;
        Member->Input->DirectionReady = false;
    }
}

void TBSMSelectCharacter::Close() {
    // The links to the parent stay, because CloseAll still needs them to climb the chain; Dismiss
    // is the variant that cuts them.
    Shown = false;
    Active = false;
}

void TBSMSelectCharacter::Dismiss() {
    Shown = false;
    if (Parent) Parent->Child = nullptr;
    Parent = nullptr;
}

void TBSMSelectCharacter::SetPosition(int32_t x, int32_t y) {
    X = x;
    Y = y;
    PlaceNameWindows();
}

void TBSMSelectCharacter::PlaceNameWindows() {
    TopName->X = X + (Width - TopName->Width) / 2;
    TopName->Y = Y;
    BottomName->X = X + (Width - BottomName->Width) / 2;
    BottomName->Y = Y + 56;
}

void TBSMSelectCharacter::ShowCandidateName() {
    if (!Fighters.InRange(Cursor) || Cursor > Count || !Fighters[Cursor]) return;
    TBCharaObject& candidate = *Fighters[Cursor];
    BottomName->Show(this, candidate.NameTexture.get(), nullptr, candidate.Name);
}

void TBSMSelectCharacter::AutoSelect(int32_t magic) {
    // Stays 0 when no candidate fits, and the cursor is then left where it was.
    int32_t choice = 0;
    switch (magic) {
    case 1:
    case 2:
    case 3: {
        // Starting at 1.0 with a strict comparison ignores fighters at full HP and lets the first
        // of equals win. 50 of 100 gives 0.5 and beats 30 of 40 at 0.75.
        double lowest = 1.0;
        for (int32_t k = 1; k <= Count; ++k) {
            const TBCharaObject* f = Fighters[k];
            // Without hit points to speak of there is no ratio to compare.
            if (!f || f->Vitals.MaxHP <= 0) continue;
            const double ratio = double(f->Vitals.HP) / double(f->Vitals.MaxHP);
            if (ratio < lowest) {
                lowest = ratio;
                choice = k;
            }
        }
        break;
    }
    case 10: {
        int32_t worst = 0;
        for (int32_t k = 1; k <= Count; ++k)
            if (Fighters[k] && Fighters[k]->AilmentScore() > worst) {
                worst = Fighters[k]->AilmentScore();
                choice = k;
            }
        break;
    }
    case 11:
        for (int32_t k = 1; k <= Count && choice == 0; ++k)
            if (Fighters[k] && !Fighters[k]->Alive) choice = k;
        break;
    default:
        return;
    }
    if (choice > 0) Cursor = choice;
    ShowCandidateName();
}

void TBSMSelectCharacter::Step() {
    Update();
    TBSubManagementObject::Step();
}

void TBSMSelectCharacter::Update() {
    // Rebuilt each time so that fighters who fall or leave during aiming lose their place as
    // targets.
    BuildList();
    if (!FixedPosition && Member) {
        const TBStageView view = StageView(Member->Stage);
        const int32_t x = RoundI(Member->Position.X), y = RoundI(view.Floor + Member->Position.Z);
        // Stage position minus the camera's corner, times the zoom. A member at stage point 300,
        // 300 with the camera at 100, 50 and zoom 2 lands at 400, 500; the clamp below then pulls
        // the window back onto the 640 by 480 screen.
        X = RoundI((float(x) - view.X) * view.Zoom) - Width / 2;
        Y = RoundI((float(y) - view.Y) * view.Zoom);
    }
    X = std::clamp(X, 0, 640 - Width);
    Y = std::clamp(Y, 0, 480 - Height);
    PlaceNameWindows();
    PulseCursor(CursorColor, Rising, Child != nullptr);
}

void TBSMSelectCharacter::Draw() {
    if (!Shown || !Member || (BattleInfo && BattleInfo->Over)) return;
    TopName->Draw();
    BottomName->Draw();
    const int32_t top = Y + 24;
    for (int32_t k = 1; k <= Count; ++k) {
        // Centres the row on the window at 16 pixels per candidate to the left, so three
        // candidates start 48 pixels left of the middle.
        const int32_t left = X + Width / 2 - 16 * Count + CellSize * (k - 1);
        render::DrawTextureRect(core::TRect{left, top, left + CellSize, top + CellSize}, BasePicture.get(),
                                core::TBlendColor{1, 210, 255, 255, 255}, 0.0f);
        if (Fighters[k]) render::DrawTexture(left, top, Fighters[k]->FaceTexture.get(), 0.0f, render::ColorWhite);
        if (AllTargets || k == Cursor)
            render::FillRect(core::TRect{left + 2, top + 2, left + 30, top + 30}, CursorColor, 0.0f);
        render::DrawTexture(left, top, FramePicture.get(), 0.0f, render::ColorWhite);
    }
}

void TBSMSelectCharacter::Input() {
    if (Child) {
        Child->Input();
        return;
    }
    input::TInputData* in = PollMember();
    if (!in) return;
    if (in->DirectionRepeat(3600, 3600)) {
        const uint8_t direction = in->Direction;
        PlayMenuSound(MenuSoundCursor);
        // A change of side needs a new list at once, because the cursor and the search below would
        // otherwise use the old side's candidates.
        if (MaySwitchSide) {
            const int32_t side = Side;
            core::CycleVertical(Side, 1, 2, direction);
            if (Side != side) {
                BuildList();
                Cursor = 1;
            }
            CursorColor.A = 255;
            Rising = 0;
        }
        if (!AllTargets && core::CycleHorizontal(Cursor, 1, std::max(1, Count), direction)) {
            CursorColor.A = 255;
            Rising = 0;
        }
        // The search understands only vertical directions, so left and right search with 2. If
        // nobody is valid it dismisses the selector and clears Parent, and the check below then
        // skips the buttons.
        SelectValid(direction == 2 || direction == 8 ? direction : 2, true);
    }
    // The member's spell aiming reads the selector itself.
    if (!Parent) return;
    if (in->ButtonPressed(0, 40)) {
        // The parent is told first, while the selector and its links are still in place; CloseAll
        // then takes down the whole menu. Cancelling removes only the selector and returns to the
        // parent.
        Parent->TargetConfirmed();
        Close();
        CloseAll();
    } else if (in->ButtonPressed(1, 40)) {
        PlayMenuSound(MenuSoundCancel);
        Parent->Child = nullptr;
        Active = false;
        Shown = false;
    } else {
        in->ButtonPressed(2, 40);
    }
}

} // namespace battle
