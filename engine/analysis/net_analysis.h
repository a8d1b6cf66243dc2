// .net two-port analysis entries used by the run reset and by the two-port solve.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <vector>

namespace tarvex {

template <class T> struct NETport;

// Clears the .net port and result records.
template <class T> void NETreset(SolverGlobals<T>& g);

// The names of the two-port results in result order; empty without a .net analysis.
template <class T> void NETresultNames(std::vector<std::wstring>& names, SolverGlobals<T>& g);

// The AC output names: every node but ground, then the two-port result names,
// whose count the circuit keeps.
template <class T> void CKTnamesAC(std::vector<std::wstring>& names, CKTcircuit<T>* circuit);

// Adds the admittances that terminate the record's two ports into the matrix.
template <class T> void NetPortTerminations(CKTcircuit<T>& circuit, NETport<T>& port);
// Excitation kind 0: 1 V at the input (through its branch, or as a Norton current).
template <class T> void NetPortExcitation(CKTcircuit<T>& circuit, NETport<T>& port);
// Excitation kind 1: the Norton current of the port's termination.
template <class T> void NetPortExcitationNorton(CKTcircuit<T>& circuit, NETport<T>& port);

} // namespace tarvex
