// Stand-in until this device is built: its element cards stop the run with
// an error that names the device as not available.
#include "engine/core/solver_traits.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> void ParseCapacitorCard(CKTcircuit<T>*, ParseTables<T>&, Card* card) {
    RaiseCardReaderUnavailable(L"capacitor (C)", card);
}

template void ParseCapacitorCard(CKTcircuit<solver_traits::Binary64T>*,
                                 ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseCapacitorCard(CKTcircuit<solver_traits::Binary80T>*,
                                 ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex
