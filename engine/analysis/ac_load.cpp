// The complex small-signal load: both right-hand sides and the matrix start from
// zero, every gathered device stamps its AC contribution on the calling thread,
// and the node shunt capacitors add jwC last.
#include "engine/analysis/ac_load.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/node_shunts.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>

namespace tarvex {

template <class T> int CKTacLoad(CKTcircuit<T>& circuit) {
    using R = RealOf<T>;
    RegistryState<T>& g = CircuitSolverState(&circuit);
    MatrixFrame<T>* matrix = circuit.matrix;
    if (!matrix) RaiseInternalError(0);
    const std::size_t count = static_cast<std::size_t>(std::max(matrix->ExtSize, 0)) + 1;
    std::fill_n(circuit.rhs.begin(), std::min(count, circuit.rhs.size()), R(0));
    std::fill_n(circuit.CKTirhs.begin(), std::min(count, circuit.CKTirhs.size()), R(0));
    spPartitionElements(g, matrix);

    const auto& table = DeviceDescriptorTable<T>();
    for (const DeviceGather<T>& group : g.allDeviceGathers) {
        const DeviceDescriptor<T>* descriptor = table[static_cast<std::size_t>(group.type)];
        if (!descriptor || !descriptor->acLoad) continue;
        for (const DevicePair& pair : group.pairs)
            descriptor->acLoad(pair.model, pair.instance, &circuit);
    }
    NodeShuntAcLoad(&circuit);
    return 0;
}

template int CKTacLoad(CKTcircuit<solver_traits::Binary64T>&);
template int CKTacLoad(CKTcircuit<solver_traits::Binary80T>&);

} // namespace tarvex
