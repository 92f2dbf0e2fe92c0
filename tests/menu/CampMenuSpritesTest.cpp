// The camp menu's windows after the clears of the sprite cache (battle start, battle end, map load): each finds
// "status\object1" through the camp menu's slot when it draws, so it draws from the set loaded again and never
// from a freed one (the sanitizers watch), and draws none of the set's frames while the slot is empty.
#include "CampMenuFixture.h"

#include "game/uPlayInfo.h"
#include "menu/uStControlGuide.h"
#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurfaceSets.h"

#include <functional>
#include <vector>

namespace {

class CampMenuSprites : public kvtest::CampMenuTest {};

TEST_F(CampMenuSprites, EveryCampWindowDrawsFromTheSetLoadedAgainAfterEachClearOfTheCache) {
    game::TPlayInfo& play = *game::PlayInfo;
    menu::TStatusInfo& camp = Camp();
    Join({1, 2, 3});
    play.Party.Control[2] = 1;
    OpenCampMenu();
    Frames(30);
    // Every user of the set: the panels' gauges and controller icons, the target choice's gauges and learned mark,
    // the strip's gauges, arrows and icon, the guide's icons and a list's scroll bar.
    const std::vector<int32_t> characters = {1, 2};
    camp.TargetInfoManager->SetTargets(characters);
    camp.TargetInfoManager->MarkKnown(6);
    camp.TargetInfoManager->Targets[1]->X = 24;
    camp.TargetInfoManager->Targets[2]->X = 320;
    menu::TStMiniStatusWindow strip;
    strip.ShowCharacter(1);
    strip.Y = 400;
    constexpr menu::TGuideLine lines[] = {{1, "決定", menu::GuideIconDecide, 0},
                                          {1, "もどる", menu::GuideIconCancel, 0}};
    menu::ControlGuide->Show(1, lines);
    menu::TStListObject list(menu::TListLayout{0, 0, 600, 300, false, 1, 10, 30, 20, 0, 0, 0, 20, {}, 200, 40});
    auto drawAll = [&] {
        ClearFrame(0xFF000000u);
        camp.Draw();
        camp.TargetInfoManager->Draw();
        game::MenuController = 2;
        strip.Draw();
        strip.DrawArrows();
        game::MenuController = 1;
        menu::ControlGuide->Draw();
        list.PutScrollBar();
        return Picture().Pixels;
    };
    const std::vector<uint32_t> before = drawAll();

    // Emptied and not yet filled again: none of the set's frames, and nothing freed is read.
    play.SurfaceBox->ClearGraphicSets();
    EXPECT_EQ(camp.Sprites.Get(), nullptr);
    EXPECT_NE(drawAll(), before);
    ClearFrame(0xFF000000u);
    list.PutScrollBar();
    strip.DrawArrows();
    for (uint32_t p : Picture().Pixels)
        ASSERT_EQ(p, 0xFF000000u) << "a sprite of the emptied slot draws nothing";

    camp.LoadObjectSprites();
    camp.AttachObjectSprites();
    ASSERT_EQ(drawAll(), before);
    struct TClear {
        const char* What;
        std::function<void()> Run;
    };
    const TClear clears[] = {
        {"the battle's start",
         [&] {
             play.BattleRequest.Stage = 1;
             play.StartBattle();
         }},
        {"the battle's end",
         [&] {
             play.LastBattleResult = 1;
             play.EndBattle();
         }},
        // What a map load does to the cache and the camp menu.
        {"a map load",
         [&] {
             play.SurfaceBox->ClearGraphicSets();
             camp.LoadObjectSprites();
             camp.AttachObjectSprites();
         }},
    };
    for (const TClear& c : clears) {
        SCOPED_TRACE(c.What);
        c.Run();
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
        const render::TGraphicSet* set = play.SurfaceBox->SlotSet(render::TSetSlot::MenuObjects);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(camp.Sprites.Get(), set);
        EXPECT_EQ(camp.ObjectSprites, set);
        EXPECT_EQ(drawAll(), before);
    }
}

} // namespace
