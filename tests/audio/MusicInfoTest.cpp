/*
 * Drives TMusicInfo against a temporary game tree and the suite's shared mixer. Time passes by
 * rendering audio offline; a following Update brings the channel and song records in line with
 * what the mixer has finished. The tests set volume options by writing the fixture's bytes, which
 * TMusicInfo reads through pointers, and message boxes are collected in a list. Song checks that
 * depend on actual sound or tick progress are made conditional on a soundfont, while the
 * bookkeeping is checked without one.
 */
#include "AudioTestSupport.h"

#include "audio/uMusic.h"
#include "core/Folders.h"
#include "core/QDAPack.h"
#include "core/uError.h"
#include "mkdemo/audio/DemoAudio.h"
#include "platform/system/Application.h"
#include "platform/system/MessageBox.h"
#include "rtl/SjisText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace audio;
using namespace audiotest;
using platform::audio::MixRate;
using platform::audio::TMixer;
using rtl::SJ;

namespace {
// The demo tree's audio files: the four system sounds (one of them renamed to capitals), battle sounds in
// "wave.exd", song 1 as a loose file and songs 2 and 11 in "music.exd".
class MusicInfoTest : public SharedMixerTest {
protected:
    void SetUp() override {
        SharedMixerTest::SetUp();
        for (const auto& file : demo::audio::DemoAudioFiles())
            Tree.Write(file.Path, AsString(file.Bytes));
        // Creation must still find sound 3 under its capital extension, which matters on a
        // case-sensitive file system.
        std::filesystem::rename(Tree.Path() / "wave/3.wav", Tree.Path() / "wave/3.WAV");
        core::SetFolders(Tree.Dir());

        core::HaltRequested = false;
        core::ClearErrorContext();
        // Starts as true so that a false seen inside the box handler, and true again afterwards,
        // can be told apart from the initial state.
        platform::Application().IdleAttached = true;
        platform::SetMessageBoxHandler([this](const std::string& text) {
            Boxes.push_back(text);
            IdleDuringBox = platform::Application().IdleAttached;
        });
        // The tree and folders have to be in place by now, because construction already loads the
        // system sounds.
        Music = std::make_unique<TMusicInfo>(TVolumeOptions{&MusicVolume, &SoundVolume}, Mixer());
        core::ErrorHooks().StopMusic = [this] { Music->StopForReport(); };
    }
    void TearDown() override {
        // The StopMusic hook captures this fixture and calls through Music, so it is dropped
        // before Music is destroyed.
        core::ErrorHooks() = core::TErrorHooks{};
        Music.reset();
        platform::SetMessageBoxHandler(nullptr);
        core::HaltRequested = false;
        core::ClearErrorContext();
        platform::Application().IdleAttached = true;
    }

    static bool MusicHeard() { return Mixer().Music().Audible(); }

    kvtest::TempDir Tree;
    // Option 8 is level 85. Both bytes are declared before Music, so they outlive the object that
    // holds their addresses.
    uint8_t MusicVolume = 8, SoundVolume = 8;
    std::unique_ptr<TMusicInfo> Music;
    std::vector<std::string> Boxes;
    bool IdleDuringBox = true;
};
} // namespace

TEST(MusicTables, LoopTicksAndVolumeLevels) {
    // Songs without a loop point of their own, and numbers that are no song, give 0, which repeats
    // from the start.
    const std::pair<int32_t, int32_t> loops[] = {{1, 768},   {2, 0},  {3, 0}, {11, 19968}, {15, 33792},
                                                 {35, 6144}, {36, 0}, {0, 0}, {-1, 0}};
    for (auto [song, tick] : loops)
        EXPECT_EQ(BgmLoopTick(song), tick) << "song " << song;
    // Option bytes outside 1..11 (a damaged system file) count as the nearest valid option.
    const std::pair<int32_t, int32_t> levels[] = {{1, 0}, {2, 30}, {8, 85}, {11, 100}, {0, 0}, {12, 100}, {255, 100}};
    for (auto [option, level] : levels)
        EXPECT_EQ(VolumeLevelOf(option), level) << "option " << option;
}

TEST_F(MusicInfoTest, CreationLoadsTheFourSystemSounds) {
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(Music->Waves[n]) << n;
    EXPECT_FALSE(Music->Waves[5]);
    EXPECT_FALSE(Music->Waves[119]);
    EXPECT_EQ(Music->CurrentBgm, 0);
    EXPECT_FALSE(Music->BgmPlaying);
    for (int ch = 0; ch <= 7; ++ch)
        EXPECT_FALSE(Music->Channels[ch].Playing);
}

TEST_F(MusicInfoTest, SoundsComeFromTheWaveFolderOrTheArchiveAndBadOnesStayEmpty) {
    Tree.Write("wave/7.wav", "RIFF\x10\0\0\0WAVEfmt junk");
    Music->LoadWave(7);   // a bad header: a line on standard error, no sound
    Music->LoadWave(121); // neither a file nor a member
    Music->LoadWave(0);   // no such slot
    Music->LoadWave(256);
    EXPECT_FALSE(Music->Waves[7]);
    EXPECT_FALSE(Music->Waves[121]);
    // An empty slot gives -1 whatever the priority, even with all channels idle.
    EXPECT_EQ(Music->PlaySoundPriority(7, 100), -1);

    TMusicInfo::TWaveSet set;
    // The set mixes a sound from the archive, one that exists nowhere and one already loaded; the
    // missing one must not keep the others from loading.
    set[119] = set[121] = set[4] = true;
    Music->LoadWaveSet(set);
    ASSERT_TRUE(Music->Waves[119]);
    EXPECT_FALSE(Music->Waves[120]); // in the archive, not in the set
    auto kept = Music->Waves[119];
    Music->LoadWave(119); // loaded sounds are kept, not read again
    // Comparing the pointers shows that the same wave object was kept, not an equal copy.
    EXPECT_EQ(Music->Waves[119], kept);

    Music->FreeWaveSet();
    EXPECT_FALSE(Music->Waves[119]);
    EXPECT_TRUE(Music->Waves[4]); // the system sounds stay

    std::filesystem::remove(Tree.Path() / "data/wave.exd");
    Music->LoadWave(119);
    EXPECT_FALSE(Music->Waves[119]);
}

TEST_F(MusicInfoTest, PriorityTakesTheFirstIdleChannelElseTheFirstOfTheLowest) {
    Music->Waves[50] = Level(0.1f, 1.0);
    // The lowest priority is 100, first found on channel 2. A new sound of 100 or 250 therefore
    // takes channel 2, while one of 50 is below it and gets -1.
    const std::vector<int32_t> busy = {150, 100, 100, 150, 200, 150, 100};
    struct Case {
        std::vector<int32_t> priorities; // channels 1..7; 0 = idle
        int32_t priority, expected;
    } cases[] = {
        {busy, 100, 2},
        {busy, 250, 2},
        {busy, 50, -1},
        {{150, 100, 100, 150, 0, 150, 100}, 0, 5},
        {{0, 0, 0, 0, 0, 0, 0}, 100, 1},
        {{200, 200, 200, 200, 200, 200, 200}, 200, 1}, // equal priority: the newer sound takes over
        {{200, 200, 200, 200, 200, 200, 200}, 199, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "priority " << c.priority << ", expected " << c.expected);
        for (int ch = 1; ch <= 7; ++ch) {
            // Emptying the mixer channels leaves the made-up records as the sole sign of being
            // busy, so afterwards IsPlaying is true just for the channel that was taken.
            Mixer().Attach(ch, nullptr);
            // Sound 7 is a marker: a channel that still shows it was left alone.
            Music->Channels[ch] = TSoundChannel{7, c.priorities[ch - 1], 0, c.priorities[ch - 1] != 0};
        }
        EXPECT_EQ(Music->PlaySoundPriority(50, c.priority), c.expected);
        for (int ch = 1; ch <= 7; ++ch) {
            const bool taken = ch == c.expected;
            EXPECT_EQ(Music->Channels[ch].Sound, taken ? 50 : 7) << ch;
            EXPECT_EQ(Music->Channels[ch].Priority, taken ? c.priority : c.priorities[ch - 1]) << ch;
            EXPECT_EQ(Mixer().IsPlaying(ch), taken) << ch;
        }
    }
    EXPECT_EQ(Music->PlaySoundPriority(51, 250), -1); // an empty slot
}

TEST_F(MusicInfoTest, SoundsPlayAtTheSoundVolume) {
    Music->Waves[5] = Level(0.5f, 0.1);
    // Option 8 is level 85, played at -750 hundredths of a decibel, a gain of 0.4217. Option 2 is
    // level 30 at -3500, a gain of 0.01778. Option 11 leaves the wave's 0.5 unchanged.
    const std::pair<uint8_t, double> cases[] = {{11, 0.5}, {8, 0.5 * 0.42170}, {2, 0.5 * 0.01778}};
    for (auto [option, level] : cases) {
        SCOPED_TRACE(int(option));
        SoundVolume = option;
        Music->PlaySound(5, 0);
        EXPECT_NEAR(Render(Mixer(), 0.01)[40], level, 1e-4);
    }
    SoundVolume = 1; // level 0: nothing is started or recorded
    Mixer().Attach(0, nullptr);
    // The loop above left channel 0 marked as playing; without this reset the check below could
    // not tell that nothing was recorded.
    Music->Channels[0] = TSoundChannel{};
    Music->PlaySound(5, 0);
    EXPECT_FALSE(Music->Channels[0].Playing);
    EXPECT_LT(Peak(Render(Mixer(), 0.01)), 1e-6);
}

TEST_F(MusicInfoTest, ChannelZeroSoundsCutEachOtherAndUpdateSeesTheirEnd) {
    Music->Waves[5] = Level(0.5f, 0.05);
    SoundVolume = 11;
    Music->PlaySound(5, 0);
    Render(Mixer(), 0.03);
    Music->PlaySound(5, 0); // starts again from the beginning
    Music->Update();
    EXPECT_TRUE(Music->Channels[0].Playing);
    auto out = Render(Mixer(), 0.04);
    // 30 ms had been played before the restart. Without it the 50 ms sound would have ended 20 ms
    // into this render, so a sample at 35 ms proves that it began again.
    EXPECT_NEAR(out[2 * size_t(0.035 * MixRate)], 0.5, 1e-4);
    Music->Update();
    EXPECT_TRUE(Music->Channels[0].Playing);
    // 40 of the 50 ms are used up, so 20 ms more run past the end.
    Render(Mixer(), 0.02);
    Music->Update();
    EXPECT_FALSE(Music->Channels[0].Playing);
    // The end clears Playing alone; the number of the last sound stays in the record.
    EXPECT_EQ(Music->Channels[0].Sound, 5);
}

TEST_F(MusicInfoTest, MutedSoundsAreRecordedAsPlayingButNotHeard) {
    Music->SoundsMuted = true;
    Music->PlaySound(2, 0);
    EXPECT_TRUE(Music->Channels[0].Playing);
    EXPECT_EQ(Music->Channels[0].Sound, 2);
    EXPECT_LT(Peak(Render(Mixer(), 0.05)), 1e-6);
    // Playing is cleared here although no time has been rendered since: Update finds no sound
    // running on the mixer's channel.
    Music->Update();
    EXPECT_FALSE(Music->Channels[0].Playing);
}

TEST_F(MusicInfoTest, ASoundFreedRightAfterItStartsPlaysToItsEnd) {
    // What the event sound command does: load, play on channel 0, free.
    Music->LoadWave(119);
    Music->PlaySound(119, 0);
    // Freeing empties the slot, but the mixer's channel shares ownership of the wave and keeps it
    // alive.
    Music->FreeWave(119);
    EXPECT_FALSE(Music->Waves[119]);
    EXPECT_GT(Peak(Render(Mixer(), 0.1)), 0.05);
    Music->Update();
    EXPECT_TRUE(Music->Channels[0].Playing);
    // The two renders bracket the end of the sound: it still plays after 0.1 s and is over after
    // 0.2 s.
    Render(Mixer(), 0.1);
    Music->Update();
    EXPECT_FALSE(Music->Channels[0].Playing);
}

TEST_F(MusicInfoTest, PlayBGMStartsTheSongWithItsLoopAndKeepsItForTheSameNumber) {
    Music->PlayBGM(1);
    EXPECT_EQ(Music->CurrentBgm, 1);
    EXPECT_TRUE(Music->BgmPlaying);
    EXPECT_NE(Music->BgmHandle, 0);
    EXPECT_TRUE(Mixer().Music().IsPlaying());
    // This second counts towards the position checked after the loop further down.
    auto out = Render(Mixer(), 1.0);
    if (MusicHeard()) {
        EXPECT_GT(Rms(out, 0.0, 1.0), 0.01);
    }

    const int32_t handle = Music->BgmHandle, tick = Mixer().Music().CurrentTick();
    Music->PlayBGM(1); // the same song goes on where it is
    EXPECT_EQ(Music->BgmHandle, handle);
    Render(Mixer(), 0.1);
    if (MusicHeard()) {
        EXPECT_GT(Mixer().Music().CurrentTick(), tick);
    }

    // Song 1 has four bars of 2 seconds and loops from half a bar (tick 768).
    Render(Mixer(), 7.0);
    // 1.0 + 0.1 + 7.0 = 8.1 s have been rendered and the song lasts 8 s, so it is 0.1 s past the
    // loop. At 768 ticks a second that is about tick 768 + 77.
    if (MusicHeard()) {
        EXPECT_GE(Mixer().Music().CurrentTick(), 768);
        EXPECT_LT(Mixer().Music().CurrentTick(), 768 + 384);
    }

    Music->PlayBGM(11); // from "music.exd"
    EXPECT_EQ(Music->CurrentBgm, 11);
    EXPECT_NE(Music->BgmHandle, handle);
    EXPECT_TRUE(Music->BgmPlaying);
    Render(Mixer(), 0.1);
    if (MusicHeard()) {
        // 0.1 s into a song started from tick 0 stays below one quarter; carrying on from song 1's
        // position would not.
        EXPECT_LT(Mixer().Music().CurrentTick(), 384);
    }

    Music->PlayBGM(0);
    EXPECT_EQ(Music->CurrentBgm, 0);
    EXPECT_FALSE(Music->BgmPlaying);
    EXPECT_FALSE(Mixer().Music().IsPlaying());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(MusicInfoTest, AMissingSongIsReportedAndPlayGoesOnSilently) {
    std::filesystem::remove(Tree.Path() / "data/music.exd");
    // Song 1 is a loose file, so it plays without the archive and gives the failing request
    // something to stop.
    Music->PlayBGM(1);
    Music->PlayBGM(12);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], SJ("音楽ファイルが見つかりません(12)"));
    EXPECT_FALSE(IdleDuringBox);                       // no frame runs behind the box
    EXPECT_TRUE(platform::Application().IdleAttached); // and frames resume after it
    // A missing archive is reported and the game goes on; an archive that lacks the song asks for
    // a halt, as a later test shows.
    EXPECT_FALSE(core::HaltRequested);
    EXPECT_EQ(Music->CurrentBgm, 0);
    EXPECT_FALSE(Music->BgmPlaying);
    EXPECT_FALSE(Mixer().Music().IsPlaying()); // the report stopped song 1
    EXPECT_TRUE(core::ErrorMessage.empty());

    Music->PlayBGM(1); // the song left loaded is freed and song 1 loads again
    EXPECT_TRUE(Music->BgmPlaying);
    EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(MusicInfoTest, ASongThePlayerRefusesIsReportedAsNotFound) {
    // The file exists, so the lookup succeeds and it is the player's loading that fails; the
    // player sees the same message as for a missing file.
    Tree.Write("data/music/KORVALUNE3.MID", "MThd but not really a song");
    Music->PlayBGM(1);
    Music->PlayBGM(3);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], SJ("音楽ファイルが見つかりません(3)"));
    EXPECT_EQ(Music->CurrentBgm, 0);
    EXPECT_EQ(Music->BgmHandle, 0);
    EXPECT_FALSE(Music->BgmPlaying);
    EXPECT_FALSE(core::HaltRequested);
}

TEST_F(MusicInfoTest, AnArchiveWithoutTheSongIsAnUnexpectedErrorNamingTheLoad) {
    // The error leaves PlayBGM as an exception, and RunGuarded turns it into the message box and
    // the halt request. The archive is present but holds songs 2 and 11, not 13.
    core::RunGuarded([&] { Music->PlayBGM(13); });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "TMusicInfo.SetMidiFile : " + SJ("アーカイブからの読み込み時にエラーが発生しました。"));
    EXPECT_TRUE(core::HaltRequested);
    EXPECT_EQ(Music->CurrentBgm, 0);
}

TEST_F(MusicInfoTest, MusicLevelZeroHoldsTheSongUntilTheOptionRaisesIt) {
    MusicVolume = 1;
    Music->PlayBGM(1);
    // The song is remembered as current though it is not started, which lets a later Update start
    // it without another PlayBGM.
    EXPECT_EQ(Music->CurrentBgm, 1);
    EXPECT_FALSE(Music->BgmPlaying);
    EXPECT_FALSE(Mixer().Music().IsPlaying());
    Music->Update();
    EXPECT_FALSE(Music->BgmPlaying);

    MusicVolume = 8;
    // The changed option byte is announced by this flag; Update consumes it and starts the held
    // song.
    Music->BgmVolumeRequest = true;
    Music->Update();
    EXPECT_FALSE(Music->BgmVolumeRequest);
    EXPECT_TRUE(Music->BgmPlaying);
    EXPECT_TRUE(Mixer().Music().IsPlaying());

    // No request is set this time: Update notices level 0 from the option byte itself.
    MusicVolume = 1; // the next frame stops it
    Music->Update();
    EXPECT_FALSE(Music->BgmPlaying);
    EXPECT_FALSE(Mixer().Music().IsPlaying());
}

TEST_F(MusicInfoTest, AVolumeRequestChangesThePlayingSong) {
    if (!MusicHeard()) GTEST_SKIP() << "no General MIDI soundfont installed";
    // The same song twice from its start: once at 100, once turned down to 60 after a quarter second.
    double rms[2];
    for (int run = 0; run < 2; ++run) {
        MusicVolume = 11;
        Music->PlayBGM(1);
        Render(Mixer(), 0.25);
        if (run == 1) {
            // Option 5 is level 60, hence the expected ratio of 0.6.
            MusicVolume = 5;
            Music->BgmVolumeRequest = true;
            Music->Update();
            EXPECT_TRUE(Music->BgmPlaying);
        }
        // Both runs measure the same stretch, 0.4 to 0.75 s into the song. The first 0.15 s after
        // the change are left out so that sound begun at the old level can fade.
        rms[run] = Rms(Render(Mixer(), 0.5), 0.15, 0.5);
        // Stopping resets the current song, so the next run starts from the beginning instead of
        // continuing; the second of rendering lets the tail die away first.
        Music->PlayBGM(0);
        Render(Mixer(), 1.0);
    }
    EXPECT_NEAR(rms[1] / rms[0], 0.6, 0.03);
}

TEST_F(MusicInfoTest, EveryDemoSongAndSoundLoads) {
    // These cover both sources: song 1 is a loose file, 2 and 11 come from the archive.
    for (int32_t song : {1, 2, 11}) {
        Music->PlayBGM(song);
        EXPECT_EQ(Music->CurrentBgm, song);
        EXPECT_TRUE(Music->BgmPlaying);
    }
    TMusicInfo::TWaveSet set;
    for (int32_t n : {100, 110, 119, 120, 150, 151, 152, 153})
        set[size_t(n)] = true;
    Music->LoadWaveSet(set);
    for (int32_t n : {100, 110, 119, 120, 150, 151, 152, 153})
        EXPECT_TRUE(Music->Waves[n]) << n;
    // Song failures show up as boxes, so an empty list confirms that none was reported on the way.
    EXPECT_TRUE(Boxes.empty());
}
