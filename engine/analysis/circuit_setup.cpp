// Scaffold: replaced by the circuit set-up.
#include "engine/analysis/circuit_setup.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> void CKTsetup(CKTcircuit<T>*) {
    RaiseTarvexError(L"The circuit set-up is not available in this build.");
}

template void CKTsetup(CKTcircuit<solver_traits::Binary64T>*);
template void CKTsetup(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
