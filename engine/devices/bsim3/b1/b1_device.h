// The BSIM1 MOSFET's operations: parameter tables and setters, set-up, the
// temperature pass (the size-dependent values of each instance), the channel
// and charge evaluation, and the load, AC load and small slots it shares with
// BSIM2.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/bsim3/b1/b1_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::uint32_t kB1ModelParamCount = 83;
extern const ParameterRowTable<kB1ModelParamCount> B1modelParamTable;
inline constexpr const ParameterRow (&B1modelParams)[kB1ModelParamCount] = B1modelParamTable.rows;

template <class T> FetModelVector<B1model<T>>& B1models(CKTcircuit<T>* circuit) {
    return FetModels<B1model<T>>(circuit, B1model<T>::kDeviceType);
}

template <class T>
std::uint32_t B1param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t B1mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void B1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void B1temp(CKTcircuit<T>* circuit);

// The channel at vds >= 0 (n-channel sense); charges only where `mode` needs them.
template <class T>
void B1evaluate(const B1model<T>& model, const B1instance<T>& here, std::uint32_t mode, typename T::Real vds,
                typename T::Real vbs, typename T::Real vgs, Bsim12Eval<typename T::Real>& out);

template <class T>
void B1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void B1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void B1trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void B1getic(CKTcircuit<T>* circuit);
template <class T> void B1acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool B1clearOff(CKTcircuit<T>* circuit) {
    return FetClearOff<B1model<T>>(circuit, B1model<T>::kDeviceType);
}

template <class T> typename T::Real B1Id(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B1Ig(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B1Ib(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
