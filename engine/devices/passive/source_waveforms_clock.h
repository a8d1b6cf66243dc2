// The transient values of a circuit that the source waveforms read, taken once
// per pass. Included by the independent sources' device code.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/passive/source_waveforms.h"

#include <algorithm>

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

} // namespace tarvex
