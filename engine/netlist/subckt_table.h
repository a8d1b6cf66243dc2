// Table of subcircuit definitions of the current step.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

// Empties the subcircuit definition table.
void ClearSubcktTable(SolverGlobalsCommon& g);

} // namespace tarvex
