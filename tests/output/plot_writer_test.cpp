// Waveform files written through BeginPlot, WritePlotPoint and EndPlot, read
// back and compared with bytes built by hand from the file layout.
#include "engine/circuit/node_shunts.h"
#include "engine/control/step_job.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/output/plot_writer.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <locale>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::D;
using test_support::F;
using test_support::FromU16;
using test_support::MaskDate;
using test_support::ReadBytes;
using test_support::U16;

// The percent signs and braces would be changed, or would fail, if the title were ever passed on
// as a format string. Header() expects it in the file unchanged.
constexpr const wchar_t* kTitle = L"* divider 100% {x} {:d} %s";

// Nodes() comes first, because it collects the names that Begin() passes to BeginPlot. Solution()
// then fills the vector that CKTdump reads, and File() gives back the bytes. Each T brings its own
// circuit from PassiveCircuit, reached as g and ckt.
template <class T> struct Writer : ::testing::Test, test_support::PassiveCircuit<T> {
    std::filesystem::path dir;
    std::vector<std::wstring> names;

    Writer() {
        // A static local in a template exists once for each T, so the B64 and B80 fixtures both
        // count from 0. The names can repeat within one process because the destructor removes the
        // directory before the next fixture is built.
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("tarvex_writer_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        this->g.rawPath = dir / "plot.raw";
        // A nonzero window keeps "nocompression" out of the Flags line, which the headers compared
        // below rely on.
        this->ckt->CKTplotWinSize = 512;
        // release() gives up the ownership held by MakeDeck's result, so the cards outlive this
        // statement.
        this->g.circuitDeck->cards = test_support::MakeDeck({kTitle}).release();
    }
    ~Writer() override {
        // The file lies inside dir, so it is closed before the directory is deleted.
        CloseRaw();
        std::filesystem::remove_all(dir);
    }
    void CloseRaw() { CloseRawFile(this->g); }
    // Creates the nodes in the order given, zeroes a solution vector that also has an entry for
    // the ground record, and gathers the names. Call it before Begin() and Solution(), which use
    // these results.
    void Nodes(std::initializer_list<const wchar_t*> list) {
        for (const wchar_t* n : list) this->Node(n);
        this->ckt->CKTrhsOld.assign(this->ckt->CKTnodes.size(), 0);
        CKTnames(names, this->ckt);
    }
    void Solution(std::initializer_list<double> values) {
        // Entry 0 belongs to the ground record, so the values go to the nodes from 1 on, in the
        // order they were created. There must be no more values than nodes, since the index is not
        // checked.
        std::size_t i = 1;
        for (double v : values) this->ckt->CKTrhsOld[i++] = v;
    }
    // A run stepping param rval over 1 and 2: two passes.
    void StepRval() {
        auto job = std::make_shared<StepJob<T>>();
        job->STEPname[0] = L"param";
        job->STEPparam[0] = L"rval";
        job->STEPvalues[0] = {1.0, 2.0};
        this->g.stepJob = job;
        this->g.stepPassTotal = 2;
    }
    // The flags show up as words in the header: 1 is real, 2 complex, 4 forward and 0x800 log. The
    // final false leaves out the step notice, so a caller that wants it in the log calls BeginPlot
    // directly.
    RunDesc<T>* Begin(std::wstring_view plotName, std::wstring_view sweep, unsigned flags) {
        return BeginPlot(this->ckt, plotName, sweep, names, flags, false);
    }
    std::string File() {
        // Points may still sit in the stdio buffer while the file is open, and ReadBytes goes by
        // the path, so they have to be flushed first.
        if (this->g.rawFile) std::fflush(this->g.rawFile);
        return ReadBytes(this->g.rawPath);
    }
    // The variable lines of the file, as written.
    std::vector<std::wstring> Variables() {
        const std::wstring text = FromU16(File());
        std::vector<std::wstring> out;
        std::size_t at = text.find(L"Variables:\n");
        if (at == std::wstring::npos) return out;
        // Skips the 11 characters of "Variables:\n".
        at += 11;
        // Variable lines start with a tab. The "Binary:" or "Values:" line after them does not,
        // and so ends the loop.
        while (at < text.size() && text[at] == L'\t') {
            const std::size_t end = text.find(L'\n', at);
            // Drops the leading tab and the newline, so "\t0\tV(a)\tvoltage\n" becomes
            // "0\tV(a)\tvoltage".
            out.push_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        return out;
    }
};

// The Command line depends on the number type, so the expected headers take it from here and fit
// both types.
template <class T> std::wstring Command() {
    return T::kExtended ? L"Command: Corvane Systems Corporation Tarvex -- Alternate Solver\n"
                        : L"Command: Corvane Systems Corporation Tarvex\n";
}

// Builds the header up to and including "Variables:\n"; callers append the variable lines and the
// data. flags needs its own leading space. count is right-aligned in 12 characters and offset in
// 25, so callers pass them already padded. The date is the placeholder that MaskDate puts into the
// actual file.
template <class T>
std::string Header(std::wstring_view plot, std::wstring_view flags, int variables, std::wstring_view count,
                   std::wstring_view offset) {
    std::wstring h = std::wstring(L"Title: ") + kTitle + L"\nDate: <date>\nPlotname: " + std::wstring(plot) +
                     L"\nFlags:" + std::wstring(flags) + L"\nNo. Variables: " + std::to_wstring(variables) +
                     L"\nNo. Points: " + std::wstring(count) + L"\nOffset: " + std::wstring(offset) + L"\n" +
                     Command<T>() + L"Variables:\n";
    return U16(h);
}

using Types = ::testing::Types<test_support::B64, test_support::B80>;
TYPED_TEST_SUITE(Writer, Types);

// A real binary point is the sweep as a double and then a float for each node, here 8 + 4 + 4 = 16
// bytes. With the offset at 0.5, the second time is stored as 0.75 - 0.5 = 0.25. The variable
// count of 3 includes the time.
TYPED_TEST(Writer, BinaryTransientGolden) {
    this->Nodes({L"a", L"b"});
    RunDesc<TypeParam>* plot = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    this->Solution({2.0, 1.0});
    CKTdump(this->ckt, plot, 0.5);
    this->Solution({3.0, 1.5});
    CKTdump(this->ckt, plot, 0.75);
    EndPlot(plot);

    std::size_t dateLength = 0;
    const std::string actual = MaskDate(this->File(), &dateLength);
    // The first stored time is 0: the offset holds the first point's time.
    const std::string expected =
        Header<TypeParam>(L"Transient Analysis", L" real forward", 3, L"           2",
                          L"   5.0000000000000000e-01") +
        U16(L"\t0\ttime\ttime\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\nBinary:\n") + D(0.0) + F(2.0f) + F(1.0f) +
        D(0.25) + F(3.0f) + F(1.5f);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(dateLength, 24u); // asctime layout: "Thu Dec 17 20:37:03 2026"
}

// In ASCII mode characters such as U+00FF and U+0100 are spelled out as (U+00FF) and (U+0100),
// while q stays as it is. The text is still written in 16-bit characters.
TYPED_TEST(Writer, AsciiOperatingPointGoldenEscapesWideNames) {
    this->g.asciiRaw = 1;
    this->Nodes({L"a", L"\u00FFq\u0100"});
    // An empty sweep name means no sweep column, so V(a) is variable 0 and the header counts two
    // variables.
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    this->Solution({2.0, -1.25e-7});
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);

    const std::string expected =
        Header<TypeParam>(L"Operating Point", L" real", 2, L"           1", L"   0.0000000000000000e+00") +
        U16(L"\t0\tV(a)\tvoltage\n\t1\tV((U+00FF)q(U+0100))\tvoltage\nValues:\n") +
        U16(L"0\t\t2.000000000000000e+00\n\t-1.250000000000000e-07\n");
    EXPECT_EQ(MaskDate(this->File()), expected);
}

TYPED_TEST(Writer, OperatingPointWithoutSweepStartsWithADouble) {
    this->Nodes({L"a", L"b", L"c"});
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    this->Solution({0.1, 0.2, 0.3});
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    const std::string file = this->File();
    // With no sweep, the first node value takes the double's place and the others stay floats: 8 +
    // 4 + 4 = 16 bytes.
    EXPECT_EQ(file.substr(file.size() - 16), D(0.1) + F(0.2f) + F(0.3f));
}

// In a complex plot the frequency is a pair of doubles too, with 0 as its imaginary part. Unlike a
// transient time it is stored unshifted: the offset stays 0 and 1000 appears as given.
TYPED_TEST(Writer, ComplexPlotWritesDoublePairs) {
    this->Nodes({L"a", L"b"});
    RunDesc<TypeParam>* plot = this->Begin(L"AC Analysis", L"frequency", 2 | 4 | 0x800);
    // The values follow the order of the names without the sweep, which is passed on its own as
    // the last argument.
    WritePlotPoint(plot, std::vector<std::complex<double>>{{1.0, 2.0}, {0.5, -0.25}}, 1000.0);
    EndPlot(plot);
    const std::string expected =
        Header<TypeParam>(L"AC Analysis", L" complex forward log", 3, L"           1",
                          L"   0.0000000000000000e+00") +
        U16(L"\t0\tfrequency\tfrequency\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\nBinary:\n") + D(1000.0) + D(0.0) +
        D(1.0) + D(2.0) + D(0.5) + D(-0.25);
    EXPECT_EQ(MaskDate(this->File()), expected);
}

TYPED_TEST(Writer, AcDumpTakesBothSolutionVectors) {
    this->Nodes({L"a", L"b"});
    // Nodes() sizes only the real solution vector, so the imaginary one gets its size here before
    // it is indexed.
    this->ckt->CKTirhsOld.assign(this->ckt->CKTnodes.size(), 0);
    this->Solution({1.0, 0.25});
    this->ckt->CKTirhsOld[1] = -1.0;
    this->ckt->CKTirhsOld[2] = 0.5;
    RunDesc<TypeParam>* plot = this->Begin(L"AC Analysis", L"frequency", 2 | 4);
    CKTacDump(nullptr, this->ckt, plot, 50.0);
    EndPlot(plot);
    const std::string file = this->File();
    // Three pairs of doubles make 48 bytes: the frequency, then for each node the entry of
    // CKTrhsOld followed by the one of CKTirhsOld.
    EXPECT_EQ(file.substr(file.size() - 48), D(50.0) + D(0.0) + D(1.0) + D(-1.0) + D(0.25) + D(0.5));
}

TYPED_TEST(Writer, ComplexAsciiPoint) {
    this->g.asciiRaw = 1;
    this->Nodes({L"a"});
    RunDesc<TypeParam>* plot = this->Begin(L"AC Analysis", L"frequency", 2 | 4);
    WritePlotPoint(plot, std::vector<std::complex<double>>{{1.0, -2.0}}, 10.0);
    EndPlot(plot);
    const std::wstring text = FromU16(this->File());
    // "Values:\n" is 8 characters long. The offset counts characters here, not bytes, because the
    // text has already been converted.
    EXPECT_EQ(text.substr(text.find(L"Values:\n") + 8),
              L"0\t\t1.000000000000000e+01,0.000000000000000e+00\n\t1.000000000000000e+00,-2.000000000000000e+00\n");
}

// With highPrecisionRaw set the node values are stored as doubles as well, and the Flags line
// gains the word "double" so that a reader can tell the layouts apart.
TYPED_TEST(Writer, NumdgtWritesDoublesAndSaysSo) {
    this->g.highPrecisionRaw = 1;
    this->Nodes({L"a", L"b"});
    RunDesc<TypeParam>* plot = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    this->Solution({2.0, 1.0});
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    const std::string file = this->File();
    EXPECT_NE(FromU16(file).find(L"Flags: real double forward\n"), std::wstring::npos);
    // The marker "Binary:\n" has 8 characters of two bytes each, so the data begins 16 bytes after
    // its start.
    EXPECT_EQ(file.substr(file.find(U16(L"Binary:\n")) + 16), D(0.0) + D(2.0) + D(1.0));
}

// A plot window of 0 turns compression off: the plot falls back to a window of 300 with mode 0,
// and the Flags line says "nocompression".
TYPED_TEST(Writer, NoCompressionFlagWithPlotwinsizeZero) {
    this->ckt->CKTplotWinSize = 0;
    this->Nodes({L"a"});
    RunDesc<TypeParam>* plot = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    EXPECT_EQ(plot->windowSize, 300);
    EXPECT_EQ(plot->compressionMode, 0u);
    EndPlot(plot);
    EXPECT_NE(FromU16(this->File()).find(L"Flags: real forward nocompression\n"), std::wstring::npos);
}

// The number of points is not known when the header is written, so EndPlot fills it in later. The
// field has a fixed width of 12, which lets 1234 go in without moving the data behind it.
TYPED_TEST(Writer, EndPlotRewritesTheCountField) {
    this->Nodes({L"a", L"b"});
    RunDesc<TypeParam>* plot = this->Begin(L"DC transfer characteristic", L"sweep", 1 | 4);
    std::vector<double> values{0.0, 0.0};
    for (int i = 0; i < 1234; ++i) {
        values[0] = i;
        WritePlotPoint(plot, values, i * 0.5);
    }
    EndPlot(plot);
    const std::string file = this->File();
    const std::wstring text = FromU16(file);
    EXPECT_NE(text.find(L"No. Points:         1234\nOffset:    0.0000000000000000e+00\n"), std::wstring::npos);
    const std::size_t data = file.find(U16(L"Binary:\n")) + 16;
    // Stops here if the size is wrong, because substr throws when its start lies past the end of
    // the string.
    ASSERT_EQ(file.size() - data, 1234u * 16u);
    // The last point has index 1233, so its sweep is 1233 * 0.5 = 616.5. values[1] was never
    // changed and stays 0.
    EXPECT_EQ(file.substr(data + 1233 * 16), D(616.5) + F(1233.0f) + F(0.0f));
}

// The passes carry bit 1 of stepFlags throughout, bit 2 on the first and bit 8 on the last. The
// header is written once and later passes append their points, giving a total of 2 + 3 + 1 = 6.
TYPED_TEST(Writer, SteppedRunAppendsToOnePlot) {
    this->Nodes({L"a"});
    auto pass = [&](std::uint32_t flags, std::initializer_list<double> sweeps) {
        this->g.stepFlags = flags;
        RunDesc<TypeParam>* plot = this->Begin(L"DC transfer characteristic", L"sweep", 1 | 4);
        for (double s : sweeps) WritePlotPoint(plot, std::vector<double>{s * 10}, s);
        EndPlot(plot);
        this->CloseRaw(); // the run closes the file after each pass
    };
    pass(1 | 2, {1.0, 2.0});
    pass(1, {1.0, 2.0, 3.0});
    pass(1 | 8, {4.0});
    const std::string file = this->File();
    const std::wstring text = FromU16(file);
    // The first and the last match are at the same place when the header occurs once.
    EXPECT_EQ(text.find(L"Title:"), text.rfind(L"Title:"));
    EXPECT_EQ(text.find(L"\nVariables:"), text.rfind(L"\nVariables:"));
    EXPECT_NE(text.find(L"Flags: real forward stepped\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"No. Points:            6\n"), std::wstring::npos);
    std::string points;
    for (double s : {1.0, 2.0, 1.0, 2.0, 3.0, 4.0}) points += D(s) + F(static_cast<float>(s * 10));
    EXPECT_EQ(file.substr(file.find(U16(L"Binary:\n")) + 16), points);
}

TYPED_TEST(Writer, LaterStepWithOtherVectorsIsRefused) {
    this->Nodes({L"a", L"b"});
    this->g.stepFlags = 1 | 2;
    RunDesc<TypeParam>* plot = this->Begin(L"DC transfer characteristic", L"sweep", 1 | 4);
    WritePlotPoint(plot, std::vector<double>{1, 2}, 0.0);
    EndPlot(plot);
    this->CloseRaw();
    this->g.stepFlags = 1;
    // The first pass recorded two vectors. This list leaves one, whose points would not fit the
    // layout already in the file, so Begin() raises before any point is written.
    this->g.saveList = {L"a"};
    EXPECT_EQ(test_support::RaisedBy([&] { this->Begin(L"DC transfer characteristic", L"sweep", 1 | 4); }),
              L"Invalid .stepped circuit!");
}

TYPED_TEST(Writer, ADeviceAtTheFileNameIsRefused) {
    this->Nodes({L"a"});
    this->g.rawPath = "/dev/full";
    EXPECT_EQ(test_support::RaisedBy([&] { this->Begin(L"Transient Analysis", L"time", 1 | 4); }),
              L"Could not open file \"/dev/full\" for output (not a regular file)");
    // The refusal must leave the path alone: the device is still there and has not been replaced
    // by a plot file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TYPED_TEST(Writer, HeaderWriteToAFullDiskRaises) {
    this->Nodes({L"a"});
    std::wstring message;
    {
        // 16 bytes hold eight 16-bit characters, just "Title: *", so the header cannot fit. The
        // block ends the limit's lifetime before the message is checked.
        const test_support::FileSizeLimit full(16);
        message = test_support::RaisedBy([&] { this->Begin(L"Transient Analysis", L"time", 1 | 4); });
    }
    // The number of bytes depends on how the header is split into writes, so the pattern accepts
    // any number but fixes the rest of the text.
    EXPECT_TRUE(std::regex_match(WideToUtf8(message),
                                 std::regex("Trouble writing [0-9]+ more bytes to the disk\\.\\.\\.\n   Full\\?  "
                                            "Permission problem\\?")))
        << WideToUtf8(message);
}

TYPED_TEST(Writer, PointWriteToAFullDiskNamesTheValueSize) {
    this->Nodes({L"a", L"b"});
    RunDesc<TypeParam>* plot = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Swaps in a stream whose flushes fail, after the header has gone to the real file.
    plot->file = full;
    plot->pointCount = 1; // the variable list is behind us
    const std::wstring message = test_support::RaisedBy([&] {
        // stdio reports the failure only once its buffer is flushed, so a single point would not
        // show it. Up to 100000 points of 16 bytes are far more than the buffer holds. The size in
        // the message is 8 if the sweep's double hits the error and 4 if a node's float does.
        for (int i = 0; i < 100000; ++i) WritePlotPoint(plot, std::vector<double>{1, 2}, i);
    });
    EXPECT_TRUE(message == L"Trouble writing 8 more bytes to the disk...\n   Full?  Permission problem?" ||
                message == L"Trouble writing 4 more bytes to the disk...\n   Full?  Permission problem?")
        << WideToUtf8(message);
    // Puts the real stream back before the other one is closed, so that EndPlot does not use a
    // closed stream.
    plot->file = this->g.rawFile;
    std::fclose(full);
    // The points counted above never reached the disk: the final flush says so.
    EXPECT_NE(test_support::RaisedBy([&] { EndPlot(plot); }).find(L"Trouble reading"), std::wstring::npos);
}

TYPED_TEST(Writer, UnopenablePathRaises) {
    this->Nodes({L"a"});
    // The parent directory does not exist, so opening fails. The message lacks the "not a regular
    // file" reason that a device gets.
    this->g.rawPath = this->dir / "missing" / "x.raw";
    EXPECT_EQ(test_support::RaisedBy([&] { this->Begin(L"Transient Analysis", L"time", 1 | 4); }),
              L"Could not open file \"" + Utf8ToWide((this->dir / "missing" / "x.raw").string()) +
                  L"\" for output");
}

// With this facet a wide stream prints 1234.5 as "1.234,5", so a number formatted through the
// global locale would differ from the expected text.
struct CommaDecimal : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

TYPED_TEST(Writer, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the buffer that old points
    // to.
    const std::string saved = old ? old : "C";
    // The C library's locale when installed; the C++ global locale with a comma always.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // The locale takes ownership of the facet and deletes it with its last copy, so there is no
    // matching delete.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    this->g.asciiRaw = 1;
    this->Nodes({L"a"});
    // These two settings add the Baudrate and Eye Diagram delay lines to the header, which puts
    // header numbers to the test along with the point values.
    this->ckt->CKTbaudRate = 1.5e6;
    this->ckt->CKTdelay = 2.5e-7;
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    this->Solution({2.5});
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    std::setlocale(LC_ALL, saved.c_str());
    std::locale::global(previous);
    const std::wstring text = FromU16(this->File());
    EXPECT_NE(text.find(L"Baudrate: 1.5e+06\nEye Diagram delay: 2.5e-07\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"0\t\t2.500000000000000e+00\n"), std::wstring::npos);
}

TYPED_TEST(Writer, BinaryNamesKeepTheLow16Bits) {
    this->Nodes({L"\u00FFz\U0001F600"});
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    // U+1F600 is cut to 0xF600, stored low byte first as 00 F6, not as a surrogate pair. The
    // explicit length 2 is needed because the first byte is zero and would end the string. Unlike
    // in ASCII mode, U+00FF is not spelled out.
    EXPECT_NE(this->File().find(U16(L"\t0\tV(\u00FFz") + std::string("\x00\xF6", 2) + U16(L")\tvoltage\n")),
              std::string::npos);
}

TYPED_TEST(Writer, SteppedOperatingPointsMakeOnePlotOverTheSteppedQuantity) {
    this->Nodes({L"a", L"b"});
    this->StepRval();
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass starts the file and the second appends to it. stepValue supplies the 1.0
        // and 2.0 of the first column, while the 0.0 passed to CKTdump does not appear in the
        // file.
        this->g.stepFlags = pass == 0 ? (1 | 2) : (1 | 8);
        this->g.stepValue = pass + 1.0;
        RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
        this->Solution({pass + 3.0, 0.5});
        CKTdump(this->ckt, plot, 0.0);
        EndPlot(plot);
        this->CloseRaw();
    }
    // Records that the stepped quantity serves as the axis. Its name and type, "rval" and "param",
    // come from the step job.
    EXPECT_EQ(this->g.stepAxisOp, 1);
    const std::string expected =
        Header<TypeParam>(L"Operating Point", L" real stepped", 3, L"           2", L"   0.0000000000000000e+00") +
        U16(L"\t0\trval\tparam\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\nBinary:\n") + D(1.0) + F(3.0f) +
        F(0.5f) + D(2.0) + F(4.0f) + F(0.5f);
    EXPECT_EQ(MaskDate(this->File()), expected);
}

TYPED_TEST(Writer, APlotCanKeepItsNamesAndValuesInMemory) {
    this->Nodes({L"a", L"b"});
    RunDesc<TypeParam>* kept = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    // Makes this plot keep its listed names and values in memory. It is set after Begin() but
    // before the first point, so both points are recorded.
    kept->stopTimeOverride = true;
    this->Solution({2.0, 1.0});
    CKTdump(this->ckt, kept, 0.5);
    this->Solution({3.0, 1.5});
    CKTdump(this->ckt, kept, 0.75);
    EXPECT_EQ(kept->listedNames, (std::vector<std::wstring>{L"time", L"V(a)", L"V(b)"}));
    // Times as simulated (the file stores them after the first point's offset);
    // values at full precision.
    EXPECT_EQ(kept->recordedValues, (std::vector<double>{0.5, 2.0, 1.0, 0.75, 3.0, 1.5}));
    EndPlot(kept);
    this->CloseRaw();

    // A new plot starts without the switch and keeps nothing, even though the one before it did.
    RunDesc<TypeParam>* plain = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    CKTdump(this->ckt, plain, 0.5);
    EXPECT_TRUE(plain->listedNames.empty());
    EXPECT_TRUE(plain->recordedValues.empty());
    EndPlot(plain);
}

TYPED_TEST(Writer, StepNoticeGoesToTheLog) {
    this->Nodes({L"a"});
    this->StepRval();
    this->g.stepFlags = 1 | 2;
    // The leading space separates the text from ".step" in the log line.
    this->g.stepDescription = L" rval=1";
    RunDesc<TypeParam>* plot = BeginPlot(this->ckt, L"Transient Analysis", L"time", this->names, 1 | 4, true);
    EndPlot(plot);
    EXPECT_NE(this->LogText().find(L".step rval=1\n"), std::wstring::npos);
}

// R1 a b 1k, R2 b 0 1k, V1 a 0 2: 1 mA through the divider.
template <class T> void Divider(Writer<T>& w) {
    w.Source(L"V1", L"a", L"0", 2.0);
    w.Resistor(L"R1", L"a", L"b", 1000.0);
    w.Resistor(L"R2", L"b", L"0", 1000.0);
    // ::testing::Test has a member called Setup too, there to catch a misspelled SetUp, so the
    // plain call would be ambiguous. The cast picks the circuit's.
    static_cast<test_support::PassiveCircuit<T>&>(w).Setup();
    w.Load();
    w.Solve();
    // Nodes() is not used here: the devices create the nodes and Solve() provides the solution, so
    // the names are gathered at the end.
    CKTnames(w.names, w.ckt);
}

TYPED_TEST(Writer, DeviceCurrentsAreListedByDefault) {
    Divider(*this);
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    EXPECT_EQ(this->Variables(), (std::vector<std::wstring>{L"0\tV(a)\tvoltage", L"1\tV(b)\tvoltage",
                                                           L"2\tI(R1)\tdevice_current",
                                                           L"3\tI(R2)\tdevice_current",
                                                           L"4\tI(V1)\tdevice_current"}));
    const std::string file = this->File();
    // V(a) is the double, followed by four floats: 8 + 4 * 4 = 24 bytes. V1 delivers the 1 mA, so
    // its current is negative while the resistors' currents are positive.
    EXPECT_EQ(file.substr(file.size() - 24), D(2.0) + F(1.0f) + F(1e-3f) + F(1e-3f) + F(-1e-3f));
}

// A resistance changed within a plot (its temperature pass run again) shows in
// the resistor's current from the next point on.
TYPED_TEST(Writer, ResistorCurrentsFollowAChangedResistance) {
    Divider(*this);
    RunDesc<TypeParam>* plot = this->Begin(L"Transient Analysis", L"time", 1 | 4);
    CKTdump(this->ckt, plot, 0.0);
    const std::int32_t resistor = 29;
    for (const DevicePair& p : CircuitDevices(this->ckt).GatherPairs(&resistor, 1))
        if (p.instance->name == L"R1") static_cast<RESinstance<TypeParam>&>(*p.instance).resistance = 3000;
    // Carries the new resistance into the conductance from which the current is computed. Without
    // it the second point would still show 1 mA for R1.
    REStemp(this->ckt);
    CKTdump(this->ckt, plot, 1.0); // the same solution: only the conductance moved
    EndPlot(plot);
    const std::string file = this->File();
    // The floats of the last point: V(a), V(b), I(R1), I(R2) and I(V1). The time before them is a
    // double and is not copied. The circuit is not solved again, so V(b) stays at 1 V.
    float last[5];
    ASSERT_GE(file.size(), sizeof last);
    // The bytes in the string need not be aligned for a float, so they are copied instead of being
    // read through a cast pointer.
    std::memcpy(last, file.data() + file.size() - sizeof last, sizeof last);
    EXPECT_FLOAT_EQ(last[1], 1.0f);         // V(b)
    EXPECT_FLOAT_EQ(last[2], 1.0f / 3000);  // I(R1) = 1 V / 3k
    EXPECT_FLOAT_EQ(last[3], 1e-3f);        // I(R2) = 1 V / 1k
}

// A list with plain entries shows just those, voltages and currents alike. A list with nothing but
// vetoes starts from the default choice and removes the matches, here both resistor currents.
TYPED_TEST(Writer, DeviceCurrentsFollowTheSaveList) {
    Divider(*this);
    this->g.saveList = {L"b", L"I(V1)"};
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    EXPECT_EQ(this->Variables(), (std::vector<std::wstring>{L"0\tV(b)\tvoltage", L"1\tI(V1)\tdevice_current"}));
    // Closing the file makes the next Begin() start it afresh. Variables() reads the first list it
    // finds, which has to be that of the second plot.
    this->CloseRaw();
    this->g.saveList = {L"^I(R*)"};
    plot = this->Begin(L"Operating Point", L"", 1);
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    EXPECT_EQ(this->Variables(), (std::vector<std::wstring>{L"0\tV(a)\tvoltage", L"1\tV(b)\tvoltage",
                                                           L"2\tI(V1)\tdevice_current"}));
}

// Names and types of the variable list for plots of several kinds.
struct ListCase {
    const wchar_t* plot;
    const wchar_t* sweep;
    std::vector<const wchar_t*> nodes;
    // Expected lines in the form Variables() returns: number, name and type, separated by tabs.
    std::vector<std::wstring> variables;
};

// Writer already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class VariableList : public Writer<test_support::B64>, public ::testing::WithParamInterface<ListCase> {};

TEST_P(VariableList, NamesAndTypes) {
    const ListCase& c = GetParam();
    // Nodes() takes an initializer list, which cannot be made from a vector, so its steps are
    // repeated here.
    for (const wchar_t* n : c.nodes) Node(n);
    ckt->CKTrhsOld.assign(ckt->CKTnodes.size(), 0);
    CKTnames(names, ckt);
    RunDesc<test_support::B64>* plot = Begin(c.plot, c.sweep, 1);
    CKTdump(ckt, plot, 0.0);
    EndPlot(plot);
    EXPECT_EQ(Variables(), c.variables);
}

// A sweep name that is not empty puts a variable ahead of the nodes. In a transfer function the
// first entry has type transfer and the others impedance. Names containing '#' are listed without
// V(), and tj#u1 gets the type temperature.
INSTANTIATE_TEST_SUITE_P(
    Writer, VariableList,
    ::testing::Values(
        ListCase{L"Operating Point", L"\x81\x81\x81\x81\x81\x81\x81\x81\x81", {L"a"},
                 {L"0\tIteration\tIteration", L"1\tV(a)\tvoltage"}},
        ListCase{L"Transfer Function", L"", {L"V(out)/V1", L"in", L"out"},
                 {L"0\tV(out)/V1\ttransfer", L"1\tV(in)\timpedance", L"2\tV(out)\timpedance"}},
        ListCase{L"Operating Point", L"", {L"1", L"tj#u1", L"n#Input_impedance"},
                 {L"0\tV(1)\tvoltage", L"1\ttj#u1\ttemperature", L"2\tn#Input_impedance\tvoltage"}}));

// Vector choice by the .save list and the save settings.
struct SaveCase {
    std::vector<std::wstring> saveList;
    // Lets subcircuit nodes such as x1:n5 into the default choice; internalNodes does the same for
    // device nodes such as q1#collector.
    std::uint8_t subcircuitNodes;
    std::uint8_t internalNodes;
    std::vector<std::wstring> variables;
};

class SaveChoice : public Writer<test_support::B64>, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveChoice, ListsTheChosenVectors) {
    const SaveCase& c = GetParam();
    Nodes({L"a", L"b", L"c", L"x1:n5", L"q1#collector"});
    g.saveList = c.saveList;
    g.SaveSubcircuitNodeVoltages = c.subcircuitNodes;
    g.SaveInternalDeviceVoltages = c.internalNodes;
    RunDesc<test_support::B64>* plot = Begin(L"DC transfer characteristic", L"sweep", 1 | 4);
    // One value for each of the five nodes, whichever the case lists: the writer picks the chosen
    // ones itself.
    WritePlotPoint(plot, std::vector<double>(5, 0.0), 0.0);
    EndPlot(plot);
    EXPECT_EQ(Variables(), c.variables);
}

// With {a, ^b} the plain entry already limits the list to a, so c does not come back. V(C) and
// X1:* match without regard to case, and X1:* brings in a subcircuit node although the setting is
// 0. ^? vetoes names of one character, so a, b and c go and x1:n5 stays.
INSTANTIATE_TEST_SUITE_P(
    Writer, SaveChoice,
    ::testing::Values(
        SaveCase{{}, 0, 0, {L"0\tsweep\tvoltage", L"1\tV(a)\tvoltage", L"2\tV(b)\tvoltage", L"3\tV(c)\tvoltage"}},
        SaveCase{{L"ALL"}, 1, 0,
                 {L"0\tsweep\tvoltage", L"1\tV(a)\tvoltage", L"2\tV(b)\tvoltage", L"3\tV(c)\tvoltage",
                  L"4\tV(x1:n5)\tvoltage"}},
        SaveCase{{}, 0, 1,
                 {L"0\tsweep\tvoltage", L"1\tV(a)\tvoltage", L"2\tV(b)\tvoltage", L"3\tV(c)\tvoltage",
                  L"4\tV(q1#collector)\tvoltage"}},
        SaveCase{{L"a", L"^b"}, 0, 0, {L"0\tsweep\tvoltage", L"1\tV(a)\tvoltage"}},
        SaveCase{{L"V(C)"}, 0, 0, {L"0\tsweep\tvoltage", L"1\tV(c)\tvoltage"}},
        SaveCase{{L"X1:*"}, 0, 0, {L"0\tsweep\tvoltage", L"1\tV(x1:n5)\tvoltage"}},
        SaveCase{{L"^?"}, 1, 0, {L"0\tsweep\tvoltage", L"1\tV(x1:n5)\tvoltage"}}));

// Uses TEST_F because it needs the fixture but no parameter; GetParam() must not be called here.
TEST_F(SaveChoice, VetoingEverythingIsABadRequest) {
    Nodes({L"a", L"b", L"c"});
    g.saveList = {L"^a", L"^b", L"^c"};
    EXPECT_EQ(test_support::RaisedBy([&] { Begin(L"DC transfer characteristic", L"sweep", 1 | 4); }),
              L"Bad .save request.  Did you veto everything with the '^' character?");
}

// With ref as the frame of reference, ref takes number 0 and the ground record
// ref's number 2, so the solution holds V(a) - V(ref) = 3 at 1 and
// V(ground) - V(ref) = 1 at 2: V(a) = 2 and V(ref) = -1 relative to ground.
TYPED_TEST(Writer, ReferenceNodeShiftsTheOtherNodes) {
    this->Nodes({L"a", L"ref"});
    // Must be set before ReportNodeUsage, which does the renumbering that the two assertions below
    // confirm.
    this->ckt->referenceNode = L"ref";
    ASSERT_EQ(ReportNodeUsage(this->g, this->ckt), &this->ckt->CKTnodes[2]);
    ASSERT_EQ(this->ckt->CKTnodes[0].number, 2u);
    RunDesc<TypeParam>* plot = this->Begin(L"Operating Point", L"", 1);
    this->Solution({3.0, 1.0});
    CKTdump(this->ckt, plot, 0.0);
    EndPlot(plot);
    const std::string file = this->File();
    // V(ref) is entry 0 of the solution, still 0 from Nodes(), less the ground's 1, which gives
    // -1. V(a) is 3 - 1 = 2.
    EXPECT_EQ(file.substr(file.size() - 12), D(2.0) + F(-1.0f));
}

} // namespace
} // namespace tarvex
