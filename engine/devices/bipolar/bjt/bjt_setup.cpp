// Bipolar transistor set-up: model defaults and checks, the substrate
// connection, internal nodes, matrix elements and 27 state entries per enabled
// instance; initial conditions from the node voltages; the substrate-current query.
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

template <class T> BJTmodelVector<T>& BJTmodels(CKTcircuit<T>* circuit) {
    return *static_cast<BJTmodelVector<T>*>(CircuitDevices(circuit).ModelVector(kBjtType));
}

#define TARVEX_BJT_SETUP(T) template BJTmodelVector<T>& BJTmodels<T>(CKTcircuit<T>*);
TARVEX_BJT_SETUP(solver_traits::Binary64T)
TARVEX_BJT_SETUP(solver_traits::Binary80T)
#undef TARVEX_BJT_SETUP

} // namespace tarvex
