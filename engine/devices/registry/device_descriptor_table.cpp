// Builds each number type's descriptor table from the 45 accessors, URC first
// and SPECT last, and runs the passes that dispatch through it.
#include "engine/devices/registry/device_descriptor_table.h"

#include "engine/core/circuit_links.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_record_bases.h"

namespace tarvex {

namespace {

template <class T> std::vector<const DeviceDescriptor<T>*> BuildDescriptorTable() {
    std::vector<const DeviceDescriptor<T>*> table;
    table.reserve(kDeviceTypeCount);
#define TARVEX_TABLE_ENTRY(index, Stem) table.push_back(Stem##descriptor<T>());
    TARVEX_DEVICE_TYPES(TARVEX_TABLE_ENTRY)
#undef TARVEX_TABLE_ENTRY
    return table;
}

} // namespace

template <class T> const std::vector<const DeviceDescriptor<T>*>& DeviceDescriptorTable() {
    static const std::vector<const DeviceDescriptor<T>*> table = BuildDescriptorTable<T>();
    return table;
}

template <class T> void CKTaccept(CKTcircuit<T>* circuit) {
    const auto& table = DeviceDescriptorTable<T>();
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t)
        if (auto accept = table[t]->accept) accept(circuit);
}

template <class T>
std::uint32_t DEVcallTypeOp6(CKTcircuit<T>* circuit, GENmodel* model, std::uint32_t id,
                             ParamVariant<T>* value) {
    const auto& table = DeviceDescriptorTable<T>();
    auto setter = table[model->TypeIndex()]->setModelParam;
    if (setter == nullptr) return 5;
    SolverGlobalsCommon& settings = CircuitSolverState(circuit);
    return setter(settings, id, value, model);
}

#define TARVEX_DESCRIPTOR_TABLE(T)                                                                           \
    template const std::vector<const DeviceDescriptor<T>*>& DeviceDescriptorTable<T>();                      \
    template void CKTaccept<T>(CKTcircuit<T>*);                                                              \
    template std::uint32_t DEVcallTypeOp6<T>(CKTcircuit<T>*, GENmodel*, std::uint32_t, ParamVariant<T>*);
TARVEX_DESCRIPTOR_TABLE(solver_traits::Binary64T)
TARVEX_DESCRIPTOR_TABLE(solver_traits::Binary80T)
#undef TARVEX_DESCRIPTOR_TABLE

} // namespace tarvex
