/*
 * Turns a surface into PNG bytes and back, with zlib doing the compression and the checksums.
 * Encoding filters the rows into one buffer, packs it as a single zlib stream and wraps that in
 * chunks; decoding walks the chunks, joins the image data, unpacks it and undoes each row's filter
 * from the bytes already restored. Pixels are ARGB words in the surface but R, G, B, A bytes in
 * the picture, so both directions reorder the channels. The file functions only add reading and
 * writing around the two in-memory ones.
 */
#include "platform/gfx/Png.h"

#include "rtl/Exceptions.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::gfx {

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int32_t MaxSide = 16384;

[[noreturn]] void Fail(const std::string& why) {
    throw rtl::EDataError("PNG picture: " + why);
}

// Most significant byte first, the order PNG uses for lengths, sizes and checksums, whatever the
// processor's own order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The length field counts the data alone, while the checksum covers type and data; start is
// therefore taken after the length has been written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutU32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Picks whichever of left, above and above-left lies nearest to a + b - c, ties going to a, then
// b. With a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
// returned.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

} // namespace

std::vector<uint8_t> EncodePng(const Surface& surface, bool withAlpha) {
    const size_t channels = withAlpha ? 4 : 3, rowBytes = size_t(surface.Width) * channels;
    // Every row with the "sub" filter: flat areas of synthetic frames then compress to almost nothing.
    std::vector<uint8_t> raw;
    // One byte more per row for the filter type in front of its pixels.
    raw.reserve((rowBytes + 1) * size_t(surface.Height));
    for (int32_t y = 0; y < surface.Height; ++y) {
        raw.push_back(1);
        // Starts at zero again in every row, as the decoder takes the bytes left of a row's first
        // pixel to be 0.
        uint8_t previous[4] = {0, 0, 0, 0};
        for (int32_t x = 0; x < surface.Width; ++x) {
            const uint32_t c = surface.At(x, y);
            const uint8_t px[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
            // Differences wrap modulo 256: 10 after 250 is stored as 16, and 250 + 16 wraps back
            // to 10 when decoded.
            for (size_t k = 0; k < channels; ++k)
                raw.push_back(uint8_t(px[k] - previous[k]));
            std::memcpy(previous, px, 4);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // Replaces packedSize with the bytes really used; the vector keeps its larger bound, so the
    // data chunk must be written with packedSize.
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw rtl::EInOutError("PNG picture: compression failed");

    std::vector<uint8_t> out(Signature, Signature + 8);
    uint8_t header[13];
    const uint32_t w = uint32_t(surface.Width), h = uint32_t(surface.Height);
    for (int i = 0; i < 4; ++i)
        header[i] = uint8_t(w >> (24 - 8 * i)), header[4 + i] = uint8_t(h >> (24 - 8 * i));
    header[8] = 8;
    header[9] = withAlpha ? 6 : 2;
    header[10] = header[11] = header[12] = 0;
    PutChunk(out, "IHDR", header, sizeof header);
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

void WritePng(const std::string& path, const Surface& surface, bool withAlpha) {
    const std::vector<uint8_t> bytes = EncodePng(surface, withAlpha);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw rtl::EInOutError("cannot write " + path);
}

Surface DecodePng(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0) Fail("bad signature");
    size_t pos = 8;
    int32_t width = 0, height = 0;
    size_t channels = 0;
    std::vector<uint8_t> packed;
    bool ended = false;
    while (!ended) {
        // Twelve bytes are the length, type and checksum around a chunk's data. pos never passes
        // the end, so the subtraction cannot wrap.
        if (bytes.size() - pos < 12) Fail("truncated chunk");
        const uint32_t size = GetU32(&bytes[pos]);
        if (size > bytes.size() - pos - 12) Fail("truncated chunk");
        const uint8_t* type = &bytes[pos + 4];
        const uint8_t* data = type + 4;
        if (GetU32(data + size) != uint32_t(crc32(0, type, uInt(size + 4)))) Fail("chunk checksum mismatch");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (size != 13) Fail("bad header");
            width = int32_t(GetU32(data));
            height = int32_t(GetU32(data + 4));
            // Sizes from 2^31 up turn negative in the conversion and are refused here too. The
            // upper limit keeps the raw buffer to about 1 GiB.
            if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) Fail("bad size");
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                Fail("only 8-bit RGB or RGBA pictures without interlacing are read");
            channels = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Image data may be split over several chunks; together they form one zlib stream, so
            // they are joined before unpacking.
            packed.insert(packed.end(), data, data + size);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        pos += size_t(size) + 12;
    }
    if (channels == 0) Fail("missing header");

    const size_t rowBytes = size_t(width) * channels;
    std::vector<uint8_t> raw((rowBytes + 1) * size_t(height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size())
        Fail("damaged image data");

    Surface out(width, height);
    // The row above the first one counts as zeros.
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* line = &raw[size_t(y) * (rowBytes + 1)];
        const uint8_t filter = line[0];
        for (size_t i = 0; i < rowBytes; ++i) {
            // The neighbours are the same channel one pixel to the left, above, and above-left,
            // hence the distance of channels bytes.
            const int a = i >= channels ? current[i - channels] : 0, b = previous[i];
            const int c = i >= channels ? previous[i - channels] : 0;
            const uint8_t v = line[1 + i];
            switch (filter) {
            case 0:
                current[i] = v;
                break;
            case 1:
                current[i] = uint8_t(v + a);
                break;
            case 2:
                current[i] = uint8_t(v + b);
                break;
            case 3:
                // The sum is made in int: 200 and 100 average to 150, where a sum wrapped to 8
                // bits would give 22.
                current[i] = uint8_t(v + (a + b) / 2);
                break;
            case 4:
                current[i] = uint8_t(v + Paeth(a, b, c));
                break;
            default:
                Fail("bad row filter");
            }
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &current[size_t(x) * channels];
            const uint32_t alpha = channels == 4 ? p[3] : 255u;
            out.At(x, y) = alpha << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
        // The finished row becomes the one above; the old contents of current are overwritten
        // before they are read.
        std::swap(previous, current);
    }
    return out;
}

Surface ReadPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw rtl::EInOutError("cannot read " + path);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

} // namespace platform::gfx
