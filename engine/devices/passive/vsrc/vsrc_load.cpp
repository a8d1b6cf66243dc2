// The voltage source's parallel load. Per instance: the trigger gate (if any),
// the source value (DC value, waveform at the source's local time, start-up
// ramp) times the source factor, then the Norton or branch stamps and the
// companion model of the parallel capacitance. Nothing is allocated per call.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_clock.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/scaffold/expression_values.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/solver_globals.h"

#include <cstring>

namespace tarvex {

namespace {

// The most stamps of one instance.
constexpr std::size_t kMostStampsPerVsrc = 10;

// Evaluates the trigger expression at time t0 and updates the gate.
template <class T> void EvaluateTrigger(VSRCinstance<T>& here, CKTcircuit<T>* circuit, typename T::Real t0) {
    using R = typename T::Real;
    const R result = EvaluateDeviceExpression(*here.trigger, circuit, t0, here.name, 104);
    circuit->states[0][static_cast<std::size_t>(here.stateIndex + 2)] = result;
    here.triggered = result > R(0.5) ? 1 : 0;
    if (here.triggered && !here.wasTriggered) here.triggerTime = t0;
}

// Whether two numbers are the same bytes; one fixed-size comparison each, which
// the compiler makes inline, where a comparison of the whole list is a call.
template <class R> bool SameBytes(const R* a, const R* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(a + i, b + i, sizeof(R)) != 0) return false;
    return true;
}

// The sine's value at t: the one kept from the last call when the coefficients
// and t are the same bytes as then (the same inputs of the same function), else
// made afresh and kept.
template <class T>
typename T::Real SineValue(VSRCinstance<T>& here, typename T::Real t, const WaveformClock<T>& clock) {
    using R = typename T::Real;
    const std::vector<R>& c = here.coefficients;
    const std::size_t n = c.size();
    if (n == 0 || n > here.sineKey.size()) return WaveformValue<T>(kWaveSine, c.data(), n, t, clock);
    if (n == here.sineKeyCount && SameBytes(&t, &here.sineKeyTime, 1) && SameBytes(c.data(), here.sineKey.data(), n))
        return here.sineValue;
    here.sineValue = WaveformValue<T>(kWaveSine, c.data(), n, t, clock);
    std::memcpy(here.sineKey.data(), c.data(), n * sizeof(R));
    std::memcpy(&here.sineKeyTime, &t, sizeof(R));
    here.sineKeyCount = n;
    return here.sineValue;
}

// The source value before the source factor.
template <class T>
typename T::Real SourceValue(VSRCinstance<T>& here, CKTcircuit<T>* circuit, typename T::Real t0,
                             const WaveformClock<T>& clock) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const bool dcWanted = here.dcGiven && (mode & (MODEDCOP | MODEDCTRANCURVE));
    if (!dcWanted && here.waveKind != kWaveNone) {
        R t = t0;
        if ((mode & MODEDC) || circuit->CKTsourcesAtZero) {
            t = 0;
        } else if (here.trigger) {
            t = here.triggered ? t0 - here.triggerTime : R(0);
        }
        if (here.waveKind == kWavePwl) {
            if (here.coefficients.size() < 2) return R(0);
            return PWLvalueAt<T>(here.coefficients.data(), here.pwlLast, &here.pwlCursor, t);
        }
        if (here.waveKind == kWaveSine) return SineValue(here, t, clock);
        return WaveformValue<T>(here.waveKind, here.coefficients.data(), here.coefficients.size(), t, clock);
    }
    const R startup = static_cast<R>(circuit->owner->startupTime);
    if ((mode & MODESTARTUP) && t0 < startup && !circuit->CKTsourcesAtZero &&
        here.name.find(L':') == std::wstring::npos)
        return here.dc * t0 / startup;
    return here.dc;
}

} // namespace

template <class T>
void VSRCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const std::uint32_t mode = circuit->mode;
    const R t0 = circuit->CKTsourcesAtZero ? R(0) : static_cast<R>(circuit->CKTtime);
    const WaveformClock<T> clock = CircuitWaveformClock(circuit);
    std::vector<R>& rhs = circuit->rhs;

    const auto stamp = [&](DeferredStamps<T>& stamps, const VSRCmodel<T>&, VSRCinstance<T>& here) {
        if (here.m == R(0)) return;
        if (here.trigger) EvaluateTrigger(here, circuit, t0);

        const R value = SourceValue(here, circuit, t0, clock) * static_cast<R>(circuit->sourceFactor);
        here.value = value;
        const auto p = static_cast<std::size_t>(here.nodes[0]);
        const auto n = static_cast<std::size_t>(here.nodes[1]);

        if (here.norton) {
            const R gs = here.m / here.rser;
            stamps.Add(here.e1, gs, here.e2, gs);
            stamps.Add(here.e3, -gs, here.e4, -gs);
            stamps.Add(&rhs[p], gs * value, &rhs[n], -gs * value);
        } else {
            R r = here.rser / here.m;
            if (r == R(0))
                r = static_cast<R>(g.floatthevlim != 0 && p != 0 && n != 0 ? g.floatthevlim : g.thevlim);
            // The branch row is this source's alone; the branch column is shared
            // with the sources whose value depends on this branch current. A
            // grounded terminal's entries are the trash element: left out.
            const auto b = static_cast<std::size_t>(here.branch);
            if (here.branchBranch && r != R(0)) stamps.Own(here.branchBranch, -r);
            stamps.Own(&rhs[b], value);
            if (p != 0) stamps.Own(here.branchPos, R(1));
            if (n != 0) stamps.Own(here.branchNeg, R(-1));
            if (p != 0 && n != 0)
                stamps.Add(here.posBranch, R(1), here.negBranch, R(-1));
            else if (p != 0)
                stamps.Add(here.posBranch, R(1));
            else if (n != 0)
                stamps.Add(here.negBranch, R(-1));
        }

        if (here.rser != R(0) && here.cpar != R(0) && (mode & (MODETRAN | MODEAC | MODETRANOP)) && here.e1) {
            const R c = here.m * here.cpar;
            const bool fromValue = ((mode & MODEDC) && (mode & MODEINITJCT)) ||
                                   ((mode & MODEUIC) && (mode & MODEINITTRAN));
            const R vc = fromValue ? value : circuit->CKTrhsOld[p] - circuit->CKTrhsOld[n];
            std::vector<R>& s0 = circuit->states[0];
            std::vector<R>& s1 = circuit->states[1];
            const auto q = static_cast<std::size_t>(here.stateIndex);
            if (!(mode & (MODETRAN | MODEAC))) {
                s0[q] = c * vc;
                return;
            }
            R geq = 0;
            R ceq = 0;
            if (mode & MODEINITPRED) {
                s0[q] = s1[q];
            } else {
                s0[q] = c * vc;
                if (mode & MODEINITTRAN) s1[q] = c * vc;
            }
            NIintegrate(circuit, &geq, &ceq, c, here.stateIndex);
            if (mode & MODEINITTRAN) s1[q + 1] = s0[q + 1];
            stamps.Add(here.e1, geq, here.e2, geq);
            stamps.Add(here.e3, -geq, here.e4, -geq);
            stamps.Add(&rhs[p], -ceq, &rhs[n], ceq);
        }
    };
    StampEachInstance<VSRCmodel<T>>(pairs, circuit, worker, StampRoom{kMostStampsPerVsrc, kMostStampsPerVsrc},
                                    stamp);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, VSRCload)

} // namespace tarvex
