// The constant dispatcher of each number type: one operations set per device
// type, reached through DeviceBases<T>::table[type]. Built before the program
// runs, shared by every circuit of its number type and never destroyed.
#pragma once

#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/model_functions.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tarvex {

template <class List, class Indices> class DispatcherOver;
template <class... Ms, std::size_t... Is>
class DispatcherOver<mp_list<Ms...>, std::index_sequence<Is...>>
    : public ModelFunctions<Ms, Is, sizeof...(Ms)>... {
public:
    constexpr DispatcherOver() = default;
};

// Derives, in type order, from the ModelFunctions of each listed model class.
template <class List>
class Dispatcher : public DispatcherOver<List, std::make_index_sequence<mp_size<List>::value>> {
public:
    constexpr Dispatcher() = default;
};

// Entry i points at the operations set of device type i of number type T.
// The per-type operations of the device store, by type. The model classes live
// on the device floors above, so InstallEngine installs the table
// (InstallDeviceStoreOps) before the first store is made.
template <class T> struct DeviceBases {
    static std::array<const ModelFunctionsBase*, kDeviceTypeCount> table;
};

template <class T> void InstallDeviceStoreOps(const std::array<const ModelFunctionsBase*, kDeviceTypeCount>& ops);

} // namespace tarvex
