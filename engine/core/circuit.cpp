// Construction and destruction of the circuit of one deck pass.
#include "engine/core/circuit.h"

#include "engine/core/solver_state.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

// Builds and tears down a circuit record. Creation attaches a fresh device table and starting
// values but no matrix; teardown frees the matrix first, then the record, and last clears what the
// owning solver state kept about the circuit. The matrix is a raw pointer, so deleting the record
// without CKTdestroy would leave it allocated.
template <class T> CKTcircuit<T>::CKTcircuit() = default;
template <class T> CKTcircuit<T>::~CKTcircuit() = default;

template <class T> CKTcircuit<T>* CKTcreate() {
    auto* ckt = new CKTcircuit<T>();
    ckt->models = std::make_unique<DeviceTable<T>>();
    ckt->sampleTable.assign(1, typename T::Real(0));
    ckt->sampleCount = 1;
    ckt->matrix = nullptr;
    ckt->order = 1;
    ckt->sourceFactor = 1.0;
    ckt->secondFactor = 1.0;
    // Clears the low eleven bits and keeps the upper five: 0xFFFF would become 0xF800.
    ckt->circuitFlags &= static_cast<std::uint16_t>(~0x7FFu);
    return ckt;
}

template <class T> void CKTdestroy(CKTcircuit<T>* ckt) {
    if (!ckt) return;
    // Read before the delete, because the owner's lists are cleared after the record is gone.
    SolverGlobals<T>* owner = ckt->owner;
    if (ckt->matrix) spDestroy(ckt->matrix);
    ckt->matrix = nullptr;
    ckt->CKTnodes.clear();
    delete ckt; // the device store goes last, after every other member
    if (owner) {
        owner->circuitNames.clear();
        // The stamps point into the matrix that went with the circuit.
        owner->FloatingNodeStamps.clear();
    }
}

template <class T> std::uint32_t DeviceNodeCount(std::int32_t type) {
    const auto& table = DeviceDescriptorTable<T>();
    // An index outside the table, negative ones included, counts as a device without nodes.
    if (type < 0 || static_cast<std::size_t>(type) >= table.size()) return 0;
    return table[static_cast<std::size_t>(type)]->terminalCount;
}

// The templates are defined in this source file, so a further scalar type links only after it is
// added here.
#define TARVEX_CIRCUIT(T)                                                                                    \
    template struct CKTcircuit<T>;                                                                           \
    template CKTcircuit<T>* CKTcreate<T>();                                                                  \
    template void CKTdestroy(CKTcircuit<T>*);                                                                \
    template std::uint32_t DeviceNodeCount<T>(std::int32_t);
TARVEX_CIRCUIT(solver_traits::Binary64T)
TARVEX_CIRCUIT(solver_traits::Binary80T)

} // namespace tarvex
