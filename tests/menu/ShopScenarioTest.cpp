// The shop through the game's frame loop from a prepared save loaded on the title, opened over the map as the
// event's shop command opens it, played with controller 1's script and read in the state dumps: two potions and a
// long sword chosen, the confirmation opening on "購入しない", the purchase, the compare mode switched with the
// status window showing each member's values with the sword; the pebble that sells for nothing, one potion sold
// at half its price; two cancels and the map again.
#include "OpenedSceneScenario.h"
#include "ShopFixture.h"

#include "game/uPlayInfo.h"
#include "menu/uShopInfo.h"
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvtest::road;

namespace {

constexpr int32_t Submenu = 3;
constexpr uint32_t Seed = 4242;

class ShopScenario : public kvtest::OpenedSceneScenario {};

TEST_F(ShopScenario, BuyingSwitchingTheComparisonSellingAndLeaving) {
    kvtest::TPreparedSave save;
    save.Members = {{1, -1, -1, {23, 0, 0, 0}}, {2}, {4}};
    save.Items = {{1, 5}, {95, 3}};
    save.Money = 5000;
    kvtest::WritePreparedSave(Tree.Dir(), 1, save);

    TRoad road;
    road.Then(ContinueFromSlot1);
    const int64_t opened = road.Frame + 1;
    road.Then(Wait(2)).Then(Tap(Confirm, 5));
    const int64_t buying = road.Frame;
    road.Then(Walk(6, 3)).Then(Walk(6, 3));
    for (int32_t i = 0; i < 4; ++i)
        road.Then(Walk(2, 3));
    road.Then(Walk(6, 3));
    const int64_t chosen = road.Frame;
    road.Then(Tap(Confirm, 5));
    const int64_t confirming = road.Frame;
    road.Then(Walk(8, 3)).Then(Tap(Confirm, 5));
    const int64_t bought = road.Frame;
    road.Then(WalkHolding(Submenu, 8, 3));
    const int64_t switched = road.Frame;
    road.Then(Tap(Cancel, 5)).Then(Walk(2, 3)).Then(Tap(Confirm, 5));
    const int64_t selling = road.Frame;
    road.Then(Walk(2, 3)).Then(Walk(6, 3));
    const int64_t pebble = road.Frame;
    road.Then(Walk(8, 3)).Then(Walk(6, 3)).Then(Tap(Confirm, 5)).Then(Walk(8, 3)).Then(Tap(Confirm, 5));
    const int64_t sold = road.Frame;
    road.Then(Tap(Cancel, 5)).Then(Tap(Cancel, 5));
    const int64_t left = road.Frame;

    const std::vector<int64_t> frames = {opened,   buying,  chosen, confirming, bought,
                                         switched, selling, pebble, sold,       left};
    auto dumps = Run(
        road.Script, Seed, opened - 1, [] { menu::OpenShop(int32_t(kvtest::DemoGoods.size()), kvtest::DemoGoods); },
        frames, left);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();

    const kvtest::TStateMap& o = dumps[opened];
    EXPECT_EQ(o.at("shop.open"), "1");
    EXPECT_EQ(o.at("play.scene"), "TShopInfo");
    EXPECT_EQ(o.at("menu.stack"), "TShopInfo TSpModeWindow");
    EXPECT_EQ(o.at("shop.goods"), "1 2 81 60 20 30 40 50");
    EXPECT_EQ(o.at("shop.list.shown"), "0");

    const kvtest::TStateMap& b = dumps[buying];
    EXPECT_EQ(b.at("shop.focus"), "list");
    EXPECT_EQ(b.at("menu.stack"), "TShopInfo TSpItemListWindow");
    EXPECT_EQ(b.at("shop.list.items"), "1 2 81 60 20 30 40 50");
    EXPECT_EQ(b.at("shop.number.owned"), "5");
    EXPECT_EQ(b.at("shop.guide"), "2");

    const kvtest::TStateMap& c = dumps[chosen];
    EXPECT_EQ(c.at("shop.list.counts"), "2 0 0 0 1 0 0 0");
    EXPECT_EQ(c.at("shop.list.current"), "5");
    EXPECT_EQ(c.at("shop.money.now"), "5000");
    EXPECT_EQ(c.at("shop.money.total"), "400");
    EXPECT_EQ(c.at("shop.money.after"), "4600");

    const kvtest::TStateMap& f = dumps[confirming];
    EXPECT_EQ(f.at("shop.focus"), "confirm");
    EXPECT_EQ(f.at("menu.stack"), "TShopInfo TSpItemListWindow TShopConfirmWindow");
    EXPECT_EQ(f.at("shop.confirm.cursor"), "2");
    EXPECT_EQ(f.at("shop.guide"), "4");

    const kvtest::TStateMap& p = dumps[bought];
    EXPECT_EQ(p.at("play.money"), "4600");
    EXPECT_EQ(p.at("items.001"), "1 7");
    EXPECT_EQ(p.at("items.003"), "20 1");
    EXPECT_EQ(p.at("shop.list.counts"), "0 0 0 0 0 0 0 0");
    EXPECT_EQ(p.at("shop.focus"), "list");

    // The leader wears the broadsword: the long sword's values; the second member cannot hold it.
    const kvtest::TStateMap& s = dumps[switched];
    EXPECT_EQ(p.at("shop.compare_mode"), "1");
    EXPECT_EQ(s.at("shop.compare_mode"), "2");
    EXPECT_EQ(s.at("shop.status.item"), "20");
    EXPECT_EQ(s.at("shop.status.panel.1.marks"), "u--");
    EXPECT_EQ(s.at("shop.status.panel.2.marks"), "---");
    EXPECT_EQ(s.at("shop.status.panel.3.marks"), "u--");
    // Differences: the long sword (attack 12, accuracy 5) against the broadsword (attack 18, accuracy 3, critical
    // 2), and against no weapon.
    EXPECT_EQ(s.at("shop.status.panel.1.after"), "-6 0 2 0 -2 0 0 0 0 0");
    EXPECT_EQ(s.at("shop.status.panel.3.after"), "12 0 5 0 0 0 0 0 0 0");
    EXPECT_NE(p.at("shop.status.panel.3.after"), s.at("shop.status.panel.3.after"));

    const kvtest::TStateMap& l = dumps[selling];
    EXPECT_EQ(l.at("shop.mode"), "2");
    EXPECT_EQ(l.at("shop.list.items"), "1 95 20");

    const kvtest::TStateMap& g = dumps[pebble];
    EXPECT_EQ(g.at("shop.list.current"), "2");
    EXPECT_EQ(g.at("shop.list.counts"), "0 0 0");

    const kvtest::TStateMap& d = dumps[sold];
    EXPECT_EQ(d.at("play.money"), "4625");
    EXPECT_EQ(d.at("items.001"), "1 6");
    EXPECT_EQ(d.at("shop.list.counts"), "0 0 0");

    const kvtest::TStateMap& e = dumps[left];
    EXPECT_EQ(e.at("shop.open"), "0");
    EXPECT_EQ(e.count("shop.mode"), 0u);
    EXPECT_EQ(e.at("play.scene"), "TMapInfo");
    EXPECT_EQ(game::PlayInfo->Shop, nullptr);
}

} // namespace
