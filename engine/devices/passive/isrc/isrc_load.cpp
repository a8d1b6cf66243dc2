// The current source's parallel load and small-signal load. Per instance: the
// resistance form alone, or the optional gmin conductance, the value (dc value,
// waveform, start-up ramp, step list, source factor) and then the table law, the
// draw-only law or the plain current. Nothing is allocated per call; the step
// transition duration is read here and written only before the pass.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_clock.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// The most stamps of one instance.
constexpr std::size_t kMostStampsPerIsrc = 10;

// Stamps a conductance g between the two nodes: plus g on both diagonal entries, minus g on both
// off-diagonal ones, so each matrix row still sums to zero.
template <class T> struct Conductance {
    using R = typename T::Real;
    static void Stamp(DeferredStamps<T>& s, ISRCinstance<T>& here, R g) {
        s.Add(here.negNeg, g, here.posPos, g);
        s.Add(here.negPos, -g, here.posNeg, -g);
    }
};

// The start-up ramp applies only to sources whose name has no ':' and only before startupTime. The
// strict comparison also keeps the divisor t / startupTime above zero for any t from zero up.
template <class T> bool Ramping(const ISRCinstance<T>& here, const CKTcircuit<T>* circuit, typename T::Real t) {
    return (circuit->mode & MODESTARTUP) && static_cast<double>(t) < circuit->owner->startupTime &&
           !circuit->CKTsourcesAtZero && here.name.find(L':') == std::wstring::npos;
}

// The value before the step list and the laws (step 3 of the load).
template <class T>
typename T::Real PlainValue(ISRCinstance<T>& here, CKTcircuit<T>* circuit, typename T::Real t,
                            const WaveformClock<T>& clock) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    // In these dc modes a given dc value wins over any waveform and is returned without the source
    // factor.
    if (here.dcGiven && (mode & (MODEDCOP | MODEDCTRANCURVE))) return here.dc;
    // The operating-point modes see a waveform at its time-zero value, whatever the circuit time
    // is.
    const R te = (mode & (MODEDCOP | MODETRANOP | MODEDCTRANCURVE)) ? R(0) : t;
    if (here.waveKind == kWavePwl) {
        // Without at least one time, value pair there is nothing to interpolate, so the source
        // gives zero.
        if (here.coefficients.size() < 2) return R(0);
        return PWLvalueAt<T>(here.coefficients.data(), here.pwlLast, &here.pwlCursor, te);
    }
    if (here.waveKind != kWaveNone)
        return WaveformValue<T>(here.waveKind, here.coefficients.data(), here.coefficients.size(), te, clock);
    R value = here.dcGiven ? here.dc * static_cast<R>(circuit->sourceFactor) : R(0);
    if (Ramping(here, circuit, t)) value *= t / static_cast<R>(circuit->owner->startupTime);
    return value;
}

// The step-list current at the present step index (step 5 of the load).
template <class T> typename T::Real StepValue(const ISRCinstance<T>& here, const CKTcircuit<T>* circuit, typename T::Real t) {
    using R = typename T::Real;
    // The caller has checked that the list is not empty, so front() and back() are valid. A
    // negative index gives the first current, and an index past the end holds the last.
    const std::vector<R>& s = here.steps;
    const std::int32_t k = circuit->CKTloadStepIndex;
    if (k < 0) return s.front();
    const auto uk = static_cast<std::size_t>(k);
    if (uk >= s.size()) return s.back();
    const R start = static_cast<R>(circuit->CKTloadStepStart);
    const R ramp = static_cast<R>(circuit->CKTloadStepRamp);
    // Slides linearly from the previous step to this one. With steps 1 and 3, index 1, start 10
    // and ramp 2, time 11 gives 1 + 1 * 2 / 2 = 2. The test on ramp avoids a division by zero.
    if (k > 0 && ramp != R(0) && t <= start + ramp) return s[uk - 1] + (t - start) * (s[uk] - s[uk - 1]) / ramp;
    return s[uk];
}

} // namespace

template <class T>
void ISRCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R t = circuit->CKTsourcesAtZero ? R(0) : static_cast<R>(circuit->CKTtime);
    const WaveformClock<T> clock = CircuitWaveformClock(circuit);
    const R factor = static_cast<R>(circuit->sourceFactor);
    const bool gminCurrents = (circuit->CKToptFlags & kCktGminCurrents) != 0;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    std::vector<R>& rhs = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;

    const auto stamp = [&](DeferredStamps<T>& stamps, const ISRCmodel<T>&, ISRCinstance<T>& here) {
        const auto p = static_cast<std::size_t>(here.nodes[0]);
        const auto n = static_cast<std::size_t>(here.nodes[1]);
        // The resistance form returns before here.current is written, which is why the probe and
        // leg functions work its current out from the node voltages.
        if (here.resistanceGiven) {
            Conductance<T>::Stamp(stamps, here, R(1) / here.resistance);
            return;
        }
        // These four stamps, four more from a law below and two right-hand-side entries make up
        // the ten of kMostStampsPerIsrc; a law that stamps more must raise that constant.
        if (gminCurrents) Conductance<T>::Stamp(stamps, here, gmin);
        R value = PlainValue(here, circuit, t, clock);
        const R v = old[p] - old[n];

        if (!here.loadTable.empty()) {
            const std::vector<R>& x = here.loadTable;
            // The table holds m voltage, current pairs, voltages at even indices and expected in
            // rising order. Outside its range the end current holds with zero conductance.
            const std::size_t m = x.size() / 2;
            R current = 0;
            R g = 0;
            if (v <= x[0]) {
                current = x[1];
            } else if (v >= x[2 * (m - 1)]) {
                current = x[2 * m - 1];
            } else {
                for (std::size_t j = 1; j < m; ++j) {
                    if (v <= x[2 * j]) {
                        // With pairs (0,0), (1,2), (3,3) and v = 2, j is 2, g = 1 / 2 and the
                        // current is 2 + 1 * 0.5 = 2.5. The earlier tests have failed, so v lies
                        // above the previous voltage and the divisor is positive even if the table
                        // repeats a voltage.
                        g = (x[2 * j + 1] - x[2 * j - 1]) / (x[2 * j] - x[2 * j - 2]);
                        current = x[2 * j - 1] + (v - x[2 * j - 2]) * g;
                        break;
                    }
                }
            }
            // Current and slope are scaled together, here and by the source factor, so that the
            // conductance stays the derivative of the stamped current.
            if (Ramping(here, circuit, t)) {
                const R ramp = t / static_cast<R>(circuit->owner->startupTime);
                current *= ramp;
                g *= ramp;
            }
            current *= factor;
            g *= factor;
            Conductance<T>::Stamp(stamps, here, g);
            // The right-hand side takes what the conductance does not cover at v: in the example
            // above, 2.5 - 0.5 * 2 = 1.5. The leg function rebuilds the current from this offset
            // and g.
            stamps.Add(&rhs[n], current - g * v, &rhs[p], g * v - current);
            here.current = current;
            here.tableOffset = current - g * v;
            here.tableConductance = g;
            here.tableAcConductance = g;
            return;
        }

        // In step-load mode the list replaces the dc or waveform value, so the ramp and the source
        // factor are applied to it afresh.
        if ((mode & MODESTEPLOAD) && !here.steps.empty()) {
            value = StepValue(here, circuit, t);
            if (Ramping(here, circuit, t)) value *= t / static_cast<R>(circuit->owner->startupTime);
            value *= factor;
        }

        if (here.loadOnly) {
            const R av = std::fabs(v);
            // With the voltage zero or opposed to the current, the source acts as a resistor of
            // conductance 4 * |value|, so it absorbs power instead of delivering it.
            if (value * v <= R(0)) {
                const R g = R(4) * std::fabs(value);
                here.loadConductance = g;
                here.current = g * v;
                Conductance<T>::Stamp(stamps, here, g);
            } else if (av >= R(0.5)) {
                here.loadConductance = 0;
                here.current = value;
                stamps.Add(&rhs[n], value, &rhs[p], -value);
            } else {
                // Between 0 and 0.5 V a parabola joins the resistor to the full current, matching
                // value and slope at both ends. For value 2 and v = 0.25, u = 0.5, g = 4 and ic =
                // 2 * 0.75 = 1.5.
                const R u = R(1) - R(2) * av;
                const R g = R(4) * std::fabs(value) * u;
                const R ic = value * (R(1) - u * u);
                here.loadConductance = g;
                here.current = ic;
                Conductance<T>::Stamp(stamps, here, g);
                stamps.Add(&rhs[n], ic - g * v, &rhs[p], g * v - ic);
            }
            return;
        }
        here.current = value;
        stamps.Add(&rhs[n], value, &rhs[p], -value);
    };
    StampEachInstance<ISRCmodel<T>>(pairs, circuit, worker, StampRoom{kMostStampsPerIsrc, kMostStampsPerIsrc},
                                    stamp);
}

// Uses the table and load conductances left by the last ISRCload, so the operating point must be
// loaded first.
template <class T> void ISRCacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    SolverGlobals<T>& g = OwnerOf(circuit);
    const auto p = static_cast<std::size_t>(here.nodes[0]);
    const auto n = static_cast<std::size_t>(here.nodes[1]);
    // While netSolving is set the source's own stimulus stays out of the right-hand side, but its
    // conductance below is still stamped.
    if (g.netSolving == 0) {
        circuit->rhs[n] += here.acReal;
        circuit->rhs[p] -= here.acReal;
        circuit->CKTirhs[n] += here.acImag;
        circuit->CKTirhs[p] -= here.acImag;
    }
    R conductance = 0;
    if (here.resistanceGiven) {
        // The resistance form is a resistor in every analysis, small-signal ones included.
        conductance = R(1) / here.resistance;
    } else {
        if (!here.loadTable.empty()) conductance += here.tableAcConductance;
        if (circuit->CKToptFlags & kCktGminCurrents) conductance += static_cast<R>(circuit->CKTgmin);
        if (here.loadOnly) conductance += here.loadConductance;
    }
    if (conductance != R(0) && here.negNeg) {
        *here.negNeg += conductance;
        *here.posPos += conductance;
        *here.negPos -= conductance;
        *here.posNeg -= conductance;
    }
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, ISRCload)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, ISRCacLoad)

} // namespace tarvex
