// The second voltage-controlled switch's operations: parameter tables and
// setters, set-up, the current law (a tanh of the switch voltage, scaled by
// ilimit, whose slope at zero follows an arctangent of the control voltage; a
// positive vser, oneway or epsilon make it conduct from N2 to N1 only), the
// parallel load with its control-step limit, the conductance-change step
// limit, accept, AC load, noise, probe and power leg. Its instances come from
// the S card (sw_card.cpp) when the model has level 2.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/sw2/sw2_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kSw2StateCount = 2;

TARVEX_DEVICE_PARAM_TABLES(SW2, 2, 10)

template <class T> InstanceParamSlot<T> SW2param;
template <class T> ModelParamSlot<T> SW2mParam;

// The current from N2 through the switch to N1 at control voltage vc and switch
// voltage u = V(N2) - V(N1), with its derivatives by u and by vc; it updates the
// instance's conductance factor and knee.
template <class R> struct Sw2Current {
    R i = 0, gd = 0, gm = 0;
};
template <class T>
Sw2Current<typename T::Real> SW2current(const SW2model<T>& model, SW2instance<T>& here, typename T::Real vc,
                                        typename T::Real u);

template <class T> SetupSlot<T> SW2setup;
template <class T> PairsSlot<T> SW2load;
template <class T> TruncationSlot<T> SW2trunc;
template <class T> CircuitSlot<T> SW2accept;
template <class T> InstanceSlot<T> SW2acLoad;
template <class T> NoiseSlot<T> SW2noise;

template <class T> InstanceValueSlot<T> SW2probeCurrent;
template <class T> InstanceValueSlot<T> SW2legCurrent;
template <class T> InstanceComplexSlot<T> SW2acLegCurrent;
template <class T> InstanceValueSlot<T> SW2legVoltage;

} // namespace tarvex
