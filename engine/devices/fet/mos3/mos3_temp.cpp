// Level 3 MOSFET temperature and geometry: per model the nominal temperature,
// the oxide capacitance, kp from u0, phi, gamma, vto and the depletion
// coefficients from the substrate doping, and the narrow-width factor; per
// instance (m != 0) the family's temperature update, whose critical voltages
// take the untempered is and js.
#include "engine/circuit/circuit.h"
#include "engine/core/math_constants.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

constexpr double kMos3EpsSi = 1.0359431399069999e-10;
constexpr double kMos3TwoEpsSi = 2.0718862798139998e-10;

constexpr MosTempRules kMos3TempRules{3, 8e-7, 2e-6, true, false, false};

} // namespace

template <class T> void MOS3temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : MOSmodels<MOS3instance<T>>(circuit)) {
        MOS3model<T>& model = entry.model;
        const MosNominal<R> nv = MOSnominal(circuit, model);
        MOSoxideCapacitance<MOS3model<T>, T>(model);
        MOSfromDoping<MOS3model<T>, T>(g, model, nv, MosLowDoping::Stops);
        if (model.Given(kMosNsubGiven))
            model.alpha = R(kMos3TwoEpsSi) / (R(physical::kCharge) * model.nsub * R(1e6));
        model.narrowFactor = model.delta * R(0.5) * R(kPi) * R(kMos3EpsSi) / model.cox;
        for (MOS3instance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0)) MOStempInstance(circuit, model, nv, here, kMos3TempRules);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MOS3temp)

} // namespace tarvex
