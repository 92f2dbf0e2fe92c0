/*
 * Finds named entries in an archive and returns their bytes, working through TQDASource so that
 * memory and files share one path. ReadQDADirectory checks the header and loads the directory,
 * FindQDAEntry picks an entry, and ReadQDAEntryData fetches it and, if the archive is packed,
 * passes it to ExpandBytePairs. The directory is read anew for each lookup; nothing is cached.
 * Sizes are checked before the buffers they determine are allocated.
 */
#include "core/QDArc.h"

#include "platform/system/Files.h"
#include "rtl/BinaryIO.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace core {

void TQDAMemorySource::ReadAt(uint64_t offset, std::span<uint8_t> dst) {
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (dst.empty()) return;
    std::memcpy(dst.data(), Bytes.data() + offset, dst.size());
}

TQDAFileSource::TQDAFileSource(const std::string& fileName) {
    auto path = platform::ResolvePath(fileName);
    if (path) File = std::fopen(path->c_str(), "rb");
    if (!File) throw rtl::EInOutError("Cannot open file \"" + fileName + "\"");
    // If the size cannot be found FileSize stays 0, and ReadQDADirectory then rejects the archive
    // as too short for a header.
    if (std::fseek(File, 0, SEEK_END) == 0) {
        long size = std::ftell(File);
        if (size > 0) FileSize = static_cast<uint64_t>(size);
    }
}

TQDAFileSource::~TQDAFileSource() {
    if (File) std::fclose(File);
}

void TQDAFileSource::ReadAt(uint64_t offset, std::span<uint8_t> dst) {
    if (dst.empty()) return;
    if (std::fseek(File, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(dst.data(), 1, dst.size(), File) != dst.size())
        throw rtl::EInOutError("Read error");
}

bool IsQDAHeader(std::span<const uint8_t> header) {
    // The first four bytes are not tested; they hold the packed flag.
    return header.size() >= 8 && header[4] == 'Q' && header[5] == 'D' && header[6] == 'A' && header[7] == '0';
}

namespace {
[[noreturn]] void Damaged(const std::string& what) {
    throw EQDAError("QDA archive damaged: " + what);
}

void CheckRange(const TQDASource& archive, uint64_t offset, uint64_t size, const std::string& id) {
    // Subtracting after the first test avoids the sum offset + size, so a huge value cannot wrap
    // around and pass.
    if (offset > archive.Size() || size > archive.Size() - offset)
        Damaged("entry '" + id + "' lies beyond the end of the file");
}
} // namespace

TQDADirectory ReadQDADirectory(TQDASource& archive) {
    std::array<uint8_t, QDAHeaderSize> header{};
    if (archive.Size() < QDAHeaderSize) throw EQDAError(rtl::SJ("Quadruple D Archiveの扱えるデータではありません"));
    archive.ReadAt(0, header);
    if (!IsQDAHeader(header)) throw EQDAError(rtl::SJ("Quadruple D Archiveの扱えるデータではありません"));

    rtl::TRecordReader h(header);
    TQDADirectory dir;
    dir.Packed = h.ReadU32();
    h.Skip(4);
    uint32_t count = h.ReadU32();
    // Dividing the space left by the entry size bounds count before anything is allocated: a file
    // of 1000 bytes has room for (1000 - 256) / 268 = 2 entries.
    if (count > (archive.Size() - QDAHeaderSize) / QDAEntrySize) Damaged("directory runs past the end of the file");

    std::vector<uint8_t> raw(static_cast<size_t>(count) * QDAEntrySize);
    archive.ReadAt(QDAHeaderSize, raw);
    rtl::TRecordReader r(raw);
    dir.Entries.resize(count);
    for (auto& e : dir.Entries) {
        e.Offset = r.ReadU32();
        e.StoredSize = r.ReadU32();
        e.FullSize = r.ReadU32();
        std::string id = r.ReadBytes(QDAIdSize);
        // The ID ends at the first zero byte; without one, find returns npos and the whole field
        // is kept.
        e.ID = id.substr(0, id.find('\0'));
    }
    return dir;
}

std::vector<uint8_t> ReadQDAEntryData(TQDASource& archive, const TQDADirectory& directory, const TQDAEntry& e) {
    if (e.FullSize > MaxQDAEntrySize) Damaged("entry '" + e.ID + "' claims " + std::to_string(e.FullSize) + " bytes");
    if (directory.Packed != 1) {
        // Stored as is: FullSize bytes, whatever the stored size says.
        CheckRange(archive, e.Offset, e.FullSize, e.ID);
        std::vector<uint8_t> data(e.FullSize);
        archive.ReadAt(e.Offset, data);
        return data;
    }
    // In a packed archive the range check uses the stored size, while FullSize is the length the
    // expansion must reach.
    CheckRange(archive, e.Offset, e.StoredSize, e.ID);
    std::vector<uint8_t> packed(e.StoredSize);
    archive.ReadAt(e.Offset, packed);
    return ExpandBytePairs(packed, e.FullSize);
}

const TQDAEntry* FindQDAEntry(const TQDADirectory& directory, std::string_view id) {
    const std::string wanted = rtl::SjisLowerCase(id);
    auto it = std::find_if(directory.Entries.begin(), directory.Entries.end(),
                           [&](const TQDAEntry& e) { return rtl::SjisLowerCase(e.ID) == wanted; });
    // Judges the first match alone: if its offset is 0 the result is nullptr, even if a later
    // entry has the same ID.
    if (it == directory.Entries.end() || it->Offset == 0) return nullptr;
    return &*it;
}

std::vector<uint8_t> ReadQDAEntry(TQDASource& archive, std::string_view id) {
    TQDADirectory dir = ReadQDADirectory(archive);
    const TQDAEntry* entry = FindQDAEntry(dir, id);
    if (!entry)
        throw EQDAError(rtl::SJ("アーカイブ内には指定されたID '") + std::string(id) +
                        rtl::SJ("' を持つデータが見つかりません"));
    return ReadQDAEntryData(archive, dir, *entry);
}

std::vector<uint8_t> ReadQDAEntry(std::span<const uint8_t> archive, std::string_view id) {
    // The source merely views the caller's bytes, which must stay alive until the entry has been
    // copied out.
    TQDAMemorySource source(archive);
    return ReadQDAEntry(source, id);
}

std::vector<uint8_t> LoadQDAEntry(const std::string& fileName, std::string_view id) {
    TQDAFileSource source(fileName);
    return ReadQDAEntry(source, id);
}

bool HasQDAEntry(const std::string& fileName, std::string_view id) {
    try {
        TQDAFileSource source(fileName);
        // Reads the directory but not the entry's data, so true does not promise that the entry
        // will expand without error.
        return FindQDAEntry(ReadQDADirectory(source), id) != nullptr;
    } catch (const rtl::Exception&) {
        return false;
    }
}

// Goes through the blocks one after another, rebuilding the pair table for each, and appends the
// expanded bytes to one result. Empty input is valid just when fullSize is 0.
std::vector<uint8_t> ExpandBytePairs(std::span<const uint8_t> packed, uint32_t fullSize) {
    if (fullSize > MaxQDAEntrySize) Damaged("entry claims " + std::to_string(fullSize) + " bytes");
    std::vector<uint8_t> out;
    // The reservation is also bounded by the packed length, so a few bytes claiming 64 MiB do not
    // reserve that much up front.
    out.reserve(std::min<size_t>(fullSize, packed.size() * 4 + 4096));
    std::array<uint8_t, 256> left{}, right{};
    std::array<uint8_t, BytePairStackSize> stack{};
    size_t pos = 0;
    auto next = [&]() -> uint8_t {
        if (pos >= packed.size()) Damaged("pair table ends early");
        return packed[pos++];
    };

    while (pos < packed.size()) {
        for (int c = 0; c < 256; ++c)
            left[c] = static_cast<uint8_t>(c);
        // The pair table, as runs: a count above 127 skips literal codes, else count + 1 definitions follow.
        int code = 0;
        for (;;) {
            int count = next();
            if (count > 127) {
                // A count of 192 skips 65 codes. Setting count to 0 then makes the loop below read
                // the single definition that follows a skip.
                code += count - 127;
                count = 0;
            }
            if (code > 256) Damaged("pair table runs past 256 codes");
            // A skip may land exactly on 256; no definition follows it then.
            if (code == 256) break;
            if (code + count + 1 > 256) Damaged("pair table runs past 256 codes");
            for (int i = 0; i <= count; ++i, ++code) {
                left[code] = next();
                if (left[code] != code) right[code] = next();
            }
            if (code == 256) break;
        }

        if (packed.size() - pos < 4) Damaged("block length missing");
        // Little-endian number of coded bytes in this block, not of the bytes they expand to.
        uint32_t length = static_cast<uint32_t>(packed[pos]) | static_cast<uint32_t>(packed[pos + 1]) << 8 |
                          static_cast<uint32_t>(packed[pos + 2]) << 16 | static_cast<uint32_t>(packed[pos + 3]) << 24;
        pos += 4;
        if (length > packed.size() - pos) Damaged("block runs past the stored bytes");
        size_t end = pos + length;

        size_t depth = 0;
        for (;;) {
            uint8_t c;
            if (depth > 0)
                c = stack[--depth];
            else if (pos < end)
                c = packed[pos++];
            else
                break;
            if (left[c] == c) {
                if (out.size() >= fullSize) Damaged("entry expands past its size");
                out.push_back(c);
            } else {
                // A pair refers to itself only through ever deeper nesting; the stack bound ends it.
                if (depth + 2 > stack.size()) Damaged("byte pairs nest too deeply");
                // The right half goes on first so that the left half is popped first: if code 200
                // stands for 65 and 66, the output is 65, 66.
                stack[depth++] = right[c];
                stack[depth++] = left[c];
            }
        }
    }
    if (out.size() != fullSize)
        Damaged("entry expands to " + std::to_string(out.size()) + " bytes, not " + std::to_string(fullSize));
    return out;
}

} // namespace core
