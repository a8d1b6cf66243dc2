// The complex small-signal load: both right-hand sides and the matrix start from
// zero, every device type with an AC stamp adds it at the present CKTomega, and
// the node shunts come last so that they sit on top of the device stamps.
#include "engine/analysis/ac_load.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/node_table.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>

namespace tarvex {

template <class T> int CKTacLoad(CKTcircuit<T>& circuit) {
    using R = RealOf<T>;
    RegistryState<T>& g = CircuitSolverState(&circuit);
    MatrixFrame<T>* matrix = circuit.matrix;
    const std::size_t size = matrix ? static_cast<std::size_t>(std::max(matrix->Size, 0)) + 1 : 0;
    std::fill_n(circuit.rhs.begin(), std::min(size, circuit.rhs.size()), R(0));
    std::fill_n(circuit.CKTirhs.begin(), std::min(size, circuit.CKTirhs.size()), R(0));
    if (!matrix) return 0;
    spPartitionElements(g, matrix);

    const auto& table = DeviceDescriptorTable<T>();
    // A two-port load leaves its terminations out, which the sweep's records do not.
    const bool swept = g.acSweepLoads.size() == g.allDeviceGathers.size() && !circuit.owner->netSolving;
    for (std::size_t k = 0; k < g.allDeviceGathers.size(); ++k) {
        const DeviceGather<T>& group = g.allDeviceGathers[k];
        auto* acLoad = table[static_cast<std::size_t>(group.type)]->acLoad;
        if (!acLoad) continue;
        if (swept && g.acSweepLoads[k]) {
            g.acSweepLoads[k]->Load(circuit);
            continue;
        }
        for (const DevicePair& pair : group.pairs) acLoad(pair.model, pair.instance, &circuit);
    }
    NodeShuntAcLoad(&circuit);
    CKTgshuntLoad(&circuit);
    return 0;
}

template <class T> AcSweepScope<T>::AcSweepScope(CKTcircuit<T>& circuit) : m_circuit(circuit) {
    RegistryState<T>& g = CircuitSolverState(&circuit);
    const auto& table = DeviceDescriptorTable<T>();
    g.acSweepLoads.clear();
    g.acSweepLoads.reserve(g.allDeviceGathers.size());
    for (const DeviceGather<T>& group : g.allDeviceGathers) {
        const DeviceDescriptor<T>& type = *table[static_cast<std::size_t>(group.type)];
        g.acSweepLoads.push_back(type.acLoad && type.acSweepLoad ? type.acSweepLoad(group.pairs) : nullptr);
    }
}

template <class T> AcSweepScope<T>::~AcSweepScope() { CircuitSolverState(&m_circuit).acSweepLoads.clear(); }

template int CKTacLoad(CKTcircuit<solver_traits::Binary64T>&);
template int CKTacLoad(CKTcircuit<solver_traits::Binary80T>&);
template class AcSweepScope<solver_traits::Binary64T>;
template class AcSweepScope<solver_traits::Binary80T>;

} // namespace tarvex
