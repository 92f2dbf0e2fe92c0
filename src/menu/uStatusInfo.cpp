#include "menu/uStatusInfo.h"

#include "core/Folders.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "menu/uStCommon.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

namespace menu {

namespace {
void PollMainInput() {
    auto* in = game::MainInput;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
}

bool DrawFrame() {
    return !game::PlayInfo || game::PlayInfo->IsDrawFrame();
}
} // namespace

void TStSystemManager::ReadSummaries() {
    for (int32_t slot = 1; slot <= game::SaveSlotCount; ++slot)
        Summaries[slot].Readable = game::ReadSaveSummary(slot, Summaries[slot].Info);
}

void TStSystemManager::Open(TTab tab, bool titleMode) {
    Tab = tab;
    TitleMode = titleMode;
    Cursor = 1;
    ReadSummaries();
}

void TStSystemManager::OpenLoadFromTitle() {
    Open(TTab::Load, true);
}

void TStSystemManager::OpenConfigFromTitle() {
    Open(TTab::Config, true);
}

void TStSystemManager::Step() {
    const bool draw = DrawFrame();
    Input();
    if (draw) Draw();
}

void TStSystemManager::Input() {
    auto* in = game::MainInput;
    auto* play = game::PlayInfo;
    if (!in || !play) return;
    PollMainInput();
    const bool slots = Tab != TTab::Config;
    if (slots && in->DirectionRepeat(12, 4) && (in->IsUp() || in->IsDown())) {
        if (in->IsUp())
            Cursor = Cursor == 1 ? game::SaveSlotCount : Cursor - 1;
        else
            Cursor = Cursor == game::SaveSlotCount ? 1 : Cursor + 1;
        play->Music->PlaySound(1, 0);
    }
    if (slots && in->ButtonPressed(0, 40)) {
        const bool done = Tab == TTab::Save ? game::SaveGame(Cursor) : game::LoadGame(Cursor);
        play->Music->PlaySound(done ? 2 : 4, 0);
        if (done && Tab == TTab::Save) ReadSummaries();
        if (done && Tab == TTab::Load) {
            // The loaded game is on its map now; the camp menu starts afresh next time.
            TitleMode = false;
            Owner.ActiveChild = nullptr;
        }
        return;
    }
    if (in->ButtonPressed(1, 40)) {
        play->Music->PlaySound(3, 0);
        if (TitleMode)
            play->ShowTitle(Tab == TTab::Load ? 2 : 3);
        else
            Owner.ActiveChild = nullptr;
    }
}

void TStSystemManager::Draw() {
    using render::MakeColor;
    render::FillRect(core::TRect{0, 0, 640, 480}, MakeColor(1, 255, 20, 30, 60), 1.0f);
    if (Tab != TTab::Config) {
        // One row per slot: its number, and for a readable slot the leader's level and the money.
        for (int32_t slot = 1; slot <= game::SaveSlotCount; ++slot) {
            const int32_t y = 20 + (slot - 1) * 22;
            const bool current = slot == Cursor;
            render::FillRect(core::TRect{40, y, 600, y + 18},
                             current ? MakeColor(1, 255, 90, 110, 170) : MakeColor(1, 255, 40, 50, 90), 0.99f);
            render::DrawNumber(48, y + 1, slot, 2, 16, MakeColor(1, 255, 255, 255, 255));
            if (Summaries[slot].Readable) {
                render::DrawNumber(120, y + 1, Summaries[slot].Info.LeaderLevel, 2, 16,
                                   MakeColor(1, 255, 200, 230, 255));
                render::DrawNumber(440, y + 1, Summaries[slot].Info.Money, 8, 16, MakeColor(1, 255, 255, 230, 120));
            }
        }
    } else {
        render::FillRect(core::TRect{120, 120, 520, 360}, MakeColor(1, 255, 40, 50, 90), 0.99f);
        render::DrawNumber(136, 136, game::PlayInfo ? game::PlayInfo->Options.FrameSkip : 1, 1, 16,
                           MakeColor(1, 255, 255, 255, 255));
    }
}

void TStPlayerInfoManager::RefreshMembers() {
    ++RefreshCount;
    PanelCharacters.Fill(0);
    auto* play = game::PlayInfo;
    if (!play) return;
    int32_t k = 1;
    for (int32_t place = 1; place <= 12; ++place) {
        const int32_t c = play->Party.Order[place];
        if (c >= 1 && c <= 12) PanelCharacters[k++] = c;
    }
}

TStatusInfo::TStatusInfo()
    : SystemManager(std::make_unique<TStSystemManager>(*this)),
      PlayerInfoManager(std::make_unique<TStPlayerInfoManager>()) {
    LoadObjectSprites();
    ComboFrameLeft = LoadStatusPicture("combobox_frame-left");
    ComboFrameRight = LoadStatusPicture("combobox_frame-right");
    PlayerInfoManager->RefreshMembers();
}
TStatusInfo::~TStatusInfo() = default;

void TStatusInfo::LoadObjectSprites() {
    auto* play = game::PlayInfo;
    if (!play || !play->SurfaceBox) return;
    bool reuse = true;
    ObjectSprites = play->SurfaceBox->GetGraphicSet(core::SprDir + "status\\object1", reuse);
    if (!reuse && render::LoadFrameTable(*ObjectSprites, core::DataDir + "status\\object1"))
        ObjectSprites->LoadTextures();
    play->SurfaceBox->FillSlot(render::TSetSlot::MenuObjects, ObjectSprites);
}

void TStatusInfo::Step() {
    if (ActiveChild) {
        ActiveChild->Step();
        return;
    }
    const bool draw = DrawFrame();
    Input();
    if (draw) Draw();
}

void TStatusInfo::Input() {
    auto* in = game::MainInput;
    auto* play = game::PlayInfo;
    if (!in || !play) return;
    PollMainInput();
    if (in->DirectionRepeat(12, 4) && (in->IsUp() || in->IsDown())) {
        EntryCursor = in->IsUp() ? (EntryCursor == 1 ? 8 : EntryCursor - 1) : (EntryCursor == 8 ? 1 : EntryCursor + 1);
        play->Music->PlaySound(1, 0);
    }
    if (in->ButtonPressed(0, 40) && EntryCursor == 8) {
        play->Music->PlaySound(2, 0);
        SystemManager->Open(TStSystemManager::TTab::Save, false);
        ActiveChild = SystemManager.get();
    } else if (in->ButtonPressed(1, 40) && play->Map) {
        play->Music->PlaySound(3, 0);
        play->ActiveChild = play->Map.get();
    }
}

void TStatusInfo::Draw() {
    using render::MakeColor;
    render::FillRect(core::TRect{0, 0, 640, 480}, MakeColor(1, 255, 30, 30, 50), 1.0f);
    for (int32_t entry = 1; entry <= 8; ++entry) {
        const int32_t y = 40 + (entry - 1) * 48;
        const bool current = entry == EntryCursor;
        render::FillRect(core::TRect{32, y, 200, y + 40},
                         current ? MakeColor(1, 255, 120, 120, 200) : MakeColor(1, 255, 60, 60, 100), 0.99f);
        render::DrawNumber(40, y + 12, entry, 1, 16, MakeColor(1, 255, 255, 255, 255));
    }
    // The panels: each bound character's number and level.
    for (int32_t panel = 1; panel <= 12; ++panel) {
        const int32_t c = PlayerInfoManager->PanelCharacters[panel];
        if (c == 0) continue;
        const int32_t y = 16 + (panel - 1) * 36;
        render::FillRect(core::TRect{240, y, 440, y + 32}, MakeColor(1, 255, 50, 70, 110), 0.99f);
        render::DrawNumber(248, y + 8, c, 2, 16, MakeColor(1, 255, 255, 255, 255));
        if (const auto* chara = game::PlayInfo ? game::PlayInfo->Characters[c].get() : nullptr)
            render::DrawNumber(320, y + 8, chara->Level, 2, 16, MakeColor(1, 255, 200, 230, 255));
    }
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
}

} // namespace menu
