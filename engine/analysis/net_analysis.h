// .net two-port analysis: the statements recorded while the cards are read,
// their ports resolved at the circuit's set-up for an AC analysis, and the
// scattering, impedance, admittance and hybrid parameters solved at every AC
// frequency before the ordinary solve of that frequency.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> struct MatrixFrame;

// One .net statement: the input source and the output (a node pair, or a
// resistor), with the reference impedances (0: not given), the ports resolved
// at set-up and the results of the last frequency.
template <class T> struct NETport {
    using Real = typename T::Real;
    using Complex = std::complex<double>;

    std::wstring NETname;       // input source as written ("v..." or "i...")
    std::wstring NEToutPosName; // output node
    std::wstring NEToutNegName; // output reference node ("0" when the card gives none)
    std::wstring NEToutResName; // output resistor
    double NETrin = 0;
    double NETrout = 0;
    std::uint32_t NETinBranch = 0; // branch of a voltage source driven through it; 0 otherwise
    std::uint32_t NETinPos = 0;
    std::uint32_t NETinNeg = 0;
    std::uint32_t NEToutPos = 0;
    std::uint32_t NEToutNeg = 0;
    InstanceHandle NEToutResHandle = kNoInstance;
    // (outPos, outPos), (outPos, outNeg), (outNeg, outPos), (outNeg, outNeg).
    std::array<Real*, 4> NEToutElements{};
    Real* NETinBranchElement = nullptr; // (inBranch, inBranch)
    // (inPos, inPos), (inPos, inNeg), (inNeg, inPos), (inNeg, inNeg).
    std::array<Real*, 4> NETinElements{};
    Complex S11, S12, S21, S22;
    Complex Z11, Z12, Z21, Z22;
    Complex Y11, Y12, Y21, Y22;
    Complex H11, H12, H21, H22;
    Complex Zin, Zout, Yin, Yout;

    // Set once the set-up has fetched the port's matrix elements; a record of a
    // circuit set up for another analysis stays unresolved and is never solved.
    bool NETresolved = false;
    bool NEThasOutput = false;
    // Conductances of the terminations at the frequency being solved.
    double NETgin = 0;
    double NETgout = 0;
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

// Resolves every record's ports: node numbers, the output resistor, the input
// source's branch or series resistance, the matrix elements, the default
// reference impedances. Raises on an unknown resistor or source.
template <class T> void NETsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit);

// The names of the two-port results in result order (20 per two-port record,
// 3 per one-port record); empty without a resolved .net record.
template <class T> void NETresultNames(std::vector<std::wstring>& names, SolverGlobals<T>& g);
// The results of the last NetAnalysisSolve in the order of NETresultNames.
template <class T> void NETresultValues(std::vector<std::complex<double>>& values, SolverGlobals<T>& g);

// The AC output names: every node but ground, then the two-port result names,
// whose count the circuit keeps.
template <class T> void CKTnamesAC(std::vector<std::wstring>& names, CKTcircuit<T>* circuit);

// Solves every resolved record at the circuit's present CKTomega; the ordinary
// AC solve of the frequency comes after it. Raises "Trouble solving matrix for .net".
template <class T> void NetAnalysisSolve(CKTcircuit<T>* circuit);
// One port's solve: port 0 driven from the input, 1 from the output, both
// terminated. Returns 0 or the matrix error code.
template <class T> int NETportSolve(CKTcircuit<T>& circuit, NETport<T>& port, int which);

// Adds the admittances that terminate the record's two ports into the matrix.
template <class T> void NetPortTerminations(CKTcircuit<T>& circuit, NETport<T>& port);
// Excitation of port 0: 1 V at the input (through its branch, or as a Norton current).
template <class T> void NetPortExcitation(CKTcircuit<T>& circuit, NETport<T>& port);
// Excitation of port 1: the Norton current of 1 V behind the output termination.
template <class T> void NetPortExcitationNorton(CKTcircuit<T>& circuit, NETport<T>& port);

// |x + iy| without overflow: m sqrt(1 + (s/m)^2), m the larger and s the
// smaller magnitude.
double ScaledHypot(double x, double y);
// Solves a x = b in place (b becomes x) for a 4 x 4 complex system by Gaussian
// elimination with scaled partial pivoting. A singular system is not detected:
// its solution holds infinities or NaN.
void ComplexSolve4(std::complex<double> (&a)[4][4], std::complex<double> (&b)[4]);

} // namespace tarvex
