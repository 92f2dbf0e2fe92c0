// Scripted input: the text format, its errors, and a script driving controllers frame by frame.
#include "input/uInput.h"
#include "platform/input/ScriptedInput.h"
#include "rtl/Exceptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::input;

TEST(InputScript, ParsesEntriesSortedByFrameInTextOrder) {
    const TInputScript script = TInputScript::Parse("# a comment\r\n"
                                                    "20 2 dir 6   # trailing comment\n"
                                                    "\n"
                                                    "  10\t1 button 7 down\r"
                                                    "10 key 123\n"
                                                    "10 1 button 7 up");
    ASSERT_EQ(script.Entries.size(), 4u);
    const TScriptEntry& first = script.Entries[0];
    EXPECT_EQ(first.Frame, 10);
    EXPECT_EQ(first.Kind, TScriptEntry::TKind::Button);
    EXPECT_EQ(first.Controller, 1);
    EXPECT_EQ(first.Value, 7);
    EXPECT_TRUE(first.Down);
    EXPECT_EQ(first.Line, 4);
    EXPECT_EQ(script.Entries[1].Kind, TScriptEntry::TKind::Key);
    EXPECT_EQ(script.Entries[1].Value, 123);
    EXPECT_FALSE(script.Entries[2].Down);
    EXPECT_EQ(script.Entries[2].Line, 6);
    EXPECT_EQ(script.Entries[3].Kind, TScriptEntry::TKind::Direction);
    EXPECT_EQ(script.Entries[3].Controller, 2);
    EXPECT_EQ(script.Entries[3].Line, 2);
}

TEST(InputScript, ABadLineIsReportedWithItsNumber) {
    // Each line breaks one rule: a controller outside 1 to 4, a button above 7, direction 0, key 0
    // or 256, a negative frame, an unknown word, or missing or surplus text.
    const char* bad[] = {
        "x 1 button 0 down",
        "10 5 button 0 down",
        "10 0 dir 5",
        "10 1 button 8 down",
        "10 1 button 0 maybe",
        "10 1 button 0",
        "10 1 dir 0",
        "10 1 dir 5 down",
        "10 key 0",
        "10 key 256",
        "10 key",
        "10 1 jump 3",
        "-1 1 dir 5",
        "10 1",
        "10 1 dir 6x",
    };
    for (const char* line : bad) {
        try {
            // The bad line is always the third, after a valid entry and a comment, so the reported
            // number also shows that comments are counted.
            TInputScript::Parse(std::string("1 1 dir 5\n# fine so far\n") + line + "\n2 1 dir 5\n");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const rtl::EDataError& e) {
            EXPECT_NE(std::string(e.what()).find("line 3:"), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, AnEmptyScriptHasNoEntries) {
    EXPECT_TRUE(TInputScript::Parse("").Entries.empty());
    EXPECT_TRUE(TInputScript::Parse("\n\n# nothing\n").Entries.empty());
}

TEST(InputScript, LoadsAFileAndRefusesAMissingOne) {
    kvtest::TempDir dir;
    dir.Write("input.txt", "5 3 button 2 down\n");
    const TInputScript script = TInputScript::Load(dir.Dir() + "input.txt");
    ASSERT_EQ(script.Entries.size(), 1u);
    EXPECT_EQ(script.Entries[0].Controller, 3);
    // A file that cannot be opened raises EInOutError, not the EDataError of malformed text.
    EXPECT_THROW(TInputScript::Load(dir.Dir() + "missing.txt"), rtl::EInOutError);
}

TEST(InputScript, DirectionDigitsGiveTheirAxes) {
    // Directions are laid out like the keypad, with Y growing downwards: 1 is down and left (-1,
    // 1), 9 is up and right (1, -1).
    const int32_t xs[] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    const int32_t ys[] = {1, 1, 1, 0, 0, 0, -1, -1, -1};
    for (int32_t d = 1; d <= 9; ++d) {
        // 9 is no valid axis value, so an output left unwritten fails the checks.
        int32_t x = 9, y = 9;
        AxesOfDirection(d, x, y);
        EXPECT_EQ(x, xs[d - 1]) << d;
        EXPECT_EQ(y, ys[d - 1]) << d;
    }
}

TEST(ScriptedInput, DrivesEachControllerFrameByFrame) {
    // The entries are out of frame order on purpose. A button or direction lasts until a later
    // entry changes it, while a key is reported in its own frame only. Controller 2 of the script
    // is device 3.
    TScriptedInputBackend backend(TInputScript::Parse("2 2 button 0 down\n"
                                                      "4 2 button 0 up\n"
                                                      "3 1 dir 9\n"
                                                      "6 1 dir 5\n"
                                                      "3 key 113\n"
                                                      "3 key 123\n"));
    TInputDevices devices(&backend);
    input::TInputData first(&devices);
    input::TInputData second(&devices);
    second.DeviceNumber = 3;

    // Button 0 of controller 2 goes down in frame 2 and up in frame 4. It is still held in frame 3
    // but must not fire again there.
    struct Expected {
        bool SecondFires;
        uint8_t FirstDirection;
        std::vector<int32_t> Keys;
    } frames[] = {
        {false, 5, {}}, {true, 5, {}}, {false, 9, {113, 123}}, {false, 9, {}}, {false, 9, {}}, {false, 5, {}},
    };
    for (int32_t f = 1; f <= 6; ++f) {
        // The frame has to begin before the controllers poll, since this is what applies the
        // script's entries up to that frame.
        backend.BeginFrame(f);
        const Expected& e = frames[f - 1];
        EXPECT_EQ(backend.KeyDowns(), e.Keys) << "frame " << f;
        first.PollWithKeyboard();
        first.UpdateDirection();
        first.UpdateButtons();
        second.PollOwnDevice();
        second.UpdateDirection();
        second.UpdateButtons();
        EXPECT_EQ(second.ButtonPressed(0, 3600), e.SecondFires) << "frame " << f;
        EXPECT_FALSE(first.ButtonPressed(0, 3600)) << "frame " << f;
        EXPECT_EQ(first.Direction, e.FirstDirection) << "frame " << f;
    }
    EXPECT_TRUE(backend.Finished());
}

TEST(ScriptedInput, SkippedFramesStillApplyInOrder) {
    TScriptedInputBackend backend(TInputScript::Parse("1 4 button 5 down\n2 key 118\n3 4 button 5 up\n"
                                                      "3 4 button 6 down\n9 4 dir 2\n"));
    // Jumping straight to frame 5 applies the entries of frames 1 to 3 in order, so button 5 ends
    // up released and the key of frame 2 is still reported.
    backend.BeginFrame(5);
    EXPECT_EQ(backend.KeyDowns(), (std::vector<int32_t>{118}));
    const TDeviceState pad = backend.ReadDevice(5, {});
    EXPECT_FALSE(pad.Buttons[5]);
    EXPECT_TRUE(pad.Buttons[6]);
    // The entry for frame 9 is still waiting.
    EXPECT_FALSE(backend.Finished());
    backend.BeginFrame(6);
    EXPECT_TRUE(backend.KeyDowns().empty());
    backend.BeginFrame(9);
    EXPECT_EQ(backend.ReadDevice(5, {}).Y, 1);
    EXPECT_TRUE(backend.Finished());
}
