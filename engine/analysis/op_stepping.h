// The middle strategies of the operating point, tried after the direct Newton
// iteration: Gmin stepping (a conductance on every diagonal element, lowered
// step by step to zero) and source stepping (the sources raised from 0 to full
// value, with either of two methods and, when the first fails, once more with
// the other). Both are sections of CKTop and work on what one call of it keeps.
#pragma once

#include "engine/analysis/operating_point.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {

class CircuitCommonState;

// What one call of CKTop keeps from its start to its end: the caller's status
// text and bypass, the iteration limit (doubled by the later stages) and the two
// modes of its solves.
template <class T> struct OperatingPointCall {
    CKTcircuit<T>* ckt;
    SolverGlobals<T>& g;
    StatusProducer savedProducer;
    std::int32_t savedBypass;
    unsigned iterations;
    unsigned firstMode;
    unsigned continueMode;
};

// A stepping stage did not find the operating point: CKTop goes on to its next stage.
inline constexpr int kOpNextStage = -1;

// Gmin stepping. 0: found (CKTop's end has run); 12: halted (likewise);
// kOpNextStage: failed or skipped, source stepping follows.
template <class T> int GminStepping(OperatingPointCall<T>& call);

// Source stepping, one or two passes. 0: found; 12: halted (CKTop's end has run
// for both); kOpNextStage: the pseudo-transient follows.
template <class T> int SourceStepping(OperatingPointCall<T>& call);

// The device Gmin at source factor f under source-stepping method 0: opGmin to
// the power (1 + f)/2, from sqrt(opGmin) at f <= 0 to opGmin at f >= 1,
// log-linear between; 0 when opGmin <= 0.
double GminInterpolate(const CircuitCommonState& g, double f);

// The status texts of the two stages.
std::wstring GminSteppingStatusText(const CircuitCommonState& g);
std::wstring SourceSteppingStatusText(const CircuitCommonState& g);

} // namespace tarvex
