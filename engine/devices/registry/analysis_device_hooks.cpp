/*
 * Keeps one hook table per number type, which InstallDeviceHooks replaces as a whole and
 * DeviceHooks hands out read-only.
 */
#include "engine/devices/registry/analysis_device_hooks.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

namespace {
template <class T> AnalysisDeviceHooks<T>& HookTable() {
    // A function-local static is ready by the first call, even one made during another file's
    // static initialisation.
    static AnalysisDeviceHooks<T> hooks;
    return hooks;
}
} // namespace

template <class T> const AnalysisDeviceHooks<T>& DeviceHooks() {
    return HookTable<T>();
}

template <class T> void InstallDeviceHooks(const AnalysisDeviceHooks<T>& hooks) {
    // Copied, so the caller's table need not live on.
    HookTable<T>() = hooks;
}

template const AnalysisDeviceHooks<solver_traits::Binary64T>& DeviceHooks();
template const AnalysisDeviceHooks<solver_traits::Binary80T>& DeviceHooks();
template void InstallDeviceHooks(const AnalysisDeviceHooks<solver_traits::Binary64T>&);
template void InstallDeviceHooks(const AnalysisDeviceHooks<solver_traits::Binary80T>&);

} // namespace tarvex
