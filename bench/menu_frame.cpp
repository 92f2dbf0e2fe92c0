// Whole frames of the camp menu on the demo tree, headless: the root with the twelve characters' three pages of
// panels once its entries have settled, and the opening's first 16 frames (entries sliding in over the fade); the
// status screen's page of the two charts over the character picture, and the equip screen with a preview.
// Later camp screens add their cases here.
#include "DemoGame.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStEquipManager.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStStatusManager.h"
#include "menu/uStatusInfo.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {
using kvbench::TDemoGame;

// A new game with all twelve characters, on the camp menu as the field opens it.
void OpenWithTwelve() {
    game::TPlayInfo& play = *game::PlayInfo;
    play.NewGame();
    for (int32_t c = 1; c <= 12; ++c) {
        play.Party.Joined[c] = 1;
        play.Party.Order[c] = uint8_t(c);
        if (c <= 4) play.Party.Active[c] = uint8_t(c);
    }
    play.Party.MemberCount = 12;
    play.StatusInfo->PlayerInfoManager->RefreshMembers();
    game::MenuController = 1;
    play.ActiveChild = play.StatusInfo.get();
    play.StatusInfo->Open();
}

void BM_CampMenuRootFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    for (int i = 0; i < 30; ++i)
        game::PlayInfo->Step(); // the entries settle, the fade is over
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_CampMenuRootFrame)->Unit(benchmark::kMicrosecond);

constexpr int OpeningFrames = 16;

void BM_CampMenuOpening(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    for (auto _ : state) {
        game::PlayInfo->StatusInfo->Open();
        for (int i = 0; i < OpeningFrames; ++i)
            game::PlayInfo->Step();
    }
    // Time per frame of the opening.
    state.counters["frame"] = benchmark::Counter(double(state.iterations() * OpeningFrames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CampMenuOpening)->Unit(benchmark::kMicrosecond);

// The camp menu on screen `screen` (entry `entry`) for Will, dressed in the demo's equipment, once it has faded in.
void OpenOnWill(menu::TStManagementObject& screen, int32_t entry) {
    game::TPlayInfo& play = *game::PlayInfo;
    OpenWithTwelve();
    game::TPlayerDataObject& will = *play.Characters[1];
    for (int32_t slot = 1; slot <= 4; ++slot)
        will.Equipment[slot] = uint16_t(std::array<int32_t, 4>{23, 31, 417, 50}[size_t(slot - 1)]);
    screen.PartySlot = 1;
    screen.CharacterNumber = 1;
    screen.PlayerData = &will;
    play.StatusInfo->SnapEntries(entry);
    play.StatusInfo->ActiveChild = &screen;
    screen.Open();
    for (int i = 0; i < 12; ++i)
        play.Step();
}

void BM_StatusScreenFrame(benchmark::State& state) {
    TDemoGame game;
    menu::TStStatusManager& status = *game::PlayInfo->StatusInfo->StatusManager;
    OpenOnWill(status, menu::StatusEntry);
    status.Page = 2;
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_StatusScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_EquipScreenFrame(benchmark::State& state) {
    TDemoGame game;
    game::PlayInfo->ItemBox.AddItem(30, 1);
    game::PlayInfo->ItemBox.AddItem(33, 1);
    menu::TStEquipManager& equip = *game::PlayInfo->StatusInfo->EquipManager;
    OpenOnWill(equip, menu::EquipEntry);
    // Slot 2's list with the first candidate previewed.
    equip.ParameterWindow->CurrentSlot = 2;
    equip.ListWindow->BuildList(2);
    equip.FocusWindow = equip.ListWindow.get();
    equip.PreviewRow(1);
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_EquipScreenFrame)->Unit(benchmark::kMicrosecond);
} // namespace
