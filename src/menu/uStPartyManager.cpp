/*
 * Lets the player arrange the party on a grid of slots, battle places first and waiting places
 * after them. Fill copies the party into the grid, the member window changes only the grid, and
 * Close writes it back through CommitParty, so the play data keeps the old party until the fade is
 * over. In battle mode the grid is only a view: a choice goes through the submenu to the battle
 * link, and the screen returns to the battle without a commit. FocusWindow decides which window
 * gets the input.
 */
#include "menu/uStPartyManager.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStControlGuide.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <array>
#include <string>
#include <vector>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr TGuideLine PartyGuide[] = {
    {1, "決定", GuideIconDecide, 0}, {1, "メニューに戻る", GuideIconCancel, 0}, {1, "空欄にする", GuideIconSubmenu, 1},
    {2, "決定", GuideIconDecide, 0}, {2, "メニューに戻る", GuideIconCancel, 0},
};

constexpr core::TBlendColor BattleHpColour{1, 255, 255, 128, 128};
constexpr core::TBlendColor HeldRed{1, 255, 255, 0, 0};

bool IsBattlePlace(int32_t slot) {
    return slot >= 1 && slot <= TStPartyMemberWindow::BattlePlaces;
}

game::TPlayerDataObject* CharacterData(int32_t c) {
    auto* play = game::PlayInfo;
    return play && c >= 1 && c <= 12 ? play->Characters[c].get() : nullptr;
}
} // namespace

// ---- one panel ----

TStPartyPlayerInfo::TStPartyPlayerInfo(const TStPartyManager& screen, int32_t character, TMenuPictures& pictures)
    : game::TWindowObject(0, 0, 128, 80, false), Screen(screen) {
    Picture = pictures.Load("window_party-member-slot");
    PlayerData = CharacterData(character);
    if (StatusInfo && PlayerData) {
        NamePicture = StatusInfo->NamePictures32[character];
        FacePicture = StatusInfo->FacePictures[character].get();
    }
}

TStPartyPlayerInfo::~TStPartyPlayerInfo() = default;

// A battle link that is set while the screen is in another mode is ignored.
const TStPartyBattleLink* TStPartyPlayerInfo::BattleView() const {
    return Screen.ScreenMode == BattleScreenMode ? Screen.Battle : nullptr;
}

// Starts from a tenth of the stored values and replaces them when the battle knows this member.
// The battle's HP and MP are taken as they are, without the division. The numbers then hold until
// the next call, which Fill makes for each panel it shows.
void TStPartyPlayerInfo::RefreshValues() {
    if (!PlayerData) return;
    Alive = true;
    HP = PlayerData->HP / 10;
    MP = PlayerData->MP / 10;
    const TStPartyBattleLink* battle = BattleView();
    if (!battle) return;
    const TStPartyBattleLink::TMember m = battle->MemberOf(*PlayerData);
    if (!m.Found) return;
    Alive = m.Alive;
    HP = m.HP;
    MP = m.MP;
}

// Resets colour and choice in each frame, so a member held back by the battle becomes selectable
// again as soon as the reason is gone. Leaving or walking in turns the card grey and goes before
// the red of a locked member.
void TStPartyPlayerInfo::Update() {
    Colour = ColorWhite;
    Selectable = true;
    if (Screen.ScreenMode != BattleScreenMode) return;
    HpColour = BattleHpColour;
    const TStPartyBattleLink* battle = BattleView();
    if (!battle || !PlayerData) return;
    const TStPartyBattleLink::TMember m = battle->MemberOf(*PlayerData);
    if (!m.Found || !m.InPlace) return;
    if (m.Leaving || m.WalkingIn)
        Colour = GreyText;
    else if (m.Locked)
        Colour = HeldRed;
    else
        return;
    // Reached only for grey and red cards. Draw uses HpColour for a member who is not alive, so it
    // is dimmed along with the card.
    HpColour = render::ScaleColor(HpColour, 0.5f);
    Selectable = false;
}

void TStPartyPlayerInfo::Draw() {
    if (!Shown || !PlayerData) return;
    DrawMemberCard(X, Y, TMemberCard{Picture.get(), NamePicture, FacePicture, PlayerData->Level, HP, MP}, Colour,
                   Alive ? Colour : HpColour);
}

void DrawMemberCard(int32_t x, int32_t y, const TMemberCard& card, const core::TBlendColor& colour,
                    const core::TBlendColor& hpColour) {
    render::DrawTexture2D(x, y, card.Picture, 0.0f, colour);
    render::DrawLabel2D(x + 6, y + 6, card.Name, colour, ColorBlack);
    render::DrawNumber(x + 77, y + 29, card.Level, 3, NumberFont12, colour);
    render::DrawNumber(x + 77, y + 46, card.HP, 5, NumberFont12, hpColour);
    render::DrawNumber(x + 77, y + 63, card.MP, 5, NumberFont12, colour);
    render::DrawTextureStretch2D(core::TRect{x + 6, y + 28, x + 54, y + 76}, card.Face, colour, 0.0f);
}

// ---- the member window ----

TStPartyMemberWindow::TStPartyMemberWindow(TStPartyManager& owner)
    : game::TWindowObject(24, 16, 592, 412, false), Owner(owner), Grid(4, 4, SlotsDownColumns) {
    Shown = true;
    TMenuPictures pictures(render::WindowPieceArchive);
    Picture = pictures.Load("window_party-member");
    CursorPicture = pictures.Load("window_party-member-slot-cursor");
    PickedCursorPicture = pictures.Load("window_party-member-slot-cursor2");
    constexpr const char* captions[2] = {"戦闘メンバー", "待機メンバー"};
    for (int32_t i = 1; i <= 2; ++i) {
        // Both captions have six characters of two bytes each in Shift-JIS, so each texture is 8 *
        // 12 = 96 pixels wide.
        const std::string text = rtl::SJ(captions[i - 1]);
        // Font16 advances eight pixels per byte.
        Captions[i] = NewMenuTexture(8 * int32_t(text.size()), 16);
        RenderMenuText(*Captions[i], game::Font16, 0, 0, text);
    }
    for (int32_t c = 1; c <= 12; ++c)
        Panels[c] = std::make_unique<TStPartyPlayerInfo>(Owner, c, pictures);
}

TStPartyMemberWindow::~TStPartyMemberWindow() = default;

core::TPoint TStPartyMemberWindow::SlotPosition(int32_t s) {
    static constexpr int32_t ColumnX[4] = {24, 176, 308, 440};
    // Slot 7 is column (7 - 1) / 4 + 1 = 2 and row (7 - 1) % 4 + 1 = 3, which gives x 176 and y 88
    // * 3 - 46 = 218 inside the window.
    const int32_t column = (s - 1) / 4 + 1, row = (s - 1) % 4 + 1;
    return core::TPoint{ColumnX[column - 1], 88 * row - 46};
}

// Builds the grid anew from the party. Battle places keep their number, gaps included, while
// joined characters fill the waiting places without gaps, in the order of Party.Order. A character
// must not get two slots, because each has just one panel and so one position.
void TStPartyMemberWindow::Fill() {
    const auto* play = game::PlayInfo;
    for (auto& panel : Panels)
        panel->Shown = false;
    Grid.Clear();
    if (!play) return;
    const game::TPartyState& party = play->Party;
    std::array<bool, 13> used{};
    for (int32_t place = 1; place <= BattlePlaces; ++place) {
        const int32_t c = party.Active[place];
        // A place naming no character, or one placed already, is left empty rather than shown twice.
        if (c < 1 || c > 12 || used[size_t(c)]) continue;
        Grid.Slots[place] = c;
        used[size_t(c)] = true;
    }
    int32_t next = BattlePlaces + 1;
    for (int32_t i = 1; i <= 12 && next <= SlotCount; ++i) {
        const int32_t c = party.Order[i];
        if (c < 1 || c > 12 || used[size_t(c)] || !party.Joined[c]) continue;
        Grid.Slots[next++] = c;
        used[size_t(c)] = true;
    }
    LayoutPanels();
    for (int32_t s = 1; s <= SlotCount; ++s)
        if (const int32_t c = Grid.Slots[s]; c != 0) {
            TStPartyPlayerInfo& panel = *Panels[c];
            panel.Shown = true;
            panel.RefreshValues();
        }
}

// Each panel keeps its own screen position, so a change to Grid.Slots is not seen until this has
// run; Decide and Bench call it after their changes.
void TStPartyMemberWindow::LayoutPanels() {
    for (int32_t s = 1; s <= SlotCount; ++s)
        if (const int32_t c = Grid.Slots[s]; c != 0) {
            const core::TPoint at = SlotPosition(s);
            Panels[c]->X = X + at.X;
            Panels[c]->Y = Y + at.Y;
        }
}

// Writes the grid back and closes gaps: with battle slot 1 empty and character 5 in slot 2,
// character 5 becomes Active 1 and the next Fill shows it in slot 1. Order gets the battle members
// first, then the waiting ones. Both lists are cleared before, so a character without a slot drops
// out of them.
void TStPartyMemberWindow::CommitParty() const {
    auto* play = game::PlayInfo;
    if (!play) return;
    game::TPartyState& party = play->Party;
    party.Order.Fill(0);
    party.Active.Fill(0);
    int32_t order = 1, active = 1;
    for (int32_t s = 1; s <= SlotCount; ++s) {
        const int32_t c = Grid.Slots[s];
        if (c == 0) continue;
        if (IsBattlePlace(s)) party.Active[active++] = uint8_t(c);
        party.Order[order++] = uint8_t(c);
    }
}

bool TStPartyMemberWindow::AnyBattlePlaceTaken() const {
    for (int32_t s = 1; s <= BattlePlaces; ++s)
        if (Grid.Slots[s] != 0) return true;
    return false;
}

void TStPartyMemberWindow::Step() {
    Update();
    Draw();
}

void TStPartyMemberWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, Owner.FocusWindow == this);
    for (auto& panel : Panels)
        panel->Update();
}

void TStPartyMemberWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    render::DrawLabel2D(X + 38, Y + 22, Captions[1].get(), ColorWhite, ColorBlack);
    render::DrawLabel2D(X + 324, Y + 22, Captions[2].get(), ColorWhite, ColorBlack);
    for (auto& panel : Panels)
        panel->Draw();
    const bool focused = Owner.FocusWindow == this;
    if (!focused && Owner.FocusWindow != Owner.Submenu.get()) return;
    // The mark of the picked slot is drawn first, so the cursor lies over it when both are on one
    // slot.
    if (focused && Grid.Picked) {
        const core::TPoint at = SlotPosition(Grid.PickedSlot);
        render::DrawTexture2D(X + at.X, Y + at.Y, PickedCursorPicture.get(), 0.0f, ColorWhite);
    }
    const core::TPoint at = SlotPosition(CurrentSlot());
    render::DrawTexture2D(X + at.X, Y + at.Y, CursorPicture.get(), 0.0f, HighlightColor);
}

void TStPartyMemberWindow::Input() {
    // Without input during the fade, the grid cannot change between Cancel's check for a battle
    // member and CommitParty.
    if (Owner.Fade.Closing) return;
    input::TInputData* in = PollMainInput();
    if (!in) return;
    // The move comes before the buttons, so a button pressed in the same frame acts on the new
    // slot.
    if (in->DirectionRepeat(20, 2) && Grid.Move(in->Direction)) {
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait))
        Decide();
    else if (in->ButtonPressed(ButtonCancel, MenuButtonWait))
        Cancel();
    else if (in->ButtonPressed(ButtonSubmenu, MenuButtonWait) && Owner.ScreenMode != BattleScreenMode)
        Bench();
}

void TStPartyMemberWindow::Decide() {
    if (Owner.ScreenMode == BattleScreenMode) {
        DecideInBattle();
        return;
    }
    PlayMenuSound(SoundDecide);
    if (Grid.Pick()) LayoutPanels();
}

void TStPartyMemberWindow::DecideInBattle() {
    const int32_t slot = CurrentSlot();
    // An empty slot is refused before Panels is read, as no panel exists for character 0.
    // Selectable still holds the result of the previous Update, since the manager's Step takes the
    // input first.
    const int32_t c = Grid.Slots[slot];
    // The first battle place never changes in a battle; a member leaving, walking in or held is not offered.
    if (c == 0 || slot == 1 || !Panels[c]->Selectable) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    if (!IsBattlePlace(slot)) {
        // A waiting member can join only while a battle place is empty.
        bool full = true;
        for (int32_t s = 1; s <= BattlePlaces; ++s)
            full = full && Grid.Slots[s] != 0;
        if (full) {
            PlayMenuSound(SoundRefusal);
            return;
        }
    }
    PlayMenuSound(SoundDecide);
    Owner.Submenu->OpenFor(slot);
    Owner.FocusWindow = Owner.Submenu.get();
}

// Outside battle one press does one thing: it drops a picked slot, or else closes the screen, and
// that only while someone holds a battle place. In battle the screen is left at once, without that
// check.
void TStPartyMemberWindow::Cancel() {
    if (Owner.ScreenMode == BattleScreenMode) {
        PlayMenuSound(SoundCancel);
        Owner.ReturnToBattle();
    } else if (Grid.Picked) {
        PlayMenuSound(SoundCancel);
        Grid.Unpick();
    } else if (AnyBattlePlaceTaken()) {
        PlayMenuSound(SoundCancel);
        Owner.StartClosing();
    } else {
        // A party needs someone in battle.
        PlayMenuSound(SoundRefusal);
    }
}

// Moves the member under the cursor to the first empty waiting place. On an empty slot, on a
// waiting member or with no free place it does nothing and makes no sound. It may empty the last
// battle place; Cancel then refuses to close.
void TStPartyMemberWindow::Bench() {
    const int32_t slot = CurrentSlot();
    if (!IsBattlePlace(slot) || Grid.Slots[slot] == 0) return;
    const int32_t free = Grid.FirstEmpty(BattlePlaces + 1, SlotCount);
    if (free == 0) return;
    PlayMenuSound(SoundDecide);
    Grid.Slots[free] = Grid.Slots[slot];
    Grid.Slots[slot] = 0;
    LayoutPanels();
}

// ---- the in-battle choice ----

TStPartySubmenuWindow::TStPartySubmenuWindow(TStPartyManager& owner) : TStSubMenuWindow(247, 200), Owner(owner) {
    OnDecide = [this](int32_t item) { Answer(item); };
    OnCancel = [this] {
        PlayMenuSound(SoundCancel);
        Owner.FocusWindow = Owner.MemberWindow.get();
    };
}

// The slot is kept for Answer. The cursor starts on item 2, which cancels, so pressing decide at
// once changes nothing in the battle.
void TStPartySubmenuWindow::OpenFor(int32_t slot) {
    Slot = slot;
    const std::vector<std::string> texts = {rtl::SJ(IsBattlePlace(slot) ? "メンバーから外す" : "メンバーに加える"),
                                            rtl::SJ("キャンセル")};
    SetItems(2, texts);
    Cursor = 2;
}

void TStPartySubmenuWindow::Answer(int32_t item) {
    PlayMenuSound(SoundDecide);
    // The focus goes back for both items; only item 1 goes on. A battle place then sends its
    // member off, and a waiting slot passes its character number to the battle. The grid stays as
    // it was until the next Fill.
    Owner.FocusWindow = Owner.MemberWindow.get();
    if (item != 1) return;
    if (TStPartyBattleLink* battle = Owner.Battle) {
        if (IsBattlePlace(Slot)) {
            if (battle->HasMemberInPlace(Slot)) battle->SendOff(Slot);
        } else {
            battle->JoinMember(Owner.MemberWindow->Grid.Slots[Slot]);
        }
    }
    Owner.ReturnToBattle();
}

// ---- the manager ----

TStPartyManager::TStPartyManager() {
    // Both windows get a manager that is still being built, so their constructors only store the
    // reference; Submenu and FocusWindow are not set yet.
    MemberWindow = std::make_unique<TStPartyMemberWindow>(*this);
    Submenu = std::make_unique<TStPartySubmenuWindow>(*this);
    FocusWindow = MemberWindow.get();
}

TStPartyManager::~TStPartyManager() = default;

void TStPartyManager::Open() {
    FocusWindow = MemberWindow.get();
    GuideState = 0;
    MemberWindow->Fill();
    Fade.Open();
}

// Input may change the focus, and the later test sees the new value: a submenu opened in this
// frame is drawn at once over the dimmed members but gets its first input in the next. Close comes
// last, after the frame is drawn.
void TStPartyManager::Step() {
    if (FocusWindow) FocusWindow->Input();
    MemberWindow->Step();
    Update();
    if (FocusWindow == Submenu.get()) {
        DrawDim();
        Submenu->Step();
    }
    if (ControlGuide) ControlGuide->Step();
    Draw();
    if (Fade.HandBackDue()) Close();
}

void TStPartyManager::Update() {
    Fade.Update();
    const bool onBattlePlace = MemberWindow->CurrentSlot() <= TStPartyMemberWindow::BattlePlaces;
    // Set 1 has the extra line for emptying a place, so it is chosen where Bench can work: outside
    // battle, on a battle place.
    ChooseGuide(ScreenMode != BattleScreenMode && onBattlePlace ? 1 : 2, PartyGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStPartyManager::Draw() {
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(PartyEntry);
}

void TStPartyManager::StartClosing() {
    Fade.StartClosing();
    if (StatusInfo) StatusInfo->LayoutEntries(0);
}

// CommitParty comes before RefreshMembers so that the camp menu's panels are refreshed after the
// party has changed. Making the root its own active child leaves no screen open.
void TStPartyManager::Close() {
    Fade.Closing = false;
    MemberWindow->CommitParty();
    if (StatusInfo) StatusInfo->PlayerInfoManager->RefreshMembers();
    if (Root) Root->ActiveChild = Root;
}

// Nothing is committed here, as the grid is not changed in battle mode. The callback may be unset
// and is tested before the call.
void TStPartyManager::ReturnToBattle() {
    if (StatusInfo) StatusInfo->PlayerInfoManager->RefreshMembers();
    if (BattleScreenLink.FocusCommandWindow) BattleScreenLink.FocusCommandWindow();
}

void TStPartyManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    const TStSlotGrid& grid = MemberWindow->Grid;
    // Any focus other than the submenu, even none, is written as "members".
    out.Add(prefix + ".focus", FocusWindow == Submenu.get() ? "submenu" : "members");
    out.Add(prefix + ".column", grid.Column);
    out.Add(prefix + ".row", grid.Row);
    out.Add(prefix + ".slot", grid.CurrentSlot());
    out.Add(prefix + ".picked", int32_t(grid.Picked));
    out.Add(prefix + ".picked_slot", grid.PickedSlot);
    std::vector<int32_t> slots(grid.Slots.begin(), grid.Slots.end());
    out.AddList(prefix + ".slots", slots);
}

} // namespace menu
