// The current-controlled switch's operations: parameter tables and setters, the
// W card, set-up, the parallel load (hysteresis or smooth law of the current
// through the controlling element; the smooth law with its derivative by that
// current), AC load, noise, probe, power leg and the clear-on function of the
// operating point.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/csw/csw_records.h"
#include "engine/devices/special/switch_shared/switch_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kCswStateCount = 2;

TARVEX_DEVICE_PARAM_TABLES(CSW, 3, 8)

template <class T> InstanceParamSlot<T> CSWparam;
template <class T> ModelParamSlot<T> CSWmParam;

template <class T> SetupSlot<T> CSWsetup;
template <class T> PairsSlot<T> CSWload;
template <class T> InstanceSlot<T> CSWacLoad;
template <class T> NoiseSlot<T> CSWnoise;

template <class T> InstanceValueSlot<T> CSWprobeCurrent;
template <class T> InstanceValueSlot<T> CSWlegCurrent;
template <class T> InstanceComplexSlot<T> CSWacLegCurrent;
template <class T> InstanceValueSlot<T> CSWlegVoltage;

} // namespace tarvex
