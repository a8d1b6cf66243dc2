// Node aliases. The .nodealias cards are not read into a table yet, so every
// name resolves to itself.
#include "engine/netlist/subckt/net_alias.h"

namespace tarvex {

std::wstring_view ResolveNetAlias(std::wstring_view name, const SolverGlobalsCommon&) {
    return name;
}

} // namespace tarvex
