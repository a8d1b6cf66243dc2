// The level 2 MOSFET's own operations: its model parameters and setter,
// set-up, temperature and the parallel load with the analytical channel. The
// rest (instance parameters, convergence test, truncation error, initial
// conditions, AC load, noise, probes, power legs and listing columns) is the
// MOSFET family's (mos_device.h) over MOS2instance.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos2/mos2_records.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

extern const ParameterRow MOS2modelParams[74];

template <class T>
std::uint32_t MOS2mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> void MOS2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS2temp(CKTcircuit<T>* circuit);
template <class T>
void MOS2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// The entries the analyses call directly: clearing the off flags, and the
// level 2 columns of the "MOSFET Transistors" section.
template <class T> bool MOS2clearOff(CKTcircuit<T>* circuit) { return MOSclearOff<MOS2instance<T>>(circuit); }
template <class T> void MOS2printOp(CKTcircuit<T>* circuit) { MOSprintColumns<MOS2instance<T>>(circuit); }

} // namespace tarvex
