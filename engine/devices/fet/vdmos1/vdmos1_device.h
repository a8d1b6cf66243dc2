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

template <class T> using VDMOS1modelVector = ModelVectorOf<VDMOS1model<T>>;
// The circuit's VDMOS models with their instances.
template <class T> VDMOS1modelVector<T>& VDMOS1models(CKTcircuit<T>* circuit) {
    return ModelsOf<VDMOS1model<T>>(circuit);
}

// Clears every live instance's off flag; true when at least one was set.
template <class T> bool VDMOS1clearOff(CKTcircuit<T>* circuit);
// The "VDMOSFET Transistors" section of the operating-point listing.
template <class T> void VDMOS1printOp(CKTcircuit<T>* circuit);
// With SOA accounting on, the thermal network of every instance that gives all
// six thermal resistances, built from generated element cards.
template <class T> void VDMOS1expandThermalNetworks(CKTcircuit<T>* circuit);

extern const ParameterRowTable<25> VDMOS1instanceParamTable;
extern const ParameterRowTable<86> VDMOS1modelParamTable;
inline constexpr const ParameterRow (&VDMOS1instanceParams)[25] = VDMOS1instanceParamTable.rows;
inline constexpr const ParameterRow (&VDMOS1modelParams)[86] = VDMOS1modelParamTable.rows;

template <class T>
std::uint32_t VDMOS1param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                          GENinstance* instance);
template <class T>
std::uint32_t VDMOS1mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void VDMOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void VDMOS1temp(CKTcircuit<T>* circuit);

template <class T>
void VDMOS1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void VDMOS1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void VDMOS1trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void VDMOS1ic(CKTcircuit<T>* circuit);

template <class T> void VDMOS1acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void VDMOS1noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                 typename T::Real* total);

// Probes (times m, in the circuit's polarity) and their voltages; the gate probe
// and the gate's small-signal current also serve a device built around an
// internal VDMOS instance.
template <class T> typename T::Real VDMOS1probeId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VDMOS1probeIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VDMOS1probeIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VDMOS1acId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VDMOS1acIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VDMOS1acIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VDMOS1vds(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VDMOS1vgs(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
