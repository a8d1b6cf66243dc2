// The BSIM2 MOSFET's operations: parameter tables and setters, set-up, the
// temperature pass with its size-dependent sets, the channel and charge
// evaluation, and the load, AC load and small slots it shares with BSIM1.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/bsim3/b2/b2_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::uint32_t kB2ModelParamCount = 139;
extern const ParameterRowTable<kB2ModelParamCount> B2modelParamTable;
inline constexpr const ParameterRow (&B2modelParams)[kB2ModelParamCount] = B2modelParamTable.rows;

template <class T> FetModelVector<B2model<T>>& B2models(CKTcircuit<T>* circuit) {
    return FetModels<B2model<T>>(circuit, B2model<T>::kDeviceType);
}

template <class T>
std::uint32_t B2param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t B2mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void B2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void B2temp(CKTcircuit<T>* circuit);

// The channel at vds >= 0 (n-channel sense); charges only where `mode` needs them.
template <class T>
void B2evaluate(const B2model<T>& model, const B2instance<T>& here, std::uint32_t mode, typename T::Real vds,
                typename T::Real vbs, typename T::Real vgs, Bsim12Eval<typename T::Real>& out);

template <class T>
void B2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void B2convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void B2trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void B2getic(CKTcircuit<T>* circuit);
template <class T> void B2acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool B2clearOff(CKTcircuit<T>* circuit) {
    return FetClearOff<B2model<T>>(circuit, B2model<T>::kDeviceType);
}

template <class T> typename T::Real B2Id(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B2Ig(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B2Ib(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> B2acId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> B2acIs(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
