/*
 * Puts the shop tests in a known state and plays the shop by button: SetUp gives the money and two
 * members, an opening runs one frame, and the other helpers act on or read the shop PlayInfo then
 * holds.
 */
#include "ShopFixture.h"

#include "game/uPlayInfo.h"
#include "menu/uShopInfo.h"

#include <vector>

namespace kvtest {

void ShopTest::SetUp() {
    CampScreensTest::SetUp();
    game::PlayInfo->Money = 10000;
    Join({1, 2});
}

menu::TShopInfo& ShopTest::Shop() const {
    return *game::PlayInfo->Shop;
}

void ShopTest::OpenShop(std::initializer_list<int32_t> goods) {
    const std::vector<int32_t> list(goods);
    menu::OpenShop(int32_t(list.size()), list);
    Frames(1);
}

void ShopTest::OpenDemoShop() {
    menu::OpenShop(int32_t(DemoGoods.size()), DemoGoods);
    Frames(1);
}

void ShopTest::Choose(int32_t mode) {
    // The mode cursor must stand on buying here, so one step down reaches selling.
    if (mode == 2) Move(2);
    Tap(0);
}

void ShopTest::MoveHolding(int32_t button, int32_t digit) {
    Hold(button);
    Direction(digit);
    Frames(1);
    Direction(5);
    Hold(button, false);
    Frames(1);
}

std::vector<int32_t> ShopTest::Counts() const {
    std::vector<int32_t> counts;
    const menu::TSpItemListWindow& list = *Shop().ItemList;
    for (int32_t e = 1; e <= list.EntryCount; ++e)
        counts.push_back(list.Entries[e].Count);
    return counts;
}

} // namespace kvtest
