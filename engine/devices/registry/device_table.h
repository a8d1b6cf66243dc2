// The device store of one circuit: per device type, in type order, a vector of
// model entries (model record plus its instance vector). The store sees only
// untyped storage; every typed access goes through the operations set of the
// type (DeviceBases<T>). Handles survive appends, record addresses do not.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/device_dispatcher.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/registry/model_functions.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class GENmodel;
class GENinstance;

template <class T> class DeviceTable {
public:
    DeviceTable();
    ~DeviceTable();
    DeviceTable(const DeviceTable&) = delete;
    DeviceTable& operator=(const DeviceTable&) = delete;

    // Destroys every model of every type; the vectors keep their storage.
    void Clear();

    void* ModelVector(std::int32_t type) { return m_models[type]; }
    static constexpr std::int32_t TypeCount() { return kDeviceTypeCount; }

    ModelHandle AddModel(std::int32_t type) { return Ops(type)->AddModel(m_models[type]); }
    // Appends a copy (no instances) of the model `source` to the same type.
    ModelHandle DuplicateModel(ModelHandle source);
    GENmodel* ModelAt(ModelHandle h) const {
        const std::int32_t t = ModelHandleType(h);
        return Ops(t)->ModelAt(Slot(t), ModelHandleIndex(h));
    }
    // First model of the type with exactly this name, or kNoModel.
    ModelHandle FindModel(std::int32_t type, const wchar_t* name, std::uint64_t length) const {
        return Ops(type)->FindModel(m_models[type], name, length);
    }

    InstanceHandle AddInstance(ModelHandle owner) {
        const std::int32_t t = ModelHandleType(owner);
        if (m_expected[t] != 0) {
            Ops(t)->ReserveInstances(m_models[t], ModelHandleIndex(owner), m_expected[t]);
            m_expected[t] = 0;
        }
        return Ops(t)->AddInstance(m_models[t], ModelHandleIndex(owner));
    }
    // A reader that knows how many instances of a type are coming (the element
    // cards of a deck) says so before creating them: the first model of the type
    // that then gets an instance makes room for all of them at once, so large
    // circuits are not relocated record by record as their vectors grow. Only
    // one model per hint reserves, so the reserved room never exceeds the count.
    void ExpectInstances(std::int32_t type, std::uint32_t count) { m_expected[type] = count; }
    // Appends a copy of the instance (diode type only; any other type raises internal error 0).
    InstanceHandle DuplicateInstance(InstanceHandle source) {
        const std::int32_t t = InstanceHandleType(source);
        return Ops(t)->DuplicateInstance(m_models[t], source);
    }
    GENinstance* InstanceAt(InstanceHandle h) const {
        const std::int32_t t = InstanceHandleType(h);
        return Ops(t)->InstanceAt(Slot(t), h);
    }
    // First live instance whose name matches (NamesEqual); a negative type asks
    // every type in type order. kNoInstance when there is none.
    InstanceHandle FindInstance(const wchar_t* name, std::uint64_t length, std::int32_t type) const;
    InstanceHandle FindInstanceByPtr(const void* address, std::int32_t type) const;

    std::uint32_t ModelCount(std::int32_t type) const { return Ops(type)->ModelCount(m_models[type]); }
    std::uint32_t InstanceCount(std::int32_t type, std::int32_t liveOnly) const {
        return Ops(type)->InstanceCount(m_models[type], liveOnly);
    }
    std::uint32_t ModelInstanceCount(ModelHandle h, std::int32_t liveOnly) const {
        const std::int32_t t = ModelHandleType(h);
        return Ops(t)->ModelInstanceCount(m_models[t], ModelHandleIndex(h), liveOnly);
    }

    // Live pairs of the selected types (null: all 45 in type order; else the
    // first `count` entries of `types`, duplicates included), by type, model, instance.
    std::vector<DevicePair> GatherPairs(const std::int32_t* types, std::int32_t count) const;
    // One record per selected type that has live instances, in selection order.
    std::vector<DeviceGather<T>> GatherByType(const std::int32_t* types, std::int32_t count) const;

private:
    static const ModelFunctionsBase* Ops(std::int32_t type) { return DeviceBases<T>::table[type]; }
    // Reading operations hand the same storage on; the records stay writable
    // through the pointers they return, as the store's users expect.
    void* Slot(std::int32_t type) const {
        return const_cast<void*>(static_cast<const void*>(m_models[type]));
    }

    alignas(std::vector<int>) unsigned char m_models[kDeviceTypeCount][kModelVectorSize];
    std::uint32_t m_expected[kDeviceTypeCount] = {};
};

} // namespace tarvex
