// The demo tree's field figures: each loads with its shape, walk and stand actions, a glow and a turn that loops;
// and in the running game the hero walks right over the town, animating, with the same dump for a seed.
#include "FieldFixture.h"

#include "field/uAct.h"
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"
#include "support/DemoRoad.h"
#include "support/Scenario.h"

#include <cstdio>
#include <set>

namespace chara = mkdemo::field::chara;
using namespace kvtest::road;

namespace {

class DemoFigures : public fieldtest::FieldFiles {
protected:
    void SetUp() override {
        FieldFiles::SetUp();
        // The demo files are copied into the test's own tree, so the base SetUp has to run before
        // this.
        Tree.CopyDemoTree();
    }
};

// Picks the commands of one type out of a script and keeps their order. The pointers belong to the
// script, so the result must not be used after the script is gone.
template <typename T> std::vector<const T*> Commands(const field::TActionScript& script) {
    std::vector<const T*> found;
    for (const auto& command : script)
        if (const auto* c = dynamic_cast<const T*>(command.get())) found.push_back(c);
    return found;
}

} // namespace

TEST_F(DemoFigures, EachFigureHasItsShapeItsWalkAndStandActionsAGlowAndATurn) {
    // Graphics count from 1 and this array from 0, hence shapes[n - 1] below.
    const uint8_t shapes[chara::Count] = {field::ShapeCircle, field::ShapeRectangle, field::ShapeCircle};
    for (int32_t n = 1; n <= chara::Count; ++n) {
        SCOPED_TRACE("graphic " + std::to_string(n));
        field::TCharaObject figure;
        figure.SetGraphic(n);
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
        EXPECT_EQ(figure.Shape, shapes[n - 1]);
        ASSERT_NE(figure.Script(0), nullptr);
        // An action number is the facing for walking and the facing plus 10 for standing: facing 6
        // walks with action 6 and stands with 16. The loop runs through 5 too, so that number must
        // have its scripts as well.
        for (uint32_t facing = 1; facing <= 9; ++facing) {
            ASSERT_NE(figure.Script(facing), nullptr) << "walk " << facing;
            const auto steps = Commands<field::TscrAction>(*figure.Script(facing));
            ASSERT_EQ(steps.size(), 2u);
            // Two steps with the same frame would make a walk that does not move the legs.
            EXPECT_NE(steps[0]->Frame, steps[1]->Frame);
            ASSERT_NE(figure.Script(facing + 10), nullptr) << "stand " << facing;
            EXPECT_EQ(figure.Script(facing + 10)->size(), 1u);
        }
        ASSERT_NE(figure.Script(chara::GlowAction), nullptr);
        EXPECT_EQ(Commands<field::TscrAlphaBlend>(*figure.Script(chara::GlowAction)).size(), 2u);
        ASSERT_NE(figure.Script(chara::TurnAction), nullptr);
        const auto jumps = Commands<field::TscrGoto>(*figure.Script(chara::TurnAction));
        ASSERT_EQ(jumps.size(), 1u);
        // The jump leads to step 0 of its own action, so the loop lies in the script and does not
        // depend on the figure's Looping.
        EXPECT_EQ((std::array{jumps[0]->Action, jumps[0]->Step}), (std::array{chara::TurnAction, 0}));
        for (int32_t f = 0; f < chara::FrameCount; ++f) {
            ASSERT_TRUE(figure.Sprites->Frames[f]) << "frame " << f;
            ASSERT_NE(figure.Sprites->Textures[f], nullptr);
            EXPECT_EQ(figure.Sprites->Textures[f]->ImageHeight(), chara::FrameHeight);
            EXPECT_EQ(figure.Sprites->Frames[f]->AnchorY, chara::AnchorY);
        }

        // The turn shows the four views and starts again, for a figure that does not loop by itself too.
        figure.Looping = 0;
        figure.FixedAction = true;
        figure.SetAction(chara::TurnAction, 0);
        std::set<int32_t> shown;
        // The set keeps each frame number once, so 48 updates end with four entries if the four
        // views, and no others, were shown. Finished must still be false then, as the goto keeps
        // the script from running out.
        for (int32_t u = 0; u < 48; ++u) {
            figure.Update();
            shown.insert(figure.Frame);
        }
        EXPECT_EQ(shown.size(), 4u);
        EXPECT_FALSE(figure.Finished);
        EXPECT_EQ(figure.Action, uint32_t(chara::TurnAction));
    }
}

namespace {
class HeroWalk : public kvtest::TScenario {};
} // namespace

TEST_F(HeroWalk, TheHeroWalksRightOverTheTownAnimatingAndTheDumpRepeats) {
    TRoad road;
    const int64_t onMap = road.Then(NewGame).Frame;
    // Walking right for 40 frames at 4 pixels a frame takes him from x 400 to 400 + 160 = 560, the
    // value checked below.
    const int64_t walked = road.Then(Walk(6, 40)).Frame;
    // Two frames of walking a step apart, and the hero standing after it.
    const int64_t stepA = onMap + 20, stepB = onMap + 20 + chara::StepFrames, standing = walked + 5;
    const std::initializer_list<int64_t> dumped = {onMap, stepA, stepB, standing};
    // Runs the whole script and joins the four dumps into one text. The pictures and dumps read
    // later are those of the latest run, which is why the comparison of the two runs comes first.
    auto run = [&] {
        EXPECT_EQ(Run(road.Script, standing, {stepA, stepB}, dumped).Stop, kvrun::TRunResult::TStop::FrameCount);
        std::string text;
        for (int64_t f : dumped)
            text += DumpText(f) + "--\n";
        return text;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first) << "one seed and one script, one dump";

    // The town's events, its player, then the twelve followers.
    const kvtest::TStateMap start = Dump(onMap), a = Dump(stepA), b = Dump(stepB), end = Dump(standing);
    EXPECT_EQ(start.at("actor.000.role"), "event 1");
    // The player's index depends on how many events the town has, so it is taken from the key: in
    // "actor.014.role" the three digits start at position 6 and give 14, which makes the last
    // follower actor 26.
    const int32_t player = std::stoi(kvtest::ActorKey(start, "player", "role").substr(6, 3));
    char last[16];
    std::snprintf(last, sizeof last, "actor.%03d.", player + 12);
    EXPECT_EQ(start.at(last + std::string("role")), "follower 12");
    EXPECT_EQ(start.at(last + std::string("visible")), "0");
    for (const char* key : {"x", "y", "z", "layer", "facing", "action", "step", "frame", "graphic", "visible",
                            "passthrough", "speed", "queue", "fade"})
        EXPECT_EQ(start.count(kvtest::ActorKey(start, "player", key)), 1u) << key;
    EXPECT_EQ(start.at(kvtest::ActorKey(start, "player", "x")), "400");
    EXPECT_EQ(
        (std::array{a.at(kvtest::ActorKey(a, "player", "action")), a.at(kvtest::ActorKey(a, "player", "facing"))}),
        (std::array<std::string, 2>{"6", "6"}));
    // Which step is on at a given frame is left open. Both frames must be one of the two, and the
    // check after them demands that they differ.
    const std::set<std::string> walking{std::to_string(chara::FrameOf(chara::Right, chara::StepA)),
                                        std::to_string(chara::FrameOf(chara::Right, chara::StepB))};
    EXPECT_TRUE(walking.count(a.at(kvtest::ActorKey(a, "player", "frame"))));
    EXPECT_TRUE(walking.count(b.at(kvtest::ActorKey(b, "player", "frame"))));
    EXPECT_NE(a.at(kvtest::ActorKey(a, "player", "frame")), b.at(kvtest::ActorKey(b, "player", "frame")))
        << "the steps take turns";
    EXPECT_EQ(std::stof(b.at(kvtest::ActorKey(b, "player", "x"))) - std::stof(a.at(kvtest::ActorKey(a, "player", "x"))),
              4.0f * chara::StepFrames);
    EXPECT_EQ(end.at(kvtest::ActorKey(end, "player", "x")), "560");
    EXPECT_EQ(end.at(kvtest::ActorKey(end, "player", "action")), "16") << "standing, facing right";
    // This puts the hero in the middle of a 640 by 480 screen: 560 - 320 = 240 and 400 - 240 =
    // 160.
    EXPECT_EQ(end.at("map.scroll"), "240 160") << "the view follows him";

    // The two pictures show the hero's tunic where he stands, in other poses.
    const auto heroPixels = [&](int64_t f, const kvtest::TStateMap& dump) {
        const platform::gfx::Surface picture = Frame(f);
        const std::string scroll = dump.at("map.scroll");
        // For "240 160" the first stoi stops at the space and gives 240. The second starts at the
        // space, skips it and gives 160.
        const int32_t scrollX = std::stoi(scroll), scrollY = std::stoi(scroll.substr(scroll.find(' ')));
        const int32_t x = int32_t(std::stof(dump.at(kvtest::ActorKey(dump, "player", "x")))) - scrollX;
        const int32_t y = int32_t(std::stof(dump.at(kvtest::ActorKey(dump, "player", "y")))) - scrollY;
        std::vector<uint32_t> pixels;
        int32_t tunic = 0;
        // The hero's position is his anchor, so the picture's top left corner is the position less
        // AnchorX and AnchorY. The pixels are gathered row by row from there.
        for (int32_t py = y - chara::AnchorY; py < y - chara::AnchorY + chara::FrameHeight; ++py)
            for (int32_t px = x - chara::AnchorX; px < x - chara::AnchorX + chara::FrameWidth; ++px) {
                // The alpha byte is masked off, since the tunic's colour is compared as plain RGB.
                const uint32_t p = picture.At(px, py) & 0xFFFFFFu;
                pixels.push_back(p);
                tunic += p == 0x2E62C8u;
            }
        // This proves that the cut-out really lies on the hero. Otherwise two different pieces of
        // background would be enough to satisfy the comparison at the end.
        EXPECT_GT(tunic, 20) << "frame " << f;
        return pixels;
    };
    EXPECT_NE(heroPixels(stepA, a), heroPixels(stepB, b));
}
