// The current-controlled current source's operations: card reader, parameter
// table and setter, and the descriptor slots. Everything runs on the
// simulation thread: the load is serial and also serves as the AC load.
#pragma once

#include "engine/devices/passive/cccs/cccs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kCccsType = 18;

TARVEX_INSTANCE_PARAM_TABLE(CCCS, 2)

template <class T> InstanceParamSlot<T> CCCSparam;

// The default-model slot of the parse tables that the F cards share.
inline constexpr std::size_t kCccsDefaultModelSlot = 7;

template <class T> SetupSlot<T> CCCSsetup;
template <class T> InstanceSlot<T> CCCSload;

// Output current (into the positive terminal, through the source) from the
// last solution, from the present right-hand side, and its small-signal form;
// the output voltage. With the gmincurrents option the shunt's current is included.
template <class T> InstanceValueSlot<T> CCCScurrent;
template <class T> InstanceValueSlot<T> CCCSlegCurrent;
template <class T> InstanceComplexSlot<T> CCCScurrentAC;
template <class T> InstanceValueSlot<T> CCCSvoltage;

} // namespace tarvex
