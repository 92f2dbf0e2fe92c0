// Commands parsed from their text and matched backwards through a controller's history.
#include "input/uInput.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace input;

namespace {

// "5 5 6A 3CD": one entry per word, oldest first; a direction digit, then the buttons A..H pressed.
TInputHistory HistoryOf(const std::string& text) {
    TInputHistory history;
    std::istringstream words(text);
    std::string word;
    // Extraction skips blanks, so an empty text gives a history without entries, as the last row
    // of the match table needs.
    while (words >> word) {
        TInputStep step = TInputStep::OfDirection(static_cast<uint8_t>(word[0] - '0'));
        // Letters count from 'A' as 0, so "3ACD" becomes direction 3 with flags 0, 2 and 3 set.
        // Nothing checks the index, so a word may hold only A to H after its digit.
        for (size_t i = 1; i < word.size(); ++i)
            step.Buttons[static_cast<size_t>(word[i] - 'A')] = true;
        history.Append(step);
    }
    return history;
}

TCommandData CommandOf(const std::string& text, int32_t window) {
    TCommandData command;
    command.Parse(text);
    command.Window = window;
    return command;
}

} // namespace

TEST(CommandData, MatchesWithinItsWindowAndMirrored) {
    struct Case {
        const char* Text;
        // Counted in history entries back from the newest, both ends included: a pattern spread
        // over 16 entries fails with 15 and matches with 16.
        int32_t Window;
        // Swaps left and right in what the command asks for: a 6 is then met by a 4 in the history
        // and a 3 by a 1, while 5 and 2 stay as they are.
        bool Mirror;
        const char* History;
        // Match needs the whole command within the window, but its last step may lie on an older
        // entry. MatchLast compares just the last step with the newest entry and heeds neither the
        // window nor the earlier steps, so "6*5*6" with window 0 still gives true.
        bool Match, MatchLast;
    } cases[] = {
        {"5*6*5*6", 15, false, "5 5 5 6 6 5 6", true, true},
        {"5*6*5*6", 15, false, "5 6 5 5 5 5 5 5 5 5 5 5 5 5 5 6", false, true}, // spread over 16 entries
        {"5*6*5*6", 16, false, "5 6 5 5 5 5 5 5 5 5 5 5 5 5 5 6", true, true},
        {"5*6*5*6", 15, true, "5 5 4 5 4", true, true},
        {"5*6*5*6", 15, true, "5 5 6 5 6", false, false},
        {"4*5*4", 15, true, "6 5 6", true, true},
        {"0AD", 15, false, "5 3ACD", true, true},
        {"0AD", 15, false, "5 3A", false, false},
        {"6*5*6", 15, false, "6 6 6", false, true}, // a neutral frame must come between the taps
        {"6*5*6", 0, false, "6 5 6", false, true},
        {"5*6*5*6", 15, false, "5 6", false, true}, // history shorter than the command
        {"A", 15, false, "5 9A", true, true},
        {"A", 15, false, "5 9A 9", true, false}, // a press counts for Match on an older frame
        {"6*6", 2, false, "6 5 6", false, true}, // greedy: the 5 counts against the window
        {"6*6", 3, false, "6 5 6", true, true},
        {"5*6", 15, false, "5 6 5", true, false},
        {"2*3*6A", 10, false, "5 2 3 6A", true, true},
        {"2*3*6A", 10, true, "5 2 1 4A", true, true},
        {"", 0, false, "5 6", true, false}, // an empty command matches at once but never ends a frame
        {"", 5, false, "", true, false},
    };
    for (const Case& c : cases) {
        const TCommandData command = CommandOf(c.Text, c.Window);
        const TInputHistory history = HistoryOf(c.History);
        EXPECT_EQ(command.Match(history, c.Mirror), c.Match)
            << '"' << c.Text << "\" window " << c.Window << " mirror " << c.Mirror << " on " << c.History;
        EXPECT_EQ(command.MatchLast(history, c.Mirror), c.MatchLast)
            << '"' << c.Text << "\" last, mirror " << c.Mirror << " on " << c.History;
    }
}

TEST(CommandData, MatchStepRefusesIndicesOutsideStepsAndHistory) {
    // Two steps and two entries, so 0 and 1 are the valid indices on both sides. The window of 10
    // is wide enough to play no part.
    const TCommandData command = CommandOf("6*0", 10);
    const TInputHistory history = HistoryOf("6 6");
    EXPECT_TRUE(command.MatchStep(0, history, false, 1));
    // The same step and entry as above; mirrored, the step wants a 4 and the entry holds a 6.
    EXPECT_FALSE(command.MatchStep(0, history, true, 1));
    // Index 2 is the first past the newest entry, and -1 below is the first before the oldest.
    EXPECT_FALSE(command.MatchStep(0, history, false, 2));
    EXPECT_FALSE(command.MatchStep(0, history, false, -1));
    EXPECT_FALSE(command.MatchStep(2, history, false, 0));
    EXPECT_FALSE(command.MatchStep(-1, history, false, 0));
}

TEST(CommandData, ParseTakesTheLastDigitAndTheCapitalsAToF) {
    struct Case {
        std::string Text;
        // Each star starts a further step, even with nothing around it: "*" gives two blank steps.
        // Other characters that mean nothing, as in "a", still leave one step.
        size_t Steps;
        uint8_t FirstDirection;
        // Flags left out of a row are false, so {true} also checks that no button but A was taken.
        std::array<bool, 8> FirstButtons;
    } cases[] = {
        {"56", 1, 6, {}},
        {"a", 1, 0, {}},
        {"0AD", 1, 0, {true, false, false, true}},
        {"A6", 1, 6, {true}}, // a digit after the letters keeps them
        {"FG7x", 1, 7, {false, false, false, false, false, true}},
        {"5*6*5*6", 4, 5, {}},
        {"*", 2, 0, {}},
        // The trail byte of this character is "A"; it is no button.
        {rtl::SJ("ア") + "3", 1, 3, {}},
    };
    for (const Case& c : cases) {
        TCommandData command;
        command.Parse(c.Text);
        // Must stop the test on a mismatch, because the lines below index the first step.
        ASSERT_EQ(command.Steps.size(), c.Steps) << c.Text;
        EXPECT_EQ(command.Steps[0].Direction, c.FirstDirection) << c.Text;
        EXPECT_EQ(command.Steps[0].Buttons, c.FirstButtons) << c.Text;
    }
}

TEST(CommandData, ParseSetsTheSidesAndReplacesOldSteps) {
    TCommandData command;
    // One diagonal towards each pair of sides, then 0, which asks for no direction and so must set
    // no side.
    command.Parse("1*9*0");
    ASSERT_EQ(command.Steps.size(), 3u);
    EXPECT_TRUE(command.Steps[0].Down && command.Steps[0].Left);
    EXPECT_FALSE(command.Steps[0].Up || command.Steps[0].Right);
    EXPECT_TRUE(command.Steps[1].Up && command.Steps[1].Right);
    EXPECT_FALSE(command.Steps[2].Up || command.Steps[2].Down || command.Steps[2].Left || command.Steps[2].Right);
    // An empty text leaves no step at all, so the three from the first call must be gone.
    command.Parse("");
    EXPECT_TRUE(command.Steps.empty());
}

TEST(CommandData, ParseKeepsAtMost256Steps) {
    std::string text = "1";
    // With the leading "1" this makes 300 steps, 44 more than are kept.
    for (int32_t i = 0; i < 299; ++i)
        text += "*2";
    TCommandData command;
    command.Parse(text);
    EXPECT_EQ(command.Steps.size(), 256u);
}

TEST(CommandData, ANewCommandIsEmpty) {
    // A const object without an initialiser compiles only if the type supplies its own defaults,
    // so the values below come from the type and not from Parse.
    const TCommandData command;
    EXPECT_EQ(command.Window, 0);
    EXPECT_EQ(command.AirAction, 0);
    EXPECT_EQ(command.GroundAction, 0);
    EXPECT_FALSE(command.FromFile);
    EXPECT_TRUE(command.Steps.empty());
}
