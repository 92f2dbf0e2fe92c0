// Reader of "QDA0" archives: read-only files of named entries, optionally byte-pair coded. The same reader
// serves the text archives (".exd"), the sprite archives (".spr") and the music and sound archives.
// Every count, offset and size is checked against the file, so a damaged archive raises EQDAError.
#pragma once

#include "rtl/Exceptions.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

KV_DECLARE_EXCEPTION(EQDAError, rtl::Exception);

constexpr size_t QDAHeaderSize = 256;
constexpr size_t QDAEntrySize = 268;
constexpr size_t QDAIdSize = 256;
// No entry of the game comes near this; a larger claimed size is damage, not data worth allocating for.
constexpr uint32_t MaxQDAEntrySize = 64u << 20;
// Depth of pending bytes the byte-pair expansion keeps.
constexpr size_t BytePairStackSize = 256;

struct TQDAEntry {
    uint32_t Offset = 0;
    uint32_t StoredSize = 0;
    uint32_t FullSize = 0;
    std::string ID;
};

// The directory of an archive: the packed flag of the header and the entries in file order.
struct TQDADirectory {
    uint32_t Packed = 0;
    std::vector<TQDAEntry> Entries;
};

// Random access to the bytes of an archive.
class TQDASource {
public:
    virtual ~TQDASource() = default;
    virtual uint64_t Size() const = 0;
    // Fills `dst` from `offset`; the caller has checked the range against Size().
    virtual void ReadAt(uint64_t offset, std::span<uint8_t> dst) = 0;
};

class TQDAMemorySource : public TQDASource {
public:
    explicit TQDAMemorySource(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    uint64_t Size() const override { return Bytes.size(); }
    void ReadAt(uint64_t offset, std::span<uint8_t> dst) override;

private:
    std::span<const uint8_t> Bytes;
};

// An archive file opened read-only; an archive that cannot be opened raises EInOutError.
class TQDAFileSource : public TQDASource {
public:
    explicit TQDAFileSource(const std::string& fileName);
    ~TQDAFileSource() override;
    TQDAFileSource(const TQDAFileSource&) = delete;
    TQDAFileSource& operator=(const TQDAFileSource&) = delete;
    uint64_t Size() const override { return FileSize; }
    void ReadAt(uint64_t offset, std::span<uint8_t> dst) override;

private:
    std::FILE* File = nullptr;
    uint64_t FileSize = 0;
};

// Bytes 4..7 of the 256-byte header are 'Q' 'D' 'A' '0'.
bool IsQDAHeader(std::span<const uint8_t> header);

// Reads and checks the header and the directory.
TQDADirectory ReadQDADirectory(TQDASource& archive);

// The entry the game reads for `id`: IDs are compared without regard to letter case and the first match
// counts; nullptr when there is none or that entry holds no data (offset 0).
const TQDAEntry* FindQDAEntry(const TQDADirectory& directory, std::string_view id);

// The bytes of entry `id` as FindQDAEntry finds it, expanded.
std::vector<uint8_t> ReadQDAEntry(TQDASource& archive, std::string_view id);
std::vector<uint8_t> ReadQDAEntry(std::span<const uint8_t> archive, std::string_view id);
// The bytes of one directory entry of `archive`.
std::vector<uint8_t> ReadQDAEntryData(TQDASource& archive, const TQDADirectory& directory, const TQDAEntry& entry);

// Opens `fileName` (found regardless of letter case), reads entry `id` and closes the file again.
std::vector<uint8_t> LoadQDAEntry(const std::string& fileName, std::string_view id);
// The archive `fileName` can be read and holds entry `id`.
bool HasQDAEntry(const std::string& fileName, std::string_view id);

// Expands byte-pair coded blocks; the result must be exactly `fullSize` bytes long.
std::vector<uint8_t> ExpandBytePairs(std::span<const uint8_t> packed, uint32_t fullSize);

} // namespace core
