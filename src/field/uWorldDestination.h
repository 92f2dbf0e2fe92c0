// The story's destinations on the world map's minimap: the destination file "map\map\dest" holds one record a
// line, each with the switch conditions under which it holds and the markers it shows; the last record whose
// conditions all hold gives the markers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace core {
class TDataTextFile;
}

namespace field {

struct TWorldDestination {
    static constexpr int32_t MaxEntries = 8;
    struct TCondition {
        int32_t Switch = 0;
        bool WantedOn = false;
    };
    struct TMarker {
        int32_t X = 0, Y = 0;
    };
    std::array<TCondition, MaxEntries> Conditions{};
    int32_t ConditionCount = 0;
    std::array<TMarker, MaxEntries> Markers{};
    int32_t MarkerCount = 0;
    // The record's line in the file, from 1.
    int32_t Line = 0;
};

// Every line of `lines` not starting with "#" is a record: "switch state*switch state...|x y*x y...", state 1
// wanting the switch on and any other value off. A record keeps its first 8 conditions and its first 8 markers;
// a pair with fewer than two numbers is skipped. Raises EConvertError for a word where a number belongs.
std::vector<TWorldDestination> ReadDestinations(const core::TDataTextFile& lines);

// Whether every condition holds; a switch outside 1..1024 never does.
bool DestinationHolds(const TWorldDestination& d, const std::function<bool(int32_t)>& switchOn);

} // namespace field
