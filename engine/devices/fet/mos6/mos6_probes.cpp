// The level 6 MOSFET convergence test (on the solver threads) and the terminal
// currents of the probes and power legs. The test predicts the drain and bulk
// currents at the new solution from the last evaluation's conductances; the
// probes rebuild the terminal currents from what the load left on the
// instance and in state 0 (the gate carries the charging currents of its three
// charges), so that the four add up to zero.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"

namespace tarvex {

template <class T>
void MOS6convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    FetClassicConvergencePass<MOS6model<T>, MOS6instance<T>>(pairs, circuit, worker, kMos6Type,
                                                             {kFcVbd, kFcVbs, kFcVgs, kFcVds});
}

template <class T> typename T::Real MOS6Id(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const MOS6instance<T>&>(*instance);
    return static_cast<R>(FetModelOf<MOS6model<T>>(circuit, here).type) * here.cd;
}

template <class T> typename T::Real MOS6Ig(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const MOS6instance<T>&>(*instance);
    if (FetNoChargingCurrent(circuit)) return 0;
    const R type = static_cast<R>(FetModelOf<MOS6model<T>>(circuit, here).type);
    return type * (FetState0(circuit, here.states, kFcCqgb) + FetState0(circuit, here.states, kFcCqgd) +
                   FetState0(circuit, here.states, kFcCqgs));
}

template <class T> typename T::Real MOS6Ib(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const MOS6instance<T>&>(*instance);
    const R type = static_cast<R>(FetModelOf<MOS6model<T>>(circuit, here).type);
    return type * (here.cbd + here.cbs - FetState0(circuit, here.states, kFcCqgb));
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, MOS6convTest)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MOS6Id)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MOS6Ig)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MOS6Ib)

} // namespace tarvex
