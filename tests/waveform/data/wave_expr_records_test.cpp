// The views' expression records: a compile that fails is reported and the
// record then evaluates to NaN instead of zeros; quantity guesses, unit texts,
// and the plottability check on complex and real sets.
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Expressions are compiled into records and evaluated against small in-memory sets, which hold
// values simple enough to check by hand. The real tests share this set: V(a) is the square of the
// time, I(r1) is constantly 1, and the sample at time 2 is stored negative as a parabola mark. The
// complex tests use the default AC set instead. A compile needs the data set, and a successful one
// has to precede an evaluation that yields a number.
RealSet Transient() {
    return RealSet({{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"I(r1)", L"current"}},
                   {{0, 1, -2, 3}, {0, 1, 4, 9}, {1, 1, 1, 1}});
}

TEST(WaveExprRecords, ARealRecordThatDoesNotCompileIsNaNNotZero) {
    RealSet s = Transient();
    WaveRealExpr record;
    InitRealWaveExpr(&record);
    EXPECT_TRUE(std::isnan(EvalRealWaveExprAt(&record, 0, 0, 0.5)));
    EXPECT_EQ(CompileRealWaveExpr(&record, L"V(nowhere)", &s.set, true, false, false),
              L"Unknown voltage requested: nowhere");
    EXPECT_TRUE(std::isnan(EvalRealWaveExprAt(&record, 0, 0, 0.5)));
    ASSERT_EQ(CompileRealWaveExpr(&record, L"V(a)*2", &s.set, true, false, true), L"");
    // The interval from 1 to 2 ends at the marked sample, so V(a) is 2.25 at 1.5 and the doubled
    // result 4.5; a chord would give 2.5 and therefore 5.
    EXPECT_DOUBLE_EQ(EvalRealWaveExprAt(&record, 1, 0, 1.5), 4.5); // on the parabola
    EXPECT_EQ(record.units, L"[V]");
    FreeRealWaveExpr(&record);
    // Freeing takes the record back to the state in which it evaluates to NaN, although it had
    // compiled before.
    EXPECT_TRUE(std::isnan(EvalRealWaveExprAt(&record, 1, 0, 1.5)));
}

TEST(WaveExprRecords, QuantityGuessByReferenceCounts) {
    RealSet s = Transient();
    struct Case {
        const wchar_t* text;
        std::uint32_t quantity;
    };
    // Voltage wins ties, both for one reference of each sort and for none at all as in "time"; two
    // currents against one voltage give current.
    for (const Case& c :
         {Case{L"V(a)", kExprQuantityVoltage}, Case{L"I(r1)", kExprQuantityCurrent},
          Case{L"V(a)*I(r1)", kExprQuantityVoltage}, Case{L"I(r1)*I(r1)/V(a)", kExprQuantityCurrent},
          Case{L"time", kExprQuantityVoltage}}) {
        WaveRealExpr record;
        ASSERT_EQ(CompileRealWaveExpr(&record, c.text, &s.set, true, false, false), L"") << c.text;
        EXPECT_EQ(GuessExprQuantityType(&record), c.quantity) << c.text;
    }
}

TEST(WaveExprRecords, AComplexRecordEvaluatesOneRow) {
    AcSet ac;
    WaveCplxExpr record;
    InitCplxWaveExpr(&record);
    // A comparison is refused in a complex expression, and the record left behind evaluates to
    // NaN.
    EXPECT_NE(CompileCplxWaveExpr(&record, L"1<2", &ac.set, false), L"");
    EXPECT_TRUE(std::isnan(EvalCplxWaveExprAt(&record, ac.Row(0), 0).real()));
    ASSERT_EQ(CompileCplxWaveExpr(&record, L"V(out)/I(R1)", &ac.set, true), L"");
    EXPECT_EQ(record.units, L"[V][A,-1]");
    // Row 2 holds V(out) = -1 and I(R1) = 0.004, so the quotient is -250.
    EXPECT_EQ(EvalCplxWaveExprAt(&record, ac.Row(2), 0), Cplx(-250.0, 0.0));
    FreeCplxWaveExpr(&record);
}

TEST(WaveExprRecords, UnitsOfComplexExpressions) {
    AcSet ac;
    struct Case {
        const wchar_t* text;
        const wchar_t* units;
    };
    // A suffix on a number counts as a unit, so 2mA brings in [A,-1] when divided by, while the k
    // of 1k only scales. A sum keeps the units of its left operand, and roots divide exponents, so
    // sqrt turns [V,2] into [V].
    for (const Case& c : {Case{L"V(a)*1k", L"[V]"}, Case{L"V(a)/2mA", L"[V][A,-1]"}, Case{L"w", L"[s,-1]"},
                          Case{L"freq", L"[Hz]"}, Case{L"sqrt(V(a)*V(b))", L"[V]"}, Case{L"V(a)/V(b)", L""},
                          Case{L"d(V(a))", L"[V][Hz,-1]"}, Case{L"V(a)^3", L"[V,3]"}, Case{L"db(V(a))", L""},
                          Case{L"-V(a)+I(R1)", L"[V]"}, Case{L"1/I(R1)", L"[A,-1]"}, Case{L"V(0)", L"[V]"},
                          Case{L"cbrt(V(a)^3)", L"[V]"}, Case{L"10kHz*2", L"[Hz]"}}) {
        WaveCplxExpr record;
        ASSERT_EQ(CompileCplxWaveExpr(&record, c.text, &ac.set, true), L"") << c.text;
        EXPECT_EQ(record.units, c.units) << c.text;
    }
}

TEST(WaveExprRecords, Plottability) {
    AcSet ac;
    EXPECT_TRUE(IsExpressionPlotable(&ac.set, L"db(V(out)/V(a))"));
    EXPECT_FALSE(IsExpressionPlotable(&ac.set, L"V(missing)"));
    RealSet s = Transient();
    EXPECT_TRUE(IsExpressionPlotable(&s.set, L"V(a)*I(r1)"));
    EXPECT_FALSE(IsExpressionPlotable(&s.set, L"V(a)+"));
    // Without a data set even a constant is not plottable.
    EXPECT_FALSE(IsExpressionPlotable(nullptr, L"1"));
}

// Each object scans with its own records: compiles on two threads at once
// never see each other's tokens.
TEST(WaveExprRecords, CompilesOnTwoThreadsDoNotShareScannerState) {
    AcSet ac;
    RealSet s = Transient();
    // Row 1 gives (0.5, 1) for V(out)*2, (2, -2) for V(a,b) as the difference of the two voltages,
    // and 2 for the current term, hence (0.5, -1).
    auto complexWork = [&](bool* ok) {
        for (int k = 0; k < 2000 && *ok; ++k) {
            WaveCplxExpr record;
            *ok = CompileCplxWaveExpr(&record, L"V(out)*2+V(a,b)-I(R1)*1k", &ac.set, false).empty() &&
                  EvalCplxWaveExprAt(&record, ac.Row(1), 0) == Cplx(0.5 + 2.0 - 2.0, 1.0 - 2.0);
        }
    };
    // Neither end of interval 0 is marked, so V(a) is 0.5 on the straight line at 0.5 and (1 +
    // 0.5) * 3 is 4.5.
    auto realWork = [&](bool* ok) {
        for (int k = 0; k < 2000 && *ok; ++k) {
            WaveRealExpr record;
            *ok = CompileRealWaveExpr(&record, L"(I(r1)+V(a))*3", &s.set, false, false, false).empty() &&
                  EvalRealWaveExprAt(&record, 0, 0, 0.5) == 4.5;
        }
    };
    // Each thread writes only its own flag, and the flags are read after both joins, so they need
    // no lock.
    bool ok1 = true, ok2 = true;
    std::thread a(complexWork, &ok1);
    std::thread b(realWork, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

} // namespace
