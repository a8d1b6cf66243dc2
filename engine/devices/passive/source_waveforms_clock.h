// The transient values of a circuit that the source waveforms read, taken once
// per pass. Included by the independent sources' device code.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/passive/source_waveforms.h"

#include <algorithm>
#include <vector>

namespace tarvex {

template <class T> WaveformClock<T> CircuitWaveformClock(const CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    WaveformClock<T> clock;
    clock.now = static_cast<R>(circuit->CKTtime);
    clock.step = static_cast<R>(circuit->CKTstep);
    clock.finalTime = static_cast<R>(circuit->CKTfinalTime);
    clock.delmin = static_cast<R>(circuit->CKTdelmin);
    clock.minBreak = static_cast<R>(circuit->CKTminBreak);
    return clock;
}

// The longest step the transient may take after the present point: twice the
// step just taken, and never above its maximum step.
template <class T> RealOf<T> LongestNextStep(const CKTcircuit<T>* circuit) {
    return static_cast<RealOf<T>>(std::min(2 * circuit->CKTdelta, circuit->CKTtranMaxStep));
}

// Lowers the worker's truncation step and next-step ceiling to the limits that
// a source's waveform (coefficients c) sets at its local time t. A waveform
// whose limits can never fall below either is passed over: nothing it gives
// could lower them, and the cosines of a sine's limits are the dear part of a
// truncation pass over many sources.
template <class T>
void LowerStepToWaveform(SolverWorker<T>& worker, const CKTcircuit<T>* circuit, int kind,
                         const std::vector<RealOf<T>>& c, std::size_t pwlLast, RealOf<T> t,
                         const WaveformClock<T>& clock) {
    const double floor = SourceStepFloor<T>(kind, c.data(), c.size());
    if (floor >= worker.truncationStep && floor >= worker.stepCeiling) return;
    const SourceStepLimits limits =
        SourceStepCeilings<T>(kind, c.data(), c.size(), pwlLast, t, LongestNextStep<T>(circuit), clock);
    if (limits.judged < worker.truncationStep) worker.truncationStep = limits.judged;
    LowerNextStepCeiling(worker, limits.ahead);
}

} // namespace tarvex
