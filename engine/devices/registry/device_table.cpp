// Whole-store passes, the searches over all types and the gathering of live
// instances into flat work lists (counted first, so each list is allocated once).
#include "engine/devices/registry/device_table.h"

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

// Runs whole-store operations by walking the type indices from 0 and handing each type's raw
// storage to its operations set. Construction, destruction and clearing touch each type once; the
// searches stop at the first hit, and the gathers copy record pointers into flat vectors. The
// constructor has to build the vectors in place before any other call, because the members are
// plain bytes.
template <class T> DeviceTable<T>::DeviceTable() {
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t)
        Ops(t)->Construct(m_models[t]);
}

// Ends by hand the lifetimes the constructor began, since byte arrays have no destructor of their
// own.
template <class T> DeviceTable<T>::~DeviceTable() {
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t)
        Ops(t)->Destroy(m_models[t]);
}

template <class T> void DeviceTable<T>::Clear() {
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t) {
        Ops(t)->Clear(m_models[t]);
        // Drops a pending instance hint too, or the first instance added after clearing would
        // reserve for the old count.
        m_expected[t] = 0;
    }
}

template <class T> ModelHandle DeviceTable<T>::DuplicateModel(ModelHandle source) {
    const std::int32_t t = ModelHandleType(source);
    const GENmodel* model = Ops(t)->ModelAt(m_models[t], ModelHandleIndex(source));
    return Ops(t)->AddModelCopy(m_models[t], *model);
}

template <class T>
InstanceHandle DeviceTable<T>::FindInstance(const wchar_t* name, std::uint64_t length,
                                            std::int32_t type) const {
    if (type >= 0) return Ops(type)->FindInstance(m_models[type], name, length);
    // The lowest type index wins: a match in type 2 hides one of the same name in type 29.
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t) {
        const InstanceHandle h = Ops(t)->FindInstance(m_models[t], name, length);
        if (h != kNoInstance) return h;
    }
    return kNoInstance;
}

template <class T>
InstanceHandle DeviceTable<T>::FindInstanceByPtr(const void* address, std::int32_t type) const {
    if (type >= 0) return Ops(type)->FindInstanceByPtr(m_models[type], address);
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t) {
        const InstanceHandle h = Ops(t)->FindInstanceByPtr(m_models[t], address);
        if (h != kNoInstance) return h;
    }
    return kNoInstance;
}

template <class T>
std::vector<DevicePair> DeviceTable<T>::GatherPairs(const std::int32_t* types, std::int32_t count) const {
    // A null selection ignores the passed count, and typeAt then maps each position to itself.
    if (types == nullptr) count = kDeviceTypeCount;
    auto typeAt = [types](std::int32_t k) { return types ? types[k] : k; };
    std::uint32_t live = 0;
    for (std::int32_t k = 0; k < count; ++k)
        live += InstanceCount(typeAt(k), 1);
    std::vector<DevicePair> pairs;
    // A type listed twice is counted twice: {16, 16} with 3 live capacitors reserves 6.
    pairs.reserve(live);
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t t = typeAt(k);
        Ops(t)->GatherPairs(Slot(t), pairs);
    }
    return pairs;
}

template <class T>
std::vector<DeviceGather<T>> DeviceTable<T>::GatherByType(const std::int32_t* types,
                                                          std::int32_t count) const {
    if (types == nullptr) count = kDeviceTypeCount;
    const auto& descriptors = DeviceDescriptorTable<T>();
    std::vector<DeviceGather<T>> gathers;
    // A negative count cast straight to size_t would ask for an enormous reservation.
    gathers.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t t = types ? types[k] : k;
        std::vector<DevicePair> pairs = GatherPairs(&t, 1);
        // Types without live instances are dropped, so positions here need not match positions in
        // the selection.
        if (!pairs.empty()) gathers.emplace_back(t, descriptors[t]->load, std::move(pairs));
    }
    return gathers;
}

TARVEX_INSTANTIATE_CLASS(DeviceTable)

} // namespace tarvex
