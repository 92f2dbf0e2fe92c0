// The title screen in a headless main form on a copy of the demo tree: where the cursor starts, the cursor
// rule and its sounds under scripted pad input, the three entries' sweeps and the scenes that follow them,
// F12, and the picture of the title.
#include "TitleFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "game/uTitleInfo.h"
#include "game/uTransInfo.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemTab.h"
#include "menu/uStatusInfo.h"
#include "platform/input/InputDevices.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "support/Golden.h"
#include "support/HeadlessGame.h"

#include <filesystem>

using namespace game;

namespace {

constexpr int32_t Pad1 = platform::input::FirstPadDevice;

// Runs the title inside the full game, fed by a fixed pad state that the tests change between
// frames. Start also replaces the title made at start-up with a fresh one, so a test begins from a
// known scene.
class TitleScreen : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        // The base copies the demo tree first; the archive written below then replaces any copied
        // one.
        THeadlessGame::SetUp();
        const std::vector<uint8_t> archive = kvtest::DemoSystemArchive();
        Tree.Write("spr/system/system.spr", std::string(archive.begin(), archive.end()));
    }

    void Start() {
        THeadlessGame::Start(&Input);
        ASSERT_NE(PlayInfo, nullptr);
        ShowNewTitle();
    }
    // A fresh title as the current scene, as the root object makes it.
    void ShowNewTitle() {
        // PlayInfo owns the title and Title only points at it, so Title must not be followed once
        // the game has left the title scene.
        auto title = std::make_unique<TTitleInfo>();
        Title = title.get();
        PlayInfo->Title = std::move(title);
        PlayInfo->ActiveChild = Title;
    }
    void RunFrames(int32_t count) { StepFrames(count); }
    // One frame with the pad in this state, then one frame with the pad let go.
    void Tap(int32_t x, int32_t y, bool confirm) {
        auto& pad = Input.State(Pad1);
        pad.X = x, pad.Y = y;
        pad.Buttons[0] = confirm;
        RunFrames(1);
        Input.ReleaseAll();
        // The frame with the pad released lets the next Tap count as a new press instead of a held
        // one.
        RunFrames(1);
    }
    // The last sound started on the menu channel; cleared for the next look.
    int32_t TakeMenuSound() {
        // Clearing after the read makes 0 mean that no sound was started since the last look.
        const int32_t sound = PlayInfo->Music->Channels[0].Sound;
        PlayInfo->Music->Channels[0].Sound = 0;
        return sound;
    }
    std::string SlotFile(int32_t slot) const { return "save/save" + std::to_string(slot) + ".dat"; }

    platform::input::TFixedInputBackend Input;
    TTitleInfo* Title = nullptr;
};

// Each case lays out its own save folder and then constructs a title directly, because the
// constructor is what picks the starting entry: 2 when some slot can be read, otherwise 1.
TEST_F(TitleScreen, TheCursorStartsOnContinueWhenASaveSlotCanBeRead) {
    Start();
    // A slot written by the game itself supplies the good bytes, which are then placed under other
    // slot numbers.
    ASSERT_TRUE(SaveGame(3));
    const std::string good = Tree.Read(SlotFile(3));
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* Name;
        std::vector<std::pair<int32_t, std::string>> Files;
        int32_t Cursor;
    };
    // Slot 20 alone shows that the search goes well past the first slots, and the damaged slot 1
    // shows that it does not stop at a bad file.
    const Case cases[] = {
        {"no save", {}, 1},
        {"only slot 20", {{20, good}}, 2},
        {"a damaged slot 1 and a good slot 3", {{1, "garbage"}, {3, good}}, 2},
        {"a damaged slot 1 alone", {{1, std::string(300, '\x7F')}}, 1},
    };
    for (const Case& c : cases) {
        // Slots of the previous case, and the sample from slot 3, must not count towards this one.
        std::filesystem::remove_all(Tree.Path() / "save");
        for (const auto& [slot, bytes] : c.Files)
            Tree.Write(SlotFile(slot), bytes);
        TTitleInfo title;
        EXPECT_EQ(title.Cursor, c.Cursor) << c.Name;
        EXPECT_FALSE(title.Selected) << c.Name;
    }
    // Damaged slots are passed over quietly, with neither a report nor a halt.
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(core::HaltRequested);
}

TEST_F(TitleScreen, UpAndDownMoveTheCursorRoundWithASoundAndSidewaysDoesNothing) {
    Start();
    // The copied tree brings no save folder, so the cursor starts on the first entry.
    ASSERT_EQ(Title->Cursor, 1);
    // Drops any sound left from start-up, so the checks below see only the cursor's own.
    TakeMenuSound();
    Tap(0, -1, false); // 8
    EXPECT_EQ(Title->Cursor, 3) << "up from the first entry wraps to the last";
    EXPECT_EQ(TakeMenuSound(), 1);
    for (int32_t x : {-1, 1}) { // 4 and 6
        Tap(x, 0, false);
        EXPECT_EQ(Title->Cursor, 3);
        EXPECT_EQ(TakeMenuSound(), 0);
    }
    Tap(0, 1, false); // 2
    EXPECT_EQ(Title->Cursor, 1) << "down from the last entry wraps to the first";
    EXPECT_EQ(TakeMenuSound(), 1);
    Tap(1, 1, false); // 3 moves down like 2
    EXPECT_EQ(Title->Cursor, 2);
    EXPECT_EQ(TakeMenuSound(), 1);

    // A held direction waits before it repeats.
    Input.State(Pad1).Y = 1;
    // Ten frames of holding move the cursor just once, from 2 to 3; a repeat within them would
    // wrap it on to 1.
    RunFrames(10);
    Input.ReleaseAll();
    EXPECT_EQ(Title->Cursor, 3);
    EXPECT_FALSE(Title->Selected);
}

// Follows each entry from the confirming press to the scene behind it, with a new form per entry.
// Updates is the number of frames from that press until the sweep has finished and its routine has
// run.
TEST_F(TitleScreen, EachEntryStartsItsSweepAndItsRoutineLeavesTheTitle) {
    struct Case {
        int32_t Cursor;
        int32_t Speed;
        int32_t Updates;
    };
    for (const Case c : {Case{1, 2, 94}, Case{2, 8, 46}, Case{3, 8, 46}}) {
        SCOPED_TRACE("entry " + std::to_string(c.Cursor));
        Start();
        Title->Cursor = c.Cursor;
        // A known value beforehand shows which entries change it: a new game leaves 1, the other
        // two set 8.
        PlayInfo->StatusInfo->EntryCursor = 1;
        TakeMenuSound();
        Input.State(Pad1).Buttons[0] = true;
        RunFrames(1);
        Input.ReleaseAll();
        EXPECT_TRUE(Title->Selected);
        EXPECT_EQ(TakeMenuSound(), 2);
        auto* sweep = dynamic_cast<TTransInfo1*>(PlayInfo->Transition.get());
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(sweep->Direction, 0);
        EXPECT_EQ(sweep->StepSize, c.Speed);
        EXPECT_EQ(sweep->Count, 1) << "stepped in the frame it was made";
        EXPECT_EQ(PlayInfo->StatusInfo->EntryCursor, c.Cursor == 1 ? 1 : 8);

        bool freedFirst = false;
        // The sweep's routine is wrapped to record whether the sweep is already gone when it is
        // called. The wrapper keeps its own copy of the routine and calls it, so the change of
        // scene still takes place.
        auto routine = std::move(sweep->OnFinished);
        ASSERT_TRUE(routine);
        sweep->OnFinished = [&freedFirst, routine] {
            freedFirst = PlayInfo->Transition == nullptr;
            routine();
        };

        // Once an entry is chosen the title takes no more input.
        Tap(0, 1, true);
        // The tap pressed down and confirm together, so a title still listening would have moved
        // the cursor, made a sound or replaced the sweep.
        EXPECT_EQ(Title->Cursor, c.Cursor);
        EXPECT_EQ(TakeMenuSound(), 0);
        EXPECT_EQ(PlayInfo->Transition.get(), sweep);

        // Three frames have passed already: the confirming one and the two of Tap. For 94 updates
        // this runs 90, reaching frame 93, and the single frame after it is the 94th, in which the
        // sweep ends.
        RunFrames(c.Updates - 4);
        EXPECT_EQ(PlayInfo->ActiveChild, Title) << "the title is drawn under the sweep to its end";
        RunFrames(1);
        EXPECT_TRUE(freedFirst) << "the routine runs once the sweep is freed";
        EXPECT_EQ(PlayInfo->Title, nullptr);
        EXPECT_EQ(PlayInfo->Transition, nullptr) << "no uncovering sweep follows";
        if (c.Cursor == 1) {
            // A new game goes straight to the map, and these are its entry place, facing and
            // layer.
            ASSERT_EQ(PlayInfo->ActiveChild, PlayInfo->Map.get());
            EXPECT_EQ(PlayInfo->Map->MapId, 1);
            EXPECT_EQ(PlayInfo->Map->EntryX, 400);
            EXPECT_EQ(PlayInfo->Map->EntryY, 400);
            EXPECT_EQ(PlayInfo->Map->EntryFacing, 2);
            EXPECT_EQ(PlayInfo->Map->EntryLayer, 1);
        } else {
            // Load and settings share the status scene's system page and differ only in the tab
            // that is opened.
            ASSERT_EQ(PlayInfo->ActiveChild, PlayInfo->StatusInfo.get());
            auto& system = *PlayInfo->StatusInfo->SystemManager;
            EXPECT_EQ(PlayInfo->StatusInfo->ActiveChild, &system);
            EXPECT_EQ(system.TabWindow->CurrentTab, c.Cursor == 2 ? menu::LoadTab : menu::ConfigTab);
        }
        EXPECT_TRUE(Boxes.empty());
        // The form is ended here so that the next entry's Start does not construct a second one
        // beside it. After the last entry TearDown finds no form left.
        Form->FormDestroy();
        Form.reset();
    }
}

// The codes are virtual keys: 65 is A, 122 is F11 and 123 is F12. F11 shows that the neighbouring
// function key is not taken for F12.
TEST_F(TitleScreen, F12ClosesTheProgramAndOtherKeysDoNothing) {
    Start();
    Form->FormKeyDown(65);
    Form->FormKeyDown(122);
    EXPECT_FALSE(platform::Application().IsTerminated());
    Form->FormKeyDown(123);
    EXPECT_TRUE(platform::Application().IsTerminated());
}

TEST_F(TitleScreen, Picture) {
    Start();
    Tap(0, 1, false); // the cursor on "つづきから"
    ASSERT_EQ(Title->Cursor, 2);
    RunFrames(1);
    // The golden comparison is exact to the pixel, so the frame's alpha is made opaque first;
    // otherwise blending leftovers that the screen never shows could fail it.
    kvtest::ExpectMatchesGolden(kvtest::Shown(Form->Device().BackBuffer()), "title_screen");
}

} // namespace
