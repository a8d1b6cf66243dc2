// The BSIM2 MOSFET's own operations: the model parameter table and setter,
// set-up, the temperature pass with its size-dependent sets and the channel
// and charge evaluation; the load, AC load, probes and small slots are the
// ones it shares with BSIM1 (bsim12_slots.h).
#pragma once

#include "engine/devices/bsim3/b2/b2_records.h"
#include "engine/devices/bsim3/bsim12/bsim12_slots.h"
#include "engine/devices/registry/device_descriptor.h"

#include <cstdint>

namespace tarvex {

inline constexpr std::uint32_t kB2ModelParamCount = 139;
TARVEX_MODEL_PARAM_TABLE(B2, kB2ModelParamCount)

template <class T> ModelParamSlot<T> B2mParam;
template <class T> SetupSlot<T> B2setup;
template <class T> CircuitSlot<T> B2temp;
template <class T> Bsim12Evaluation<T, B2model<T>, B2instance<T>> B2evaluate;

} // namespace tarvex
