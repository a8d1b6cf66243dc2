// The text helpers of .four: the number format of its tables, the optional
// counts and the variables a quantity names.
#include "engine/control/fourier_analysis.h"

#include "waveform/data/raw_data_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvex;

namespace {

TEST(FourierText, NumbersDropTheLeadingZeroOfTheirExponent) {
    EXPECT_EQ(FormatFourierNumber(1000), L" 1.000e+3");
    EXPECT_EQ(FormatFourierNumber(1.5e-12), L" 1.500e-12");
    EXPECT_EQ(FormatFourierNumber(-2.5e100), L"-2.500e+100");
    EXPECT_EQ(FormatFourierNumber(0), L" 0.000e+0");
    EXPECT_EQ(FormatFourierNumber(std::numeric_limits<double>::quiet_NaN()), L"       nan");
}

TEST(FourierText, CountsAreWholeNumbersOrNothing) {
    struct Case {
        const wchar_t* text;
        int value;
        int consumed; // characters the cursor moved
    };
    const Case cases[] = {
        {L" 5 2 v(a)", 5, 3}, {L"-1 v(a)", -1, 3}, {L"2.5 v(a)", 0, 0},
        {L"v(a)", 0, 0},      {L"", 0, 0},         {L"+7", 7, 2},
    };
    for (const Case& c : cases) {
        const wchar_t* cursor = c.text;
        EXPECT_EQ(ReadFourierCount(&cursor), c.value) << c.text;
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
}

TEST(FourierText, QuantitiesFindTheirVariables) {
    sVariableProperties vars[4];
    wchar_t time[] = L"time", a[] = L"V(a)", b[] = L"V(B)", r[] = L"I(R1)";
    vars[0].m_name = time;
    vars[1].m_name = a;
    vars[2].m_name = b;
    vars[3].m_name = r;
    std::uint32_t i1 = 0, i2 = 9;
    EXPECT_TRUE(FindFourierVariables(L"V(a,b)", &i1, &i2, vars, 4));
    EXPECT_EQ(i1, 1u);
    EXPECT_EQ(i2, 2u);
    EXPECT_TRUE(FindFourierVariables(L"I(r1)", &i1, &i2, vars, 4));
    EXPECT_EQ(i1, 3u);
    EXPECT_EQ(i2, 0u);
    EXPECT_FALSE(FindFourierVariables(L"V(a,c)", &i1, &i2, vars, 4));
    EXPECT_FALSE(FindFourierVariables(L"X(a)", &i1, &i2, vars, 4));
}

} // namespace

#include "engine/netlist/solver_globals.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>

#include <unistd.h>

namespace {

using namespace tarvex::test_support;

// A transient file of sin(wt) + 0.1 sin(3wt) over one 1 kHz period, 2001 points,
// with the value at `nanPoint` (if any) not a number.
std::string DistortedSineFile(int nanPoint) {
    const int n = 2001;
    std::string file = U16(L"Title: t\nDate: d\nPlotname: Transient Analysis\nFlags: real forward\n"
                           L"No. Variables: 2\nNo. Points: " +
                           std::to_wstring(n) +
                           L"\nOffset: 0\nVariables:\n\t0\ttime\ttime\n\t1\tV(a)\tvoltage\nBinary:\n");
    for (int k = 0; k < n; ++k) {
        const double t = 1e-3 * k / (n - 1), w = 2 * 3.141592653589793 * 1e3;
        const double v = k == nanPoint ? std::nan("") : std::sin(w * t) + 0.1 * std::sin(3 * w * t);
        file += D(t) + F(static_cast<float>(v));
    }
    return file;
}

TEST(FourierStatement, ASampleThatIsNotANumberIsReportedAndLeftOut) {
    TestState<> s;
    const auto path = std::filesystem::temp_directory_path() / ("tarvex_four_nan_" + std::to_string(::getpid()) + ".raw");
    for (int nanPoint : {-1, 700}) {
        std::ofstream(path, std::ios::binary) << DistortedSineFile(nanPoint);
        DoFourierStatement(L".four 1k 5 v(a)", path, s.g);
    }
    std::filesystem::remove(path);
    const std::wstring log = s.LogText();
    EXPECT_THAT(log, ::testing::HasSubstr(L"Note: 10 samples of V(a) are not finite numbers and were left out of the "
                                          L"Fourier analysis.\n"));
    // Both tables give the 10 % third harmonic in the total distortion, not 0;
    // the 1 us hole the bad sample leaves in the second costs it up to 0.3 %.
    std::size_t at = 0;
    for (int table = 0; table < 2; ++table) {
        at = log.find(L"Total Harmonic Distortion:   ", at + 1);
        ASSERT_NE(at, std::wstring::npos);
        EXPECT_NEAR(std::wcstod(log.c_str() + at + 29, nullptr), 10.0, table == 0 ? 0.01 : 0.3) << table;
    }
}

} // namespace
