// The BSIM3 MOSFET's operations: parameter tables and setters, set-up, the
// temperature pass with its size-dependent sets and parameter check, the
// parallel load with the channel and charge evaluations it calls, convergence
// test and truncation error (on the solver threads), initial conditions, AC
// load, noise, probes, power legs and the "BSIM3 MOSFETS" listing (on the
// simulation thread), and the entry points the analyses call directly.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/bsim3/bsim3/bsim3_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

class FetParamCheck;

inline constexpr std::uint32_t kBsim3ModelParamCount = 439;
inline constexpr std::uint32_t kBsim3InstanceParamCount = 13;
TARVEX_DEVICE_PARAM_TABLES(BSIM3, kBsim3InstanceParamCount, kBsim3ModelParamCount)

// The version of the model this program evaluates.
inline constexpr const wchar_t* kBsim3Version = L"3.3.0";

template <class T> InstanceParamSlot<T> BSIM3param;
template <class T> ModelParamSlot<T> BSIM3mParam;

template <class T> SetupSlot<T> BSIM3setup;
template <class T> CircuitSlot<T> BSIM3temp;
// Logs the findings about a new size-dependent set.
template <class T> void BSIM3checkModel(FetParamCheck& c, BSIM3model<T>& model, BSIM3instance<T>& here);

template <class T> PairsSlot<T> BSIM3load;
template <class T> PairsSlot<T> BSIM3convTest;
template <class T> TruncationSlot<T> BSIM3trunc;
template <class T> CircuitSlot<T> BSIM3getic;
template <class T> InstanceSlot<T> BSIM3acLoad;
template <class T> NoiseSlot<T> BSIM3noise;
// The "BSIM3 MOSFETS" section of the operating-point listing.
template <class T> CircuitSlot<T> BSIM3printOp;

template <class T> InstanceValueSlot<T> BSIM3Id;
template <class T> InstanceValueSlot<T> BSIM3Ig;
template <class T> InstanceValueSlot<T> BSIM3Ib;
template <class T> InstanceComplexSlot<T> BSIM3acId;
template <class T> InstanceComplexSlot<T> BSIM3acIg;
template <class T> InstanceComplexSlot<T> BSIM3acIb;
template <class T> InstanceComplexSlot<T> BSIM3acIs;

} // namespace tarvex
