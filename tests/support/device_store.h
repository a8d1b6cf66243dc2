// The device-store tests (registry and circuit): the two number types as a typed-test
// list (number_types.h), and small builders for named models and instances in a device store.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex::test_support {

template <class T>
ModelHandle AddNamedModel(DeviceTable<T>& store, std::int32_t type, const std::wstring& name) {
    ModelHandle h = store.AddModel(type);
    store.ModelAt(h)->name = name;
    return h;
}

template <class T>
InstanceHandle AddNamedInstance(DeviceTable<T>& store, ModelHandle model, const std::wstring& name) {
    InstanceHandle h = store.AddInstance(model);
    store.InstanceAt(h)->name = name;
    return h;
}

template <class T>
InstanceHandle Find(const DeviceTable<T>& store, const std::wstring& name, std::int32_t type) {
    return store.FindInstance(name.data(), name.size(), type);
}

} // namespace tarvex::test_support
