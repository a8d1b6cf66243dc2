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
    // One pointer is all the load captures, so the function object keeps it
    // in place and the solve of each frequency allocates nothing.
    struct Request {
        CKTcircuit<T>& circuit;
        NETport<T>& port;
        int excitation;
    } request{circuit, port, excitation};
    const Request* r = &request;
    return NIacIterWithLoad(circuit, std::function<void()>([r] {
                                {
                                    NetSolvingMark mark(*r->circuit.owner);
                                    CKTacLoad(r->circuit);
                                }
                                NetPortTerminations(r->circuit, r->port);
                                if (r->excitation == 1)
                                    NetPortExcitationNorton(r->circuit, r->port);
                                else
                                    NetPortExcitation(r->circuit, r->port);
                            }));
}

#define TARVEX_AC_SOLVE(T)                                                                                   \
    template int NIacIter(CKTcircuit<T>&);                                                                   \
    template int NIacIterNet(CKTcircuit<T>&, NETport<T>&, int);
TARVEX_AC_SOLVE(solver_traits::Binary64T)
TARVEX_AC_SOLVE(solver_traits::Binary80T)
#undef TARVEX_AC_SOLVE

} // namespace tarvex
