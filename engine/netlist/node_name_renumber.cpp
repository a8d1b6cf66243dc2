// Renumbering of instance terminals for a new frame of reference.
#include "engine/netlist/node_name_table.h"

#include "engine/core/circuit.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> void CKTrenumberReference(CKTcircuit<T>*) {}

template void CKTrenumberReference(CKTcircuit<solver_traits::Binary64T>*);
template void CKTrenumberReference(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
