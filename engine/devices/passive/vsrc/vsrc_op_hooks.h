// What the operating point asks of the voltage sources.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// True when some voltage source stamps a nonzero value at the operating point of
// the circuit's present mode with every node voltage zero: its DC value, or its
// waveform at time 0 where the load takes the waveform (no DC value given, or the
// transient's operating point), or nothing during the start-up ramp's first
// instant. Sources with a multiplier of 0 stamp nothing.
template <class T> bool VSRCnonzeroAtOp(CKTcircuit<T>* circuit);

} // namespace tarvex
