// The demo tree's camp-menu sprite set "status\object1" and the pull-down's pictures in "status\status.spr", and the
// camp menu's slot that windows find the set through, filled again after a clear of the cache.
#include "MenuFixture.h"

#include "core/Folders.h"
#include "game/uPlayInfo.h"
#include "menu/uStList.h"
#include "menu/uStWindows.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"

namespace {

class MenuObjects : public kvtest::MenuTest {};

TEST_F(MenuObjects, TheSetHasEveryFrameTheFrameworkDrawsWithItsMargin) {
    render::TGraphicSet set(core::SprDir + "status\\object1");
    set.IsArchive = true;
    ASSERT_TRUE(render::LoadFrameTable(set, core::DataDir + "status\\object1"));
    set.LoadTextures();
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    struct TFrame {
        int32_t Index, Width, Height;
    };
    // Gauges 1, 2, 4; guide icons 15..18; scroll bar 27..29; slider bar and knob 100, 101. The margin rule adds a
    // column on either side of each frame.
    constexpr TFrame frames[] = {{1, 10, 4},   {2, 10, 4},  {4, 10, 4},  {15, 18, 16}, {16, 18, 16},  {17, 18, 16},
                                 {18, 18, 16}, {27, 12, 4}, {28, 12, 8}, {29, 12, 4},  {100, 170, 8}, {101, 10, 20}};
    for (const TFrame& f : frames) {
        ASSERT_TRUE(set.Frames[f.Index]) << "frame " << f.Index;
        EXPECT_EQ(set.Frames[f.Index]->Width(), f.Width) << "frame " << f.Index;
        EXPECT_EQ(set.Frames[f.Index]->Height(), f.Height) << "frame " << f.Index;
        EXPECT_EQ(set.Frames[f.Index]->AnchorX, 1) << "the anchor moves right by the margin";
        ASSERT_TRUE(set.Textures[f.Index]) << "frame " << f.Index;
        EXPECT_EQ(set.Textures[f.Index]->ImageWidth(), f.Width) << "the picture carries the margin";
        EXPECT_EQ(set.Textures[f.Index]->ImageHeight(), f.Height);
    }
}

TEST_F(MenuObjects, ThePullDownsTakeTheCampMenusFieldPictures) {
    const menu::TStatusInfo& camp = *game::PlayInfo->StatusInfo;
    ASSERT_TRUE(camp.ComboFrameLeft && camp.ComboFrameRight);
    EXPECT_EQ(camp.ComboFrameLeft->ImageWidth(), 208);
    EXPECT_EQ(camp.ComboFrameRight->ImageHeight(), 24);
    game::TWindowObject* owner = nullptr;
    menu::TStPulldownList pull(10, 20, 208, 24, owner);
    EXPECT_EQ(pull.FrameLeft, camp.ComboFrameLeft.get());
    EXPECT_EQ(pull.FrameRight, camp.ComboFrameRight.get());
}

TEST_F(MenuObjects, TheSlotIsFilledAgainAfterAClearOfTheCache) {
    game::TPlayInfo& play = *game::PlayInfo;
    menu::TStListObject list(menu::TListLayout{24, 16, 592, 380, false, 2, 16, 256, 112, 16, 20, 308, 22, {}, 370, 46});
    ASSERT_TRUE(list.ScrollBar);
    EXPECT_EQ(list.ScrollBar->GraphicSet.Get(), play.StatusInfo->ObjectSprites);
    play.SurfaceBox->ClearGraphicSets();
    EXPECT_EQ(list.ScrollBar->GraphicSet.Get(), nullptr) << "a cleared cache leaves the windows without a set";
    list.PutScrollBar(); // and draws nothing rather than a freed picture
    play.StatusInfo->LoadObjectSprites();
    ASSERT_TRUE(play.StatusInfo->ObjectSprites);
    EXPECT_EQ(list.ScrollBar->GraphicSet.Get(), play.StatusInfo->ObjectSprites);
    EXPECT_TRUE(play.StatusInfo->ObjectSprites->Textures[28]);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
}

} // namespace
