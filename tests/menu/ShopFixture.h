// Fixture of the shop's tests: the camp screens' fixture (a new game on map 1, a party and an item box set by
// hand) with the shop opened over the map as the event's shop command opens it, and the shop's windows at hand.
#pragma once

#include "CampScreensFixture.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace menu {
class TShopInfo;
}

namespace kvtest {

// The goods of the demo town's shop counter: two potions, the healing book, item 60 and equipment for the four
// slots.
inline constexpr std::array<int32_t, 8> DemoGoods = {1, 2, 81, 60, 20, 30, 40, 50};

class ShopTest : public CampScreensTest {
protected:
    void SetUp() override;

    menu::TShopInfo& Shop() const;
    // The shop command's opening with `goods` over the current scene, then one frame.
    void OpenShop(std::initializer_list<int32_t> goods);
    void OpenDemoShop();
    // From the mode window: the cursor on buying (1) or selling (2) and decide.
    void Choose(int32_t mode);
    // A direction with the page (2) or sub-menu (3) button held, for one frame, then all released for a frame.
    void MoveHolding(int32_t button, int32_t digit);
    // The chosen counts of the list's entries.
    std::vector<int32_t> Counts() const;
};

} // namespace kvtest
