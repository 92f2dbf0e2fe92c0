// Small fixtures of the actor tests: actions given as the lines of a character file, a map of the test's own made
// the current map (a chip set read from chip lines, Lower planes from rows of numbers), and actors on it.
#pragma once

#include "FieldFixture.h"
#include "field/uAct.h"
#include "field/uMapInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fieldtest {

// Reads `actions` (the action blocks of a character file, "/" after each, lines separated by "\n") into the
// actor's scripts, behind the collision line "0" and an empty frame table.
void GiveActions(field::TActionObject& actor, const std::string& actions);

// The chips of the actor tests: 1 open ground, 2 a wall, 3 the upper end of a stair (link 1), 4 its foot (link 2),
// 5 open on its lower half only.
namespace chips {
constexpr int32_t Ground = 1, Wall = 2, StairTop = 3, StairFoot = 4, LowerHalf = 5;
}
const std::vector<std::string>& ActorChipLines();

// A map file with one layer per entry of `lowerRows`, each given by its Lower plane's rows of numbers ("1 1 2");
// the Shadow and Upper planes stay empty.
core::TDataTextFile GridMap(const std::vector<std::vector<std::string>>& lowerRows, bool wrap = false);

// Gives `map` the chip set of ActorChipLines (its frames in `set`, which must outlive the map's use of it) and
// the map file `lines`, and frees its actors.
void Furnish(field::TMapInfo& map, render::TGraphicSet& set, const core::TDataTextFile& lines);

// A field scene of its own as the current map, without the game around it.
class ActorMap : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Use(const core::TDataTextFile& lines) { Furnish(*Map, Set, lines); }
    // A solid walker of class T at (x, y) with a circle of radius 10 about its feet.
    template <typename T = field::TCharaObject> T& Walker(float x, float y) {
        T& a = Map->AddActor<T>();
        a.Position.X = x;
        a.Position.Y = y;
        return a;
    }
    // Moves `a` by `v` as the field's frame does (its marks cleared, then ApplyVelocity) for `frames` frames.
    static void Step(field::TCharaObject& a, core::TVec3 v, int32_t frames = 1);

    render::TGraphicSet Set{"chips"};
    std::unique_ptr<field::TMapInfo> Map;
};

} // namespace fieldtest
