// The impulse response of a laplace= expression or a frequency table. The FFT
// method searches the band the response occupies, samples H(jw) uniformly up to
// twice the highest frequency that matters, and inverse-transforms it with a
// cos^8 weight (the same as averaging nine copies shifted by half samples), so
// the response comes out smooth and nearly free of ringing. The tail is cleaned
// (a fitted exponential offset, then truncation and a short taper) and the
// window doubled while the response has not decayed. Direct integration lives in
// impulse_direct.cpp. All arithmetic is in doubles for both number types: only
// the evaluation of the expression depends on the type.
#include "engine/devices/passive/transfer/impulse_response.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/task_job.h"
#include "engine/core/fft_any_length.h"
#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/transfer/freq_response_table.h"
#include "engine/devices/passive/transfer/impulse_direct.h"
#include "engine/devices/passive/transfer/impulse_file.h"
#include "engine/expr/laplace_eval.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/solver_globals.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace tarvex {

namespace {

constexpr std::int64_t kLargestTransform = 131072;
// A span of the point reduction never covers more than this many points.
constexpr std::size_t kLongestSpan = 9999;

// Where H(jw) comes from: the table when there is one, else the expression.
template <class T> class TransferFunction {
public:
    TransferFunction(CKTcircuit<T>* circuit, const CompiledExpression<T>* expression,
                     const std::vector<double>* table)
        : m_state(OwnerOf(circuit)), m_expression(expression),
          m_table(table && !table->empty() ? table : nullptr) {}

    bool IsTable() const { return m_table != nullptr; }
    const std::vector<double>& Table() const { return *m_table; }

    std::complex<double> At(double w) const {
        if (m_table) return PWLtableRespond(*m_table, w);
        const ComplexValue<T> h = EvaluateLaplaceAt<T>(m_state, *m_expression, static_cast<RealOf<T>>(w));
        return {static_cast<double>(h.re), static_cast<double>(h.im)};
    }
    double MagnitudeAt(double w) const {
        if (m_table) return std::abs(PWLtableRespond(*m_table, w));
        return static_cast<double>(
            EvaluateLaplaceMagnitudeAt<T>(m_state, *m_expression, static_cast<RealOf<T>>(w)));
    }

private:
    SolverGlobals<T>& m_state;
    const CompiledExpression<T>* m_expression;
    const std::vector<double>* m_table;
};

struct Band {
    bool found = false;
    double fhi = 0; // Hz
    double bw = 0;  // Hz
};

// The band of an expression: its peak over 1e-12 .. 1e12 Hz, the frequency
// where the response falls below reltol of the peak (coming down from 1e12 Hz),
// and the width over which it stays within 3 dB of the peak. Every evaluation
// first looks at the cancel flag; the caller raises once the search is over.
template <class T>
Band ExpressionBand(const TransferFunction<T>& h, const InterfaceVars& vars, double reltol) {
    auto cancelled = [&vars] { return (vars.cancelRequested.load(std::memory_order_relaxed) & 1) != 0; };
    constexpr double lowest = kTwoPi * 1e-12;
    constexpr double highest = kTwoPi * 1e12;
    constexpr double ceiling = kTwoPi * 1e15;

    const double atDc = h.MagnitudeAt(0.0);
    double peak = std::isfinite(atDc) ? atDc : 0.0;
    double wPeak = 0.0;
    auto consider = [&](double w) {
        const double m = h.MagnitudeAt(w);
        if (m >= peak) {
            peak = m;
            wPeak = w;
        }
    };
    for (double w = lowest; w < highest && !cancelled(); w *= 1.01)
        consider(w);
    const double refineEnd = std::min(2 * wPeak, kTwoPi * 2e12);
    for (double w = wPeak / 2; w < refineEnd && !cancelled(); w *= 1.001)
        consider(w);

    Band band;
    const double threshold = reltol * peak;
    double wEdge = highest;
    if (!cancelled() && h.MagnitudeAt(highest) < threshold && wPeak < highest) {
        bool cut = false;
        for (;;) {
            if (cancelled()) {
                cut = true;
                break;
            }
            wEdge /= 1.002;
            if (h.MagnitudeAt(wEdge) >= threshold || wEdge <= wPeak) break;
        }
        band.found = !cut && wEdge > wPeak;
    }
    band.fhi = wEdge * 1.002 / kTwoPi;

    const double w0 = wPeak == 0.0 ? lowest : wPeak;
    const double level = 0.7079457843841379 * peak;
    double wUp = w0;
    if (w0 < ceiling && !cancelled() && h.MagnitudeAt(w0) >= level) {
        for (;;) {
            if (cancelled()) break;
            wUp *= 1.001;
            const double m = h.MagnitudeAt(wUp);
            if (!(wUp < ceiling && m >= level)) break;
        }
    }
    double wDown = w0;
    if (w0 > lowest && !cancelled() && h.MagnitudeAt(w0) > level) {
        for (;;) {
            if (cancelled()) break;
            wDown *= 0.99;
            const double m = h.MagnitudeAt(wDown);
            if (!(wDown > lowest && m > level)) break;
        }
    }
    band.bw = (wUp - wDown) / kTwoPi;
    return band;
}

// A sample count from a double, saturating instead of overflowing.
std::int64_t CountFrom(double value) {
    if (!(value < 9.0e18)) return std::numeric_limits<std::int64_t>::max();
    if (value < 0.0) return 0;
    return static_cast<std::int64_t>(value);
}

// What one pass of the FFT method leaves.
struct PassResult {
    std::vector<double> y; // the response, y[0, len) meaningful
    std::size_t len = 0;
    double dt = 0;
    double maxA = 0;
};

// The offset a slowly settling tail still has at the end of the window: an
// exponential through three samples, or the last of them when the fit is not
// meaningful or not finite.
double TailOffset(const std::vector<double>& y, std::size_t L) {
    const std::size_t s = L >= 32 ? L / 32 : 1;
    const double y0 = y[L - 3 * s], y1 = y[L - 2 * s], y2 = y[L - s];
    const double d1 = y1 - y0, d2 = y2 - y1;
    const double half = (y2 - y0) / 2;
    const double c = (d1 - d2) / half;
    if ((d1 * d2 > 0 && c > 0) || !(half < 1e12 * y2)) {
        const double fitted = y0 + (half / c) * std::exp(c);
        if (std::isfinite(fitted)) return fitted;
    }
    return y2;
}

// y[n] = h(n T/N) from H sampled at w_k = 2 pi k/T, k = 0 .. N-1. The binomial
// average of nine copies advanced and delayed by up to four half samples is one
// transform with H weighted by cos^8(w * halfSample / 2): 1/16 at fs/2, 0 at fs.
template <class T>
std::vector<double> TransformSamples(const TransferFunction<T>& h, std::size_t N, double span) {
    const double fs = static_cast<double>(N) / span;
    const double halfSample = 0.5 / fs;
    std::vector<std::complex<double>> samples(N);
    for (std::size_t k = 0; k < N; ++k) {
        const double w = fs * kTwoPi * static_cast<double>(k) / static_cast<double>(N);
        const double c = std::cos(w * halfSample / 2);
        const double c2 = c * c, c4 = c2 * c2;
        samples[k] = h.At(w) * (c4 * c4);
    }
    ComplexFFT<T>(samples.data(), 1, N);
    // Only w >= 0 was sampled: twice the real part, per unit of time.
    std::vector<double> y(N);
    const double scale = 2.0 * static_cast<double>(N) / span;
    for (std::size_t n = 0; n < N; ++n)
        y[n] = samples[n].real() * scale;
    return y;
}

// Zeroes the tail of y[0, L) that together carries less than thrS and is sample
// by sample below thrA; answers the length left (at least 2).
std::size_t TruncateTail(std::vector<double>& y, std::size_t L, double thrS, double thrA) {
    double acc = 0.0;
    for (std::size_t n = L - 1; n >= 1; --n) {
        acc += std::fabs(y[n]);
        if (!(acc < thrS && std::fabs(y[n]) < thrA)) return std::max<std::size_t>(n + 1, 2);
        y[n] = 0.0;
    }
    return 2;
}

// A raised-cosine fade over the last hundredth of a long response, sparing
// samples that are still large.
void TaperEnd(std::vector<double>& y, std::size_t len, double thrA) {
    const std::size_t q = len - 1;
    if (q < 200) return;
    const std::size_t M = q / 100;
    for (std::size_t w = 2; w <= M; ++w) {
        const std::size_t n = q - (w - 2);
        if (std::fabs(y[n]) < 10 * thrA)
            y[n] *=
                (1 - std::cos(static_cast<double>(w - 1) * std::numbers::pi / static_cast<double>(M))) / 2;
    }
}

// Zeroes the small samples before the peak p the same way as the tail.
void ZeroLeading(std::vector<double>& y, std::size_t p, double thrS, double thrA) {
    double acc = 0.0;
    for (std::size_t n = 0; n < p; ++n) {
        acc += std::fabs(y[n]);
        if (!(acc < thrS && std::fabs(y[n]) < thrA)) return;
        y[n] = 0.0;
    }
}

template <class T>
PassResult RunPass(const TransferFunction<T>& h, std::int64_t count, double span, bool rotate,
                   bool originFix) {
    const std::size_t N = static_cast<std::size_t>(count);
    PassResult r;
    r.y = TransformSamples(h, N, span);
    std::vector<double>& y = r.y;

    if (rotate) std::rotate(y.begin(), y.end() - (5 % N), y.end()); // the five samples of negative time first

    // The last 1/32 of the window holds what wrapped round from negative times;
    // it is dropped from here on.
    const std::size_t L = N - N / 32;
    const double offset = TailOffset(y, L);
    for (std::size_t n = 0; n < L; ++n)
        y[n] -= offset;

    if (originFix) {
        // The transform gives the mean of the jump at t = 0; the response starts at its top.
        y[0] = 2 * y[0];
        y[1] = ((y[0] + y[2]) / 2 + (2 * y[2] - y[3])) / 2;
    }

    std::size_t p = 0;
    double largest = 0.0, total = 0.0;
    for (std::size_t n = 0; n < L; ++n) {
        const double a = std::fabs(y[n]);
        if (a > largest) {
            largest = a;
            p = n;
        }
        total += a;
    }
    const double thrS = 0.00025 * total;
    const double thrA = 0.1 * largest / static_cast<double>(L);

    r.len = TruncateTail(y, L, thrS, thrA);
    TaperEnd(y, r.len, thrA);
    ZeroLeading(y, p, thrS, thrA);

    r.dt = span / static_cast<double>(N);
    for (std::size_t n = 0; n < r.len; ++n)
        r.maxA = std::max(r.maxA, std::fabs(y[n]));
    return r;
}

// What both methods work with.
struct Settings {
    double reltol = 0;
    double tstop = 0;
    double mtol = 1; // clamped into [0.01, 10]
    // Tolerances of the point reduction: relative, and the factor of the largest value.
    double Relative() const { return mtol * reltol; }
    double AbsoluteFactor() const { return mtol * reltol * std::sqrt(reltol); }
};

// What both methods hand to the common ending.
struct Outcome {
    ImpulseResponse result;
    double span = 0;            // the span the response covers
    std::int64_t fileCount = 0; // N and T of the file's caption and of the log line
    double fileSpan = 0;
    bool logged = false; // the log line is written
};

template <class T> Outcome ByIntegration(const TransferFunction<T>& h, const Settings& s) {
    Outcome out;
    out.result = IntegrateImpulseResponse<T>([&h](double w) { return h.At(w); }, s.tstop, s.mtol, s.reltol);
    double maxA = 0.0;
    for (const SamplePoint& p : out.result)
        maxA = std::max(maxA, std::fabs(p.y));
    if (out.result.size() > 2) ReduceImpulsePairs(out.result, s.Relative(), maxA * s.AbsoluteFactor());
    out.span = out.result.back().x;
    out.fileCount = static_cast<std::int64_t>(out.result.size());
    out.fileSpan = out.span;
    return out;
}

// The band search, the sizes it implies, and the passes, each over twice the
// span of the last while the response has not decayed (unless window and size
// were both given).
template <class T>
Outcome ByTransform(const TransferFunction<T>& h, const InterfaceVars& vars, const Settings& s,
                    std::int64_t nfft, double window) {
    const bool fixed = window > 0 && nfft != 0;
    Band band;
    if (h.IsTable()) {
        const TableBand t = FreqTableBand(h.Table());
        band = {t.found, t.fhi, t.bw};
    } else {
        band = ExpressionBand(h, vars, s.reltol);
    }
    if (vars.cancelRequested.load() & 1) RaiseTarvexError(L"");

    std::int64_t N = 0;
    bool rotate = false, originFix = true;
    if (band.found) {
        const double bw = band.bw <= 0 ? band.fhi : band.bw;
        if (window <= 0) window = 8 / bw;
        N = nfft == 0 ? NextPow2Clamped(CountFrom(std::floor(2 * band.fhi * window + 0.5))) : nfft;
        N = NextPow2Clamped(N);
        const std::int64_t Nmin =
            std::max<std::int64_t>(1024, NextPow2Clamped(CountFrom(std::floor(1 / s.reltol + 0.5))));
        if (N < Nmin) {
            window = window * static_cast<double>(Nmin) / static_cast<double>(N);
            N = Nmin;
        }
    } else {
        // No edge: the response may be as narrow as a sample (a plain gain), so
        // it is moved five samples later to keep what falls before 0.
        if (window <= 0) window = 2 * s.tstop;
        N = nfft != 0 ? nfft : 32768;
        rotate = true;
        originFix = false;
    }

    PassResult pass;
    double span = 0;
    for (int passCount = 0;; ++passCount) {
        N = NextPow2Clamped(N);
        span = window;
        pass = RunPass(h, N, span, rotate, originFix);
        window = pass.dt * static_cast<double>(pass.len);
        if (fixed || passCount > 7 || !(std::fabs(pass.y[pass.len - 1]) > pass.maxA * std::sqrt(s.reltol)))
            break;
        window *= 2;
        N = static_cast<std::int64_t>(pass.len);
    }

    Outcome out;
    out.result.resize(pass.len);
    for (std::size_t n = 0; n < pass.len; ++n)
        out.result[n] = {static_cast<double>(n) * pass.dt, pass.y[n]};
    ReduceImpulsePairs(out.result, s.Relative(), pass.maxA * s.AbsoluteFactor());
    out.span = window;
    out.fileCount = N;
    out.fileSpan = span;
    out.logged = !fixed;
    return out;
}

std::wstring DisplayName(std::wstring_view name) {
    std::wstring out;
    HierVarNameCap(out, name);
    return out;
}

} // namespace

std::int64_t NextPow2Clamped(std::int64_t n) {
    const std::uint64_t wanted = static_cast<std::uint64_t>(n);
    std::uint64_t p = 4;
    while (p < wanted && p < static_cast<std::uint64_t>(kLargestTransform))
        p <<= 1;
    return static_cast<std::int64_t>(p);
}

std::wstring ImpulseStatusText(std::wstring_view name) {
    if (name.size() > 99) return L"Calculating the impulse response from the Laplacian...";
    return fmt::format(L"{:s}: Calculating the impulse response from the Laplacian...", name);
}

void ReduceImpulsePairs(ImpulseResponse& pairs, double rel, double abs) {
    const std::size_t n = pairs.size();
    if (n < 3) return;
    // Compaction in one sweep: kept points are pairs[0, kept); the anchor sits at
    // pairs[head] with the points not yet looked at after it, so every span
    // tested is contiguous.
    std::size_t kept = 0;
    std::size_t head = 0;
    while (n - head > 2) {
        std::size_t d = 2; // candidate end head + d
        for (; d <= kLongestSpan && head + d < n; ++d)
            if (!SegmentFits(&pairs[head], &pairs[head + d], rel, abs)) break;
        // head + d - 1 is the last end that passed (or head + 1 when none did).
        pairs[kept++] = pairs[head];
        head += d - 1;
    }
    while (head < n)
        pairs[kept++] = pairs[head++];
    pairs.resize(kept);
}

template <class T>
ImpulseResponse ComputeImpulseResponse(CKTcircuit<T>* circuit, const CompiledExpression<T>* expression,
                                       std::int64_t nfft, double& window, double& dcGain, double& minSpacing,
                                       std::int64_t& cache, double mtol, std::wstring_view name,
                                       std::wstring_view impulsePath, const std::vector<double>* table,
                                       std::int32_t method) {
    InterfaceVars& vars = OwnerOf(circuit);
    const TransferFunction<T> h(circuit, expression, table);
    if (!h.IsTable() && (!expression || expression->vars.size() > 1))
        RaiseTarvexErrorStr(L"{:s}: Bad Laplace expression", DisplayName(name));

    Settings settings;
    settings.reltol = circuit->CKTreltol;
    TRANan<T>* job = ImpulseTransientJob(circuit);
    settings.tstop = job ? job->TRANfinalTime : 0.0;
    dcGain = h.At(0.0).real();
    settings.mtol = std::min(std::max(mtol > 0 ? mtol : 1.0, 0.01), 10.0);

    Outcome outcome = method == 2 ? ByIntegration(h, settings) : ByTransform(h, vars, settings, nfft, window);
    window = outcome.span;
    ImpulseResponse& result = outcome.result;

    double spacing = result[1].x - result[0].x;
    for (std::size_t i = 2; i < result.size(); ++i)
        spacing = std::min(spacing, result[i].x - result[i - 1].x);
    if (cache < 0) cache = 0;
    if (cache > 0) spacing *= static_cast<double>(cache);
    minSpacing = spacing;
    if (job && (job->TRANmaxStep == 0 || job->TRANmaxStep > spacing)) job->TRANmaxStep = spacing;

    if (outcome.logged) {
        LogWrite(vars, fmt::format(L"Laplace({:s}):", DisplayName(name)));
        wchar_t text[64];
        LogWrite(vars, fmt::format(L" Window={:s} Nfft={:d}\n",
                                   FormatScaledValue(vars, L"s", text, 0, -1, outcome.fileSpan),
                                   outcome.fileCount));
    }
    if (!impulsePath.empty())
        WriteImpulseFile(vars, impulsePath, name, result, outcome.fileCount, outcome.fileSpan);
    return std::move(outcome.result);
}

template <class T>
ImpulseResponse ComputeImpulseResponseShowing(CKTcircuit<T>* circuit, const CompiledExpression<T>* expression,
                                              std::int64_t nfft, double& window, double& dcGain,
                                              double& minSpacing, std::int64_t& cache, double mtol,
                                              std::wstring_view name, std::wstring_view impulsePath,
                                              const std::vector<double>* table, std::int32_t method) {
    InterfaceVars& vars = OwnerOf(circuit);
    struct Restore {
        InterfaceVars& vars;
        std::function<std::wstring()> kept;
        ~Restore() { ExchangeStatusText(vars, std::move(kept)); }
    } restore{vars,
              ExchangeStatusText(vars, [shown = std::wstring(name)] { return ImpulseStatusText(shown); })};
    return ComputeImpulseResponse(circuit, expression, nfft, window, dcGain, minSpacing, cache, mtol, name,
                                  impulsePath, table, method);
}

#define TARVEX_IMPULSE_INSTANTIATE(T)                                                                        \
    template ImpulseResponse ComputeImpulseResponse<T>(                                                      \
        CKTcircuit<T>*, const CompiledExpression<T>*, std::int64_t, double&, double&, double&,               \
        std::int64_t&, double, std::wstring_view, std::wstring_view, const std::vector<double>*,             \
        std::int32_t);                                                                                       \
    template ImpulseResponse ComputeImpulseResponseShowing<T>(                                               \
        CKTcircuit<T>*, const CompiledExpression<T>*, std::int64_t, double&, double&, double&,               \
        std::int64_t&, double, std::wstring_view, std::wstring_view, const std::vector<double>*,             \
        std::int32_t);
TARVEX_IMPULSE_INSTANTIATE(solver_traits::Binary64T)
TARVEX_IMPULSE_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
