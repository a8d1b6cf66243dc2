// Device references held by the TV element's expressions.
#include "engine/devices/special/tv/tv_device_refs.h"

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/tv/tv_records.h"

namespace tarvex {

namespace {

// The cast is unchecked, so the handle must have been made for kTVType and an existing index. A
// record that is no longer live gives null, which the walk below skips.
template <class T> const TVinstance<T>* LiveTVInstance(const DeviceTable<T>& devices, InstanceHandle h) {
    const GENinstance* record = devices.InstanceAt(h);
    return record->IsLive() ? static_cast<const TVinstance<T>*>(record) : nullptr;
}

// Calls f on every live TV instance, by model then instance index; stops when f returns true.
template <class T, class F> void ForEachLiveTV(const DeviceTable<T>& devices, F&& f) {
    // The counts are read once before each loop, so f should not add or remove models or instances
    // during the walk.
    const std::uint32_t models = devices.ModelCount(kTVType);
    for (std::uint32_t m = 0; m < models; ++m) {
        const ModelHandle mh = MakeModelHandle(kTVType, m);
        const std::uint32_t count = devices.ModelInstanceCount(mh, 0);
        for (std::uint32_t k = 0; k < count; ++k)
            if (const TVinstance<T>* tv = LiveTVInstance(devices, MakeInstanceHandle(mh, k)))
                if (f(*tv)) return;
    }
}

} // namespace

// The sense is inverted: the answer starts at 1 and drops to 0 on the first use found. A circuit
// without live TV instances therefore reports the node as free.
template <class T> std::uint32_t TVDevRefUsesNodeIn(const DeviceTable<T>& devices, std::uint32_t node) {
    std::uint32_t free = 1;
    ForEachLiveTV(devices, [&](const TVinstance<T>& tv) {
        for (const auto& expression : tv.expressions)
            if (DevRefUsesNode(expression.get(), node)) free = 0;
        // Returning true ends the walk after the first instance that reads the node, as further
        // ones cannot change the answer.
        return free == 0;
    });
    return free;
}

template <class T> void TVDevRefDetachIn(const DeviceTable<T>& devices, InstanceHandle instance) {
    // Several instances may refer to the one going away, so the callback returns false to visit
    // every live one.
    ForEachLiveTV(devices, [&](const TVinstance<T>& tv) {
        for (const auto& expression : tv.expressions)
            DevRefDetach(expression.get(), instance);
        return false;
    });
}

// Looks up the circuit's device table and leaves the work to the table version, which can also be
// called directly.
template <class T> std::uint32_t TVDevRefUsesNode(CKTcircuit<T>* circuit, std::uint32_t node) {
    return TVDevRefUsesNodeIn<T>(CircuitDevices(circuit), node);
}

template <class T> void TVDevRefDetach(CKTcircuit<T>* circuit, InstanceHandle instance) {
    TVDevRefDetachIn<T>(CircuitDevices(circuit), instance);
}

// Instantiates the table and circuit versions for both scalar types.
#define TARVEX_TV_DEVICE_REFS(T)                                                                             \
    template std::uint32_t TVDevRefUsesNodeIn<T>(const DeviceTable<T>&, std::uint32_t);                      \
    template void TVDevRefDetachIn<T>(const DeviceTable<T>&, InstanceHandle);                                \
    template std::uint32_t TVDevRefUsesNode<T>(CKTcircuit<T>*, std::uint32_t);                               \
    template void TVDevRefDetach<T>(CKTcircuit<T>*, InstanceHandle);
TARVEX_TV_DEVICE_REFS(solver_traits::Binary64T)
TARVEX_TV_DEVICE_REFS(solver_traits::Binary80T)
#undef TARVEX_TV_DEVICE_REFS

} // namespace tarvex
