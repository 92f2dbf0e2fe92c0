// The target selector: which candidates its filter lets through on each side, the cursor's search and the switch
// of side, closing itself without a candidate, the choice a spell makes by itself, a held direction, confirm and
// cancel under a parent window, following its member on the screen, and its picture with both name plates.
#include "BattleFixture.h"

#include "battle/uBStage.h"
#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "game/uMain.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "platform/input/InputDevices.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// A window of the menu family that opened the selector and counts the targets confirmed to it.
class TParentWindow : public TBSubManagementObject {
public:
    TParentWindow() : TBSubManagementObject(0, 0, 100, 100) {}
    void Update() override {}
    void Draw() override {}
    void TargetConfirmed() override { Confirmed += 1; }
    int32_t Confirmed = 0;
};

class TargetSelector : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}));
        Selector = Battle->TargetSelectors[1].get();
        ASSERT_NE(Selector, nullptr);
    }

    // A fighter in `slot` of `team`'s side (1 the party), listed in the battle's request.
    TTestFighter& Candidate(int32_t team, int32_t slot, bool alive = true, int32_t hp = 1000) {
        TTestFighter& f = Fighter(*Plain, Vitals(1000), team, slot);
        f.Vitals.HP = hp;
        f.Alive = alive ? 1 : 0;
        (team == 1 ? Battle->Request.Party[slot] : Battle->Request.Enemies[slot]).Id = 10 + slot;
        return f;
    }
    // Party slots 1..3: the selector's member, another member and a member who is down.
    TTestFighter& ThreeMembers() {
        TTestFighter& self = Candidate(1, 1);
        Candidate(1, 2);
        Candidate(1, 3, false, 0);
        Selector->Member = &self;
        return self;
    }
    std::vector<int32_t> SelectableNow() const {
        std::vector<int32_t> out;
        for (int32_t k = 1; k <= Selector->Count; ++k)
            out.push_back(Selector->Selectable[k]);
        return out;
    }

    const TBattleScript* Plain = nullptr;
    TBSMSelectCharacter* Selector = nullptr;
};

} // namespace

TEST_F(TargetSelector, TheFilterLetsThroughSelfOthersAliveAndDownAsItsFlagsSay) {
    ThreeMembers();
    const struct {
        bool Self, Alive, Down, Others;
        std::vector<int32_t> Selectable;
    } cases[] = {
        {true, true, true, true, {1, 1, 1}},     {false, true, true, true, {0, 1, 1}},
        {true, false, true, true, {0, 0, 1}},    {true, true, false, true, {1, 1, 0}},
        {true, true, true, false, {1, 0, 0}},    {false, true, false, true, {0, 1, 0}},
        {false, false, false, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Selector->Side = 1;
        Selector->AllowSelf = c.Self;
        Selector->AllowAlive = c.Alive;
        Selector->AllowDown = c.Down;
        Selector->AllowOthers = c.Others;
        Selector->BuildList();
        EXPECT_EQ(SelectableNow(), c.Selectable) << c.Self << c.Alive << c.Down << c.Others;
        for (int32_t k = 1; k <= 3; ++k)
            EXPECT_EQ(Selector->IsSelectable(1, k), c.Selectable[size_t(k - 1)] == 1) << k;
    }
}

TEST_F(TargetSelector, TheListHoldsTheRequestsFilledSlotsInOrderAndAtMostEight) {
    // Party: slots 2 and 4 filled, slot 4's member gone from the battle.
    Candidate(1, 2);
    Battle->Request.Party[4].Id = 7;
    Selector->AllowSelf = Selector->AllowAlive = Selector->AllowDown = Selector->AllowOthers = 1;
    Selector->Side = 1;
    Selector->Cursor = 5;
    Selector->BuildList();
    ASSERT_EQ(Selector->Count, 2);
    EXPECT_EQ(Selector->Slots[1], 2);
    EXPECT_EQ(Selector->Slots[2], 4);
    EXPECT_EQ(Selector->Ids[2], 7);
    EXPECT_EQ(Selector->Cursor, 2) << "kept on the last candidate";
    EXPECT_EQ(SelectableNow(), (std::vector<int32_t>{1, 0})) << "a slot without its fighter offers nothing";
    // Enemies: ten filled slots give eight candidates.
    for (int32_t slot = 3; slot <= 12; ++slot)
        Candidate(2, slot);
    Selector->Side = 2;
    Selector->BuildList();
    ASSERT_EQ(Selector->Count, 8);
    EXPECT_EQ(Selector->Slots[1], 3);
    EXPECT_EQ(Selector->Slots[8], 10);
    EXPECT_EQ(Selector->Fighters[8], Battle->Enemies[10]);
}

TEST_F(TargetSelector, TheCursorSearchesForwardOrBackwardAndSwitchesSideWhenItsSideHasNone) {
    ThreeMembers();
    TTestFighter& downEnemy = Candidate(2, 2, false, 0);
    Candidate(2, 1);
    // Self excluded: candidates 2 and 3 of the party are selectable.
    const struct {
        int32_t Direction;
        int32_t Cursor;
    } searches[] = {{2, 2}, {8, 3}};
    for (const auto& s : searches) {
        Selector->Side = 1;
        Selector->Cursor = 1;
        Selector->AllowSelf = 0;
        Selector->AllowAlive = Selector->AllowDown = Selector->AllowOthers = 1;
        Selector->SelectValid(s.Direction, false);
        EXPECT_EQ(Selector->Side, 1);
        EXPECT_EQ(Selector->Cursor, s.Cursor) << s.Direction;
    }
    EXPECT_EQ(Selector->BottomName->NameTexture, Battle->Players[3]->NameTexture.get());
    // Only the down allowed, and nobody of the party down but slot 3: without a switch it stays on the party.
    Selector->Cursor = 1;
    Selector->SetFilter(false, true, false, false, true, true);
    EXPECT_EQ(Selector->Side, 1);
    EXPECT_EQ(Selector->Cursor, 3);
    // With the party all on its feet the filter's own search moves to the enemies, the cursor kept on the last
    // candidate there, the down one.
    Battle->Players[3]->Alive = 1;
    Selector->Shown = true;
    Selector->SetFilter(false, true, false, false, true, true);
    EXPECT_EQ(Selector->Side, 2);
    EXPECT_EQ(Selector->Cursor, 2);
    EXPECT_EQ(Selector->SelectedTarget(), &downEnemy);
    // From the living enemy the search goes on to it.
    Selector->Cursor = 1;
    Selector->SelectValid(2, false);
    EXPECT_EQ(Selector->SelectedTarget(), &downEnemy);
    EXPECT_TRUE(Selector->Shown);
}

TEST_F(TargetSelector, WithoutAnyCandidateOnEitherSideItDismissesItselfToItsParent) {
    ThreeMembers();
    Candidate(2, 1);
    TParentWindow parent;
    parent.Child = Selector;
    Selector->Parent = &parent;
    Selector->Shown = true;
    // Nobody is down on either side once slot 3 stands again.
    Battle->Players[3]->Alive = 1;
    Selector->SetFilter(false, true, false, false, true, true);
    EXPECT_FALSE(Selector->Shown);
    EXPECT_EQ(Selector->Parent, nullptr);
    EXPECT_EQ(parent.Child, nullptr);
    EXPECT_EQ(Selector->Side, 2) << "it looked at the other side too";
}

TEST_F(TargetSelector, ASpellChoosesItsOwnTargetByItsKind) {
    const struct {
        const char* What;
        int32_t Magic;
        std::vector<int32_t> HP;
        std::vector<int32_t> Poison;
        std::vector<bool> Down;
        int32_t Cursor;
    } cases[] = {
        {"healing with everyone at full HP keeps the cursor",
         1,
         {1000, 1000, 1000},
         {0, 0, 0},
         {false, false, false},
         2},
        {"healing takes the first of two at half", 2, {1000, 500, 500}, {0, 0, 0}, {false, false, false}, 2},
        {"healing takes the lowest ratio", 3, {400, 500, 300}, {0, 0, 0}, {false, false, false}, 3},
        {"a cure takes the worst ailments", 10, {1000, 1000, 1000}, {0, 2, 3}, {false, false, false}, 3},
        {"a cure with nobody ailing keeps the cursor", 10, {900, 800, 700}, {0, 0, 0}, {false, false, false}, 2},
        {"revival takes the first down", 11, {1000, 1000, 0}, {0, 0, 0}, {false, false, true}, 3},
        {"revival with nobody down keeps the cursor", 11, {100, 100, 100}, {0, 0, 0}, {false, false, false}, 2},
        {"any other spell chooses nothing", 4, {100, 1000, 1000}, {0, 0, 0}, {false, false, false}, 2},
    };
    for (int32_t slot = 1; slot <= 3; ++slot)
        Candidate(1, slot);
    Selector->Member = Battle->Players[1];
    for (const auto& c : cases) {
        for (int32_t slot = 1; slot <= 3; ++slot) {
            TBCharaObject& f = *Battle->Players[slot];
            f.Vitals.HP = c.HP[size_t(slot - 1)];
            f.Ailments[AilmentPoisonLevel] = c.Poison[size_t(slot - 1)];
            f.Alive = c.Down[size_t(slot - 1)] ? 0 : 1;
        }
        Selector->Side = 1;
        Selector->BuildList();
        Selector->Cursor = 2;
        Selector->AutoSelect(c.Magic);
        EXPECT_EQ(Selector->Cursor, c.Cursor) << c.What;
    }
    Selector->BottomName->NameTexture = nullptr;
    Selector->AutoSelect(4);
    EXPECT_EQ(Selector->BottomName->NameTexture, nullptr) << "nor does it show a name";
    Selector->AutoSelect(1);
    EXPECT_EQ(Selector->Cursor, 1);
    EXPECT_EQ(Selector->BottomName->NameTexture, Battle->Players[1]->NameTexture.get());
}

namespace {

// The selector driven by its member's own controller on a fixed backend.
class SelectorInput : public TargetSelector {
protected:
    void SetUp() override {
        TargetSelector::SetUp();
        Controller = std::make_unique<input::TInputData>(&Devices);
        TTestFighter& self = ThreeMembers();
        Battle->Players[3]->Alive = 1;
        self.Input = Controller.get();
        Selector->Shown = true;
        Selector->SetFilter(false, true, false, true, true, true);
        Selector->Cursor = 1;
    }
    void TearDown() override {
        Battle->Players[1]->Input = nullptr;
        TargetSelector::TearDown();
    }
    void Stick(int32_t x) { Backend.State(Controller->DeviceNumber).X = x; }
    void Button(int32_t b, bool down) { Backend.State(Controller->DeviceNumber).Buttons[size_t(b)] = down; }
    // The cursor after each of `frames` frames of input.
    std::vector<int32_t> Cursors(int32_t frames) {
        std::vector<int32_t> out;
        for (int32_t f = 0; f < frames; ++f) {
            Selector->Input();
            out.push_back(Selector->Cursor);
        }
        return out;
    }

    platform::input::TFixedInputBackend Backend;
    platform::input::TInputDevices Devices{&Backend};
    std::unique_ptr<input::TInputData> Controller;
};

} // namespace

TEST_F(SelectorInput, AHeldDirectionMovesTheCursorOnceAndOneHeldAtOpeningNotAtAll) {
    // Held right when the selector opens: nothing until it is let go.
    Stick(1);
    Controller->PollOwnDevice();
    Controller->UpdateDirection();
    Selector->Open();
    EXPECT_TRUE(Selector->Active);
    EXPECT_EQ(Cursors(10), std::vector<int32_t>(10, 1));
    Stick(0);
    EXPECT_EQ(Cursors(1), std::vector<int32_t>{1});
    // Each new press moves it once however long it is held; left wraps.
    Stick(1);
    EXPECT_EQ(Cursors(30), std::vector<int32_t>(30, 2));
    Stick(0);
    Cursors(1);
    Stick(1);
    EXPECT_EQ(Cursors(5), std::vector<int32_t>(5, 3));
    Stick(0);
    Cursors(1);
    Stick(-1);
    EXPECT_EQ(Cursors(3), std::vector<int32_t>(3, 2));
    Stick(0);
    Cursors(1);
    // Every candidate lit: left and right leave the cursor.
    Selector->AllTargets = 1;
    Stick(1);
    EXPECT_EQ(Cursors(2), std::vector<int32_t>(2, 2));
}

TEST_F(SelectorInput, ConfirmHandsTheTargetToTheParentAndClosesTheChainWhileCancelReturnsToIt) {
    TParentWindow parent;
    parent.Member = Battle->Players[1];
    Battle->Paused = 1;
    Battle->Focus = &parent;
    // Cancel: back in the parent, which stays open.
    parent.Shown = true;
    parent.Child = Selector;
    Selector->Parent = &parent;
    Selector->Open();
    Button(1, true);
    Cursors(1);
    Button(1, false);
    EXPECT_EQ(parent.Child, nullptr);
    EXPECT_FALSE(Selector->Shown);
    EXPECT_FALSE(Selector->Active);
    EXPECT_TRUE(parent.Shown);
    EXPECT_EQ(Battle->Focus, &parent);
    // Confirm: the parent takes the target, every window closes and the battle goes on.
    Cursors(1);
    parent.Child = Selector;
    Selector->Shown = true;
    Selector->Open();
    Button(0, true);
    Cursors(1);
    EXPECT_EQ(parent.Confirmed, 1);
    EXPECT_FALSE(Selector->Shown);
    EXPECT_FALSE(parent.Shown);
    EXPECT_EQ(parent.Child, nullptr);
    EXPECT_EQ(Battle->Focus, nullptr);
    EXPECT_EQ(Battle->Paused, 0);
    EXPECT_EQ(Controller->Logical[0]->Held, 5) << "the closing press does not count as new in the fight";
    EXPECT_EQ(Controller->Logical[1]->Held, 0);
    // Without a parent the buttons are left to the member's spell aiming.
    Selector->Parent = nullptr;
    Selector->Shown = true;
    Selector->Open();
    Button(0, false);
    Cursors(1);
    Button(0, true);
    Cursors(1);
    EXPECT_TRUE(Selector->Shown);
    EXPECT_TRUE(Controller->ButtonPressed(0, 3600)) << "the press is still there for the member";
}

TEST_F(TargetSelector, ItFollowsItsMemberOnTheScreenInsideTheScreenAndPulsesTwiceAFrame) {
    TTestFighter& self = ThreeMembers();
    Stage->Camera = core::TRect{100, 20, 740, 500};
    const int32_t floor = Stage->FloorOffset;
    const struct {
        float X, Z;
        int32_t SelectorX, SelectorY;
    } places[] = {
        {420, 150, 420 - 100 - 128, 150 + floor - 20},
        {120, 150, 0, 150 + floor - 20},
        {900, 150, 640 - 256, 150 + floor - 20},
        {420, 2000, 420 - 100 - 128, 480 - 80},
    };
    for (const auto& p : places) {
        self.Position.X = p.X;
        self.Position.Z = p.Z;
        Selector->Update();
        EXPECT_EQ(Selector->X, p.SelectorX) << p.X << ", " << p.Z;
        EXPECT_EQ(Selector->Y, p.SelectorY) << p.X << ", " << p.Z;
        EXPECT_EQ(Selector->BottomName->Y, Selector->Y + 56);
        EXPECT_EQ(Selector->TopName->Y, Selector->Y);
    }
    Selector->FixedPosition = 1;
    Selector->SetPosition(200, 300);
    Selector->Update();
    EXPECT_EQ(Selector->X, 200);
    EXPECT_EQ(Selector->Y, 300);
    EXPECT_EQ(Selector->TopName->X, 200 + (256 - Selector->TopName->Width) / 2);
    // The pulse: two updates a step, down from full to 64 and back.
    Selector->CursorColor.A = 255;
    Selector->Rising = 0;
    std::vector<int32_t> alphas;
    for (int32_t f = 0; f < 8; ++f) {
        Selector->Step();
        alphas.push_back(Selector->CursorColor.A);
    }
    EXPECT_EQ(alphas, (std::vector<int32_t>{223, 191, 159, 127, 95, 63, 80, 112}));
    TParentWindow child;
    Selector->Child = &child;
    Selector->Update();
    EXPECT_EQ(Selector->CursorColor.A, 128) << "dimmed while a child window is open";
    Selector->Child = nullptr;
}

TEST_F(TargetSelector, ThePictureOfTheSelectorWithBothPlates) {
    render::ApplyFixedStates(Form->Device());
    Form->Device().Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF203040, 1.0f, 0);
    const uint32_t faces[] = {0xFFE0A040, 0xFF40A0E0, 0xFF60C060};
    const char* names[] = {"Will", "Rian", "Oska"};
    for (int32_t slot = 1; slot <= 3; ++slot) {
        TTestFighter& f = Candidate(1, slot);
        f.Name = names[slot - 1];
        f.RenderName();
        f.FaceTexture = std::make_unique<platform::gfx::Texture>(32, 32);
        f.FaceTexture->FillRect(platform::gfx::Rect{6, 4, 26, 28}, faces[slot - 1]);
    }
    std::unique_ptr<platform::gfx::Texture> itemName = std::make_unique<platform::gfx::Texture>(128, 16);
    game::RenderTextTexture(itemName, 128, 16, game::Font16, 0, "Potion");
    // One aiming at a single member, one at every member.
    Selector->Member = Battle->Players[1];
    Selector->FixedPosition = 1;
    Selector->Shown = true;
    Selector->SetFilter(false, true, false, true, true, true);
    Selector->Cursor = 2;
    Selector->SelectValid(2, false);
    Selector->TopName->Show(Selector, itemName.get(), nullptr, "Potion");
    Selector->SetPosition(192, 60);
    Selector->Draw();
    TBSMSelectCharacter& all = *Battle->TargetSelectors[2];
    all.Member = Battle->Players[1];
    all.FixedPosition = 1;
    all.Shown = true;
    all.SetFilter(false, true, true, true, true, true);
    all.TopName->Show(&all, itemName.get(), nullptr, "Potion");
    all.SetPosition(192, 260);
    all.CursorColor.A = 160;
    all.Draw();
    // Over, nothing draws.
    Battle->Over = 1;
    all.SetPosition(192, 360);
    all.Draw();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), "battle_target_selector");
}

TEST_F(TargetSelector, TheSceneKeepsTheSelectorOfAMemberChoosingATargetOnItsMember) {
    TTestFighter& self = ThreeMembers();
    self.Position = core::TVec3{420, 0, 150};
    Selector->X = Selector->Y = 0;
    Selector->CursorColor.A = 255;
    Selector->Rising = 0;
    // Not choosing: the scene leaves the selector where it is.
    StepBattle(1);
    EXPECT_EQ(Selector->X, 0);
    EXPECT_EQ(Selector->CursorColor.A, 255);
    // Choosing: it is updated in each of the frame's eight sub-steps, under the camera as the frame found it.
    self.TargetSelecting = 1;
    const TBStageView view = StageView(Stage);
    StepBattle(1);
    EXPECT_EQ(Selector->X, int32_t(rtl::Round((420 - view.X) * view.Zoom)) - 128);
    EXPECT_EQ(Selector->CursorColor.A, 255 - 8 * 16);
}
