// The circuit with its device store. The circuit floor knows the store only as a
// pointer with a release slot; the store is made and released here.
#include "engine/devices/registry/circuit_store.h"

#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

namespace {

// The delete needs the complete DeviceTable type, which this file includes; code that sees only
// the forward declaration goes through the function pointer instead.
template <class T> void ReleaseDeviceStore(DeviceTable<T>* store) noexcept { delete store; }

} // namespace

template <class T> CKTcircuit<T>* CKTcreate() {
    auto* ckt = new CKTcircuit<T>();
    // Binding the release function to the pointer here lets the circuit's own destruction free the
    // store without knowing its type.
    ckt->models = DeviceStore<T>(new DeviceTable<T>(), DeviceStoreRelease<T>{&ReleaseDeviceStore<T>});
    // One zero sample and a count of 1 are set together, so table and count agree from the start.
    ckt->sampleTable.assign(1, typename T::Real(0));
    ckt->sampleCount = 1;
    ckt->matrix = nullptr;
    ckt->order = 1;
    ckt->sourceFactor = 1.0;
    ckt->secondFactor = 1.0;
    // Clears the low eleven bits and keeps the top five: the mask narrows to 0xF800, so 0xFFFF
    // would become 0xF800.
    ckt->circuitFlags &= static_cast<std::uint16_t>(~0x7FFu);
    return ckt;
}

template <class T> void CKTdestroy(CKTcircuit<T>* ckt) {
    if (!ckt) return;
    // Read before the delete, because the owner's lists are still to be cleared once the circuit's
    // memory is gone.
    CircuitState<T>* owner = ckt->owner;
    if (ckt->matrix) spDestroy(ckt->matrix);
    ckt->matrix = nullptr;
    ckt->CKTnodes.clear();
    delete ckt; // the device store goes last, after every other member
    if (owner) {
        // The current-circuit pointer is reset only if it names this circuit, while the name list
        // and stamps are emptied whichever circuit is current.
        if (owner->currentCircuit == ckt) owner->currentCircuit = nullptr;
        owner->circuitNames.clear();
        // The stamps point into the matrix that went with the circuit.
        owner->FloatingNodeStamps.clear();
    }
}

template <class T> DeviceTable<T>& CircuitDevices(CKTcircuit<T>* circuit) {
    if (!circuit || !circuit->models) RaiseInternalError(0);
    return *circuit->models;
}

template <class T> RegistryState<T>& CircuitSolverState(CKTcircuit<T>* circuit) {
    if (!circuit || !circuit->owner) RaiseInternalError(0);
    // The downcast is unchecked: the owner must really be a RegistryState of the same number type.
    return static_cast<RegistryState<T>&>(*circuit->owner);
}

// A circuit without a store answers 0, the same as an unknown name, whereas CircuitDevices raises
// an error. The circuit pointer itself must not be null.
template <class T> int CKTfndBranch(CKTcircuit<T>* ckt, std::wstring_view name) {
    if (!ckt->models) return 0;
    return static_cast<int>(FindBranchEquation(*ckt->models, ckt, name.data(), name.size()));
}

template <class T> std::uint32_t DeviceNodeCount(std::int32_t type) {
    const auto& table = DeviceDescriptorTable<T>();
    // The sign is tested first because the cast would turn -1 into a huge index. With a table of 3
    // entries, types 0 to 2 pass.
    if (type < 0 || static_cast<std::size_t>(type) >= table.size()) return 0;
    return table[static_cast<std::size_t>(type)]->terminalCount;
}

template <class T> bool DeviceCountsOwnNodes(std::int32_t type) {
    const auto& table = DeviceDescriptorTable<T>();
    return type >= 0 && static_cast<std::size_t>(type) < table.size() &&
           table[static_cast<std::size_t>(type)]->instanceTerminalCount != nullptr;
}

template <class T> std::uint32_t InstanceNodeCount(std::int32_t type, const GENinstance& instance) {
    // An out-of-range type also takes this branch and yields 0, so the index below is always
    // valid. A type with the slot asks the instance: a line of 3 conductors gives 6.
    if (!DeviceCountsOwnNodes<T>(type)) return DeviceNodeCount<T>(type);
    return DeviceDescriptorTable<T>()[static_cast<std::size_t>(type)]->instanceTerminalCount(&instance);
}

// The template bodies are visible only in this file, so a function added to the header needs a
// line here to link.
#define TARVEX_CIRCUIT_STORE(T)                                                                              \
    template CKTcircuit<T>* CKTcreate<T>();                                                                  \
    template void CKTdestroy(CKTcircuit<T>*);                                                                \
    template DeviceTable<T>& CircuitDevices(CKTcircuit<T>*);                                                 \
    template RegistryState<T>& CircuitSolverState(CKTcircuit<T>*);                                           \
    template int CKTfndBranch(CKTcircuit<T>*, std::wstring_view);                                            \
    template std::uint32_t DeviceNodeCount<T>(std::int32_t);                                                 \
    template bool DeviceCountsOwnNodes<T>(std::int32_t);                                                     \
    template std::uint32_t InstanceNodeCount<T>(std::int32_t, const GENinstance&);
TARVEX_CIRCUIT_STORE(solver_traits::Binary64T)
TARVEX_CIRCUIT_STORE(solver_traits::Binary80T)
#undef TARVEX_CIRCUIT_STORE

} // namespace tarvex
