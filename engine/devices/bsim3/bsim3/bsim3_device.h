// The BSIM3 MOSFET's operations: parameter tables and setters, set-up, the
// temperature pass with its size-dependent sets and parameter check, the
// parallel load with the channel and charge evaluations it calls, convergence
// test and truncation error (on the solver threads), initial conditions, AC
// load, noise, probes, power legs and the "BSIM3 MOSFETS" listing (on the
// simulation thread), and the entry points the analyses call directly.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/bsim3/bsim3/bsim3_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

struct Ndata;

inline constexpr std::uint32_t kBsim3ModelParamCount = 439;
inline constexpr std::uint32_t kBsim3InstanceParamCount = 13;
extern const ParameterRowTable<kBsim3InstanceParamCount> BSIM3instanceParamTable;
inline constexpr const ParameterRow (&BSIM3instanceParams)[kBsim3InstanceParamCount] =
    BSIM3instanceParamTable.rows;
extern const ParameterRowTable<kBsim3ModelParamCount> BSIM3modelParamTable;
inline constexpr const ParameterRow (&BSIM3modelParams)[kBsim3ModelParamCount] = BSIM3modelParamTable.rows;

// The version of the model this program evaluates.
inline constexpr const wchar_t* kBsim3Version = L"3.3.0";

template <class T> using BSIM3modelVector = FetModelVector<BSIM3model<T>>;
template <class T> BSIM3modelVector<T>& BSIM3models(CKTcircuit<T>* circuit) {
    return FetModels<BSIM3model<T>>(circuit, kBsim3Type);
}

template <class T>
std::uint32_t BSIM3param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance);
template <class T>
std::uint32_t BSIM3mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void BSIM3setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void BSIM3temp(CKTcircuit<T>* circuit);
// Logs the findings about a new size-dependent set; true when one is fatal.
template <class T> bool BSIM3checkModel(BSIM3model<T>& model, BSIM3instance<T>& here, CKTcircuit<T>* circuit);

template <class T>
void BSIM3load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void BSIM3convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void BSIM3trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void BSIM3getic(CKTcircuit<T>* circuit);
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool BSIM3clearOff(CKTcircuit<T>* circuit) {
    return FetClearOff<BSIM3model<T>>(circuit, kBsim3Type);
}

template <class T> void BSIM3acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void BSIM3noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total);
// The "BSIM3 MOSFETS" section of the operating-point listing.
template <class T> void BSIM3printOp(CKTcircuit<T>* circuit);

template <class T> typename T::Real BSIM3Id(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real BSIM3Ig(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real BSIM3Ib(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM3acId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM3acIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM3acIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM3acIs(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
