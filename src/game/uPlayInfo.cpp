#include "game/uPlayInfo.h"

#include "core/uError.h"
#include "game/uMain.h"
#include "game/uStandInTitle.h"
#include "platform/gfx/Device.h"
#include "platform/system/Application.h"

namespace game {

TPlayInfo* PlayInfo = nullptr;

void TOptions::Read(rtl::TRecordReader& r) {
    for (uint8_t* b = &FrameSkip; b <= &MagicAutoTarget; ++b) *b = r.ReadU8();
    for (auto& b : Spare) b = r.ReadU8();
    for (auto& c : Controllers) {
        c.AttackInputType = r.ReadU8();
        c.MoveInputType = r.ReadU8();
        c.MagicInputType = r.ReadU8();
        for (auto& b : c.MainButtons) b = r.ReadU8();
        for (auto& b : c.Spare) b = r.ReadU8();
        for (auto& b : c.ExtraButtons) b = r.ReadU8();
    }
}

void TOptions::Write(rtl::TRecordWriter& w) const {
    for (const uint8_t* b = &FrameSkip; b <= &MagicAutoTarget; ++b) w.WriteU8(*b);
    for (auto b : Spare) w.WriteU8(b);
    for (const auto& c : Controllers) {
        w.WriteU8(c.AttackInputType);
        w.WriteU8(c.MoveInputType);
        w.WriteU8(c.MagicInputType);
        for (auto b : c.MainButtons) w.WriteU8(b);
        for (auto b : c.Spare) w.WriteU8(b);
        for (auto b : c.ExtraButtons) w.WriteU8(b);
    }
}

TPlayInfo::TPlayInfo() {
    PlayInfo = this;
    Music = std::make_unique<audio::TMusicInfo>(audio::TVolumeOptions{&Options.MusicVolume, &Options.SoundVolume});
    core::ErrorHooks().StopMusic = [this] { Music->StopForReport(); };
    Title = std::make_unique<TStandInTitle>();
    platform::Application().EnableTimer(true);
}

TPlayInfo::~TPlayInfo() {
    platform::Application().EnableTimer(false);
    ActiveChild = nullptr;
    Title.reset();
    core::ErrorHooks().StopMusic = nullptr;
    Music.reset();
    if (PlayInfo == this) PlayInfo = nullptr;
}

void TPlayInfo::Step() {
    if (core::HaltRequested) return;
    FrameCount += 1;
    auto& device = D3DDevice();
    device.BeginScene();
    device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    Music->Update();
    if (Switches[0] == 0) {
        if (ActiveChild) ActiveChild->Step();
        if (ReturnToTitleRequest) {
            ReturnToTitleRequest = 0;
            ReturnToTitle();
        }
    }
    device.EndScene();
    if (IsDrawFrame()) device.Present();
}

bool TPlayInfo::IsDrawFrame() const {
    const uint32_t s = Options.FrameSkip;
    if (s <= 1 || s > 6) return true;
    return FrameCount % (8 - s) != 0;
}

void TPlayInfo::TickPlayTime() {
    if (++PlaySeconds >= 60) {
        PlaySeconds -= 60;
        if (++PlayMinutes >= 60) {
            PlayMinutes -= 60;
            if (PlayHours < 999) ++PlayHours;
        }
    }
}

void TPlayInfo::ReturnToTitle() {
    ActiveChild = nullptr;
    Title = std::make_unique<TStandInTitle>();
    ActiveChild = Title.get();
}

} // namespace game
