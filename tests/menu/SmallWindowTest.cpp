// The small windows with scripted input: the sub-menu's cursor and buttons, the help line's rendering, the pop-up,
// the tab label, and the pull-down and slider with the bytes they are bound to.
#include "MenuFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStWindows.h"
#include "platform/gfx/Texture.h"
#include "rtl/SjisText.h"

#include <optional>
#include <vector>

using menu::TStPulldownList;
using menu::TStSlider;
using menu::TStSubMenuWindow;

namespace {

// The window that holds a pull-down or a slider and takes the focus back from it.
class TOwnerWindow : public game::TWindowObject {
public:
    // Holds its own focus from the start, so a control has something to take over and give back.
    // Controls add its origin (24, 48) to their own position.
    TOwnerWindow() : TWindowObject(24, 48, 592, 380, false) { InputFocus = this; }
    void Step() override {}
    void Update() override {}
};

// Scripts name a frame, a controller and then a direction or button, which stays in force until a
// later line changes it; direction 5 lets go. Restart loads such a script, and each RunFrame or
// RunFrames call carries on from the frame reached so far. The tests call Input or Step themselves
// and then look at cursors, sounds, bound bytes or pixels.
class SmallWindows : public kvtest::MenuTest {
protected:
    // Runs `frames` frames of `window`'s Input and returns the frames (from 1) on which `sound` started.
    template <typename W> std::vector<int32_t> SoundFrames(W& window, int32_t frames, int32_t sound) {
        std::vector<int32_t> seen;
        for (int32_t f = 1; f <= frames; ++f) {
            // Cleared before every frame, so a sound left from an earlier frame isn't counted
            // again.
            ForgetSound();
            RunFrame([&] { window.Input(); });
            if (LastSound() == sound) seen.push_back(f);
        }
        return seen;
    }
};

TEST_F(SmallWindows, AOneItemSubMenuKeepsItsCursorAndSoundsAtEveryRepeat) {
    Restart("1 1 dir 2\n");
    TStSubMenuWindow menu(100, 100);
    menu.SetItems(1, SjisTexts({"使う"}));
    EXPECT_EQ(menu.Height, 32);
    // DirectionRepeat(20, 2): at the press, 21 frames later, then every third frame.
    EXPECT_EQ(SoundFrames(menu, 28, menu::SoundCursor), (std::vector<int32_t>{1, 22, 25, 28}));
    // With one item, every step wraps from 1 onto 1, yet each one sounds.
    EXPECT_EQ(menu.Cursor, 1);
}

TEST_F(SmallWindows, AnEightItemSubMenuWrapsBothWays) {
    // Frame 4 repeats the direction of frame 3 without a release, so it counts as held and the
    // cursor stays on 8; only the release in frame 5 makes frame 6 a new press, to 7.
    Restart("1 1 dir 2\n2 1 dir 5\n3 1 dir 8\n4 1 dir 8\n5 1 dir 5\n6 1 dir 8\n");
    TStSubMenuWindow menu(100, 100);
    menu.SetItems(8, SjisTexts({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(menu.Height, 8 * 24 + 8);
    menu.Cursor = 8;
    std::vector<int32_t> cursors;
    RunFrames(6, [&] {
        menu.Input();
        cursors.push_back(menu.Cursor);
    });
    // Down from 8 to 1, up from 1 to 8; a held direction does not repeat before 21 frames.
    EXPECT_EQ(cursors, (std::vector<int32_t>{1, 1, 8, 8, 8, 7}));
}

TEST_F(SmallWindows, AHeldDecideFiresAgainEvery41FramesAndACancelPressedWithItIsNotAnswered) {
    // Button 0 is never released, which gives the repeats; button 1 goes up in frame 2, so its one
    // press is the one that meets the decide.
    Restart("1 1 button 0 down\n1 1 button 1 down\n2 1 button 1 up\n");
    TStSubMenuWindow menu(100, 100);
    menu.SetItems(2, SjisTexts({"はい", "いいえ"}));
    menu.Cursor = 2;
    std::vector<int32_t> decided, cancelled;
    // Declared outside the loop because the callbacks capture it by reference to note the frame
    // they ran in.
    int32_t frame = 0;
    menu.OnDecide = [&](int32_t item) {
        EXPECT_EQ(item, 2);
        decided.push_back(frame);
    };
    menu.OnCancel = [&] { cancelled.push_back(frame); };
    for (frame = 1; frame <= 92; ++frame)
        RunFrame([&] { menu.Input(); });
    EXPECT_EQ(decided, (std::vector<int32_t>{1, 42, 83}));
    EXPECT_TRUE(cancelled.empty());
}

TEST_F(SmallWindows, TheSubMenuReadsTheMenuController) {
    Restart("1 1 dir 8\n1 2 dir 2\n");
    game::MenuController = 2;
    TStSubMenuWindow menu(100, 100);
    menu.SetItems(3, SjisTexts({"a", "b", "c"}));
    RunFrame([&] { menu.Input(); });
    // From 1 of three items, an up would have wrapped to 3, so 2 can only come from the down.
    EXPECT_EQ(menu.Cursor, 2) << "down by controller 2; controller 1's up is not read";
}

TEST_F(SmallWindows, GreyItemsAndMoreThanEightItems) {
    TStSubMenuWindow menu(100, 100);
    std::vector<std::string> ten(10, "x");
    menu.SetItems(10, ten);
    EXPECT_EQ(menu.ItemCount, 8) << "a ninth item has no place";
    EXPECT_EQ(menu.Height, 8 * 24 + 8);
    menu.SetItemGrey(3, true);
    EXPECT_TRUE(menu.ItemGrey(3));
    EXPECT_EQ(menu.ItemColors[3], menu::GreyText);
    menu.SetItems(3, ten);
    EXPECT_FALSE(menu.ItemGrey(3)) << "new items are white again";
}

TEST_F(SmallWindows, TheTabLabelHidesForNumbersPastSix) {
    menu::TStSubTag tag(488, 32);
    ClearFrame();
    const platform::gfx::Surface empty = Picture();
    for (const int32_t n : {7, -1, 0}) {
        // A valid tag comes first, so that the 0 afterwards is the work of the refused number and
        // not a leftover.
        tag.SetTag(3);
        tag.SetTag(n);
        EXPECT_EQ(tag.Tag, 0) << n;
        tag.Step();
        EXPECT_TRUE(Picture().Pixels == empty.Pixels) << "tag " << n << " draws nothing";
    }
    tag.SetTag(6);
    EXPECT_EQ(tag.Tag, 6);
    tag.Step();
    EXPECT_FALSE(Picture().Pixels == empty.Pixels);
}

TEST_F(SmallWindows, TheHelpLineRendersOnlyAChangedText) {
    menu::TStInfoWindow help(24, 436, 592, 32);
    const std::string text = rtl::SJ("傷を回復する薬。");
    help.SetText(text);
    platform::gfx::Texture& t = *help.TextTexture;
    // Marked by hand: a second SetText of the same text must leave the mark.
    t.FillRect(platform::gfx::Rect{0, 0, 4, 4}, 0xFF00FF00u);
    help.SetText(text);
    EXPECT_EQ(t.GetSurface().At(1, 1), 0xFF00FF00u);
    // The empty text counts as a change: it wipes the mark and leaves the texture transparent.
    help.SetText("");
    EXPECT_EQ(t.GetSurface().At(1, 1), 0u) << "another text renders again";
    EXPECT_TRUE(help.Text.empty());
}

TEST_F(SmallWindows, APopUpWithoutANameStillShowsItsNumber) {
    menu::TStPopupWindow popup(176, 200, 288, 32);
    popup.Number = 42;
    ClearFrame();
    // The qualified call draws the base window alone, without the pop-up's own content; what
    // differs from this picture later is the text.
    popup.game::TWindowObject::Draw();
    const platform::gfx::Surface frameOnly = Picture();
    ClearFrame();
    popup.Step();
    const platform::gfx::Surface drawn = Picture();
    // Every changed pixel goes into one of two counters, picked by the conditional and then
    // incremented. The number's box starts at x 176 + 212 = 388 and is 31 wide, with y from 209 to
    // 224.
    int32_t inNumber = 0, elsewhere = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            if (drawn.At(x, y) != frameOnly.At(x, y))
                ++(x >= 176 + 212 && x < 176 + 212 + 3 * 9 + 4 && y >= 209 && y < 209 + 16 ? inNumber : elsewhere);
    EXPECT_GT(inNumber, 0);
    EXPECT_EQ(elsewhere, 0);
}

class BoundControls : public SmallWindows {
protected:
    // As fixture members the owner and the records outlive the controls, which are locals of the
    // tests and keep referring to them.
    TOwnerWindow Owner;
    game::TOptions RecordA, RecordB;
};

TEST_F(BoundControls, CancellingAPullDownLeavesItsByte) {
    Restart("2 1 dir 2\n3 1 dir 5\n4 1 button 1 down\n");
    TStPulldownList pull(288, 24, 208, 24, &Owner);
    EXPECT_EQ(pull.X, 24 + 288);
    EXPECT_EQ(pull.Y, 48 + 24);
    pull.SetItems(3, SjisTexts({"易しい", "普通", "難しい"}));
    RecordA.Difficulty = 2;
    pull.Bind(menu::TByteBinding::Of(RecordA, &game::TOptions::Difficulty));
    // Opening puts the cursor on the byte's choice and takes the owner's focus.
    pull.Open();
    EXPECT_EQ(pull.Cursor, 2);
    EXPECT_EQ(Owner.InputFocus, &pull);
    // The focus is looked up anew every frame, so input reaches the pull-down while it is open and
    // the owner once it has closed.
    RunFrames(4, [&] { Owner.InputFocus->Input(); });
    EXPECT_EQ(pull.Cursor, 3);
    // The cursor had moved from 2 to 3, but only a decide writes.
    EXPECT_EQ(RecordA.Difficulty, 2);
    EXPECT_FALSE(pull.IsOpen);
    EXPECT_EQ(Owner.InputFocus, &Owner);
    EXPECT_EQ(LastSound(), menu::SoundCancel);
}

TEST_F(BoundControls, APullDownReboundToAnotherRecordWritesOnlyTheSecond) {
    Restart("2 1 dir 8\n3 1 dir 5\n4 1 button 0 down\n");
    TStPulldownList pull(288, 24, 208, 24, &Owner);
    pull.SetItems(3, SjisTexts({"易しい", "普通", "難しい"}));
    RecordA.Difficulty = 3;
    RecordB.Difficulty = 2;
    pull.Bind(menu::TByteBinding::Of(RecordA, &game::TOptions::Difficulty));
    // The second binding replaces the first; the two don't add up.
    pull.Bind(menu::TByteBinding::Of(RecordB, &game::TOptions::Difficulty));
    pull.Open();
    RunFrames(4, [&] { Owner.InputFocus->Input(); });
    EXPECT_EQ(RecordB.Difficulty, 1) << "up from 2, then decide";
    EXPECT_EQ(RecordA.Difficulty, 3) << "the first record is left alone";
    EXPECT_EQ(Owner.InputFocus, &Owner);
    EXPECT_EQ(LastSound(), menu::SoundDecide);
}

TEST_F(BoundControls, AByteOutsideTheChoicesShowsAndOpensAsOneAndChangesOnlyByADecide) {
    // The single frame below uses up frame 1 with its cancel; the four after the reopening are
    // frames 2 to 5, so the decide falls on the last.
    Restart("1 1 button 1 down\n2 1 button 1 up\n5 1 button 0 down\n");
    TStPulldownList pull(288, 24, 208, 24, &Owner);
    pull.SetItems(3, SjisTexts({"a", "b", "c"}));
    RecordA.Difficulty = 9;
    pull.Bind(menu::TByteBinding::Of(RecordA, &game::TOptions::Difficulty));
    EXPECT_EQ(pull.Target.Shown(pull.ItemCount), 1);
    pull.Open();
    EXPECT_EQ(pull.Cursor, 1);
    RunFrame([&] { Owner.InputFocus->Input(); }); // cancel
    EXPECT_EQ(RecordA.Difficulty, 9);
    pull.Open();
    RunFrames(4, [&] { Owner.InputFocus->Input(); }); // decide on frame 5
    // The decide writes the cursor's choice even though the cursor never moved, which turns the 9
    // into 1.
    EXPECT_EQ(RecordA.Difficulty, 1);
}

TEST_F(BoundControls, TheSliderWritesAndCallsBackOnEveryMoveAndACancelKeepsTheValueMovedTo) {
    Restart("1 1 dir 6\n27 1 dir 5\n28 1 dir 4\n29 1 dir 5\n30 1 button 1 down\n");
    TStSlider slider(312, 24, 168, 24, 11, &Owner);
    // These values run from 0 but the byte holds the number of a stop, counted from 1: a byte of 5
    // makes stop 5 current, although the fifth value is 4.
    const std::vector<int32_t> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int32_t> seen;
    // The callback reads the record and not the slider, so the expected numbers also prove that
    // the byte is written before the call.
    slider.SetSteps(11, values, [&] { seen.push_back(RecordA.MusicVolume); });
    RecordA.MusicVolume = 5;
    slider.Bind(menu::TByteBinding::Of(RecordA, &game::TOptions::MusicVolume));
    slider.Activate();
    EXPECT_EQ(slider.Current, 5);
    EXPECT_TRUE(slider.Active);
    RunFrames(30, [&] { Owner.InputFocus->Input(); });
    // Right at the press, 21 frames later and then every third frame (frames 1, 22, 25), then left once.
    EXPECT_EQ(seen, (std::vector<int32_t>{6, 7, 8, 7}));
    // From 5 the three steps right give 8 and the step left 7; unlike the pull-down, the cancel
    // has nothing to take back.
    EXPECT_EQ(RecordA.MusicVolume, 7);
    EXPECT_FALSE(slider.Active);
    EXPECT_EQ(Owner.InputFocus, &Owner);
    EXPECT_EQ(LastSound(), menu::SoundCancel);
}

TEST_F(BoundControls, ASliderOnAByteOutsideItsStopsStartsOnTheFirstAndACancelLeavesTheByte) {
    Restart("1 1 button 1 down\n");
    TStSlider slider(312, 24, 168, 24, 11, &Owner);
    const std::vector<int32_t> values(11, 0);
    slider.SetSteps(11, values, nullptr);
    RecordA.SoundVolume = 0;
    slider.Bind(menu::TByteBinding::Of(RecordA, &game::TOptions::SoundVolume));
    // A stale position, to show that Activate takes the stop from the byte again: 0 lies outside 1
    // to 11 and gives stop 1.
    slider.Current = 7;
    slider.Activate();
    EXPECT_EQ(slider.Current, 1);
    RunFrame([&] { Owner.InputFocus->Input(); });
    EXPECT_FALSE(slider.Active);
    EXPECT_EQ(RecordA.SoundVolume, 0);
}

TEST_F(BoundControls, TheSliderWrapsAndItsStopsSpreadOverTheWidth) {
    Restart("1 1 dir 6\n");
    TStSlider slider(312, 24, 168, 24, 11, &Owner);
    EXPECT_EQ(slider.StepPositions[0].X, 2);
    EXPECT_EQ(slider.StepPositions[1].X, 18);
    // Neighbouring stops are 16 apart, so the eleventh, at index 10, sits at 2 + 10 x 16 = 162.
    EXPECT_EQ(slider.StepPositions[10].X, 162);
    const std::vector<int32_t> values(11, 0);
    slider.SetSteps(11, values, nullptr);
    RecordA.SoundVolume = 11;
    slider.Bind(menu::TByteBinding::Of(RecordA, &game::TOptions::SoundVolume));
    slider.Activate();
    RunFrame([&] { Owner.InputFocus->Input(); });
    EXPECT_EQ(RecordA.SoundVolume, 1) << "right from the last stop";

    // One stop: no spacing to divide by, the knob at x 2.
    TStSlider single(312, 24, 168, 24, 1, &Owner);
    EXPECT_EQ(single.StepPositions[0].X, 2);
}

TEST_F(BoundControls, AByteWhoseRecordIsGoneReadsAsTheFirstChoiceAndIsNotWritten) {
    std::optional<game::TOptions> record = game::TOptions{};
    record->Difficulty = 3;
    // The binding keeps a function that looks the byte up and not a pointer, so a record that has
    // gone yields null instead of a dangling address.
    const menu::TByteBinding binding =
        menu::TByteBinding::Found([&]() -> uint8_t* { return record ? &record->Difficulty : nullptr; });
    EXPECT_EQ(binding.Shown(3), 3);
    record.reset();
    EXPECT_FALSE(binding.Bound());
    EXPECT_EQ(binding.Shown(3), 1);
    // Must do nothing: there is no byte to write to, and the null must not be followed.
    binding.Write(2);
    EXPECT_FALSE(menu::TByteBinding().Bound());
    EXPECT_EQ(menu::TByteBinding().Read(), 0);
}

} // namespace
