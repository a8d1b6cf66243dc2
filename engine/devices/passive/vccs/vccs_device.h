// The voltage-controlled current source's operations: card reader, parameter
// table and setter, the descriptor slots (the load runs on the solver threads,
// the rest on the simulation thread) and the queries of the operating point and
// of the circuit checks.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/vccs/vccs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kVccsType = 33;
// The default-model slot of the parse tables that the G cards share.
inline constexpr std::size_t kVccsDefaultModelSlot = 8;

TARVEX_INSTANCE_PARAM_TABLE(VCCS, 12)

template <class T> InstanceParamSlot<T> VCCSparam;
// True when the word names one of the G parameters.
bool VCCSparamName(std::wstring_view word);

// Reads one G card and makes its instance; ParseVccsCard is the dispatcher's entry.
template <class T> InstanceHandle ReadVccsCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> CircuitQuerySlot<T> VCCSnonlinear;
template <class T> SetupSlot<T> VCCSsetup;
template <class T> PairsSlot<T> VCCSload;
template <class T> InstanceSlot<T> VCCSacLoad;
template <class T> CircuitSlot<T> VCCSaccept;

// The current of the table or square-law form at control voltage vc, with its
// slope gm (the table cursor moves). Square law, K the single table value:
// dir > 0: K (vc - vto)^2 above vto; dir < 0: -K (vc - vto)^2 below vto; else 0.
template <class T>
typename T::Real VCCStableCurrent(VCCSinstance<T>& here, typename T::Real vc, typename T::Real& gm);

// Output current (into n+, through the source, out of n-): the probe reads the
// control voltage of the accepted solution, the leg that of the newest solve.
template <class T> InstanceValueSlot<T> VCCSprobeCurrent;
template <class T> InstanceValueSlot<T> VCCSlegCurrent;
template <class T> InstanceComplexSlot<T> VCCScurrentAC;
template <class T> InstanceValueSlot<T> VCCSvoltage;

// Whether the all-zero solution cannot be the operating point: some instance
// without a Laplace expression has a table or square law whose output at Vc = 0
// is not 0. The instances examined keep the slope at 0 as their gain.
template <class T> CircuitQuerySlot<T> VCCShasOffset;

// The name of the first live G source with n+ or n- on the node; empty when none.
template <class T> std::wstring VCCSnameAtNode(CKTcircuit<T>* circuit, std::uint32_t node);

} // namespace tarvex
