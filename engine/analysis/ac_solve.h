// The complex solve of one AC point: with the AC load of every device, and with
// the terminations and excitation of a two-port statement added to it.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

template <class T> struct NETport;

// One AC point with the AC load of every device (see NIacIterWithLoad).
template <class T> int NIacIter(CKTcircuit<T>& circuit);
// The same for the two-port analysis: the load is followed by the port's
// terminations and its excitation of kind 0 or 1.
template <class T> int NIacIterNet(CKTcircuit<T>& circuit, NETport<T>& port, int excitation);

} // namespace tarvex
