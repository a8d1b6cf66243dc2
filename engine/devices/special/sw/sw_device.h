// The voltage-controlled switch's operations: parameter tables and setters, the
// S card (which also makes instances of the second switch model), set-up, the
// parallel load and the accept (hysteresis law with its switching-time check,
// smooth law, current limit, series inductance and voltage), AC load, noise,
// probe, power leg, energy and the clear-on function of the operating point.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/sw/sw_records.h"
#include "engine/devices/special/switch_shared/switch_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kSwStateCount = 11;

TARVEX_DEVICE_PARAM_TABLES(SW, 2, 14)

template <class T> InstanceParamSlot<T> SWparam;
template <class T> ModelParamSlot<T> SWmParam;

template <class T> SetupSlot<T> SWsetup;
template <class T> PairsSlot<T> SWload;
template <class T> CircuitSlot<T> SWaccept;
template <class T> InstanceSlot<T> SWacLoad;
template <class T> NoiseSlot<T> SWnoise;

template <class T> InstanceValueSlot<T> SWprobeCurrent;
template <class T> InstanceValueSlot<T> SWlegCurrent;
template <class T> InstanceComplexSlot<T> SWacLegCurrent;
template <class T> InstanceValueSlot<T> SWlegVoltage;
template <class T> InstanceValueSlot<T> SWenergy;

} // namespace tarvex
