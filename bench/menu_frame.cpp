// Whole frames of the camp menu on the demo tree, headless: the root with the twelve characters' three pages of
// panels once its entries have settled, the opening's first 16 frames (entries sliding in over the fade), and the
// magic screen with a full page of spells and the detail of one with its icons and letters.
// Later camp screens add their cases here.
#include "DemoGame.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"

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

void BM_MagicScreenFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    // Every spell of the demo table, more than the page shows.
    game::TPlayerDataObject& will = *play.Characters[1];
    for (const auto& spell : play.Magics)
        if (spell && will.FindMagic(spell->Id) == 0) will.SetMagic(spell->Id, true);
    menu::TStatusInfo& camp = *play.StatusInfo;
    menu::TStMagicManager& magic = *camp.MagicManager;
    magic.PartySlot = 1;
    magic.CharacterNumber = 1;
    magic.PlayerData = &will;
    magic.ScreenMode = menu::CampScreenMode;
    camp.SnapEntries(menu::MagicEntry);
    camp.ActiveChild = &magic;
    magic.Open();
    // The cursor on a spell of four letters (メテオフォール), the fade over.
    magic.SpellList->CursorInPage = will.FindMagic(33);
    for (int i = 0; i < 30; ++i)
        play.Step();
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_MagicScreenFrame)->Unit(benchmark::kMicrosecond);
} // namespace
