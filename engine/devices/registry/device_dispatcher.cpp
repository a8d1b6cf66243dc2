// The dispatcher objects of both number types and their base tables. The
// operations sets are instantiated in the records file of each device type;
// here only their classes are needed, so no device header is included.
#include "engine/devices/registry/device_dispatcher.h"

#include "engine/core/solver_traits.h"

#include <array>

namespace tarvex {

#define TARVEX_EXTERN_STORE_OPS(index, Stem)                                                                 \
    extern template class ModelFunctions<Stem##model<solver_traits::Binary64T>, index, 45>;                  \
    extern template class ModelFunctions<Stem##model<solver_traits::Binary80T>, index, 45>;
TARVEX_DEVICE_TYPES(TARVEX_EXTERN_STORE_OPS)
#undef TARVEX_EXTERN_STORE_OPS

namespace {

// Keeps the dispatcher alive past every static destructor: it is never destroyed.
template <class T> union DispatcherHolder {
    Dispatcher<ModelClasses<T>> dispatcher;
    constexpr DispatcherHolder() : dispatcher() {}
    ~DispatcherHolder() {}
};

template <class T> constinit DispatcherHolder<T> g_dispatcher;

template <class T, std::size_t... Is>
constexpr std::array<const ModelFunctionsBase*, kDeviceTypeCount> BaseTableOf(std::index_sequence<Is...>) {
    using List = ModelClasses<T>;
    return {{static_cast<const ModelFunctionsBase*>(
        static_cast<const ModelFunctions<mp_at_t<List, Is>, Is, kDeviceTypeCount>*>(
            &g_dispatcher<T>.dispatcher))...}};
}

} // namespace

template <class T>
constinit const std::array<const ModelFunctionsBase*, kDeviceTypeCount>
    DeviceBases<T>::table = BaseTableOf<T>(std::make_index_sequence<kDeviceTypeCount>{});

template struct DeviceBases<solver_traits::Binary64T>;
template struct DeviceBases<solver_traits::Binary80T>;

} // namespace tarvex
