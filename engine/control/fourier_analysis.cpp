// Fourier analysis of transient waveforms (.four). Each quantity is sampled at
// the midpoints of sub-intervals of every data segment inside the window (at
// most 0.05 rad of the highest harmonic plus one, at least 5 per segment); the
// first pass gives the DC value, the second the harmonic integrals of the AC
// part and its mean square, from which the total distortion follows.
#include "engine/control/fourier_analysis.h"

#include "engine/control/post_processing_support.h"
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/netlist/solver_globals.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/trace_interpolation.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cwchar>
#include <fmt/xchar.h>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvex {

namespace {

// While the statements run, the status text names the quantity at hand. Each
// quantity installs a producer over its own copy of the name, so the front end's
// thread never reads a string the simulation thread is changing.
void ShowFourierStatus(SolverGlobalsCommon& g, const std::wstring& quantity) {
    g.fourierQuantity = quantity;
    if (quantity.empty())
        StatusTextFunctionAssign(g, [] { return std::wstring(L"Processing .Fourier command."); });
    else
        StatusTextFunctionAssign(g, [quantity] { return fmt::format(L"Processing .Fourier command for {:s}", quantity); });
    g.callBacks->StatusChanged();
}

bool IsKeywordEnd(wchar_t c) {
    return c == 0 || (c >= 9 && c <= 13) || c == L' ' || c == 0x2028;
}

const wchar_t* SkipWhite(const wchar_t* p) {
    while (IsCardWhite(*p))
        ++p;
    return p;
}

// True when the next token reads as a number of some kind (a count written with
// a decimal point or an exponent), which is never a quantity.
bool NextTokenIsNumeric(const wchar_t* p) {
    p = SkipWhite(p);
    while (*p == L'+' || *p == L'-' || *p == 0x2212)
        ++p;
    return (*p >= L'0' && *p <= L'9') || (*p == L'.' && p[1] >= L'0' && p[1] <= L'9');
}

std::wstring NextTokenText(const wchar_t* p) {
    const wchar_t* cursor = p;
    const std::wstring_view token = NextTokenView(&cursor);
    return token.data() ? std::wstring(token) : std::wstring();
}

// The analysis of one quantity: the accumulated coefficients and the
// mean square of its AC part over the window.
struct FourierResult {
    std::vector<std::complex<double>> coeff; // coeff[0].real() is the DC value
    double meanSquare = 0.0;
    double periods = 0.0;
    std::uint64_t nonFinite = 0;
};

// Samples of one quantity: y1 minus y2 (when given) at time x on segment i.
class QuantitySampler {
public:
    QuantitySampler(CRawSimDataSet& set, std::uint32_t index1, std::uint32_t index2)
        : t_(set.AxisValues()), n_(set.m_nPoints) {
        Bind(set, index1, d1_, f1_);
        if (index2 != 0) Bind(set, index2, d2_, f2_);
    }
    bool Loaded() const { return t_ && (d1_ || f1_); }
    double At(std::uint64_t i, double x) const {
        double v = d1_ ? InterpolateDoubleTrace(t_, d1_, i, n_, x) : InterpolateFloatTrace(t_, f1_, i, n_, x);
        if (d2_) v -= InterpolateDoubleTrace(t_, d2_, i, n_, x);
        if (f2_) v -= InterpolateFloatTrace(t_, f2_, i, n_, x);
        return v;
    }

private:
    static void Bind(CRawSimDataSet& set, std::uint32_t k, const double*& d, const float*& f) {
        if (set.IsDouble())
            d = set.DoubleValues(k);
        else
            f = set.FloatValues(k);
    }
    const double* t_;
    std::uint64_t n_;
    const double* d1_ = nullptr;
    const double* d2_ = nullptr;
    const float* f1_ = nullptr;
    const float* f2_ = nullptr;
};

// Calls `visit(x, h, i)` for every sample of the window: the midpoints of the
// sub-intervals of every segment i that reaches past tStart.
template <class Visit>
void ForEachSample(const double* t, std::uint64_t first, std::uint64_t n, double tStart, double dtMax, Visit visit) {
    for (std::uint64_t i = first; i + 1 < n; ++i) {
        const double b = std::fabs(t[i + 1]);
        if (!(b > tStart)) continue;
        const double a = std::max(std::fabs(t[i]), tStart);
        const double steps = std::trunc((b - a) / dtMax + 1.0);
        const std::int64_t count = std::max<std::int64_t>(5, steps > 1e9 ? 1000000000 : static_cast<std::int64_t>(steps));
        const double h = (b - a) / static_cast<double>(count);
        for (std::int64_t k = 0; k < count; ++k)
            visit(a + (static_cast<double>(k) + 0.5) * h, h, i);
    }
}

FourierResult AnalyseQuantity(const QuantitySampler& sampler, const double* t, std::uint64_t first, std::uint64_t n,
                              double f, int harmonics, double tStart, double periods) {
    FourierResult r;
    r.coeff.assign(static_cast<std::size_t>(harmonics) + 1, {0.0, 0.0});
    r.periods = periods;
    const double dtMax = 0.05 / (kTwoPi * f * (harmonics + 1));
    double integral = 0.0, weight = 0.0, window = 0.0;
    ForEachSample(t, first, n, tStart, dtMax, [&](double x, double h, std::uint64_t i) {
        window += h;
        const double v = sampler.At(i, x);
        if (!std::isfinite(v)) {
            ++r.nonFinite;
            return;
        }
        integral += v * h;
        weight += h;
    });
    const double dc = integral / weight;
    r.coeff[0] = {dc, 0.0};
    // A sample that is not a number is left out of the mean square as it is of
    // the harmonics, so the distortion is computed over the samples that exist
    // rather than reported as 0.
    double sumSq = 0.0, sumW = 0.0;
    ForEachSample(t, first, n, tStart, dtMax, [&](double x, double h, std::uint64_t i) {
        const double v = sampler.At(i, x) - dc;
        if (!std::isfinite(v)) return;
        for (int m = 1; m <= harmonics; ++m) {
            const double angle = f * (x * kTwoPi * m);
            r.coeff[static_cast<std::size_t>(m)] += std::complex<double>(v * std::cos(angle) * h, v * std::sin(angle) * h);
        }
        sumSq += v * v * h;
        sumW += h;
    });
    r.meanSquare = sumSq / sumW;
    // Samples left out leave a hole in the integrals: the harmonics are scaled up
    // by the share of the window they covered, as the mean square is.
    const double coverage = r.nonFinite ? window / weight : 1.0;
    for (int m = 1; m <= harmonics; ++m)
        r.coeff[static_cast<std::size_t>(m)] *= 2.0 * f / periods * coverage;
    return r;
}

template <class T>
void LogFourierTable(SolverGlobals<T>& sg, const std::wstring& quantity, const FourierResult& r, double f,
                     int periodCount) {
    const int harmonics = static_cast<int>(r.coeff.size()) - 1;
    if (periodCount >= 0)
        LogWriteAlways(sg, fmt::format(L"N-Period={:d}\n", periodCount));
    else
        LogWriteAlways(sg, fmt::format(L"N-Period={:.2f}\n", r.periods));
    LogWriteAlways(sg, fmt::format(L"Fourier components of {:s}\n", quantity));
    LogWriteAlways(sg, fmt::format(L"DC component:{:g}\n\n", r.coeff[0].real()));
    LogWriteAlways(sg, L"Harmonic\tFrequency\t Fourier \tNormalized\t Phase  \tNormalized\n");
    LogWriteAlways(sg, L" Number \t  [Hz]   \tComponent\t Component\t[degree]\tPhase [deg]\n");
    const double mag1 = std::abs(r.coeff[1]);
    const double ph1 = std::atan2(r.coeff[1].imag(), r.coeff[1].real()) * kRadiansToDegrees;
    double partial = 0.0;
    for (int m = 1; m <= harmonics; ++m) {
        const std::complex<double>& c = r.coeff[static_cast<std::size_t>(m)];
        const double mag = std::abs(c);
        const double ph = std::atan2(c.imag(), c.real()) * kRadiansToDegrees;
        LogWriteAlways(sg, fmt::format(L"{:5d}   \t{:s}", m, FormatFourierNumber(f * m)));
        LogWriteAlways(sg, fmt::format(L"\t{:s}", FormatFourierNumber(mag)));
        LogWriteAlways(sg, fmt::format(L"\t{:s}", FormatFourierNumber(mag / mag1)));
        LogWriteAlways(sg, fmt::format(L"\t{:8.2f}\u00B0\t{:8.2f}\u00B0\n", ph, ph - ph1));
        if (m >= 2) partial += std::norm(c);
    }
    const double phd = std::sqrt(partial / std::norm(r.coeff[1]));
    double thd2 = 2.0 * r.meanSquare / std::norm(r.coeff[1]) - 1.0;
    if (thd2 < 0 || std::isnan(thd2)) thd2 = 0.0;
    const double thd = std::sqrt(thd2);
    double sourcePhase = 0.0;
    const auto& hooks = DeviceHooks<T>();
    CKTcircuit<T>* ckt = sg.circuitDeck ? sg.circuitDeck->circuit : nullptr;
    if (ckt && hooks.VSRCsinePhase && hooks.VSRCsinePhase(ckt, quantity.c_str(), quantity.size(), sourcePhase)) {
        // The reference is the Fourier phase of the source's own sine, 90° minus
        // its phase argument; the current of a source feeding a resistor then lies
        // 180° from it and the power factor comes out as 1.
        const double c = std::cos(kTwoPi / 4 - sourcePhase - ph1 * kDegreesToRadians);
        LogWriteAlways(sg, fmt::format(L"Partial Harmonic Distortion: {:f}% PF={:g}\n", phd * 100,
                                       -c / std::sqrt(1 + phd * phd)));
        LogWriteAlways(sg, fmt::format(L"Total Harmonic Distortion:   {:f}% PF={:g}\n", thd * 100,
                                       -c / std::sqrt(1 + thd * thd)));
    } else {
        LogWriteAlways(sg, fmt::format(L"Partial Harmonic Distortion: {:f}%\n", phd * 100));
        LogWriteAlways(sg, fmt::format(L"Total Harmonic Distortion:   {:f}%\n", thd * 100));
    }
    LogWriteAlways(sg, L"\n");
}

// Sets the load request of exactly the quantity's variables.
void RequestOnly(CRawSimDataSet& set, std::uint32_t index1, std::uint32_t index2) {
    for (std::uint32_t k = 1; k < set.m_nVariables; ++k) {
        if (k == index1 || (index2 != 0 && k == index2))
            set.m_vars[k].m_flags |= kVarLoadRequest;
        else
            set.m_vars[k].m_flags &= ~kVarLoadRequest;
    }
}

// The samples of a period grow with the harmonic count, and every sample is
// multiplied by every harmonic: the work grows as the square of the count
// (1000 harmonics take seconds a period, 10^5 would take hours).
constexpr int kMostFourierHarmonics = 1000;

struct FourierStatement {
    double frequency = 0.0;
    int harmonics = 9;
    int periods = 1;
    std::vector<std::wstring> quantities;
};

// The count of harmonics or periods at the cursor (0 when none is given); false
// after the message when the statement gives a number there that is not whole.
template <class T>
bool ReadWholeCount(SolverGlobals<T>& sg, const wchar_t** p, std::wstring_view what, int& count) {
    const wchar_t* before = *p;
    count = ReadFourierCount(p);
    if (count != 0 || *p != before || !NextTokenIsNumeric(*p)) return true;
    LogWrite(sg, fmt::format(L"The number of {:s} in a .four statement must be a whole number: \"{:s}\"\n",
                             what, NextTokenText(*p)));
    return false;
}

// Reads the statement; false (with its message logged) when it is to be skipped.
template <class T> bool ParseFourierStatement(SolverGlobals<T>& sg, const wchar_t* card, FourierStatement& s) {
    const wchar_t* p = card;
    while (!IsKeywordEnd(*p))
        ++p;
    p = SkipWhite(p);
    const wchar_t* frequencyText = NextTokenStatic(&p);
    const std::size_t length = frequencyText ? std::wcslen(frequencyText) : 0;
    s.frequency = INPevaluate(sg, frequencyText ? frequencyText : L"", length);
    if (s.frequency == 0) {
        LogWrite(sg, fmt::format(L"Bad frequency found in .fourier command: \"{:s}\"\n", card));
        return false;
    }
    if (!ReadWholeCount(sg, &p, L"harmonics", s.harmonics)) return false;
    if (s.harmonics == 0) s.harmonics = 9;
    if (s.harmonics < 0)
        RaiseTarvexErrorArgs(L"Bad number given for the number of harmonics, {:d}, is not a positive definite number.\n",
                         s.harmonics);
    if (s.harmonics > kMostFourierHarmonics) {
        LogWrite(sg, fmt::format(L"The number of harmonics in a .four statement must not be above {:d}: \"{:d}\"\n",
                                 kMostFourierHarmonics, s.harmonics));
        return false;
    }
    if (!ReadWholeCount(sg, &p, L"periods", s.periods)) return false;
    if (s.periods == 0) s.periods = 1;
    std::wstring quantity;
    while (ReadFourierQuantity(sg, &p, quantity))
        s.quantities.push_back(quantity);
    return true;
}

// Analyses one quantity of the data set and logs its table.
template <class T>
void FourierOfQuantity(SolverGlobals<T>& sg, CRawSimDataSet& set, const FourierStatement& s, const std::wstring& q) {
    std::uint32_t index1 = 0, index2 = 0;
    if (!FindFourierVariables(q.c_str(), &index1, &index2, set.m_vars, set.m_nVariables)) {
        LogWrite(sg, fmt::format(L".fourier quantity \"{:s}\" not pressent in data.\n", q));
        return;
    }
    RequestOnly(set, index1, index2);
    if (!LoadRequestedTraces(&set, 0) || !QuantitySampler(set, index1, index2).Loaded()) {
        LogWriteNotice(sg, fmt::format(L"Error: Trouble reading the data of {:s} for .four statement processing\n", q));
        return;
    }
    const QuantitySampler sampler(set, index1, index2);
    const double* t = set.AxisValues();
    const std::uint64_t n = set.m_nPoints;
    const std::uint64_t first = static_cast<std::uint64_t>(std::max<std::int64_t>(sg.plotFirstPoint, 0));
    if (n < 2 || first + 1 >= n) {
        LogWriteNotice(sg, fmt::format(L"Error: Too few data points of {:s} for .four statement processing\n", q));
        return;
    }
    const double tEnd = std::max(std::fabs(t[n - 2]), std::fabs(t[n - 1]));
    const double tStart = s.periods >= 0 ? tEnd - s.periods / s.frequency : 0.0;
    const double periods = s.periods >= 0 ? s.periods : s.frequency * tEnd;
    const double tFirst = std::fabs(t[first]);
    if (s.periods >= 0 && tStart < tFirst)
        LogWrite(sg, fmt::format(L"Note: .four asks for {:d} periods of {:s}, but the data hold only {:.2f}.\n",
                                 s.periods, q, s.frequency * (tEnd - tFirst)));
    const FourierResult r = AnalyseQuantity(sampler, t, first, n, s.frequency, s.harmonics, tStart, periods);
    if (r.nonFinite)
        LogWriteNotice(sg, fmt::format(L"Note: {:d} samples of {:s} are not finite numbers and were left out of "
                                       L"the Fourier analysis.\n",
                                       r.nonFinite, q));
    LogFourierTable(sg, q, r, s.frequency, s.periods);
    set.m_vars[index1].m_flags &= ~kVarLoadRequest;
    if (index2) set.m_vars[index2].m_flags &= ~kVarLoadRequest;
    TrimLoadedTraces(&set, true);
}

// The data set of the run's waveform file; null (with the message logged) when
// the file cannot be read or is not a transient.
template <class T>
std::unique_ptr<CRawSimDataSet> OpenFourierData(SolverGlobals<T>& sg, const std::filesystem::path& raw) {
    std::unique_ptr<CRawSimDataSet> set =
        ReadRunWaveform(sg, raw, L"Error: Could not open raw file for .four statement processing\n",
                        L"Error: Trouble opening raw file for .four statement processing\n", false);
    if (set && (!set->m_plotname || std::wcscmp(set->m_plotname, kTransientPlotName) != 0)) {
        LogWrite(sg, L"Note: .fourier statements are only valid with a .tran command.\n      No Fourier analysis "
                     L"performed.\n");
        return nullptr;
    }
    return set;
}

} // namespace

int ReadFourierCount(const wchar_t** cursor) {
    const wchar_t* p = SkipWhite(*cursor);
    const wchar_t* after = p;
    const std::wstring_view token = NextTokenView(&after);
    if (!token.data() || token.empty()) return 0;
    std::size_t k = 0;
    while (k < token.size() && IsCardWhite(token[k]))
        ++k;
    while (k < token.size() && (token[k] == L'+' || token[k] == L'-' || token[k] == 0x2212))
        ++k;
    if (k == token.size()) return 0;
    for (std::size_t j = k; j < token.size(); ++j)
        if (token[j] < L'0' || token[j] > L'9') return 0;
    const std::wstring text(token);
    int value = 0;
    try {
        value = ParseInt(text.c_str());
    } catch (const std::exception&) {
        return 0;
    }
    *cursor = after;
    return value;
}

template <class T> bool ReadFourierQuantity(SolverGlobals<T>& sg, const wchar_t** cursor, std::wstring& out) {
    const wchar_t* p = SkipWhite(*cursor);
    if (*p != L'v' && *p != L'i') return false;
    const wchar_t* open = std::wcschr(p, L'(');
    const wchar_t* close = open ? FindClosingBracket(open) : nullptr;
    if (!close) {
        LogWriteNotice(sg, L"Bad data expression in .four statement.\n");
        return false;
    }
    out.assign(1, ToUpperLatin1(*p));
    for (const wchar_t* c = p + 1; c <= open; ++c)
        if (*c != L' ') out += *c;
    for (const wchar_t* c = open + 1; c <= close; ++c)
        if (*c != L' ' && *c != L'[' && *c != L']') out += *c;
    *cursor = close + 1;
    return true;
}

namespace {

bool FindVariable(const std::wstring& name, std::uint32_t* index, const sVariableProperties* vars,
                  std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k)
        if (vars[k].m_name && EqualsNoCase(vars[k].m_name, name.c_str())) {
            *index = k;
            return true;
        }
    return false;
}

} // namespace

bool FindFourierVariables(const wchar_t* quantity, std::uint32_t* index1, std::uint32_t* index2,
                          const sVariableProperties* vars, std::uint32_t count) {
    *index2 = 0;
    if (!quantity || !vars) return false;
    const std::wstring q(quantity);
    if (q.empty()) return false;
    if (q[0] == L'I') return FindVariable(q, index1, vars, count);
    if (q[0] != L'V') return false;
    const std::size_t comma = q.find(L',');
    if (comma == std::wstring::npos) return FindVariable(q, index1, vars, count);
    const std::wstring a = q.substr(0, comma) + L")";
    const std::wstring b = L"V(" + q.substr(comma + 1);
    return FindVariable(a, index1, vars, count) && FindVariable(b, index2, vars, count);
}

std::wstring FormatFourierNumber(double v) {
    std::wstring text = fmt::format(L"{:>10.3e}", v); // right-aligned for nan and inf too
    const std::size_t e = text.find(L'e');
    if (e != std::wstring::npos && e + 2 < text.size() && text[e + 2] == L'0') text.erase(e + 2, 1);
    return text;
}

template <class T>
void DoFourierStatement(const wchar_t* card, const std::filesystem::path& raw, SolverGlobals<T>& sg) {
    FourierStatement s;
    if (ParseFourierStatement(sg, card, s)) {
        RawReadBusy busy(sg);
        std::unique_ptr<CRawSimDataSet> set = OpenFourierData(sg, raw);
        for (std::size_t k = 0; set && k < s.quantities.size(); ++k) {
            sg.rawReadBusy.store(0);
            // The front end redraws the status bar while the reader flag is down.
            ShowFourierStatus(sg, s.quantities[k]);
            sg.rawReadBusy.store(1);
            FourierOfQuantity(sg, *set, s, s.quantities[k]);
        }
    }
    sg.fourierQuantity.clear();
    LogWrite(sg, L"\n");
}

template <class T> void DoFourierCommands(const std::filesystem::path& raw, SolverGlobals<T>& sg) {
    sg.fourierQuantity.clear();
    SavedStatusText saved(sg);
    ShowFourierStatus(sg, L"");
    if (!sg.circuitDeck) return;
    // The .four cards are among the deck's output requests, in deck order.
    for (const WordNode* w = sg.circuitDeck->outputRequests; w; w = w->next)
        if (w->word && StartsWithNoCase(L".four", w->word)) DoFourierStatement(w->word, raw, sg);
}

#define TARVEX_FOURIER(T)                                                                                    \
    template void DoFourierCommands(const std::filesystem::path&, SolverGlobals<T>&);                        \
    template void DoFourierStatement(const wchar_t*, const std::filesystem::path&, SolverGlobals<T>&);       \
    template bool ReadFourierQuantity(SolverGlobals<T>&, const wchar_t**, std::wstring&);
TARVEX_FOURIER(solver_traits::Binary64T)
TARVEX_FOURIER(solver_traits::Binary80T)

} // namespace tarvex
