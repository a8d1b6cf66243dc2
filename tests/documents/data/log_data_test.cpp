// The stepped log reader and its plot files: the reader's messages, complex rows
// and pairs, the header flags and the bytes of the file the waveform window reads.
#include "documents/data/log_data.h"

#include "tests/support/deck_run_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// A log of three passes of ".step param r" with one measurement table.
std::wstring StepLog(const std::wstring& steps, const std::wstring& table) {
    std::wstring text = L"Circuit: * stepped\r\n\r\n";
    // Splits the list at its commas, so "1,2,3" gives three .step lines. An empty list never
    // enters the loop and gives a log without steps.
    for (std::size_t at = 0; at < steps.size();) {
        const std::size_t comma = steps.find(L',', at);
        const std::wstring value = steps.substr(at, comma == std::wstring::npos ? std::wstring::npos : comma - at);
        text += L".step r=" + value + L"\r\n";
        // After the last value the position is moved to the end of the list, which ends the loop.
        at = comma == std::wstring::npos ? steps.size() : comma + 1;
    }
    // A blank line separates the step lines from the tables.
    return text + L"\r\n" + table;
}

// The text is owned by the case, because StepLog returns a temporary that a bare pointer would
// outlive. The label names the case in a failure message.
struct LogErrorCase {
    const char* what;
    std::wstring text;
    const wchar_t* error;
};

TEST(LogDataParse, MessagesOfLogsWithoutUsableData) {
    // A valid table title and header; the cases append rows to it that break one rule at a time.
    const std::wstring vout = L"Measurement: vout\r\n  step\tMAX(v(out))\tFROM\tTO\r\n";
    // The cases follow the parser's way through a log: step lines first, then the number of
    // points, the first table's header and rows, and last the later tables. Row numbers must start
    // at 1 and rise by one, so rows 1 and 3 are an index error, while rows 1 and 2 for three steps
    // are incoherent because a pass has no result.
    const LogErrorCase cases[] = {
        {"no step line", L"Measurement: vout\r\n  step\tx\r\n     1\t2\r\n", L"No .step'ed data found."},
        {"step without '='", L".step r 1\r\n.step r 2\r\n", L"No .step'ed data found."},
        {"steps only", StepLog(L"1,2,3", L""), L"No .measure data."},
        {"one step", StepLog(L"1", vout + L"     1\t0.5\t0\t1\r\n"), L"Too few data points found"},
        {"a failed pass", StepLog(L"1,2,3", vout + L"     1\t0.5\r\n     2\t0.6\r\n"), L"Incoherent .measure data"},
        {"header missing", StepLog(L"1,2", L"Measurement: vout\r\n     1\t0.5\r\n"),
         L"Expected step after initial Measurement:..."},
        {"first row missing", StepLog(L"1,2", vout + L"hello\r\n"), L"missing step data point"},
        {"first index not 1", StepLog(L"1,2", vout + L"     2\t0.5\r\n"), L"Initial step index error."},
        {"index skipped", StepLog(L"1,2,3", vout + L"     1\t0.5\r\n     3\t0.6\r\n"), L"subsqent index error"},
        {"type change", StepLog(L"1,2", vout + L"     1\t0.5\r\n     2\t(1,2)\r\n"), L"Unexpected data type change"},
        {"later header missing",
         StepLog(L"1,2", vout + L"     1\t0.5\r\n     2\t0.6\r\nMeasurement: b\r\n     1\t1\r\n"),
         L"Expected step after subsequent Measurement:..."},
        {"later first row missing", StepLog(L"1,2", vout + L"     1\t0.5\r\n     2\t0.6\r\nMeasurement: b\r\n  step\tb\r\n"),
         L"missing inital step"},
    };
    for (const LogErrorCase& c : cases) {
        // A new string per case, so a message left from the case before cannot satisfy this one.
        std::wstring error;
        EXPECT_EQ(ParseLogData(c.text, error), nullptr) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(LogDataParse, ColumnsRowsAndPairs) {
    const std::wstring text = StepLog(L"1,2,3",
                                      L"Measurement: vout_mag\r\n  step\tvout_mag\r\n     1\t0\r\n     2\t6\r\n     3\t-6\r\n"
                                      L"Measurement: vout_phi\r\n  step\tvout_phi\r\n     1\t0\r\n     2\t90\r\n     3\t180\r\n"
                                      L"Measurement: gain\r\n  step\tgain\tat\r\n     1\t(20dB,90\u00B0)\t1k\r\n"
                                      L"     2\t(0dB,0\u00B0)\t1k\r\n     3\t(0dB,180\u00B0)\t1k\r\n"
                                      L"Measurement: flat\r\n  step\tflat\r\n     1\t(1,0\u00B0)\r\n     2\t(2,0)\r\n"
                                      L"     3\t(3,0)\r\n");
    std::wstring error;
    const auto data = ParseLogData(text, error);
    // Stops here on failure, since the lines below dereference the result. The wide message is
    // narrowed character by character for the test output.
    ASSERT_NE(data, nullptr) << std::string(error.begin(), error.end());
    EXPECT_EQ(data->step.title, L"r");
    EXPECT_EQ(data->step.values, (std::vector<double>{1, 2, 3}));
    // Four tables give four columns: the extra "at" entry in the gain table does not become a
    // column of its own.
    ASSERT_EQ(data->columns.size(), 4u);
    // Columns named with the same stem and the endings mag and phi point at each other by index,
    // so the partner of column 0 is 1 and that of column 1 is 0.
    EXPECT_EQ(data->columns[0].partner, 1);
    EXPECT_EQ(data->columns[0].kind, kLogPairMagnitudeDb);
    EXPECT_EQ(data->columns[1].partner, 0);
    EXPECT_EQ(data->columns[1].kind, kLogPairPhaseDegrees);
    EXPECT_EQ(data->columns[2].title, L"gain");
    ASSERT_TRUE(data->columns[2].isComplex);
    // The size is 10^(20/20) = 10. The cosine of 90 degrees is not exactly 0 in floating point,
    // hence the tolerance.
    EXPECT_NEAR(data->columns[2].values[0], 0.0, 1e-12);  // 20 dB at 90 degrees is 10j
    EXPECT_NEAR(data->columns[2].imaginary[0], 10.0, 1e-12);
    // 0 dB is a size of 1, and 180 degrees turns it into -1.
    EXPECT_NEAR(data->columns[2].values[2], -1.0, 1e-12);
    EXPECT_FALSE(data->columns[3].isComplex) << "all imaginary parts are 0";
    // The rows "(1,0°)" and "(2,0)" are written differently, one as size and angle, the other as
    // two parts, yet both end as plain real values.
    EXPECT_EQ(data->columns[3].values, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(HasPairedColumns(*data));
}

TEST(LogDataParse, NamesThatDoNotPair) {
    // "mag" alone is too short, a stem that names a column blocks the pair, and a
    // partner that is missing leaves the column unpaired.
    const std::wstring text = StepLog(L"1,2",
                                      L"Measurement: mag\r\n  step\tm\r\n     1\t1\r\n     2\t2\r\n"
                                      L"Measurement: phi\r\n  step\tm\r\n     1\t1\r\n     2\t2\r\n"
                                      L"Measurement: a\r\n  step\ta\r\n     1\t1\r\n     2\t2\r\n"
                                      L"Measurement: are\r\n  step\ta\r\n     1\t1\r\n     2\t2\r\n"
                                      L"Measurement: aim\r\n  step\ta\r\n     1\t1\r\n     2\t2\r\n"
                                      L"Measurement: bre\r\n  step\tb\r\n     1\t1\r\n     2\t2\r\n");
    std::wstring error;
    const auto data = ParseLogData(text, error);
    ASSERT_NE(data, nullptr);
    // -1 means no partner. Here are and aim would pair on the stem a, but a column of that name
    // exists, and bre has no bim to go with it.
    for (const sLogColumn& column : data->columns) EXPECT_EQ(column.partner, -1) << std::string(column.name.begin(), column.name.end());
    EXPECT_FALSE(HasPairedColumns(*data));
}

// One measurement table with a row per pass, each "1" or "(1,1)".
std::wstring OneRowPerStep(std::size_t steps, bool complex) {
    std::wstring table = L"Measurement: g\r\n  step\tg\r\n";
    // Rows are numbered from 1 without gaps, as the parser demands. The measured values are all
    // equal because only the step values matter to the tests that use this table.
    for (std::size_t i = 1; i <= steps; ++i) table += L"     " + std::to_wstring(i) + (complex ? L"\t(1,1)\r\n" : L"\t1\r\n");
    return table;
}

std::wstring PlotFlagsOf(const std::wstring& steps, bool complex) {
    // One more than the commas: "1,2,1,2" has three, so the table gets four rows. The count must
    // match the .step lines that StepLog writes, or parsing fails before a file is made.
    const std::size_t count = std::count(steps.begin(), steps.end(), L',') + 1;
    std::wstring error;
    const auto data = ParseLogData(StepLog(steps, OneRowPerStep(count, complex)), error);
    // Failures come back as text in place of the flags, so the comparison in the test fails and
    // shows the reason.
    if (!data) return L"parse: " + error;
    test_support::ScratchFolder folder("log_plot_flags");
    const auto path = folder.path() / "run.log.raw";
    if (!(complex ? WriteLogPlotComplex(path, *data, error) : WriteLogPlotReal(path, *data, error))) return error;
    const std::wstring file = test_support::ReadUtf16File(path);
    const std::size_t at = file.find(L"Flags: ");
    // 7 is the length of "Flags: ", so the result is the rest of that line up to its line break.
    return file.substr(at + 7, file.find(L"\r\n", at) - at - 7);
}

TEST(LogDataPlotFile, FlagsFollowTheStepValues) {
    const struct {
        const wchar_t* steps;
        bool complex;
        const wchar_t* flags;
    } cases[] = {
        {L"1,2,3", false, L"real forward"},     {L"3,2,1", false, L"real reverse"},
        {L"1,2,1,2", false, L"real forward stepped"}, {L"5,5,5", false, L"real"},
        {L"0,1,0,1", true, L"complex linear forward stepped"}, {L"3,3,2", true, L"complex reverse"},
    };
    // Equal steps have no direction. A repeat before the first change does not count, so 3,3,2 is
    // reverse. Steps that turn back, as in 1,2,1,2, take the direction of their first change and
    // add stepped. Of the two complex rows, the one whose steps include 0 is linear.
    for (const auto& c : cases) EXPECT_EQ(PlotFlagsOf(c.steps, c.complex), c.flags) << c.steps;
}

// Shared by the two tests below, which write the same pair once as separate real columns and once
// as a single complex trace.
const std::wstring kPairLog = StepLog(L"1,2",
                                      L"Measurement: vout_mag\r\n  step\tvout_mag\r\n     1\t0\r\n     2\t20\r\n"
                                      L"Measurement: vout_phi\r\n  step\tvout_phi\r\n     1\t90\r\n     2\t180\r\n");

TEST(LogDataPlotFile, RealFileBytes) {
    std::wstring error;
    const auto data = ParseLogData(kPairLog, error);
    ASSERT_NE(data, nullptr);
    test_support::ScratchFolder folder("log_plot_real");
    const auto path = LogPlotPath(folder.path() / "run.log");
    // The ending is added to the full name and does not replace .log.
    EXPECT_EQ(path.filename(), "run.log.raw");
    ASSERT_TRUE(WriteLogPlotReal(path, *data, error));
    // The whole file is compared, so spacing, line breaks and number formats are all fixed here.
    // The three variables are the step and the two columns. A point begins with its index, two
    // tabs and the step value, and its other values follow on lines of their own that start with
    // one tab. The offset has a three-digit exponent, unlike the values.
    EXPECT_EQ(test_support::ReadUtf16File(path),
              L"Title: * .step'ed log file data\r\nDate: N/A\r\nPlotname: unknown\r\nFlags: real forward\r\n"
              L"No. Variables: 3\r\nNo. Points: 2\r\nOffset:   0.0000000000000000e+000\r\n"
              L"Command: Corvane Systems Corporation Tarvex Nova\r\nVariables:\r\n\t0\tr\tstep\r\n"
              L"\t1\tvout_mag\tunknown\r\n\t2\tvout_phi\tunknown\r\nValues:\r\n"
              L"0\t\t1.000000000000000e+00\r\n\t0.000000000000000e+00\r\n\t9.000000000000000e+01\r\n"
              L"1\t\t2.000000000000000e+00\r\n\t2.000000000000000e+01\r\n\t1.800000000000000e+02\r\n");
}

TEST(LogDataPlotFile, CombinedFileMakesOneComplexTraceOfAPair) {
    std::wstring error;
    const auto data = ParseLogData(kPairLog, error);
    ASSERT_NE(data, nullptr);
    test_support::ScratchFolder folder("log_plot_combined");
    const auto path = folder.path() / "run.log.raw";
    ASSERT_TRUE(WriteLogPlotCombined(path, *data, error));
    const std::wstring file = test_support::ReadUtf16File(path);
    EXPECT_NE(file.find(L"Title: * .step'ed log file complex data\r\n"), std::wstring::npos);
    // The step and one trace: the pair counts once.
    EXPECT_NE(file.find(L"No. Variables: 2\r\n"), std::wstring::npos);
    // The trace takes the common stem of the two names, with the underscore kept.
    EXPECT_NE(file.find(L"\t0\tr\tstep\r\n\t1\tvout_\tunknown\r\nValues:\r\n"), std::wstring::npos);
    // Plain numbers are decibels: 0 dB at 90 degrees is exactly j; 20 dB at 180 degrees exactly -10.
    EXPECT_NE(file.find(L"0\t\t1.000000000000000e+00,0.000000000000000e+000\r\n\t0.000000000000000e+00,1.000000000000000e+00\r\n"),
              std::wstring::npos);
    // 20 dB is a size of 10. The match is on text, so it fails if the sine of 180 degrees, about
    // 1.2e-16 when computed from a rounded pi, leaves a residue in the imaginary part.
    EXPECT_NE(file.find(L"\t-1.000000000000000e+01,0.000000000000000e+00\r\n"), std::wstring::npos);
}

// A stepped RC low-pass measured at 1 kHz by the engine: the magnitude rows come
// as (dB,0°), the phase rows (a negative real) as (dB,180°).
class LogDataOfARun : public test_support::DeckRunFixture {};

TEST_F(LogDataOfARun, MagnitudeAndPhaseOfAnAcRunCombineToTheCircuitsGain) {
    // Two passes, one per resistance, with the magnitude and the phase measured at the same
    // frequency so that they can be combined into one complex value per pass.
    ASSERT_EQ(RunText("rc\nv1 in 0 ac 1\nr1 in out {r}\nc1 out 0 1u\n.param r=100\n.step param r list 100 200\n"
                      ".ac dec 10 100 1k\n.meas ac vout_mag find mag(v(out)) at=1k\n"
                      ".meas ac vout_phi find ph(v(out)) at=1k\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    // The point of this test is the engine's Bode form, so it stops if the log has no degree sign
    // before a closing bracket.
    ASSERT_NE(log.find(L"\u00B0)"), std::wstring::npos) << "the rows are not in the Bode form";
    std::wstring error;
    const auto data = ParseLogData(log, error);
    ASSERT_NE(data, nullptr) << std::string(error.begin(), error.end());
    ASSERT_EQ(data->columns.size(), 2u);
    // At 100 ohm the phase is about -32.1 degrees. The engine writes that negative number as some
    // 30.1 dB at 180°, and the parser must turn it back into a real -32.1 instead of treating the
    // column as complex.
    for (const sLogColumn& column : data->columns) EXPECT_FALSE(column.isComplex) << "the phase's 180° rows stay real";
    ASSERT_TRUE(HasPairedColumns(*data));
    const auto path = folder.path() / "run.log.raw";
    ASSERT_TRUE(WriteLogPlotCombined(path, *data, error));
    // The file's one trace: after each point line "i\t\tstep,0", the line "\tre,im".
    const std::wstring file = test_support::ReadUtf16File(path);
    std::vector<double> re;
    std::vector<double> im;
    // Starts at "Values:" because the variable list above it also has lines that begin with a tab.
    // Point lines begin with their index, so only the trace lines match, and adding 3 skips the
    // line break and the tab.
    for (std::size_t at = file.find(L"\r\n\t", file.find(L"Values:")); at != std::wstring::npos;
         at = file.find(L"\r\n\t", at + 3)) {
        wchar_t* end = nullptr;
        re.push_back(std::wcstod(file.c_str() + at + 3, &end));
        // A missing comma gives NaN, which fails the comparisons below, so a trace without an
        // imaginary part cannot pass as 0.
        im.push_back(*end == L',' ? std::wcstod(end + 1, nullptr) : std::nan(""));
    }
    // Must hold before the loop indexes both lists.
    ASSERT_EQ(re.size(), 2u);
    const double resistances[] = {100, 200};
    for (std::size_t k = 0; k < 2; ++k) {
        // H = 1 / (1 + j w R C): |H| = 0.8467 at 100 ohm, 0.6227 at 200 ohm.
        const double wrc = 2 * M_PI * 1e3 * resistances[k] * 1e-6;
        const double magnitude = 1 / std::sqrt(1 + wrc * wrc);
        // The "(dB,0°)" rows are already turned into plain ratios by the parser, unlike the bare
        // numbers of kPairLog, which count as decibels. Taking 0.8467 as decibels again would give
        // about 1.10 here.
        EXPECT_NEAR(std::hypot(re[k], im[k]), magnitude, 1e-5) << k;
        EXPECT_NEAR(re[k], 1 / (1 + wrc * wrc), 1e-5) << k;
        // At 100 ohm w R C is 0.6283, so the parts are about 0.7170 and -0.4505. Checking them
        // separately catches a phase of the wrong sign, which the magnitude alone would hide.
        EXPECT_NEAR(im[k], -wrc / (1 + wrc * wrc), 1e-5) << k;
    }
}

TEST(LogDataPlotFile, ComplexFileAndReadOnlyTarget) {
    const std::wstring text = StepLog(L"1,2", L"Measurement: g\r\n  step\tg\r\n     1\t(1,2)\r\n     2\t3\r\n");
    std::wstring error;
    // The opposite order, a complex row after a real one, is refused in the message cases above.
    EXPECT_EQ(ParseLogData(text, error), nullptr);  // a real row in a complex column
    const auto data = ParseLogData(StepLog(L"1,2", L"Measurement: g\r\n  step\tg\r\n     1\t(1,2)\r\n     2\t(3,4)\r\n"
                                                   L"Measurement: h\r\n  step\th\r\n     1\t5\r\n     2\t6\r\n"),
                                   error);
    ASSERT_NE(data, nullptr);
    test_support::ScratchFolder folder("log_plot_complex");
    const auto path = folder.path() / "run.log.raw";
    ASSERT_TRUE(WriteLogPlotComplex(path, *data, error));
    const std::wstring file = test_support::ReadUtf16File(path);
    // The step, g and h: a complex column stays one variable in this file.
    EXPECT_NE(file.find(L"No. Variables: 3\r\n"), std::wstring::npos);
    // Real numbers get a zero imaginary part here, both the step value and column h.
    EXPECT_NE(file.find(L"1\t\t2.000000000000000e+00,0.000000000000000e+000\r\n\t3.000000000000000e+00,"
                        L"4.000000000000000e+00\r\n\t6.000000000000000e+00,0.000000000000000e+00\r\n"),
              std::wstring::npos);
    ASSERT_TRUE(WriteLogPlotReal(path, *data, error));
    // The real file has no complex values, so g is split into two columns, g.re and g.im, while h
    // keeps its name. It overwrites the complex file at the same path.
    EXPECT_NE(test_support::ReadUtf16File(path).find(L"\t1\tg.re\tunknown\r\n\t2\tg.im\tunknown\r\n\t3\th\tunknown\r\n"),
              std::wstring::npos);

    // With only read permission left, opening the file for writing fails. This relies on an
    // account that is bound by file permissions, which root is not.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    EXPECT_FALSE(WriteLogPlotReal(path, *data, error));
    // The message holds the full path and ends with a line break.
    EXPECT_EQ(error, L"Counld not create file \"" + path.wstring() + L"\"\n");
    // A missing parent folder is an error; the writer does not create it.
    EXPECT_FALSE(WriteLogPlotReal(folder.path() / "no_folder" / "x.raw", *data, error));
}

TEST(LogDataDecode, EightBitAndWideLogs) {
    // Both a CR LF pair and a lone CR become a single LF.
    EXPECT_EQ(DecodeLogFileText(std::string("a\r\nb\rc\n")), L"a\nb\nc\n");
    // The length is given because the bytes contain zeros, which would otherwise end the string at
    // the first one. The text is recognized as two bytes per character without a byte order mark.
    EXPECT_EQ(DecodeLogFileText(std::string("a\0\r\0\n\0\xB5\0", 8)), L"a\n\u00B5");
    // A lone 0xB5 byte becomes the character of the same code; it would not be valid UTF-8.
    EXPECT_EQ(DecodeLogFileText(std::string("\xB5x")), L"\u00B5x");
}

} // namespace
} // namespace tarvex
