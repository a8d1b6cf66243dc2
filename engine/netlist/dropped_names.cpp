// Stand-in until the element-card pass exists: no device is ever dropped yet,
// so the list is empty and holds no name.
#include "engine/netlist/dropped_names.h"

namespace tarvex {

bool NameListContains(const SolverGlobalsCommon&, const wchar_t*, std::size_t) {
    return false;
}

} // namespace tarvex
