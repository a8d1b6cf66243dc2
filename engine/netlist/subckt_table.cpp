// Subcircuit definition table. Subcircuit expansion is not built yet, so the table is always empty.
#include "engine/netlist/subckt_table.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

void ClearSubcktTable(SolverGlobalsCommon&) {}

} // namespace tarvex
