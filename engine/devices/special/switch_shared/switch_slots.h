// The clear-off entry the switches with an on flag share: the operating point
// clears the flag of every live instance, and learns whether one was set.
#pragma once

#include "engine/devices/scaffold/device_frame.h"

#include <utility>

namespace tarvex {

template <class M, class T> bool SwitchClearOnFlagsOf(CKTcircuit<T>* circuit) {
    return ClearEachLiveInstance<M>(circuit, [](auto& here) { return std::exchange(here.onFlag, false); });
}

} // namespace tarvex
