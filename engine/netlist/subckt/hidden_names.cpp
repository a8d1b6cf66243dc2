// The hidden-name set of the run.
#include "engine/netlist/subckt/hidden_names.h"

#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Works on one set of names in the shared run state: adding skips empty text, look-up builds a
// temporary string as its key, clearing empties the set.
void AddToHiddenList(SolverGlobalsCommon& g, std::wstring_view name) {
    if (!name.empty()) g.hiddenNames.emplace(name);
}

bool IsInHiddenList(const SolverGlobalsCommon& g, std::wstring_view name) {
    return g.hiddenNames.find(std::wstring(name)) != g.hiddenNames.end();
}

void ClearHiddenList(SolverGlobalsCommon& g) {
    g.hiddenNames.clear();
}

} // namespace tarvex
