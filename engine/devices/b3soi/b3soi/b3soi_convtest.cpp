// The B3SOI convergence test (the drain and body currents predicted from the
// last evaluation's conductances), the initial conditions a
// transient from .ic takes for the voltages an instance was not given, the
// truncation-error bound over the body, gate and drain charges, and the
// clear-off entry of the operating-point solver.
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/netlist/models/model_types.h"

#include <cmath>

namespace tarvex {

template <class T>
void B3SOIconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const FetTolerance<R> tol(circuit);
    // This device's test takes its voltages from `CKTrhsOld`, the solution the
    // load was evaluated at, not from the new one in `rhs`.
    const std::vector<R>& x = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    FetConvergencePass<B3SOImodel<T>, B3SOIinstance<T>>(
        pairs, circuit, worker, kB3soiType, [&](const B3SOImodel<T>& model, const B3SOIinstance<T>& here) {
            const auto [vbs, vgs, vds, vbd, vgd, delvbs, delvbd, delvgs, delvds, delvgd] =
                FetBiasChangeSince(x, &s0[static_cast<std::size_t>(here.states)], static_cast<R>(model.type),
                                   here.Node(kSoiSP), here.Node(kSoiB), here.Node(kSoiG), here.Node(kSoiDP),
                                   FetBiasSlots{0, 1, 2, 3});
            const R cdhat = here.mode >= 0
                                ? here.cd - here.gjdb * delvbd + here.gmbs * delvbs + here.gm * delvgs +
                                      here.gds * delvds
                                : here.cd - (here.gjdb - here.gmbs) * delvbd - here.gm * delvgd + here.gds * delvds;
            const R cb = here.cjs + here.cjd;
            const R cbhat = cb + here.gjdb * delvbd + here.gjsb * delvbs;
            return tol.Reached(cdhat, here.cd) || tol.Exceeded(cbhat, cb);
        });
}

template <class T> void B3SOIgetic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    FetForEachLiveInstance(FetModels<B3SOImodel<T>>(circuit, kB3soiType),
                           [&](const B3SOImodel<T>&, B3SOIinstance<T>& here) {
                               const auto vs = at(here.Node(kSoiS));
                               const auto fill = [&](unsigned bit, auto& field, B3soiNode node) {
                                   if (!here.Has(bit)) field = at(here.Node(node)) - vs;
                               };
                               fill(kSoiGivenIcVBS, here.icVBS, kSoiB);
                               fill(kSoiGivenIcVDS, here.icVDS, kSoiD);
                               fill(kSoiGivenIcVGS, here.icVGS, kSoiG);
                               fill(kSoiGivenIcVES, here.icVES, kSoiE);
                               fill(kSoiGivenIcVPS, here.icVPS, kSoiP);
                           });
}

template <class T>
void B3SOItrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const B3SOIinstance<T>&>(*instance);
    FetTruncateCharges(circuit, worker, static_cast<std::uint32_t>(here.states), {12, 14, 16});
}

template <class T> bool B3SOIclearOff(CKTcircuit<T>* circuit) {
    return FetClearOff<B3SOImodel<T>>(circuit, kB3soiType);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, B3SOIconvTest)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, B3SOIgetic)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, B3SOItrunc)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, B3SOIclearOff)

} // namespace tarvex
