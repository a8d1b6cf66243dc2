// .net two-port analysis. The statements are recorded as the cards are read;
// the analysis itself is not built yet: there are no result names, and no port
// can reach the terminations or excitations.
#include "engine/analysis/net_analysis.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <iterator>

namespace tarvex {

template <class T> std::vector<NETport<T>>& NETports(SolverGlobals<T>& g) {
    if (!g.netPorts) g.netPorts = std::make_shared<std::vector<NETport<T>>>();
    return *static_cast<std::vector<NETport<T>>*>(g.netPorts.get());
}

template <class T>
void NETaddStatement(std::wstring_view source, std::wstring_view outPos, std::wstring_view outNeg,
                     std::wstring_view outRes, SolverGlobals<T>& g, double rin, double rout) {
    if (source.empty() || (source[0] != L'v' && source[0] != L'i')) return;
    std::vector<NETport<T>>& ports = NETports(g);
    for (const NETport<T>& p : ports) {
        if (p.NETname != source) continue;
        std::wstring shown;
        HierVarNameCap(shown, source);
        RaiseTarvexErrorStr(L"Duplicate .net source name: {:s}", shown);
    }
    NETport<T>& p = ports.emplace_back();
    p.NETname.assign(source);
    p.NEToutPosName.assign(outPos);
    p.NEToutNegName.assign(outNeg);
    p.NEToutResName.assign(outRes);
    p.NETrin = rin;
    p.NETrout = rout;
}

// Releases the list with its storage.
template <class T> void NETreset(SolverGlobals<T>& g) {
    g.netPorts.reset();
}

template <class T> void NETresultNames(std::vector<std::wstring>& names, SolverGlobals<T>&) {
    names.clear();
}

template <class T> void CKTnamesAC(std::vector<std::wstring>& names, CKTcircuit<T>* circuit) {
    std::vector<std::wstring> results;
    NETresultNames(results, OwnerOf(circuit));
    circuit->netVectorCount = static_cast<std::uint32_t>(results.size());
    CKTnames(names, circuit);
    names.insert(names.end(), std::make_move_iterator(results.begin()),
                 std::make_move_iterator(results.end()));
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
    template std::vector<NETport<T>>& NETports(SolverGlobals<T>&);                                           \
    template void NETaddStatement(std::wstring_view, std::wstring_view, std::wstring_view,                   \
                                  std::wstring_view, SolverGlobals<T>&, double, double);                     \
    template void NETreset(SolverGlobals<T>&);                                                               \
    template void NETresultNames(std::vector<std::wstring>&, SolverGlobals<T>&);                             \
    template void CKTnamesAC(std::vector<std::wstring>&, CKTcircuit<T>*);                                    \
    template void NetPortTerminations(CKTcircuit<T>&, NETport<T>&);                                          \
    template void NetPortExcitation(CKTcircuit<T>&, NETport<T>&);                                            \
    template void NetPortExcitationNorton(CKTcircuit<T>&, NETport<T>&);
TARVEX_NET_ANALYSIS(solver_traits::Binary64T)
TARVEX_NET_ANALYSIS(solver_traits::Binary80T)

} // namespace tarvex
