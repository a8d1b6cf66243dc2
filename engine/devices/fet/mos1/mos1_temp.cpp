// Level 1 MOSFET temperature and geometry: per model the nominal temperature,
// the oxide capacitance with kp from tox and u0 (none without tox, and then
// no doping-derived parameters either), and phi, gamma and vto from the
// substrate doping (a doping below the intrinsic density is dropped with a
// notice); per instance (m != 0) the family's temperature update.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr double kMos1ThinOxide = 6e-8;

constexpr MosTempRules kMos1TempRules{1, 1e-5, 1e-5, true, true, false};

} // namespace

template <class T> void MOS1temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : MOS1models(circuit)) {
        MOS1model<T>& model = entry.model;
        const MosNominal<R> nv = MOSnominal(circuit, model);
        // Without tox the model has no oxide: no kp from u0, no gate charges and
        // nothing from the doping.
        MOSoxideThickness(g, model, 1, kMos1ThinOxide, 0.0);
        MOSoxideCapacitance<MOS1model<T>, T>(model);
        if (model.cox != R(0)) MOSfromDoping<MOS1model<T>, T>(g, model, nv, MosLowDoping::Notice);
        for (MOS1instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            MOStempInstance(circuit, model, nv, here, kMos1TempRules);
            here.sqrtPhi = std::sqrt(here.tPhi);
            here.bodyArgAtZero = here.sqrtPhi > R(0) ? model.gamma / (R(2) * here.sqrtPhi) : R(0);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MOS1temp)

} // namespace tarvex
