// Set-up and temperature update of the parasitic substrate transistor that a
// vertical device may carry: its emitter is the base B (or a node Ep behind the
// base resistance), its base the collector behind rc (C'), its collector the
// substrate S. A lateral device has no such transistor: its substrate junction
// already faces the base.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// Fills in the parameters that were not given. The owner's eg and xti must already hold their
// final values, since they serve as defaults here.
template <class T> void BJTparasiticSetupModel(SolverGlobalsCommon&, BJTmodel<T>& model) {
    using R = typename T::Real;
    if (!model.parasitic) return; // (a lateral model has dropped its block at set-up)
    BJTparasiticPNPmodel<T>& p = *model.parasitic;
    if (!p.Given(kPnpRenodeGiven)) p.p_renode = 0;
    if (!p.Given(kPnpIsGiven)) p.p_is = R(1e-16);
    if (!p.Given(kPnpBfGiven)) p.p_bf = R(100);
    if (!p.Given(kPnpNfGiven)) p.p_nf = R(1);
    if (!p.Given(kPnpNcGiven)) p.p_nc = R(2);
    if (!p.Given(kPnpXtbGiven)) p.p_xtb = R(0);
    if (!p.Given(kPnpEgGiven)) p.p_eg = model.eg;
    if (!p.Given(kPnpXtiGiven)) p.p_xti = model.xti;
    // A p_isc at or above the threshold is a multiple of p_is rather than a current, so p_is must
    // have its value by this point. A repeated set-up leaves the result alone once it lies below
    // the threshold.
    if (p.p_isc >= R(kBjtLeakageIsMultiple)) p.p_isc *= p.p_is;
    p.isBC = p.p_is;
    p.isBE = p.p_is;
    // The load divides the emitter junction current by the temperature-adjusted beta, which a zero
    // p_bf would make zero.
    if (p.p_bf <= R(0)) RaiseTarvexErrorStr(L"PP {:s}: P_BF must be positive definite.\n", model.name);
    p.rbase = model.rbm > R(0) ? model.rbm : model.rb;
}

// Takes over the owner's node numbers, so the owner's C' node must be assigned before this runs.
template <class T>
void BJTparasiticSetupInstance(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, BJTparasiticPNPinstance<T>& pnp,
                               int* stateCount) {
    using R = typename T::Real;
    BJTinstance<T>& here = *pnp.owner;
    const BJTmodel<T>& model = BJTmodels(circuit).at(static_cast<std::size_t>(ModelHandleIndex(here.owner))).model;
    pnp.pnpCollector = here.substNode;
    pnp.pnpBase = here.colPrimeNode;
    pnp.pnpBaseTerminal = here.baseNode;
    // Without p_renode or any base resistance the emitter sits directly on B. Otherwise an
    // internal node is made only while pnpEmitter is still 0, so a repeated set-up reuses the
    // existing one.
    if (model.parasitic->p_renode == 0 || (model.rbm == R(0) && model.rb == R(0)))
        pnp.pnpEmitter = here.baseNode;
    else if (pnp.pnpEmitter == 0)
        pnp.pnpEmitter = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"internal")->number);
    // The load keeps vbe in the first reserved slot and vbc in the second.
    pnp.stateBase = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kBjtParasiticStates;

    const std::int32_t s = pnp.pnpCollector, cp = pnp.pnpBase, b = pnp.pnpBaseTerminal, ep = pnp.pnpEmitter;
    // B is coupled only to Ep, so there are no elements between B and S or C'. When Ep is B,
    // several of the requests below name the same matrix position.
    auto element = [matrix](std::int32_t row, std::int32_t col) { return spGetElement(*matrix, row, col); };
    pnp.collCollPtr = element(s, s);
    pnp.baseBasePtr = element(cp, cp);
    pnp.termTermPtr = element(b, b);
    pnp.termEmitPtr = element(b, ep);
    pnp.collBasePtr = element(s, cp);
    pnp.collEmitPtr = element(s, ep);
    pnp.baseCollPtr = element(cp, s);
    pnp.baseEmitPtr = element(cp, ep);
    pnp.emitTermPtr = element(ep, b);
    pnp.emitCollPtr = element(ep, s);
    pnp.emitBasePtr = element(ep, cp);
    pnp.emitEmitPtr = element(ep, ep);
}

template <class T> void BJTparasiticTempModel(BJTmodel<T>& model) {
    using R = typename T::Real;
    if (!model.parasitic) return;
    BJTparasiticPNPmodel<T>& p = *model.parasitic;
    // A missing or zero p_vaf gives 0, which switches the Early effect off in the load without a
    // division by zero.
    p.invVaf = p.Given(kPnpVafGiven) && p.p_vaf != R(0) ? R(1) / p.p_vaf : R(0);
}

// Must follow the instance set-up, because gLimit depends on whether Ep and B are the same node. A
// null pointer means the owner carries no such transistor.
template <class T> void BJTparasiticTemp(CKTcircuit<T>* circuit, BJTparasiticPNPinstance<T>* pnp) {
    using R = typename T::Real;
    if (!pnp) return;
    const BJTinstance<T>& here = *pnp->owner;
    const BJTmodel<T>& model = BJTmodels(circuit).at(static_cast<std::size_t>(ModelHandleIndex(here.owner))).model;
    const BJTparasiticPNPmodel<T>& p = *model.parasitic;
    const R temp = here.temp;
    const R dT = temp - model.tnom;
    const R vt = temp * R(junction_temperature::kBoltzmannOverCharge);
    const R ratio = temp / model.tnom;
    const R zcrit = static_cast<R>(circuit->CKTzcrit);

    const R ikf = p.p_ikf * (R(1) + p.p_tikf1 * dT + p.p_tikf2 * dT * dT);
    // Zero stands for no knee; the load then skips the high-injection part.
    pnp->invIkf = ikf != R(0) ? R(1) / ikf : R(0);
    // The floor keeps the conductance finite: a zero rbase gives tGbase = 1e6.
    pnp->tRbase = std::max(p.rbase * (R(1) + model.trm1 * dT + model.trm2 * dT * dT), R(1e-6));
    pnp->tGbase = R(1) / pnp->tRbase;
    // With the emitter on B no resistor is in the matrix, so the junction's slope is capped at the
    // base conductance instead. For 100 ohms that cap is 0.01; with a separate Ep node the
    // resistor is stamped and the cap rises to 1e4, each still bounded by CKTgmax.
    pnp->gLimit = pnp->pnpEmitter == pnp->pnpBaseTerminal ? pnp->tGbase : R(1e6) * pnp->tGbase;
    pnp->gLimit = std::min(pnp->gLimit, static_cast<R>(circuit->CKTgmax));

    // Zero at tnom, so the factor is 1 there. With tnom 300, temp 330, p_xti 3 and p_eg 1.11 it is
    // about 4.19, and the saturation currents grow about 66 times.
    const R factlog = p.p_xti * std::log(ratio) + (ratio - R(1)) * p.p_eg / vt;
    const R factor = std::exp(factlog);
    // These currents are per unit area; the load multiplies by the area.
    pnp->tIsBC = p.isBC * factor;
    pnp->tIsBE = p.isBE * factor;
    const R bfactor = std::exp(p.p_xtb * std::log(ratio));
    pnp->tBetaF = p.p_bf * bfactor;
    // The leakage grows more slowly: with p_nc 2 the factor of 66 becomes its square root, about
    // 8.1, before the division by bfactor.
    pnp->tIsLeak = p.p_isc * std::exp(factlog / p.p_nc) / bfactor;
    pnp->vcritBC = vt * std::log(vt / (pnp->tIsBC * zcrit));
    pnp->vcritBE = vt * std::log(vt / (pnp->tIsBE * zcrit));
    // The logarithm needs a positive leakage current. Both fields are left unset otherwise, and
    // the load reads them only behind the same test.
    if (pnp->tIsLeak > R(0)) {
        pnp->ncVt = p.p_nc * vt;
        pnp->vcritLeak = pnp->ncVt * std::log(pnp->ncVt / (pnp->tIsLeak * zcrit));
    }
}

#define TARVEX_BJT_PARASITIC_SETUP(T)                                                                        \
    template void BJTparasiticSetupModel<T>(SolverGlobalsCommon&, BJTmodel<T>&);                             \
    template void BJTparasiticSetupInstance<T>(MatrixFrame<T>*, CKTcircuit<T>*, BJTparasiticPNPinstance<T>&, \
                                               int*);                                                        \
    template void BJTparasiticTempModel<T>(BJTmodel<T>&);                                                    \
    template void BJTparasiticTemp<T>(CKTcircuit<T>*, BJTparasiticPNPinstance<T>*);
TARVEX_BJT_PARASITIC_SETUP(solver_traits::Binary64T)
TARVEX_BJT_PARASITIC_SETUP(solver_traits::Binary80T)
#undef TARVEX_BJT_PARASITIC_SETUP

} // namespace tarvex
