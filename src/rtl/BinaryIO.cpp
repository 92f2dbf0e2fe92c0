/*
 * Moves a cursor over borrowed bytes to decode little-endian fields, and appends the same
 * encodings to a growing vector. Reads check the remaining length before they touch a byte, and
 * the wider fields are built on the narrower ones. Fields carry no tags, so they must be read in
 * the order they were written.
 */
#include "rtl/BinaryIO.h"

#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rtl {

void TRecordReader::Need(size_t n) const {
    // Pos never exceeds the size, so the subtraction cannot wrap, whereas Pos + n could for a huge
    // n.
    if (n > Bytes.size() - Pos) throw EInOutError("Read beyond end of record");
}

uint8_t TRecordReader::ReadU8() {
    Need(1);
    return Bytes[Pos++];
}

uint16_t TRecordReader::ReadU16() {
    Need(2);
    uint16_t v = static_cast<uint16_t>(Bytes[Pos] | (Bytes[Pos + 1] << 8));
    Pos += 2;
    return v;
}

uint32_t TRecordReader::ReadU32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | Bytes[Pos + static_cast<size_t>(i)];
    Pos += 4;
    return v;
}

int64_t TRecordReader::ReadI64() {
    // Two statements fix the order, low half first; if the second read throws, the first four
    // bytes stay consumed.
    uint64_t lo = ReadU32();
    uint64_t hi = ReadU32();
    return static_cast<int64_t>(lo | (hi << 32));
}

float TRecordReader::ReadSingle() {
    return std::bit_cast<float>(ReadU32());
}

std::string TRecordReader::ReadText(size_t n) {
    // A length byte of 9 with n = 4 yields 4 characters; the cursor moves 5 bytes whatever the
    // length.
    size_t len = std::min<size_t>(ReadU8(), n);
    Need(n);
    std::string s(reinterpret_cast<const char*>(Bytes.data() + Pos), len);
    Pos += n;
    return s;
}

std::string TRecordReader::ReadBytes(size_t n) {
    Need(n);
    std::string s(reinterpret_cast<const char*>(Bytes.data() + Pos), n);
    Pos += n;
    return s;
}

void TRecordReader::ReadU8s(std::span<uint8_t> out) {
    Need(out.size());
    std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(Pos), out.size(), out.begin());
    Pos += out.size();
}

void TRecordReader::Skip(size_t n) {
    Need(n);
    Pos += n;
}

void TRecordReader::Seek(size_t pos) {
    // The end itself is allowed, and leaves nothing to read.
    if (pos > Bytes.size()) throw EInOutError("Seek beyond end of record");
    Pos = pos;
}

void TRecordWriter::WriteU16(uint16_t v) {
    WriteU8(static_cast<uint8_t>(v));
    WriteU8(static_cast<uint8_t>(v >> 8));
}

void TRecordWriter::WriteU32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        WriteU8(static_cast<uint8_t>(v >> (8 * i)));
}

void TRecordWriter::WriteI64(int64_t v) {
    WriteU32(static_cast<uint32_t>(v));
    WriteU32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

void TRecordWriter::WriteSingle(float v) {
    WriteU32(std::bit_cast<uint32_t>(v));
}

void TRecordWriter::WriteText(std::string_view s, size_t n) {
    // The length byte holds at most 255, so with n = 300 at least 45 zeros follow; the field takes
    // n + 1 bytes.
    std::string cut = SjisCopyLimited(s, std::min<size_t>(n, 255));
    WriteU8(static_cast<uint8_t>(cut.size()));
    WriteBytes(cut);
    WriteZeros(n - cut.size());
}

void TRecordWriter::WriteBytes(std::string_view s) {
    Bytes.insert(Bytes.end(), s.begin(), s.end());
}

} // namespace rtl
