// The current source between and after transient points (breakpoints and step
// ceilings of its waveform, of the start-up ramp and of the step transition),
// its probe and leg functions, and the circuit-level questions of the analyses.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_clock.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// Voltage from the first node to the second in the given solution vector; the callers choose which
// vector, present or old, real or imaginary.
template <class T> typename T::Real Across(const std::vector<typename T::Real>& x, const ISRCinstance<T>& here) {
    return x[static_cast<std::size_t>(here.nodes[0])] - x[static_cast<std::size_t>(here.nodes[1])];
}

} // namespace

// Posts the times the transient must land on exactly. The circuit-wide ones come first, once per
// call, and then at most one next breakpoint per live source with a waveform.
template <class T> void ISRCaccept(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    // Without a breakpoint table, or outside the transient modes, there is nothing to post.
    if (!circuit->CKTbreak || !(mode & (MODETRAN | MODETRANOP))) return;
    const double startup = circuit->owner->startupTime;
    // Each of these times is posted only while it still lies ahead of the present time, so a
    // passed corner is not added again.
    if ((mode & MODESTARTUP) && circuit->CKTtime < startup) AddBreakpoint(circuit, startup);
    const double rampEnd = circuit->CKTloadStepStart + circuit->CKTloadStepRamp;
    if ((mode & MODESTEPLOAD) && circuit->CKTloadStepRamp != 0 && circuit->CKTtime < rampEnd)
        AddBreakpoint(circuit, rampEnd);
    // The end of the interval that follows the last load step; an interval of zero turns this
    // breakpoint off.
    const double settled = circuit->CKTlastLoadStep + circuit->CKTloadStepInterval;
    if ((mode & MODESTEPLOAD) && circuit->CKTloadStepInterval != 0 && circuit->CKTtime < settled)
        AddBreakpoint(circuit, settled);
    const WaveformClock<T> clock = CircuitWaveformClock(circuit);
    for (auto& entry : ISRCmodels(circuit)) {
        for (ISRCinstance<T>& here : entry.instances) {
            // The FM waveform is smooth and has no corners to land on; ISRCtrunc still lets it
            // limit the step.
            if (!here.IsLive() || here.coefficients.empty() || here.waveKind == kWaveNone ||
                here.waveKind == kWaveSffm)
                continue;
            R at = 0;
            bool post = false;
            if (here.waveKind == kWavePwl) {
                // The size test comes first so that the lookup is not called without one complete
                // pair. It shares pwlCursor with the load.
                post = here.coefficients.size() >= 2 &&
                       PWLnextBreakpoint<T>(here.coefficients.data(), here.pwlLast, &here.pwlCursor, clock.now,
                                            clock.minBreak, &at);
            } else {
                post = WaveformNextBreakpoint<T>(here.waveKind, here.coefficients.data(), here.coefficients.size(),
                                                 clock, &at);
            }
            if (post) AddBreakpoint(circuit, static_cast<double>(at));
        }
    }
}

// Lowers the worker's next step to suit the waveform. A source without a waveform sets no limit,
// and neither does any source while the sources are held at zero.
template <class T>
void ISRCtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    if (circuit->CKTsourcesAtZero || here.coefficients.empty() || here.waveKind == kWaveNone) return;
    const WaveformClock<T> clock = CircuitWaveformClock(circuit);
    LowerStepToWaveform(*worker, circuit, here.waveKind, here.coefficients, here.pwlLast, clock.now, clock);
}

// Reports the current stored by the last load, without the optional gmin current that
// ISRClegCurrent adds. The resistance form stores none, so it is computed from the old solution.
template <class T> typename T::Real ISRCprobe(CKTcircuit<T>* circuit, GENinstance* instance) {
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    if (here.resistanceGiven) return Across(circuit->CKTrhsOld, here) / here.resistance;
    return here.current;
}

// Takes the voltage from rhs, not from the old solution the load linearised at. For a table it
// evaluates the stamped line there: with conductance 0.5, offset 1.5 and v = 2.2 the current is
// 2.6.
template <class T> typename T::Real ISRClegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    const R v = Across(circuit->rhs, here);
    if (here.resistanceGiven) return v / here.resistance;
    if (!here.loadTable.empty()) return here.tableConductance * v + here.tableOffset;
    R current = here.current;
    if (circuit->CKToptFlags & kCktGminCurrents) current += static_cast<R>(circuit->CKTgmin) * v;
    return current;
}

template <class T> std::complex<typename T::Real> ISRClegAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    const R vr = Across(circuit->CKTrhsOld, here);
    const R vi = Across(circuit->CKTirhsOld, here);
    R g = 0;
    if (here.resistanceGiven) {
        g = R(1) / here.resistance; // the small-signal load stamps the resistance too
    } else {
        if (circuit->CKToptFlags & kCktGminCurrents) g += static_cast<R>(circuit->CKTgmin);
        if (here.loadOnly) g += here.loadConductance;
    }
    // The conductance is real, so the real voltage adds only to the real current and the imaginary
    // voltage only to the imaginary one.
    return {here.acReal + g * vr, here.acImag + g * vi};
}

template <class T> typename T::Real ISRClegVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Across(circuit->CKTrhsOld, static_cast<ISRCinstance<T>&>(*instance));
}

// Works out the current at time zero with no voltage across the source, choosing among table,
// steps, dc value and waveform in the same order as ISRCload. A change of that order there must be
// repeated here.
template <class T> bool ISRCdrivesCurrent(ISRCinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    // A resistor with zero volts across it carries no current.
    if (here.resistanceGiven) return false;
    const std::uint32_t mode = circuit->mode;
    const bool top = here.name.find(L':') == std::wstring::npos;
    // A top-level source under the start-up ramp begins at zero, so its dc value, step list or
    // table gives no current at this point.
    const bool startupZero = (mode & MODESTARTUP) && top;
    const R factor = static_cast<R>(circuit->sourceFactor);
    const std::vector<R>& table = here.loadTable;
    if (table.empty()) {
        R value = 0;
        if ((mode & MODESTEPLOAD) && !here.steps.empty()) {
            value = startupZero ? R(0) : here.steps.front() * factor;
        } else if (here.dcGiven && (mode & (MODEDCOP | MODEDCTRANCURVE))) {
            value = here.dc;
        } else if (here.waveKind == kWavePwl) {
            if (here.coefficients.size() >= 2) {
                // A local cursor leaves the instance's own pwlCursor where the load and the
                // breakpoint search had it.
                std::size_t cursor = 0;
                value = PWLvalueAt<T>(here.coefficients.data(), here.coefficients.size() / 2 - 1, &cursor, R(0));
            }
        } else if (here.waveKind != kWaveNone) {
            value = WaveformValue<T>(here.waveKind, here.coefficients.data(), here.coefficients.size(), R(0),
                                     CircuitWaveformClock(circuit));
        } else {
            value = startupZero ? R(0) : (here.dcGiven ? here.dc * factor : R(0));
        }
        // A draw-only source is a plain conductance at zero volts, so it drives nothing there
        // whatever its value.
        return value != R(0) && !here.loadOnly;
    }
    if (startupZero) return false;
    const std::size_t m = table.size() / 2;
    R value = 0;
    // Looks the table up at v = 0: a table that starts at or above zero gives its first current,
    // and one that ends at or below zero its last.
    if (table[0] >= R(0)) {
        value = table[1];
    } else if (table[2 * (m - 1)] <= R(0)) {
        value = table[2 * m - 1];
    } else {
        for (std::size_t j = 1; j < m; ++j) {
            if (table[2 * j] >= R(0)) {
                // With pairs (-1,1) and (1,3), g = 1 and the value at zero is 1 - (-1) * 1 = 2.
                // The previous voltage is below zero and this one is not, so the divisor is
                // positive.
                const R g = (table[2 * j + 1] - table[2 * j - 1]) / (table[2 * j] - table[2 * j - 2]);
                value = table[2 * j - 1] - table[2 * j - 2] * g;
                break;
            }
        }
    }
    // Interpolation can leave a tiny remainder; a table current below the absolute tolerance
    // counts as none.
    if (std::fabs(static_cast<double>(value)) < circuit->CKTabstol) value = 0;
    return value != R(0);
}

// Stops at the first live source that drives a current; a circuit without current sources answers
// false.
template <class T> bool ISRChasOffset(CKTcircuit<T>* circuit) {
    for (auto& entry : ISRCmodels(circuit))
        for (ISRCinstance<T>& here : entry.instances)
            if (here.IsLive() && ISRCdrivesCurrent(here, circuit)) return true;
    return false;
}

// Goes by the given flag, not the magnitude, so a source written with AC 0 can count. After
// ISRCclearAC no live source does until ISRCsetUnitAC marks one.
template <class T> bool ISRChasACStimulus(CKTcircuit<T>* circuit) {
    for (auto& entry : ISRCmodels(circuit))
        for (ISRCinstance<T>& here : entry.instances)
            if (here.IsLive() && here.acGiven) return true;
    return false;
}

// The outputs are written only on a match, with the nodes swapped because the source pushes its
// current into its second node.
template <class T>
bool ISRCfindNetInput(CKTcircuit<T>* circuit, std::wstring_view name, std::uint32_t* pos, std::uint32_t* neg) {
    for (auto& entry : ISRCmodels(circuit)) {
        for (const ISRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.name != name) continue;
            *pos = static_cast<std::uint32_t>(here.nodes[1]);
            *neg = static_cast<std::uint32_t>(here.nodes[0]);
            return true;
        }
    }
    return false;
}

// Only sets the flag, so sources already written as loads stay loads. Node index 0 is ground.
template <class T> void MarkGroundedCurrentSources(CKTcircuit<T>* circuit) {
    for (auto& entry : ISRCmodels(circuit))
        for (ISRCinstance<T>& here : entry.instances)
            if (here.IsLive() && here.name.find(L':') == std::wstring::npos &&
                (here.nodes[0] == 0 || here.nodes[1] == 0))
                here.loadOnly = true;
}

// These two are instantiated by their full signatures; the functions below go through the slot
// macros.
#define TARVEX_ISRC_QUERIES_INSTANTIATE(T)                                                                   \
    template bool ISRCdrivesCurrent<T>(ISRCinstance<T>&, CKTcircuit<T>*);                                    \
    template bool ISRCfindNetInput<T>(CKTcircuit<T>*, std::wstring_view, std::uint32_t*, std::uint32_t*);

TARVEX_ISRC_QUERIES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ISRC_QUERIES_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ISRCaccept)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, ISRCtrunc)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ISRCprobe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ISRClegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, ISRClegAcCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ISRClegVoltage)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, ISRChasOffset)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MarkGroundedCurrentSources)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, ISRChasACStimulus)

} // namespace tarvex
