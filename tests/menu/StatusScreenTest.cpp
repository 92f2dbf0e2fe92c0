// The camp menu's status screen: the radar charts' corners for values -100, 0, 100 and 150 on both charts and
// their order tables, the charts read after the battle values, the pages, the party slots stepped with left and
// right, the character picture, and the basic and equipment windows' edge cases.
#include "CampScreensFixture.h"

#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStRadarChart.h"
#include "menu/uStStatusManager.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using menu::RadarCorner;
using menu::TStStatusManager;

TEST(RadarChart, CornersForMinusOneHundredZeroOneHundredAndOneHundredFifty) {
    struct TCase {
        int32_t Corners, Value;
        std::vector<core::TPoint> Expected; // corners 1..n
    };
    // Centre (127, 119); corner i at 90 + (i - 1) x 360 / n degrees, clockwise on the screen from straight above;
    // r = ((v + 100) x 64) div 200 gives 0, 32, 64 and 80.
    const TCase cases[] = {
        {6, -100, {{127, 119}, {127, 119}, {127, 119}, {127, 119}, {127, 119}, {127, 119}}},
        {6, 0, {{127, 87}, {155, 103}, {155, 135}, {127, 151}, {99, 135}, {99, 103}}},
        {6, 100, {{127, 55}, {182, 87}, {182, 151}, {127, 183}, {72, 151}, {72, 87}}},
        {6, 150, {{127, 39}, {196, 79}, {196, 159}, {127, 199}, {58, 159}, {58, 79}}},
        {7, -100, {{127, 119}, {127, 119}, {127, 119}, {127, 119}, {127, 119}, {127, 119}, {127, 119}}},
        {7, 0, {{127, 87}, {152, 99}, {158, 126}, {141, 148}, {113, 148}, {96, 126}, {102, 99}}},
        {7, 100, {{127, 55}, {177, 79}, {189, 133}, {155, 177}, {99, 177}, {65, 133}, {77, 79}}},
        {7, 150, {{127, 39}, {190, 69}, {205, 137}, {162, 191}, {92, 191}, {49, 137}, {64, 69}}},
    };
    for (const TCase& c : cases)
        for (int32_t i = 1; i <= c.Corners; ++i) {
            const core::TPoint p = RadarCorner(i, c.Corners, c.Value);
            EXPECT_EQ(p.X, c.Expected[size_t(i - 1)].X) << c.Corners << " corners, v " << c.Value << ", corner " << i;
            EXPECT_EQ(p.Y, c.Expected[size_t(i - 1)].Y) << c.Corners << " corners, v " << c.Value << ", corner " << i;
        }
    // The radius truncates: -99 still sits in the centre, 1 at 32.
    EXPECT_EQ(menu::RadarRadius(-99), 0);
    EXPECT_EQ(menu::RadarRadius(1), 32);
    EXPECT_EQ(menu::RadarRadius(-150), -16) << "below -100 the corner crosses the centre";
}

TEST(RadarChart, EachChartShowsItsEntriesInTheOrderOfItsTable) {
    menu::TRadarChart attributes, resistances;
    const std::array<int32_t, 16> values{10, 20, 30, 40, 50, 60, 70, 80};
    attributes.Build(menu::AttributeChart, values);
    resistances.Build(menu::ResistanceChart, values);
    EXPECT_EQ(attributes.Count, 6);
    EXPECT_EQ((std::vector<int32_t>(attributes.Values.begin(), attributes.Values.begin() + 6)),
              (std::vector<int32_t>{30, 20, 10, 40, 50, 60}));
    EXPECT_EQ(resistances.Count, 7);
    EXPECT_EQ((std::vector<int32_t>(resistances.Values.begin(), resistances.Values.begin() + 7)),
              (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(attributes.Corners[0].Y, RadarCorner(1, 6, 30).Y);
}

class StatusScreen : public kvtest::CampScreensTest {
protected:
    TStStatusManager& Status() const { return *Camp().StatusManager; }
};

TEST_F(StatusScreen, TheChartsReadTheValuesTheBattleValuesJustFilled) {
    Join({1, 2});
    Wear(1, {23, 31, 0, 50});
    // Left over from whatever was computed last.
    Chara(1).AttributeBonus.Fill(-77);
    Chara(1).ResistBonus.Fill(-77);
    OpenScreen(menu::StatusEntry);
    const menu::TRadarChart& attributes = Status().ElementWindow->Chart;
    const menu::TRadarChart& resistances = Status().ResistanceWindow->Chart;
    // The broadsword's fire 25 is entry 1, shown at corner 3; the chain mail's thunder -20 (entry 3) at corner 1.
    EXPECT_EQ(attributes.Values[2], 25);
    EXPECT_EQ(attributes.Values[0], -20);
    // The ring's poison 50 and the mail's paralysis 25; character 1 always resists 4, 5 and 6 fully.
    EXPECT_EQ((std::vector<int32_t>(resistances.Values.begin(), resistances.Values.begin() + 7)),
              (std::vector<int32_t>{50, 25, 0, 100, 100, 100, 0}));
    EXPECT_EQ(Status().EParaWindow->Stats.Attack, 19 + 18) << "the broadsword's 18 over parameter 1";
}

TEST_F(StatusScreen, TheSubmenuButtonTurnsThePagesAndOpenStartsOnPageOne) {
    Join({1, 2});
    OpenScreen(menu::StatusEntry);
    std::vector<int32_t> pages{Status().Page};
    for (int32_t i = 0; i < 3; ++i) {
        ForgetSound();
        Tap(3);
        EXPECT_EQ(LastSound(), 2);
        pages.push_back(Status().Page);
    }
    EXPECT_EQ(pages, (std::vector<int32_t>{1, 2, 0, 1}));
    Tap(3);
    Tap(0);
    EXPECT_EQ(Status().Page, 2) << "decide does nothing";
    Tap(1);
    EXPECT_TRUE(Status().Fade.Closing);
    Frames(8);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
    OpenScreen(menu::StatusEntry);
    EXPECT_EQ(Status().Page, 1);
}

TEST_F(StatusScreen, LeftAndRightStepThroughTheParty) {
    Join({1, 5, 9});
    OpenScreen(menu::StatusEntry);
    // The repeat of 40 then 20 frames: at the press, 41 frames later, then every 21.
    std::vector<int32_t> moves;
    Direction(6);
    for (int32_t f = 1; f <= 84; ++f) {
        ForgetSound();
        Frames(1);
        if (LastSound() == 1) moves.push_back(f);
    }
    Direction(5);
    Frames(1);
    EXPECT_EQ(moves, (std::vector<int32_t>{1, 42, 63, 84}));
    // Four steps right through three members: slots 2, 3, 1, 2.
    EXPECT_EQ(Status().PartySlot, 2);
    EXPECT_EQ(Status().CharacterNumber, 5);
    EXPECT_EQ(Status().NameWindow->PlayerData, &Chara(5));
    // Left from the first slot wraps to the last.
    Move(4);
    Move(4);
    EXPECT_EQ(Status().PartySlot, 3);
    EXPECT_EQ(Status().CharacterNumber, 9);
}

TEST_F(StatusScreen, WithOneMemberLeftAndRightShowTheSameCharacterAgain) {
    Join({4});
    OpenScreen(menu::StatusEntry);
    ForgetSound();
    Move(6);
    EXPECT_EQ(LastSound(), 1);
    EXPECT_EQ(Status().PartySlot, 1);
    EXPECT_EQ(Status().CharacterNumber, 4);
}

TEST_F(StatusScreen, TheCharacterPictureIsTransparentForANumberWithoutOne) {
    Join({1});
    OpenScreen(menu::StatusEntry);
    const platform::gfx::Texture& picture = *Status().CharacterPicture;
    ASSERT_EQ(picture.ImageWidth(), 640);
    ASSERT_EQ(picture.ImageHeight(), 480);
    // The demo's figure stands in the middle of the screen.
    EXPECT_NE(picture.GetSurface().At(302, 230) >> 24, 0u);
    Status().CharacterNumber = 13;
    Status().RefreshCharacter();
    EXPECT_EQ(Status().CharacterPicture->ImageWidth(), 640);
    EXPECT_EQ(Status().CharacterPicture->GetSurface().At(302, 230) >> 24, 0u);
}

TEST_F(StatusScreen, TheTopLevelShowsAFullGaugeAndEmptyOrUnknownSlotsShowNothing) {
    Join({1});
    auto basicGaugeEnd = [&] {
        OpenScreen(menu::StatusEntry);
        // The last pixel of the 106-pixel experience gauge at (16 + 97 + 105, 96 + 108).
        return Pixel(16 + 97 + 105, 96 + 108);
    };
    const uint32_t part = basicGaugeEnd();
    Chara(1).Level = 99;
    EXPECT_NE(basicGaugeEnd(), part) << "full at level 99";
    Chara(1).Level = 5;
    // The second slot's line of the equipment window.
    auto slotLine = [&](int32_t item) {
        Wear(1, {20, item, 40, 0});
        OpenScreen(menu::StatusEntry);
        std::vector<uint32_t> line;
        for (int32_t y = 320 + 31; y < 320 + 31 + 18; ++y)
            for (int32_t x = 368 + 51; x < 368 + 240; ++x)
                line.push_back(Pixel(x, y));
        return line;
    };
    const std::vector<uint32_t> empty = slotLine(0);
    EXPECT_EQ(slotLine(201), empty) << "an item the tables lack is shown as nothing";
    EXPECT_NE(slotLine(30), empty);
}

} // namespace
