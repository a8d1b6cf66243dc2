// The data export writer: golden files for a transient with a curved segment
// and a stepped sweep, the complex forms of a value, the default file name, and
// every refusal, none of which touches a file the user already has.
#include "waveform/data/data_export.h"

#include "engine/core/interface_vars.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Writes data sets to text files through the exporter and compares the files byte for byte with
// golden files or literal text. Tests fill a set in memory, build a request with names, path and
// optional step information, and read the result back in binary mode. The writer answers with an
// empty string on success or a message on refusal, and the refusal tests also look at the
// directory to see that nothing was changed or added. The last test takes its data from a real
// engine run instead.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataExport : public ::testing::Test {
protected:
    InterfaceVars vars;
    // The process id and the test name keep tests that run in parallel out of each other's files.
    // The directory is created by the constructor and removed with its contents by the destructor,
    // also after a failed assertion.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tarvex_export_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DataExport() { std::filesystem::create_directories(dir); }
    ~DataExport() override { std::filesystem::remove_all(dir); }
    std::wstring Path(const char* name) const { return (dir / name).wstring(); }
    // The export of `names` into the test's file `name`, in the default form.
    DataExportRequest Request(std::vector<std::wstring> names, const char* name) const {
        // Fields not set here keep their defaults, among them the polar form for complex values
        // and no step information.
        DataExportRequest r;
        r.names = std::move(names);
        r.path = Path(name);
        return r;
    }
    // The build supplies the directory of the golden files as a macro.
    static std::string Golden(const char* name) {
        return ReadFile(std::filesystem::path(TARVEX_TEST_DATA_DIR) / name);
    }
};

// A transient without steps: the sample at -2e-3 is the middle of a curved
// segment through (1e-3, 1), (2e-3, 4), (3e-3, 9) (the parabola t^2 in ms^2), and
// two samples share the abscissa 4e-3.
void FillCurvedTransient(CRawSimDataSet& set, bool doubles) {
    // The data are given by column: seven abscissas, then seven voltages, then seven currents. The
    // abscissa of the curved segment's middle sample is stored negative as its mark.
    FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}, {L"I(R1)", L"current"}},
             {{0, 1e-3, -2e-3, 3e-3, 4e-3, 4e-3, 5e-3}, {0, 1, 4, 9, 10, 11, 12}, {0, -1, -2, -3, -4, -5, -6}},
             doubles);
}

TEST_F(DataExport, ATransientWithACurvedSegmentMatchesItsGoldenFile) {
    CRawSimDataSet set(&vars);
    FillCurvedTransient(set, true);
    // The current is asked for in lower case although the set calls it I(R1), so the lookup must
    // ignore case.
    DataExportRequest r = Request({L"V(out)", L"i(r1)"}, "out.txt");
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    EXPECT_EQ(ReadFile(dir / "out.txt"), Golden("export_transient_curved.txt"));
}

TEST_F(DataExport, SinglePrecisionDataKeepSixDigits) {
    CRawSimDataSet set(&vars);
    FillReal(set, {{L"v1", L"voltage"}, {L"V(out)", L"voltage"}}, {{0, 0.5, 1}, {0, 0.25, 1.0 / 3}}, false,
             L"DC transfer characteristic");
    // The abscissa is still written with 15 decimals. The shorter form applies to the data
    // columns, where 1/3 becomes 3.333333e-01.
    DataExportRequest r = Request({L"V(out)"}, "sweep.txt");
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    EXPECT_EQ(ReadFile(dir / "sweep.txt"), "v1\tV(out)\n"
                                           "0.000000000000000e+00\t0.000000e+00\n"
                                           "5.000000000000000e-01\t2.500000e-01\n"
                                           "1.000000000000000e+00\t3.333333e-01\n");
}

TEST_F(DataExport, ASteppedSweepWritesEveryRunUnderItsStepLine) {
    CRawSimDataSet set(&vars);
    // Three runs of two points each: the abscissa going back from 1 to 0 starts the next run
    // because the set is flagged as stepped.
    FillReal(set, {{L"v1", L"voltage"}, {L"V(out)", L"voltage"}}, {{0, 1, 0, 1, 0, 1}, {0, 0.5, 0, 1, 0, 2}}, true,
             L"DC transfer characteristic", kRawFlagReal | kRawFlagStepped);
    // The list starts as null and is built up through its address. The request just carries the
    // pointer, so the list is freed after the last export that could use it.
    sStepInfo* info = nullptr;
    for (const wchar_t* line : {L".step r=1000", L".step r=2000", L".step r=3000"})
        AddStepInfoLine(&info, line);
    DataExportRequest r = Request({L"V(out)"}, "stepped.txt");
    r.stepInfo = info;
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    EXPECT_EQ(ReadFile(dir / "stepped.txt"), Golden("export_stepped.txt"));
    // Without step information every run is still written, each under its number.
    r.stepInfo = nullptr;
    // Writes to the same path again; a successful export replaces the earlier contents.
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    const std::string bare = ReadFile(dir / "stepped.txt");
    // The third run's heading must be followed directly by that run's first row, which shows that
    // the runs were split without help from the step information.
    EXPECT_NE(bare.find("Step Information:   (Run: 3/3)\n0.000000000000000e+00\t0.000000000000000e+00\n"),
              std::string::npos)
        << bare;
    FreeStepInfo(info);
}

TEST_F(DataExport, ComplexValuesAsDecibelsAndDegreesOrAsParts) {
    CRawSimDataSet set(&vars);
    FillComplex(set, {{L"frequency", L"frequency"}, {L"V(\u03A9)", L"voltage"}}, {{{10, 0}, {1, 0}}, {{100, 0}, {0, 2}}});
    // The omega in the column name comes out as (U+03A9) in the heading, while the degree sign in
    // the data is the single byte B0. For the value 2i the magnitude is 20*log10(2) = 6.02 dB and
    // the phase is 90 degrees.
    DataExportRequest r = Request({L"V(\u03A9)"}, "ac.txt");
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    EXPECT_EQ(ReadFile(dir / "ac.txt"), "Freq.\tV((U+03A9))\n"
                                        "1.00000000000000e+01\t(0.00000000000000e+00dB,0.00000000000000e+00\xB0)\n"
                                        "1.00000000000000e+02\t(6.02059991327962e+00dB,9.00000000000000e+01\xB0)\n");
    // The other form writes the real and imaginary parts separated by a comma, without brackets or
    // units.
    r.polar = false;
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    EXPECT_EQ(ReadFile(dir / "ac.txt"), "Freq.\tV((U+03A9))\n"
                                        "1.00000000000000e+01\t1.00000000000000e+00,0.00000000000000e+00\n"
                                        "1.00000000000000e+02\t0.00000000000000e+00,2.00000000000000e+00\n");
}

TEST_F(DataExport, RefusalsLeaveAnExistingFileAlone) {
    CRawSimDataSet set(&vars);
    FillCurvedTransient(set, true);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first export is tried.
    std::ofstream(dir / "kept.txt") << "the user's data";
    struct Case {
        std::vector<std::wstring> names;
        std::wstring path;
        const wchar_t* message;
    };
    // Each case has one defect: no names, a blank path, a path that is a directory, and a file in
    // a directory that does not exist.
    const Case cases[] = {
        {{}, Path("kept.txt"), L"No data traces are selected for export."},
        {{L"V(out)"}, L"  ", L"No output file name specified."},
        {{L"V(out)"}, dir.wstring(), L"That file name is a direcotry.\n\nPlease enter a file name."},
        {{L"V(out)"}, (dir / "missing" / "x.txt").wstring(), L"Trouble creating that output file."},
    };
    for (const Case& c : cases) {
        DataExportRequest r;
        r.names = c.names;
        r.path = c.path;
        EXPECT_EQ(WriteDataExport(&set, r), c.message);
    }
    EXPECT_EQ(ReadFile(dir / "kept.txt"), "the user's data");
    // Exactly one entry is left in the directory, so no refusal has created an empty or temporary
    // file beside the user's.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(DataExport, AnExpressionThatDoesNotCompileIsRefusedWithItsMessage) {
    CRawSimDataSet set(&vars);
    FillCurvedTransient(set, true);
    std::ofstream(dir / "kept.txt") << "the user's data";
    // The first name is valid and the second is not. The existing file must survive, so output may
    // not begin on the strength of the first column alone.
    DataExportRequest r = Request({L"V(out)", L"V(nowhere)*2"}, "kept.txt");
    EXPECT_EQ(WriteDataExport(&set, r), L"Unknown voltage requested: nowhere");
    EXPECT_EQ(ReadFile(dir / "kept.txt"), "the user's data");
}

TEST_F(DataExport, AnExpressionColumnIsEvaluatedAtEachRow) {
    CRawSimDataSet set(&vars);
    FillReal(set, {{L"v1", L"voltage"}, {L"V(out)", L"voltage"}}, {{0, 1, 2}, {0, 0.5, 1}}, true,
             L"DC transfer characteristic");
    // The expression text itself becomes the column heading. In the second row V(out) is 0.5,
    // giving 2*0.5+1 = 2.
    DataExportRequest r = Request({L"2*V(out)+1"}, "expr.txt");
    ASSERT_EQ(WriteDataExport(&set, r), L"");
    EXPECT_EQ(ReadFile(dir / "expr.txt"), "v1\t2*V(out)+1\n"
                                          "0.000000000000000e+00\t1.000000000000000e+00\n"
                                          "1.000000000000000e+00\t2.000000000000000e+00\n"
                                          "2.000000000000000e+00\t3.000000000000000e+00\n");
}

// The extension is recognised in upper or lower case and replaced. With another extension .txt is
// appended, so a.dat becomes a.dat.txt and cannot collide with the input's own name.
TEST(DataExportPath, TheRawExtensionBecomesTxt) {
    EXPECT_EQ(DefaultExportPath(L"run.raw"), L"run.txt");
    EXPECT_EQ(DefaultExportPath(L"/a/b.RAW"), L"/a/b.txt");
    EXPECT_EQ(DefaultExportPath(L"a.dat"), L"a.dat.txt");
}

} // namespace

#include "tests/waveform/data/raw_file_fixture.h"

namespace {

// Provides the temporary folder, the shared engine state and the deck runner for a test that needs
// a raw file written by the engine.
class DataExportFromRun : public DeckRunFixture {};

// A sweep that runs downwards writes every point: a falling abscissa is no new
// run in a set without steps.
TEST_F(DataExportFromRun, ADescendingSweepWrittenByTheEngine) {
    // Two equal resistors halve the input, so V(out) and V(in)-V(out) agree in each row. Going
    // from 2 to 0 in steps of -0.5 gives five points.
    ASSERT_EQ(RunText("divider\nv1 in 0 1\nr1 in out 1k\nr2 out 0 1k\n.dc v1 2 0 -0.5\n.end\n"), 0) << common.errorText;
    OpenedSet opened = OpenRawFile(common, folder.path() / "deck.raw");
    // Stops here if the file did not open, since the set is dereferenced below.
    ASSERT_TRUE(opened.ok);
    DataExportRequest r;
    r.names = {L"V(out)", L"V(in)-V(out)"};
    r.path = (folder.path() / "sweep.txt").wstring();
    ASSERT_EQ(WriteDataExport(opened.set.get(), r), L"");
    std::ifstream in(folder.path() / "sweep.txt", std::ios::binary);
    // The extra brackets around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The points stay in the order of the sweep with no step heading between them, and the
    // computed column uses the same six decimals as the stored one.
    EXPECT_EQ(text, "v1\tV(out)\tV(in)-V(out)\n"
                    "2.000000000000000e+00\t1.000000e+00\t1.000000e+00\n"
                    "1.500000000000000e+00\t7.500000e-01\t7.500000e-01\n"
                    "1.000000000000000e+00\t5.000000e-01\t5.000000e-01\n"
                    "5.000000000000000e-01\t2.500000e-01\t2.500000e-01\n"
                    "0.000000000000000e+00\t0.000000e+00\t0.000000e+00\n");
}

} // namespace
