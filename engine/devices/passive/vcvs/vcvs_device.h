// The voltage-controlled voltage source's operations: card reader, parameter
// table and setter, the descriptor slots (the load runs on the solver threads,
// the rest on the simulation thread) and the queries of the operating point.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/vcvs/vcvs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kVcvsType = 34;
// The default-model slot of the parse tables that the E cards share.
inline constexpr std::size_t kVcvsDefaultModelSlot = 6;

TARVEX_INSTANCE_PARAM_TABLE(VCVS, 10)

template <class T> InstanceParamSlot<T> VCVSparam;
// True when the word names one of the E parameters.
bool VCVSparamName(std::wstring_view word);

// Reads one E card and makes its instance; ParseVcvsCard is the dispatcher's entry.
template <class T> InstanceHandle ReadVcvsCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> CircuitQuerySlot<T> VCVSnonlinear;
template <class T> SetupSlot<T> VCVSsetup;
template <class T> FindBranchSlot<T> VCVSfindBranch;
template <class T> PairsSlot<T> VCVSload;
template <class T> InstanceSlot<T> VCVSacLoad;
template <class T> CircuitSlot<T> VCVSaccept;

// Output current (into n+, through the source) and output voltage.
template <class T> InstanceValueSlot<T> VCVScurrent;
template <class T> InstanceComplexSlot<T> VCVScurrentAC;
template <class T> InstanceValueSlot<T> VCVSvoltage;

// Whether the all-zero solution cannot be the operating point: some instance
// without a Laplace expression has a table whose output at Vc = 0 is not 0. The
// instances examined keep the slope at 0 as their gain.
template <class T> CircuitQuerySlot<T> VCVShasOffset;

} // namespace tarvex
