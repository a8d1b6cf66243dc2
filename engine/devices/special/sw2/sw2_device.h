// The second voltage-controlled switch's operations: parameter tables and
// setters, set-up, the current law (a tanh of the switch voltage, scaled by
// ilimit, whose slope at zero follows an arctangent of the control voltage; a
// positive vser, oneway or epsilon make it conduct from N2 to N1 only), the
// parallel load with its control-step limit, the conductance-change step
// limit, accept, AC load, noise, probe and power leg. Its instances come from
// the S card (sw_card.cpp) when the model has level 2.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/sw2/sw2_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kSw2StateCount = 2;

extern const ParameterRowTable<2> SW2instanceParamTable;
extern const ParameterRowTable<10> SW2modelParamTable;
inline constexpr const ParameterRow (&SW2instanceParams)[2] = SW2instanceParamTable.rows;
inline constexpr const ParameterRow (&SW2modelParams)[10] = SW2modelParamTable.rows;

template <class T> using SW2modelVector = ModelVectorOf<SW2model<T>>;
template <class T> SW2modelVector<T>& SW2models(CKTcircuit<T>* circuit) {
    return ModelsOf<SW2model<T>>(circuit);
}

template <class T>
std::uint32_t SW2param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t SW2mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

// The current from N2 through the switch to N1 at control voltage vc and switch
// voltage u = V(N2) - V(N1), with its derivatives by u and by vc; it updates the
// instance's conductance factor and knee.
template <class R> struct Sw2Current {
    R i = 0, gd = 0, gm = 0;
};
template <class T>
Sw2Current<typename T::Real> SW2current(const SW2model<T>& model, SW2instance<T>& here, typename T::Real vc,
                                        typename T::Real u);

template <class T> void SW2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T>
void SW2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void SW2trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void SW2accept(CKTcircuit<T>* circuit);
template <class T> void SW2acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void SW2noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total);

template <class T> typename T::Real SW2probeCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real SW2legCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> SW2acLegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real SW2legVoltage(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
