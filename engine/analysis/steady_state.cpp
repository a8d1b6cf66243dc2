// Steady-state detector: registration at the transient's set-up, per-point
// cycle averaging and edge counting, the settle tests, reset and arming.
#include "engine/analysis/steady_state.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_records.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvex {
namespace {

// One table per number type, shared by the solver states of that type rather than held in each.
// Its entries stay null until InstallSteadyStateHooks runs, so the functions below test an entry
// before they call it.
template <class T> SteadyStateDeviceHooks<T> g_steadyStateHooks;

// Raised when a query hook is needed but empty. The two listing hooks are different:
// SteadyStateTranSetup skips them when empty and registers nothing from them.
[[noreturn]] void RaiseNotAvailable() {
    RaiseTarvexError(L"Steady-state queries of the behavioural chip models are not available in this build.");
}

template <class T> SolverGlobals<T>& OwnerOfPlot(RunDesc<T>& plot) { return OwnerOf(plot.circuit); }

// refMagnitude of a new condition: the explicit `ierr`, else a scale the
// error amplifier's own parameters give.
double ErrorScale(const ErrorAmpSource& s) {
    // The order of the cases matters: an explicit value wins even for a model kind below 128, and
    // the product flag is looked at before the table. The result becomes the divisor in
    // ConditionSettled.
    if (s.givesIerr) return s.ierr;
    if (s.modelKind < 128) RaiseTarvexError(L"Model error, impossible error amp.");
    if (s.product) return std::fabs(s.ref * s.gain);
    if (!s.table.empty()) {
        // The scale averages the second and the last table value; a table too
        // short to have a second value describes no error amplifier.
        if (s.table.size() < 2) RaiseTarvexError(L"Model error, impossible error amp.");
        // Magnitudes are averaged, so values of opposite sign don't cancel: a table of 0, 1.2, 3,
        // -1.8 gives (1.2 + 1.8) / 2 = 1.5.
        return (std::fabs(s.table[1]) + std::fabs(s.table.back())) / 2;
    }
    return std::fabs(s.internalReference);
}

// One condition against its tolerances; `m` entries at least.
bool ConditionSettled(const ErrorAmpCondition& c, double ampStart, std::size_t m, double tol) {
    const auto& h = c.history;
    // The minimum counts the whole history, not just the window found below. It can be 0, so the
    // empty test is needed as well: without it size() - 1 would wrap around.
    if (h.size() < m || h.empty()) return false;
    const std::size_t last = h.size() - 1;
    std::size_t w = 0;
    // Walks back to the newest cycle before the arming time, which becomes the left end of the
    // window. With cycle times 1, 2, 3, 4 and ampStart 2.5, w is 1 and the window runs from time 2
    // to 4. If no such entry is found, w stays 0 and the whole history is used.
    for (std::size_t j = last; j >= 1; --j) {
        if (h[j].time < ampStart) {
            w = j;
            break;
        }
    }
    double peak = 0;
    for (std::size_t j = w; j <= last; ++j) peak = std::max(peak, std::fabs(h[j].value));
    const double ref = c.refMagnitude;
    // Single cycles may stray three times as far as the mean: with a scale of 2 and a tolerance of
    // 0.01 the peak may reach 0.06, the mean only 0.02.
    const bool peakOk = peak / ref <= 3 * tol;
    // A window of one entry has no duration, so the mean below would divide by zero; the peak
    // alone decides.
    if (w == last) return peakOk;
    // Time average of the cycle averages over the window (trapezoidal rule);
    // the factor 0.5 of the rule is applied in the comparison.
    double sum = 0;
    // The values keep their sign, so ringing around zero cancels here and is held in check by the
    // peak test. Values 0.04, -0.02, 0.02 at times 0, 1, 2 give a sum of 0.02 and a mean of 0.01,
    // halved to 0.005 in the comparison.
    for (std::size_t j = w + 1; j <= last; ++j) sum += (h[j - 1].value + h[j].value) * (h[j].time - h[j - 1].time);
    const double mean = sum / (h[last].time - h[w].time);
    return 0.5 * std::fabs(mean) / ref <= tol && peakOk;
}

} // namespace

template <class T> const SteadyStateDeviceHooks<T>& SteadyStateHookTable() { return g_steadyStateHooks<T>; }
// Replaces the whole table by a copy: an entry left null in the new one is null afterwards, even
// if it was filled before. References from SteadyStateHookTable see the change.
template <class T> void InstallSteadyStateHooks(const SteadyStateDeviceHooks<T>& hooks) {
    g_steadyStateHooks<T> = hooks;
}

template <class T> SteadyStateDetector& SteadyStateOf(SolverGlobals<T>& g) {
    if (!g.steadyState) g.steadyState = std::make_shared<SteadyStateDetector>();
    // The cast is unchecked, so g.steadyState must hold nothing but a SteadyStateDetector. The
    // returned reference is valid only as long as that object is kept alive.
    return *static_cast<SteadyStateDetector*>(g.steadyState.get());
}

// Clears the full arrays, not just the slots in use. The latched flag, the arming times and
// cycleCount are left alone; the times are set anew when a test is armed.
template <class T> void SteadyStateReset(SolverGlobals<T>& g) {
    SteadyStateDetector& d = SteadyStateOf(g);
    for (ErrorAmpCondition& c : d.amps) c = ErrorAmpCondition{}; // releases the history too
    d.ampCount = 0;
    for (BurstController& b : d.bursts) b = BurstController{};
    d.burstCount = 0;
    d.burstArmed = 0;
    d.ampArmed = 0;
}

template <class T> void SteadyStateTranSetup(SolverGlobals<T>& g, CKTcircuit<T>* circuit, std::uint32_t tranMode) {
    // Done before the mode is looked at, so a plain transient doesn't inherit conditions or kind
    // bits from an earlier run.
    SteadyStateReset(g);
    circuit->CKTsteadyKinds = 0;
    if (!(tranMode & (kTranModeSteady | kTranModeStep))) return;
    const SteadyStateDeviceHooks<T>& hooks = g_steadyStateHooks<T>;

    std::vector<ErrorAmpSource> amps;
    if (hooks.errorAmpInstances) hooks.errorAmpInstances(circuit, amps);
    for (const ErrorAmpSource& s : amps) SteadyStateErrorAmp(circuit, s);
    if (!amps.empty()) circuit->CKTsteadyKinds |= kSteadyKindErrorAmp;

    std::vector<const GENinstance*> bursts;
    if (hooks.burstInstances) hooks.burstInstances(circuit, bursts);
    for (const GENinstance* b : bursts) SteadyStateBurst(circuit, b);
    // A run that is to stop by itself needs at least one kind of condition; with neither, no test
    // could end it, so set-up fails here.
    if (!bursts.empty()) circuit->CKTsteadyKinds |= kSteadyKindBurst;
    else if (circuit->CKTsteadyKinds == 0)
        RaiseTarvexError(L"Don't know how to detect this circuit's steady state.");

    // A run with only the step flag keeps its early waveform data, and so does a steady run that
    // also has the kTranModeFra flag.
    const bool discard = (tranMode & kTranModeSteady) && !(tranMode & kTranModeFra);
    circuit->CKTdiscardBeforeSteady = discard ? 1u : 0u;
    SteadyStateOf(g).discardBeforeSteady = discard ? 1 : 0;
}

std::wstring SteadyStateClockName(std::wstring_view name, std::wstring_view eaclk) {
    // Only the last colon counts, so a nested path is kept whole: the instance "A:reg:amp" with
    // the clock "Bclk" gives "B:reg:clk". Without a colon the clock name is returned unchanged;
    // the empty test protects the access to eaclk[0].
    const std::size_t colon = name.rfind(L':');
    if (colon == std::wstring_view::npos || eaclk.empty()) return std::wstring(eaclk);
    // Hierarchical names put the element letter first: the clock's letter
    // replaces the instance's, the path stays.
    std::wstring out(name.substr(0, colon + 1));
    out[0] = eaclk[0];
    out.append(eaclk.substr(1));
    return out;
}

template <class T> void SteadyStateErrorAmp(CKTcircuit<T>* circuit, const ErrorAmpSource& source) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOf(circuit));
    if (d.ampCount >= kMaxSteadyConditions) RaiseTarvexError(L"Too many error amp steady state conditions.");
    const SteadyStateDeviceHooks<T>& hooks = g_steadyStateHooks<T>;
    if (!hooks.findInstance) RaiseNotAvailable();
    const InstanceHandle clock = hooks.findInstance(circuit, SteadyStateClockName(source.name, source.eaclk));
    if (clock == kNoInstance) RaiseInternalError(109);
    // Computed before the slot is touched: if the clock lookup or the scale raises an error,
    // ampCount still covers only complete conditions.
    const double scale = ErrorScale(source);
    ErrorAmpCondition& c = d.amps[d.ampCount];
    c = ErrorAmpCondition{};
    c.instance = source.instance;
    c.clock = clock;
    c.refMagnitude = scale;
    ++d.ampCount;
}

template <class T> std::uint32_t SteadyStateBurst(CKTcircuit<T>* circuit, const GENinstance* instance) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOf(circuit));
    if (d.burstCount >= kMaxSteadyConditions) RaiseTarvexError(L"Too many burst controllers in circuit.");
    const SteadyStateDeviceHooks<T>& hooks = g_steadyStateHooks<T>;
    if (!hooks.outputHigh) RaiseNotAvailable();
    const std::uint32_t state = hooks.outputHigh(circuit, instance) ? 1u : 0u;
    // The output's present state is the starting level, so an output that is already high doesn't
    // count as a rise.
    d.bursts[d.burstCount] = BurstController{instance, state, 0};
    ++d.burstCount;
    return state;
}

void SteadyStateAppend(ErrorAmpCondition& condition, double time, double value) {
    auto& h = condition.history;
    // Grows the capacity explicitly because the growth of push_back depends on the library; the
    // doubling keeps the copying cheap over a long run.
    if (h.size() == h.capacity()) h.reserve(h.capacity() == 0 ? 64 : 2 * h.capacity());
    h.push_back(SteadyCyclePoint{time, value});
}

template <class T> bool SteadyStateUpdateAmps(RunDesc<T>& plot) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOfPlot(plot));
    if (d.ampCount == 0) return false;
    CKTcircuit<T>* circuit = plot.circuit;
    const SteadyStateDeviceHooks<T>& hooks = g_steadyStateHooks<T>;
    if (!hooks.clockHigh || !hooks.errorAmpValue) RaiseNotAvailable();
    const double t = circuit->CKTtime;
    // The first point of a plot has no predecessor to integrate from; it only sets the starting
    // value, time and clock level.
    const bool hasPoints = plot.pointCount > 0;
    bool closed = false;
    for (std::uint32_t i = 0; i < d.ampCount; ++i) {
        ErrorAmpCondition& c = d.amps[i];
        const bool high = hooks.clockHigh(circuit, c.clock);
        const double v = hooks.errorAmpValue(circuit, c.instance);
        if (hasPoints) {
            // Trapezoidal rule from the previous point, so lastValue and lastTime may be
            // overwritten only afterwards. From 0.2 at time 1 to 0.4 at time 3 it adds 0.6 to the
            // integral and 2 to the span, an average of 0.3.
            c.integral += (t - c.lastTime) * 0.5 * (v + c.lastValue);
            c.span += t - c.lastTime;
        } else {
            c.integral = 0;
            c.span = 0;
        }
        c.lastValue = v;
        c.lastTime = t;
        // A rising edge closes the cycle. The span test prevents a division by zero and keeps a
        // clock that is high at the first point from closing an empty cycle. The closing point
        // ends this cycle and, through lastValue, also begins the next.
        if (high && !c.clockWasHigh && c.span != 0) {
            SteadyStateAppend(c, (t + c.cycleStart) / 2, c.integral / c.span);
            c.integral = 0;
            c.span = 0;
            c.cycleStart = t;
            closed = true;
        }
        c.clockWasHigh = high ? 1u : 0u;
    }
    return closed;
}

template <class T> bool SteadyStateCountBursts(RunDesc<T>& plot) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOfPlot(plot));
    if (d.burstCount == 0) return false;
    CKTcircuit<T>* circuit = plot.circuit;
    const SteadyStateDeviceHooks<T>& hooks = g_steadyStateHooks<T>;
    if (!hooks.outputHigh) RaiseNotAvailable();
    const bool hasPoints = plot.pointCount > 0;
    bool rose = false;
    for (std::uint32_t i = 0; i < d.burstCount; ++i) {
        BurstController& b = d.bursts[i];
        const std::uint32_t s = hooks.outputHigh(circuit, b.instance) ? 1u : 0u;
        // At the first point the output is compared with itself, so no edge is counted there
        // whatever level was registered.
        const std::uint32_t previous = hasPoints ? b.wasHigh : s;
        if (s && !previous) {
            ++b.edges;
            rose = true;
        }
        b.wasHigh = s;
    }
    return rose;
}

template <class T> bool SteadyStateAmpsSettled(RunDesc<T>& plot) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOfPlot(plot));
    if (d.ampCount == 0) return true;
    const CKTcircuit<T>* circuit = plot.circuit;
    // Two cycles are required per CKTminClocks, so 10 asks for 20 history entries. The sign is
    // tested first because a negative number would turn into a huge size; with 0, ConditionSettled
    // still asks for one entry.
    const std::size_t m = circuit->CKTminClocks > 0 ? 2 * static_cast<std::size_t>(circuit->CKTminClocks) : 0;
    for (std::uint32_t i = 0; i < d.ampCount; ++i)
        if (!ConditionSettled(d.amps[i], d.ampStart, m, circuit->CKTsstol)) return false;
    return true;
}

template <class T> bool SteadyStateBurstsSettled(SolverGlobals<T>& g) {
    const SteadyStateDetector& d = SteadyStateOf(g);
    if (d.burstCount == 0) return true;
    if (d.bursts[0].edges < 4) return false;
    // The slowest controller decides: with 4 and 3 edges this is false, although
    // SteadyStateMaxBursts reports 4.
    for (std::uint32_t i = 0; i < d.burstCount; ++i)
        if (d.bursts[i].edges <= 3) return false;
    return true;
}

template <class T> std::int32_t SteadyStateMaxBursts(SolverGlobals<T>& g) {
    const SteadyStateDetector& d = SteadyStateOf(g);
    std::uint32_t most = 0;
    for (std::uint32_t i = 0; i < d.burstCount; ++i) most = std::max(most, d.bursts[i].edges);
    return static_cast<std::int32_t>(most);
}

template <class T> void SteadyStateMark(RunDesc<T>& plot) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOfPlot(plot));
    // The edge counts are not cleared, so rises from before the arming still count in
    // SteadyStateBurstsSettled.
    d.burstStart = plot.circuit->CKTtime;
    d.burstArmed = 1;
    // The point writer opens its burst window with this and clears the
    // window's accumulators itself.
}

template <class T> void SteadyStateMarkAmps(RunDesc<T>& plot) {
    SteadyStateDetector& d = SteadyStateOf(OwnerOfPlot(plot));
    // The history is kept: older cycles still count towards the required minimum, while this time
    // limits which of them ConditionSettled evaluates.
    d.ampStart = plot.circuit->CKTtime;
    d.ampArmed = 1;
    d.cycleCount = 0;
}

template <class T> void SteadyStateAsciiCheck(const TRANan<T>& job, SolverGlobals<T>& g) {
    if (!(job.TRANmode & (kTranModeSteady | kTranModeStep))) return;
    // With the kTranModeNoDiscard flag nothing has to be dropped from the file, so the text format
    // can stay.
    if (!g.asciiRaw || (job.TRANmode & kTranModeNoDiscard)) return;
    // Changes the solver state, not the job, and nothing here sets it back.
    g.asciiRaw = 0;
    LogWrite(g, L"NOTE: ASCII .raw files aren't supported for steady steady-\n"
                L"      state because there's no provision implemented to\n"
                L"      partially clear the waveform data of the non-steady\n"
                L"      state period of simulation.  Reverting to binary files\n");
}

// The template bodies are in this source file, so other sources can link only to what is
// instantiated here. A new template function declared in the header needs a line in this list;
// SteadyStateClockName and SteadyStateAppend are ordinary functions and need none.
#define TARVEX_STEADY_STATE_INSTANTIATE(T)                                                                         \
    template const SteadyStateDeviceHooks<T>& SteadyStateHookTable();                                             \
    template void InstallSteadyStateHooks(const SteadyStateDeviceHooks<T>&);                                      \
    template SteadyStateDetector& SteadyStateOf(SolverGlobals<T>&);                                               \
    template void SteadyStateReset(SolverGlobals<T>&);                                                            \
    template void SteadyStateTranSetup(SolverGlobals<T>&, CKTcircuit<T>*, std::uint32_t);                         \
    template void SteadyStateErrorAmp(CKTcircuit<T>*, const ErrorAmpSource&);                                     \
    template std::uint32_t SteadyStateBurst(CKTcircuit<T>*, const GENinstance*);                                  \
    template bool SteadyStateUpdateAmps(RunDesc<T>&);                                                             \
    template bool SteadyStateCountBursts(RunDesc<T>&);                                                            \
    template bool SteadyStateAmpsSettled(RunDesc<T>&);                                                            \
    template bool SteadyStateBurstsSettled(SolverGlobals<T>&);                                                    \
    template std::int32_t SteadyStateMaxBursts(SolverGlobals<T>&);                                                \
    template void SteadyStateMark(RunDesc<T>&);                                                                   \
    template void SteadyStateMarkAmps(RunDesc<T>&);                                                               \
    template void SteadyStateAsciiCheck(const TRANan<T>&, SolverGlobals<T>&);

TARVEX_STEADY_STATE_INSTANTIATE(solver_traits::Binary64T)
TARVEX_STEADY_STATE_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
