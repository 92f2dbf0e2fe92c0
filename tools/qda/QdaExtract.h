// The extract command of the qda tool: writes archive entries into a folder as files named by their IDs.
#pragma once

#include "core/QDArc.h"

#include <string>
#include <vector>

namespace qda {

struct TExtractResult {
    int32_t Written = 0;
    // Wanted IDs the archive does not hold.
    std::vector<std::string> Missing;
};

// Writes the `wanted` entries of `archive` into `folder`, or every entry when none is wanted. Entries are found
// as the game finds them.
TExtractResult ExtractEntries(core::TQDASource& archive, const std::string& folder,
                              const std::vector<std::string>& wanted);

} // namespace qda
