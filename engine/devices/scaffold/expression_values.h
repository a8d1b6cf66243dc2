// The value of a device's own expression at the last iteration's solution:
// node voltages and branch currents from the solution, device quantities,
// "time" (the given time) and "temp" (the circuit temperature in Celsius).
// Another name raises "<owner>: Unknown quantity in expression: <name>" with
// the owner's display name; another kind of variable raises the internal
// error `internalError`. Nothing is allocated for up to 32 variables.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

template <class T> struct CompiledExpression;

template <class T>
RealOf<T> EvaluateDeviceExpression(const CompiledExpression<T>& expression, CKTcircuit<T>* circuit,
                                   RealOf<T> time, std::wstring_view owner, int internalError);

// Binds the values of the expression's variables at the last solution into
// its tree (the same rules, "time" the given time), leaving "freq" for the
// noise analysis; another kind of variable raises internal error 999.
template <class T>
void BindDeviceNoiseExpression(CompiledExpression<T>& expression, CKTcircuit<T>* circuit, RealOf<T> time,
                               std::wstring_view owner);
// The value of a bound expression at the frequency.
template <class T>
RealOf<T> EvaluateDeviceNoiseExpression(CompiledExpression<T>& expression, CKTcircuit<T>* circuit, double freq);

} // namespace tarvex
