// .net two-port analysis. Not built yet: no port or result records exist, so the
// reset has nothing to clear, and no port can reach the terminations or excitations.
#include "engine/analysis/net_analysis.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void NETreset(SolverGlobals<T>&) {}

template <class T> void NetPortTerminations(CKTcircuit<T>&, NETport<T>&) {
    RaiseTarvexError(L"The .net two-port analysis is not available in this build.");
}

template <class T> void NetPortExcitation(CKTcircuit<T>&, NETport<T>&) {
    RaiseTarvexError(L"The .net two-port analysis is not available in this build.");
}

template <class T> void NetPortExcitationNorton(CKTcircuit<T>&, NETport<T>&) {
    RaiseTarvexError(L"The .net two-port analysis is not available in this build.");
}

#define TARVEX_NET_ANALYSIS(T)                                                                               \
    template void NETreset(SolverGlobals<T>&);                                                               \
    template void NetPortTerminations(CKTcircuit<T>&, NETport<T>&);                                          \
    template void NetPortExcitation(CKTcircuit<T>&, NETport<T>&);                                            \
    template void NetPortExcitationNorton(CKTcircuit<T>&, NETport<T>&);
TARVEX_NET_ANALYSIS(solver_traits::Binary64T)
TARVEX_NET_ANALYSIS(solver_traits::Binary80T)

} // namespace tarvex
