// The voltage-controlled switch's operations: parameter tables and setters, the
// S card (which also makes instances of the second switch model), set-up, the
// parallel load and the accept (hysteresis law with its switching-time check,
// smooth law, current limit, series inductance and voltage), AC load, noise,
// probe, power leg, energy and the clear-on function of the operating point.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/sw/sw_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kSwStateCount = 11;

extern const ParameterRowTable<2> SWinstanceParamTable;
extern const ParameterRowTable<14> SWmodelParamTable;
inline constexpr const ParameterRow (&SWinstanceParams)[2] = SWinstanceParamTable.rows;
inline constexpr const ParameterRow (&SWmodelParams)[14] = SWmodelParamTable.rows;

template <class T> using SWmodelVector = ModelVectorOf<SWmodel<T>>;
template <class T> SWmodelVector<T>& SWmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<SWmodel<T>>(circuit);
}

template <class T>
std::uint32_t SWparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t SWmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void SWsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T>
void SWload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void SWaccept(CKTcircuit<T>* circuit);
template <class T> void SWacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void SWnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
             typename T::Real* total);

template <class T> typename T::Real SWprobeCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real SWlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> SWacLegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real SWlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real SWenergy(CKTcircuit<T>* circuit, GENinstance* instance);

// Clears every live instance's on flag; true when one was set.
template <class T> bool SWclearOnFlags(CKTcircuit<T>* circuit);

} // namespace tarvex
