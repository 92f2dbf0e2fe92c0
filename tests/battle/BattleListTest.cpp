// The battle's item and magic lists: the cursor's table with its scrolling and clamps, paging with button 2, the
// scroll bar, which items can be chosen, an item used at once or aimed with the member's target selector, the
// queued use after the selector's confirm, both cancels, the help line, a spell chosen without the MP for it,
// and the pictures of both lists.
#include "BattleFixture.h"

#include "battle/uBList.h"
#include "battle/uBPlayer.h"
#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "game/uWindow.h"
#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "platform/input/InputDevices.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace battle;

namespace {

// Physical buttons under the default map: confirm, cancel, page.
constexpr int32_t Confirm = 0, Back = 1, Page = 2;

// A window of the menu family standing for the command window: the deepest open window takes the input.
class TOpener : public TBSubManagementObject {
public:
    TOpener() : TBSubManagementObject(0, 0, 100, 100) {}
    void Update() override {}
    void Draw() override {}
    void Input() override {
        // Passes the input down to the open child. With no child the input is dropped, so a press
        // after the list has closed has no effect here.
        if (Child) Child->Input();
    }
};

// Input takes the real path: Frame writes a device state to the backend, the controller stands on
// those devices, and the battle's focused window gets the Input call. Update and Step are called
// by the tests themselves where they matter.
class BattleLists : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // Must exist before Member, which hands it to the member as its input.
        Controller = std::make_unique<input::TInputData>(&Devices);
        Will = &Member(1);
        // Borrowed pointers; the battle owns both lists, so they are valid only until TearDown.
        Items = Battle->ItemList.get();
        Spells = Battle->MagicList.get();
        ASSERT_NE(Items, nullptr);
        ASSERT_NE(Spells, nullptr);
        // Starts from an empty box, so a slot that Box does not fill has no item in it.
        game::PlayInfo->ItemBox.Clear();
    }

    // Will in party slot `slot`, on the test's controller, his slot's target selector bound to him.
    TBPlayerObject& Member(int32_t slot) {
        // Both slots get character 1, so a second member differs from the first by slot and
        // address, which is what the target checks compare.
        TBPlayerObject& member = *Battle->CreatePlayer(1, slot);
        Battle->Players[slot] = &member;
        Battle->Request.Party[slot].Id = 1;
        member.Input = Controller.get();
        Battle->TargetSelectors[slot]->Member = &member;
        return member;
    }
    // The box's slots from 1 on: (item, count) pairs.
    static void Box(std::initializer_list<std::pair<int32_t, int32_t>> items) {
        // Raised before each write, so the first pair lands in slot 1 and slot 0 is left alone.
        // Slots beyond the given pairs are not cleared.
        int32_t slot = 0;
        for (const auto& [item, count] : items)
            game::PlayInfo->ItemBox.Slots[++slot] = core::TItemBoxSlot{uint16_t(item), uint8_t(count), 0};
    }
    // A reference into the game's own item table: what a test writes here changes the item for
    // everything that reads it.
    static game::TItemDataObject& Item(int32_t n) { return *game::PlayInfo->Items[n]; }
    // The item list opened from `opener` as the command window opens it, the battle paused.
    void OpenItems() {
        // The link is made in both directions: the opener's Child carries input down to the list,
        // and the list's Parent lets a cancel find its way back. The focus is the opener, not the
        // list. Top and Cursor are left as they were, so tests set them when they matter.
        Opener.Shown = true;
        Opener.Child = Items;
        Items->Parent = &Opener;
        Items->ListMember = Will;
        Items->CharacterRecord = Will->CharacterRecord();
        Items->Shown = true;
        Battle->Focus = &Opener;
        Battle->Paused = 1;
    }
    // One frame of the focus's input with the stick at (x, y) (y 1 down) and `buttons` down.
    void Frame(int32_t x, int32_t y, std::initializer_list<int32_t> buttons = {}) {
        platform::input::TDeviceState& state = Backend.State(Controller->DeviceNumber);
        // Reset on every frame, so a button or direction that is not passed counts as let go.
        state = platform::input::TDeviceState{};
        state.X = x;
        state.Y = y;
        for (int32_t b : buttons)
            state.Buttons[size_t(b)] = true;
        // Needs a focused window; once an item is queued or the magic list has closed, the focus
        // is null and no further Frame may be sent.
        Battle->Focus->Input();
    }
    // A press of `button` alone after a frame with everything let go.
    void PressAlone(int32_t button) {
        // The empty frame makes the next one a new press; a button still down from before would
        // count as held and not confirm.
        Frame(0, 0);
        Frame(0, 0, {button});
    }

    // The order of these three matters: Devices points to Backend and Controller to Devices, and
    // members are destroyed in reverse order, so each one outlives its user.
    platform::input::TFixedInputBackend Backend;
    platform::input::TInputDevices Devices{&Backend};
    std::unique_ptr<input::TInputData> Controller;
    TBPlayerObject* Will = nullptr;
    TBItemList* Items = nullptr;
    TBMagicList* Spells = nullptr;
    TOpener Opener;
};

} // namespace

TEST_F(BattleLists, TheBattleMakesBothListsWithTheirEntryPlacesCaptionsAndHelpLine) {
    for (TBListObject* list : {static_cast<TBListObject*>(Items), static_cast<TBListObject*>(Spells)}) {
        EXPECT_EQ(list->X, 64);
        EXPECT_EQ(list->Y, 128);
        EXPECT_EQ(list->Width, 512);
        EXPECT_EQ(list->Height, 112);
        EXPECT_EQ(list->InfoWindow, Battle->InfoWindow.get());
        EXPECT_EQ(list->Member, nullptr) << "the lists keep their member apart";
        // Places count from 1, two to a row, at x 16 and 264 with rows 22 pixels apart. Place 4 is
        // in the second row at 20 + 22 = 42, and place 7 in the fourth at 20 + 3 * 22 = 86.
        EXPECT_EQ(list->EntryPositions[1], (core::TPoint{16, 20}));
        EXPECT_EQ(list->EntryPositions[4], (core::TPoint{264, 42}));
        EXPECT_EQ(list->EntryPositions[7], (core::TPoint{16, 86}));
        EXPECT_EQ(list->Captions[3].X, 264);
        EXPECT_EQ(list->Captions[1].Texture->ImageWidth(), 24) << "six pixels a byte";
        EXPECT_EQ(list->Captions[1].Texture->ImageHeight(), 12);
    }
    EXPECT_EQ(Items->Captions[2].Text, "Num.");
    EXPECT_EQ(Items->Captions[4].X, 470);
    EXPECT_EQ(Spells->Captions[4].Text, "MP");
    EXPECT_EQ(Spells->Captions[2].Texture->ImageWidth(), 12);
    // An empty caption keeps its place; an index past the four does nothing.
    Items->SetCaption(2, "", core::TPoint{1, 1});
    Items->SetCaption(5, "Cost", core::TPoint{1, 1});
    EXPECT_EQ(Items->Captions[2].Text, "");
    // Still the old x and not the 1 passed in, so an empty text leaves the position untouched.
    EXPECT_EQ(Items->Captions[2].X, 222);
}

// Top is the first row shown and Cursor a place from 1 to 8 in the four rows on screen, so the
// entry is Top * 2 + Cursor. The last pages are 124 * 2 + 8 = 256 items and 12 * 2 + 8 = 32
// spells. Left from Top 5, Cursor 1 is entry 11 going to entry 10, which is Top 4, Cursor 2.
// Paging down from Top 122 would pass 124, so it lands on the last entry.
TEST_F(BattleLists, TheCursorFollowsTheKeypadAndScrollsPagesAndClampsAtBothEnds) {
    const struct {
        const char* What;
        bool Magic;
        int32_t Top, Cursor, X, Y;
        bool Paging;
        int32_t NewTop, NewCursor;
    } cases[] = {
        {"down from the bottom row scrolls one row", false, 0, 7, 0, 1, false, 1, 7},
        {"down on the last page stays", false, 124, 8, 0, 1, false, 124, 8},
        {"down from the last left entry takes the last right one", true, 12, 7, 0, 1, false, 12, 8},
        {"up from the first entry stays", false, 0, 1, 0, -1, false, 0, 1},
        {"up from the top row of a later page scrolls back", false, 3, 2, 0, -1, false, 2, 2},
        {"left from the left column is the right entry of the row above", false, 5, 1, -1, 0, false, 4, 2},
        {"right", false, 0, 3, 1, 0, false, 0, 4},
        {"right from the right column is the next row's left entry", false, 0, 4, 1, 0, false, 0, 5},
        {"down-right", false, 0, 1, 1, 1, false, 0, 4},
        {"down-left", false, 0, 2, -1, 1, false, 0, 3},
        {"up-left", false, 0, 5, -1, -1, false, 0, 2},
        {"up-right", false, 0, 4, 1, -1, false, 0, 3},
        {"paging down by four rows", false, 10, 3, 0, 1, true, 14, 3},
        {"paging down past the end takes the last entry", false, 122, 3, 0, 1, true, 124, 8},
        {"paging up past the start takes the first entry", false, 2, 3, 0, -1, true, 0, 1},
        {"paging right goes to the last page", false, 10, 3, 1, 0, true, 124, 3},
        {"paging left goes to the first page", true, 9, 5, -1, 0, true, 0, 5},
    };
    Spells->SetPlayer(*Will);
    for (const auto& c : cases) {
        // The cast gives both branches the base class, so the reference binds to the real list and
        // no copy is made.
        TBListObject& list = c.Magic ? static_cast<TBListObject&>(*Spells) : *Items;
        list.ListMember = Will;
        Battle->Focus = &list;
        list.Top = c.Top;
        list.Cursor = c.Cursor;
        // Both start away from their resting values, so each row proves that a move restarts the
        // cursor's glow, even the rows where the cursor stays where it is.
        list.CursorColor.A = 100;
        list.Rising = 1;
        // Lets go of the last row's stick and button first, so that each row's move is a new one
        // and not a repeat.
        Frame(0, 0);
        if (c.Paging)
            Frame(c.X, c.Y, {Page});
        else
            Frame(c.X, c.Y);
        EXPECT_EQ(list.Top, c.NewTop) << c.What;
        EXPECT_EQ(list.Cursor, c.NewCursor) << c.What;
        EXPECT_EQ(list.CursorColor.A, 255) << c.What;
        EXPECT_EQ(list.Rising, 0) << c.What;
    }
}

TEST_F(BattleLists, TheScrollBarStandsByTheFirstRowShownAndDimsWhileAChildIsOpen) {
    const struct {
        bool Magic;
        int32_t Top, Y;
    } cases[] = {{true, 6, 43}, {false, 100, 79}, {true, 0, 5}, {false, 0, 5}};
    for (const auto& c : cases) {
        TBListObject& list = c.Magic ? static_cast<TBListObject&>(*Spells) : *Items;
        list.Top = c.Top;
        // The bar is placed by Update and not by the input, so setting Top alone does not move it.
        list.Update();
        EXPECT_EQ(list.ScrollBar->Position.X, 501.0f);
        EXPECT_EQ(list.ScrollBar->Position.Y, float(c.Y)) << c.Magic << " " << c.Top;
        EXPECT_EQ(list.ScrollBar->DrawColor.G, 255);
    }
    // A plain local that is never shown: the list dims on its Child pointer alone. The pointer is
    // cleared below before the local goes out of scope.
    TOpener child;
    Items->Child = &child;
    Items->Update();
    EXPECT_EQ(Items->ScrollBar->DrawColor, (core::TBlendColor{1, 255, 160, 160, 160}));
    EXPECT_EQ(Items->CursorColor.A, 128);
    Items->Child = nullptr;
}

TEST_F(BattleLists, OnlyItemsOfTheBattlesUseScopesCanBeChosenAndARefusedConfirmDoesNothing) {
    // Use scopes 1 field and battle, 3 battle only; 2 is the field's and other values are nowhere.
    const struct {
        int32_t Scope;
        bool Chosen;
    } scopes[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}};
    Box({{1, 5}});
    OpenItems();
    Items->Top = 0;
    Items->Cursor = 1;
    // The scope belongs to the shared item data, so it is kept and put back at the end.
    const int32_t kept = Item(1).UseScope;
    for (const auto& s : scopes) {
        Item(1).UseScope = s.Scope;
        EXPECT_EQ(Items->CanChoose(), s.Chosen) << s.Scope;
    }
    // Scope 2 stands for all refused ones: the confirm must leave the list open, queue nothing and
    // keep the focus.
    Item(1).UseScope = 2;
    PressAlone(Confirm);
    EXPECT_TRUE(Items->Shown);
    EXPECT_EQ(Items->Child, nullptr);
    EXPECT_EQ(Battle->QueuedItem.Delay, 0);
    EXPECT_EQ(Battle->Focus, &Opener);
    Item(1).UseScope = kept;
    // An empty slot is not chosen either.
    Items->Cursor = 2;
    // Box filled slot 1 only, so the cursor on place 2 finds item 0.
    EXPECT_EQ(Items->SelectedId(), 0);
    EXPECT_FALSE(Items->CanChoose());
}

// TargetMode 1 opens the selector and the other modes tried, 0 and 2, skip it. TargetAll 2 makes
// the selector aim at all, which matters only when it opens.
TEST_F(BattleLists, AnItemForAChosenMemberOpensTheSelectorAndAnyOtherIsUsedAtOnce) {
    const struct {
        int32_t TargetMode, TargetAll;
        bool Aimed;
    } cases[] = {{1, 1, true}, {1, 2, true}, {0, 0, false}, {2, 2, false}};
    TBSMSelectCharacter& selector = *Will->TargetSelector;
    Member(2);
    Box({{12, 1}});
    game::TItemDataObject& item = Item(12);
    for (const auto& c : cases) {
        item.TargetMode = c.TargetMode;
        item.TargetAll = c.TargetAll;
        // An aimed row leaves the selector open with its parent set, so it is put back by hand
        // before the next row.
        selector.Shown = selector.Active = false;
        selector.Parent = nullptr;
        selector.Cursor = 2;
        // Cleared so that a Delay of 0 or 60 below comes from this row's confirm.
        Battle->QueuedItem = TBQueuedItem{};
        OpenItems();
        PressAlone(Confirm);
        if (c.Aimed) {
            EXPECT_EQ(Items->Child, &selector);
            EXPECT_EQ(selector.Parent, Items);
            EXPECT_TRUE(selector.Shown && selector.Active);
            EXPECT_EQ(selector.FixedPosition, 1);
            EXPECT_EQ(selector.Side, 1);
            EXPECT_EQ(selector.AllTargets, c.TargetAll == 2 ? 1 : 0);
            EXPECT_EQ(selector.MaySwitchSide, 0);
            EXPECT_TRUE(selector.AllowSelf && selector.AllowAlive && selector.AllowDown && selector.AllowOthers);
            // With the list at x 64 and 512 wide, its middle is 64 + 256 = 320, and the selector
            // starts 128 to the left of that, at 192.
            EXPECT_EQ(selector.X, 320 - 128);
            EXPECT_EQ(selector.Y, 128 + 156);
            EXPECT_EQ(selector.TopName->NameTexture, item.NameTexture.get());
            EXPECT_EQ(Battle->QueuedItem.Delay, 0) << "nothing is queued before the target is confirmed";
            EXPECT_EQ(Battle->Paused, 1);
            // Unhooks the selector, or the next row's confirm would go to it and not to the list.
            Items->Child = nullptr;
        } else {
            // The item is only queued at this point, with a delay of 60; closing the windows and
            // ending the pause happen in the same confirm.
            EXPECT_EQ(Battle->QueuedItem.Delay, 60);
            EXPECT_EQ(Battle->QueuedItem.Item, 12);
            // The selector was never opened in this branch, yet its cursor, set to 2 above, still
            // decides the target.
            EXPECT_EQ(Battle->QueuedItem.Target, Battle->Players[2]) << "where the selector stands";
            EXPECT_FALSE(Items->Shown);
            EXPECT_FALSE(Opener.Shown);
            EXPECT_EQ(Opener.Child, nullptr);
            EXPECT_EQ(Battle->Focus, nullptr);
            EXPECT_EQ(Battle->Paused, 0);
        }
    }
}

TEST_F(BattleLists, TheSelectorsConfirmQueuesTheItemOnTheChosenMemberAndClosesEveryWindow) {
    TBPlayerObject& other = Member(2);
    Box({{1, 5}});
    Will->TargetSelector->Cursor = 1;
    OpenItems();
    PressAlone(Confirm);
    // Also proves that the demo's own item 1 is one that is aimed, which the rest of the test
    // needs.
    ASSERT_EQ(Items->Child, Will->TargetSelector);
    // The confirm still held does not confirm the target too.
    Frame(0, 0, {Confirm});
    EXPECT_EQ(Items->Child, Will->TargetSelector);
    // Confirm is let go before the stick moves right, from slot 1 to slot 2.
    Frame(0, 0);
    Frame(1, 0);
    EXPECT_EQ(Will->TargetSelector->SelectedTarget(), &other);
    PressAlone(Confirm);
    EXPECT_EQ(Battle->QueuedItem.Delay, 60);
    EXPECT_EQ(Battle->QueuedItem.Item, 1);
    EXPECT_EQ(Battle->QueuedItem.Target, &other);
    EXPECT_FALSE(Will->TargetSelector->Shown);
    // One confirm closes the whole chain from the selector through the list to the opener.
    EXPECT_FALSE(Items->Shown);
    EXPECT_FALSE(Opener.Shown);
    EXPECT_EQ(Items->Child, nullptr);
    EXPECT_EQ(Battle->Focus, nullptr);
    EXPECT_EQ(Battle->Paused, 0);
}

TEST_F(BattleLists, CancelReturnsTheItemListToItsOpenerAndTheMagicListToTheFight) {
    OpenItems();
    PressAlone(Back);
    EXPECT_FALSE(Items->Shown);
    EXPECT_EQ(Items->Parent, nullptr);
    EXPECT_EQ(Opener.Child, nullptr);
    EXPECT_TRUE(Opener.Shown);
    EXPECT_EQ(Battle->Focus, &Opener);
    EXPECT_EQ(Battle->Paused, 1) << "still in the command window";

    // Unlike the item list, this one takes the focus itself and has no opener, so its cancel
    // leaves the focus null and ends the pause.
    Battle->OpenMagicMenu(*Will);
    EXPECT_EQ(Battle->Focus, Spells);
    Frame(0, 0);
    // Cancel with button 3 also down: both count as held for five frames in the fight.
    Frame(0, 0, {Back, 3});
    EXPECT_FALSE(Spells->Shown);
    EXPECT_EQ(Battle->Focus, nullptr);
    EXPECT_EQ(Battle->Paused, 0);
    EXPECT_EQ(Controller->Logical[1]->Held, 5);
    EXPECT_EQ(Controller->Logical[3]->Held, 5);
    // Confirm was not down, so its count shows that only the buttons pressed with the cancel are
    // changed.
    EXPECT_EQ(Controller->Logical[0]->Held, 0);
    // Opened again, the list stands where it was left.
    Spells->Top = 3;
    Spells->Cursor = 5;
    Battle->OpenMagicMenu(*Will);
    EXPECT_EQ(Spells->Top, 3);
    EXPECT_EQ(Spells->Cursor, 5);
}

TEST_F(BattleLists, TheHelpLineShowsTheEntryUnderTheCursorAndStaysDimmedWhileAChildIsOpen) {
    Box({{1, 5}, {12, 1}});
    OpenItems();
    TBInfoWindow& help = *Battle->InfoWindow;
    const struct {
        int32_t Cursor;
        std::string Text;
    } entries[] = {{1, Item(1).Text}, {2, Item(12).Text}, {3, std::string()}};
    for (const auto& e : entries) {
        Items->Cursor = e.Cursor;
        // The help line is written by Update, so moving the cursor shows nothing until the next
        // one.
        Items->Update();
        EXPECT_EQ(help.Text, e.Text) << e.Cursor;
        EXPECT_EQ(help.TextAlpha, 255);
    }
    Items->Cursor = 1;
    Items->Update();
    TOpener child;
    Items->Child = &child;
    // The cursor moves while the child is open, so the text kept below can only be the old one;
    // once the child is gone, the next Update catches up with item 12.
    Items->Cursor = 2;
    Items->Update();
    EXPECT_EQ(help.Text, Item(1).Text) << "the text stays while the child is open";
    EXPECT_EQ(help.TextAlpha, 160);
    Items->Child = nullptr;
    Items->Update();
    EXPECT_EQ(help.Text, Item(12).Text);
    EXPECT_EQ(help.TextAlpha, 255);
    // The magic list shows the spell's text.
    Will->CharacterRecord()->Magic[1].MagicId = 30;
    // The list takes its member here, after the spell has been put in the record, and the same
    // help window now serves this list.
    Spells->SetPlayer(*Will);
    Spells->Top = 0;
    Spells->Cursor = 1;
    Spells->Update();
    EXPECT_EQ(help.Text, game::PlayInfo->Magics[30]->Text);
}

TEST_F(BattleLists, ASpellBeyondTheMembersMPIsStillChosenAndStartsItsChant) {
    game::TPlayerDataObject& record = *Will->CharacterRecord();
    // Clears all 64 slots first, so that 3 and 32 are the only ones filled and slot 1 is known to
    // be empty.
    for (int32_t s = 1; s <= 64; ++s)
        record.Magic[s] = game::TMagicSlot{};
    record.Magic[3].MagicId = 7;
    record.Magic[32].MagicId = 2;
    Will->Vitals.MP = 0;
    // With a spell that costs nothing, 0 MP would be enough and the test would prove nothing.
    ASSERT_GT(game::PlayInfo->Magics[7]->MPCost, 0);
    Battle->OpenMagicMenu(*Will);
    // 12 * 2 + 8 = 32, the last entry the list can reach.
    Spells->Top = 12;
    Spells->Cursor = 8;
    EXPECT_EQ(Spells->SelectedId(), 2) << "the last entry is slot 32";
    Spells->Top = 0;
    Spells->Cursor = 1;
    PressAlone(Confirm);
    EXPECT_TRUE(Spells->Shown) << "an empty slot is not chosen";
    Spells->Cursor = 3;
    // The refused confirm left the focus on the list, so a second press can follow without opening
    // it again.
    PressAlone(Confirm);
    EXPECT_FALSE(Spells->Shown);
    EXPECT_EQ(Battle->Focus, nullptr);
    EXPECT_EQ(Battle->Paused, 0);
    // The spell's number is kept among the ailment values, in the entry for the selected magic.
    EXPECT_EQ(Will->Ailments[AilmentSelectedMagic], 7);
    EXPECT_EQ(Will->Chanting, 1);
    EXPECT_EQ(Will->ListSelected, 1);
}

namespace {

class BattleListPictures : public BattleLists {
protected:
    void SetUp() override {
        BattleLists::SetUp();
        // The device's fixed render states are set once before anything is drawn, since these
        // tests draw the windows directly.
        render::ApplyFixedStates(Form->Device());
    }
    const platform::gfx::Surface& Clear() {
        platform::gfx::Device& device = Form->Device();
        // The opaque background covers whatever was drawn earlier, so the picture depends on this
        // test's drawing alone.
        device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF304050, 1.0f, 0);
        // With the depth test and depth writes off, what is drawn later covers what was drawn
        // before.
        device.SetRenderState(platform::gfx::RenderState::ZEnable, 0);
        device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
        // Refers to the live back buffer, so it can be taken before Step and read afterwards, when
        // the list is in it.
        return device.BackBuffer();
    }
};

} // namespace

TEST_F(BattleListPictures, TheItemListWithItsHelpLineAndAFieldItemDisabled) {
    // A field-only item (60) and a plain one (71) are drawn disabled.
    Box({{1, 5}, {2, 12}, {12, 1}, {60, 2}, {71, 1}, {80, 3}, {10, 99}});
    OpenItems();
    Items->Top = 0;
    Items->Cursor = 2;
    const platform::gfx::Surface& frame = Clear();
    Items->Step();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_item_list");
}

TEST_F(BattleListPictures, TheItemListDimmedUnderTheTargetSelector) {
    Member(2);
    Box({{1, 5}, {2, 12}, {12, 1}});
    OpenItems();
    Items->Cursor = 1;
    // Needed before the confirm: once the selector is open the help text no longer changes, so
    // item 1's text has to be there already.
    Items->Update();
    PressAlone(Confirm);
    ASSERT_EQ(Items->Child, Will->TargetSelector);
    const platform::gfx::Surface& frame = Clear();
    Items->Step();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_item_list_aiming");
}

TEST_F(BattleListPictures, TheMagicListOnTheSecondRowWithASpellBeyondTheMembersMP) {
    game::TPlayerDataObject& record = *Will->CharacterRecord();
    const int32_t spells[] = {1, 30, 2, 3, 5, 6, 7, 10, 11, 31};
    // Slots count from 1 and the array from 0, so slot 6 holds spells[5], which is spell 6.
    for (int32_t s = 1; s <= 10; ++s)
        record.Magic[s].MagicId = uint8_t(spells[s - 1]);
    // One point short of spell 6's cost. The cursor below stands on that very spell, as Top 1 and
    // Cursor 4 give entry 1 * 2 + 4 = 6.
    Will->Vitals.MP = game::PlayInfo->Magics[6]->MPCost - 1;
    Battle->OpenMagicMenu(*Will);
    // Set after the menu is opened and before Step, so the picture shows the list from its second
    // row.
    Spells->Top = 1;
    Spells->Cursor = 4;
    const platform::gfx::Surface& frame = Clear();
    Spells->Step();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_magic_list");
}
