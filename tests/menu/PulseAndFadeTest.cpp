// The pulses of cursor bars and strip arrows, and a screen manager's 8-frame fades with the hand-back to the
// camp menu root, frame by frame, as a screen runs its frame protocol.
#include "MenuFixture.h"

#include "core/uStateDump.h"
#include "input/uInput.h"
#include "menu/uStList.h"

#include <vector>

namespace {

// The values of `steps` pulse steps from (value, rising).
std::vector<int32_t> PulseSteps(const menu::TPulse& pulse, uint8_t value, bool rising, int32_t steps) {
    // The value and the direction are the helper's own copies, which Advance changes in place. The
    // start value is not recorded: the first element is the value after one step.
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < steps; ++i) {
        pulse.Advance(value, rising);
        seen.push_back(value);
    }
    return seen;
}

// Twelve falls of 16 take 255 to 63. Being below 64, that is set to 64 by the next step, which
// only turns. Eleven rises then reach 240, where the next step gives 255 instead of adding: 240 +
// 16 would wrap a uint8_t to 0.
TEST(Pulse, TheHighlightFallsBy16TurnsBelow64AndClimbsBackTo255) {
    const std::vector<int32_t> expected = {239, 223, 207, 191, 175, 159, 143, 127, 111, 95,  79,  63, // falling
                                           64,                                                        // turns
                                           80,  96,  112, 128, 144, 160, 176, 192, 208, 224, 240,     // rising
                                           255,                                                       // turns
                                           239};
    EXPECT_EQ(PulseSteps(menu::HighlightPulse, 255, false, int32_t(expected.size())), expected);
    // From 240 the next rising step turns it at once.
    uint8_t value = 240;
    bool rising = true;
    menu::HighlightPulse.Advance(value, rising);
    EXPECT_EQ(value, 255);
    EXPECT_FALSE(rising);
}

// Without the focus, both the alpha and the direction are reset on each call, so a window that
// gets the focus back starts its pulse from full: 255 - 16 = 239. Red and green keep their
// starting values.
TEST(Pulse, AWindowWithoutTheFocusHoldsItsBarFull) {
    core::TBlendColor colour = menu::HighlightStart;
    colour.A = 100;
    bool rising = true;
    for (int32_t i = 0; i < 3; ++i) {
        menu::PulseHighlight(colour, rising, false);
        EXPECT_EQ(colour.A, 255);
        EXPECT_FALSE(rising);
    }
    menu::PulseHighlight(colour, rising, true);
    EXPECT_EQ(colour.A, 239);
    EXPECT_EQ(colour.R, 255);
    EXPECT_EQ(colour.G, 128);
}

// The start is 255 and rising, so the first step only turns. Sixteen falls of 8 reach 127, the
// next step sets 128, and fourteen rises reach 240.
TEST(Pulse, TheStripArrowsPulseTheirGreenBy8WithTheBlueAtHalf) {
    const std::vector<int32_t> expected = {
        255,                                                                            // 255 is 240 or more: turns
        247, 239, 231, 223, 215, 207, 199, 191, 183, 175, 167, 159, 151, 143, 135, 127, // falling
        128,                                                                            // below 128: turns
        136, 144, 152, 160, 168, 176, 184, 192, 200, 208, 216, 224, 232, 240,           // rising
        255, 247, 239};
    // Blue starts at 128, while half of 255 in whole numbers is 127, so the first check already
    // shows that blue is derived from green and not left alone.
    core::TBlendColor arrow{1, 255, 255, 255, 128};
    bool rising = true;
    std::vector<int32_t> greens;
    for (size_t i = 0; i < expected.size(); ++i) {
        menu::PulseArrow(arrow, rising);
        greens.push_back(arrow.G);
        EXPECT_EQ(arrow.B, arrow.G / 2);
        EXPECT_EQ(arrow.R, 255);
    }
    EXPECT_EQ(greens, expected);
}

// A screen as the camp menu's screens run it: the focus window's input (here its own cancel), Update, Draw and
// the hand-back.
class TTestScreen : public menu::TStManagementObject {
public:
    // The order fixes the frame counts. Input before Update lets the cancelling frame already show
    // the first step of the fade-out; the hand-back comes last, so the final black frame is still
    // drawn.
    void Step() override {
        Input();
        Update();
        Draw();
        HandBackWhenFaded();
    }
    void Update() override { Fade.Update(); }
    void Input() override {
        input::TInputData* in = menu::PollMenuInput();
        // The poll may give no input, hence the null check. While the screen is closing, cancel is
        // ignored, so a second press neither restarts the fade nor repeats the sound.
        if (in && !Fade.Closing && in->ButtonPressed(menu::ButtonCancel, menu::MenuButtonWait)) {
            menu::PlayMenuSound(menu::SoundCancel);
            Fade.StartClosing();
        }
    }
    void Open() override {
        RefreshCharacter();
        Fade.Open();
    }
};

// The root the screen hands the camp menu back to.
class TTestRoot : public core::TManagementObject {
public:
    // The root does nothing of its own; the test only looks at which child it has active.
    void Step() override {}
    void Update() override {}
    void Draw() override {}
};

class ScreenFade : public kvtest::MenuTest {};

// The fade-in shows 256 - 32 * n on its n-th frame, from 224 down to 0 on frame 8. The fade-out
// shows 32 * n, with the eighth value, 256, held at 255. Cancel on frame 12 is the first of those
// eight, so the hand-back falls on frame 19.
TEST_F(ScreenFade, EightFramesInAfterOpenAndEightOutAfterCancelWithTheHandBackInTheEighth) {
    Restart("12 1 button 1 down\n13 1 button 1 up\n");
    TTestRoot root;
    TTestScreen screen;
    screen.Root = &root;
    root.ActiveChild = &screen;
    screen.Open();
    struct TRow {
        // An alpha of -1 means that fade draws nothing, unlike 0, which is the last frame of the
        // fade-in.
        int32_t Frame, FadeIn, FadeOut;
        bool HandedBack;
    };
    constexpr TRow rows[] = {
        {1, 224, -1, false},
        {2, 192, -1, false},
        {3, 160, -1, false},
        {4, 128, -1, false},
        {5, 96, -1, false},
        {6, 64, -1, false},
        {7, 32, -1, false},
        {8, 0, -1, false},
        {9, -1, -1, false},
        {11, -1, -1, false},
        // Cancel is pressed on frame 12.
        {12, -1, 32, false},
        {13, -1, 64, false},
        {14, -1, 96, false},
        {15, -1, 128, false},
        {16, -1, 160, false},
        {17, -1, 192, false},
        {18, -1, 224, false},
        {19, -1, 255, true},
    };
    int32_t frame = 0;
    for (const TRow& row : rows) {
        // Runs up to the row's frame, since the table leaves out frame 10. The count must start
        // with the input script, whose press is on frame 12.
        while (frame < row.Frame) {
            // White is laid down anew each frame; otherwise the black overlays would add up from
            // one frame to the next.
            ClearFrame(0xFFFFFFFFu);
            RunFrame([&] { screen.Step(); });
            ++frame;
        }
        EXPECT_EQ(screen.Fade.FadeInAlpha(), row.FadeIn) << "frame " << frame;
        EXPECT_EQ(screen.Fade.FadeOutAlpha(), row.FadeOut) << "frame " << frame;
        EXPECT_EQ(root.ActiveChild == &root, row.HandedBack) << "frame " << frame;
        // The black rectangles over white: what shows is white less the alpha, within the blend's rounding.
        const int32_t alpha = std::max(row.FadeIn, row.FadeOut);
        // One channel is enough, as black over white gives equal channels.
        const int32_t shown = int32_t(Pixel(320, 240) & 0xFF);
        EXPECT_NEAR(shown, 255 - std::max(alpha, 0), 1) << "frame " << frame;
    }
    EXPECT_EQ(LastSound(), menu::SoundCancel);
}

TEST_F(ScreenFade, TheDimUnderAPopUpIsHalfBlack) {
    ClearFrame(0xFFFFFFFFu);
    menu::DrawDim();
    // Opposite corners of the 640 by 480 picture show that the dim covers all of it.
    EXPECT_NEAR(int32_t(Pixel(0, 0) & 0xFF), 127, 1);
    EXPECT_NEAR(int32_t(Pixel(639, 479) & 0xFF), 127, 1);
}

TEST_F(ScreenFade, ManagersAndListsDumpTheirState) {
    TTestScreen screen;
    screen.Open();
    // One update before StartClosing and one after it lead to the expected pair of fade 2 and
    // close 1.
    screen.Fade.Update();
    screen.Fade.StartClosing();
    screen.Fade.Update();
    screen.CharacterNumber = 4;
    screen.PartySlot = 2;
    screen.GuideState = 3;
    menu::TStListObject list(24, 16, 592, 380, false);
    list.EntryCount = 256;
    list.TopRow = 7;
    list.CursorInPage = 3;
    // The fields above are set directly, so the index has to be worked out by hand: 7 + 3 = 10.
    list.RefreshCurrentIndex();
    core::TStateWriter out;
    screen.DumpState("menu.test", out);
    list.DumpState("menu.test.list", out);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"menu.test.fade", "2"},
        {"menu.test.closing", "1"},
        {"menu.test.close", "1"},
        {"menu.test.guide", "3"},
        {"menu.test.mode", "1"},
        {"menu.test.character", "4"},
        {"menu.test.party_slot", "2"},
        {"menu.test.list.top_row", "7"},
        {"menu.test.list.cursor_in_page", "3"},
        {"menu.test.list.current_index", "10"},
        {"menu.test.list.entry_count", "256"},
    };
    // Comparing whole vectors also fixes the order in which the pairs are written.
    EXPECT_EQ(out.Pairs, expected);
}

} // namespace
