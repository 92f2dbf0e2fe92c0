// The option list in process: the headings at first and the folding, the rows for every set of open groups with
// the scroll limits and the thumb, every option's control opened on its byte and written, the refusals of a second
// controller and of "難易度" after a battle's opening, the ways out, the BGM slider heard in the offline mixer, and
// the names rendered again after a full-screen switch.
#include "OptionScreensFixture.h"

#include "audio/AudioTestSupport.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStOptionTables.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemTab.h"
#include "menu/uStWindows.h"
#include "menu/uStatusInfo.h"
#include "platform/audio/Mixer.h"
#include "platform/gfx/Texture.h"

#include <string>

namespace {

using menu::TConfigRowKind;

class OptionList : public kvtest::OptionScreensTest {
protected:
    game::TOptions& Bytes() const { return game::PlayInfo->Options; }
    std::string RowsText() const {
        std::string text;
        const menu::TStSystemConfigWindow& list = Options();
        for (int32_t r = 1; r <= list.RowCount(); ++r)
            text +=
                (list.Rows[r].Kind == TConfigRowKind::Heading ? "h" : "o") + std::to_string(list.Rows[r].Index) + " ";
        return text;
    }
    // The rows shown, from the top row on.
    std::string ShownText() const {
        std::string text;
        const menu::TStSystemConfigWindow& list = Options();
        for (int32_t j = 1; j <= menu::TStSystemConfigWindow::VisibleRows; ++j) {
            const menu::TConfigRow& row = list.Rows[list.TopRow + j];
            if (row.Kind == TConfigRowKind::End) break;
            text += (row.Kind == TConfigRowKind::Heading ? "h" : "o") + std::to_string(row.Index) + " ";
        }
        return text;
    }
};

TEST_F(OptionList, AtFirstOnlyTheThreeHeadingsShowAndEachUnfoldsAndFoldsAgain) {
    EnterOptionList();
    EXPECT_EQ(RowsText(), "h1 h2 h3 ");
    EXPECT_EQ(System().GuideState, 4);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(RowsText(), "h1 o1 o10 o2 o5 o16 o6 o7 o8 h2 h3 ");
    // Down to "マップ" and right unfolds it; right on an option does nothing.
    for (int32_t i = 0; i < 9; ++i)
        Move(2);
    ASSERT_EQ(Options().CursorRowEntry().Index, 2);
    Move(6);
    EXPECT_EQ(RowsText(), "h1 o1 o10 o2 o5 o16 o6 o7 o8 h2 o3 o4 o14 o17 o18 o19 o20 h3 ");
    Move(2);
    Move(2);
    ASSERT_EQ(Options().CursorRowEntry().Index, 4);
    EXPECT_EQ(Options().HelpOption, 4);
    ForgetSound();
    Move(6);
    EXPECT_EQ(LastSound(), 0);
    EXPECT_EQ(RowsText(), "h1 o1 o10 o2 o5 o16 o6 o7 o8 h2 o3 o4 o14 o17 o18 o19 o20 h3 ");
    // Left on an option jumps to its heading, with the decide sound; left there folds the group.
    Move(4);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Options().CursorRowEntry().Kind, TConfigRowKind::Heading);
    EXPECT_EQ(Options().CursorRowEntry().Index, 2);
    Move(4);
    EXPECT_EQ(RowsText(), "h1 o1 o10 o2 o5 o16 o6 o7 o8 h2 h3 ");
    EXPECT_EQ(Options().CursorRowEntry().Index, 2) << "the cursor stays on its heading";
}

TEST_F(OptionList, RowsScrollLimitsAndThumbForEverySetOfOpenGroups) {
    struct TCase {
        bool System, Map, Battle;
        int32_t Rows, Thumb;
    };
    // The thumb is Trunc(240 / R x 6) for R rows above 6, else the whole track.
    for (const TCase c :
         {TCase{false, false, false, 3, 240}, TCase{true, false, false, 11, 130}, TCase{false, true, false, 10, 144},
          TCase{false, false, true, 9, 160}, TCase{true, true, false, 18, 80}, TCase{true, false, true, 17, 84},
          TCase{false, true, true, 16, 90}, TCase{true, true, true, 24, 60}}) {
        SCOPED_TRACE(std::to_string(c.Rows) + " rows");
        menu::TStSystemConfigWindow& list = Options();
        list.GroupOpen[1] = c.System;
        list.GroupOpen[2] = c.Map;
        list.GroupOpen[3] = c.Battle;
        list.TopRow = 0;
        list.CursorRow = 1;
        list.BuildRows();
        EXPECT_EQ(list.RowCount(), c.Rows);
        EXPECT_LE(list.RowCount(), menu::TStSystemConfigWindow::MaxRows);
        EXPECT_EQ(list.ScrollBar->Height, c.Thumb);
        if (c.Rows > 6) {
            EXPECT_FLOAT_EQ(list.ThumbStep, float(240 - c.Thumb) / float(c.Rows - 6));
        }
        EXPECT_EQ(list.Rows[c.Rows + 1].Kind, TConfigRowKind::End);
    }
}

TEST_F(OptionList, AllOpenTheCursorStopsAtRow24WithRows19To24ShownAndFoldingKeepsItsRow) {
    EnterOptionList();
    Options().GroupOpen.Fill(true);
    Options().BuildRows();
    for (int32_t i = 0; i < 30; ++i)
        Move(2);
    EXPECT_EQ(Options().CurrentRow(), 24);
    EXPECT_EQ(Options().TopRow, 18);
    EXPECT_EQ(ShownText(), "o11 o9 o12 o13 o15 o21 ");
    EXPECT_EQ(Options().ScrollBar->Position.Y, float(13 + 180)) << "the thumb at the foot of its track";
    // Left jumps to "戦闘" (row 18, scrolling up); left folds it: 18 rows, the list scrolls back and the cursor stays.
    Move(4);
    EXPECT_EQ(Options().CurrentRow(), 18);
    EXPECT_EQ(Options().TopRow, 17);
    Move(4);
    EXPECT_EQ(Options().RowCount(), 18);
    EXPECT_EQ(Options().TopRow, 12);
    EXPECT_EQ(Options().CursorRow, 6);
    EXPECT_EQ(Options().CursorRowEntry().Index, 3);
    // In a short list the cursor comes round from the last row to the first; it never goes above the first.
    Options().GroupOpen.Fill(false);
    Options().TopRow = 0;
    Options().CursorRow = 3;
    Options().BuildRows();
    Move(2);
    EXPECT_EQ(Options().CurrentRow(), 1);
    ForgetSound();
    Move(8);
    EXPECT_EQ(Options().CurrentRow(), 1);
    EXPECT_EQ(LastSound(), 1);
}

TEST_F(OptionList, EveryOptionsControlOpensOnItsByteWritesAChoiceAndCancelKeepsOrLeavesIt) {
    EnterOptionList();
    for (int32_t o = 1; o <= menu::OptionCount; ++o) {
        SCOPED_TRACE("option " + std::to_string(o));
        const menu::TOptionRow& row = menu::OptionRow(o);
        PointAt(o);
        if (menu::ControlOfOption(o) == menu::TOptionControl::KeyAssignment) {
            Tap(0);
            EXPECT_EQ(Options().InputFocus, &Keys());
            EXPECT_EQ(Keys().CursorRow, menu::TStSystemBKeyConfigWindow::BackRow);
            Tap(0);
            EXPECT_TRUE(Options().HasOwnInput());
            continue;
        }
        uint8_t& byte = Bytes().*row.Field;
        const int32_t count = row.Choices.Count;
        byte = uint8_t(count);
        ForgetSound();
        Tap(0);
        EXPECT_EQ(LastSound(), 2);
        EXPECT_EQ(System().GuideState, 5);
        if (menu::ControlOfOption(o) == menu::TOptionControl::Slider) {
            menu::TStSlider& slider = *Options().Slider(o);
            ASSERT_EQ(Options().InputFocus, &slider);
            EXPECT_EQ(slider.Current, count);
            // Right from the last stop wraps to the first, written at once; cancel keeps where the knob went.
            Move(6);
            EXPECT_EQ(byte, 1);
            Tap(1);
            EXPECT_EQ(byte, 1);
            EXPECT_TRUE(Options().HasOwnInput());
            Tap(0);
            Move(6);
            Tap(0);
            EXPECT_EQ(byte, 2);
        } else {
            menu::TStPulldownList& pulldown = *Options().Pulldown(o);
            ASSERT_EQ(Options().InputFocus, &pulldown);
            EXPECT_EQ(pulldown.Cursor, count) << "opened on the byte's value";
            // Down from the last choice wraps to the first; decide writes its number.
            Move(2);
            Tap(0);
            EXPECT_EQ(byte, 1);
            EXPECT_TRUE(Options().HasOwnInput());
            Tap(0);
            Move(2);
            Tap(1);
            EXPECT_EQ(byte, 1) << "cancel keeps the old value";
        }
        EXPECT_EQ(System().GuideState, 4);
    }
}

TEST_F(OptionList, ASecondControllerMovesThroughTheListButEveryOptionBuzzesAndItsCancelHandsBack) {
    EnterOptionList();
    game::MenuController = 2;
    TapOn(2, 0);
    EXPECT_EQ(RowsText(), "h1 o1 o10 o2 o5 o16 o6 o7 o8 h2 h3 ") << "headings fold for every controller";
    for (int32_t o = 1; o <= menu::OptionCount; ++o) {
        PointAt(o);
        ForgetSound();
        TapOn(2, 0);
        EXPECT_EQ(LastSound(), 4) << "option " << o;
        EXPECT_TRUE(Options().HasOwnInput()) << "option " << o;
    }
    MoveOn(2, 8);
    EXPECT_EQ(LastSound(), 1);
    TapOn(2, 1);
    EXPECT_EQ(game::MenuController, 1);
    EXPECT_EQ(System().FocusWindow, &Options()) << "the list stays open for controller 1";
    Tap(1);
    EXPECT_EQ(System().FocusWindow, System().TabWindow.get());
}

TEST_F(OptionList, FromABattleDifficultyIsGreyAndRefusedUntilTheCampMenuOpensTheScreen) {
    const uint8_t difficulty = game::PlayInfo->Options.Difficulty;
    menu::TStSystemManager& system = System();
    // As a battle's menus open it; the camp menu steps it here in the battle's place.
    Camp().SnapEntries(menu::SystemEntry);
    game::PlayInfo->ActiveChild = &Camp();
    Camp().ActiveChild = &system;
    system.ScreenMode = menu::BattleScreenMode;
    game::MenuController = 1;
    system.OpenConfigFromBattle();
    EXPECT_EQ(system.FocusWindow, &Options());
    EXPECT_EQ(system.TabWindow->CurrentTab, menu::ConfigTab);
    EXPECT_FALSE(Options().Available[menu::DifficultyOption]);
    Frames(10);
    PointAt(menu::DifficultyOption);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(game::PlayInfo->Options.Difficulty, difficulty);
    // Its cancel resumes the battle.
    Tap(1);
    EXPECT_EQ(Battle.Calls, std::vector<std::string>{"resume"});
    // The title's opening keeps the flag; the camp menu's gives it back.
    game::PlayInfo->ReturnToTitle();
    game::PlayInfo->OpenConfig();
    EXPECT_FALSE(Options().Available[menu::DifficultyOption]);
    game::PlayInfo->NewGame();
    EnterScreen(menu::SystemEntry);
    EXPECT_TRUE(Options().Available[menu::DifficultyOption]);
}

TEST_F(OptionList, CancelGoesToTheTabStripANewTitleOnConfigOrTheBattle) {
    EnterOptionList();
    Tap(1);
    EXPECT_EQ(System().FocusWindow, System().TabWindow.get());
    EXPECT_TRUE(Battle.Calls.empty());

    game::PlayInfo->ReturnToTitle();
    game::PlayInfo->OpenConfig();
    EXPECT_TRUE(Options().TitleMode);
    EXPECT_TRUE(menu::MenuOwnerMode);
    Frames(10);
    game::MenuController = 2;
    TapOn(2, 1);
    ASSERT_NE(game::PlayInfo->Title, nullptr) << "any controller leaves while the title owns the menu";
    EXPECT_EQ(game::PlayInfo->ActiveChild, game::PlayInfo->Title.get());
    EXPECT_EQ(game::PlayInfo->Title->Cursor, 3);
}

TEST_F(OptionList, TheBGMSliderAtZeroStopsTheSongAtOnceAndRaisedStartsItAgain) {
    audio::TMusicInfo& music = *game::PlayInfo->Music;
    platform::audio::TMixer& mixer = platform::audio::SharedMixer();
    ASSERT_NE(music.CurrentBgm, 0) << "map 1 plays its song";
    ASSERT_TRUE(music.BgmPlaying);
    EnterOptionList();
    PointAt(menu::MusicVolumeOption);
    Tap(0);
    // Stop 8 down to stop 1 (shown 0): the next frame's update stops the song.
    for (int32_t i = 0; i < 6; ++i)
        Move(4);
    EXPECT_TRUE(music.BgmPlaying);
    Direction(4);
    Frames(1);
    EXPECT_EQ(game::PlayInfo->Options.MusicVolume, 1);
    EXPECT_TRUE(music.BgmVolumeRequest);
    Direction(5);
    Frames(1);
    EXPECT_FALSE(music.BgmPlaying);
    EXPECT_FALSE(mixer.Music().IsPlaying());
    if (mixer.Music().Audible()) {
        const std::vector<float> silence = audiotest::Render(mixer, 1.0);
        EXPECT_LT(audiotest::Rms(silence, 0.5, 1.0), 1e-4);
    }
    Move(6);
    EXPECT_EQ(game::PlayInfo->Options.MusicVolume, 2);
    EXPECT_TRUE(music.BgmPlaying);
    EXPECT_TRUE(mixer.Music().IsPlaying());
    if (mixer.Music().Audible()) {
        const std::vector<float> heard = audiotest::Render(mixer, 1.5);
        EXPECT_GT(audiotest::Rms(heard, 0.2, 1.5), 1e-3);
    }
    // The sound slider raises the sound's request.
    Tap(0);
    PointAt(menu::SoundVolumeOption);
    Tap(0);
    Direction(4);
    Frames(1);
    EXPECT_EQ(game::PlayInfo->Options.SoundVolume, 7);
    EXPECT_TRUE(music.SoundVolumeRequest);
    Direction(5);
    Frames(1);
    EXPECT_FALSE(music.SoundVolumeRequest);
}

TEST_F(OptionList, AFullScreenSwitchRendersEveryNameAgain) {
    game::TPlayInfo& play = *game::PlayInfo;
    std::vector<platform::gfx::Texture*> names;
    for (auto& c : play.Characters)
        if (c) names.insert(names.end(), {c->NameTexture.get(), c->NameTextureLarge.get()});
    for (auto& item : play.Items)
        if (item) names.push_back(item->NameTexture.get());
    for (auto& magic : play.Magics)
        if (magic) names.push_back(magic->NameTexture.get());
    for (auto& skill : play.Skills)
        if (skill) names.push_back(skill->NameTexture.get());
    for (auto& name : Options().GroupNames)
        names.push_back(name.get());
    for (auto& name : Options().OptionNames)
        names.push_back(name.get());
    std::vector<std::vector<uint32_t>> drawn;
    for (platform::gfx::Texture* t : names) {
        drawn.push_back(t->GetSurface().Pixels);
        t->FillRect(t->Bounds(), 0xFF00FF00u);
    }
    Form->ToggleScreenMode();
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i]->GetSurface().Pixels, drawn[i]) << "name " << i;
    EXPECT_EQ(play.ActiveChild, play.Title.get()) << "and the title afterwards";
}

} // namespace
