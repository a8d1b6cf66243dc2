// The current-controlled switch's operations: parameter tables and setters, the
// W card, set-up, the parallel load (hysteresis or smooth law of the current
// through the controlling element; the smooth law with its derivative by that
// current), AC load, noise, probe, power leg and the clear-on function of the
// operating point.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/csw/csw_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kCswStateCount = 2;

extern const ParameterRowTable<3> CSWinstanceParamTable;
extern const ParameterRowTable<8> CSWmodelParamTable;
inline constexpr const ParameterRow (&CSWinstanceParams)[3] = CSWinstanceParamTable.rows;
inline constexpr const ParameterRow (&CSWmodelParams)[8] = CSWmodelParamTable.rows;

template <class T> using CSWmodelVector = ModelVectorOf<CSWmodel<T>>;
template <class T> CSWmodelVector<T>& CSWmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<CSWmodel<T>>(circuit);
}

template <class T>
std::uint32_t CSWparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t CSWmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void CSWsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T>
void CSWload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void CSWacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void CSWnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total);

template <class T> typename T::Real CSWprobeCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CSWlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> CSWacLegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CSWlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance);

// Clears every live instance's on flag; true when one was set.
template <class T> bool CSWclearOnFlags(CKTcircuit<T>* circuit);

} // namespace tarvex
