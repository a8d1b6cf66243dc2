// The voltage source after and between transient points: breakpoints of the
// waveform corners and of the start-up ramp, the trigger's accepted state, the
// step ceilings of the waveforms and the parallel capacitance, and the
// convergence test of triggered PWL sources. Sources with m = 0 have no PWL
// cursor and are passed over.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_clock.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Follows a voltage source's waveform and trigger through a transient run. VSRCaccept posts
// breakpoints and turns the trigger flag's rising edge into triggerTime; VSRCtrunc and
// VSRCconvTest read that time to place the present moment within the waveform. The first limits
// the next step through the worker's truncationStep, while the second rejects a step already tried
// that is too coarse for a triggered PWL source.
template <class T> void VSRCaccept(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const double startup = circuit->owner->startupTime;
    // This stands before the mode test below, so the ramp's end is posted in any mode that carries
    // MODESTARTUP.
    if ((mode & MODESTARTUP) && circuit->CKTtime < startup) AddBreakpoint(circuit, startup);
    if (!(mode & (MODETRAN | MODETRANOP))) return;
    const WaveformClock<T> clock = CircuitWaveformClock(circuit);
    for (auto& entry : VSRCmodels(circuit)) {
        for (VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            if (circuit->CKTbreak && !here.noBreakpoints && !here.coefficients.empty()) {
                R at = 0;
                bool post = false;
                if (here.waveKind == kWavePwl) {
                    // One time, value pair is the least a PWL search can use; pwlCursor is passed
                    // by address so the search can keep its place between calls.
                    post = here.coefficients.size() >= 2 &&
                           PWLnextBreakpoint<T>(here.coefficients.data(), here.pwlLast, &here.pwlCursor, clock.now,
                                                clock.minBreak, &at);
                } else {
                    post = WaveformNextBreakpoint<T>(here.waveKind, here.coefficients.data(),
                                                     here.coefficients.size(), clock, &at);
                }
                if (post) AddBreakpoint(circuit, static_cast<double>(at));
            }
            if (here.trigger) {
                // Only the off-to-on change stores the time; a trigger that stays on keeps its
                // first moment, and wasTriggered must be updated after this test.
                if (here.triggered && !here.wasTriggered) here.triggerTime = clock.now;
                here.wasTriggered = here.triggered;
            }
        }
    }
}

// Lowers the worker's step for one source; a source at zero or with m = 0 sets no limit.
template <class T>
void VSRCtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    auto& here = static_cast<VSRCinstance<T>&>(*instance);
    if (circuit->CKTsourcesAtZero || here.m == R(0)) return;
    // Without both rser and cpar there is no capacitor state whose truncation error could matter.
    if (here.rser != R(0) && here.cpar != R(0)) CKTterr(here.stateIndex, circuit, &worker->truncationStep);
    if (here.coefficients.empty()) return;
    const WaveformClock<T> clock = CircuitWaveformClock(circuit);
    R t = clock.now;
    // A triggered waveform runs on its own clock: now 5 us with triggerTime 3 us gives 2 us, and
    // an untriggered one waits at 0.
    if (here.trigger) t = here.triggered ? clock.now - here.triggerTime : R(0);
    LowerStepToWaveform(*worker, circuit, here.waveKind, here.coefficients, here.pwlLast, t, clock);
}

template <class T>
void VSRCconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    if (!(circuit->mode & MODETRAN) || circuit->CKTsourcesAtZero) return;
    const R now = static_cast<R>(circuit->CKTtime);
    const R delta = static_cast<R>(circuit->CKTdelta);
    const auto stop = [&](const VSRCmodel<T>&, VSRCinstance<T>& here) {
        if (!here.trigger || here.waveKind != kWavePwl || here.m == R(0) || here.coefficients.size() < 2)
            return false;
        // The trigger is kept as a real number in the third state slot, so 0.5 separates off from
        // on; states[0] is the point being solved, states[1] the one before.
        const auto q = static_cast<std::size_t>(here.stateIndex + 2);
        const bool current = circuit->states[0][q] > R(0.5);
        const bool previous = circuit->states[1][q] > R(0.5);
        // Coefficients alternate time and value, so pair k has its time at index 2k; with a single
        // pair, its time also serves as second.
        const R last = here.coefficients[2 * here.pwlLast];
        const R second = here.coefficients.size() >= 4 ? here.coefficients[2] : last;
        // With times 0, 1 us and 10 us, a step across a trigger change may be at most 0.05 us, and
        // one while the triggered waveform is still running at most 0.5 us.
        if ((current != previous && delta > R(0.05) * second) ||
            (current && now - here.triggerTime < last && delta > R(0.05) * last)) {
            // Solver threads run this test in parallel, hence the atomic add; returning true
            // reports this source as not converged.
            circuit->nonConvergence.fetch_add(1);
            circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kVoltageSourceType);
            return true;
        }
        return false;
    };
    TestEachInstance<VSRCmodel<T>>(pairs, circuit, worker, stop);
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, VSRCaccept)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, VSRCtrunc)
TARVEX_INSTANTIATE_SLOT(PairsSlot, VSRCconvTest)

} // namespace tarvex
