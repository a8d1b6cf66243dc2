// Stand-in until the state-machine device is built: a ".mach" block stops the
// run with an error that names the device as not available.
#include "engine/core/solver_traits.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> Card* ParseMachineBlock(CKTcircuit<T>*, ParseTables<T>&, Card* card) {
    RaiseCardReaderUnavailable(L"state machine (.mach)", card);
}

template Card* ParseMachineBlock(CKTcircuit<solver_traits::Binary64T>*,
                                 ParseTables<solver_traits::Binary64T>&, Card*);
template Card* ParseMachineBlock(CKTcircuit<solver_traits::Binary80T>*,
                                 ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex
