// The complex solve of one AC point with the AC load, and with the two-port
// terminations and excitation of a .net statement.
#include "engine/analysis/ac_solve.h"

#include "engine/analysis/ac_load.h"
#include "engine/analysis/net_analysis.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

// Sets the two-port load mark for the duration of one load, also when it throws.
class NetSolvingMark {
public:
    explicit NetSolvingMark(CircuitCommonState& g) : m_g(g) { m_g.netSolving = 1; }
    ~NetSolvingMark() { m_g.netSolving = 0; }
    NetSolvingMark(const NetSolvingMark&) = delete;
    NetSolvingMark& operator=(const NetSolvingMark&) = delete;

private:
    CircuitCommonState& m_g;
};

} // namespace

template <class T> int NIacIter(CKTcircuit<T>& circuit) {
    return NIacIterWithLoad(circuit, std::function<void()>([&circuit] { CKTacLoad(circuit); }));
}

template <class T> int NIacIterNet(CKTcircuit<T>& circuit, NETport<T>& port, int excitation) {
    return NIacIterWithLoad(circuit, std::function<void()>([&circuit, &port, excitation] {
                                {
                                    NetSolvingMark mark(*circuit.owner);
                                    CKTacLoad(circuit);
                                }
                                NetPortTerminations(circuit, port);
                                if (excitation == 1)
                                    NetPortExcitationNorton(circuit, port);
                                else
                                    NetPortExcitation(circuit, port);
                            }));
}

#define TARVEX_AC_SOLVE(T)                                                                                   \
    template int NIacIter(CKTcircuit<T>&);                                                                   \
    template int NIacIterNet(CKTcircuit<T>&, NETport<T>&, int);
TARVEX_AC_SOLVE(solver_traits::Binary64T)
TARVEX_AC_SOLVE(solver_traits::Binary80T)
#undef TARVEX_AC_SOLVE

} // namespace tarvex
