// .four through whole decks: the table of a pure sine, the odd harmonics of a
// clipped sine against their closed form, the power factor of a source feeding
// a resistor, a difference quantity, each step of a stepped run, and the
// messages of statements that cannot be carried out.
#include "engine/core/math_constants.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One harmonic row of a .four table: number, frequency, magnitude, normalised
// magnitude, phase and normalised phase.
struct HarmonicRow {
    int number = 0;
    double frequency = 0, magnitude = 0, normalized = 0, phase = 0, normalizedPhase = 0;
};

// The rows of the table that follows "Fourier components of <quantity>" (the
// occurrence-th such table).
std::vector<HarmonicRow> TableRows(const std::wstring& log, const std::wstring& quantity, int occurrence = 0) {
    std::size_t at = 0;
    for (int k = 0; k <= occurrence; ++k) {
        at = log.find(L"Fourier components of " + quantity + L"\n", at == 0 ? 0 : at + 1);
        if (at == std::wstring::npos) return {};
    }
    std::wistringstream lines(log.substr(at));
    std::wstring line;
    std::vector<HarmonicRow> rows;
    for (int k = 0; k < 5 && std::getline(lines, line); ++k) {
    }
    while (std::getline(lines, line)) {
        HarmonicRow r;
        if (std::swscanf(line.c_str(), L"%d %lf %lf %lf %lf\u00B0 %lf", &r.number, &r.frequency, &r.magnitude,
                         &r.normalized, &r.phase, &r.normalizedPhase) != 6)
            break;
        rows.push_back(r);
    }
    return rows;
}

double DistortionPercent(const std::wstring& log, const std::wstring& label, std::size_t from = 0) {
    const std::size_t at = log.find(label, from);
    if (at == std::wstring::npos) return std::nan("");
    return std::wcstod(log.c_str() + at + label.size(), nullptr);
}

class FourierRun : public DeckRunFixture {};

TEST_F(FourierRun, APureSineHasItsFundamentalAndNoDistortion) {
    // plotwinsize=0 keeps every time point: the default compression of the
    // waveform file alone would add harmonics of 1e-4.
    ASSERT_EQ(RunText("sine\nv1 in 0 sine(0 1 1k)\nr1 in 0 1k\n.options plotwinsize=0\n.tran 0 3m 0 1u\n"
                      ".four 1k v(in)\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"N-Period=1\nFourier components of V(in)\nDC component:"));
    EXPECT_THAT(log, HasSubstr(L"Harmonic\tFrequency\t Fourier \tNormalized\t Phase  \tNormalized\n"
                               L" Number \t  [Hz]   \tComponent\t Component\t[degree]\tPhase [deg]\n"
                               L"    1   \t 1.000e+3\t 1.000e+0\t 1.000e+0\t"));
    const std::vector<HarmonicRow> rows = TableRows(log, L"V(in)");
    ASSERT_EQ(rows.size(), 9u);
    // sin(wt) = cos(wt - 90 deg): the sine's Fourier phase is 90 degrees.
    EXPECT_NEAR(rows[0].phase, 90.0, 0.01);
    for (std::size_t m = 1; m < rows.size(); ++m) {
        EXPECT_EQ(rows[m].number, static_cast<int>(m) + 1);
        EXPECT_DOUBLE_EQ(rows[m].frequency, 1000.0 * (m + 1));
        EXPECT_LT(rows[m].magnitude, 1e-4) << m;
    }
    EXPECT_LT(DistortionPercent(log, L"Total Harmonic Distortion:   "), 0.01);
    EXPECT_LT(DistortionPercent(log, L"Partial Harmonic Distortion: "), 0.01);
}

// The odd sine coefficients of A sin(t) clipped at +-A sin(a): b1 = 2A/pi (a +
// sin a cos a) and, for odd n > 1, 4/pi (A/2 (sin((n-1)a)/(n-1) - sin((n+1)a)/(n+1))
// + A sin a cos(na) / n); even harmonics vanish.
double ClippedSineHarmonic(int n, double amplitude, double a) {
    if (n % 2 == 0) return 0.0;
    if (n == 1) return 2 * amplitude / kPi * (a + std::sin(a) * std::cos(a));
    return 4 / kPi *
           (amplitude / 2 * (std::sin((n - 1) * a) / (n - 1) - std::sin((n + 1) * a) / (n + 1)) +
            amplitude * std::sin(a) * std::cos(n * a) / n);
}

TEST_F(FourierRun, AClippedSineShowsItsOddHarmonics) {
    ASSERT_EQ(RunText("clip\nv1 in 0 sine(0 1 1k)\nr1 in 0 1k\nb1 out 0 v=limit(v(in),-0.5,0.5)\nr2 out 0 1k\n"
                      ".options plotwinsize=0\n.tran 0 2m 0 0.5u\n.four 1k 7 v(out)\n.end\n"),
              0)
        << common.errorText;
    const std::vector<HarmonicRow> rows = TableRows(LogText(), L"V(out)");
    ASSERT_EQ(rows.size(), 7u);
    const double a = std::asin(0.5);
    for (const HarmonicRow& r : rows)
        EXPECT_NEAR(r.magnitude, std::fabs(ClippedSineHarmonic(r.number, 1.0, a)), 1e-3) << r.number;
    // A total distortion of the clipped waveform, from its mean square.
    EXPECT_GT(DistortionPercent(LogText(), L"Total Harmonic Distortion:   "), 5.0);
}

TEST_F(FourierRun, TheCurrentOfASineSourceIntoAResistorHasPowerFactorOne) {
    ASSERT_EQ(RunText("pf\nv1 in 0 sine(0 1 1k 0 0 30)\nr1 in 0 1k\n.tran 0 3m 0 1u\n.four 1k i(v1)\n.end\n"), 0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Fourier components of I(v1)\n"));
    const std::size_t at = log.find(L"Total Harmonic Distortion:   ");
    ASSERT_NE(at, std::wstring::npos);
    const std::size_t pf = log.find(L"PF=", at);
    ASSERT_NE(pf, std::wstring::npos);
    EXPECT_NEAR(std::wcstod(log.c_str() + pf + 3, nullptr), 1.0, 1e-4);
}

TEST_F(FourierRun, ADifferenceOfTwoNodesAndAHarmonicAndPeriodCount) {
    ASSERT_EQ(RunText("diff\nv1 a 0 sine(0 2 1k)\nr1 a b 1k\nr2 b 0 1k\n.tran 0 4m 0 1u\n"
                      ".four 1k 5 2 v(a,b) v(b)\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"N-Period=2\nFourier components of V(a,b)\n"));
    const std::vector<HarmonicRow> diff = TableRows(log, L"V(a,b)");
    const std::vector<HarmonicRow> b = TableRows(log, L"V(b)");
    ASSERT_EQ(diff.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_NEAR(diff[0].magnitude, 1.0, 1e-3);
    EXPECT_NEAR(b[0].magnitude, 1.0, 1e-3);
}

TEST_F(FourierRun, EachStepUsesItsOwnPoints) {
    ASSERT_EQ(RunText("stepped\nv1 in 0 sine(0 {a} 1k)\nr1 in 0 1k\n.param a=1\n.step param a list 1 3\n"
                      ".options plotwinsize=0\n.tran 0 2m 0 1u\n.four 1k 3 v(in)\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    const std::vector<HarmonicRow> first = TableRows(log, L"V(in)", 0);
    const std::vector<HarmonicRow> second = TableRows(log, L"V(in)", 1);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_NEAR(first[0].magnitude, 1.0, 1e-3);
    EXPECT_NEAR(second[0].magnitude, 3.0, 3e-3);
}

TEST_F(FourierRun, StatementsThatCannotBeCarriedOut) {
    struct Case {
        const char* four;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {".four 0 v(in)", L"Bad frequency found in .fourier command: \".four 0 v(in)\"\n"},
        {".four 1k v(nowhere) v(in)", L".fourier quantity \"V(nowhere)\" not pressent in data.\n"},
        {".four 1k 9.5 v(in)", L"The number of harmonics in a .four statement must be a whole number: \"9.5\"\n"},
        {".four 1k 3 1.5 v(in)", L"The number of periods in a .four statement must be a whole number: \"1.5\"\n"},
        // The work grows as the square of the count: this one would run for hours.
        {".four 1k 99999 v(in)", L"The number of harmonics in a .four statement must not be above 1000: \"99999\"\n"},
        {".four 1k v(in", L"Bad data expression in .four statement.\n"},
        {".four 1k 1 3 v(in)", L"Note: .four asks for 3 periods of V(in), but the data hold only 2.00.\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunText(std::string("t\nv1 in 0 sine(0 1 1k)\nr1 in 0 1k\n.tran 0 2m 0 1u\n") + c.four + "\n.end\n"),
                  0)
            << c.four << " " << std::string(common.errorText.begin(), common.errorText.end());
        EXPECT_THAT(LogText(), HasSubstr(c.expected)) << c.four;
    }
}

TEST_F(FourierRun, ANegativeHarmonicCountEndsTheRun) {
    EXPECT_NE(RunText("t\nv1 in 0 sine(0 1 1k)\nr1 in 0 1k\n.tran 0 2m 0 1u\n.four 1k -1 v(in)\n.end\n"), 0);
    EXPECT_THAT(common.errorText,
                HasSubstr(L"Bad number given for the number of harmonics, -1, is not a positive definite number."));
}

TEST_F(FourierRun, OnlyATransientIsAnalysed) {
    ASSERT_EQ(RunText("t\nv1 in 0 1\nr1 in 0 1k\n.op\n.four 1k v(in)\n.end\n"), 0) << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L"Note: .fourier statements are only valid with a .tran command.\n"
                                     L"      No Fourier analysis performed.\n"));
    EXPECT_THAT(LogText(), Not(HasSubstr(L"Fourier components")));
}

} // namespace
