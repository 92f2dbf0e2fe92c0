// The item screen and the system screen through kvrun's loop on the demo tree, read in the state dumps and
// pictures: from a prepared save with two hurt companions and two potions, loaded through the title's load list,
// the potions used in the target choice (one refused at full HP, the last closing the choice), both sorts and a
// swap by hand; then a save into slot 3 through the overwrite confirmation, the return to the title and the load
// of slot 3 (an empty slot refused on the way) that brings back what was saved; and the title's load list left by
// cancel.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

class ItemAndSaveScenario : public kvtest::TScenario {};

constexpr int32_t SubmenuButton = 3;

// The keys of `dump` that begin with one of `prefixes`, with their values.
kvtest::TStateMap Only(const kvtest::TStateMap& dump, std::initializer_list<const char*> prefixes) {
    kvtest::TStateMap kept;
    for (const auto& [key, value] : dump)
        for (const char* prefix : prefixes)
            if (key.rfind(prefix, 0) == 0) kept[key] = value;
    return kept;
}

// The player's place on the map: "x y z layer facing" of the actor whose role is the player.
std::string PlayerPlace(const kvtest::TStateMap& dump) {
    for (const auto& [key, value] : dump)
        if (key.rfind("actor.", 0) == 0 && key.ends_with(".role") && value == "player") {
            const std::string actor = key.substr(0, key.size() - 4);
            std::string place;
            for (const char* field : {"x", "y", "z", "layer", "facing"})
                place += dump.at(actor + field) + " ";
            return place;
        }
    return "no player";
}

std::string Box(const kvtest::TStateMap& dump) {
    std::string box;
    for (const auto& [key, value] : Only(dump, {"items."}))
        box += key.substr(6) + ":" + value + " ";
    return box;
}

TEST_F(ItemAndSaveScenario, PotionsSortsAndASwapThenSaveInSlotThreeAndLoadItBackFromTheTitle) {
    kvtest::TPreparedSave save;
    save.Members = {{1}, {2, 100}, {3, 100}};
    save.Items = {{1, 2}, {61, 1}, {19, 1}, {2, 1}};
    save.Money = 2500;
    save.Switches = {12, 300};
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    const int64_t titleFrame = road.Frame + 5;
    const int64_t loadList = road.Frame + 1 + 48;
    road.Then(ContinueFromSlot1).Then(Walk(6, 12));
    const int64_t walked = road.Frame;
    road.Then(OpenCampMenu).Then(Wait(10)).Then(Tap(Confirm, 12));
    const int64_t itemScreen = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t choice = road.Frame;
    const int64_t firstUse = road.Then(Walk(6, 3)).Frame + 1;
    road.Then(Tap(Confirm, 4));
    const int64_t refused = road.Then(Walk(4, 3)).Frame + 1;
    road.Then(Tap(Confirm, 4));
    const int64_t lastUse = road.Then(Walk(6, 3)).Then(Walk(6, 3)).Frame + 1;
    road.Then(Tap(Confirm, 4));
    const int64_t usedUp = road.Frame;
    // The sub-menu: by name (its second item), by number (third), by hand (first, wrapping).
    road.Then(Tap(SubmenuButton, 4)).Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    const int64_t byName = road.Frame;
    road.Then(Tap(SubmenuButton, 4)).Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    const int64_t byNumber = road.Frame;
    road.Then(Tap(SubmenuButton, 4)).Then(Walk(2, 3)).Then(Tap(Confirm, 4));
    road.Then(Tap(Confirm, 4)).Then(Walk(6, 3)).Then(Tap(Confirm, 4));
    const int64_t swapped = road.Frame;
    road.Then(Tap(Cancel, 4)).Then(Tap(Cancel, 12));
    const int64_t backOnRoot = road.Frame;
    // The system entry, the save tab, slot 3; decide twice keeps the slot, then "保存する" writes it.
    road.Then(Walk(8, 3)).Then(Tap(Confirm, 12)).Then(Tap(Confirm, 4));
    road.Then(Walk(2, 3)).Then(Walk(2, 3));
    const int64_t onSlot3 = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t confirming = road.Frame;
    road.Then(Tap(Confirm, 4));
    const int64_t kept = road.Frame;
    road.Then(Tap(Confirm, 4)).Then(Walk(8, 3)).Then(Tap(Confirm, 4));
    const int64_t saved = road.Frame;
    road.Then(LeaveCampMenu).Then(Walk(4, 20));
    const int64_t walkedOn = road.Frame;
    road.Then(ReturnToTitle).Then(Tap(Confirm, 50));
    const int64_t loadListAgain = road.Frame;
    const int64_t emptySlot = road.Then(Walk(8, 3)).Frame + 1;
    road.Then(Tap(Confirm, 4)).Then(Walk(2, 3)).Then(Tap(Confirm, 20));
    const int64_t loaded = road.Frame;
    road.Then(ReturnToTitle);
    const int64_t titleAgain = road.Frame;
    road.Then(Tap(Confirm, 50)).Then(Tap(Cancel, 10));
    const int64_t cancelled = road.Frame;

    const std::vector<int64_t> dumped = {loadList, itemScreen, choice,        firstUse,   refused, lastUse,    usedUp,
                                         byName,   byNumber,   swapped,       backOnRoot, onSlot3, confirming, kept,
                                         saved,    walkedOn,   loadListAgain, emptySlot,  loaded,  cancelled};
    const std::vector<int64_t> pictures = {titleFrame, loadList, walked, choice, saved, loaded, titleAgain, cancelled};
    ASSERT_EQ(Run(road.Script, cancelled, pictures, dumped).Stop, TStop::FrameCount);

    // The title's "つづきから" opens the load list alone.
    const kvtest::TStateMap list = Dump(loadList);
    EXPECT_EQ(list.at("menu.screen.focus"), "TStSystemLoadWindow");
    EXPECT_EQ(list.at("menu.screen.title_mode"), "1");
    EXPECT_EQ(list.at("menu.screen.mode"), "2");
    EXPECT_EQ(list.at("menu.screen.tab"), "2");
    EXPECT_EQ(list.at("menu.screen.slot.01.exists"), "1");
    EXPECT_EQ(list.at("menu.screen.slot.01.version"), "1.1");
    EXPECT_EQ(list.at("menu.screen.slot.02.exists"), "0");
    EXPECT_NE(Frame(titleFrame).Pixels, Frame(loadList).Pixels);

    // The prepared game, hurt companions and potions.
    const kvtest::TStateMap items = Dump(itemScreen);
    EXPECT_EQ(items.at("menu.stack"), "TStatusInfo TStItemManager TStItemListWindow");
    EXPECT_EQ(items.at("chara.02.hp"), "100");
    EXPECT_EQ(Box(items), "001:1 2 002:61 1 003:19 1 004:2 1 ");
    const kvtest::TStateMap c = Dump(choice);
    EXPECT_EQ(c.at("menu.screen.focus"), "TStTargetInfoManager");
    EXPECT_EQ(c.at("menu.target.characters"), "1 2 3");
    EXPECT_EQ(c.at("menu.screen.popup.number"), "2");

    // Companion 2: HP + 5000 stored (up to the maximum), one potion less, the decide sound.
    const kvtest::TStateMap first = Dump(firstUse);
    EXPECT_EQ(first.at("menu.sounds"), "2:0");
    EXPECT_EQ(first.at("menu.target.cursor"), "2");
    EXPECT_GT(std::stoi(first.at("chara.02.hp")), 100);
    EXPECT_EQ(first.at("items.001"), "1 1");
    EXPECT_EQ(first.at("menu.target.decided"), "0");
    // Character 1 at full HP: the buzzer, nothing consumed, the choice stays.
    const kvtest::TStateMap r = Dump(refused);
    EXPECT_EQ(r.at("menu.sounds"), "4:0");
    EXPECT_EQ(r.at("items.001"), "1 1");
    EXPECT_EQ(r.at("chara.01.hp"), first.at("chara.01.hp"));
    EXPECT_EQ(r.at("menu.screen.focus"), "TStTargetInfoManager");
    // The last potion on companion 3 closes the choice.
    const kvtest::TStateMap last = Dump(lastUse);
    EXPECT_EQ(last.at("menu.sounds"), "2:0");
    EXPECT_GT(std::stoi(last.at("chara.03.hp")), 100);
    EXPECT_EQ(last.count("items.001"), 0u);
    EXPECT_EQ(last.at("menu.screen.popup.number"), "0");
    EXPECT_EQ(Dump(usedUp).at("menu.screen.focus"), "TStItemListWindow");

    // The box before and after the sorts and the swap: by name ハ, 経, 万 (Shift-JIS order), by number, by hand.
    EXPECT_EQ(Box(Dump(usedUp)), "002:61 1 003:19 1 004:2 1 ");
    EXPECT_EQ(Box(Dump(byName)), "001:2 1 002:61 1 003:19 1 ");
    EXPECT_EQ(Box(Dump(byNumber)), "001:2 1 002:19 1 003:61 1 ");
    const kvtest::TStateMap s = Dump(swapped);
    EXPECT_EQ(Box(s), "001:19 1 002:2 1 003:61 1 ");
    EXPECT_EQ(s.at("menu.screen.list.mode"), "1");
    EXPECT_EQ(s.at("menu.screen.list.marked_slot"), "0");
    EXPECT_EQ(s.at("menu.screen.list.current_index"), "2");
    EXPECT_EQ(s.at("menu.screen.submenu.cursor"), "1");
    EXPECT_EQ(Dump(backOnRoot).at("menu.stack"), "TStatusInfo");

    // Slot 3 with the confirmation: a double decide stays on "保存しない" and writes nothing.
    EXPECT_EQ(Dump(onSlot3).at("menu.screen.selected_slot"), "3");
    EXPECT_EQ(Dump(onSlot3).at("menu.screen.focus"), "TStSystemSaveWindow");
    const kvtest::TStateMap asking = Dump(confirming);
    EXPECT_EQ(asking.at("menu.screen.confirm"), "1");
    EXPECT_EQ(asking.at("menu.screen.confirm_cursor"), "2");
    EXPECT_EQ(asking.at("menu.screen.guide"), "3");
    EXPECT_EQ(Dump(kept).at("menu.screen.confirm"), "0");
    EXPECT_EQ(Dump(kept).at("menu.screen.slot.03.exists"), "0");
    const kvtest::TStateMap atSaving = Dump(saved);
    EXPECT_EQ(atSaving.at("menu.screen.slot.03.exists"), "1");
    EXPECT_EQ(atSaving.at("menu.screen.slot.03.version"), "1.1");
    EXPECT_FALSE(Tree.Read("save/save3.dat").empty());
    EXPECT_EQ(Dump(walkedOn).at("play.scene"), "TMapInfo");

    // Back on the title the load list's cursor is where the save list left it; an empty slot buzzes.
    EXPECT_EQ(Dump(loadListAgain).at("menu.screen.selected_slot"), "3");
    const kvtest::TStateMap onEmpty = Dump(emptySlot);
    EXPECT_EQ(onEmpty.at("menu.screen.selected_slot"), "2");
    EXPECT_EQ(onEmpty.at("menu.sounds"), "2:0 4:0") << "the decide, then the buzzer";
    EXPECT_EQ(onEmpty.at("play.scene"), "TStatusInfo");

    // The loaded game is the one saved: money, box, party, switches, variables, map; and it stands where it did.
    const kvtest::TStateMap l = Dump(loaded);
    EXPECT_EQ(l.at("play.scene"), "TMapInfo");
    EXPECT_EQ(l.at("menu.entry_cursor"), "1") << "loaded from the title: the camp menu starts at its first entry";
    const std::initializer_list<const char*> compared = {"play.money", "play.map", "items.", "party.",
                                                         "chara.",     "switch.",  "var."};
    EXPECT_EQ(Only(l, compared), Only(atSaving, compared));
    EXPECT_EQ(PlayerPlace(l), PlayerPlace(atSaving));
    EXPECT_NE(PlayerPlace(Dump(walkedOn)), PlayerPlace(atSaving)) << "the player had walked on before the load";
    EXPECT_EQ(Frame(walked).Pixels, Frame(loaded).Pixels) << "on the spot where the camp menu was opened";

    // Cancel on the title's load list: a new title on "つづきから".
    EXPECT_EQ(Dump(cancelled).at("play.scene"), "TTitleInfo");
    EXPECT_EQ(Frame(cancelled).Pixels, Frame(titleAgain).Pixels);
}

} // namespace
