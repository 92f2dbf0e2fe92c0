#include "AudioTestSupport.h"

#include "mkdemo/audio/DemoAudio.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

using namespace audiotest;
using namespace demo::audio;
using platform::audio::MixRate;
using platform::audio::TMixer;
using platform::audio::TWave;

namespace {
// Songs run at 480 quarters per minute (a bar is half a second) so tests render little.
constexpr uint32_t Bar = 4 * DemoTicksPerQuarter;
constexpr double BarSeconds = 0.5;

TMidiTrack FastTrack() {
    TMidiTrack t;
    t.Tempo(0, 125000);
    t.Program(0, 0, 0);
    return t;
}

// Bar 1 is silent and bar 2 holds a note; the song ends with bar 2.
std::vector<uint8_t> RestThenNote(uint16_t ticksPerQuarter = DemoTicksPerQuarter) {
    TMidiTrack t = FastTrack();
    const uint32_t bar = 4u * ticksPerQuarter;
    t.Note(bar, bar * 3 / 4, 0, 72, 110);
    t.EndTick = 2 * bar;
    return BuildMidiFile(ticksPerQuarter, {t});
}

class MixerTest : public SharedMixerTest {
protected:
    int32_t PlaySong(const std::vector<uint8_t>& smf, int32_t loopTick, int32_t volume = 100) {
        int32_t handle = 0;
        EXPECT_EQ(Mixer().Music().Load(smf, handle), 0);
        Mixer().Music().SetRepeat(handle, loopTick);
        Mixer().Music().SetVolume(handle, volume);
        EXPECT_EQ(Mixer().Music().Play(handle), 0);
        return handle;
    }
};
} // namespace

TEST_F(MixerTest, ChannelVolumeIsInHundredthsOfADecibel) {
    EXPECT_FLOAT_EQ(TMixer::GainOf(0), 1.0f);
    EXPECT_NEAR(TMixer::GainOf(-750), 0.4217, 1e-4);
    EXPECT_NEAR(TMixer::GainOf(-3500), 0.01778, 1e-5);
    EXPECT_FLOAT_EQ(TMixer::GainOf(500), 1.0f); // never louder than the sound itself

    Mixer().Attach(0, Level(0.5f, 0.1));
    Mixer().SetVolume(0, -750);
    Mixer().Play(0);
    Mixer().Attach(3, Level(0.25f, 0.1));
    Mixer().Play(3); // a new channel plays at full volume
    auto out = Render(Mixer(), 0.05);
    EXPECT_NEAR(out[100], 0.5 * 0.4217 + 0.25, 1e-3);
}

TEST_F(MixerTest, ASoundPlaysOnceToItsEnd) {
    Mixer().Attach(1, Level(0.5f, 0.02));
    EXPECT_FALSE(Mixer().IsPlaying(1)); // attached, not started
    Mixer().Play(1);
    EXPECT_TRUE(Mixer().IsPlaying(1));
    auto out = Render(Mixer(), 0.03);
    const size_t end = 2 * size_t(0.02 * MixRate);
    EXPECT_FLOAT_EQ(out[end - 1], 0.5f);
    EXPECT_NEAR(out[end + 1], 0.0f, 1e-6); // the synthesiser's idle output is not exactly zero
    EXPECT_FALSE(Mixer().IsPlaying(1));

    Mixer().Play(1); // from the start again
    Mixer().Stop(1);
    EXPECT_FALSE(Mixer().IsPlaying(1));
    EXPECT_LT(Peak(Render(Mixer(), 0.01)), 1e-6);
}

TEST_F(MixerTest, ASoundReleasedByItsOwnerPlaysToItsEnd) {
    auto wave = Level(0.5f, 0.05);
    Mixer().Attach(2, wave);
    Mixer().Play(2);
    std::weak_ptr<const TWave> watch = wave;
    wave.reset();
    auto out = Render(Mixer(), 0.04);
    EXPECT_FLOAT_EQ(out[2 * size_t(0.039 * MixRate)], 0.5f);
    EXPECT_TRUE(Mixer().IsPlaying(2));
    EXPECT_FALSE(watch.expired()); // the channel holds it until something else is attached
    Mixer().Attach(2, nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST_F(MixerTest, ChannelsAddUpAndTheSumIsClipped) {
    for (int ch = 0; ch < TMixer::ChannelCount; ++ch) {
        Mixer().Attach(ch, Level(ch < 4 ? 0.1f : 0.3f, 0.05));
        Mixer().Play(ch);
    }
    Mixer().Stop(7);
    Mixer().Play(8);  // no such channel: ignored
    Mixer().Stop(-1); // likewise
    auto out = Render(Mixer(), 0.01);
    EXPECT_FLOAT_EQ(out[10], 1.0f); // 0.4 + 0.9 clipped
    Mixer().Stop(4);
    Mixer().Stop(5);
    out = Render(Mixer(), 0.01);
    EXPECT_NEAR(out[10], 0.7f, 1e-6);
}

TEST_F(MixerTest, ASongSoundsWhereItsNotesAreAndGoesOnFromItsLoopTick) {
    if (!Mixer().Music().Audible()) GTEST_SKIP() << "no General MIDI soundfont installed";
    // Looping from bar 2 plays the note again right after the end; looping from the start rests a bar.
    for (int32_t loopTick : {int32_t(Bar), 0}) {
        SCOPED_TRACE(loopTick);
        Mixer().Music().Stop();
        Render(Mixer(), 0.3);
        const int32_t handle = PlaySong(RestThenNote(), loopTick);
        auto out = Render(Mixer(), 3.2 * BarSeconds);
        EXPECT_LT(Rms(out, 0.05, 0.95 * BarSeconds), 1e-4) << "the first bar is a rest";
        EXPECT_GT(Rms(out, 1.05 * BarSeconds, 1.6 * BarSeconds), 5e-3) << "the note of bar 2";
        const double afterEnd = Rms(out, 2.15 * BarSeconds, 2.6 * BarSeconds);
        if (loopTick == int32_t(Bar))
            EXPECT_GT(afterEnd, 5e-3) << "bar 2 again";
        else
            EXPECT_LT(afterEnd, 2e-3) << "the rest of bar 1 again";
        EXPECT_TRUE(Mixer().Music().IsPlaying());
        Mixer().Music().Free(handle);
    }
}

TEST_F(MixerTest, TheLoopTickIsScaledToTheFilesOwnTicks) {
    if (!Mixer().Music().Audible()) GTEST_SKIP() << "no General MIDI soundfont installed";
    // At 96 ticks per quarter the loop point of bar 2 (1536 at 384 per quarter) is file tick 384.
    const int32_t handle = PlaySong(RestThenNote(96), int32_t(Bar));
    Render(Mixer(), 2.05 * BarSeconds);
    const int32_t tick = Mixer().Music().CurrentTick();
    EXPECT_GE(tick, 384);
    EXPECT_LT(tick, 384 + 24);
    Mixer().Music().Free(handle);
}

TEST_F(MixerTest, SongVolumeScalesTheMusic) {
    if (!Mixer().Music().Audible()) GTEST_SKIP() << "no General MIDI soundfont installed";
    double rms[2];
    const int32_t volumes[2] = {100, 40};
    for (int i = 0; i < 2; ++i) {
        const int32_t handle = PlaySong(MakeDemoSong(1), 768, volumes[i]);
        rms[i] = Rms(Render(Mixer(), 0.5), 0.0, 0.5);
        Mixer().Music().Free(handle);
        Render(Mixer(), 0.5);
    }
    EXPECT_GT(rms[0], 0.01);
    EXPECT_NEAR(rms[1] / rms[0], 0.4, 0.01);

    // A change while the song plays applies at once.
    const int32_t handle = PlaySong(MakeDemoSong(1), 768, 100);
    Render(Mixer(), 0.2);
    Mixer().Music().SetVolume(handle, 0);
    Render(Mixer(), 0.8); // the reverberation dies away
    EXPECT_LT(Peak(Render(Mixer(), 0.1)), 1e-4);
    Mixer().Music().Free(handle);
}

TEST_F(MixerTest, StoppingLeavesNoHangingNotes) {
    if (!Mixer().Music().Audible()) GTEST_SKIP() << "no General MIDI soundfont installed";
    // An organ with the sustain pedal held would sound for ever if its notes were not released.
    TMidiTrack t = FastTrack();
    t.Program(0, 0, 19);
    t.Controller(0, 0, 64, 127);
    t.NoteOn(0, 0, 60, 110);
    t.NoteOn(0, 0, 67, 110);
    t.EndTick = 8 * Bar;
    const int32_t handle = PlaySong(BuildMidiFile(DemoTicksPerQuarter, {t}), 0);
    const double held = Rms(Render(Mixer(), 0.3), 0.1, 0.3);
    EXPECT_GT(held, 5e-3);
    Mixer().Music().Stop();
    EXPECT_FALSE(Mixer().Music().IsPlaying());
    auto out = Render(Mixer(), 1.0);
    EXPECT_LT(Rms(out, 0.4, 0.5), held / 20);
    Mixer().Music().Free(handle);
}

TEST_F(MixerTest, TheLoopReleasesNotesHeldAtTheEnd) {
    if (!Mixer().Music().Audible()) GTEST_SKIP() << "no General MIDI soundfont installed";
    // Bar 1 rests; bar 2 holds an organ chord with the pedal down to the end. Back in bar 1 it must stop.
    TMidiTrack t = FastTrack();
    t.Program(0, 0, 19);
    t.Controller(Bar, 0, 64, 127);
    t.NoteOn(Bar, 0, 60, 110);
    t.NoteOn(Bar, 0, 64, 110);
    t.EndTick = 2 * Bar;
    const int32_t handle = PlaySong(BuildMidiFile(DemoTicksPerQuarter, {t}), 0);
    auto out = Render(Mixer(), 4 * BarSeconds);
    const double held = Rms(out, 1.5 * BarSeconds, 2 * BarSeconds);
    EXPECT_GT(held, 5e-3);
    // Only the reverberation's tail is left half a second after the loop.
    EXPECT_LT(Rms(out, 2.8 * BarSeconds, 3 * BarSeconds), held / 20);
    Mixer().Music().Free(handle);
}

TEST(MixerWithoutSoundFont, MusicIsSilentAndEverythingElseWorks) {
    TMixer mixer("/nonexistent/none.sf2");
    EXPECT_FALSE(mixer.Music().Audible());
    int32_t handle = 0;
    ASSERT_EQ(mixer.Music().Load(MakeDemoSong(1), handle), 0);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(mixer.Music().Play(handle), 0);
    mixer.Attach(0, Level(0.25f, 0.1));
    mixer.Play(0);
    auto out = Render(mixer, 0.05);
    EXPECT_FLOAT_EQ(out[20], 0.25f);
    mixer.Music().Stop();
    mixer.Music().Free(handle);
}
