// The bipolar transistor's small-signal admittances at the present angular
// frequency and its four complex terminal currents. Nothing is evaluated here:
// the conductances are those the last operating-point load left on the
// instance (they include m and gmin), the capacitances those the small-signal
// pass stored per device (multiplied by m here). Excess phase turns the
// transconductance by the angle omega * td.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bipolar_complex_elements.h"
#include "engine/devices/bipolar/bjt/bjt_circuit_values.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_nodes.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <cmath>

namespace tarvex {

namespace {

template <class R> using Cx = std::complex<R>;

// The values both the AC load and the terminal currents derive from the records.
template <class T> struct SmallSignal {
    using R = typename T::Real;
    R gmr = 0, xgm = 0;                           // transconductance after the excess-phase turn
    R xcpi = 0, xcmu = 0, xcbx = 0, xcs = 0, xcmcb = 0; // susceptances, times m
    R xcsx = 0, xcepi = 0, xcepix = 0;
};

template <class T>
SmallSignal<T> SmallSignalOf(CKTcircuit<T>* circuit, const BJTmodel<T>& model, const BJTinstance<T>& here) {
    using R = typename T::Real;
    SmallSignal<T> s;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.stateBase;
    const R w = static_cast<R>(circuit->CKTomega);
    const R m = here.m;
    if (model.excessPhase != R(0)) {
        const R a = model.excessPhase * w;
        s.gmr = (here.gm + here.go) * std::cos(a) - here.go;
        s.xgm = -(here.gm + here.go) * std::sin(a);
    } else {
        s.gmr = here.gm;
    }
    s.xcpi = w * m * s0[st + kBjtCqbe];
    s.xcmu = w * m * s0[st + kBjtCqbc];
    s.xcbx = w * m * s0[st + kBjtCqbx];
    s.xcs = w * m * s0[st + kBjtCqsub];
    s.xcmcb = w * m * s0[st + kBjtCexbc];
    s.xcsx = w * m * s0[st + kBjtCqsubx];
    s.xcepi = w * m * s0[st + kBjtCqepi];
    s.xcepix = w * m * s0[st + kBjtCqepix];
    return s;
}

// The substrate junction's own current into S (without the parasitic transistor).
template <class T>
Cx<typename T::Real> OwnSubstrateCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                         const BJTinstance<T>& here, const SmallSignal<T>& s) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    const std::int32_t x = model.lateral ? n.basePrime : n.SubstrateCollector(model.extsub);
    Cx<R> i = Cx<R>(here.gsub, s.xcs) * (BJTacVoltage(circuit, n.subst) - BJTacVoltage(circuit, x));
    if (!model.lateral && model.Given(kBjtXcjsGiven))
        i += Cx<R>(0, s.xcsx) * (BJTacVoltage(circuit, n.subst) - BJTacVoltage(circuit, n.col));
    return i;
}

template <class T>
Cx<typename T::Real> SubstrateCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                      const BJTinstance<T>& here, const SmallSignal<T>& s) {
    Cx<typename T::Real> i = OwnSubstrateCurrent(circuit, model, here, s);
    if (here.parasitic) i += BJTparasiticCollectorCurrentAC(circuit, *here.parasitic);
    return i;
}

template <class T>
Cx<typename T::Real> EmitterCurrent(CKTcircuit<T>* circuit, const BJTinstance<T>& here, const SmallSignal<T>& s) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    if (here.gepr != R(0))
        return here.gepr * (BJTacVoltage(circuit, n.emit) - BJTacVoltage(circuit, n.emitPrime));
    const Cx<R> vep = BJTacVoltage(circuit, n.emitPrime), vbp = BJTacVoltage(circuit, n.basePrime),
                vq = BJTacVoltage(circuit, n.quasi);
    return Cx<R>(here.gpi + s.gmr, s.xgm + s.xcpi) * (vep - vbp) + here.go * (vep - vq) +
           Cx<R>(0, s.xcmcb) * (vq - vbp);
}

template <class T>
Cx<typename T::Real> CollectorCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                      const BJTinstance<T>& here, const SmallSignal<T>& s) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    const bool xcjc2 = model.Given(kBjtXcjc2Given);
    const bool split = !model.lateral && model.Given(kBjtXcjsGiven);
    const Cx<R> vc = BJTacVoltage(circuit, n.col), vb = BJTacVoltage(circuit, n.base);
    if (here.tGc != R(0)) {
        Cx<R> i = here.m * here.area * here.tGc * (vc - BJTacVoltage(circuit, n.colPrime));
        if (xcjc2) i += Cx<R>(0, s.xcbx) * (vc - vb);
        if (split) i += Cx<R>(0, s.xcsx) * (vc - BJTacVoltage(circuit, n.subst));
        if (!model.lateral && model.extsub == 2)
            i -= Cx<R>(here.gsub, s.xcs) * (BJTacVoltage(circuit, n.subst) - vc);
        return i;
    }
    const Cx<R> vbp = BJTacVoltage(circuit, n.basePrime), vep = BJTacVoltage(circuit, n.emitPrime),
                vq = BJTacVoltage(circuit, n.quasi);
    const std::int32_t y = xcjc2 ? n.col : n.quasi;
    Cx<R> i = Cx<R>(s.gmr, s.xgm) * (vbp - vep) + here.go * (vq - vep) +
              Cx<R>(here.gmu, s.xcmu) * (vq - vbp) + Cx<R>(0, s.xcbx) * (BJTacVoltage(circuit, y) - vb);
    if (!model.lateral) i -= OwnSubstrateCurrent(circuit, model, here, s);
    if (model.rco != R(0) && model.qco != R(0))
        i += Cx<R>(0, s.xcepi) * (vq - vbp) + Cx<R>(0, s.xcepix) * (BJTacVoltage(circuit, n.colPrime) - vbp);
    if (here.tBvcbo > R(0)) i += here.gmav * (vbp - vep) + here.gbcav * (vq - vbp);
    if (here.parasitic) i += BJTparasiticBaseCurrentAC(circuit, *here.parasitic);
    return i;
}

} // namespace

template <class T> void BJTacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& mod = static_cast<const BJTmodel<T>&>(*model);
    auto& here = static_cast<BJTinstance<T>&>(*instance);
    if (here.m == R(0)) return;
    const SmallSignal<T> s = SmallSignalOf(circuit, mod, here);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.stateBase;
    const R m = here.m;
    const R w = static_cast<R>(circuit->CKTomega);

    if (here.tGc != R(0)) {
        const R gcpr = m * here.area * here.tGc;
        BipolarAddComplex(here.colColPtr, gcpr);
        BipolarAddComplex(here.colPrimeColPrimePtr, gcpr);
        BipolarAddComplex(here.colPrimeColPtr, -gcpr);
        BipolarAddComplex(here.colColPrimePtr, -gcpr);
    }

    if (mod.rco != R(0)) {
        const R gmin = m * static_cast<R>(circuit->CKTgmin);
        BipolarAddComplex(here.colPrimeColPrimePtr, gmin);
        BipolarAddComplex(here.quasiQuasiPtr, gmin);
        BipolarAddComplex(here.quasiColPrimePtr, -gmin);
        BipolarAddComplex(here.colPrimeQuasiPtr, -gmin);
        const R g2 = m * s0[st + kBjtGiepix];
        BipolarAddComplex(here.colPrimeBasePrimePtr, g2);
        BipolarAddComplex(here.colPrimeColPrimePtr, -g2);
        BipolarAddComplex(here.quasiBasePrimePtr, -g2);
        BipolarAddComplex(here.quasiColPrimePtr, g2);
        const R g1 = m * s0[st + kBjtGiepi];
        BipolarAddComplex(here.colPrimeBasePrimePtr, g1);
        BipolarAddComplex(here.colPrimeQuasiPtr, -g1);
        BipolarAddComplex(here.quasiBasePrimePtr, -g1);
        BipolarAddComplex(here.quasiQuasiPtr, g1);
        if (mod.qco != R(0)) {
            const R x1 = s.xcepi, x2 = s.xcepix;
            BipolarAddComplex(here.quasiQuasiPtr, R(0), x1);
            BipolarAddComplex(here.basePrimeBasePrimePtr, R(0), x1);
            BipolarAddComplex(here.quasiBasePrimePtr, R(0), -x1);
            BipolarAddComplex(here.basePrimeQuasiPtr, R(0), -x1);
            BipolarAddComplex(here.colPrimeColPrimePtr, R(0), x2);
            BipolarAddComplex(here.basePrimeBasePrimePtr, R(0), x2);
            BipolarAddComplex(here.colPrimeBasePrimePtr, R(0), -x2);
            BipolarAddComplex(here.basePrimeColPrimePtr, R(0), -x2);
        }
    }

    const bool xcjc2 = mod.Given(kBjtXcjc2Given);
    BipolarAddComplex(xcjc2 ? here.colColPtr : here.quasiQuasiPtr, R(0), s.xcbx);
    BipolarAddComplex(xcjc2 ? here.baseColPtr : here.baseQuasiPtr, R(0), -s.xcbx);
    BipolarAddComplex(xcjc2 ? here.colBasePtr : here.quasiBasePtr, R(0), -s.xcbx);

    const R gepr = m * here.area * here.tGe;
    const R gpi = here.gpi, gmu = here.gmu, go = here.go, gx = here.gx;
    const R gmr = s.gmr, xgm = s.xgm, xcpi = s.xcpi, xcmu = s.xcmu, xcmcb = s.xcmcb;
    BipolarAddComplex(here.baseBasePtr, gx, s.xcbx);
    BipolarAddComplex(here.emitEmitPtr, gepr);
    BipolarAddComplex(here.quasiQuasiPtr, gmu + go, xcmu);
    BipolarAddComplex(here.basePrimeBasePrimePtr, gx + gpi + gmu, xcpi + xcmu + xcmcb);
    BipolarAddComplex(here.emitPrimeEmitPrimePtr, gpi + gepr + gmr + go, xcpi + xgm);
    BipolarAddComplex(here.baseBasePrimePtr, -gx);
    BipolarAddComplex(here.emitEmitPrimePtr, -gepr);
    BipolarAddComplex(here.quasiBasePrimePtr, gmr - gmu, xgm - xcmu);
    BipolarAddComplex(here.quasiEmitPrimePtr, -(gmr + go), -xgm);
    BipolarAddComplex(here.basePrimeBasePtr, -gx);
    BipolarAddComplex(here.basePrimeQuasiPtr, -gmu, -(xcmu + xcmcb));
    BipolarAddComplex(here.basePrimeEmitPrimePtr, -gpi, -xcpi);
    BipolarAddComplex(here.emitPrimeEmitPtr, -gepr);
    BipolarAddComplex(here.emitPrimeQuasiPtr, -go, xcmcb);
    BipolarAddComplex(here.emitPrimeBasePrimePtr, -(gpi + gmr), -(xcpi + xgm + xcmcb));

    // The substrate junction: at B' for a lateral device, else at the extsub node.
    const R gs = here.gsub, xs = s.xcs;
    R* const xx = mod.lateral          ? here.basePrimeBasePrimePtr
                  : mod.extsub == 0    ? here.quasiQuasiPtr
                  : mod.extsub == 1    ? here.colPrimeColPrimePtr
                                       : here.colColPtr;
    BipolarAddComplex(xx, gs, xs);
    BipolarAddComplex(here.substSubstPtr, gs, xs);
    BipolarAddComplex(here.substConSubstPtr, -gs, -xs);
    BipolarAddComplex(here.substSubstConPtr, -gs, -xs);
    if (!mod.lateral && mod.Given(kBjtXcjsGiven)) {
        const R x = w * m * s0[st + kBjtCqsubx];
        BipolarAddComplex(here.substSubstPtr, R(0), x);
        BipolarAddComplex(here.colColPtr, R(0), x);
        BipolarAddComplex(here.colSubstPtr, R(0), -x);
        BipolarAddComplex(here.substColPtr, R(0), -x);
    }

    if (here.tBvcbo > R(0)) {
        BipolarAddComplex(here.quasiBasePrimePtr, here.gmav - here.gbcav);
        BipolarAddComplex(here.quasiEmitPrimePtr, -here.gmav);
        BipolarAddComplex(here.basePrimeBasePrimePtr, here.gbcav - here.gmav);
        BipolarAddComplex(here.basePrimeEmitPrimePtr, here.gmav);
        BipolarAddComplex(here.quasiQuasiPtr, here.gbcav);
        BipolarAddComplex(here.basePrimeQuasiPtr, -here.gbcav);
    }

    if (here.parasitic) BJTparasiticAcLoad(*here.parasitic);
}

template <class T> std::complex<typename T::Real> BJTacIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    const BJTmodel<T>& model = BJTmodelOf(circuit, here);
    return SubstrateCurrent(circuit, model, here, SmallSignalOf(circuit, model, here));
}

template <class T> std::complex<typename T::Real> BJTacIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    return EmitterCurrent(circuit, here, SmallSignalOf(circuit, BJTmodelOf(circuit, here), here));
}

template <class T> std::complex<typename T::Real> BJTacIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    const BJTmodel<T>& model = BJTmodelOf(circuit, here);
    return CollectorCurrent(circuit, model, here, SmallSignalOf(circuit, model, here));
}

template <class T> std::complex<typename T::Real> BJTacIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    const BJTmodel<T>& model = BJTmodelOf(circuit, here);
    const SmallSignal<T> s = SmallSignalOf(circuit, model, here);
    return -(EmitterCurrent(circuit, here, s) + CollectorCurrent(circuit, model, here, s) +
             SubstrateCurrent(circuit, model, here, s));
}

#define TARVEX_BJT_ACLOAD(T)                                                                                 \
    template void BJTacLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                     \
    template std::complex<typename T::Real> BJTacIc<T>(CKTcircuit<T>*, GENinstance*);                        \
    template std::complex<typename T::Real> BJTacIb<T>(CKTcircuit<T>*, GENinstance*);                        \
    template std::complex<typename T::Real> BJTacIs<T>(CKTcircuit<T>*, GENinstance*);                        \
    template std::complex<typename T::Real> BJTacIe<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_BJT_ACLOAD(solver_traits::Binary64T)
TARVEX_BJT_ACLOAD(solver_traits::Binary80T)
#undef TARVEX_BJT_ACLOAD

} // namespace tarvex
