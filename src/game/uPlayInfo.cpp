#include "game/uPlayInfo.h"

#include "core/uError.h"
#include "game/uMain.h"
#include "game/uStandInTitle.h"
#include "platform/gfx/Device.h"
#include "platform/system/Application.h"

namespace game {

TPlayInfo* PlayInfo = nullptr;

TPlayInfo::TPlayInfo() {
    PlayInfo = this;
    Title = std::make_unique<TStandInTitle>();
    platform::Application().EnableTimer(true);
}

TPlayInfo::~TPlayInfo() {
    platform::Application().EnableTimer(false);
    ActiveChild = nullptr;
    Title.reset();
    if (PlayInfo == this) PlayInfo = nullptr;
}

void TPlayInfo::Step() {
    if (core::HaltRequested) return;
    FrameCount += 1;
    auto& device = D3DDevice();
    device.BeginScene();
    device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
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
