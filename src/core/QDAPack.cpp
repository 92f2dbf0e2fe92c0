/*
 * Compresses data by replacing frequent byte pairs with byte values the block does not use, and
 * lays entries out as an archive. PackBytePairs cuts the data into blocks that PackBlock codes
 * independently, each with its own table, length and coded bytes. BuildQDAArchive packs the
 * entries first because the directory, written ahead of the data, needs their stored sizes.
 */
#include "core/QDAPack.h"

#include "core/QDArc.h"
#include "rtl/BinaryIO.h"

#include <algorithm>
#include <array>

namespace core {

namespace {
constexpr size_t BlockSize = 8192;
// Replacing a pair costs up to three table bytes, so rarer pairs are not worth a code.
constexpr uint32_t MinPairCount = 4;
// Keeps the expansion well inside the reader's stack of pending bytes.
constexpr int MaxPairDepth = 64;

// A code whose Left equals itself stands for itself. Pairs cannot look like that, because a new
// code is a byte absent from the block and so differs from both halves.
struct TPairTable {
    std::array<uint8_t, 256> Left{}, Right{};
    TPairTable() {
        for (int c = 0; c < 256; ++c)
            Left[c] = static_cast<uint8_t>(c);
    }
    bool IsLiteral(int c) const { return Left[c] == c; }
};

// Run bytes 128..255 skip 1..128 literals; 0..127 announce 1..128 definitions. An untouched table
// becomes 255, 128, 254: skip 128 codes, define 128 as itself, skip the last 127.
void WriteTable(const TPairTable& t, std::vector<uint8_t>& out) {
    auto define = [&](int c) {
        out.push_back(t.Left[c]);
        if (!t.IsLiteral(c)) out.push_back(t.Right[c]);
    };
    int c = 0;
    while (c < 256) {
        int literals = 0;
        while (c + literals < 256 && literals < 128 && t.IsLiteral(c + literals))
            ++literals;
        if (literals > 0) {
            // A skip is always followed by one definition unless it reaches the end of the table.
            out.push_back(static_cast<uint8_t>(127 + literals));
            c += literals;
            if (c < 256) define(c++);
            continue;
        }
        int pairs = 0;
        while (c + pairs < 256 && pairs < 128 && !t.IsLiteral(c + pairs))
            ++pairs;
        out.push_back(static_cast<uint8_t>(pairs - 1));
        for (int i = 0; i < pairs; ++i)
            define(c++);
    }
}

void PackBlock(std::span<const uint8_t> input, std::vector<uint8_t>& out) {
    std::vector<uint8_t> buf(input.begin(), input.end());
    TPairTable table;
    std::array<bool, 256> used{};
    std::array<int, 256> depth{};
    for (uint8_t b : buf)
        used[b] = true;
    std::vector<uint32_t> counts(65536, 0);

    for (;;) {
        int code = 0;
        // A code stays used even after its byte has vanished from buf, since pairs in the table
        // may still refer to it.
        while (code < 256 && used[code])
            ++code;
        if (code == 256 || buf.size() < 2) break;

        for (size_t i = 0; i + 1 < buf.size(); ++i)
            ++counts[buf[i] << 8 | buf[i + 1]];
        uint32_t best = 0, bestCount = MinPairCount - 1;
        for (size_t i = 0; i + 1 < buf.size(); ++i) {
            uint32_t pair = buf[i] << 8 | buf[i + 1];
            // The strict comparison lets the pair met first win a tie. Pairs whose halves are
            // already nested to the limit are passed over.
            if (counts[pair] > bestCount && std::max(depth[buf[i]], depth[buf[i + 1]]) < MaxPairDepth) {
                best = pair;
                bestCount = counts[pair];
            }
        }
        // Clears just the counters touched above, which is cheaper than wiping 65536. It has to
        // run before buf is rewritten, or other pairs would be cleared.
        for (size_t i = 0; i + 1 < buf.size(); ++i)
            counts[buf[i] << 8 | buf[i + 1]] = 0;
        if (bestCount < MinPairCount) break;

        uint8_t a = static_cast<uint8_t>(best >> 8), b = static_cast<uint8_t>(best);
        size_t w = 0;
        // Rewrites in place: w cannot overtake i, as two bytes read become one written. Matches do
        // not overlap, so "aaa" becomes the code and one "a".
        for (size_t i = 0; i < buf.size();) {
            if (i + 1 < buf.size() && buf[i] == a && buf[i + 1] == b) {
                buf[w++] = static_cast<uint8_t>(code);
                i += 2;
            } else {
                buf[w++] = buf[i++];
            }
        }
        buf.resize(w);
        table.Left[code] = a;
        table.Right[code] = b;
        depth[code] = std::max(depth[a], depth[b]) + 1;
        used[code] = true;
    }

    WriteTable(table, out);
    uint32_t n = static_cast<uint32_t>(buf.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
    out.insert(out.end(), buf.begin(), buf.end());
}
} // namespace

std::vector<uint8_t> PackBytePairs(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    for (size_t pos = 0; pos < data.size(); pos += BlockSize)
        PackBlock(data.subspan(pos, std::min(BlockSize, data.size() - pos)), out);
    return out;
}

std::vector<uint8_t> BuildQDAArchive(const std::vector<TQDAPackEntry>& entries, bool packed) {
    std::vector<std::vector<uint8_t>> stored;
    for (const auto& e : entries) {
        // The limit leaves room for at least one zero byte after the ID, which ends it for the
        // reader.
        if (e.ID.size() >= QDAIdSize) throw EQDAError("QDA entry ID longer than 255 bytes: " + e.ID);
        stored.push_back(packed ? PackBytePairs(e.Data) : e.Data);
    }

    rtl::TRecordWriter w;
    w.WriteU32(packed ? 1 : 0);
    w.WriteBytes("QDA0");
    w.WriteU32(static_cast<uint32_t>(entries.size()));
    w.WriteZeros(QDAHeaderSize - 12);
    // Data starts right behind the directory: two entries give 256 + 2 * 268 = 792.
    uint64_t offset = QDAHeaderSize + QDAEntrySize * entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Tested in 64 bits before the casts, which would otherwise cut the offset or size to 32
        // bits.
        if (offset + stored[i].size() > UINT32_MAX) throw EQDAError("QDA archive larger than 4 GiB");
        w.WriteU32(static_cast<uint32_t>(offset));
        w.WriteU32(static_cast<uint32_t>(stored[i].size()));
        w.WriteU32(static_cast<uint32_t>(entries[i].Data.size()));
        w.WriteBytes(entries[i].ID);
        w.WriteZeros(QDAIdSize - entries[i].ID.size());
        offset += stored[i].size();
    }
    for (const auto& s : stored)
        w.Bytes.insert(w.Bytes.end(), s.begin(), s.end());
    return std::move(w.Bytes);
}

} // namespace core
