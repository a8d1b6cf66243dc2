// Release of the Matrix Compiler's generated code.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

// Releases the generated code (executable mapping and bookkeeping).
template <class T> void spFreeCompiledCode(SolverGlobals<T>& g);

} // namespace tarvex
