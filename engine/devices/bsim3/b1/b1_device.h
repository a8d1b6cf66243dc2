// The BSIM1 MOSFET's own operations: the model parameter table and setter,
// set-up, the temperature pass (the size-dependent values of each instance)
// and the channel and charge evaluation; the load, AC load, probes and small
// slots are the ones it shares with BSIM2 (bsim12_slots.h).
#pragma once

#include "engine/devices/bsim3/b1/b1_records.h"
#include "engine/devices/bsim3/bsim12/bsim12_slots.h"
#include "engine/devices/registry/device_descriptor.h"

#include <cstdint>

namespace tarvex {

inline constexpr std::uint32_t kB1ModelParamCount = 83;
TARVEX_MODEL_PARAM_TABLE(B1, kB1ModelParamCount)

template <class T> ModelParamSlot<T> B1mParam;
template <class T> SetupSlot<T> B1setup;
template <class T> CircuitSlot<T> B1temp;
template <class T> Bsim12Evaluation<T, B1model<T>, B1instance<T>> B1evaluate;

} // namespace tarvex
