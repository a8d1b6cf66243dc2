// The .param values each .step pass ran with, kept for the measurements that
// are evaluated after the last pass.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <vector>

namespace tarvex {

// Appends to measParamTables a copy of the table followed by an entry "temp"
// holding the pass's temperature (degrees Celsius).
void ParamTableWithTemp(const std::vector<ParamTableElement>& table, SolverGlobalsCommon& common,
                        double temp);

} // namespace tarvex
