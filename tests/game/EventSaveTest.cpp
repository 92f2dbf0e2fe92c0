// A game saved in the demo town while its events walk: the event records' page bytes, and a load that puts the
// events back where they stood with their walk orders and chooses their pages again.
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class EventSave : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start(nullptr, 11);
        PlayInfo->NewGame();
    }
    field::TMapInfo& Map() const { return *PlayInfo->Map; }
    // The record of event n in the slot's bytes: the records after the player's, each followed by one record per
    // walk order it keeps.
    static size_t EventRecord(const std::string& bytes, int32_t n) {
        size_t at = 38 * SaveRecordSize;
        for (;;) {
            const size_t walks = uint8_t(bytes[at + 182]) | uint8_t(bytes[at + 183]) << 8;
            at += (1 + walks) * SaveRecordSize;
            if (at >= bytes.size()) return 0;
            if ((uint8_t(bytes[at + 172]) | uint8_t(bytes[at + 173]) << 8) == n) return at;
        }
    }
    static int32_t U16(const std::string& bytes, size_t at) { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; }
};

TEST_F(EventSave, EventsComeBackWhereTheyWalkedWithTheirOrdersAndTheirPagesChosenAgain) {
    StepFrames(150);
    field::TEventObject& walker = *Map().Events[1];
    ASSERT_GT(walker.Page()->RoutePosition, 0) << "on her round";
    // The villager walks orders of a script.
    field::TEventObject& villager = *Map().Events[6];
    villager.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&villager, 2, 40));
    villager.ScriptedWalk = true;
    StepFrames(5);
    struct TSaved {
        float X, Y;
        int32_t Page;
    };
    std::vector<TSaved> saved;
    for (int32_t n = 1; n <= 6; ++n)
        saved.push_back({Map().Events[n]->Position.X, Map().Events[n]->Position.Y, Map().Events[n]->ActivePage});
    const int32_t route = walker.Page()->RoutePosition;
    ASSERT_TRUE(SaveGame(1));

    // Bytes 174 to 179: the page count, the route position of the page in force, the page and the object flag.
    const std::string bytes = Tree.Read("save/save1.dat");
    struct TBytes {
        int32_t Event, PageCount, Route, Page, Object;
    };
    for (const TBytes& e :
         {TBytes{1, 1, route, 1, 0}, TBytes{4, 2, 0, 1, 1}, TBytes{5, 1, 0, 0, 0}, TBytes{6, 2, 0, 1, 0}}) {
        const size_t at = EventRecord(bytes, e.Event);
        ASSERT_NE(at, 0u) << e.Event;
        EXPECT_EQ((std::array{U16(bytes, at + 174), U16(bytes, at + 176), int32_t(uint8_t(bytes[at + 178])),
                              int32_t(uint8_t(bytes[at + 179]))}),
                  (std::array{e.PageCount, e.Route, e.Page, e.Object}))
            << "event " << e.Event;
    }
    EXPECT_EQ(U16(bytes, 38 * SaveRecordSize + 174), 0) << "the player's are 0";
    EXPECT_EQ(uint8_t(bytes[38 * SaveRecordSize + 178]), 0);

    StepFrames(60);
    ASSERT_TRUE(LoadGame(1));
    for (int32_t n = 1; n <= 6; ++n) {
        const field::TEventObject& e = *Map().Events[n];
        EXPECT_EQ((std::array{e.Position.X, e.Position.Y}), (std::array{saved[n - 1].X, saved[n - 1].Y})) << n;
        EXPECT_EQ(e.ActivePage, saved[n - 1].Page) << "chosen again by the first pass: " << n;
    }
    field::TEventObject& back = *Map().Events[6];
    ASSERT_EQ(back.WalkQueue.size(), 1u);
    EXPECT_TRUE(back.ScriptedWalk) << "its orders are walked again";
    EXPECT_EQ(Map().RunningEvent, 0) << "no script runs after a load";
    const float y = back.Position.Y;
    StepFrames(3);
    EXPECT_GT(back.Position.Y, y) << "on with its walk";
}

} // namespace
