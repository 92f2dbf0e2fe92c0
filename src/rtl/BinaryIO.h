// Little-endian record reading and writing, field by field. A read past the end raises EInOutError, so a
// short or damaged file is an error and never a read of foreign memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TRecordReader {
public:
    explicit TRecordReader(std::span<const uint8_t> bytes) : Bytes(bytes) {}

    uint8_t ReadU8();
    int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
    uint16_t ReadU16();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    int64_t ReadI64();
    float ReadSingle();
    bool ReadBool() { return ReadU8() != 0; }
    // Text[n]: one length byte, then n bytes; the length is clamped to n.
    std::string ReadText(size_t n);
    std::string ReadBytes(size_t n);
    // Fills a run of byte fields.
    void ReadU8s(std::span<uint8_t> out);
    void Skip(size_t n);

    size_t Position() const { return Pos; }
    void Seek(size_t pos);
    size_t Size() const { return Bytes.size(); }
    size_t Remaining() const { return Bytes.size() - Pos; }

private:
    void Need(size_t n) const;

    std::span<const uint8_t> Bytes;
    size_t Pos = 0;
};

class TRecordWriter {
public:
    void WriteU8(uint8_t v) { Bytes.push_back(v); }
    void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
    void WriteU16(uint16_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteI64(int64_t v);
    void WriteSingle(float v);
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    // Text[n]: the text is cut to n bytes on a character boundary and padded with zeros.
    void WriteText(std::string_view s, size_t n);
    void WriteBytes(std::string_view s);
    void WriteU8s(std::span<const uint8_t> bytes) { Bytes.insert(Bytes.end(), bytes.begin(), bytes.end()); }
    void WriteZeros(size_t n) { Bytes.insert(Bytes.end(), n, 0); }

    size_t Position() const { return Bytes.size(); }
    std::vector<uint8_t> Bytes;
};

} // namespace rtl
