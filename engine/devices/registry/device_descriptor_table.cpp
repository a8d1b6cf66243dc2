// Each number type's descriptor table, URC first and SPECT last, and the passes
// that dispatch through it. The devices live on the floors above, so InstallEngine
// installs their descriptors (InstallDeviceDescriptorTable) before any use.
#include "engine/devices/registry/device_descriptor_table.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/registry_state.h"

namespace tarvex {

namespace {

template <class T> std::vector<const DeviceDescriptor<T>*>& InstalledDescriptors() {
    static std::vector<const DeviceDescriptor<T>*> table;
    return table;
}

} // namespace

template <class T> void InstallDeviceDescriptorTable(std::vector<const DeviceDescriptor<T>*> table) {
    if (table.size() != static_cast<std::size_t>(kDeviceTypeCount)) RaiseInternalError(0);
    InstalledDescriptors<T>() = std::move(table);
}

template <class T> const std::vector<const DeviceDescriptor<T>*>& DeviceDescriptorTable() {
    const auto& table = InstalledDescriptors<T>();
    if (table.empty()) RaiseInternalError(0); // the engine was not installed
    return table;
}

template <class T> void CKTaccept(CKTcircuit<T>* circuit) {
    const auto& table = DeviceDescriptorTable<T>();
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t)
        if (auto accept = table[t]->accept) accept(circuit);
}

template <class T> bool CKTneedsOP(CKTcircuit<T>* circuit) {
    const auto& table = DeviceDescriptorTable<T>();
    // Every type is asked, models or not: most answer for the type as a whole,
    // so every circuit gets an operating point before its small-signal analysis.
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t)
        if (auto needs = table[t]->needsOperatingPoint; needs && needs(circuit)) return true;
    return false;
}

template <class T>
std::uint32_t DEVcallTypeOp6(CKTcircuit<T>* circuit, GENmodel* model, std::uint32_t id,
                             ParamVariant<T>* value) {
    const auto& table = DeviceDescriptorTable<T>();
    auto setter = table[model->TypeIndex()]->setModelParam;
    if (setter == nullptr) return 5;
    RegistryCommonState& settings = CircuitSolverState(circuit);
    return setter(settings, id, value, model);
}

#define TARVEX_DESCRIPTOR_TABLE(T)                                                                           \
    template void InstallDeviceDescriptorTable<T>(std::vector<const DeviceDescriptor<T>*>);                  \
    template const std::vector<const DeviceDescriptor<T>*>& DeviceDescriptorTable<T>();                      \
    template void CKTaccept<T>(CKTcircuit<T>*);                                                              \
    template bool CKTneedsOP<T>(CKTcircuit<T>*);                                                             \
    template std::uint32_t DEVcallTypeOp6<T>(CKTcircuit<T>*, GENmodel*, std::uint32_t, ParamVariant<T>*);
TARVEX_DESCRIPTOR_TABLE(solver_traits::Binary64T)
TARVEX_DESCRIPTOR_TABLE(solver_traits::Binary80T)
#undef TARVEX_DESCRIPTOR_TABLE

} // namespace tarvex
