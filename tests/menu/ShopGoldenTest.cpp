// Golden pictures of the shop with the demo tree's pictures: the mode window over the dim; the buy list with counts
// and cursor beside a money window whose afterwards is negative, the number window and the status window comparing
// the long sword's values (worn by the leader, unusable for the second member); the same in differences; the
// confirmation over the dim; the healing book known by one member.
#include "ShopFixture.h"

#include "game/uPlayInfo.h"
#include "menu/uShopInfo.h"
#include "support/Golden.h"

namespace {

using kvtest::ExpectMatchesGolden;

class ShopGolden : public kvtest::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        Join({1, 2, 4});
        Wear(1, {20, 30, 0, 0});
        Box({{1, 5}, {20, 1}, {95, 3}});
        game::PlayInfo->Money = 360;
    }
};

TEST_F(ShopGolden, TheModeWindowOverTheDim) {
    OpenDemoShop();
    Frames(2);
    ExpectMatchesGolden(Picture(), "menu_shop_mode");
}

TEST_F(ShopGolden, TheBuyListWithCountsAMoneyShortfallAndTheStatusInBothModes) {
    game::PlayInfo->Options.EquipCompareMode = 1;
    OpenDemoShop();
    Choose(1);
    Move(6);
    Move(6);
    for (int32_t i = 0; i < 4; ++i)
        Move(2);
    Move(6);
    Frames(4);
    ASSERT_LT(Shop().MoneyWindow->After, 0);
    ExpectMatchesGolden(Picture(), "menu_shop_buy");
    MoveHolding(3, 8);
    Frames(4);
    ExpectMatchesGolden(Picture(), "menu_shop_differences");
}

TEST_F(ShopGolden, TheConfirmationOverTheDim) {
    OpenDemoShop();
    Choose(1);
    Move(6);
    Tap(0);
    Frames(4);
    ASSERT_NE(Shop().ItemList->Confirmation(), nullptr);
    ExpectMatchesGolden(Picture(), "menu_shop_confirm");
}

TEST_F(ShopGolden, TheBookKnownByOneMemberAndTheSellListWithAnUnsellableItem) {
    ASSERT_TRUE(Chara(2).SetMagic(5, true));
    OpenDemoShop();
    Choose(1);
    Move(2);
    Move(2);
    Frames(4);
    ExpectMatchesGolden(Picture(), "menu_shop_book");
    Tap(1);
    Choose(2);
    Move(6);
    Frames(4);
    ExpectMatchesGolden(Picture(), "menu_shop_sell");
}

} // namespace
