/*
 * Deals the joined characters into groups and refuses to close while the groups are uneven.
 * TPartyInfo is the scene: its Step passes input to the member window, has that window draw
 * itself, then chooses the key guide from the cursor's state. The member window owns the cards and
 * the slot grid. Slots holds character numbers and PlaceCards turns them into card positions, so
 * it must follow each change to Slots. Finish hands control to the map but keeps the screen
 * object, so the arrangement can still be read.
 */
#include "menu/uPartyInfo.h"

#include "core/uStateDump.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStPartyManager.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <cstdlib>
#include <vector>

namespace menu {

TPartyInfo* PartyScreenInfo = nullptr;

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr uint16_t KeyF12 = 123;

constexpr TPartyLayout NoLayout{};
// With three rows to a column, team one takes the first two columns (slots 1 to 6) and team two
// the last two. The gap from x 158 to 308 is wider than the other two to keep the teams apart.
constexpr TPartyLayout TwoTeams{
    4, 3, {24, 158, 308, 442}, "window_party-divide2", {{{"チーム１", 124, 22}, {"チーム２", 408, 22}}}};
// Four rows make each column exactly one party: slots 1 to 4, 5 to 8 and 9 to 12.
constexpr TPartyLayout ThreeParties{3,
                                    4,
                                    {24, 233, 442},
                                    "window_party-divide3",
                                    {{{"パーティ１", 48, 22}, {"パーティ２", 256, 22}, {"パーティ３", 464, 22}}}};

// The first number of a line is the guide it belongs to, as passed to SetGuide.
constexpr TGuideLine PartyScreenGuide[] = {
    {1, "選択", GuideIconDecide, 0},     {1, "パーティ決定", GuideIconCancel, 0},
    {2, "選択", GuideIconDecide, 0},     {2, "パーティ決定", GuideIconCancel, 0},
    {3, "入れ替え", GuideIconDecide, 0}, {3, "キャンセル", GuideIconCancel, 0},
};
} // namespace

// The tables have static storage, so the member window can keep the returned reference for its
// whole life.
const TPartyLayout& PartyLayoutOf(int32_t kind) {
    return kind == 2 ? TwoTeams : kind == 3 ? ThreeParties : NoLayout;
}

// ---- a card ----

TPartyPlayerInfo::TPartyPlayerInfo(int32_t character, Texture* picture)
    : game::TWindowObject(0, 0, 128, 80, false), Picture(picture) {
    // A missing game or a number out of range leaves Character null, and Draw then skips the card.
    auto* play = game::PlayInfo;
    Character = play && play->Characters.InRange(character) ? play->Characters[character].get() : nullptr;
    if (StatusInfo && Character) {
        NamePicture = StatusInfo->NamePictures32[character];
        FacePicture = StatusInfo->FacePictures[character].get();
    }
}

void TPartyPlayerInfo::Draw() {
    if (!Shown || !Character) return;
    const game::TPlayerDataObject& c = *Character;
    // HP and MP are divided by ten for display: 1250 appears as 125.
    DrawMemberCard(X, Y, TMemberCard{Picture, NamePicture, FacePicture, c.Level, c.MaxHP() / 10, c.MaxMP() / 10},
                   ColorWhite, ColorWhite);
}

// ---- the member window ----

TPartyMemberWindow::TPartyMemberWindow(TPartyInfo& screen, int32_t kind)
    : game::TWindowObject(24, 16, 592, 412, false), Screen(screen), Kind(kind), Layout(PartyLayoutOf(kind)),
      Grid(Layout.Columns, Layout.Rows, SlotsDownColumns) {
    // Members are initialised in the order the header declares them. Grid reads Layout, so Layout
    // must stay declared before it.
    Shown = true;
    // The window naming itself here means that no child holds the input; Step, Update and Input
    // compare against this.
    InputFocus = this;
    TMenuPictures pictures(render::WindowPieceArchive);
    if (Layout.Background) Background = pictures.Load(Layout.Background);
    Cursor = pictures.Load("window_party-member-slot-cursor");
    Cursor2 = pictures.Load("window_party-member-slot-cursor2");
    CardPicture = pictures.Load("window_party-member-slot");
    for (int32_t g = 1; g <= 3; ++g) {
        const TListTitle& caption = Layout.Captions[size_t(g - 1)];
        if (!caption.Text) continue;
        // The width is taken from the converted text, where a full-width character has two bytes:
        // "チーム１" is 8 bytes and 64 pixels wide, while its UTF-8 form would give 96.
        const std::string text = rtl::SJ(caption.Text);
        // Font16 advances eight pixels per byte.
        Labels[g] = NewMenuTexture(8 * int32_t(text.size()), 16);
        RenderMenuText(*Labels[g], game::Font16, 0, 0, text);
    }
    // The cards share one picture by plain pointer, so it has to be loaded before they are made.
    for (int32_t c = 1; c <= PartyScreenSlots; ++c)
        Cards[c] = std::make_unique<TPartyPlayerInfo>(c, CardPicture.get());
    Deal();
    PlaceCards();
}

TPartyMemberWindow::~TPartyMemberWindow() {
    InputFocus = nullptr;
}

core::TPoint TPartyMemberWindow::SlotPosition(int32_t s) const {
    // Kind 1 has no background, so all its cards lie on top of each other at the window's corner.
    if (Layout.Background == nullptr || s < 1 || s > Grid.SlotCount()) return core::TPoint{0, 0};
    // The column counts from 0 and the row from 1: with two teams, slot 5 is column 1, row 2,
    // which gives (158, 130).
    const int32_t column = (s - 1) / Grid.Rows, row = (s - 1) % Grid.Rows + 1;
    return core::TPoint{Layout.ColumnX[size_t(column)], 88 * row - 46};
}

void TPartyMemberWindow::Deal() {
    Grid.Clear();
    const auto* play = game::PlayInfo;
    if (!play) return;
    // With two teams, joined characters 1, 2, 3 and 4 go to slots 1, 7, 2 and 8. A character who
    // has not joined uses up no turn, so the group sizes start at most one apart.
    int32_t group = 1, place = 1;
    for (int32_t c = 1; c <= PartyScreenSlots; ++c) {
        if (!play->Party.Joined[c]) continue;
        Slots[GroupSize() * (group - 1) + place] = c;
        if (++group > Kind) {
            group = 1;
            place += 1;
        }
    }
}

void TPartyMemberWindow::PlaceCards() {
    for (int32_t s = 1; s <= PartyScreenSlots; ++s) {
        // Cards are indexed by character, not by slot; an empty slot (0) has no card to move.
        const int32_t c = Slots[s];
        if (c < 1 || c > PartyScreenSlots) continue;
        const core::TPoint at = SlotPosition(s);
        Cards[c]->X = X + at.X;
        Cards[c]->Y = Y + at.Y;
        Cards[c]->Shown = true;
    }
}

bool TPartyMemberWindow::IsBalanced() const {
    if (Kind != 2 && Kind != 3) return true;
    std::array<int32_t, 3> counts{};
    for (int32_t s = 1; s <= PartyScreenSlots; ++s)
        if (Slots[s] != 0) counts[size_t((s - 1) / GroupSize())] += 1;
    // Groups are compared with the first one only: 3, 4 and 2 characters count as balanced, 4, 2
    // and 4 do not.
    for (int32_t g = 1; g < Kind; ++g)
        if (std::abs(counts[size_t(g)] - counts[0]) > 1) return false;
    return true;
}

void TPartyMemberWindow::Step() {
    Update();
    Draw();
    // A child holding the focus steps last, so it draws over this window.
    if (InputFocus && InputFocus != this) InputFocus->Step();
}

void TPartyMemberWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, InputFocus == this);
    for (auto& card : Cards)
        card->Update();
}

void TPartyMemberWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawTexture2D(X, Y, Background.get(), 0.0f, ColorWhite);
    for (int32_t g = 1; g <= 3; ++g) {
        const TListTitle& caption = Layout.Captions[size_t(g - 1)];
        if (Labels[g]) render::DrawLabel2D(X + caption.X, Y + caption.Y, Labels[g].get(), ColorWhite, ColorBlack);
    }
    for (auto& card : Cards)
        card->Draw();
    if (Screen.FocusWindow != this) return;
    // The mark on the picked slot is drawn before the cursor, which therefore stays visible when
    // both are on the same slot.
    if (SwapMode()) {
        const core::TPoint at = SlotPosition(SwapSlot());
        render::DrawTexture2D(X + at.X - 2, Y + at.Y - 2, Cursor2.get(), 0.0f, ColorWhite);
    }
    const core::TPoint at = SlotPosition(CurrentIndex());
    render::DrawTexture2D(X + at.X - 2, Y + at.Y - 2, Cursor.get(), 0.0f, HighlightColor);
}

void TPartyMemberWindow::Input() {
    if (InputFocus && InputFocus != this) {
        InputFocus->Input();
        return;
    }
    input::TInputData* in = PollMainInput();
    if (!in) return;
    // A held direction waits 20 frames before its first repeat and 2 between later ones. The sound
    // and the highlight follow only if Move answers true.
    if (in->DirectionRepeat(20, 2) && Grid.Move(in->Direction)) {
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait))
        Decide();
    else if (in->ButtonPressed(ButtonCancel, MenuButtonWait))
        Cancel();
}

void TPartyMemberWindow::Decide() {
    // Tested before Pick, so the lock holds for the first slot of a swap as well as for the
    // second.
    if (SlotLocked(CurrentIndex())) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    PlayMenuSound(SoundDecide);
    if (Grid.Pick()) PlaceCards();
}

void TPartyMemberWindow::Cancel() {
    // In swap mode the button only drops the pick; it takes another press to confirm the groups.
    if (SwapMode()) {
        PlayMenuSound(SoundCancel);
        Grid.Unpick();
    } else if (IsBalanced()) {
        PlayMenuSound(SoundDecide);
        Screen.Finish();
    } else {
        PlayMenuSound(SoundRefusal);
    }
}

// ---- the screen ----

TPartyInfo::TPartyInfo(int32_t kind) : TStManagementObject(0, 0, 0, 0, false), Kind(kind == 2 || kind == 3 ? kind : 1) {
    PartyScreenInfo = this;
    MemberWindow = std::make_unique<TPartyMemberWindow>(*this, Kind);
    FocusWindow = MemberWindow.get();
}

TPartyInfo::~TPartyInfo() {
    // ActiveChild points into MemberWindow, so it is cleared before the members are destroyed.
    FocusWindow = nullptr;
    if (PartyScreenInfo == this) PartyScreenInfo = nullptr;
}

void TPartyInfo::Step() {
    BeginSceneDrawing();
    // Input comes first, so the window draws the cursor where this frame's press put it. The press
    // may also run Finish; the rest of the step still uses this object.
    if (FocusWindow) FocusWindow->Input();
    MemberWindow->Step();
    Update();
    if (ControlGuide) ControlGuide->Step();
    Draw();
}

void TPartyInfo::Update() {
    Fade.Update();
    SetGuide(MemberWindow->SwapMode() ? 3 : MemberWindow->CurrentIndex() > 4 ? 2 : 1);
}

void TPartyInfo::Draw() {
    TStManagementObject::Draw();
}

void TPartyInfo::SetGuide(int32_t kind) {
    ChooseGuide(kind, PartyScreenGuide);
}

void TPartyInfo::Finish() {
    Finished = true;
    Fade.StartClosing();
    if (auto* play = game::PlayInfo) play->ActiveChild = play->Map.get();
}

void TPartyInfo::KeyDown(uint16_t key) {
    if (key == KeyF12 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

void TPartyInfo::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    const TPartyMemberWindow& w = *MemberWindow;
    out.Add(prefix + ".kind", Kind);
    // The grid's array is sized for the largest grid, so only the twelve slots of this screen are
    // written.
    out.AddList(prefix + ".slots", std::vector<int32_t>(w.Slots.begin(), w.Slots.begin() + PartyScreenSlots));
    out.AddList(prefix + ".locked", w.Locked);
    out.Add(prefix + ".column", w.Grid.Column);
    out.Add(prefix + ".row", w.Grid.Row);
    out.Add(prefix + ".cursor", w.CurrentIndex());
    out.Add(prefix + ".swap_mode", int32_t(w.SwapMode()));
    out.Add(prefix + ".swap_slot", w.SwapSlot());
    out.Add(prefix + ".balanced", int32_t(w.IsBalanced()));
    out.Add(prefix + ".finished", int32_t(Finished));
}

TPartyInfo* OpenPartyScreen(int32_t kind) {
    auto* play = game::PlayInfo;
    if (!play) return nullptr;
    // A screen that already exists keeps its kind and its slots; `kind` counts only when one is
    // made.
    if (!play->PartyScreen) play->PartyScreen = std::make_unique<TPartyInfo>(kind);
    TPartyInfo& screen = *play->PartyScreen;
    // The lock belongs to the slot. Deal puts the lowest-numbered joined character there, who thus
    // stays in the first group.
    screen.MemberWindow->Locked[1] = 1;
    play->ActiveChild = &screen;
    return &screen;
}

} // namespace menu
