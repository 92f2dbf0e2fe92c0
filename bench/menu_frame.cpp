// Whole frames of the camp menu on the demo tree, headless: the root with the twelve characters' three pages of
// panels once its entries have settled, and the opening's first 16 frames (entries sliding in over the fade); the
// item screen with a full page, its help line and scroll bar; the save list with four filled slots and faces; the
// magic screen with a full page of spells and the detail of one with its icons and letters; the status screen's
// page of the two charts over the character picture, and the equip screen with a preview; the option list with
// every group open, scrolled to its end and a pull-down open; the shop's buy list with its money, number and
// status windows under a confirmation; the training screen with both lists, the detail and the confirmation with
// item 60's pop-up over the dim; the party screen of three parties with twelve cards in swap mode.
// Later camp screens add their cases here.
#include "DemoGame.h"

#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uPartyInfo.h"
#include "menu/uShopInfo.h"
#include "menu/uStEquipManager.h"
#include "menu/uStItemScreen.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStStatusManager.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemSlots.h"
#include "menu/uStSystemTab.h"
#include "menu/uStWindows.h"
#include "menu/uStatusInfo.h"
#include "menu/uTraining.h"
#include "rtl/SjisText.h"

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

// The screen of `entry` as the root enters it, its fade-in over.
void EnterScreen(int32_t entry, menu::TStManagementObject& screen) {
    menu::TStatusInfo& camp = *game::PlayInfo->StatusInfo;
    camp.SnapEntries(entry);
    camp.ActiveChild = &screen;
    screen.ScreenMode = menu::CampScreenMode;
    screen.Open();
    for (int i = 0; i < 12; ++i)
        game::PlayInfo->Step();
}

void BM_ItemScreenFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    // Every slot of the first page holds an item, the grey ones among them; the list is scrolled, so the bar moves.
    const int32_t items[] = {1, 2, 3, 4, 5, 6, 20, 21, 22, 30, 40, 50, 51, 60, 61, 62, 70, 81, 90};
    for (int32_t slot = 1; slot <= core::TItemBoxObject::SlotCount; ++slot)
        play.ItemBox.Slots[slot] = core::TItemBoxSlot{uint16_t(items[(slot - 1) % 19]), uint8_t(slot % 99 + 1), 0};
    menu::TStItemManager& screen = *play.StatusInfo->ItemManager;
    screen.ListWindow->TopRow = 40;
    EnterScreen(menu::ItemEntry, screen);
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_ItemScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_SaveListFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    menu::TStSystemManager& screen = *play.StatusInfo->SystemManager;
    EnterScreen(menu::SystemEntry, screen);
    // Four filled slots, each with a party of four, its map name and an old version; kept in memory, so the demo
    // tree's save folder stays as it is.
    for (int32_t n = 1; n <= 4; ++n) {
        menu::TSystemSlot& slot = screen.Slots[n];
        slot.Exists = true;
        slot.Info = game::TSaveSlotInfo{{uint8_t(n), uint8_t(n + 4), uint8_t(n + 8), 2},
                                        40,
                                        123,
                                        4,
                                        5,
                                        1234567,
                                        rtl::SJ("はじまりの村"),
                                        n == 2 ? "1.0" : "1.1"};
        menu::RenderMenuText(*slot.MapNameTexture, game::Font16, 0, 0, slot.Info.MapName);
        menu::RenderMenuText(*slot.VersionTexture, game::Font16, 0, 0, n == 2 ? "1.0" : "");
    }
    screen.FocusWindow = screen.SaveWindow.get();
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_SaveListFrame)->Unit(benchmark::kMicrosecond);

void BM_MagicScreenFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    // Every spell of the demo table, more than the page shows.
    game::TPlayerDataObject& will = *play.Characters[1];
    for (const auto& spell : play.Magics)
        if (spell && will.FindMagic(spell->Id) == 0) will.SetMagic(spell->Id, true);
    menu::TStMagicManager& magic = *play.StatusInfo->MagicManager;
    magic.PartySlot = 1;
    magic.CharacterNumber = 1;
    magic.PlayerData = &will;
    // The cursor on a spell of four letters (メテオフォール).
    magic.SpellList->CursorInPage = will.FindMagic(33);
    EnterScreen(menu::MagicEntry, magic);
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_MagicScreenFrame)->Unit(benchmark::kMicrosecond);

// The camp menu on screen `screen` (entry `entry`) for Will, dressed in the demo's equipment, once it has faded in.
void EnterScreenOnWill(int32_t entry, menu::TStManagementObject& screen) {
    game::TPlayerDataObject& will = *game::PlayInfo->Characters[1];
    const int32_t worn[4] = {23, 31, 417, 50};
    for (int32_t slot = 1; slot <= 4; ++slot)
        will.Equipment[slot] = uint16_t(worn[slot - 1]);
    screen.PartySlot = 1;
    screen.CharacterNumber = 1;
    screen.PlayerData = &will;
    EnterScreen(entry, screen);
}

void BM_StatusScreenFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    menu::TStStatusManager& status = *game::PlayInfo->StatusInfo->StatusManager;
    EnterScreenOnWill(menu::StatusEntry, status);
    status.Page = 2;
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_StatusScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_EquipScreenFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::PlayInfo->ItemBox.AddItem(30, 1);
    game::PlayInfo->ItemBox.AddItem(33, 1);
    menu::TStEquipManager& equip = *game::PlayInfo->StatusInfo->EquipManager;
    EnterScreenOnWill(menu::EquipEntry, equip);
    // Slot 2's list with the first candidate previewed.
    equip.ParameterWindow->CurrentSlot = 2;
    equip.ListWindow->BuildList(2);
    equip.FocusWindow = equip.ListWindow.get();
    equip.PreviewRow(1);
    for (auto _ : state)
        game::PlayInfo->Step();
}
BENCHMARK(BM_EquipScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_OptionListFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    menu::TStSystemManager& screen = *play.StatusInfo->SystemManager;
    EnterScreen(menu::SystemEntry, screen);
    menu::TStSystemConfigWindow& list = *screen.ConfigWindow;
    screen.TabWindow->ShowTab(menu::ConfigTab);
    screen.FocusWindow = &list;
    // All 24 rows, the last six shown with the cursor on "回復魔法の初期ターゲット", its pull-down open.
    list.GroupOpen.Fill(true);
    list.BuildRows();
    list.TopRow = list.RowCount() - menu::TStSystemConfigWindow::VisibleRows;
    list.CursorRow = menu::TStSystemConfigWindow::VisibleRows;
    list.ShowHelp(21);
    list.Pulldown(21)->Open();
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_OptionListFrame)->Unit(benchmark::kMicrosecond);

void BM_ShopFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    play.ActiveChild = play.Map.get();
    play.Money = 5000;
    constexpr int32_t goods[] = {1, 2, 81, 60, 20, 30, 40, 50, 21, 31, 41, 51};
    menu::OpenShop(12, goods);
    menu::TShopInfo& shop = *play.Shop;
    // The buy list with two potions and the long sword chosen, the cursor on the sword, under the confirmation.
    shop.ModeWindow->OnDecide(menu::ShopBuying);
    menu::TSpItemListWindow& list = *shop.ItemList;
    list.Entries[1].Count = 2;
    list.Entries[5].Count = 1;
    list.CursorInPage = 5;
    list.RefreshCurrentIndex();
    list.PreviousIndex = list.CurrentIndex;
    shop.UpdateMoney();
    shop.UpdateNumber(20);
    shop.StatusWindow->Refresh(20);
    shop.ConfirmWindow->SetMode(menu::ShopBuying);
    shop.ConfirmWindow->Cursor = 2;
    list.InputFocus = shop.ConfirmWindow.get();
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

void BM_TrainingFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    play.ActiveChild = play.Map.get();
    play.Money = 50000;
    play.ItemBox.AddItem(menu::TrainingItem, 2);
    // Three skills known on the master's map: both lists filled, the master skill offered.
    game::TPlayerDataObject& will = *play.Characters[1];
    will.SetSkill(12, true);
    will.SetSkill(13, true);
    play.Switches[menu::MasterSkillSwitch] = 1;
    play.Map->MapId = menu::MasterSkillMap;
    menu::TTrainingInfo& training = *menu::OpenTraining();
    for (int i = 0; i < 12; ++i)
        play.Step(); // the fade-in is over, the detail rendered
    // The master skill under the cursor, its confirmation and item 60's pop-up over the dim.
    training.LearnList->CursorInPage = 5;
    training.LearnList->RefreshCurrentIndex();
    training.LearnList->Decide();
    if (!training.ConfirmationOpen() || !training.PopupWindow->Shown) state.SkipWithError("no confirmation");
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_TrainingFrame)->Unit(benchmark::kMicrosecond);

void BM_PartyScreenFrame(benchmark::State& state) {
    TDemoGame game;
    OpenWithTwelve();
    game::TPlayInfo& play = *game::PlayInfo;
    play.ActiveChild = play.Map.get();
    // Three parties of four: twelve cards, in swap mode.
    menu::TPartyInfo& screen = *menu::OpenPartyScreen(3);
    for (int i = 0; i < 12; ++i)
        play.Step();
    screen.MemberWindow->Grid.Row = 2;
    screen.MemberWindow->Grid.Pick();
    screen.MemberWindow->Grid.Column = 3;
    for (auto _ : state)
        play.Step();
}
BENCHMARK(BM_PartyScreenFrame)->Unit(benchmark::kMicrosecond);
} // namespace
