/*
 * Turns destination lines into records and tests a record against the switches. ReadDestinations
 * splits a line at "|" and passes its fields to ReadPairs, whose callbacks store the numbers in
 * the record's fixed arrays; DestinationHolds then walks only the conditions that were stored.
 * Records keep their file order, which matters to a caller that wants the last match.
 */
#include "field/uWorldDestination.h"

#include "core/uDataTextFile.h"

#include <string>

namespace field {

namespace {

constexpr int32_t FirstSwitch = 1, LastSwitch = 1024;

// Calls `take` with the first two numbers of each "*"-separated pair of `field`, at most MaxEntries times.
template <typename TTake> int32_t ReadPairs(const std::string& field, TTake take) {
    int32_t count = 0;
    for (const std::string& pair : core::SplitString(field, "*")) {
        if (count == TWorldDestination::MaxEntries) break;
        const std::vector<int32_t> n = core::SplitToInts(pair, " ");
        // A skipped pair does not advance count, so the stored entries have no gaps: "5 1*7*9 0"
        // fills entries 0 and 1 and returns 2.
        if (n.size() < 2) continue;
        take(count, n[0], n[1]);
        ++count;
    }
    return count;
}

} // namespace

std::vector<TWorldDestination> ReadDestinations(const core::TDataTextFile& lines) {
    std::vector<TWorldDestination> list;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        if (core::IsCommentLine(line) || line.empty()) continue;
        const std::vector<std::string> fields = core::SplitString(line, "|");
        TWorldDestination d;
        d.Line = i + 1;
        d.ConditionCount = ReadPairs(fields[0], [&d](int32_t k, int32_t s, int32_t state) {
            d.Conditions[size_t(k)] = TWorldDestination::TCondition{s, state == 1};
        });
        if (fields.size() >= 2)
            d.MarkerCount = ReadPairs(fields[1], [&d](int32_t k, int32_t x, int32_t y) {
                d.Markers[size_t(k)] = TWorldDestination::TMarker{x, y};
            });
        list.push_back(d);
    }
    return list;
}

bool DestinationHolds(const TWorldDestination& d, const std::function<bool(int32_t)>& switchOn) {
    for (int32_t k = 0; k < d.ConditionCount; ++k) {
        const TWorldDestination::TCondition& c = d.Conditions[size_t(k)];
        // Checked before the callback runs, so switchOn is only asked about switches in 1..1024.
        if (c.Switch < FirstSwitch || c.Switch > LastSwitch) return false;
        if (switchOn(c.Switch) != c.WantedOn) return false;
    }
    // A record with no conditions gets here at once and so holds in any state.
    return true;
}

} // namespace field
