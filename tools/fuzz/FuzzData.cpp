// Fuzz target: the first byte picks the reader, the rest is its input. Readers may reject input with the
// game's exceptions; anything else (a crash, a sanitizer report, a hang, a huge allocation) is a finding.
#include "core/QDAPack.h"
#include "core/QDArc.h"
#include "core/uDataTextFile.h"
#include "game/uDataTables.h"
#include "rtl/Exceptions.h"

#include <cstdlib>
#include <memory>

namespace {
void Archive(std::span<const uint8_t> data) {
    core::TQDAMemorySource source(data);
    core::TQDADirectory dir = core::ReadQDADirectory(source);
    for (const auto& e : dir.Entries) {
        try {
            core::ReadQDAEntryData(source, dir, e);
        } catch (const core::EQDAError&) {
        }
    }
    if (!dir.Entries.empty()) core::ReadQDAEntry(source, dir.Entries.back().ID);
}

void Expand(std::span<const uint8_t> data) {
    if (data.size() < 3) return;
    // A claimed size near the real one, so that well-formed blocks get past the size check now and then.
    uint32_t fullSize = static_cast<uint32_t>(data[0] | data[1] << 8);
    core::ExpandBytePairs(data.subspan(2), fullSize);
}

void RoundTrip(std::span<const uint8_t> data) {
    std::vector<uint8_t> packed = core::PackBytePairs(data);
    if (core::ExpandBytePairs(packed, static_cast<uint32_t>(data.size())) !=
        std::vector<uint8_t>(data.begin(), data.end()))
        std::abort();
}

void Tables(std::span<const uint8_t> data) {
    core::TDataTextFile lines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    auto tables = std::make_unique<game::TDataTables>();
    using Reader = void (game::TDataTables::*)(const core::TDataTextFile&);
    for (Reader read : {&game::TDataTables::ReadItems, &game::TDataTables::ReadMagic, &game::TDataTables::ReadSkills,
                        &game::TDataTables::ReadCharacters, &game::TDataTables::ReadEnemyParties,
                        &game::TDataTables::ReadEnemyTable}) {
        try {
            ((*tables).*read)(lines);
        } catch (const rtl::Exception&) {
        }
    }
    for (const auto& line : lines) {
        for (const auto& field : core::SplitString(line, "|")) {
            try {
                core::SplitToInts(field, " ");
            } catch (const rtl::EConvertError&) {
            }
            try {
                core::SplitToFloats(field, "*");
            } catch (const rtl::EConvertError&) {
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    std::span<const uint8_t> data(bytes + 1, size - 1);
    try {
        switch (bytes[0] % 4) {
        case 0:
            Archive(data);
            break;
        case 1:
            Expand(data);
            break;
        case 2:
            RoundTrip(data);
            break;
        default:
            Tables(data);
            break;
        }
    } catch (const rtl::Exception&) {
    }
    return 0;
}
