// A device quantity bound into an expression: probe entry `quantity` (0-4) of
// the instance `instance`. The unbound pair (-1, all ones) reads 0.
#pragma once

#include "engine/circuit/device_handles.h"

#include <cstdint>

namespace tarvex {

struct DeviceQuantityRef {
    std::int32_t quantity = -1;
    InstanceHandle instance = kNoInstance;

    bool IsBound() const { return quantity >= 0; }
    friend bool operator==(const DeviceQuantityRef&, const DeviceQuantityRef&) = default;
};

} // namespace tarvex
