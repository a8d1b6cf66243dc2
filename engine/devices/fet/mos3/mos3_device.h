// The level 3 MOSFET's own operations: its model parameters and setter,
// set-up, temperature and the parallel load with the semi-empirical
// short-channel current. The rest (instance parameters, convergence test,
// truncation error, initial conditions, AC load, noise, probes, power legs and
// listing columns) is the MOSFET family's (mos_device.h) over MOS3instance.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos3/mos3_records.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

extern const ParameterRow MOS3modelParams[77];

template <class T>
std::uint32_t MOS3mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> void MOS3setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS3temp(CKTcircuit<T>* circuit);
template <class T>
void MOS3load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// The entries the analyses call directly: clearing the off flags, and the
// level 3 columns of the "MOSFET Transistors" section.
template <class T> bool MOS3clearOff(CKTcircuit<T>* circuit) { return MOSclearOff<MOS3instance<T>>(circuit); }
template <class T> void MOS3printOp(CKTcircuit<T>* circuit) { MOSprintColumns<MOS3instance<T>>(circuit); }

} // namespace tarvex
