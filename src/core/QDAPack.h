// Writer of "QDA0" archives with optional byte-pair coding. The game only reads archives; the packer exists
// for the tools that build data trees and for the tests that need archives of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace core {

struct TQDAPackEntry {
    std::string ID;
    std::vector<uint8_t> Data;
};

// Byte-pair codes `data` in blocks, in the form ExpandBytePairs reads.
std::vector<uint8_t> PackBytePairs(std::span<const uint8_t> data);

// A whole archive: header, directory and the entries' data in order. An ID must be shorter than 256 bytes
// (EQDAError otherwise).
std::vector<uint8_t> BuildQDAArchive(const std::vector<TQDAPackEntry>& entries, bool packed);

} // namespace core
