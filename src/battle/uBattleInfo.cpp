#include "battle/uBattleInfo.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"

namespace battle {

TBattleInfo* BattleInfo = nullptr;

namespace {
constexpr int32_t kWinAfterFrames = 300;

void Settle(TBattleInfo& battle, uint8_t result) {
    if (battle.Result != 0) return;
    battle.Result = result;
    if (auto* play = game::PlayInfo) {
        play->LastBattleResult = result;
        play->BattleEndRequest = 1;
    }
}
} // namespace

TBattleInfo::TBattleInfo() {
    BattleInfo = this;
}

TBattleInfo::~TBattleInfo() {
    if (BattleInfo == this) BattleInfo = nullptr;
}

void TBattleInfo::Setup(const game::TBattleRequest& request) {
    Request = request;
    if (Request.Music != 0 && game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlayBGM(Request.Music);
}

void TBattleInfo::Step() {
    const bool draw = !game::PlayInfo || game::PlayInfo->IsDrawFrame();
    Input();
    Update();
    if (draw) Draw();
}

void TBattleInfo::Input() {
    auto* in = game::MainInput;
    if (!in || Result != 0) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    if (in->ButtonPressed(0, 4000))
        Settle(*this, 1);
    else if (in->ButtonPressed(1, 4000))
        Settle(*this, 2);
}

void TBattleInfo::Update() {
    ++Frames;
    if (Frames >= kWinAfterFrames) Settle(*this, 1);
}

void TBattleInfo::Draw() {
    using render::MakeColor;
    render::FillRect(core::TRect{0, 0, 640, 480}, MakeColor(1, 255, 60, 20, 30), 1.0f);
    render::FillRect(core::TRect{0, 300, 640, 480}, MakeColor(1, 255, 90, 60, 40), 1.0f);
    for (int32_t k = 1; k <= 4; ++k) {
        if (Request.Party[k].Id == 0) continue;
        const int32_t y = 220 + k * 40;
        render::FillRect(core::TRect{440, y, 472, y + 32}, MakeColor(1, 255, 80, 160, 240), 0.99f);
    }
    for (int32_t k = 1; k <= 32; ++k) {
        if (Request.Enemies[k].Id == 0) continue;
        const int32_t x = 60 + ((k - 1) % 8) * 40, y = 240 + ((k - 1) / 8) * 40;
        render::FillRect(core::TRect{x, y, x + 32, y + 32}, MakeColor(1, 255, 200, 60, 60), 0.99f);
    }
    // The frames left until the battle is won.
    render::DrawNumber(8, 8, kWinAfterFrames - Frames, 3, 16, MakeColor(1, 255, 255, 255, 255));
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
}

void TBattleInfo::KeyDown(uint16_t key) {
    if (key == 123 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

void TBattleInfo::DumpObjects(std::vector<std::string>& lines) const {
    lines.push_back("TBattleInfo frames " + std::to_string(Frames) + " result " + std::to_string(Result));
}

} // namespace battle
