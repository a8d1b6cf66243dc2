// The hierarchical output names of a FET's noise sources.
#include "engine/devices/scaffold/fet_noise.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

// Appends one name to the namelist for each suffix, in suffix order: the suffix is joined to the
// instance name and the result goes through LookupHierName. A count of zero appends nothing.
template <class T>
void FetNoiseHierNames(CKTcircuit<T>* circuit, Ndata* data, const std::wstring& name,
                       const wchar_t* const* suffixes, std::size_t count) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (std::size_t k = 0; k < count; ++k)
        data->namelist.push_back(LookupHierName(g, L"", name + suffixes[k]));
}

#define TARVEX_FET_NOISE(T)                                                                                  \
    template void FetNoiseHierNames<T>(CKTcircuit<T>*, Ndata*, const std::wstring&, const wchar_t* const*,   \
                                       std::size_t);
// The template's body is in this source file, so callers elsewhere link against these two
// instantiations.
TARVEX_FET_NOISE(solver_traits::Binary64T)
TARVEX_FET_NOISE(solver_traits::Binary80T)
#undef TARVEX_FET_NOISE

} // namespace tarvex
