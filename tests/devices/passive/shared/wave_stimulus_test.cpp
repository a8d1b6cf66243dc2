// Wave-file stimuli: sample formats and scaling, channel choice with its log
// lines, file lookup (deck folder, ".wav" added, case-insensitive second try),
// skipped chunks, and the refusal of headers that cannot be read safely.
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/wave_stimulus.h"
#include "tests/support/run_state.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::DeckFolder;
using tarvex::test_support::LoggedState;

namespace {

// The defaults describe a mono, 16-bit, 8000 Hz file that reads without an error. A test changes
// just the fields it is about, so a refusal can be traced to that one change.
struct WaveSpec {
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t blockAlign = 2;
    std::uint16_t bits = 16;
    std::uint16_t tag = 1;
    std::uint32_t extraFormatBytes = 0;
    bool listChunk = false;
    std::uint32_t dataSizeExtra = 0; // claimed beyond the bytes present
    const char* riff = "RIFF";
};

// Lowest byte first, whatever the host's byte order: 8000 (0x1F40) becomes 40 1F 00 00.
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void PutId(std::vector<unsigned char>& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(id[i]));
}

// Fields are written exactly as the spec gives them, with no consistency check, because several
// tests need headers that contradict themselves. With no extra format bytes and no LIST chunk the
// header is 44 bytes long.
std::vector<unsigned char> MakeWave(const WaveSpec& s, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> b;
    PutId(b, s.riff);
    // The overall RIFF size stays zero even in files that must read correctly, so these tests also
    // require that the reader not depend on it.
    Put32(b, 0);
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    Put32(b, 16 + s.extraFormatBytes);
    Put16(b, s.tag);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.rate * s.blockAlign);
    Put16(b, s.blockAlign);
    Put16(b, s.bits);
    b.insert(b.end(), s.extraFormatBytes, 0);
    if (s.listChunk) {
        PutId(b, "LIST");
        // The length is odd and no pad byte follows, so the "data" id starts directly after the
        // fifth 'x'.
        Put32(b, 5);
        b.insert(b.end(), 5, 'x');
    }
    PutId(b, "data");
    // With dataSizeExtra above zero the chunk promises more bytes than the file holds.
    Put32(b, static_cast<std::uint32_t>(data.size()) + s.dataSizeExtra);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<unsigned char> Samples16(const std::vector<std::int16_t>& v) {
    std::vector<unsigned char> b;
    for (std::int16_t x : v) Put16(b, static_cast<std::uint16_t>(x));
    return b;
}

struct WaveFiles : ::testing::Test {
    LoggedState s;
    // Built from s.common, so it must stay declared after s: members are constructed in
    // declaration order and destroyed in reverse.
    DeckFolder folder{s.common, "tarvex_wave_"};

    void Write(const std::string& name, const std::vector<unsigned char>& bytes) { folder.Write(name, bytes); }
    // The result is a flat list of time, value, time, value, so n samples give 2n entries and
    // sample i has its value at index 2i + 1.
    std::vector<double> Read(const std::string& name, int channel = 0) {
        std::vector<double> pairs;
        ReadWaveFile<solver_traits::Binary64T>(s.common, L"v1", name, channel, pairs);
        return pairs;
    }
    // An empty string means that the read did not throw, which then fails the comparison with the
    // expected message. Exceptions of other types pass through and fail the test.
    std::wstring Error(const std::string& name, int channel = 0) {
        try {
            Read(name, channel);
        } catch (const TarvexError& e) {
            return e.message();
        }
        return L"";
    }
};

} // namespace

TEST_F(WaveFiles, Mono16BitFromTheDeckFolder) {
    Write("tone.wav", MakeWave({}, Samples16({0, 16384, -32768})));
    // Samples are 1/8000 s = 1.25e-4 s apart and values are divided by 32768: 16384 gives 0.5 and
    // -32768 gives -1.
    EXPECT_EQ(Read("tone.wav"), (std::vector<double>{0, 0, 1.25e-4, 0.5, 2.5e-4, -1}));
    std::vector<long double> wide;
    // The name has no extension here, so the file is found only once ".wav" is added. The long
    // double instantiation must return the same three samples.
    ReadWaveFile<solver_traits::Binary80T>(s.common, L"v1", "tone", 0, wide);
    ASSERT_EQ(wide.size(), 6u);
    EXPECT_NEAR(static_cast<double>(wide[4]), 2.5e-4, 1e-19);
    EXPECT_EQ(wide[5], -1.0L);
    EXPECT_EQ(s.TakeLog(), L"");
}

TEST_F(WaveFiles, NamesDifferingInCaseAreFound) {
    // On a case-sensitive file system the exact name "tone.wav" does not exist, so only the second
    // try can find this file.
    Write("Tone.WAV", MakeWave({}, Samples16({100})));
    EXPECT_EQ(Read("tone.wav").size(), 2u);
}

TEST_F(WaveFiles, ChannelChoiceAndItsMessages) {
    WaveSpec stereo;
    stereo.channels = 2;
    // One frame holds both channels, 2 x 2 bytes, so the four samples below make two frames:
    // (16384, -16384) and (8192, -8192).
    stereo.blockAlign = 4;
    Write("st.wav", MakeWave(stereo, Samples16({16384, -16384, 8192, -8192})));
    const std::vector<double> right = {0, -0.5, 1.25e-4, -0.25};
    EXPECT_EQ(Read("st.wav", 0), (std::vector<double>{0, 0.5, 1.25e-4, 0.25}));
    EXPECT_EQ(Read("st.wav", 1), right);
    EXPECT_EQ(s.TakeLog(), L"");
    // Too high a channel is not an error: the highest one is read instead and a line is logged.
    EXPECT_EQ(Read("st.wav", 2), right);
    EXPECT_EQ(s.TakeLog(), L"Wave file v1: channel 2 requested, max is 1\n");
    // A negative number selects by its magnitude: -1 reads channel 1 silently, while -3 counts as
    // 3, is lowered to 1 and logs a differently worded line.
    EXPECT_EQ(Read("st.wav", -1), right);
    EXPECT_EQ(s.TakeLog(), L"");
    EXPECT_EQ(Read("st.wav", -3), right);
    EXPECT_EQ(s.TakeLog(), L"v1: channel 3 requested from wavefile st.wav, highest available channel number is 1, "
                           L"using channel 1 instead.\n");
}

TEST_F(WaveFiles, EightAndTwentyFourBitSamples) {
    WaveSpec eight;
    eight.blockAlign = 1;
    eight.bits = 8;
    // Eight-bit samples are unsigned with 128 as zero, and the divisor is 127: 255 gives 127/127 =
    // 1 and 0 gives -128/127, slightly below -1.
    Write("b8.wav", MakeWave(eight, {128, 255, 0}));
    const std::vector<double> p8 = Read("b8.wav");
    ASSERT_EQ(p8.size(), 6u);
    EXPECT_EQ(p8[1], 0);
    EXPECT_EQ(p8[3], 1);
    EXPECT_DOUBLE_EQ(p8[5], -128.0 / 127.0);

    WaveSpec wide;
    wide.blockAlign = 3;
    wide.bits = 24;
    // Three bytes per sample, lowest first: 0x400000 is half of 2^23, and 0xffffff must be
    // sign-extended to -1.
    Write("b24.wav", MakeWave(wide, {0x00, 0x00, 0x40, 0xff, 0xff, 0xff}));
    const std::vector<double> p24 = Read("b24.wav");
    ASSERT_EQ(p24.size(), 4u);
    EXPECT_EQ(p24[1], 0.5);
    // The factor is 2^-31, so -256 times it equals -1/2^23, one 24-bit step below zero.
    EXPECT_EQ(p24[3], -256.0 * 4.656612873077393e-10);
}

TEST_F(WaveFiles, LongFormatChunkAndOtherChunksAreSkipped) {
    WaveSpec spec;
    spec.extraFormatBytes = 2;
    spec.listChunk = true;
    Write("x.wav", MakeWave(spec, Samples16({-16384})));
    EXPECT_EQ(Read("x.wav"), (std::vector<double>{0, -0.5}));
}

TEST_F(WaveFiles, MissingAndMalformedFiles) {
    EXPECT_EQ(Error("none.wav"), L"v1: Could not open wavefile: none.wav\n");

    WaveSpec notRiff;
    notRiff.riff = "RIFX";
    Write("a.wav", MakeWave(notRiff, Samples16({1})));
    EXPECT_EQ(Error("a.wav"), L"v1: Bad wavefile format found in a.wav\n");

    WaveSpec floatFormat;
    floatFormat.tag = 3;
    Write("b.wav", MakeWave(floatFormat, Samples16({1})));
    EXPECT_EQ(Error("b.wav"), L"v1: Bad wavefile format found in b.wav\n");

    WaveSpec noChannels;
    noChannels.channels = 0;
    Write("c.wav", MakeWave(noChannels, Samples16({1})));
    EXPECT_EQ(Error("c.wav"), L"v1: Bad wavefile format found in c.wav\n");

    WaveSpec noRate;
    noRate.rate = 0;
    Write("d.wav", MakeWave(noRate, Samples16({1})));
    EXPECT_EQ(Error("d.wav"), L"v1: Bad wavefile format found in d.wav\n");

    // Two 16-bit channels cannot fit a 2-byte frame: reading them would run past the data.
    WaveSpec narrow;
    narrow.channels = 2;
    narrow.blockAlign = 2;
    Write("e.wav", MakeWave(narrow, Samples16({1, 2, 3, 4})));
    EXPECT_EQ(Error("e.wav", 1), L"v1: Bad wavefile format found in e.wav\n");

    WaveSpec shortData;
    // The header claims 4 + 1000 bytes where 4 exist. The read must fail rather than return the
    // two samples present, and this message has no final newline.
    shortData.dataSizeExtra = 1000;
    Write("f.wav", MakeWave(shortData, Samples16({1, 2})));
    EXPECT_EQ(Error("f.wav"), L"v1: Trouble reading data from wavefile f.wav");

    std::vector<unsigned char> noData = MakeWave({}, {});
    // Cuts off the id and size of the empty data chunk, 8 bytes, leaving a 36-byte file that ends
    // after its format chunk.
    noData.resize(noData.size() - 8);
    Write("g.wav", noData);
    EXPECT_EQ(Error("g.wav"), L"v1: Bad wavefile format found in g.wav\n");
}
