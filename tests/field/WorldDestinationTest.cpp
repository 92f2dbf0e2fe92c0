// The destination file of the world map: records by line with their conditions and markers, the bounds every
// count and switch number keeps, and which records hold.
#include "core/uDataTextFile.h"
#include "field/uWorldDestination.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using field::TWorldDestination;

std::vector<TWorldDestination> Read(const std::string& text) {
    return field::ReadDestinations(core::TDataTextFile(text));
}

// `on` lists the switches that are on; any other number reads as off, so an empty set means that
// all are off.
bool Holds(const TWorldDestination& d, std::set<int32_t> on) {
    return field::DestinationHolds(d, [&](int32_t s) { return on.count(s) != 0; });
}

} // namespace

TEST(WorldDestinations, EachLineNotACommentIsARecordOfConditionsAndMarkers) {
    const auto list = Read("# the story\n"
                           "30 1*31 0|114 118*190 170\n"
                           "\n"
                           "32 2\n"
                           "33 1|\n");
    ASSERT_EQ(list.size(), 3u) << "the empty line is no record";
    EXPECT_EQ(list[0].Line, 2);
    ASSERT_EQ(list[0].ConditionCount, 2);
    EXPECT_EQ(list[0].Conditions[0].Switch, 30);
    EXPECT_TRUE(list[0].Conditions[0].WantedOn);
    EXPECT_FALSE(list[0].Conditions[1].WantedOn);
    ASSERT_EQ(list[0].MarkerCount, 2);
    EXPECT_EQ(list[0].Markers[1].X, 190);
    EXPECT_EQ(list[0].Markers[1].Y, 170);
    EXPECT_EQ(list[1].Line, 4);
    EXPECT_FALSE(list[1].Conditions[0].WantedOn) << "any state but 1 wants the switch off";
    EXPECT_EQ(list[1].MarkerCount, 0);
    EXPECT_EQ(list[2].MarkerCount, 0) << "an empty marker field";
}

TEST(WorldDestinations, ARecordKeepsItsFirstEightConditionsAndMarkersAndSkipsShortPairs) {
    std::string conditions, markers;
    for (int32_t k = 1; k <= 10; ++k) {
        conditions += (k > 1 ? "*" : "") + std::to_string(k) + " 1";
        markers += (k > 1 ? "*" : "") + std::to_string(k) + " " + std::to_string(k + 100);
    }
    // In the second line the lone 7 and 5 are dropped without using up a place, so the pair of
    // switch 8 becomes condition 0.
    const auto list = Read(conditions + "|" + markers + "\n7*8 1|5*6 7\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ConditionCount, 8);
    EXPECT_EQ(list[0].Conditions[7].Switch, 8);
    EXPECT_EQ(list[0].MarkerCount, 8);
    EXPECT_EQ(list[0].Markers[7].Y, 108);
    // Conditions 9 and 10 want their switches on and the set leaves them off, so the record could
    // not hold if they had been kept.
    EXPECT_TRUE(Holds(list[0], {1, 2, 3, 4, 5, 6, 7, 8})) << "switches 9 and 10 are not asked";
    EXPECT_EQ(list[1].ConditionCount, 1) << "a pair of one number is skipped";
    EXPECT_EQ(list[1].Conditions[0].Switch, 8);
    EXPECT_EQ(list[1].MarkerCount, 1);
    // A pair that is too short is skipped, but text where a number belongs raises an error.
    EXPECT_THROW(Read("5 x|1 2\n"), rtl::EConvertError);
}

// A record without conditions holds. Switches run from 1 to 1024, and a condition outside that
// range fails the record whatever it wants: "0 0" and "1025 0" fail although those switches read
// as off, and "2000 1" fails although 2000 is on.
TEST(WorldDestinations, ARecordHoldsWhenEverySwitchIsAsWantedAndNeverOutsideTheSwitches) {
    struct Case {
        const char* Line;
        std::set<int32_t> On;
        bool Holds;
    };
    const Case cases[] = {
        {"5 1*6 0", {5}, true},   {"5 1*6 0", {5, 6}, false}, {"5 1*6 0", {}, false}, {"|1 1", {}, true},
        {"1024 1", {1024}, true}, {"1 1", {1}, true},         {"0 0", {}, false},     {"1025 0", {}, false},
        {"-3 0", {}, false},      {"2000 1", {2000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const auto list = Read(std::string(c.Line) + "\n");
        // A number out of range does not drop the record on reading; it counts only when the
        // record is asked whether it holds.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(Holds(list[0], c.On), c.Holds);
    }
}
