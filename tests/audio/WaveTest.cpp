/*
 * Builds small WAVE files in memory and checks what the decoder makes of them: stereo samples at
 * the mix rate, or an rtl::EDataError. Well-formed files come from a constant level, so the value
 * expected in the middle of the sound is known whatever the resampling does near the ends. Damaged
 * files start from one good file and have a few bytes changed, cut or inserted, which ties a
 * refusal to that one difference. The tests share no state and can run in any order.
 */
#include "AudioTestSupport.h"

#include "mkdemo/audio/DemoAudio.h"
#include "platform/audio/Wave.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using platform::audio::DecodeWave;
using platform::audio::MixRate;

namespace {
// `seconds` of a constant level on each side, stored in the given format.
std::vector<uint8_t> ConstantWave(uint32_t rate, uint16_t bits, uint16_t channels, double left, double right,
                                  double seconds) {
    // Samples are interleaved, one value per channel for each frame. With one channel the right
    // level is never used.
    std::vector<int32_t> samples;
    // The product is truncated to whole frames: 22050 Hz for 0.01 s is 220.5, so 220 frames are
    // stored.
    for (size_t i = 0; i < size_t(rate * seconds); ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            const double v = c == 0 ? left : right;
            // 8-bit samples are unsigned around 128 and 16-bit ones signed around 0, so 0.5 is
            // stored as 192 or as 16384. A level of 1.0 would come out one past the largest sample
            // of either format, so levels stay below it.
            samples.push_back(bits == 8 ? int32_t(std::lround(128 + v * 128)) : int32_t(std::lround(v * 32768)));
        }
    }
    return demo::audio::BuildWaveFile(rate, bits, channels, samples);
}
} // namespace

TEST(WaveDecoding, EveryPcmFormatBecomesStereoAtTheMixRate) {
    struct Case {
        uint32_t rate;
        uint16_t bits, channels;
        double left, right;
    } cases[] = {
        {22050, 8, 1, 0.5, 0.5},   {44100, 8, 2, 0.25, -0.5},  {11025, 16, 1, -0.25, -0.25},
        {44100, 16, 2, 0.5, -0.5}, {48000, 16, 2, 0.75, 0.25}, {8000, 8, 1, -0.5, -0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bits << " bits, " << c.channels << " channel(s)");
        auto wave = DecodeWave(ConstantWave(c.rate, c.bits, c.channels, c.left, c.right, 0.2));
        // 0.2 s at 44100 Hz is 8820 frames. The tolerance of 441 frames leaves room for how a
        // resampler treats the ends.
        EXPECT_NEAR(double(wave->FrameCount()), 0.2 * MixRate, 0.01 * MixRate);
        // The middle of the sound holds the stored level on each side.
        const size_t mid = wave->FrameCount() / 2;
        // One 8-bit step is 1/128, about 0.008, so a tolerance of 0.01 fits both widths.
        EXPECT_NEAR(wave->Samples[2 * mid], c.left, 0.01);
        EXPECT_NEAR(wave->Samples[2 * mid + 1], c.right, 0.01);
    }
}

TEST(WaveDecoding, DamagedFilesAreClearErrors) {
    const std::vector<uint8_t> good = ConstantWave(22050, 16, 1, 0.5, 0.5, 0.01);
    // Overwrites bytes in place and keeps the length, so the rest of the file still agrees with
    // its sizes. The offsets below are those of a plain format chunk: encoding at 20, channels at
    // 22, rate at 24, sample width at 34.
    auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        auto copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + offset);
        return copy;
    };
    // The cuts follow the layout: the RIFF header ends at 12, the format chunk's body runs from 20
    // to 36, and the data chunk follows.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"cut inside the format chunk", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
        {"unknown encoding", patched(20, {0x34, 0x12})},
        {"no channels", patched(22, {0, 0})},
        {"no sample rate", patched(24, {0, 0, 0, 0})},
        {"odd sample width", patched(34, {13, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(DecodeWave(c.bytes), rtl::EDataError);
    }
}

TEST(WaveDecoding, SizesThatClaimMoreThanTheFileHoldsAreRefusedBeforeDecoding) {
    // 60 bytes: the RIFF header, the format chunk and a data chunk of 16 bytes.
    const std::vector<uint8_t> good = demo::audio::BuildWaveFile(22050, 16, 1, std::vector<int32_t>(8, 1000));
    ASSERT_EQ(good.size(), 60u);
    // Writes the value lowest byte first, as RIFF stores it: 0x80000000 becomes 00 00 00 80. The
    // vector is taken by value, so the good file stays unchanged for the next case.
    auto withU32 = [](std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(value >> (8 * i));
        return bytes;
    };
    // Puts a chunk between the format and data chunks, with the size it claims given apart from
    // the bytes it stores. The RIFF size is then set to match the longer file, so the chunk's own
    // claim is the one thing that can be wrong.
    auto withChunk = [&](const char* tag, uint32_t claimed, size_t stored) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 36);
        bytes.insert(bytes.end(), tag, tag + 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(claimed >> (8 * i)));
        bytes.insert(bytes.end(), stored, 0);
        bytes.insert(bytes.end(), good.begin() + 36, good.end());
        return withU32(bytes, 4, uint32_t(bytes.size() - 8));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"2 GB of samples", withU32(good, 40, 0x80000000u), "chunk \"data\" claims 2147483648 bytes, 16 remain"},
        {"a header claiming 2 GB", withU32(good, 4, 0x80000000u), "the RIFF header claims 2147483648 bytes"},
        {"a format chunk past the end", withU32(good, 16, 1000), "chunk \"fmt \" claims 1000 bytes"},
        {"a list chunk past the end", withChunk("LIST", 0xFFFFFFF0u, 4), "chunk \"LIST\" claims 4294967280 bytes"},
        // SDL reads a chunk whose header begins before the end the RIFF header gives.
        {"2 GB of samples from a chunk across the header's end", withU32(withU32(good, 4, 30), 40, 0x80000000u),
         "chunk \"data\" claims 2147483648 bytes, 16 remain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodeWave(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const rtl::EDataError& e) {
            // The message is searched as well as the type, because a refusal for another reason
            // would also throw EDataError.
            EXPECT_NE(e.Message.find(c.reason), std::string::npos) << e.Message;
        }
    }
    // Within their sizes: an odd chunk with its pad byte before the data, and a header size of 0, which SDL
    // reads as "to the end of the file".
    for (const auto& bytes : {withChunk("LIST", 3, 4), withU32(good, 4, 0)})
        EXPECT_NEAR(double(DecodeWave(bytes)->FrameCount()), 8.0 * MixRate / 22050, 2.0);
}

TEST(WaveDecoding, ASoundTooShortForOneFrameAtTheMixRateIsSilent) {
    // Eight samples at 2 MHz last less than a frame at 44.1 kHz.
    EXPECT_EQ(DecodeWave(demo::audio::BuildWaveFile(2000000, 16, 1, std::vector<int32_t>(8, 1000)))->FrameCount(), 0u);
}

TEST(WaveDecoding, TheDemoSoundsDecode) {
    for (int n : {1, 2, 3, 4, 119}) {
        SCOPED_TRACE(n);
        auto wave = DecodeWave(demo::audio::MakeDemoSound(n));
        // At least 20 ms of sound, 882 frames, and below a peak that silence could not reach.
        EXPECT_GT(wave->FrameCount(), size_t(MixRate / 50));
        EXPECT_GT(audiotest::Peak(wave->Samples), 0.3);
    }
}
