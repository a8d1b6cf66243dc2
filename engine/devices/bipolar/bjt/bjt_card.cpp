// Stand-in until the bipolar transistor is built: its element cards stop the
// run with an error that names the device as not available.
#include "engine/core/solver_traits.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> void ParseBjtCard(CKTcircuit<T>*, ParseTables<T>&, Card* card, CKTnode<T>*) {
    RaiseCardReaderUnavailable(L"bipolar transistor (Q)", card);
}

template void ParseBjtCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*, CKTnode<solver_traits::Binary64T>*);
template void ParseBjtCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*, CKTnode<solver_traits::Binary80T>*);

} // namespace tarvex
