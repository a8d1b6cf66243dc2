// .net two-port analysis entries used by the run reset and by the two-port solve.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// One .net statement: the input source and the output (a node pair, or a
// resistor), with the reference impedances (0: not given).
template <class T> struct NETport {
    std::wstring NETname;       // input source as written ("v..." or "i...")
    std::wstring NEToutPosName; // output node
    std::wstring NEToutNegName; // output reference node ("0" when the card gives none)
    std::wstring NEToutResName; // output resistor
    double NETrin = 0;
    double NETrout = 0;
};

// The run's .net records in card order (an empty list before the first).
template <class T> std::vector<NETport<T>>& NETports(SolverGlobals<T>& g);

// Records one .net statement. A source name that is empty or begins with
// neither 'v' nor 'i' adds nothing; a name given twice raises
// "Duplicate .net source name: {:s}".
template <class T>
void NETaddStatement(std::wstring_view source, std::wstring_view outPos, std::wstring_view outNeg,
                     std::wstring_view outRes, SolverGlobals<T>& g, double rin, double rout);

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
