// The block room's programs: the push of the running event, with the player lining up first and the refusals,
// and the check of the blocks' arrangement.
#include "EventFixture.h"

#include "field/uEventCommands.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t Cell = 32;

class BlockPrograms : public fieldtest::EventMap {
protected:
    void SetUp() override {
        EventMap::SetUp();
        std::vector<std::string> lines;
        for (int32_t n = 1; n <= 2; ++n)
            lines.insert(lines.end(), {std::to_string(n) + "|0 0 0 0 1", "|0 0 0 0 0|0 0 1 2 0 20 0|0 0 0 0|", "/"});
        ReadEvents(lines);
        for (field::TEventObject* e : Map().Events)
            if (e) e->SelectPage();
        // A clear floor around cell (10, 10); the second event stands far away.
        for (int32_t x = 6; x <= 14; ++x)
            for (int32_t y = 6; y <= 14; ++y)
                Map().Layers[1]->Upper.Set(x, y, 0);
        Place(Block(), 10, 10);
        Place(*Map().Events[2], 30, 30);
        for (field::TCharaObject* f : Map().Followers)
            Place(*f, 10, 30);
        Block().Speed = 2.0f; // a pushed block's page: one cell in 16 frames
        Map().RunningEvent = 1;
        Map().InputBlocked = false;
    }
    field::TEventObject& Block() const { return *Map().Events[1]; }
    // The middle of cell (x, y) plus an offset.
    static void Place(field::TCharaObject& a, int32_t x, int32_t y, float dx = 0, float dy = 0) {
        a.Position.X = float(x * Cell + 16) + dx;
        a.Position.Y = float(y * Cell + 16) + dy;
    }
    bool Push() {
        Command.Program = 118;
        return Command.Execute(Runner);
    }
    static std::pair<int32_t, int32_t> Walk(const field::TCharaObject& a) {
        if (a.WalkQueue.empty()) return {0, 0};
        const auto* step = dynamic_cast<const field::TWalkStep*>(a.WalkQueue.back().get());
        return step ? std::pair<int32_t, int32_t>{step->Direction, step->Frames} : std::pair<int32_t, int32_t>{-1, -1};
    }
    field::TEventSourceManager Runner;
    field::TevtRunProgram Command;
};

TEST_F(BlockPrograms, ThePlayerPushesTheBlockFromEachSide) {
    struct TCase {
        int32_t Dx, Dy; // the player's cell relative to the block's
        int32_t Direction;
    } cases[] = {{-1, 0, 6}, {1, 0, 4}, {0, 1, 8}, {0, -1, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Direction);
        Player().WalkQueue.clear();
        Block().WalkQueue.clear();
        Place(Player(), 10 + c.Dx, 10 + c.Dy, 0, 2);
        if (c.Dy != 0)
            Player().Position.Y -= 2; // lined up to within 3 pixels either way
        else
            Player().Position.X += 2;
        EXPECT_TRUE(Push());
        EXPECT_EQ(Walk(Block()), (std::pair<int32_t, int32_t>{c.Direction, 16}));
        EXPECT_TRUE(Block().ScriptedWalk);
        EXPECT_EQ(Walk(Player()), (std::pair<int32_t, int32_t>{c.Direction, 16})) << "both walk together";
        EXPECT_EQ(Player().WalkQueue.size(), 1u);
        EXPECT_EQ(Player().Speed, Block().Speed);
        EXPECT_FALSE(Map().InputBlocked);
    }
    // Pushed to the right, both go one cell in 16 frames.
    Player().WalkQueue.clear();
    Block().WalkQueue.clear();
    Place(Player(), 9, 10);
    ASSERT_TRUE(Push());
    Move(18);
    EXPECT_EQ(field::CellOf(Block().Position.X), 11);
    EXPECT_EQ(field::CellOf(Player().Position.X), 10);
}

TEST_F(BlockPrograms, AWallOrAnActorBeyondRefusesThePush) {
    struct TCase {
        const char* Name;
        bool Wall;
    } cases[] = {{"a wall of layer 1", true}, {"another event", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Map().Layers[1]->Upper.Set(11, 10, c.Wall ? 5 : 0);
        Place(*Map().Events[2], c.Wall ? 30 : 11, c.Wall ? 30 : 10);
        Place(Player(), 9, 10, 0, 8);
        EXPECT_TRUE(Push()) << "completes at once";
        EXPECT_TRUE(Block().WalkQueue.empty());
        EXPECT_TRUE(Player().WalkQueue.empty()) << "not even lined up";
        EXPECT_FALSE(Map().InputBlocked);
    }
    // The map's edge holds the block as a wall does.
    Map().Layers[1]->Upper.Set(11, 10, 0);
    Place(Block(), Map().Width - 1, 10);
    Place(Player(), Map().Width - 2, 10);
    EXPECT_TRUE(Push());
    EXPECT_TRUE(Block().WalkQueue.empty());
}

TEST_F(BlockPrograms, OffTheLineThePlayerLinesUpFirst) {
    Place(Player(), 9, 10, 0, 10); // 10 pixels below the block's line
    EXPECT_FALSE(Push());
    EXPECT_EQ(Walk(Player()), (std::pair<int32_t, int32_t>{8, 5}));
    EXPECT_EQ(Player().Speed, 2.0f);
    EXPECT_TRUE(Map().InputBlocked);
    EXPECT_TRUE(Block().WalkQueue.empty());
    // The passes go on until he stands on the line, then the push empties his queue and both walk.
    int32_t passes = 1;
    bool done = false;
    while (!done && passes < 10) {
        Move();
        done = Push();
        ++passes;
    }
    ASSERT_TRUE(done);
    EXPECT_LE(std::abs(Player().Position.Y - Block().Position.Y), 3.0f);
    EXPECT_EQ(Walk(Block()), (std::pair<int32_t, int32_t>{6, 16}));
    EXPECT_EQ(Player().WalkQueue.size(), 1u);
    EXPECT_FALSE(Map().InputBlocked);

    Map().RunningEvent = 0;
    EXPECT_TRUE(Push()) << "no running event";
}

class BlockArrangement : public fieldtest::EventMap {
protected:
    // 27 blocks of graphic 623, nine of each action on its square, and three events of another graphic.
    void SetUp() override {
        EventMap::SetUp();
        std::vector<std::string> lines;
        for (int32_t n = 1; n <= 30; ++n)
            lines.insert(lines.end(), {std::to_string(n) + "|0 0 0 0 1", "|0 0 0 0 0|0 0 1 2 0 20 0|0 0 0 0|", "/"});
        ReadEvents(lines);
        for (int32_t n = 1; n <= 30; ++n) {
            field::TEventObject& e = *Map().Events[n];
            const int32_t k = (n - 1) / 9 + 1, i = (n - 1) % 9;
            e.Graphic = n <= 27 ? 623 : 600;
            e.Action = uint32_t(n <= 27 ? k : 1);
            e.Position.X = float((5 + 3 * (k - 1) + i % 3) * 32 + 16);
            e.Position.Y = float((9 + i / 3) * 32 + 16);
        }
    }
    int32_t Check(int32_t mapId) {
        game::PlayInfo->Switches.Fill(0);
        Map().MapId = mapId;
        Command.Program = 119;
        EXPECT_TRUE(Command.Execute(Runner));
        return game::PlayInfo->Switches[102] * 1 + game::PlayInfo->Switches[270] * 2;
    }
    field::TEventSourceManager Runner;
    field::TevtRunProgram Command;
};

TEST_F(BlockArrangement, NineBlocksOfEachActionOnTheirSquaresOpenTheRoom) {
    EXPECT_EQ(Check(76), 1) << "switch 102 on map 76";
    EXPECT_EQ(Check(205), 2) << "switch 270 on map 205";
    EXPECT_EQ(Check(77), 0) << "another map";
    // One block a cell off its square, or of the wrong action, leaves the switch off.
    field::TEventObject& first = *Map().Events[1];
    first.Position.Y += 3 * 32;
    EXPECT_EQ(Check(76), 0);
    first.Position.Y -= 3 * 32;
    first.Action = 2;
    EXPECT_EQ(Check(76), 0);
    first.Action = 1;
    // A block of another graphic on the square does not stand for a missing one.
    first.Graphic = 600;
    EXPECT_EQ(Check(76), 0);
}

} // namespace
