// Evaluation speed of compiled waveform expressions, per point: a real
// expression with a product and a derivative over 10^6 transient samples, and
// complex ones (a decibel ratio, a group delay) over 10^5 AC rows; and the
// cost of one compile.
#include "engine/core/interface_vars.h"
#include "waveform/data/cplx_expression.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/real_expression.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

using namespace tarvex;

namespace {

// Names are duplicated onto the heap, while the array holds five more entries than m_nVariables
// counts; the loop fills only the counted ones.
void SetVariables(CRawSimDataSet& set, const std::vector<std::pair<const wchar_t*, std::uint32_t>>& vars) {
    set.m_nVariables = static_cast<std::uint32_t>(vars.size());
    set.m_vars = new sVariableProperties[vars.size() + 5];
    for (std::size_t k = 0; k < vars.size(); ++k) {
        set.m_vars[k].m_name = DupWideString(vars[k].first);
        set.m_vars[k].m_flags = vars[k].second;
    }
}

// time, V(a) (a sine), I(r1) (a ramp) as doubles, n samples.
void FillTransient(CRawSimDataSet& set, std::uint64_t n) {
    // The order given here fixes the order of the arrays below: arrays[k] holds the samples of
    // variable k.
    SetVariables(set, {{L"time", kVarTime}, {L"V(a)", kVarVoltage}, {L"I(r1)", kVarCurrent}});
    set.m_flags = kRawFlagReal | kRawFlagDouble;
    set.m_plotname = DupWideString(L"Transient Analysis");
    set.m_nPoints = n;
    // Real data is laid out by column: m_data points to a table of three pointers, each to n
    // doubles. FillAc lays its data out by row instead.
    void** arrays = static_cast<void**>(std::calloc(3, sizeof(void*)));
    auto* t = static_cast<double*>(std::malloc(n * sizeof(double)));
    auto* v = static_cast<double*>(std::malloc(n * sizeof(double)));
    auto* i = static_cast<double*>(std::malloc(n * sizeof(double)));
    for (std::uint64_t p = 0; p < n; ++p) {
        // Samples are 1 ns apart, so a million of them cover 1 ms. The sine at 2e6 rad/s then
        // repeats about every 3142 samples, which keeps its derivative smooth from point to point.
        t[p] = static_cast<double>(p) * 1e-9;
        v[p] = std::sin(2e6 * t[p]);
        i[p] = 1e-3 * static_cast<double>(p) / static_cast<double>(n);
    }
    arrays[0] = t;
    arrays[1] = v;
    arrays[2] = i;
    set.m_data = reinterpret_cast<unsigned char*>(arrays);
}

// frequency, V(in), V(out) of an RC low-pass at n log-spaced frequencies.
void FillAc(CRawSimDataSet& set, std::uint64_t n) {
    SetVariables(set, {{L"frequency", kVarFrequency}, {L"V(in)", kVarVoltage}, {L"V(out)", kVarVoltage}});
    set.m_flags = kRawFlagComplex | kRawFlagForward | kRawFlagLog;
    set.m_plotname = DupWideString(L"AC Analysis");
    set.m_nPoints = n;
    // One row is three complex numbers of 16 bytes, 48 in all. The same row is six doubles, hence
    // the stride of 6 here and in CplxPerRow.
    set.m_recordBytes = 16 * 3;
    // Zeroed memory matters: the loop never writes r[1] and r[3], the imaginary parts of the
    // frequency and of V(in).
    auto* rows = static_cast<double*>(std::calloc(n * 6, sizeof(double)));
    for (std::uint64_t p = 0; p < n; ++p) {
        // The exponent runs from 0 to just under 6, so the sweep covers 1 Hz to almost 1 MHz. At p
        // = n/2 it gives f = 1e3, the corner, where h = 0.5 - 0.5j.
        const double f = std::pow(10.0, 6.0 * static_cast<double>(p) / static_cast<double>(n));
        const std::complex<double> h = 1.0 / std::complex<double>(1.0, f / 1e3);
        double* r = rows + 6 * p;
        r[0] = f;
        r[2] = 1.0;
        r[4] = h.real();
        r[5] = h.imag();
    }
    set.m_data = reinterpret_cast<unsigned char*>(rows);
}

void BM_RealExpressionPerPoint(benchmark::State& state) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    const std::uint64_t n = 1000000;
    FillTransient(set, n);
    CRealExpression e(&vars);
    const unsigned flags = state.range(0) ? CRealExpression::kMagnitudeAxis : 0;
    // Compile returns an empty text on success. After SkipWithError the function goes on, but the
    // timing loop runs no iteration.
    if (!e.Compile(L"V(a)*I(r1)+d(V(a))", &set, flags).empty()) state.SkipWithError("compile failed");
    const double* t = set.AxisValues();
    for (auto _ : state) {
        double sum = 0.0;
        // Each evaluation falls halfway between two samples, for p = 0 at 0.5 ns, so a point needs
        // its right neighbour. The loop therefore stops one short, and n - 1 items are counted per
        // pass.
        for (std::uint64_t p = 0; p + 1 < n; ++p)
            sum += e.EvalAt(p, 0, 0.5 * (t[p] + t[p + 1]));
        // Using the sum keeps the compiler from dropping the evaluations.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n - 1));
}
BENCHMARK(BM_RealExpressionPerPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The body shared by the two complex benchmarks; text must name only variables that FillAc
// defines.
void CplxPerRow(benchmark::State& state, const wchar_t* text) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    const std::uint64_t n = 100000;
    FillAc(set, n);
    CCplxExpression e(&vars);
    if (!e.Compile(text, &set, false).empty()) state.SkipWithError("compile failed");
    const double* rows = set.ComplexRows();
    for (auto _ : state) {
        double sum = 0.0;
        for (std::uint64_t p = 0; p < n; ++p)
            sum += e.EvalAt(rows + 6 * p, 0).real();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

void BM_CplxDecibelRatioPerRow(benchmark::State& state) {
    CplxPerRow(state, L"db(V(out)/V(in))");
}
BENCHMARK(BM_CplxDecibelRatioPerRow)->Unit(benchmark::kMillisecond);

void BM_CplxGroupDelayPerRow(benchmark::State& state) {
    CplxPerRow(state, L"tg(V(out))");
}
BENCHMARK(BM_CplxGroupDelayPerRow)->Unit(benchmark::kMillisecond);

// The expression is constructed and destroyed inside the timed loop, so its time includes both
// besides the compile. Sixteen rows are enough, as no row is evaluated.
void BM_CplxCompile(benchmark::State& state) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    FillAc(set, 16);
    for (auto _ : state) {
        CCplxExpression e(&vars);
        benchmark::DoNotOptimize(e.Compile(L"db(V(out)/V(in))+tg(V(out))*1e6-ph(V(out))", &set, false));
    }
}
BENCHMARK(BM_CplxCompile)->Unit(benchmark::kMicrosecond);

} // namespace
