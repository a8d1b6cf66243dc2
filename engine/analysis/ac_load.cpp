// The complex small-signal load: both right-hand sides and the matrix start from
// zero, every device type with an AC stamp adds it at the present CKTomega, and
// the node shunts come last so that they sit on top of the device stamps. Within
// a sweep, the real parts of the leading types whose real parts do not change with
// the frequency are kept from an earlier point instead of being added again.
#include "engine/analysis/ac_load.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/node_table.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>

namespace tarvex {

namespace {

// The matrix's real parts once the held gathers have loaded, for the next points.
template <class T> void KeepHeldReals(RegistryState<T>& g, const MatrixFrame<T>& matrix) {
    const auto count = static_cast<std::size_t>(matrix.SortedElementCount);
    g.acHeldReals.resize(count);
    for (std::size_t i = 0; i < count; ++i) g.acHeldReals[i] = matrix.SortedElements[i]->Real;
    g.acHeldEpoch = ConstantLoadEpoch();
}

} // namespace

template <class T> int CKTacLoad(CKTcircuit<T>& circuit) {
    using R = RealOf<T>;
    RegistryState<T>& g = CircuitSolverState(&circuit);
    MatrixFrame<T>* matrix = circuit.matrix;
    const std::size_t size = matrix ? static_cast<std::size_t>(std::max(matrix->Size, 0)) + 1 : 0;
    std::fill_n(circuit.rhs.begin(), std::min(size, circuit.rhs.size()), R(0));
    std::fill_n(circuit.CKTirhs.begin(), std::min(size, circuit.CKTirhs.size()), R(0));
    if (!matrix) return 0;

    // A two-port load leaves its terminations out, which the sweep's records do not.
    const bool swept = g.acSweepLoads.size() == g.allDeviceGathers.size() && !circuit.owner->netSolving;
    // The leading gathers whose real parts hold start from the real parts they
    // left at an earlier point of the sweep, while the elements are the same, and
    // add their imaginary parts alone; the sums come out as a full load's.
    const std::size_t held = swept ? g.acHeldGathers : 0;
    bool kept = false;
    if (held != 0) {
        if (matrix->SortedElementCount == 0) spSortElements(*matrix); // the epoch is read after
        kept = g.acHeldEpoch == ConstantLoadEpoch() &&
               g.acHeldReals.size() == static_cast<std::size_t>(matrix->SortedElementCount);
    }
    spPartitionElementsOnto(g, matrix, kept ? g.acHeldReals.data() : nullptr);

    const auto& table = DeviceDescriptorTable<T>();
    for (std::size_t k = 0; k < g.allDeviceGathers.size(); ++k) {
        if (k == held && held != 0 && !kept) KeepHeldReals(g, *matrix);
        const DeviceGather<T>& group = g.allDeviceGathers[k];
        auto* acLoad = table[static_cast<std::size_t>(group.type)]->acLoad;
        if (!acLoad) continue;
        if (swept && g.acSweepLoads[k]) {
            if (kept && k < held)
                g.acSweepLoads[k]->LoadImaginary(circuit);
            else
                g.acSweepLoads[k]->Load(circuit);
            continue;
        }
        for (const DevicePair& pair : group.pairs) acLoad(pair.model, pair.instance, &circuit);
    }
    if (held == g.allDeviceGathers.size() && held != 0 && !kept) KeepHeldReals(g, *matrix);
    NodeShuntAcLoad(&circuit);
    CKTgshuntLoad(&circuit);
    return 0;
}

template <class T> bool AcLoadsMayRunAhead(CKTcircuit<T>& circuit) {
    RegistryState<T>& g = CircuitSolverState(&circuit);
    if (g.acSweepLoads.size() != g.allDeviceGathers.size()) return false;
    const auto& table = DeviceDescriptorTable<T>();
    for (std::size_t k = 0; k < g.allDeviceGathers.size(); ++k) {
        const std::int32_t type = g.allDeviceGathers[k].type;
        if (!table[static_cast<std::size_t>(type)]->acLoad || g.acSweepLoads[k]) continue;
        if (type != kVoltageSourceType && type != kCurrentSourceType) return false;
    }
    return true;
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
    // Gathers that load nothing do not end the held ones.
    std::size_t held = 0, k = 0;
    for (; k < g.allDeviceGathers.size(); ++k) {
        if (!table[static_cast<std::size_t>(g.allDeviceGathers[k].type)]->acLoad) continue;
        if (!g.acSweepLoads[k] || !g.acSweepLoads[k]->realPartsHold) break;
        held = k + 1;
    }
    g.acHeldGathers = held;
    g.acHeldReals.clear();
}

template <class T> AcSweepScope<T>::~AcSweepScope() {
    RegistryState<T>& g = CircuitSolverState(&m_circuit);
    g.acSweepLoads.clear();
    g.acHeldGathers = 0;
    g.acHeldReals.clear();
}

template int CKTacLoad(CKTcircuit<solver_traits::Binary64T>&);
template int CKTacLoad(CKTcircuit<solver_traits::Binary80T>&);
template bool AcLoadsMayRunAhead(CKTcircuit<solver_traits::Binary64T>&);
template bool AcLoadsMayRunAhead(CKTcircuit<solver_traits::Binary80T>&);
template class AcSweepScope<solver_traits::Binary64T>;
template class AcSweepScope<solver_traits::Binary80T>;

} // namespace tarvex
