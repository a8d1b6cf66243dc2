// Scaffold: the matrix, the device set-ups and the branch check; replaced by the
// full circuit set-up.
#include "engine/analysis/circuit_setup.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_topology_checks.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void CKTsetup(CKTcircuit<T>* ckt) {
    if (!ckt->matrix) CreateCircuitMatrix(*ckt);
    OwnerOf(ckt).sourceBranches.clear();
    int stateCount = 0;
    for (const DeviceDescriptor<T>* d : DeviceDescriptorTable<T>())
        if (d && d->setup) d->setup(ckt->matrix, ckt, &stateCount);
    TopologyCheck(ckt);
}

template void CKTsetup(CKTcircuit<solver_traits::Binary64T>*);
template void CKTsetup(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
