// .net two-port analysis. Not built yet: no port or result records exist, so the
// reset has nothing to clear, there are no result names, and no port can reach the
// terminations or excitations.
#include "engine/analysis/net_analysis.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_shunts.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <iterator>

namespace tarvex {

template <class T> void NETreset(SolverGlobals<T>&) {}

template <class T> void NETresultNames(std::vector<std::wstring>& names, SolverGlobals<T>&) { names.clear(); }

template <class T> void CKTnamesAC(std::vector<std::wstring>& names, CKTcircuit<T>* circuit) {
    std::vector<std::wstring> results;
    NETresultNames(results, OwnerOf(circuit));
    circuit->netVectorCount = static_cast<std::uint32_t>(results.size());
    CKTnames(names, circuit);
    names.insert(names.end(), std::make_move_iterator(results.begin()), std::make_move_iterator(results.end()));
}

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
    template void NETresultNames(std::vector<std::wstring>&, SolverGlobals<T>&);                             \
    template void CKTnamesAC(std::vector<std::wstring>&, CKTcircuit<T>*);                                    \
    template void NetPortTerminations(CKTcircuit<T>&, NETport<T>&);                                          \
    template void NetPortExcitation(CKTcircuit<T>&, NETport<T>&);                                            \
    template void NetPortExcitationNorton(CKTcircuit<T>&, NETport<T>&);
TARVEX_NET_ANALYSIS(solver_traits::Binary64T)
TARVEX_NET_ANALYSIS(solver_traits::Binary80T)

} // namespace tarvex
