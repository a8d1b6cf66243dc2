// The EKV MOSFET convergence test (on the solver threads) and the terminal
// currents of the probes and power legs, times the multiplier. The test
// predicts the drain and bulk currents at the new solution from the last
// evaluation's conductances; the probes rebuild the terminal currents from
// what the load left on the instance and in state 0, with the gmin the
// junctions carry (the gate carries the charging currents of its three
// charges), so that the four add up to zero.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"

namespace tarvex {

template <class T>
void EKVconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    FetClassicConvergencePass<EKVmodel<T>, EKVinstance<T>>(pairs, circuit, worker, kEkvType, {kFcVbd, kFcVbs, kFcVgs, kFcVds});
}

template <class T> typename T::Real EKVprobeId(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    if (here.m == R(0)) return 0;
    const R type = static_cast<R>(FetModelOf<EKVmodel<T>>(circuit, here).type);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    return here.m * (type * here.cd + gmin * FetNodeDrop(circuit, here.DNode(), here.BNode()));
}

template <class T> typename T::Real EKVprobeIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    if (here.m == R(0) || FetNoChargingCurrent(circuit)) return 0;
    const R type = static_cast<R>(FetModelOf<EKVmodel<T>>(circuit, here).type);
    return here.m * type *
           (FetState0(circuit, here.states, kFcCqgs) + FetState0(circuit, here.states, kFcCqgd) +
            FetState0(circuit, here.states, kFcCqgb));
}

template <class T> typename T::Real EKVprobeIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    if (here.m == R(0)) return 0;
    const R type = static_cast<R>(FetModelOf<EKVmodel<T>>(circuit, here).type);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    return here.m * (type * (here.cbd + here.cbs - FetState0(circuit, here.states, kFcCqgb) - here.isub) +
                     gmin * (FetNodeDrop(circuit, here.BNode(), here.SNode()) +
                             FetNodeDrop(circuit, here.BNode(), here.DNode())));
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, EKVconvTest)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, EKVprobeId)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, EKVprobeIg)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, EKVprobeIb)

} // namespace tarvex
