// Value functions that read the run through the solver state: the state
// functions ddt, idt/sdt, idtmod and delay/absdelay, which keep per-call history
// in a StateRecord, and the context rows (fra, smallsig and the derivative-only
// rows of integrals and delays). Each state function is split into a step that
// takes the circuit quantities as arguments and the table's value function,
// which reads them from the current circuit and calls the step.
#pragma once

#include "engine/circuit/circuit_quantities.h"
#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/parse_tree.h"

namespace tarvex {

// h is the time step, stateTime the time of the last accepted time point (0 at the
// operating point and the first step), hold the held-integrators flag.
// Brings r into [0, modulus]: subtracting the modulus while r exceeds it, then
// adding it while r is negative (fmod beyond 64 moduli); r = modulus stays. A
// modulus that is not positive and finite, or an r that is not finite, leaves r alone.
template <class R> R ReduceByModulus(R r, R modulus);

template <class T> RealOf<T> DdtStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> h);
template <class T>
RealOf<T> IdtStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> reset, RealOf<T> h,
                  double stateTime, bool hold);
template <class T>
RealOf<T> IdtmodStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> modulus, RealOf<T> offset,
                     RealOf<T> h, double stateTime, bool hold);
// Reads the delayed input from the record's samples; keeps the smallest positive
// twentieth of a delay in delayStepLimit.
template <class T>
RealOf<T> DelayStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> delay, RealOf<T> h, double stateTime,
                    double& delayStepLimit);
// The stimulus at the time: straight-line interpolation between the sample nearest
// to the time and its neighbour on the time's side; the samples repeat.
double FraStimulusValue(const FraStimulusView& stimulus, double currentTime);

template <class T> RealOf<T> PTddt(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x);
template <class T>
RealOf<T> PTidt(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> reset);
template <class T>
RealOf<T> PTidtmod(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> modulus,
                   RealOf<T> offset);
template <class T> RealOf<T> PTdelay(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x, RealOf<T> delay);
template <class T> RealOf<T> PTfra(ExprState<T>& g, RealOf<T> x);
template <class T> RealOf<T> PTidtIsIC(ExprState<T>& g, RealOf<T> reset);
template <class T> RealOf<T> PTddtDer(ExprState<T>& g);
template <class T> RealOf<T> PTidtDer(ExprState<T>& g);
template <class T> RealOf<T> PTddelay(ExprState<T>& g, RealOf<T> x, RealOf<T> delay);
template <class T> RealOf<T> PTsmallsig(ExprState<T>& g);

} // namespace tarvex
