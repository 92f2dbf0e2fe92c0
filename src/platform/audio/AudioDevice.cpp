#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

namespace platform::audio {

TAudioDevice::TAudioDevice(TMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio output (%s); the game runs silent\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = MixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TAudioDevice::Callback;
    want.userdata = &mixer;
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer keeps one format.
    SDL_AudioSpec have{};
    DeviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (DeviceId == 0) {
        std::fprintf(stderr, "audio: no audio device (%s); the game runs silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(DeviceId, 0);
}

TAudioDevice::~TAudioDevice() {
    if (DeviceId == 0) return;
    SDL_CloseAudioDevice(DeviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TAudioDevice::Callback(void* mixer, uint8_t* stream, int length) {
    static_cast<TMixer*>(mixer)->Render(reinterpret_cast<float*>(stream), size_t(length) / (2 * sizeof(float)));
}

namespace {
// The device is declared after the mixer, so it closes before the mixer it pulls from goes away.
struct TAudioSystem {
    TMixer Mixer;
    std::unique_ptr<TAudioDevice> Device;
};
TAudioSystem& System() {
    static TAudioSystem system;
    return system;
}
} // namespace

TMixer& SharedMixer() {
    return System().Mixer;
}

bool StartAudioOutput() {
    TAudioSystem& s = System();
    if (!s.Device) s.Device = std::make_unique<TAudioDevice>(s.Mixer);
    return s.Device->IsOpen();
}

void StopAudioOutput() {
    System().Device.reset();
}

} // namespace platform::audio
