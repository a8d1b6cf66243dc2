// The vertical DMOS transistor's operations: parameter tables and setters, set-up,
// temperature, the parallel load, convergence test and truncation error (on the
// solver threads), initial conditions, AC load, noise, probes, power legs and the
// listing (on the simulation thread), the electro-thermal network that the circuit
// set-up builds around each instance, and the entry points other device types and
// the analyses call directly.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/vdmos1/vdmos1_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

// Clears every live instance's off flag; true when at least one was set.
template <class T> CircuitQuerySlot<T> VDMOS1clearOff;
// The "VDMOSFET Transistors" section of the operating-point listing.
template <class T> CircuitSlot<T> VDMOS1printOp;
// With SOA accounting on, the thermal network of every instance that gives all
// six thermal resistances, built from generated element cards.
template <class T> CircuitSlot<T> ExpandVdmosThermalNetworks;

TARVEX_DEVICE_PARAM_TABLES(VDMOS1, 25, 86)

template <class T> InstanceParamSlot<T> VDMOS1param;
template <class T> ModelParamSlot<T> VDMOS1mParam;

template <class T> SetupSlot<T> VDMOS1setup;
template <class T> CircuitSlot<T> VDMOS1temp;

template <class T> PairsSlot<T> VDMOS1load;
template <class T> PairsSlot<T> VDMOS1convTest;
template <class T> TruncationSlot<T> VDMOS1trunc;
template <class T> CircuitSlot<T> VDMOS1ic;

template <class T> InstanceSlot<T> VDMOS1acLoad;
template <class T> NoiseSlot<T> VDMOS1noise;

// Probes (times m, in the circuit's polarity) and their voltages; the gate probe
// and the gate's small-signal current also serve a device built around an
// internal VDMOS instance.
template <class T> InstanceValueSlot<T> VDMOS1probeId;
template <class T> InstanceValueSlot<T> VDMOS1probeIg;
template <class T> InstanceValueSlot<T> VDMOS1probeIs;
template <class T> InstanceComplexSlot<T> VDMOS1acId;
template <class T> InstanceComplexSlot<T> VDMOS1acIg;
template <class T> InstanceComplexSlot<T> VDMOS1acIs;
template <class T> InstanceValueSlot<T> VDMOS1vds;
template <class T> InstanceValueSlot<T> VDMOS1vgs;

} // namespace tarvex
