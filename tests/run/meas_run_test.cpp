// .meas through whole decks: every kind of statement on a PWL ramp and on the
// step response of an RC low-pass against closed forms, the stepped table, the
// AC forms, and the texts of statements that fail or are refused.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>
#include <cwchar>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs whole decks and judges the .meas statements by what they write to the log, the one place
// where these tests read results. Lines with round numbers are compared as exact text; the others
// go through After, which picks the number behind a label for a comparison within a tolerance.
// Each test first asserts that the run returned 0, but a measurement that fails also leaves the
// status at 0, so only the log tells whether it worked.
class MeasRun : public DeckRunFixture {
protected:
    // The number after `prefix` in the log (NaN when the prefix is missing).
    double After(const std::wstring& prefix) {
        const std::wstring log = LogText();
        // The first match counts, so a prefix must not occur earlier in the log.
        const std::size_t at = log.find(prefix);
        if (at == std::wstring::npos) {
            ADD_FAILURE() << "missing: " << std::string(prefix.begin(), prefix.end());
            // NaN fails every EXPECT_NEAR as well, so a missing line cannot pass as a number.
            return std::nan("");
        }
        // Reading stops at the first character that is not part of a number, so text behind the
        // value, such as " FROM", does no harm.
        return std::wcstod(log.c_str() + at + prefix.size(), nullptr);
    }
};

// The ramp rises by 1000 V/s, so the volts at node a equal the time in milliseconds. There is no
// .end here: each test appends its statements and then closes the deck.
constexpr const char* kRamp = "ramp\nv1 a 0 pwl(0 0 1m 1)\nr1 a 0 1k\n.tran 0 1m 0 1u\n";

TEST_F(MeasRun, EveryKindOnARampGivesItsClosedForm) {
    ASSERT_EQ(RunText(std::string(kRamp) +
                      ".meas tran t1 when v(a)=0.5\n"
                      ".meas tran f1 find v(a) at=0.25m\n"
                      ".meas tran d1 deriv v(a) at=0.5m\n"
                      ".meas tran w1 trig v(a) val=0.2 rise=1 targ v(a) val=0.8 rise=1\n"
                      ".meas tran a1 avg v(a)\n"
                      ".meas tran r1 rms v(a)\n"
                      ".meas tran m1 max v(a) from=0.1m to=0.6m\n"
                      ".meas tran m2 min v(a) from=0.1m to=0.6m\n"
                      ".meas tran p1 pp v(a)\n"
                      ".meas tran i1 integ v(a)\n"
                      ".meas tran x1 param a1*2+t1\n"
                      ".end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"t1: v(a)=0.5 AT 0.0005\r\n"));
    EXPECT_THAT(log, HasSubstr(L"f1: v(a)=0.25 at 0.00025\r\n"));
    EXPECT_THAT(log, HasSubstr(L"d1: D(v(a))=1000 at 0.0005\r\n"));
    // The ramp passes 0.2 V at 0.2 ms and 0.8 V at 0.8 ms, which makes the distance 0.6 ms.
    EXPECT_THAT(log, HasSubstr(L"w1=0.0006 FROM 0.0002 TO 0.0008\r\n"));
    EXPECT_THAT(log, HasSubstr(L"a1: AVG(v(a))=0.5 FROM 0 TO 0.001\r\n"));
    // Midpoint sampling of the squared ramp over the file's few stored segments
    // leaves a relative error of about 1e-5 in the RMS value.
    EXPECT_NEAR(After(L"r1: RMS(v(a))="), 1 / std::sqrt(3.0), 1e-5);
    // On a rising ramp both extremes lie on the edges of the window: 0.1 V at 0.1 ms and 0.6 V at
    // 0.6 ms.
    EXPECT_THAT(log, HasSubstr(L"m1: MAX(v(a))=0.6 FROM 0.0001 TO 0.0006\r\n"));
    EXPECT_THAT(log, HasSubstr(L"m2: MIN(v(a))=0.1 FROM 0.0001 TO 0.0006\r\n"));
    EXPECT_THAT(log, HasSubstr(L"p1: PP(v(a))=1 FROM 0 TO 0.001\r\n"));
    EXPECT_THAT(log, HasSubstr(L"i1: INTEG(v(a))=0.0005 FROM 0 TO 0.001\r\n"));
    // Other results are used by name: a1 is the average 0.5 and t1 the crossing time 0.0005, so
    // 0.5 * 2 + 0.0005 = 1.0005.
    EXPECT_THAT(log, HasSubstr(L"x1: a1*2+t1=1.0005\r\n"));
}

constexpr double kTau = 1e-3; // 1k x 1u

TEST_F(MeasRun, TheStepResponseOfAnRcLowPass) {
    // The 1 ns edge is negligible beside the 1 ms time constant and the pulse stays high for 1 s,
    // so the 5 ms run sees an ideal step, v(out) = 1 - exp(-t / kTau).
    ASSERT_EQ(RunText("rc\nv1 in 0 pulse(0 1 0 1n 1n 1 2)\nr1 in out 1k\nc1 out 0 1u\n.options plotwinsize=0\n"
                      ".tran 0 5m 0 1u\n"
                      ".meas tran tau when v(out)=0.6321205588\n"
                      ".meas tran vhalf find v(out) at=0.6931472m\n"
                      ".meas tran rise trig v(out) val=0.1 rise=1 targ v(out) val=0.9 rise=1\n"
                      ".meas tran area integ v(out)\n"
                      ".meas tran slope deriv v(out) at=1m\n"
                      ".end\n"),
              0)
        << common.errorText;
    // The level 0.6321205588 is 1 - 1/e, which the response reaches after exactly one time
    // constant.
    EXPECT_NEAR(After(L"tau: v(out)=0.6321205588 AT "), kTau, 1e-3 * kTau);
    EXPECT_NEAR(After(L"vhalf: v(out)="), 0.5, 1e-3);
    // From 10 % to 90 % takes kTau * ln(0.9 / 0.1) = kTau * ln 9, about 2.197 ms.
    EXPECT_NEAR(After(L"rise="), kTau * std::log(9.0), 1e-3 * kTau);
    // The integral of 1 - exp(-t / kTau) over 5 ms is about 4.007e-3, and the tolerance is 0.1 %
    // of 4e-3.
    EXPECT_NEAR(After(L"area: INTEG(v(out))="), 5e-3 - kTau * (1 - std::exp(-5.0)), 1e-3 * 4e-3);
    EXPECT_NEAR(After(L"slope: D(v(out))="), std::exp(-1.0) / kTau, 2e-3 / kTau);
}

TEST_F(MeasRun, ASteppedRunPrintsOneTablePerStatement) {
    ASSERT_EQ(RunText("rc\nv1 in 0 pulse(0 1 0 1n 1n 1 2)\nr1 in out {r}\nc1 out 0 1u\n.param r=1k\n"
                      ".step param r list 1k 2k 3k\n.options plotwinsize=0\n.tran 0 5m 0 1u\n"
                      ".meas tran t1 when v(out)=0.5\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement: t1\r\n  step\tv(out)=0.5\r\n     1\t"));
    for (int k = 1; k <= 3; ++k) {
        // The time constant grows with r, so the half-way times are about 0.693, 1.386 and 2.079
        // ms.
        const double expected = k * kTau * std::log(2.0);
        // The step number is padded to six places as in the table, and the line break before it
        // ties the match to the start of a row.
        EXPECT_NEAR(After(fmt::format(L"\r\n{:6d}\t", k)), expected, 1e-3 * expected) << k;
    }
}

TEST_F(MeasRun, AcResultsInTheBodeFormat) {
    ASSERT_EQ(RunText("ac\nv1 in 0 ac 1\nr1 in out 1k\nc1 out 0 1u\n.ac dec 20 10 100k\n"
                      ".meas ac g1k find v(out) at=1k\n"
                      ".meas ac fc when mag(v(out))=0.7071067812\n"
                      ".meas ac gmax max v(out)\n.end\n"),
              0)
        << common.errorText;
    // The corner frequency is about 159.15 Hz. At 1 kHz the ratio is 6.283, which gives about
    // -16.07 dB and -80.96 degrees.
    const double fp = 1 / (2 * 3.141592653589793 * kTau);
    const double h = 1 / std::sqrt(1 + (1000 / fp) * (1000 / fp));
    EXPECT_NEAR(After(L"g1k: v(out)=("), 20 * std::log10(h), 2e-3);
    // This reads the phase behind the first "dB," in the log, so g1k has to be the first result
    // printed in this form.
    EXPECT_NEAR(After(L"dB,"), -std::atan(1000 / fp) * 57.29577951308232, 0.05);
    EXPECT_NEAR(After(L"fc: mag(v(out))=0.7071067812 AT "), fp, 2e-3 * fp);
    EXPECT_THAT(LogText(), HasSubstr(L"gmax: MAX(v(out))=("));
}

TEST_F(MeasRun, FailuresAndRefusalsAreLogged) {
    // The ramp ends at 1 V and 1 ms, so a level of 5 V is not reached and a time of 2 ms lies
    // outside the data.
    ASSERT_EQ(RunText(std::string(kRamp) +
                      ".meas tran never when v(a)=5\n"
                      ".meas tran late find v(a) at=2m\n"
                      ".meas tran bad find v(a) from=0 to=1m\n"
                      ".meas ac other max v(a)\n"
                      ".end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement \"never\" FAIL'ed\r\n"));
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement \"late\" FAIL'ed\r\n"));
    EXPECT_THAT(log, HasSubstr(L"  Error: FIND can not be evaluated over an interval.\n"));
    // A statement for another analysis is passed over silently, so even its name must be missing
    // from the log.
    EXPECT_THAT(log, Not(HasSubstr(L"other")));
}

TEST_F(MeasRun, StatementsNamingLaterOnesParametersAndTheTemperature) {
    // The first statement uses t1, which is defined only after it, so the order in the deck must
    // not matter.
    ASSERT_EQ(RunText("rc\nv1 in 0 pulse(0 1 0 1n 1n 1 2)\nr1 in out {r}\nc1 out 0 1u\n.param r=1k\n"
                      ".step param r list 1k 2k\n.options plotwinsize=0\n.tran 0 5m 0 1u\n"
                      ".meas tran ratio param t1/(r*1u)\n"
                      ".meas tran t1 when v(out)=0.5\n"
                      ".meas tran hot param temp+r\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    // t1 = r C ln 2 in each step, so ratio = ln 2 whatever r is.
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement: ratio\r\n  step\tt1/(r*1u)\r\n     1\t0.693"));
    // Only a row of the ratio table can match: in step 2, t1 itself is about 0.00139 and hot is
    // 2027.
    EXPECT_THAT(log, HasSubstr(L"\r\n     2\t0.693"));
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement: hot\r\n  step\ttemp+r\r\n     1\t1027\r\n     2\t2027\r\n"));
}

TEST_F(MeasRun, OnePointOfDataIsMeasuredWithoutLeavingIt) {
    // The divider puts 1 V on the output. With one point the interval runs from 2 to 2 and has no
    // length, yet the average must be the point's value.
    ASSERT_EQ(RunText("op\nv1 in 0 2\nr1 in out 1k\nr2 out 0 1k\n.op\n"
                      ".meas op a avg v(out)\n.meas op b param v(out)*3\n.meas op c find v(out) at=2\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    // An operating point has no axis of its own: its first variable, V(in), is one.
    EXPECT_THAT(log, HasSubstr(L"a: AVG(v(out))=1 FROM 2 TO 2\r\n"));
    EXPECT_THAT(log, HasSubstr(L"b: v(out)*3=3\r\n"));
    EXPECT_THAT(log, HasSubstr(L"c: v(out)=1 at 2\r\n"));
}

TEST_F(MeasRun, DuplicateNamesPrintOnlyTheMessage) {
    // Names are compared without regard to case, so x and X collide. The run still returns 0, but
    // not even the first of the two is evaluated into a result line.
    ASSERT_EQ(RunText(std::string(kRamp) + ".meas tran x max v(a)\n.meas tran X min v(a)\n.end\n"), 0)
        << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L"Multiply defined .measure result:  x   \n\n  Each .measure statement needs a "
                                     L"unique result name."));
    EXPECT_THAT(LogText(), Not(HasSubstr(L"MAX(v(a))")));
}

} // namespace
