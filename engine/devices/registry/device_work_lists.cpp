// The job's device work lists and the requested-probe list. Each list is built
// once per job (counted and reserved first); the passes only walk them.
#include "engine/devices/registry/device_work_lists.h"

#include "engine/circuit/constant_loads.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

// Fills the job's registry state with flat device lists and later walks them in place of the
// store. Gathering comes first, since the probe list is built from the records of all types;
// refreshing then writes through the pointers that listing saved. Those pointers lead into
// instance records, so after a change to the store both steps have to be run again.
template <class T> void GatherDeviceWork(RegistryState<T>& state, const DeviceTable<T>& devices) {
    state.serialLoadPairs =
        devices.GatherPairs(SerialLoadTypes.data(), static_cast<std::int32_t>(SerialLoadTypes.size()));
    const auto& table = DeviceDescriptorTable<T>();
    // Measures the leading run of pairs whose type has a constant serial load. Pairs arrive
    // grouped in SerialLoadTypes order, so with 4 CCCS and 2 CCVS pairs of constant types before a
    // non-constant RES the result is 6. A constant type behind a non-constant one is not counted.
    std::size_t constant = 0;
    while (constant < state.serialLoadPairs.size() &&
           table[static_cast<std::size_t>(state.serialLoadPairs[constant].model->TypeIndex())]->constantSerialLoad)
        ++constant;
    state.constantLoadPairs = constant;
    ChangeConstantLoads(); // new lists: nothing kept serves
    state.parallelLoadGathers =
        devices.GatherByType(ParallelLoadTypes.data(), static_cast<std::int32_t>(ParallelLoadTypes.size()));
    state.allDeviceGathers = devices.GatherByType(nullptr, 0);
}

template <class T> void ListRequestedProbes(RegistryState<T>& state) {
    const auto& table = DeviceDescriptorTable<T>();
    std::vector<RequestedProbe<T>> probes;
    // Pass 0 counts and pass 1 stores, with the same tests in both, so the reserved size fits
    // exactly.
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t count = 0;
        for (const DeviceGather<T>& gather : state.allDeviceGathers) {
            const DeviceDescriptor<T>* descriptor = table[gather.type];
            for (const DevicePair& pair : gather.pairs) {
                auto* record = reinterpret_cast<unsigned char*>(pair.instance);
                for (const ProbeEntry<T>& entry : descriptor->probes) {
                    if (entry.place == kNoProbePlace || entry.value == nullptr) continue;
                    // The entry's place is a byte offset from the start of the instance record,
                    // hence the unsigned char pointer.
                    auto* slot = reinterpret_cast<ProbeSlot<T>*>(record + entry.place);
                    if (!slot->requested) continue;
                    if (pass == 0)
                        ++count;
                    else
                        probes.push_back(RequestedProbe<T>{entry.value, pair.instance, &slot->value});
                }
            }
        }
        if (pass == 0) probes.reserve(count);
    }
    // The old list is replaced only once the new one is complete.
    state.requestedProbes = std::move(probes);
}

// Calls every accessor without a null test, because ListRequestedProbes leaves out entries that
// have none.
template <class T> void RefreshRequestedProbes(const RegistryState<T>& state, CKTcircuit<T>* circuit) {
    for (const RequestedProbe<T>& probe : state.requestedProbes)
        *probe.value = probe.accessor(circuit, probe.instance);
}

// The template bodies are visible only in this source file, so each number type used elsewhere
// needs its instantiation here.
#define TARVEX_DEVICE_WORK_LISTS(T)                                                                          \
    template void GatherDeviceWork<T>(RegistryState<T>&, const DeviceTable<T>&);                             \
    template void ListRequestedProbes<T>(RegistryState<T>&);                                                 \
    template void RefreshRequestedProbes<T>(const RegistryState<T>&, CKTcircuit<T>*);
TARVEX_DEVICE_WORK_LISTS(solver_traits::Binary64T)
TARVEX_DEVICE_WORK_LISTS(solver_traits::Binary80T)
#undef TARVEX_DEVICE_WORK_LISTS

} // namespace tarvex
