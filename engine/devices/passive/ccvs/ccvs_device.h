// The current-controlled voltage source's operations: card reader, parameter
// table and setter, and the descriptor slots. Everything runs on the
// simulation thread: the load is serial and also serves as the AC load.
#pragma once

#include "engine/devices/passive/ccvs/ccvs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kCcvsType = 19;

TARVEX_INSTANCE_PARAM_TABLE(CCVS, 2)

template <class T> InstanceParamSlot<T> CCVSparam;

// The default-model slot of the parse tables that the H cards share.
inline constexpr std::size_t kCcvsDefaultModelSlot = 9;

template <class T> SetupSlot<T> CCVSsetup;
template <class T> InstanceSlot<T> CCVSload;
// Branch equation of the named H source, made now when it has none yet; 0 when no H has the name.
template <class T> FindBranchSlot<T> CCVSfindBranch;

// Branch current (into the positive terminal, through the source) from the last
// solution, from the present right-hand side, and its small-signal form; the
// output voltage.
template <class T> InstanceValueSlot<T> CCVScurrent;
template <class T> InstanceValueSlot<T> CCVSlegCurrent;
template <class T> InstanceComplexSlot<T> CCVScurrentAC;
template <class T> InstanceValueSlot<T> CCVSvoltage;

} // namespace tarvex
