// The one audio device of the program: SDL's audio output, whose callback pulls frames from a mixer, and the
// program's shared mixer that the game plays through. Without a device the mixer works on and is silent.
#pragma once

#include "platform/audio/Mixer.h"

namespace platform::audio {

class TAudioDevice {
public:
    // Opens the default output device for `mixer` and starts it; when there is none, one line goes to
    // standard error and the object stays closed.
    explicit TAudioDevice(TMixer& mixer);
    ~TAudioDevice();
    TAudioDevice(const TAudioDevice&) = delete;
    TAudioDevice& operator=(const TAudioDevice&) = delete;

    bool IsOpen() const { return DeviceId != 0; }

private:
    static void Callback(void* mixer, uint8_t* stream, int length);
    uint32_t DeviceId = 0;
};

// The mixer the game plays through, made on first use (without a device).
TMixer& SharedMixer();
// Connects the shared mixer to the audio device (the main form calls it at start); true when a device plays.
bool StartAudioOutput();
// Closes the device; the shared mixer stays usable.
void StopAudioOutput();

} // namespace platform::audio
