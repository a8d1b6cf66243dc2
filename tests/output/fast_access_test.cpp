// Waveform files written by the real plot writer, converted to the fast-access
// layout and read back column by column against the records of the source.
#include "engine/circuit/node_shunts.h"
#include "engine/output/fast_access.h"
#include "engine/output/plot_writer.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// 64 MiB, far above what the sources in these tests need at 24 bytes a point, so a conversion
// under this budget runs in one pass unless a test passes a smaller one.
constexpr std::uint64_t kLargeBudget = std::uint64_t{64} << 20;

// One point as Plot hands it to the writer: the sweep value, then one value per entry of `names`,
// in that order. Rows are built by brace lists, so the order of the two fields matters.
struct Row {
    double sweep;
    std::vector<double> values;
};

// Gives each test its own folder holding one source, run.raw. The usual order is Nodes, then Plot,
// then Convert or ExpectNotApplicable. Settings on `g` such as highPrecisionRaw, asciiRaw and
// stepFlags must be made before Plot, because they shape what the writer puts in the file.
struct FastAccess : ::testing::Test, test_support::PassiveCircuit<test_support::B64> {
    std::filesystem::path dir;
    std::vector<std::wstring> names;
    // Filled by the conversions of a test and read afterwards for the window that was used and the
    // last state reached.
    FastAccessProgress progress;

    FastAccess() {
        // The fixture is built anew for every test, so the counter separates the folders within a
        // process, while the process id separates test processes running at the same time.
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("tarvex_fast_access_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        g.rawPath = dir / "run.raw";
        ckt->CKTplotWinSize = 512;
        // This single card comes out as the "Title: fast access test" line of the header.
        g.circuitDeck->cards = test_support::MakeDeck({L"fast access test"}).release();
    }
    ~FastAccess() override {
        CloseRaw();
        // The halt test raises this flag and leaves it set, so it is lowered here.
        g.cancelRequested.store(0);
        std::filesystem::remove_all(dir);
    }
    // Clearing the pointer makes a second call harmless: Plot closes the file itself and the
    // destructor calls this again.
    void CloseRaw() {
        if (g.rawFile) std::fclose(g.rawFile);
        g.rawFile = nullptr;
    }
    void Nodes(std::initializer_list<const wchar_t*> list) {
        for (const wchar_t* n : list)
            Node(n);
        // The solution vector is sized from the finished node list, so the nodes have to be added
        // first. `names` then holds the nodes without the sweep, which is why two nodes give a
        // file of three variables.
        ckt->CKTrhsOld.assign(ckt->CKTnodes.size(), 0);
        CKTnames(names, ckt);
    }
    // One plot of real rows through BeginPlot, WritePlotPoint and EndPlot.
    void Plot(std::wstring_view plotName, std::wstring_view sweep, unsigned flags,
              const std::vector<Row>& rows) {
        // With flags 1 | 4 the header reads "real forward". The complex test passes 2 | 4 and
        // bypasses this helper, since a Row holds real values.
        RunDesc<test_support::B64>* plot = BeginPlot(ckt, plotName, sweep, names, flags, false);
        for (const Row& r : rows)
            WritePlotPoint(plot, r.values, r.sweep);
        EndPlot(plot);
        // Closing flushes the buffered points, so that ReadBytes and the converter see the whole
        // file. A later Plot in the same test, as in the stepped case, continues that file.
        CloseRaw();
    }
    std::filesystem::path Raw() const { return g.rawPath; }
    // Returns the text of the error raised, or "(no error)". The target goes in empty, so the
    // converter picks the name of its copy itself: the source path with the extension fastRaw.
    // Budgets are given in bytes, and a point costs its record plus 8.
    std::wstring Convert(std::uint64_t budget = kLargeBudget) {
        std::filesystem::path target;
        return test_support::RaisedBy(
            [&] { ConvertToFastAccessLayoutWithBudget(g, progress, Raw(), target, budget); });
    }
    // Names of the files in the folder.
    std::vector<std::string> Files() const {
        // A directory is listed in no defined order, so the tests compare this only with a list of
        // one name.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        return out;
    }
};

// Rows of `count` points over nodes a and b that no straight line fits.
std::vector<Row> Rows(int count) {
    // For k = 0 to 4 the values are (1, 0), (2, -0.5), (5, -1.5), (10, 0) and (17, -1.25). Whole
    // numbers and quarters of this size are exact as 4-byte floats, so the tests can compare bytes
    // instead of using tolerances.
    std::vector<Row> rows;
    for (int k = 0; k < count; ++k)
        rows.push_back({0.5 * k, {1.0 + k * k, -0.25 * (k + 1) * (k % 3)}});
    return rows;
}

// A waveform file cut in two behind its marker; both parts are still raw bytes, the header in
// 16-bit units.
struct Layout {
    std::string header; // up to and with "Binary:\n"
    std::string data;
};

// The marker is searched in its 16-bit form, so this works on the writer's files and on converted
// files, not on an 8-bit source. Without a marker the check fails and the whole file comes back as
// header with no data. A fatal assertion cannot be used in a function that returns a value.
Layout Split(const std::string& file) {
    const std::string marker = U16(L"Binary:\n");
    const std::size_t at = file.find(marker);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return {file, {}};
    return {file.substr(0, at + marker.size()), file.substr(at + marker.size())};
}

// The key is matched together with the newline before it, so text in the middle of a line is not
// taken for a key, and the very first line cannot be found this way. The result carries no
// newline.
std::wstring HeaderLine(const std::string& header, std::wstring_view key) {
    const std::wstring text = FromU16(header);
    const std::size_t at = text.find(std::wstring(L"\n") + std::wstring(key));
    if (at == std::wstring::npos) return L"(missing)";
    return text.substr(at + 1, text.find(L'\n', at + 1) - at - 1);
}

// Searching for the newline straight after the colon keeps "No. Variables: 3" from matching. The
// result starts with the "Variables:" line and stops before "Binary:".
std::wstring VariableLines(const std::string& header) {
    const std::wstring text = FromU16(header);
    const std::size_t from = text.find(L"Variables:\n");
    return text.substr(from, text.find(L"Binary:\n") - from);
}

// Every value of every point of the source is where the column layout puts it.
void ExpectColumnsHoldTheRecords(const std::string& source, const std::string& converted, std::size_t n,
                                 std::size_t p, std::size_t s) {
    const std::string from = Split(source).data;
    const std::string to = Split(converted).data;
    // A source record is an 8-byte sweep value and n - 1 values of s bytes: 8 + 2 * 4 = 16 for
    // three variables stored as floats.
    const std::size_t record = 8 + (n - 1) * s;
    // Both sizes are settled first, since the offsets below rest on them and substr throws when it
    // starts beyond the end.
    ASSERT_EQ(from.size(), p * record);
    ASSERT_EQ(to.size(), from.size());
    for (std::size_t k = 0; k < p; ++k) {
        EXPECT_EQ(to.substr(8 * k, 8), from.substr(k * record, 8)) << "point " << k;
        // Column v starts behind the p sweeps and v - 1 full columns. With p = 5 and s = 4, point
        // 1 of variable 2 lies at 40 + (5 + 1) * 4 = 64 in the copy and at 16 + 8 + 4 = 28 in the
        // source.
        for (std::size_t v = 1; v < n; ++v)
            EXPECT_EQ(to.substr(8 * p + ((v - 1) * p + k) * s, s),
                      from.substr(k * record + 8 + (v - 1) * s, s))
                << "variable " << v << " point " << k;
    }
}

// Pins the complete converted file, header and data, against values worked out without the
// source's records. The data is 5 * 8 bytes of sweep followed by two columns of 5 * 4 bytes, 80 in
// all.
TEST_F(FastAccess, ThreeVariablesFivePointsBecomeThreeColumns) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    const std::string source = ReadBytes(Raw());
    ASSERT_EQ(Convert(), L"(no error)");

    const std::string converted = ReadBytes(Raw());
    const Layout out = Split(converted);
    const std::string expectedHeader =
        U16(L"Title: fast access test\nDate: <date>\nPlotname: DC transfer characteristic\n"
            L"Flags: real forward fastaccess\nNo. Variables: 3\nNo. Points:            5\n"
            L"Offset:    0.0000000000000000e+00\nCommand: Corvane Systems Corporation Tarvex\n") +
        U16(VariableLines(Split(source).header)) + U16(L"Binary:\n");
    // The date comes from the clock of the run, so it is masked here; the next check compares the
    // real line with the source and so shows that it is carried over, not renewed.
    EXPECT_EQ(MaskDate(out.header), expectedHeader);
    EXPECT_EQ(HeaderLine(out.header, L"Date:"), HeaderLine(Split(source).header, L"Date:"));
    // By hand: t0 ... t4, then a0 ... a4, then b0 ... b4.
    std::string data;
    for (int k = 0; k < 5; ++k)
        data += D(0.5 * k);
    for (int k = 0; k < 5; ++k)
        data += F(static_cast<float>(1.0 + k * k));
    for (int k = 0; k < 5; ++k)
        data += F(static_cast<float>(-0.25 * (k + 1) * (k % 3)));
    EXPECT_EQ(out.data, data);
    // The file keeps its name and nothing else is left beside it.
    EXPECT_EQ(Files(), std::vector<std::string>{"run.raw"});
    // The state is not reset at the end: after a successful conversion it still stands at 3, the
    // renaming step, and the text names the source file.
    EXPECT_EQ(progress.state.load(), 3u);
    EXPECT_EQ(FastAccessProgressText(progress), L"Renaming " + Utf8ToWide(Raw().string()));
}

// With the high precision setting the values take 8 bytes like the sweep, so three columns of 40
// bytes follow each other and the "double" flag must survive in the header.
TEST_F(FastAccess, DoubleValuesMakeEightByteColumns) {
    g.highPrecisionRaw = 1;
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    const std::string source = ReadBytes(Raw());
    ASSERT_EQ(Convert(), L"(no error)");
    const std::string converted = ReadBytes(Raw());
    EXPECT_EQ(HeaderLine(Split(converted).header, L"Flags:"), L"Flags: real forward double fastaccess");
    const std::string data = Split(converted).data;
    EXPECT_EQ(data.substr(40, 8), D(1.0));                // a0: column a starts 40 bytes in
    // Column b starts behind two columns of 40 bytes, and its fifth value lies 4 * 8 bytes further
    // on. For k = 4 the factor k % 3 is 1, giving -1.25.
    EXPECT_EQ(data.substr(80 + 32, 8), D(-0.25 * 5 * 1)); // b4
    ExpectColumnsHoldTheRecords(source, converted, 3, 5, 8);
}

TEST_F(FastAccess, SmallWindowGivesTheSameFileAsOnePass) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(10));
    const std::filesystem::path copy = dir / "copy.raw";
    // Taken before the first conversion, because Convert replaces run.raw with the converted file.
    std::filesystem::copy_file(Raw(), copy);
    const std::string source = ReadBytes(Raw());

    // The budget of 96 bytes splits the ten points into passes of 4, 4 and 2, so the last pass is
    // a partial one.
    ASSERT_EQ(Convert(4 * (16 + 8)), L"(no error)"); // records of 16 bytes: 4 points a pass
    EXPECT_EQ(progress.window.load(), 4u);
    FastAccessProgress whole;
    std::filesystem::path target;
    ConvertToFastAccessLayoutWithBudget(g, whole, copy, target, kLargeBudget);
    // The window is capped at the number of points, though the budget would hold far more. The
    // empty target has been filled in with the name of the copy.
    EXPECT_EQ(whole.window.load(), 10u);
    EXPECT_EQ(target, dir / "copy.fastRaw");

    const std::string converted = ReadBytes(Raw());
    EXPECT_EQ(converted, ReadBytes(copy));
    ExpectColumnsHoldTheRecords(source, converted, 3, 10, 4);
}

TEST_F(FastAccess, SteppedFileIsOneSequenceOfPoints) {
    Nodes({L"a", L"b"});
    // Writes the points `first` to `first + count - 1` of the common series as one plot. Rows
    // always starts at 0, so the leading rows are cut off.
    auto pass = [&](std::uint32_t flags, int first, int count) {
        g.stepFlags = flags;
        std::vector<Row> rows = Rows(first + count);
        rows.erase(rows.begin(), rows.begin() + first);
        Plot(L"DC transfer characteristic", L"sweep", 1 | 4, rows);
    };
    // The first step has sweeps 0 and 0.5. The second is written by two plots, 0 to 1 and then 1.5
    // to 2, so its sweep continues across them. Flag 2 is set for the first plot and flag 8 for
    // the last.
    pass(1 | 2, 0, 2);
    pass(1, 0, 3);
    pass(1 | 8, 3, 2);
    const std::string source = ReadBytes(Raw());
    // Three points a pass give the passes 0 to 2, 3 to 5 and 6, while the second step begins at
    // point 2, inside the first pass.
    ASSERT_EQ(Convert(3 * (16 + 8)), L"(no error)"); // passes across the step boundaries
    const std::string converted = ReadBytes(Raw());
    EXPECT_EQ(HeaderLine(Split(converted).header, L"Flags:"), L"Flags: real forward stepped fastaccess");
    EXPECT_EQ(HeaderLine(Split(converted).header, L"No. Points:"), L"No. Points:            7");
    std::string sweeps;
    for (double s : {0.0, 0.5, 0.0, 0.5, 1.0, 1.5, 2.0})
        sweeps += D(s);
    EXPECT_EQ(Split(converted).data.substr(0, 56), sweeps);
    ExpectColumnsHoldTheRecords(source, converted, 3, 7, 4);
}

TEST_F(FastAccess, TheOffsetOfTheSourceIsKept) {
    Nodes({L"a", L"b"});
    std::vector<Row> rows;
    for (int k = 0; k < 6; ++k)
        rows.push_back({0.5 + 0.25 * k, {std::sin(k * 1.3), k * k * 0.1}});
    Plot(L"Transient Analysis", L"time", 1 | 4, rows);
    const std::string source = ReadBytes(Raw());
    const std::wstring offset = HeaderLine(Split(source).header, L"Offset:");
    ASSERT_EQ(offset, L"Offset:    5.0000000000000000e-01"); // the first time went into the offset
    ASSERT_EQ(Convert(), L"(no error)");
    const std::string converted = ReadBytes(Raw());
    EXPECT_EQ(HeaderLine(Split(converted).header, L"Offset:"), offset);
    // Counted from the size of the data, 16 bytes a record, so the check does not depend on how
    // many of the six transient rows the writer kept.
    const std::size_t points = Split(source).data.size() / 16;
    ExpectColumnsHoldTheRecords(source, converted, 3, points, 4);
}

// A file the layout does not suit is refused before anything is written: the
// source stays byte for byte and no copy is left. `{}` stands for the source path.
void ExpectNotApplicable(FastAccess& t, std::wstring message) {
    const std::string before = ReadBytes(t.Raw());
    if (const std::size_t at = message.find(L"{}"); at != std::wstring::npos)
        message.replace(at, 2, Utf8ToWide(t.Raw().string()));
    std::filesystem::path target;
    // The message is compared inside the handler, which would not run if nothing were thrown; this
    // flag turns that case into a failure. An exception of another type is not caught here and
    // fails the test as well.
    bool refused = false;
    try {
        ConvertToFastAccessLayout(t.g, t.progress, t.Raw(), target);
    } catch (const FastAccessNotApplicable& e) {
        refused = true;
        EXPECT_EQ(e.message(), message);
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadBytes(t.Raw()), before);
    EXPECT_EQ(t.Files(), std::vector<std::string>{"run.raw"});
}

// The sweep and one node are two variables, one short of the smallest file that is converted.
// Three variables with three points are the lower limit on both counts, as a later test shows.
TEST_F(FastAccess, TwoVariablesGainNothing) {
    Nodes({L"a"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, {{0, {1}}, {1, {2}}, {2, {3}}});
    ExpectNotApplicable(*this, L"There's no advantage in converting \"{}\" to Fast Access format.");
}

TEST_F(FastAccess, TwoPointsGainNothing) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(2));
    ExpectNotApplicable(*this, L"There's no advantage in converting \"{}\" to Fast Access format.");
}

TEST_F(FastAccess, AsciiFilesAreNotConverted) {
    g.asciiRaw = 1;
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    ExpectNotApplicable(*this, L"Only binary files can be converted to Fast Access format.");
}

TEST_F(FastAccess, ComplexFilesAreNotConverted) {
    Nodes({L"a", L"b"});
    RunDesc<test_support::B64>* plot = BeginPlot(ckt, L"AC Analysis", L"frequency", names, 2 | 4, false);
    for (int k = 1; k <= 4; ++k)
        WritePlotPoint(plot, std::vector<std::complex<double>>{{1.0 * k, 2.0}, {0.5, -0.25 * k}}, 10.0 * k);
    EndPlot(plot);
    CloseRaw();
    ExpectNotApplicable(*this, L"Can't convert complex data files to Fast Access format.");
}

// The snapshot for the comparison is taken after the first conversion, so here it is the converted
// file that has to stay as it is.
TEST_F(FastAccess, AConvertedFileIsNotConvertedAgain) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    ASSERT_EQ(Convert(), L"(no error)");
    ExpectNotApplicable(*this, L"File \"{}\" is already in Fast Access format.");
}

TEST_F(FastAccess, ThreeVariablesAndThreePointsAreConverted) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(3));
    const std::string source = ReadBytes(Raw());
    ASSERT_EQ(Convert(), L"(no error)");
    ExpectColumnsHoldTheRecords(source, ReadBytes(Raw()), 3, 3, 4);
}

// A hand-made source with 8-bit header text and the lines the conversion drops.
std::string EightBitSource(const std::string& variableLines, const std::string& points = "3") {
    // `points` changes the header alone: three records of 16 bytes follow whatever it says. Record
    // k holds the sweep k and the floats k + 1 and -k - 1.
    std::string text =
        "Title: hand made\nDate: Thu Dec 17 20:37:03 2026\nPlotname: Transient Analysis\n"
        "Output: v(x)\nOutput Reference: v(y)\nFlags: real forward\nNo. Variables: 3\n"
        "No. Points: " +
        points +
        "\nOffset:    2.5000000000000000e-01\nCommand: somebody else\nBaudrate: 1e+06\n"
        "Eye Diagram delay: 2e-07\nMystery: 42\nBackannotation: \t r1 p1\nBackannotation: r2 p2\n" +
        variableLines + "Binary:\n";
    for (int k = 0; k < 3; ++k)
        text += D(k) + F(k + 1.0f) + F(-k - 1.0f);
    return text;
}

// Gone from the result are both Output lines, Baudrate, Eye Diagram delay, the unknown key and the
// fourth field of a variable line. Command is replaced, the point count is padded, and blanks
// before the text of a Backannotation are trimmed.
TEST_F(FastAccess, EightBitHeaderIsWrittenAsUnitsWithoutTheDroppedLines) {
    std::ofstream(Raw(), std::ios::binary)
        << EightBitSource("Variables:\n\t0\ttime\ttime\textra\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\n");
    ASSERT_EQ(Convert(), L"(no error)");
    const Layout out = Split(ReadBytes(Raw()));
    EXPECT_EQ(out.header,
              U16(L"Title: hand made\nDate: Thu Dec 17 20:37:03 2026\nPlotname: Transient Analysis\n"
                  L"Flags: real forward fastaccess\nNo. Variables: 3\nNo. Points:            3\n"
                  L"Offset:    2.5000000000000000e-01\nCommand: Corvane Systems Corporation Tarvex\n"
                  L"Backannotation: r1 p1\nBackannotation: r2 p2\nVariables:\n\t0\ttime\ttime\n"
                  L"\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\nBinary:\n"));
    EXPECT_EQ(out.data, D(0) + D(1) + D(2) + F(1) + F(2) + F(3) + F(-1) + F(-2) + F(-3));
}

TEST_F(FastAccess, BrokenHeadersAreRefusedUntouched) {
    struct Case {
        const char* what;
        std::string file;
        std::wstring message;
    };
    // Two messages are told apart. A header that ends without its variable list, point count or
    // "Binary:" marker is an "empty file". A list that does not number its variables from 0 up to
    // the declared count, or a count that is no number, is a "Corrupt format."
    const Case cases[] = {
        {"no variable list", "Title: x\nFlags: real\nNo. Variables: 3\nNo. Points: 3\n", L"empty file"},
        {"no point count", "Title: x\nFlags: real\nNo. Variables: 3\nVariables:\n", L"empty file"},
        {"misnumbered variable",
         EightBitSource("Variables:\n\t1\ttime\ttime\n\t2\tV(a)\tvoltage\n\t3\tV(b)\tvoltage\n"),
         L"Corrupt format."},
        {"missing variable", "Title: x\nNo. Variables: 3\nNo. Points: 3\nVariables:\n\t0\ttime\ttime\n",
         L"Corrupt format."},
        {"count no number", EightBitSource("Variables:\n", "many"), L"Corrupt format."},
        {"no marker",
         "Title: x\nNo. Variables: 3\nNo. Points: 3\nVariables:\n\t0\tt\ttime\n\t1\ta\tv\n\t2\tb\tv\n",
         L"empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path, so each starts by truncating the file the previous one left.
        // The temporary stream closes at the end of the statement, before Convert opens the file.
        std::ofstream(Raw(), std::ios::binary | std::ios::trunc) << c.file;
        EXPECT_EQ(Convert(), c.message);
        EXPECT_EQ(ReadBytes(Raw()), c.file);
        EXPECT_EQ(Files(), std::vector<std::string>{"run.raw"});
    }
}

TEST_F(FastAccess, ASourceShorterThanItsCountIsRefusedUntouched) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(10));
    // Ten records take 160 bytes. Without the last 10, nine whole records and 6 bytes of the tenth
    // remain.
    std::filesystem::resize_file(Raw(), std::filesystem::file_size(Raw()) - 10);
    const std::string truncated = ReadBytes(Raw());
    const std::wstring path = Utf8ToWide(Raw().string());
    // Passes of 4 points: the third pass (points 8 and 9) would run short.
    EXPECT_EQ(Convert(4 * (16 + 8)), L"Trouble reading 2 more points from \"" + path + L"\"");
    // The number in the message is the size of the pass that cannot be filled, not the number of
    // points missing: 10 in a single pass, 2 in the last of three.
    EXPECT_EQ(Convert(), L"Trouble reading 10 more points from \"" + path + L"\"");
    EXPECT_EQ(ReadBytes(Raw()), truncated);
    EXPECT_EQ(Files(), std::vector<std::string>{"run.raw"});
}

TEST_F(FastAccess, AHugePointCountNeverSizesTheBuffer) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    std::string file = ReadBytes(Raw());
    const std::string count = U16(L"No. Points:            5");
    ASSERT_NE(file.find(count), std::string::npos);
    file.replace(file.find(count), count.size(), U16(L"No. Points: 999999999999"));
    std::ofstream(Raw(), std::ios::binary | std::ios::trunc) << file;
    // The budget would take 2 GB of records: the file's own size refuses first.
    const std::wstring message = Convert(std::uint64_t{2} << 30);
    // Just the start is compared, because the number that follows depends on how many points the
    // budget admits to a pass.
    EXPECT_EQ(message.rfind(L"Trouble reading ", 0), 0u) << WideToUtf8(message);
    EXPECT_EQ(ReadBytes(Raw()), file);
}

TEST_F(FastAccess, AnUncreatableCopyLeavesTheSource) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    const std::string before = ReadBytes(Raw());
    // A target that is not empty is used as given, and its missing folder is not created, so
    // opening the copy fails.
    std::filesystem::path target = dir / "missing" / "run.fastRaw";
    EXPECT_EQ(test_support::RaisedBy([&] { ConvertToFastAccessLayout(g, progress, Raw(), target); }),
              L"Can't create output file \"" + Utf8ToWide(target.string()) + L"\"");
    EXPECT_EQ(ReadBytes(Raw()), before);
}

TEST_F(FastAccess, AFailedRenameLeavesTheSourceAndNoCopy) {
    // A copy on another file system cannot be renamed over the source.
    const std::filesystem::path other = "/dev/shm";
    struct stat here {
    }, there{};
    // Equal device numbers mean one file system, where the rename would succeed and there would be
    // nothing to test. The test is also skipped when either folder cannot be examined.
    if (::stat(dir.c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    const std::string before = ReadBytes(Raw());
    std::filesystem::path target = other / ("tarvex_fast_access_" + std::to_string(::getpid()) + ".fastRaw");
    const std::wstring message =
        test_support::RaisedBy([&] { ConvertToFastAccessLayout(g, progress, Raw(), target); });
    EXPECT_EQ(message.rfind(L"Trouble renaming " + Utf8ToWide(target.string()) + L".", 0), 0u)
        << WideToUtf8(message);
    // Between the two paths the message may carry the system's reason, which varies, so start and
    // end are checked separately. The 4 is the length of " to ".
    EXPECT_EQ(message.substr(message.size() - Raw().string().size() - 4),
              L" to " + Utf8ToWide(Raw().string()));
    EXPECT_EQ(ReadBytes(Raw()), before);
    EXPECT_EQ(Files(), std::vector<std::string>{"run.raw"});
    // This copy lies outside the fixture's folder, so Files cannot see it and the destructor would
    // not remove it.
    for (const auto& e : std::filesystem::directory_iterator(other))
        EXPECT_NE(e.path().filename().string().rfind(target.filename().string(), 0), 0u) << e.path();
}

TEST_F(FastAccess, AFailedWriteLeavesTheSourceAndNoCopy) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(200));
    const std::string before = ReadBytes(Raw());
    // A file-size limit below the copy's size makes its writes fail, also for root.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit returns an
    // error that the converter can report, so this has to come before the limit is lowered.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Lowering just the soft limit leaves the hard one in place, so the old value can be put back
    // afterwards.
    limited.rlim_cur = before.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit applies to the whole process, so the result is kept and checked after limit and
    // signal handler are restored.
    const std::wstring message = Convert();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(message.rfind(L"Trouble writing data to \"" + Utf8ToWide((dir / "run.fastRaw").string()), 0),
              0u)
        << WideToUtf8(message);
    EXPECT_NE(message.find(L"\"\n   Disk Full?  Permission problem?"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(Raw()), before);
    EXPECT_EQ(Files(), std::vector<std::string>{"run.raw"});
}

TEST_F(FastAccess, AHaltLeavesTheSourceAndNoCopy) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    const std::string before = ReadBytes(Raw());
    g.cancelRequested.store(1);
    EXPECT_EQ(Convert(), L"File Conversion Canceled");
    EXPECT_EQ(ReadBytes(Raw()), before);
    EXPECT_EQ(Files(), std::vector<std::string>{"run.raw"});
}

// A newly created file gets its mode from the umask, so 0640 shows that the mode was copied from
// the source to the file that replaces it.
TEST_F(FastAccess, TheConvertedFileKeepsThePermissionsOfTheSource) {
    Nodes({L"a", L"b"});
    Plot(L"DC transfer characteristic", L"sweep", 1 | 4, Rows(5));
    std::filesystem::permissions(Raw(), std::filesystem::perms(0640));
    ASSERT_EQ(Convert(), L"(no error)");
    EXPECT_EQ(std::filesystem::status(Raw()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
}

// The percentage appears in states 1 and 2, cut to one decimal, and the window in state 2 alone.
// State 0 and the undefined 5 give an empty text.
TEST(FastAccessStatus, TextsOfTheStates) {
    FastAccessProgress p;
    p.fileName = L"/w/run.raw";
    p.percent = 12.345;
    p.window = 4096;
    const std::pair<std::uint32_t, std::wstring> cases[] = {
        {0, L""},
        {1, L"Preparing output file for /w/run.raw  12.3% done"},
        {2, L"Converting /w/run.raw  12.3% done (Window=4096)"},
        {3, L"Renaming /w/run.raw"},
        {4, L"Deleting old version of /w/run.raw"},
        {5, L""},
    };
    for (const auto& [state, text] : cases) {
        p.state = state;
        EXPECT_EQ(FastAccessProgressText(p), text) << state;
    }
}

} // namespace
} // namespace tarvex
