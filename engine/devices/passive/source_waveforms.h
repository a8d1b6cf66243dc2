// The PULSE, SINE, EXP and SFFM time functions of the independent sources:
// value at a time, the one breakpoint a waveform posts after an accepted point,
// the ceiling it puts on the next time step, and the set-up edits of a PULSE or
// EXP coefficient list. A waveform is its kind and its coefficients in card order.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvex {

// Waveform kinds of a source: 0 none, 1 PULSE, 2 SINE, 3 EXP, 4 SFFM, 5 PWL.
enum SourceWaveformKind : int {
    kWaveNone = 0,
    kWavePulse = 1,
    kWaveSine = 2,
    kWaveExp = 3,
    kWaveSffm = 4,
    kWavePwl = 5,
};

// The transient values the waveforms default to or test against (seconds):
// the present time, the print step, the stop time, the smallest time step and
// the breakpoint tolerance.
template <class T> struct WaveformClock {
    RealOf<T> now = 0;
    RealOf<T> step = 0;
    RealOf<T> finalTime = 0;
    RealOf<T> delmin = 0;
    RealOf<T> minBreak = 0;
};

// Value of a waveform of kind 1-4 at time t; 0 for any other kind.
template <class T>
RealOf<T> WaveformValue(int kind, const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock);

template <class T> RealOf<T> PULSEvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock);
template <class T> RealOf<T> SINEvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t);
template <class T> RealOf<T> EXPvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock);
template <class T> RealOf<T> SFFMvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t);

// The next breakpoint a waveform of kind 1-4 asks for when the simulation
// stands on clock.now; false when it asks for none.
template <class T>
bool WaveformNextBreakpoint(int kind, const RealOf<T>* c, std::size_t n, const WaveformClock<T>& clock,
                            RealOf<T>* at);

// The largest next time step a waveform of kind 1-4 allows at its local time t;
// false when it sets no ceiling.
template <class T>
bool WaveformStepCeiling(int kind, const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock,
                         RealOf<T>* ceiling);

// The limits a source's waveform (kinds 1-5; pwlLast is the pair a PWL list
// last stood on) puts on the time step at its local time t, +infinity where it sets
// none; longestStep is the longest next step the analysis may take. `judged` is
// a resolution ceiling (SINE, EXP, SFFM, PWL) that the step ending at t must
// meet, as the next step must. `ahead` bounds the next step only: a pulse's
// nearest corner, since the step that led here ended on any corner it would
// have passed, so how near the next one lies says nothing about it; and the
// resolution ceiling over the span of the next step, so that the step proposed
// here meets the test at its own end.
struct SourceStepLimits {
    double judged;
    double ahead;
};
template <class T>
SourceStepLimits SourceStepCeilings(int kind, const RealOf<T>* c, std::size_t n, std::size_t pwlLast, RealOf<T> t,
                                    RealOf<T> longestStep, const WaveformClock<T>& clock);

// The least value either limit of SourceStepCeilings takes for this waveform at
// any time (+infinity where it sets none); 0 where no such bound is known.
template <class T> double SourceStepFloor(int kind, const RealOf<T>* c, std::size_t n);

// Set-up check of a PULSE list: at least five numbers, negative times zeroed,
// the period stretched to hold the pulse, zero edges replaced. Messages name
// the source by its display form.
template <class T> void PULSEcheck(SolverGlobalsCommon& g, std::wstring_view sourceName, std::vector<RealOf<T>>& c);

// Set-up normalisation of an EXP list whose fall delay comes before its rise delay.
template <class T> void EXPswapEdges(std::vector<RealOf<T>>& c);

} // namespace tarvex
