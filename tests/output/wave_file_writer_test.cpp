// Sound files of .wave requests: headers and samples compared with bytes built
// by hand from the RIFF layout, interpolation between analysis points, clipping,
// where a card may write (deck cards anywhere, library cards only below the
// deck folder), traces resolved against a small circuit, and the files a
// transient plot writes through BeginPlot, its points and EndPlot.
#include "engine/output/wave_file_writer.h"

#include "engine/circuit/node_shunts.h"
#include "engine/circuit/task_job.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/output/plot_writer.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using test_support::RaisedBy;
using test_support::ReadBytes;

// Builds the expected bytes one at a time, so zero bytes inside the list survive; a C string
// literal would end at the first of them. Each value is cut to its low 8 bits.
std::string Bytes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// Lowest byte first whatever the byte order of the host: 44100 is 0xAC44 and gives 44 AC 00 00.
// The top byte needs no mask because the shift already leaves only 8 bits.
std::string Le32(std::uint32_t v) {
    return Bytes({v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24});
}

// Takes a 32-bit value but keeps only its low 16 bits, so a larger argument is cut without notice.
std::string Le16(std::uint32_t v) {
    return Bytes({v & 0xFF, (v >> 8) & 0xFF});
}

// A folder that lives as long as the object. All of them are siblings in the system's temporary
// folder, which the tests with "../" names rely on to step from one to another.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // The process id keeps parallel test processes apart, the counter keeps apart several
        // folders of one process.
        static int serial = 0;
        path = fs::temp_directory_path() /
               ("tarvex_wave_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(path);
    }
    // Removal reports through an error code instead of throwing, since an exception leaving a
    // destructor would end the whole test program.
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(WaveSample, EncodingPerContainer) {
    struct Case {
        double v;
        unsigned bits;
        std::string bytes;
    };
    // Up to 8 bits the value is 128 + 127 * v, so -1 gives 1 and not 0. Up to 16 bits it is 32767
    // * v, rounded. Wider samples are scaled by 2147483647: with 24 bits, 0.5 rounds to 0x40000000
    // and its upper three bytes are stored, while with 32 bits the fraction is dropped and
    // 0x3FFFFFFF remains. Widths between whole bytes use the next larger container with the spare
    // low bits cleared.
    const Case cases[] = {
        {-1.0, 8, Bytes({0x01})},
        {0.0, 8, Bytes({0x80})}, // 8-bit silence
        {1.0, 8, Bytes({0xFF})},
        {2.0, 8, Bytes({0xFF})}, // clipped
        {-3.0, 8, Bytes({0x01})},
        {0.5, 8, Bytes({0xC0})}, // 191.5 rounds away from zero
        {NAN, 8, Bytes({0x00})},
        {0.3, 4, Bytes({0xA0})}, // 166 = 0xA6, low 4 bits cleared
        {0.5, 16, Bytes({0x00, 0x40})},
        {-0.5, 16, Bytes({0x00, 0xC0})},
        {1.0, 16, Bytes({0xFF, 0x7F})},
        {-1.0, 16, Bytes({0x01, 0x80})},
        {-7.0, 16, Bytes({0x01, 0x80})},
        {NAN, 16, Bytes({0x00, 0x00})},
        {0.3, 12, Bytes({0x60, 0x26})},  // 9830 = 0x2666
        {-0.3, 12, Bytes({0x90, 0xD9})}, // -9830 = 0xD99A
        {0.5, 24, Bytes({0x00, 0x00, 0x40})},
        {-1.0, 24, Bytes({0x00, 0x00, 0x80})},
        {1.0, 24, Bytes({0xFF, 0xFF, 0x7F})},
        {0.3, 24, Bytes({0x66, 0x66, 0x26})}, // upper bytes of 0x26666666
        {0.3, 20, Bytes({0x60, 0x66, 0x26})},
        {0.5, 32, Bytes({0xFF, 0xFF, 0xFF, 0x3F})}, // truncated, not rounded
        {-0.5, 32, Bytes({0x01, 0x00, 0x00, 0xC0})},
        {1.0, 32, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {5.0, 32, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {-1.0, 32, Bytes({0x01, 0x00, 0x00, 0x80})},
        {0.5, 28, Bytes({0xF0, 0xFF, 0xFF, 0x3F})},
    };
    for (const Case& c : cases) {
        // The filler makes a byte that the encoder fails to write show up as 0xEE in the
        // comparison instead of passing as a lucky zero.
        unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EncodeWaveSample(c.v, c.bits, out);
        // Must hold before the contents are compared, as the next check reads as many bytes as the
        // expected string has. A 12-bit sample takes 2 bytes, a 20-bit one 3.
        ASSERT_EQ(WaveSampleBytes(c.bits), c.bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), c.bytes.size()), c.bytes)
            << "v=" << c.v << " bits=" << c.bits;
    }
}

// The byte rate and frame size are passed in rather than computed, so each test states them as
// plain numbers and a wrong formula cannot hide on both sides.
std::string WavHeader(std::uint16_t channels, std::uint32_t rate, std::uint32_t byteRate, std::uint16_t align,
                      std::uint16_t bits, std::uint32_t dataBytes) {
    // The first size counts what follows its own field: the 44 header bytes less 8, plus the data.
    // With 6 data bytes it is 42. The 16 is the length of the format block and the 1 after it
    // means plain PCM.
    return "RIFF" + Le32(dataBytes + 36) + "WAVE" + "fmt " + Le32(16) + Le16(1) + Le16(channels) +
           Le32(rate) + Le32(byteRate) + Le16(align) + Le16(bits) + "data" + Le32(dataBytes);
}

TEST(WaveFile, HeaderForEveryContainer) {
    struct Case {
        std::uint16_t bits, channels;
        std::uint32_t rate, byteRate;
        std::uint16_t align;
    };
    // The frame size counts whole container bytes, not bits: 12 bits in 2 channels take 2 * 2 = 4
    // bytes, and 22050 frames a second make 88200 bytes.
    const Case cases[] = {
        {16, 1, 8000, 16000, 2}, {8, 1, 11025, 11025, 1},   {24, 1, 48000, 144000, 3},
        {32, 1, 1000, 4000, 4},  {16, 2, 44100, 176400, 4}, {12, 2, 22050, 88200, 4},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        // Three sample frames: at 0, one interval and two intervals.
        const double h = 1.0 / c.rate;
        // The last point lies right on the third sample time, so the writer must still count a
        // sample that falls on the end of the data, despite the rounding in 1.0 / rate.
        const std::vector<double> times{0.0, 2 * h};
        // One inner vector per channel, each with one value per entry of the time list.
        const std::vector<std::vector<double>> columns(c.channels, std::vector<double>{0.0, 0.0});
        WriteWaveFile({"h.wav", dir.path}, c.bits, c.rate, times, columns);
        const std::string file = ReadBytes(dir.path / "h.wav");
        const std::uint32_t data = 3u * c.align;
        ASSERT_EQ(file.size(), 44u + data) << c.bits << "/" << c.channels;
        // The bits field keeps the requested width, so a 12-bit file says 12 although each sample
        // fills 16 bits.
        EXPECT_EQ(file.substr(0, 44), WavHeader(c.channels, c.rate, c.byteRate, c.align, c.bits, data))
            << c.bits << "/" << c.channels;
    }
}

TEST(WaveFile, SixteenBitMonoWholeFile) {
    // Samples at 0, h, 2h; the middle one interpolated halfway to 0.5 (8191.75 -> 8192),
    // the last one exactly 0.5 (16383.5 rounds away from zero to 16384).
    TempFolder dir;
    const double h = 1.0 / 8000;
    WriteWaveFile({"m.wav", dir.path}, 16, 8000, {0.0, 2 * h}, {{0.0, 0.5}});
    const std::string expect =
        WavHeader(1, 8000, 16000, 2, 16, 6) + Bytes({0x00, 0x00, 0x00, 0x20, 0x00, 0x40});
    EXPECT_EQ(ReadBytes(dir.path / "m.wav"), expect);
}

TEST(WaveFile, TwoChannelsInterleavedAndInterpolated) {
    // Rate 4 Hz: samples at 0, 0.25, 0.5, 0.75 and 1 on the straight lines
    // between the points (0; 0, 0.5) and (1; 1, -0.5).
    TempFolder dir;
    WaveFileWriter w;
    // The numbers are bits, rate and channel count. Every AddPoint that follows must pass as many
    // values as there are channels.
    w.Open({"s.wav", dir.path}, 16, 4, 2);
    // Values that occur nowhere in the expected frames, so a sample or a slope taken from this
    // point would be noticed.
    const double before[] = {0.9, 0.9};
    w.AddPoint(-0.5, before); // before the saved stretch: ignored
    const double p0[] = {0.0, 0.5};
    w.AddPoint(0.0, p0);
    w.AddPoint(0.0, p0); // a repeated time writes nothing new
    const double p1[] = {1.0, -0.5};
    w.AddPoint(1.0, p1);
    // Counts frames, not single values: 5 frames of 2 channels are 10 values and 20 data bytes.
    EXPECT_EQ(w.SamplesWritten(), 5u);
    // The file has to be finished before it is read back, because nothing appears under its final
    // name until then.
    w.Finish();
    EXPECT_FALSE(w.IsOpen());
    const std::string frames = Bytes({0x00, 0x00, 0x00, 0x40,   // 0, 0.5
                                      0x00, 0x20, 0x00, 0x20,   // 0.25, 0.25
                                      0x00, 0x40, 0x00, 0x00,   // 0.5, 0
                                      0xFF, 0x5F, 0x00, 0xE0,   // 0.75 (24575.25), -0.25
                                      0xFF, 0x7F, 0x00, 0xC0}); // 1, -0.5
    EXPECT_EQ(ReadBytes(dir.path / "s.wav"), WavHeader(2, 4, 16, 4, 16, 20) + frames);
}

TEST(WaveFile, ClippedEightBitSamples) {
    // Rate 2 Hz, points every half second: each sample is a point's own value.
    TempFolder dir;
    WriteWaveFile({"c.wav", dir.path}, 8, 2, {0.0, 0.5, 1.0, 1.5}, {{0.0, 3.0, -3.0, 0.25}});
    const std::string file = ReadBytes(dir.path / "c.wav");
    // 44 header bytes and four samples of one byte. The size is checked first because substr
    // throws when the file is shorter than the header.
    ASSERT_EQ(file.size(), 48u);
    EXPECT_EQ(file.substr(44), Bytes({0x80, 0xFF, 0x01, 0xA0})); // 159.75 -> 160
}

TEST(WaveFile, AnUnfinishedFileLeavesTheOldOneAndNoTemporary) {
    TempFolder dir;
    {
        std::FILE* old = std::fopen((dir.path / "u.wav").c_str(), "wb");
        std::fputs("old", old);
        std::fclose(old);
    }
    {
        // The writer goes out of scope without Finish, so its destructor has to drop the samples
        // and the temporary file.
        WaveFileWriter w;
        w.Open({"u.wav", dir.path}, 16, 2, 1);
        const double v[] = {0.5};
        w.AddPoint(0.0, v);
        w.AddPoint(1.0, v);
        EXPECT_EQ(ReadBytes(dir.path / "u.wav"), "old"); // the samples go elsewhere until Finish
    }
    EXPECT_EQ(ReadBytes(dir.path / "u.wav"), "old");
    // One entry is left, the old file, so the temporary did not stay in this folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // A finished write replaces the old file. At 2 Hz the stretch from 0 to 1 s holds samples at
    // 0, 0.5 and 1, hence 3 * 2 data bytes.
    WriteWaveFile({"u.wav", dir.path}, 16, 2, {0.0, 1.0}, {{0.5, 0.5}});
    EXPECT_EQ(ReadBytes(dir.path / "u.wav").size(), 44u + 3u * 2u);
    // The finished file has the mode of any new file, not the temporary's private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can only be read by setting it, so it was set to 0 and put back at once. With a
    // mask of 022 the expected mode is 0644.
    EXPECT_EQ(static_cast<unsigned>(fs::status(dir.path / "u.wav").permissions()), 0666u & ~mask);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(WaveFile, DeckCardsWriteWhereTheyAskTakenLiterally) {
    TempFolder deck;
    TempFolder elsewhere;
    fs::create_directories(deck.path / "sub");
    // Both the literal folder and the one the variable would expand to exist, so either reading of
    // the name could be written and the place of the file tells which was used.
    fs::create_directories(deck.path / "$TARVEX_WAVE_TEST_SUB");
    ::setenv("TARVEX_WAVE_TEST_SUB", "sub", 1);
    WriteWaveFile({"$TARVEX_WAVE_TEST_SUB/e.wav", deck.path}, 8, 10, {0.0}, {{0.0}});
    EXPECT_TRUE(fs::exists(deck.path / "$TARVEX_WAVE_TEST_SUB" / "e.wav"));
    EXPECT_FALSE(fs::exists(deck.path / "sub" / "e.wav"));
    WriteWaveFile({elsewhere.path / "abs.wav", deck.path}, 8, 10, {0.0}, {{0.0}});
    EXPECT_TRUE(fs::exists(elsewhere.path / "abs.wav"));
    // Climbs out of the deck folder into its sibling, which a deck card may do.
    WriteWaveFile({"../" + elsewhere.path.filename().string() + "/up.wav", deck.path}, 8, 10, {0.0}, {{0.0}});
    EXPECT_TRUE(fs::exists(elsewhere.path / "up.wav"));
    const fs::path missing = deck.path / "no_such_folder" / "x.wav";
    // A missing folder is not created; the write raises an error that gives the full path.
    EXPECT_EQ(RaisedBy([&] {
                  WriteWaveFile({missing, deck.path}, 8, 10, {0.0}, {{0.0}});
              }),
              L"Trouble creating output .wav file: " + Utf8ToWide(missing.string()));
}

TEST(WaveFile, ANameOfAFifoALinkOrAFolderIsRefusedAndLeftAsItIs) {
    TempFolder deck;
    // The stream is a temporary object, so the text is flushed and the file closed at the end of
    // this statement.
    std::ofstream(deck.path / "target.wav") << "kept";
    ASSERT_EQ(::mkfifo((deck.path / "fifo.wav").c_str(), 0644), 0);
    fs::create_symlink(deck.path / "target.wav", deck.path / "link.wav");
    fs::create_directory(deck.path / "folder.wav");
    // The type of an existing entry has to be checked before it is opened: opening a fifo for
    // writing normally waits for a reader, and following the link would overwrite target.wav.
    for (const char* name : {"fifo.wav", "link.wav", "folder.wav"}) {
        const fs::path at = deck.path / name;
        EXPECT_EQ(RaisedBy([&] { WriteWaveFile({name, deck.path}, 8, 10, {0.0}, {{0.0}}); }),
                  L"Trouble creating output .wav file: " + Utf8ToWide(at.string()) + L" (not a regular file)");
    }
    // symlink_status looks at the entry itself. The plain status call would follow link.wav and
    // report the regular file behind it.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(deck.path / "fifo.wav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(deck.path / "link.wav")));
    EXPECT_TRUE(fs::is_directory(deck.path / "folder.wav"));
    std::ifstream in(deck.path / "target.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    // The three refused names and target.wav, so a refusal leaves no temporary behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(deck.path), fs::directory_iterator()), 4);
}

TEST(WaveFile, LibraryCardsStayInTheDeckFolder) {
    TempFolder deck;
    TempFolder elsewhere;
    fs::create_directories(deck.path / "sub");
    // The last field marks the card as coming from a library, which limits it to the deck folder.
    // Deck cards in the tests above leave it out.
    const auto library = [&](fs::path p) { return WaveFileTarget{std::move(p), deck.path, 0, true}; };

    WriteWaveFile(library("in.wav"), 8, 10, {0.0}, {{0.0}});
    EXPECT_TRUE(fs::exists(deck.path / "in.wav"));
    // A ".." in the name is no reason to refuse; what counts is that the resolved path ends inside
    // the folder.
    WriteWaveFile(library("sub/../sub/in.wav"), 8, 10, {0.0}, {{0.0}});
    EXPECT_TRUE(fs::exists(deck.path / "sub" / "in.wav"));

    const std::wstring refused = L"A .wave statement of a library may only write into the netlist's folder: ";
    const std::string out = "../" + elsewhere.path.filename().string() + "/out.wav";
    // The refusal quotes the name as the card wrote it, while the creation error gives the path
    // joined to the deck folder.
    EXPECT_EQ(RaisedBy([&] { WriteWaveFile(library(out), 8, 10, {0.0}, {{0.0}}); }),
              refused + Utf8ToWide(out));
    const fs::path absolute = elsewhere.path / "abs.wav";
    EXPECT_EQ(RaisedBy([&] { WriteWaveFile(library(absolute), 8, 10, {0.0}, {{0.0}}); }),
              refused + Utf8ToWide(absolute.string()));
    // The tilde is not expanded to a home folder. It names a folder "~" inside the deck folder,
    // which passes the location rule and then fails only because it does not exist.
    EXPECT_EQ(RaisedBy([&] { WriteWaveFile(library("~/home.wav"), 8, 10, {0.0}, {{0.0}}); }),
              L"Trouble creating output .wav file: " + Utf8ToWide((deck.path / "~/home.wav").string()));
    // A symbolic link inside the folder that leads out of it.
    fs::create_directory_symlink(elsewhere.path, deck.path / "link");
    EXPECT_EQ(RaisedBy([&] { WriteWaveFile(library("link/l.wav"), 8, 10, {0.0}, {{0.0}}); }),
              refused + L"link/l.wav");
    // The target of this link does not exist, yet the link must count as leading outside. The
    // location rule wins here: the message is the refusal, not the "not a regular file" one that a
    // deck card gets.
    fs::create_symlink(elsewhere.path / "target.wav", deck.path / "file_link.wav");
    EXPECT_EQ(RaisedBy([&] { WriteWaveFile(library("file_link.wav"), 8, 10, {0.0}, {{0.0}}); }),
              refused + L"file_link.wav");
    // No environment expansion: the name is taken literally.
    ::setenv("TARVEX_WAVE_TEST_SUB", "sub", 1);
    fs::create_directories(deck.path / "$TARVEX_WAVE_TEST_SUB");
    WriteWaveFile(library("$TARVEX_WAVE_TEST_SUB/lit.wav"), 8, 10, {0.0}, {{0.0}});
    EXPECT_TRUE(fs::exists(deck.path / "$TARVEX_WAVE_TEST_SUB" / "lit.wav"));
    EXPECT_FALSE(fs::exists(deck.path / "sub" / "lit.wav"));
    // Proves that none of the refused writes reached the other folder, not even with an empty or
    // temporary file.
    EXPECT_TRUE(fs::is_empty(elsewhere.path));
}

TEST(WaveFile, ProtectedCardsNeverShowTheirPath) {
    TempFolder deck;
    // The library flag is false here, but a nonzero third field alone also brings the folder
    // limit, and it replaces the path in messages with a fixed text.
    const WaveFileTarget target{"../secret_name.wav", deck.path, 1, false};
    // The location rule is applied while the path is resolved, before any file is opened.
    EXPECT_EQ(
        RaisedBy([&] { ResolveWaveFilePath(target); }),
        L"A .wave statement of a library may only write into the netlist's folder: <protected library text>");
    const WaveFileTarget missing{"no_folder/x.wav", deck.path, 2, false};
    // The name is allowed this time, so this covers the creation error, which must hide the path
    // as well.
    EXPECT_EQ(RaisedBy([&] { WriteWaveFile(missing, 8, 10, {0.0}, {{0.0}}); }),
              L"Trouble creating output .wav file: <protected library text>");
}

// The circuit base depends on the template parameter, so the tests reach its members through
// this->.
template <class T> struct WaveChannels : ::testing::Test, test_support::PassiveCircuit<T> {};
using Types = ::testing::Types<solver_traits::Binary64T, solver_traits::Binary80T>;
TYPED_TEST_SUITE(WaveChannels, Types);

TYPED_TEST(WaveChannels, NodesAndDeviceCurrents) {
    // v1 = 3 V into r1 (1k) and r2 (2k) in series: V(b) = 2 V, 1 mA through both.
    this->Source(L"v1", L"a", L"0", 3.0);
    this->Resistor(L"r1", L"a", L"b", 1000.0);
    this->Resistor(L"r2", L"b", L"0", 2000.0);
    // The base has to be named because ::testing::Test declares a Setup of its own, which makes
    // the plain name ambiguous.
    test_support::PassiveCircuit<TypeParam>::Setup();
    this->Load();
    this->Solve();
    const wchar_t* traces[] = {L"b", L"a", L"gnd", L"I(r1)", L"i(r2)"};
    const auto channels = ResolveWaveChannels(this->ckt, traces, 5);
    double values[5] = {};
    WaveChannelValues(this->ckt, channels, values);
    EXPECT_NEAR(values[0], 2.0, 1e-12);
    EXPECT_NEAR(values[1], 3.0, 1e-12);
    // Ground is compared exactly, as it is a fixed zero and not a solved voltage.
    EXPECT_EQ(values[2], 0.0);
    EXPECT_NEAR(values[3], 1e-3, 1e-15);
    EXPECT_NEAR(values[4], 1e-3, 1e-15);

    struct Bad {
        const wchar_t* trace;
        const wchar_t* message;
    };
    // A name with parentheses is looked up as a device, so V(b) fails on a device "b" although
    // node b exists. The line ends belong to the messages: some have one, others do not.
    const Bad bad[] = {
        {L"nowhere", L"Couldn't find node V(nowhere) for .wav file."},
        {L"I()", L"Missing device name for .wav file in \"I()\""},
        {L"I(r9)", L"Couldn't find device \"r9\" for .wav file\n"},
        {L"V(b)", L"Couldn't find device \"b\" for .wav file\n"},
        {L"Ix(r1)", L"No such device current, \"Ix(r1)\", in this device for the .wav file\n"},
    };
    for (const Bad& b : bad) {
        const wchar_t* one[] = {b.trace};
        EXPECT_EQ(RaisedBy([&] { ResolveWaveChannels(this->ckt, one, 1); }), b.message) << b.trace;
    }
}

// A transient plot of one node "a" whose run holds .wave cards; the deck's
// folder is a temporary folder, the process's working folder is another.
template <class T> struct WaveTransient : ::testing::Test, test_support::PassiveCircuit<T> {
    TempFolder deck;
    std::vector<std::wstring> names;
    WordNode* cards = nullptr;

    WaveTransient() {
        // The waveform file goes into the deck folder too, so tests that count the entries of that
        // folder must include it.
        this->g.rawPath = deck.path / "run.raw";
        this->g.runDirectory = deck.path;
        this->ckt->CKTplotWinSize = 512;
        // release() hands the cards over to the circuit's deck, which holds them from here on.
        this->g.circuitDeck->cards = test_support::MakeDeck({L"* wave"}).release();
        this->Node(L"a");
        // Sized after the node is added, so that there is a slot for it; Run writes to slot 1
        // without a check.
        this->ckt->CKTrhsOld.assign(this->ckt->CKTnodes.size(), 0);
        CKTnames(names, this->ckt);
    }
    // Runs before the members and bases are destroyed, so the waveform file is closed before its
    // folder is removed. The file may still be open when a run ended without EndPlot, and the
    // pointer is cleared so that nothing later closes it twice.
    ~WaveTransient() override {
        FreeWaveRequests(this->g);
        FreeStringList(cards);
        if (this->g.rawFile) std::fclose(this->g.rawFile);
        this->g.rawFile = nullptr;
    }
    // To be called before Run, and once per test: the word list keeps growing, so a second call
    // would collect the earlier cards again.
    void Cards(std::initializer_list<const wchar_t*> texts) {
        for (const wchar_t* t : texts) cards = PushWord(cards, t, std::wcslen(t));
        CollectWaveRequests(this->g, cards);
    }
    // Sets the time from which samples are counted, by giving the circuit a new transient job.
    void StartAt(double tstart) {
        auto job = std::make_shared<TRANan<T>>();
        job->TRANinitTime = tstart;
        this->ckt->CKTcurJob = job;
    }
    // A transient plot whose node a follows the given (time, value) points.
    void Run(std::wstring_view plotName, const std::vector<std::pair<double, double>>& points) {
        RunDesc<T>* plot = BeginPlot(this->ckt, plotName, L"time", names, 1 | 4, false);
        for (const auto& [t, v] : points) {
            this->ckt->CKTtime = t;
            // Slot 1 is node a. The time and the solution must both be in the circuit before
            // CKTdump, which is what passes the point on.
            this->ckt->CKTrhsOld[1] = v;
            CKTdump(this->ckt, plot, t);
        }
        EndPlot(plot);
    }
};
TYPED_TEST_SUITE(WaveTransient, Types);

TYPED_TEST(WaveTransient, RampResampledBesideTheDeck) {
    // Rate 4 Hz: samples every 0.25 s of the straight line through the points,
    // counted from the .tran start time.
    struct Case {
        double tstart;
        std::vector<std::pair<double, double>> points;
        std::string samples; // 16-bit little-endian
    };
    // The second case would have five samples if counting began at 0; starting at 0.5 s leaves
    // three, 6 data bytes.
    const Case cases[] = {
        // 0, 0.25 (8191.75), 0.5 (16383.5, away from zero), 0.75 (24575.25), 1
        {0.0, {{0.0, 0.0}, {1.0, 1.0}}, Bytes({0x00, 0x00, 0x00, 0x20, 0x00, 0x40, 0xFF, 0x5F, 0xFF, 0x7F})},
        // The same ramp from 0.5 s on: samples at 0.5, 0.75 and 1 s.
        {0.5, {{0.5, 0.5}, {0.75, 0.75}, {1.0, 1.0}}, Bytes({0x00, 0x40, 0xFF, 0x5F, 0xFF, 0x7F})},
    };
    fs::create_directories(this->deck.path / "out");
    // Collected once for both runs: the requests outlive EndPlot, and the second run replaces the
    // first one's file.
    this->Cards({L".wave out/ramp.wav 16 4 v(a)"});
    for (const Case& c : cases) {
        this->StartAt(c.tstart);
        this->Run(L"Transient Analysis", c.points);
        const auto size = static_cast<std::uint32_t>(c.samples.size());
        EXPECT_EQ(ReadBytes(this->deck.path / "out" / "ramp.wav"),
                  WavHeader(1, 4, 8, 2, 16, size) + c.samples)
            << c.tstart;
    }
    // A relative name is taken from the deck folder, not from the working folder of the process.
    EXPECT_FALSE(fs::exists(fs::current_path() / "out" / "ramp.wav"));
    EXPECT_EQ(std::distance(fs::directory_iterator(this->deck.path / "out"), fs::directory_iterator()), 1);
}

TYPED_TEST(WaveTransient, OtherPlotsWriteNoWaveFile) {
    this->Cards({L".wave dc.wav 8 10 a"});
    // Only the plot name differs from a transient run; the points and flags are of the same kind,
    // so it is the name that decides whether sound files are written.
    this->Run(L"DC transfer characteristic", {{0.0, 0.0}, {1.0, 1.0}});
    EXPECT_FALSE(fs::exists(this->deck.path / "dc.wav"));
}

TYPED_TEST(WaveTransient, AnUnwritablePathIsLoggedAndTheRunGoesOn) {
    // The second card's folder does not exist; the first card's file is still written.
    this->Cards({L".wave good.wav 8 10 a", L".wave missing/x.wav 8 10 a"});
    this->TakeLog(); // only what the run logs counts
    this->Run(L"Transient Analysis", {{0.0, 0.0}, {0.1, 0.5}});
    // The whole log is compared, so the failure is reported once and not again for each point.
    EXPECT_EQ(this->LogText(), L"Trouble creating output .wav file: " +
                                   Utf8ToWide((this->deck.path / "missing" / "x.wav").string()) + L"\n");
    // At 10 Hz the points at 0 and 0.1 s fall on two samples: 0 gives 0x80, and 0.5 gives 191.5,
    // rounded to 0xC0.
    EXPECT_EQ(ReadBytes(this->deck.path / "good.wav").substr(44), Bytes({0x80, 0xC0}));
    // The waveform file holds both points.
    const std::wstring raw = test_support::FromU16(ReadBytes(this->g.rawPath).substr(0, 400));
    EXPECT_NE(raw.find(L"No. Points: " + std::wstring(11, L' ') + L"2\n"), std::wstring::npos);
}

TYPED_TEST(WaveTransient, AFailedWriteIsLoggedAndTheOldFileSurvives) {
    // Files of this process may not grow past 4000 bytes while the run writes
    // one second of 16-bit samples at 8 kHz (16044 bytes); the waveform file stays smaller.
    {
        std::FILE* old = std::fopen((this->deck.path / "big.wav").c_str(), "wb");
        std::fputs("old", old);
        std::fclose(old);
    }
    this->Cards({L".wave big.wav 16 8k a"});
    this->TakeLog(); // only what the run logs counts
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of this signal ends the process. Ignored, it lets the write past the
    // limit fail with an error that the writer can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. Lowering the hard one could not be undone without
    // privileges.
    small.rlim_cur = 4000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    this->Run(L"Transient Analysis", {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler apply to the whole process, so both are put back before the checks and
    // before other tests run.
    std::signal(SIGXFSZ, previousHandler);

    const std::wstring log = this->LogText();
    // A search from position 0 backwards can only match at the start, so this tests for a prefix.
    // The number of bytes that follows is left open.
    EXPECT_EQ(log.rfind(L"Trouble writing ", 0), 0u) << log;
    EXPECT_NE(log.find(L" more bytes to the disk...\n   Full?  Permission problem?\n"), std::wstring::npos);
    // The file is only replaced by a complete one, so a write that fails midway keeps the old
    // contents.
    EXPECT_EQ(ReadBytes(this->deck.path / "big.wav"), "old");
    // No temporary is left behind; the waveform file is complete.
    EXPECT_EQ(std::distance(fs::directory_iterator(this->deck.path), fs::directory_iterator()), 2);
    const std::wstring raw = test_support::FromU16(ReadBytes(this->g.rawPath).substr(0, 400));
    EXPECT_NE(raw.find(L"No. Points: " + std::wstring(11, L' ') + L"3\n"), std::wstring::npos);
}

TYPED_TEST(WaveTransient, ATraceThatNamesNothingEndsTheRun) {
    this->Cards({L".wave t.wav 8 10 nowhere"});
    // Unlike a path that cannot be written, an unknown trace is raised as an error, and already by
    // BeginPlot, before any point is taken.
    EXPECT_EQ(RaisedBy([&] { BeginPlot(this->ckt, L"Transient Analysis", L"time", this->names, 1 | 4, false); }),
              L"Couldn't find node V(nowhere) for .wav file.");
    EXPECT_FALSE(fs::exists(this->deck.path / "t.wav"));
}

} // namespace
} // namespace tarvex
