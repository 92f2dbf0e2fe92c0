// The party screen (TPartyInfo) that story programs open over a map to deal the joined characters into groups: two
// teams of up to six (kind 2) or three parties of up to four (kind 3). One card per character sits in a grid of
// twelve slots, numbered down the columns; the player picks a card, then a second slot, and the two slots exchange
// their contents. Locked slots can be neither picked nor swapped. The screen closes only when every group holds as
// many characters as the first, give or take one; it then makes the map current again itself, and the program
// that opened it reads the slots and frees it. Kind 1 has no layout and is always balanced: nothing uses its
// result.
#pragma once

#include "game/uWindow.h"
#include "menu/uStList.h"
#include "menu/uStSlotGrid.h"
#include "rtl/Array1.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace core {
class TStateWriter;
}
namespace game {
class TPlayerDataObject;
}

namespace menu {

class TPartyInfo;

inline constexpr int32_t PartyScreenSlots = 12;

// One character's card: level, maximum HP and maximum MP, name and face.
class TPartyPlayerInfo : public game::TWindowObject {
public:
    TPartyPlayerInfo(int32_t character, Texture* picture);

    void Step() override {}
    void Update() override {}
    // Only while shown and bound to a character.
    void Draw() override;

    game::TPlayerDataObject* Character = nullptr;
    Texture* NamePicture = nullptr;
    Texture* FacePicture = nullptr;
    // The card picture, owned by the member window.
    Texture* Picture = nullptr;
};

// The grid of kind 2 (4 columns x 3 rows, two teams) or kind 3 (3 x 4, three parties).
struct TPartyLayout {
    int32_t Columns = 1, Rows = 1;
    // The x of each column; the rows lie at y 88 r - 46.
    std::array<int32_t, 4> ColumnX{};
    const char* Background = nullptr;
    // The captions (UTF-8) and where they stand in the window.
    std::array<TListTitle, 3> Captions{};
};
// The layout of kind 2 or 3; kind 1 (and any other) has none: one cell, no background, no captions.
const TPartyLayout& PartyLayoutOf(int32_t kind);

class TPartyMemberWindow : public game::TWindowObject {
public:
    // At (24, 16), 592 x 412: the layout of `kind`, the twelve cards, the joined characters dealt to the groups in
    // turn, nothing locked.
    TPartyMemberWindow(TPartyInfo& screen, int32_t kind);
    ~TPartyMemberWindow() override;

    void Step() override;
    // CurrentIndex, the cursor's pulse while the window has its own input.
    void Update() override;
    void Draw() override;
    // Controller 1: the cursor with wrap-around, pick and swap, leave swap mode or confirm.
    void Input() override;

    // The first slot of group g and its size: 12 / kind slots from (12 / kind)(g - 1) + 1.
    int32_t GroupSize() const { return PartyScreenSlots / std::max(Kind, 1); }
    // The joined characters in number order, dealt one to each group in turn.
    void Deal();
    // Each placed character's card moved to its slot and shown.
    void PlaceCards();
    // Kind 1 always; otherwise every group's count within one of the first group's.
    bool IsBalanced() const;
    bool SwapMode() const { return Grid.Picked; }
    int32_t SwapSlot() const { return Grid.PickedSlot; }
    int32_t CurrentIndex() const { return Grid.CurrentSlot(); }
    // Window position of slot s.
    core::TPoint SlotPosition(int32_t s) const;

    TPartyInfo& Screen;
    int32_t Kind;
    const TPartyLayout& Layout;
    rtl::Array1<std::unique_ptr<TPartyPlayerInfo>, 1, PartyScreenSlots> Cards;
    // The cursor, the pick of swap mode and the character in each slot (0 empty).
    TStSlotGrid Grid;
    rtl::Array1<int32_t, 1, TStSlotGrid::MaxSlots>& Slots = Grid.Slots;
    rtl::Array1<uint8_t, 1, PartyScreenSlots> Locked{};
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
    std::unique_ptr<Texture> Background, Cursor, Cursor2, CardPicture;
    rtl::Array1<std::unique_ptr<Texture>, 1, 3> Labels;

private:
    bool SlotLocked(int32_t s) const { return Locked.InRange(s) && Locked[s] != 0; }
    void Decide();
    void Cancel();
};

class TPartyInfo : public TStManagementObject {
public:
    // Kind 1, 2 or 3 (any other is taken as 1). PartyScreenInfo names the new screen.
    explicit TPartyInfo(int32_t kind);
    ~TPartyInfo() override;

    // The member window's Input and Step, Update, the guide, the fades.
    void Step() override;
    // The fade-in's count, the guide of swap mode or of the cursor's slot, the closing count once finished.
    void Update() override;
    // The fade-in; once finished the closing overlay, alpha 32 a frame.
    void Draw() override;
    void Input() override {}
    // F12 asks for the return to the title.
    void KeyDown(uint16_t key) override;
    // Guide 1 (cursor on slots 1..4), 2 (on the others), 3 (swap mode).
    void SetGuide(int32_t kind);
    // The member window's confirm: finished, and the map the current scene again.
    void Finish();

    // <prefix>: the base's keys and .kind, .slots, .locked, .column, .row, .cursor, .swap_mode, .swap_slot,
    // .balanced, .finished, .close.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    int32_t Kind;
    std::unique_ptr<TPartyMemberWindow> MemberWindow;
    // Always the member window; the scene's current child.
    core::TManagementObject*& FocusWindow = ActiveChild;
    bool Finished = false;
};

// The party screen while it exists.
extern TPartyInfo* PartyScreenInfo;

// What the party programs do on their first run: a screen of `kind` made when the root game object has none, slot 1
// locked, made the current scene. Null without a game.
TPartyInfo* OpenPartyScreen(int32_t kind);

} // namespace menu
