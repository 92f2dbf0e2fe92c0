// When a battle is decided: the living fighters of the party and enemy slots, the rule that the battle is not
// won by defeating every enemy and the battle type that is never lost; the root object's result and end
// request are the set-up's to write.
#include "BattleFixture.h"

#include "game/uPlayInfo.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

class BattleEnd : public kvtest::TBattleFixture {};

// A side's slots: 'a' a living fighter, 'd' a dead one, '.' empty.
struct TBattleEndCase {
    const char* What;
    const char* Party;
    const char* Enemies;
    uint8_t NoKillVictory;
    int32_t BattleType;
    uint8_t Over, Result;
};

} // namespace

TEST_F(BattleEnd, TheBattleIsDecidedByTheLivingFightersOfItsSlots) {
    const TBattleEndCase cases[] = {
        {"both sides live", "a...", "da", 0, 0, 0, 0},
        {"every enemy down", "ad..", "dd", 0, 0, 1, 1},
        {"no enemy at all", "a...", "", 0, 0, 1, 1},
        {"the party down", "dd.d", "a", 0, 0, 1, 2},
        {"both down at once is lost", "d...", "d", 0, 0, 1, 2},
        {"no victory by defeat", "a...", "d", 1, 0, 0, 0},
        {"no victory by defeat, the party down", "d...", "d", 1, 0, 1, 2},
        {"type 14, the party down", "dddd", "a", 0, 14, 0, 0},
        {"type 14, both down", "d...", "d", 0, 14, 1, 1},
        {"type 13, the party down", "d...", "a", 0, 13, 1, 2},
    };
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 100)}));
    game::PlayInfo->LastBattleResult = 7;
    game::PlayInfo->BattleEndRequest = 0;
    for (const TBattleEndCase& c : cases) {
        Battle->Players.Fill(nullptr);
        Battle->Enemies.Fill(nullptr);
        auto fill = [&](const char* slots, int32_t team) {
            for (int32_t i = 0; slots[i]; ++i) {
                if (slots[i] == '.') continue;
                core::TVitalBlock v;
                v.MaxHP = v.HP = 10;
                kvtest::TTestFighter& f = Fighter(script, v, team, i + 1);
                f.Alive = slots[i] == 'a';
            }
        };
        fill(c.Party, 1);
        fill(c.Enemies, 2);
        Battle->NoKillVictory = c.NoKillVictory;
        Battle->Request.BattleType = c.BattleType;
        Battle->Over = 1 - c.Over;
        Battle->OverFrames = 33;
        Battle->Result = 0;
        EXPECT_EQ(Battle->CheckBattleEnd(), c.Over) << c.What;
        EXPECT_EQ(Battle->Over, c.Over) << c.What;
        EXPECT_EQ(Battle->Result, c.Result) << c.What;
        EXPECT_EQ(Battle->OverFrames, c.Over ? 0 : 33) << c.What;
    }
    EXPECT_EQ(game::PlayInfo->LastBattleResult, 7);
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 0);
}

TEST_F(BattleEnd, TheLastEnemysDeathDecidesTheBattle) {
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 100)}));
    core::TVitalBlock v;
    v.MaxHP = v.HP = 10;
    Fighter(script, v, 1, 1);
    kvtest::TTestFighter& first = Fighter(script, v, 2, 1);
    kvtest::TTestFighter& second = Fighter(script, v, 2, 2);
    first.AddHP(-10, false);
    EXPECT_EQ(Battle->Over, 0);
    second.AddHP(-10, false);
    EXPECT_EQ(Battle->Over, 1);
    EXPECT_EQ(Battle->Result, 1);
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 0) << "the end request is the result screen's";
}
