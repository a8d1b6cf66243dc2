// The FRA source in the transient: the conductance of rpar always, and during
// an FRA run the current of the present group's sines (carried on from the
// group before; nothing before the delay and after the plan), evaluated once
// per time;
// the step limit of the group being played; at every accepted point the
// samples of the measured, reference and internal-node signals into the run's
// recordings (breakpoints at every group's start and end at time 0); and after
// the run the windows and the mode into each source's record.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/task_job.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/spect/spect_device.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>

namespace tarvex {

namespace {

// Plays a prepared frequency plan into the circuit and records the response. The load slot moves
// each source through its groups and stamps the current, the step-limit slot reads the same
// groupIndex, and the accept slot stores injected beside the node voltages, so all three rest on
// the state EvaluateStimulus leaves in the instance. SPECTcollectFra comes last, since it adds
// windows only to sources that already have samples. The constant matches the three AddIf calls
// made for an instance.
constexpr std::size_t kMostStampsPerSpect = 3;

// During the pseudo-transient the stimulus stays at time 0, whatever CKTtime says.
template <class T> double SpectTime(const CKTcircuit<T>* circuit) {
    return circuit->CKTpseudoTransientActive ? 0.0 : circuit->CKTtime;
}

template <class T> void EvaluateStimulus(SPECTinstance<T>& here, double t) {
    using R = typename T::Real;
    here.injected = 0;
    std::int32_t k = here.groupIndex;
    // The comparison is strict, so a group still plays at its own tEnd, which is also the tStart
    // of the next. One call moves on by at most one group; with three groups, index 2 becomes 3,
    // which lies outside the plan, and so -1.
    if (k >= 0 && t > here.plan[static_cast<std::size_t>(k)].tEnd) {
        ++k;
        here.groupIndex = k < static_cast<std::int32_t>(here.plan.size()) ? k : -1;
        k = here.groupIndex;
    }
    if (k >= 0) {
        const SPECTgroup& group = here.plan[static_cast<std::size_t>(k)];
        // Before the first tStart, which is the delay, injected keeps the 0 set above. The group
        // takes the time since its own start and adds its phaseTime itself.
        if (t >= group.tStart) here.injected = static_cast<R>(SPECTgroupCurrent(group, t - group.tStart));
    }
    here.lastTime = static_cast<R>(t);
}

} // namespace

template <class T>
void SPECTload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const bool fra = (circuit->mode & kTranModeFra) != 0;
    const double t = SpectTime(circuit);
    std::vector<R>& rhs = circuit->rhs;
    const auto stamp = [&](DeferredStamps<T>& stamps, const SPECTmodel<T>&, SPECTinstance<T>& here) {
        const std::int32_t p = here.PosNode();
        const std::int32_t n = here.NegNode();
        const R g = here.conductance;
        stamps.AddIf(p != 0, here.posPos, g, n != 0, here.negNeg, g);
        stamps.AddIf(p != 0 && n != 0, here.posNeg, -g, p != 0 && n != 0, here.negPos, -g);
        // Repeated loads at one time find lastTime equal and reuse injected. Both sides are
        // rounded to R, so the comparison holds in either number type.
        if (fra && here.enabled && here.lastTime != R(t) && !here.plan.empty()) EvaluateStimulus(here, t);
        stamps.AddIf(p != 0, &rhs[static_cast<std::size_t>(p)], here.injected, n != 0,
                     &rhs[static_cast<std::size_t>(n)], -here.injected);
    };
    StampEachInstance<SPECTmodel<T>>(pairs, circuit, worker,
                                     StampRoom{kMostStampsPerSpect, kMostStampsPerSpect}, stamp);
}

template <class T>
void SPECTtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const SPECTinstance<T>&>(*instance);
    if (circuit->CKTpseudoTransientActive || !here.enabled || !(circuit->mode & kTranModeFra) || here.groupIndex < 0 ||
        here.plan.empty())
        return;
    const SPECTgroup& group = here.plan[static_cast<std::size_t>(here.groupIndex)];
    // The limit is only ever lowered, so a smaller one already in the worker stands. stepCap is a
    // hundredth of the period of the group's highest frequency, 0.1 microseconds at 100 kHz.
    if (group.tStart <= circuit->CKTtime && circuit->CKTtime <= group.tEnd)
        worker->truncationStep = std::min(worker->truncationStep, group.stepCap);
}

template <class T> void SPECTaccept(CKTcircuit<T>* circuit) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    if (!(circuit->mode & kTranModeFra) || g.fra.runs.empty()) return;
    FraRun& run = g.fra.runs.back();
    const std::vector<typename T::Real>& v = circuit->CKTrhsOld;
    // Node 0 and the -1 of an absent reference node both read as 0 V.
    const auto at = [&](std::int32_t node) { return node > 0 ? static_cast<double>(v[static_cast<std::size_t>(node)]) : 0.0; };
    std::uint32_t modelIndex = 0;
    for (auto& entry : SPECTmodels(circuit)) {
        const ModelHandle model = MakeModelHandle(kSpectType, modelIndex++);
        std::uint32_t instanceIndex = 0;
        for (SPECTinstance<T>& here : entry.instances) {
            // The index counts dead and disabled instances too. SPECTcollectFra counts the same
            // way, and its lookup finds these samples only while both loops agree.
            const InstanceHandle handle = MakeInstanceHandle(model, instanceIndex++);
            if (!here.IsLive() || !here.enabled) continue;
            FraSourceData& data = run.sources[handle];
            const double vp = at(here.PosNode());
            const double vn = at(here.NegNode());
            if (here.currentMode) {
                // The reference is a current here, so measured over reference is an impedance, and
                // SPECTcollectFra marks the record as such.
                data.measured.push_back(vn - vp);
                data.reference.push_back(static_cast<double>(here.injected));
                if (here.intNode != 0) data.measured2.push_back(at(here.intNode) - vp);
            } else {
                const double vref = at(here.refNode);
                data.measured.push_back(vp - vref);
                data.reference.push_back(vn - vref);
                if (here.intNode != 0) data.measured2.push_back(at(here.intNode));
            }
            if (circuit->CKTtime == 0)
                for (const SPECTgroup& group : here.plan) {
                    // One group's tEnd is the next one's tStart, so the inner times are handed
                    // over twice.
                    AddBreakpoint(circuit, group.tStart);
                    AddBreakpoint(circuit, group.tEnd);
                }
        }
    }
}

template <class T> void SPECTcollectFra(CKTcircuit<T>* circuit, FraRun& run) {
    if (!(circuit->mode & kTranModeFra)) return;
    std::uint32_t modelIndex = 0;
    for (auto& entry : SPECTmodels(circuit)) {
        const ModelHandle model = MakeModelHandle(kSpectType, modelIndex++);
        std::uint32_t instanceIndex = 0;
        for (SPECTinstance<T>& here : entry.instances) {
            const InstanceHandle handle = MakeInstanceHandle(model, instanceIndex++);
            if (!here.IsLive() || !here.enabled) continue;
            // A source that never saw an accepted point has nothing to analyse.
            const auto found = run.sources.find(handle);
            if (found == run.sources.end()) continue;
            FraSourceData& data = found->second;
            data.impedance = here.currentMode;
            // The windows go out in playing order, highest frequencies first. They are appended,
            // so a second call for the same run would add them again.
            for (const SPECTgroup& group : here.plan)
                data.segments.push_back(FraSegment{group.freqs, group.amps, group.tMeasStart, group.tMeasEnd});
        }
    }
}

#define TARVEX_SPECT_LOAD(T)                                                                                 \
    template void SPECTcollectFra<T>(CKTcircuit<T>*, FraRun&);
TARVEX_SPECT_LOAD(solver_traits::Binary64T)
TARVEX_SPECT_LOAD(solver_traits::Binary80T)
#undef TARVEX_SPECT_LOAD
TARVEX_INSTANTIATE_SLOT(PairsSlot, SPECTload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, SPECTtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, SPECTaccept)

} // namespace tarvex
