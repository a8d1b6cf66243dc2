// The JFET's operations: parameter tables and setters, the J card, set-up,
// temperature update, the parallel load and truncation error (on the solver
// threads), initial conditions, AC load, noise, probes, power legs, the
// listing and the clear-off function (on the simulation thread).
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/jfet/jfet_records.h"
#include "engine/devices/fet/junction_fet_params.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// Where the parse tables keep the deck's default JFET model "J".
inline constexpr std::size_t kJfetDefaultModelSlot = 16;
// Number of state slots of one instance: vgs vgd cg cd gm gds ggs ggd qgs cqgs qgd cqgd.
inline constexpr int kJfetStateCount = 12;

// The JFET's own instance parameter ids, between and after the shared ones.
enum JfetInstanceParamId : std::uint32_t {
    kJfetParamIc = 4,
    kJfetParamTemp = 6,
    kJfetParamM = 7,
};

TARVEX_DEVICE_PARAM_TABLES(JFET, 7, 35)

// The J card: the new instance's handle, or kNoInstance when the named model
// belongs to another device type (the card's message then says so).
template <class T> InstanceHandle ReadJFETCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

template <class T> InstanceParamSlot<T> JFETparam;
template <class T> ModelParamSlot<T> JFETmParam;

template <class T> SetupSlot<T> JFETsetup;
template <class T> CircuitSlot<T> JFETtempUpdate;

template <class T> PairsSlot<T> JFETload;
template <class T> TruncationSlot<T> JFETtrunc;
template <class T> CircuitSlot<T> JFETsetic;

template <class T> InstanceSlot<T> JFETacLoad;
template <class T> NoiseSlot<T> JFETnoise;

// Terminal currents (into the device) from what the last load left.
template <class T> InstanceValueSlot<T> JFETdrainCurrent;
template <class T> InstanceValueSlot<T> JFETgateCurrent;
template <class T> InstanceValueSlot<T> JFETsourceCurrent;
template <class T> InstanceComplexSlot<T> JFETacDrainCurrent;
template <class T> InstanceComplexSlot<T> JFETacGateCurrent;
template <class T> InstanceComplexSlot<T> JFETacSourceCurrent;
template <class T> InstanceValueSlot<T> JFETvds;
template <class T> InstanceValueSlot<T> JFETvgs;

// Clears every live instance's off flag; true when at least one was set.
template <class T> CircuitQuerySlot<T> JFETclearOff;
// The "JFET Transistors" section of the operating-point listing.
template <class T> CircuitSlot<T> JFETprintOp;

} // namespace tarvex
