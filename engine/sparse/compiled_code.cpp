// Matrix Compiler code release. The compiler is not built yet, so no code is ever generated.
#include "engine/sparse/compiled_code.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> void spFreeCompiledCode(SolverGlobals<T>&) {}

template void spFreeCompiledCode(SolverGlobals<solver_traits::Binary64T>&);
template void spFreeCompiledCode(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
