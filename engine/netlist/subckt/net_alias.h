// Node aliases given by .nodealias cards, applied to node names by the node-name
// table and the shorted-element check.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

// The final name after the alias table; the name itself when it has no alias.
std::wstring_view ResolveNetAlias(std::wstring_view name, const SolverGlobalsCommon& g);

} // namespace tarvex
