// The camp menu's party screen (entry 7): the four battle places and twelve standby places as a 4 x 4 grid of
// character panels. In the camp menu the player picks and swaps places freely and the result becomes the party
// order and the active four when the screen closes. Opened from a battle (mode 2) it changes nothing itself: it asks
// the battle, through TStPartyBattleLink, to send a member off or to bring a standby character in, and returns to
// the battle at once.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "menu/uStList.h"
#include "menu/uStSlotGrid.h"
#include "menu/uStWindows.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace game {
class TPlayerDataObject;
}

namespace menu {

// What the party screen asks of the battle that opened it. The battle scene provides it and hands it to the screen
// (TStPartyManager::Battle) before it opens the screen in battle mode.
class TStPartyBattleLink {
public:
    virtual ~TStPartyBattleLink() = default;

    struct TMember {
        // The battle has a member for the character (in a battle place or on the bench).
        bool Found = false;
        // It stands in one of the four battle places.
        bool InPlace = false;
        bool Alive = true;
        // Shown units.
        int32_t HP = 0, MP = 0;
        // A leave request is pending, it is still walking in, or a boss holds it.
        bool Leaving = false, WalkingIn = false, Locked = false;
    };
    // The member playing `character`, looked up among the four battle places first, then on the bench.
    virtual TMember MemberOf(const game::TPlayerDataObject& character) const = 0;
    virtual bool HasMemberInPlace(int32_t place) const = 0;
    // The member of battle place `place` gets its leave request: it runs off the stage and is benched.
    virtual void SendOff(int32_t place) = 0;
    // Standby character `character` walks into the battle.
    virtual void JoinMember(int32_t character) = 0;
};

class TStPartyManager;

// A character's card as both party screens draw it at (x, y): the card picture, the name, the level (3 digits) and
// two values (5 digits each) in the 12-pixel number font, the face stretched over its square.
struct TMemberCard {
    Texture* Picture = nullptr;
    Texture* Name = nullptr;
    Texture* Face = nullptr;
    int32_t Level = 0, HP = 0, MP = 0;
};
void DrawMemberCard(int32_t x, int32_t y, const TMemberCard& card, const core::TBlendColor& colour,
                    const core::TBlendColor& hpColour);

// One character's panel, 128 x 80, at its slot.
class TStPartyPlayerInfo : public game::TWindowObject {
public:
    TStPartyPlayerInfo(const TStPartyManager& screen, int32_t character, TMenuPictures& pictures);
    ~TStPartyPlayerInfo() override;

    void Step() override {}
    // Colour, HpColour and Selectable for the screen's mode and the battle's view of the member.
    void Update() override;
    void Draw() override;
    // Alive, HP and MP: the character data's in the camp, the battle member's when the battle has one.
    void RefreshValues();

    std::unique_ptr<Texture> Picture;
    Texture* NamePicture = nullptr;
    Texture* FacePicture = nullptr;
    game::TPlayerDataObject* PlayerData = nullptr;
    core::TBlendColor Colour{1, 255, 255, 255, 255};
    bool Alive = true;
    core::TBlendColor HpColour{1, 255, 255, 128, 128};
    bool Selectable = true;
    int32_t HP = 0, MP = 0;

private:
    // The battle's view of the member while the screen is in battle mode.
    const TStPartyBattleLink* BattleView() const;
    const TStPartyManager& Screen;
};

class TStPartyMemberWindow : public game::TWindowObject {
public:
    static constexpr int32_t SlotCount = 16;
    static constexpr int32_t BattlePlaces = 4;

    explicit TStPartyMemberWindow(TStPartyManager& owner);
    ~TStPartyMemberWindow() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    // Controller 1, in both modes.
    void Input() override;

    // The slots from the party: the active four in the battle places, then the other joined characters in party
    // order in the standby places; the panels of the placed characters shown with fresh values.
    void Fill();
    // Every placed character's panel moved to its slot.
    void LayoutPanels();
    // The party order and the active four from the slots, empty battle places closed up; nothing else of the
    // party changes.
    void CommitParty() const;
    bool AnyBattlePlaceTaken() const;
    // Window position of slot s (1..16).
    static core::TPoint SlotPosition(int32_t s);
    int32_t CurrentSlot() const { return Grid.CurrentSlot(); }

    TStPartyManager& Owner;
    std::unique_ptr<Texture> Picture, CursorPicture, PickedCursorPicture;
    rtl::Array1<std::unique_ptr<Texture>, 1, 2> Captions;
    rtl::Array1<std::unique_ptr<TStPartyPlayerInfo>, 1, 12> Panels;
    // Cursor (column and row 1..4), pick and the sixteen slots: 1..4 the battle places, 5..16 the standby places.
    TStSlotGrid Grid;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;

private:
    void Decide();
    void DecideInBattle();
    void Cancel();
    void Bench();
};

// The in-battle choice over a slot: send the member off or bring the character in, or cancel.
class TStPartySubmenuWindow : public TStSubMenuWindow {
public:
    explicit TStPartySubmenuWindow(TStPartyManager& owner);
    // Item 1 for a battle place or for a standby place; the cursor on item 2 ("キャンセル").
    void OpenFor(int32_t slot);

    TStPartyManager& Owner;
    int32_t Slot = 0;

private:
    void Answer(int32_t item);
};

class TStPartyManager : public TStManagementObject {
public:
    TStPartyManager();
    ~TStPartyManager() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    // Camp mode: the member window's focus, the guide and the fade reset, the slots filled from the party. The
    // cursor and the pick stay from the last opening.
    void Open() override;
    // The member window's cancel in the camp menu: the fade-out, the entries sliding back.
    void StartClosing();
    // After the fade-out: CommitParty, the camp menu's panels rebound, the camp menu given back.
    void Close();
    // Battle mode: the panels rebound and the battle's focus given back (BattleScreenLink) in the same frame.
    void ReturnToBattle();
    // <prefix>: the base's keys and .focus, .column, .row, .slot, .picked, .picked_slot and .slots.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    game::TWindowObject* FocusWindow = nullptr;
    std::unique_ptr<TStPartyMemberWindow> MemberWindow;
    std::unique_ptr<TStPartySubmenuWindow> Submenu;
    // The battle that opens the screen in battle mode: set by the battle before it opens the screen, cleared by
    // the battle when it ends. Read only in battle mode.
    TStPartyBattleLink* Battle = nullptr;
};

} // namespace menu
