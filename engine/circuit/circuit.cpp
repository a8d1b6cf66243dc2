// The circuit record of one deck pass (made and destroyed with its device store
// by the registry).
#include "engine/circuit/circuit.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> CKTcircuit<T>::CKTcircuit() = default;
template <class T> CKTcircuit<T>::~CKTcircuit() = default;

#define TARVEX_CIRCUIT(T)                                                                                    \
    template struct CKTcircuit<T>;
TARVEX_CIRCUIT(solver_traits::Binary64T)
TARVEX_CIRCUIT(solver_traits::Binary80T)

} // namespace tarvex
