/*
 * Checks that an open audio device drains the mixer by itself, and that the mixer still renders
 * when no device can be opened. The SDL driver is chosen through the environment, so DriverScope
 * has to be set up before the TAudioDevice is constructed.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace platform::audio;

namespace {
// Runs with the given SDL audio driver and puts the previous one back.
class DriverScope {
public:
    explicit DriverScope(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) Previous = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverScope() {
        // An empty Previous stands for "was not set", so a variable that was set but empty is
        // removed.
        if (Previous.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", Previous.c_str(), 1);
    }

private:
    std::string Previous;
};
} // namespace

TEST(AudioDevice, TheDevicePullsFromTheMixer) {
    DriverScope driver("dummy");
    TMixer mixer("/nonexistent/none.sf2");
    auto wave = std::make_shared<TWave>();
    wave->Samples.assign(2 * MixRate / 20, 0.25f); // 50 ms
    mixer.Attach(0, wave);
    mixer.Play(0);
    // Declared after the mixer, so it is destroyed first and does not outlive the mixer it was
    // given.
    TAudioDevice device(mixer);
    ASSERT_TRUE(device.IsOpen());
    // The dummy driver consumes frames at the device's pace; the sound ends once they have been pulled.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Nothing here calls Render, so the sound can end only if the device pulls it; the deadline
    // keeps a stalled device from hanging the test.
    while (mixer.IsPlaying(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(AudioDevice, WithoutADeviceTheMixerGoesOnSilently) {
    DriverScope driver("no-such-driver");
    TMixer mixer("/nonexistent/none.sf2");
    TAudioDevice device(mixer);
    EXPECT_FALSE(device.IsOpen());
    auto wave = std::make_shared<TWave>();
    wave->Samples.assign(200, 0.5f);
    mixer.Attach(1, wave);
    mixer.Play(1);
    // 20 stereo frames fill the 40 floats, well within the wave's 100 frames.
    float out[40];
    mixer.Render(out, 20);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}
