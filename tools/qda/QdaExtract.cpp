#include "QdaExtract.h"

#include "platform/system/Files.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <cstdio>

namespace qda {

namespace {
// An ID is a plain name: one that would name a folder or leave the target is not written.
bool Write(core::TQDASource& archive, const core::TQDADirectory& dir, const core::TQDAEntry& e,
           const std::string& folder) {
    if (!platform::IsSafeRelativeName(e.ID) || e.ID.find_first_of("/\\") != std::string::npos) {
        std::fprintf(stderr, "qda: skipping unsafe entry name '%s'\n", rtl::SjisToUtf8(e.ID).c_str());
        return false;
    }
    std::vector<uint8_t> data = core::ReadQDAEntryData(archive, dir, e);
    if (!platform::WriteFileAtomic(folder + "/" + e.ID, data)) throw rtl::EInOutError("cannot write " + e.ID);
    return true;
}
} // namespace

TExtractResult ExtractEntries(core::TQDASource& archive, const std::string& folder,
                              const std::vector<std::string>& wanted) {
    TExtractResult result;
    core::TQDADirectory dir = core::ReadQDADirectory(archive);
    platform::ForceDirectories(folder);
    if (wanted.empty()) {
        // Only the entries the game can reach: a later entry of an equal ID is never read.
        for (const auto& e : dir.Entries)
            if (core::FindQDAEntry(dir, e.ID) == &e && Write(archive, dir, e, folder)) ++result.Written;
        return result;
    }
    for (const auto& id : wanted) {
        const core::TQDAEntry* e = core::FindQDAEntry(dir, id);
        if (!e)
            result.Missing.push_back(id);
        else if (Write(archive, dir, *e, folder))
            ++result.Written;
    }
    return result;
}

} // namespace qda
