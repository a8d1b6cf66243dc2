// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"

#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/circuit_store.h"

namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T> DIOmodelVector<T>& DIOmodels(CKTcircuit<T>* circuit) {
    return *static_cast<DIOmodelVector<T>*>(CircuitDevices(circuit).ModelVector(kDioType));
}
template <class T> void DIOexpandBidirectional(CKTcircuit<T>*) { NotBuilt(); }
template <class T> void DIOsplitBidirectional(CKTcircuit<T>*, InstanceHandle) { NotBuilt(); }
// No diode instance exists while the card reader stands in, so there is nothing to set up.
template <class T> void DIOsetup(MatrixFrame<T>*, CKTcircuit<T>*, int*) {}
template <class T> void DIOratingsCheck(CKTcircuit<T>*) {}

#define TARVEX_DIO_STANDIN(T) \
    template DIOmodelVector<T>& DIOmodels<T>(CKTcircuit<T>*); \
    template void DIOexpandBidirectional<T>(CKTcircuit<T>*); \
    template void DIOsplitBidirectional<T>(CKTcircuit<T>*, InstanceHandle); \
    template void DIOsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*); \
    template void DIOratingsCheck<T>(CKTcircuit<T>*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
