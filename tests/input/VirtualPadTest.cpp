// Pads through SDL, headless: software pads plugged in, pressed and pulled out drive the controllers.
#include "input/uInput.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/input/VirtualPads.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform::input;

namespace {

// Puts software pads, one SDL backend and four controllers together. Controller k reads device k +
// 1, so the first pad, device 2, belongs to controller 1.
class VirtualPads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No window has the focus here; pads must still be read.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    }

    // Members are built in the order of their declaration, so Backend must stay declared before
    // Devices, which takes its pointer. The controllers in turn point to Devices.
    VirtualPads() : Backend(std::make_unique<TSdlInputBackend>()), Devices(Backend.get()) {
        for (int32_t k = 0; k < 4; ++k) {
            Controllers[k] = std::make_unique<input::TInputData>(&Devices);
            Controllers[k]->DeviceNumber = k + 2;
        }
    }
    // The body runs before the members are destroyed, so Backend still exists while the remaining
    // pads are pulled out.
    ~VirtualPads() override {
        for (int32_t pad : Attached)
            DetachVirtualPad(pad);
        PumpPadEvents();
    }

    // A negative result means that no pad was attached. It is not recorded, and the tests check
    // for it.
    int32_t Attach(TVirtualPadKind kind) {
        const int32_t pad = AttachVirtualPad(kind);
        if (pad >= 0) Attached.push_back(pad);
        PumpPadEvents();
        return pad;
    }
    void Detach(int32_t pad) {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(DetachVirtualPad(pad));
        // Forgetting the pad keeps the destructor from detaching it a second time.
        std::erase(Attached, pad);
        PumpPadEvents();
    }
    // One frame of controller k (1..4) as the battle reads its slots 2..4: its own pad alone.
    input::TInputData& Frame(int32_t k) {
        PumpPadEvents();
        // k counts from 1, the array from 0. The returned reference is to the controller itself,
        // so a later Frame(k) changes what it shows.
        input::TInputData& c = *Controllers[k - 1];
        c.PollOwnDevice();
        c.UpdateDirection();
        c.UpdateButtons();
        return c;
    }

    std::unique_ptr<TSdlInputBackend> Backend;
    TInputDevices Devices;
    std::unique_ptr<input::TInputData> Controllers[4];
    std::vector<int32_t> Attached;
};

} // namespace

TEST_F(VirtualPads, ASecondPadDrivesControllerTwoAndLeavingReleasesIt) {
    const int32_t first = Attach(TVirtualPadKind::GameController);
    const int32_t second = Attach(TVirtualPadKind::GameController);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(Backend->IsPadPresent(2));
    ASSERT_TRUE(Backend->IsPadPresent(3));
    EXPECT_TRUE(Backend->IsGameController(3));

    SetVirtualPadButton(second, 1, true); // B: physical button 1
    SetVirtualPadAxis(second, 0, 32767);  // left stick to the right
    EXPECT_TRUE(Frame(2).ButtonPressed(1, 3600));
    EXPECT_EQ(Frame(2).Direction, 6);
    EXPECT_FALSE(Frame(1).ButtonPressed(1, 0)) << "the first pad is not pressed";
    EXPECT_EQ(Controllers[0]->Direction, 5);
    // Two calls of Frame(2) make two held frames. The controller is read directly here because
    // another Frame(2) would add a third.
    EXPECT_EQ(Controllers[1]->Buttons[1].Held, 2);

    Detach(second);
    EXPECT_FALSE(Backend->IsPadPresent(3));
    EXPECT_TRUE(Backend->IsPadPresent(2));
    // Pulling the pad out counts as letting go: the button is up in this frame, after the 2 frames
    // it was held.
    input::TInputData& c = Frame(2);
    EXPECT_FALSE(c.Buttons[1].Down);
    EXPECT_EQ(c.Buttons[1].ReleasedAfter, 2);
    EXPECT_EQ(c.Direction, 5);
}

TEST_F(VirtualPads, StickMovesInsideTheDeadZoneAreCentre) {
    const int32_t pad = Attach(TVirtualPadKind::GameController);
    ASSERT_GE(pad, 0);
    // The limit itself already counts as a move: PadDeadZone gives 6, one less gives 5. A positive
    // Y is down, so 20000 gives 2.
    struct Case {
        int16_t X, Y;
        uint8_t Direction;
    } cases[] = {{0, 0, 5},           {PadDeadZone - 1, 0, 5}, {PadDeadZone, 0, 6}, {-32768, 0, 4},
                 {-32768, -32768, 7}, {0, 20000, 2},           {12000, -12000, 5}};
    for (const Case& c : cases) {
        SetVirtualPadAxis(pad, 0, c.X);
        SetVirtualPadAxis(pad, 1, c.Y);
        EXPECT_EQ(Frame(1).Direction, c.Direction) << c.X << "," << c.Y;
    }
}

TEST_F(VirtualPads, APlainJoystickReadsItsRawButtons) {
    const int32_t pad = Attach(TVirtualPadKind::Joystick);
    ASSERT_GE(pad, 0);
    ASSERT_TRUE(Backend->IsPadPresent(2));
    EXPECT_FALSE(Backend->IsGameController(2));
    SetVirtualPadButton(pad, 7, true);
    SetVirtualPadAxis(pad, 1, -32768);
    input::TInputData& c = Frame(1);
    EXPECT_TRUE(c.PhysicalButtonPressed(7, 40));
    EXPECT_EQ(c.Direction, 8);
    // The hat is set by keypad digit. The stick is still pushed up, which alone gives 8.
    SetVirtualPadHat(pad, 3); // the hat wins over the stick
    EXPECT_EQ(Frame(1).Direction, 3);
    SetVirtualPadHat(pad, 5);
    SetVirtualPadAxis(pad, 1, 0);
    EXPECT_EQ(Frame(1).Direction, 5);
}

TEST_F(VirtualPads, APadPluggedInAgainTakesTheLowestFreeNumber) {
    const int32_t first = Attach(TVirtualPadKind::GameController);
    const int32_t second = Attach(TVirtualPadKind::GameController);
    ASSERT_GE(second, 0);
    Detach(first);
    EXPECT_FALSE(Backend->IsPadPresent(2));
    // The second pad keeps device 3, so the new one gets device 2, and its button must reach
    // controller 1 and not controller 2.
    const int32_t third = Attach(TVirtualPadKind::GameController);
    ASSERT_GE(third, 0);
    EXPECT_TRUE(Backend->IsPadPresent(2));
    SetVirtualPadButton(third, 0, true);
    EXPECT_TRUE(Frame(1).ButtonPressed(0, 40));
    EXPECT_FALSE(Frame(2).ButtonPressed(0, 40));
}

TEST_F(VirtualPads, AFifthPadWaitsForAFreeNumber) {
    int32_t pads[5];
    for (int32_t& pad : pads) {
        pad = Attach(TVirtualPadKind::GameController);
        ASSERT_GE(pad, 0);
    }
    // The first four pads fill devices 2 to 5. The fifth is attached but has no number, so its
    // button reaches no controller yet.
    SetVirtualPadButton(pads[4], 2, true);
    EXPECT_FALSE(Frame(3).ButtonPressed(2, 40));
    // pads[2] had device 4, which controller 3 reads. The button pressed while the fifth pad was
    // waiting is seen as soon as that pad takes the number.
    Detach(pads[2]);
    EXPECT_TRUE(Frame(3).ButtonPressed(2, 40)) << "the fifth pad took number 4";
}

TEST_F(VirtualPads, AGameControllerPutsFaceButtonsShouldersBackAndStartOnZeroToSeven) {
    const int32_t pad = Attach(TVirtualPadKind::GameController);
    ASSERT_GE(pad, 0);
    // SDL's controller buttons: 0 A, 1 B, 2 X, 3 Y, 4 back, 5 guide, 6 start, 9 left and 10 right shoulder.
    const int32_t sdlButtonOfPhysical[8] = {0, 1, 2, 3, 9, 10, 4, 6};
    for (int32_t p = 0; p < 8; ++p) {
        SetVirtualPadButton(pad, sdlButtonOfPhysical[p], true);
        input::TInputData& c = Frame(1);
        // Checking all eight buttons on each pass also shows that the one from the pass before was
        // released.
        for (int32_t q = 0; q < 8; ++q)
            EXPECT_EQ(c.Buttons[q].Down, q == p) << "physical " << p << ", " << q;
        SetVirtualPadButton(pad, sdlButtonOfPhysical[p], false);
    }
    // Raw button 5 must not be mistaken for physical button 5, which is the right shoulder.
    SetVirtualPadButton(pad, 5, true); // the guide button serves nothing
    EXPECT_EQ(Frame(1).Direction, 5);
    for (int32_t q = 0; q < 8; ++q)
        EXPECT_FALSE(Controllers[0]->Buttons[q].Down);
}

TEST_F(VirtualPads, TheDPadWinsOverTheStickOnEachAxis) {
    const int32_t pad = Attach(TVirtualPadKind::GameController);
    ASSERT_GE(pad, 0);
    // The stick points down and right, which alone would give direction 3.
    SetVirtualPadAxis(pad, 0, 32767);
    SetVirtualPadAxis(pad, 1, 32767);
    SetVirtualPadButton(pad, 13, true); // d-pad left
    EXPECT_EQ(Frame(1).Direction, 1);   // left from the d-pad, down from the stick
    SetVirtualPadButton(pad, 11, true); // and up
    EXPECT_EQ(Frame(1).Direction, 7);
}
