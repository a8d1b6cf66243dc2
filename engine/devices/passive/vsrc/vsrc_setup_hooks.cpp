/*
 * Passes the circuit set-up's two requests about dangling devices on to the functions that handle
 * the voltage sources' trigger expressions, for both number types.
 */
#include "engine/devices/passive/vsrc/vsrc_setup_hooks.h"

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"

namespace tarvex {

template <class T> bool VSRCnodeUnreferenced(CKTcircuit<T>* circuit, std::int32_t node) {
    // A negative number counts as unreferenced and must be caught before the cast, which would
    // turn -1 into 4294967295.
    return node < 0 || VSRCtriggersFreeOfNode(circuit, static_cast<std::uint32_t>(node));
}

template <class T> void VSRCdropInstanceRefs(CKTcircuit<T>* circuit, InstanceHandle instance) {
    VSRCdetachTriggerRefs(circuit, instance);
}

#define TARVEX_VSRC_SETUP_HOOKS(T)                                                                           \
    template bool VSRCnodeUnreferenced(CKTcircuit<T>*, std::int32_t);                                        \
    template void VSRCdropInstanceRefs(CKTcircuit<T>*, InstanceHandle);
TARVEX_VSRC_SETUP_HOOKS(solver_traits::Binary64T)
TARVEX_VSRC_SETUP_HOOKS(solver_traits::Binary80T)
#undef TARVEX_VSRC_SETUP_HOOKS

} // namespace tarvex
