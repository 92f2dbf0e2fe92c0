// Golden pictures of the field scene in the running game on the demo tree: the town at three places of its view
// (the pattern in the pond's depth, the chips with their shadows and people in the order of their feet; the
// roofed lane over the hero with and without silhouettes; the loft over a townsperson below it) and the dungeon
// with its background under the chasm and its tint.
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "support/Golden.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

class FieldPictures : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
        game::PlayInfo->NewGame();
        game::PlayInfo->Options.ShowFrameRate = 0;
        StepFrames(1);
        // The town's name on the first entry is no part of these pictures.
        Map().LocationWindow->Shown = false;
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    }
    field::TMapInfo& Map() const { return *game::PlayInfo->Map; }
    // One of the demo's townspeople (graphics 2 and 3) standing on the map.
    void Townsperson(int32_t graphic, float x, float y, uint32_t facing, uint8_t layer = 1) {
        field::TCharaObject& c = Map().AddActor<field::TCharaObject>();
        c.SetGraphic(graphic);
        c.Position = core::TVec3{x, y, 0};
        c.Direction = facing;
        c.Layer = layer;
    }
    // The player at (x, y) on `layer`, and the frame that shows him there.
    void ShowPlayerAt(float x, float y, uint8_t layer = 1) {
        Map().Player->Position = core::TVec3{x, y, 0};
        Map().Player->Layer = layer;
        StepFrames(1);
    }
    void ExpectPicture(const std::string& name) {
        kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), name);
    }
};

} // namespace

TEST_F(FieldPictures, TheTownAtThreePlacesOfItsView) {
    // By the tower and the pond; two townspeople whose feet decide which stands in front.
    Townsperson(2, 880, 424, 2);
    Townsperson(3, 896, 444, 4);
    ShowPlayerAt(930, 436);
    ASSERT_EQ((std::array{Map().ScrollX, Map().ScrollY}), (std::array{610, 196}));
    ExpectPicture("field_town_pond");

    // In the roofed lane, the hero under its roof and a townsperson in front of its eaves.
    Townsperson(2, 300, 702, 8);
    ShowPlayerAt(336, 650);
    ExpectPicture("field_town_roof");
    game::PlayInfo->Options.ShowSilhouettes = 0;
    StepFrames(1);
    ExpectPicture("field_town_roof_plain");
    game::PlayInfo->Options.ShowSilhouettes = 1;

    // On the loft after the stair; a townsperson below it on the ground floor shows as a silhouette.
    Townsperson(3, 280, 200, 2);
    ShowPlayerAt(392, 208, 2);
    ExpectPicture("field_town_loft");
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(FieldPictures, TheDungeonShowsItsBackgroundUnderTheChasmAndItsTint) {
    game::PlayInfo->ChangeMap(2);
    ShowPlayerAt(560, 336);
    ExpectPicture("field_dungeon");
    // Further on the view has moved more than the background.
    ShowPlayerAt(800, 560);
    ExpectPicture("field_dungeon_far");
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}
