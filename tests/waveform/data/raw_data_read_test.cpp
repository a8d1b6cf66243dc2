// Waveform files of every layout the engine's writer produces, opened and read
// back: binary float, binary double, fast access, ASCII real, complex binary and
// ASCII, and stepped files, each with its 16-bit header as written and turned
// into 8-bit text. Values are compared with the closed forms of the decks.
#include "engine/core/math_constants.h"
#include "tests/waveform/data/raw_file_fixture.h"
#include "waveform/data/trace_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// A 2 V / 2 ms ramp into a 1k / 3k divider: V(in) = 1000 t, V(b) = 750 t and
// I(R1) = V(in) / 4k = 0.25 t. A ramp is stored exactly: neither the solver nor
// the writer's smoothing of trapezoidal ringing changes a straight line.
const std::string kDivider = "divider\nv1 in 0 pwl(0 0 2m 2)\nr1 in b 1k\nr2 b 0 3k\n.tran 10u 2m\n";

// The file as written, or with its header (and text data) turned into 8-bit text.
OpenedSet Reopen(InterfaceVars& vars, const std::filesystem::path& raw, bool eightBit) {
    if (eightBit) {
        const std::string bytes = WithEightBitHeader(ReadBytes(raw));
        std::ofstream(raw, std::ios::binary | std::ios::trunc) << bytes;
    }
    return OpenRawFile(vars, raw);
}

struct RealLayout {
    const char* what;
    const char* options;
    bool ascii;
    std::uint32_t flags;
    double tolerance; // of a stored voltage against the closed form
};

const RealLayout kRealLayouts[] = {
    {"binary_float", ".options plotwinsize=0\n", false,
     kRawFlagReal | kRawFlagForward | kRawFlagNoCompression, 2e-7},
    {"binary_double", ".options plotwinsize=0 numdgt=7\n", false,
     kRawFlagReal | kRawFlagForward | kRawFlagDouble | kRawFlagNoCompression, 1e-12},
    {"fast_access", ".options plotwinsize=0 fastaccess\n", false,
     kRawFlagReal | kRawFlagForward | kRawFlagNoCompression | kRawFlagFastAccess, 2e-7},
    {"ascii_real", ".options plotwinsize=0\n", true, kRawFlagReal | kRawFlagForward | kRawFlagNoCompression,
     2e-7},
};

class RealLayouts : public WrittenRawTest,
                    public ::testing::WithParamInterface<std::tuple<RealLayout, bool>> {};

TEST_P(RealLayouts, GiveTheHeaderTheVariablesAndTheDividerValues) {
    const auto& [layout, eightBit] = GetParam();
    common.asciiRaw = layout.ascii ? 1 : 0;
    ASSERT_EQ(RunText(kDivider + layout.options + ".end\n"), 0) << WideToUtf8(common.errorText);
    OpenedSet s = Reopen(common, Raw(), eightBit);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s->m_asciiHeader, eightBit);
    EXPECT_STREQ(s->m_title, L"divider");
    EXPECT_STREQ(s->m_plotname, L"Transient Analysis");
    EXPECT_NE(s->m_date, nullptr);
    EXPECT_EQ(s->m_flags, layout.flags);
    EXPECT_EQ(s->m_offset, 0.0);
    ASSERT_EQ(s->m_nVariables, 6u);
    EXPECT_GT(s->m_nPoints, 5u);
    EXPECT_TRUE(recorder.alerts.empty());
    struct Var {
        const wchar_t *name, *bare, *type, *units;
        std::uint32_t flags;
    };
    const Var vars[] = {
        {L"time", L"time", L"time", L"s", kVarTime},
        {L"V(in)", L"in", L"voltage", L"V", kVarVoltage},
        {L"V(b)", L"b", L"voltage", L"V", kVarVoltage},
        {L"I(R1)", L"r1", L"device_current", L"A", kVarDevice | kVarCurrent},
    };
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_STREQ(s->m_vars[k].m_name, vars[k].name);
        EXPECT_STREQ(s->m_vars[k].m_bareName, vars[k].bare);
        EXPECT_STREQ(s->m_vars[k].m_type, vars[k].type);
        EXPECT_STREQ(s->m_vars[k].m_units, vars[k].units);
        EXPECT_EQ(s->m_vars[k].m_flags, vars[k].flags);
    }
    // Text data are read whole at open; binary data wait for a request.
    EXPECT_EQ(IsLoaded(*s.set, 2), layout.ascii);
    ASSERT_TRUE(Request(*s.set, 2));
    EXPECT_EQ(IsLoaded(*s.set, 1), layout.ascii);
    double worst = 0;
    for (std::uint64_t p = 0; p < s->m_nPoints; ++p)
        worst = std::max(worst, std::fabs(ValueAt(*s.set, 2, p) - 750 * s->AxisValues()[p]));
    EXPECT_LT(worst, layout.tolerance);
    EXPECT_NEAR(s->AxisValues()[s->m_nPoints - 1], 2e-3, 1e-15);
    ASSERT_TRUE(Request(*s.set, 3));
    for (std::uint64_t p = 0; p < s->m_nPoints; p += 7)
        EXPECT_NEAR(ValueAt(*s.set, 3, p), 0.25 * s->AxisValues()[p], 1e-10);
    EXPECT_EQ(common.readersCount.load(), 0u);
    EXPECT_EQ(s->m_loadsInProgress, 0);
}

INSTANTIATE_TEST_SUITE_P(RawRead, RealLayouts,
                         ::testing::Combine(::testing::ValuesIn(kRealLayouts), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) ? "_8bit" : "_16bit");
                         });

using RawRead = WrittenRawTest;

// 1 V step into 1k and 1u: V(out) = 1 - exp(-t / 1 ms). The default window
// compresses the waveform into parabolic segments whose middle samples carry
// their time negated.
TEST_F(RawRead, CompressedTransientKeepsItsMarkedSamplesOnTheParabola) {
    OpenedSet s = RunAndOpen("rc\nv1 in 0 pwl(0 0 1n 1)\nr1 in out 1k\nc1 out 0 1u\n.tran 5m\n.end\n");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s->m_flags, kRawFlagReal | kRawFlagForward);
    ASSERT_TRUE(Request(*s.set, 2));
    const double* t = s->AxisValues();
    const float* v = s->FloatValues(2);
    const std::uint64_t n = s->m_nPoints;
    auto exact = [](double time) { return 1 - std::exp(-time / 1e-3); };
    int marked = 0;
    double worst = 0;
    for (std::uint64_t i = 1; i + 1 < n; ++i) {
        if (t[i] < 0) ++marked;
        // Between every two samples, on the line or the parabola of the segment.
        const double mid = 0.5 * (std::fabs(t[i]) + std::fabs(t[i + 1]));
        worst = std::max(worst, std::fabs(InterpolateFloatTrace(t, v, i, n, mid) - exact(mid)));
    }
    EXPECT_GT(marked, 0);
    // The window keeps the waveform within its relative tolerance of 0.25 %.
    EXPECT_LT(worst, 0.0025);
}

// 1 V into 1k and 1u: V(out) = 1 / (1 + j 2 pi f RC). Parameters: ASCII data,
// 8-bit header.
class ComplexLayouts : public WrittenRawTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(ComplexLayouts, AreReadWholeAtOpen) {
    const auto& [ascii, eightBit] = GetParam();
    common.asciiRaw = ascii ? 1 : 0;
    ASSERT_EQ(RunText("rc ac\nv1 in 0 ac 1\nr1 in out 1k\nc1 out 0 1u\n.ac dec 5 10 100k\n.end\n"), 0);
    OpenedSet s = Reopen(common, Raw(), eightBit);
    ASSERT_TRUE(s.ok);
    EXPECT_STREQ(s->m_plotname, L"AC Analysis");
    EXPECT_EQ(s->m_flags, kRawFlagComplex | kRawFlagForward | kRawFlagLog);
    ASSERT_EQ(s->m_nVariables, 6u);
    ASSERT_EQ(s->m_nPoints, 21u);
    EXPECT_EQ(s->m_recordBytes, 96u);
    EXPECT_EQ(s->m_dataBytes, 96u * 21u);
    EXPECT_STREQ(s->m_vars[0].m_name, L"frequency");
    EXPECT_STREQ(s->m_vars[0].m_units, L"Hz");
    EXPECT_EQ(s->m_vars[0].m_flags, kVarFrequency);
    EXPECT_STREQ(s->m_vars[2].m_name, L"V(out)");
    EXPECT_TRUE(LoadRequestedTraces(s.set.get()));
    const double* rows = s->ComplexRows();
    ASSERT_NE(rows, nullptr);
    for (std::uint64_t p = 0; p < s->m_nPoints; ++p) {
        const double f = s->AxisAt(p);
        EXPECT_NEAR(f, 10 * std::pow(10.0, 0.2 * static_cast<double>(p)), 1e-9 * f);
        const std::complex<double> h = 1.0 / std::complex<double>(1, 2 * kPi * f * 1e-3);
        const std::complex<double> got(rows[(p * 6 + 2) * 2], rows[(p * 6 + 2) * 2 + 1]);
        EXPECT_LT(std::abs(got - h), 1e-12) << "f = " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(RawRead, ComplexLayouts, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ascii" : "binary") +
                                    (std::get<1>(info.param) ? "_8bit" : "_16bit");
                         });

// 1 V into 1k and rr: V(b) = v1 * rr / (1k + rr) for rr = 1k, 3k, 9k. Parameter:
// 8-bit header.
class SteppedFile : public WrittenRawTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SteppedFile, HoldsOneRunPerStep) {
    ASSERT_EQ(RunText("stepped\nv1 a 0 1\nr1 a b 1k\nr2 b 0 {rr}\n.step param rr list 1k 3k 9k\n"
                      ".dc v1 0 2 1\n.end\n"),
              0)
        << WideToUtf8(common.errorText);
    OpenedSet s = Reopen(common, Raw(), GetParam());
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s->IsStepped());
    ASSERT_EQ(s->m_nPoints, 9u);
    ASSERT_GE(s->m_nVariables, 3u);
    EXPECT_STREQ(s->m_vars[0].m_name, L"v1");
    EXPECT_STREQ(s->m_vars[2].m_name, L"V(b)");
    EXPECT_EQ(CountStepRuns(s.set.get()), 3u);
    ASSERT_TRUE(Request(*s.set, 2));
    const double rr[] = {1e3, 3e3, 9e3};
    for (std::int64_t run = 1; run <= 3; ++run) {
        std::uint64_t first = 0, last = 0;
        EXPECT_EQ(StepRunBounds(s.set.get(), run, &first, &last), run);
        EXPECT_EQ(first, 3u * static_cast<std::uint64_t>(run - 1));
        EXPECT_EQ(last, first + 2);
        EXPECT_EQ(StepOfPoint(s.set.get(), first + 1), static_cast<std::uint64_t>(run - 1));
        for (std::uint64_t p = first; p <= last; ++p) {
            const double v1 = s->AxisValues()[p];
            EXPECT_EQ(v1, static_cast<double>(p - first));
            EXPECT_NEAR(ValueAt(*s.set, 2, p), v1 * rr[run - 1] / (1e3 + rr[run - 1]), 2e-7);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RawRead, SteppedFile, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "eight_bit" : "sixteen_bit");
});

} // namespace
