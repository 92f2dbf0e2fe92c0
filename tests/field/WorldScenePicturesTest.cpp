// Golden pictures of the world map scene in the running game on the demo tree: the harbour under the turned
// camera with the ship in view at the three haze options, the minimap at its three sizes with the turned arrow
// and the destination marker, and the order of the draw steps' depth, filtering and addressing states.
#include "field/uFieldInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Device.h"
#include "support/Golden.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

namespace world = mkdemo::field::world;
using namespace platform::gfx;

class WorldScenePictures : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
        game::TPlayInfo& p = *game::PlayInfo;
        p.NewGame();
        p.Options.ShowFrameRate = 0;
        StepFrames(1);
        p.ShipX = world::HarbourX;
        p.ShipY = world::HarbourY;
        p.ShipFacing = 4;
        p.Map->EntryX = world::HarbourX - 40;
        p.Map->EntryY = world::HarbourY + 8;
        p.Map->EntryFacing = 6;
        p.ChangeMap(0);
        StepFrames(2);
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    }
    field::TFieldInfo& World() const { return *field::WorldMap; }
    // The scene's own drawing of the frame `frame` (which sets the flowing water and the markers' blink) under
    // the yaw `yaw`, with the haze and minimap options given, inside the device's scene.
    void DrawWorld(int32_t frame, float yaw, int32_t blur, int32_t minimap) {
        game::TPlayInfo& p = *game::PlayInfo;
        p.FrameCount = frame;
        p.Options.WorldMapBlur = uint8_t(blur);
        p.Options.MinimapSize = uint8_t(minimap);
        World().CameraRotation.Y = yaw;
        World().ScrollView();
        Device& d = Form->Device();
        d.BeginScene(); // as the root object's frame draws it: the device may then hold the haze's layers
        d.Clear(ClearTarget | ClearZBuffer, 0xFF000000u, 1.0f, 0);
        World().Draw();
        d.EndScene();
    }
    void ExpectPicture(const std::string& name) {
        kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), name);
    }
};

} // namespace

TEST_F(WorldScenePictures, TheHarbourAtTheThreeHazeOptions) {
    const struct {
        int32_t Blur, Minimap;
        const char* Name;
    } cases[] = {{1, 4, "world_blur1"}, {2, 1, "world_blur2"}, {3, 1, "world_blur3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DrawWorld(64, 30.0f, c.Blur, c.Minimap);
        ExpectPicture(c.Name);
    }
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(WorldScenePictures, TheMinimapAtItsSizesWithTheTurnedArrowAndTheMarker) {
    const struct {
        int32_t Minimap;
        float Yaw;
        const char* Name;
    } cases[] = {{2, 90.0f, "world_minimap2"}, {3, 200.0f, "world_minimap3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DrawWorld(96, c.Yaw, 3, c.Minimap);
        ExpectPicture(c.Name);
    }
}

TEST_F(WorldScenePictures, TheDrawStepsSetDepthFilteringAndAddressingInTheirOrder) {
    struct TStates {
        uint32_t ZWrite, ZTest, Filter, Address;
        bool operator==(const TStates&) const = default;
    };
    std::vector<TStates> seen;
    Device& d = Form->Device();
    d.DrawObserver = [&](const Device& dev, const DrawCall&) {
        const TStates s{dev.GetRenderState(RenderState::ZWriteEnable), dev.GetRenderState(RenderState::ZEnable),
                        dev.GetSamplerState(0, SamplerState::MagFilter),
                        dev.GetSamplerState(0, SamplerState::AddressU)};
        if (seen.empty() || !(seen.back() == s)) seen.push_back(s);
    };
    DrawWorld(64, 0.0f, 1, 4);
    d.DrawObserver = nullptr;
    const std::vector<TStates> expected{
        {1, 1, FilterLinear, AddressClamp}, // sea floor and land
        {1, 1, FilterLinear, AddressWrap},  // water sheets, shore, surface, actors
        {0, 1, FilterLinear, AddressWrap},  // haze
        {0, 0, FilterPoint, AddressWrap},   // minimap, arrow, marker
    };
    EXPECT_EQ(seen, expected);
}
