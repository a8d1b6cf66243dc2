// Initial conditions of a job: the node values of .nodeset and .ic cards go into
// the right-hand side (where the first load of the analysis overwrites them) and
// get their diagonal elements now, before the matrix is ordered; with "uic" the
// devices set their own initial state.
#include "engine/analysis/initial_conditions.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>

namespace tarvex {

namespace {

// A node known only from its .ic or .nodeset card gets its first matrix element
// here, which can grow the matrix past the vectors sized at set-up: they grow
// with it, keeping their values, so that its value has a slot to go to.
template <class T> void CoverMatrix(CKTcircuit<T>* ckt) {
    const std::size_t n = static_cast<std::size_t>(ckt->matrix->ExtSize) + 1;
    if (ckt->rhs.size() >= n) return;
    ckt->rhs.resize(n);
    ckt->CKTrhsOld.resize(n);
    ckt->CKTirhs.resize(n);
    ckt->CKTirhsOld.resize(n);
}

} // namespace

template <class T> void CKTic(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    MatrixFrame<T>& matrix = *ckt->matrix;
    const std::size_t count = std::min<std::size_t>(ckt->rhs.size(), static_cast<std::size_t>(matrix.Size) + 1);
    std::fill(ckt->rhs.begin(), ckt->rhs.begin() + static_cast<std::ptrdiff_t>(count), R(0));

    for (CKTnode<T>& node : ckt->CKTnodes) {
        const auto n = static_cast<std::int32_t>(node.number);
        if (node.flags & kNodeNodesetGiven) {
            node.diag = spGetElement(matrix, n, n);
            CoverMatrix(ckt);
            ckt->CKToptFlags |= 0x10;
            ckt->rhs[node.number] = node.nodeset;
        }
        if (node.flags & kNodeIcGiven) {
            if (!node.diag) node.diag = spGetElement(matrix, n, n);
            CoverMatrix(ckt);
            ckt->rhs[node.number] = node.ic;
        }
    }

    if (!(ckt->mode & MODEUIC)) return;
    const auto& table = DeviceDescriptorTable<T>();
    const DeviceTable<T>& devices = CircuitDevices(ckt);
    for (std::size_t type = 0; type < table.size(); ++type) {
        const DeviceDescriptor<T>* descriptor = table[type];
        if (!descriptor || !descriptor->setInitialConditions) continue;
        if (devices.ModelCount(static_cast<std::int32_t>(type)) == 0) continue;
        descriptor->setInitialConditions(ckt);
    }
}

#define TARVEX_INITIAL_CONDITIONS(T) template void CKTic(CKTcircuit<T>*);
TARVEX_INITIAL_CONDITIONS(solver_traits::Binary64T)
TARVEX_INITIAL_CONDITIONS(solver_traits::Binary80T)
#undef TARVEX_INITIAL_CONDITIONS

} // namespace tarvex
