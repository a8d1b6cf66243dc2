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
#include "engine/devices/registry/ac_sweep_records.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvex {

namespace {

// Two paths share the same admittances. Before the solve, BjtAcStampOf freezes an instance into a
// stamp and LoadBjtAc adds that stamp to the complex matrix, either once for BJTacLoad or at each
// sweep point through the records of BJTacSweepLoad. After the solve, the BJTacI functions rebuild
// the admittances with SmallSignalOf and multiply them by node voltage differences. Both read
// CKTomega and states[0], so these must still belong to the solution whose currents are wanted. A
// change to a branch in LoadBjtAc needs the same change in the current functions, or the reported
// currents stop matching the matrix.
template <class R> using Cx = std::complex<R>;

// The values both the AC load and the terminal currents derive from the records.
template <class T> struct SmallSignal {
    using R = typename T::Real;
    R gmr = 0, xgm = 0;                           // transconductance after the excess-phase turn
    R xcpi = 0, xcmu = 0, xcbx = 0, xcs = 0, xcmcb = 0; // susceptances, times m
    R xcsx = 0, xcepi = 0, xcepix = 0;
};

// Repeats the arithmetic at the top of LoadBjtAc for the current functions. The charge slots are
// read whatever the model's options are, so the callers decide which susceptances apply: xcsx
// needs kBjtXcjsGiven on a device that is not lateral, and xcepi and xcepix need both rco and qco.
template <class T>
SmallSignal<T> SmallSignalOf(CKTcircuit<T>* circuit, const BJTmodel<T>& model, const BJTinstance<T>& here) {
    using R = typename T::Real;
    SmallSignal<T> s;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.stateBase;
    const R w = static_cast<R>(circuit->CKTomega);
    const R m = here.m;
    // The turned source is (gm + go) * exp(-ja) - go, split into real and imaginary parts. With gm
    // = 0.04, go = 0.001 and a = pi/2, gmr is -0.001 and xgm is -0.041. At a = 0 it falls back to
    // gmr = gm and xgm = 0, which is what the other branch sets without calling cos and sin.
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
    // The far end of the junction must be the node that BjtAcStampOf picks as x, because the
    // matrix placed gsub and xcs there.
    const std::int32_t x = model.lateral ? n.basePrime : n.SubstrateCollector(model.extsub);
    // Substrate minus far end, so a positive value flows from S into the device. CollectorCurrent
    // relies on this sign when it subtracts the result.
    Cx<R> i = Cx<R>(here.gsub, s.xcs) * (BJTacVoltage(circuit, n.subst) - BJTacVoltage(circuit, x));
    if (!model.lateral && model.Given(kBjtXcjsGiven))
        i += Cx<R>(0, s.xcsx) * (BJTacVoltage(circuit, n.subst) - BJTacVoltage(circuit, n.col));
    return i;
}

// The whole current at S: the junction's share plus the collector current of the parasitic
// transistor where the instance has one. The two are kept apart because CollectorCurrent must take
// back the junction's share alone.
template <class T>
Cx<typename T::Real> SubstrateCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                      const BJTinstance<T>& here, const SmallSignal<T>& s) {
    Cx<typename T::Real> i = OwnSubstrateCurrent(circuit, model, here, s);
    if (here.parasitic) i += BJTparasiticCollectorCurrentAC(circuit, *here.parasitic);
    return i;
}

// Current into the device at E. The model is not needed, since the branches that meet at the
// emitter depend on no model option beyond what the instance and s already hold.
template <class T>
Cx<typename T::Real> EmitterCurrent(CKTcircuit<T>* circuit, const BJTinstance<T>& here, const SmallSignal<T>& s) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    // With an emitter resistance, the whole terminal current passes through it, so one voltage
    // difference is enough. The test also selects the sum below when there is no resistor drop to
    // measure.
    if (here.gepr != R(0))
        return here.gepr * (BJTacVoltage(circuit, n.emit) - BJTacVoltage(circuit, n.emitPrime));
    const Cx<R> vep = BJTacVoltage(circuit, n.emitPrime), vbp = BJTacVoltage(circuit, n.basePrime),
                vq = BJTacVoltage(circuit, n.quasi);
    // This is the emitPrime row of LoadBjtAc written as branch currents, without gepr. The xcmcb
    // term is driven by the quasi to basePrime voltage although the current leaves at the emitter,
    // hence the voltage pair that does not include vep.
    return Cx<R>(here.gpi + s.gmr, s.xgm + s.xcpi) * (vep - vbp) + here.go * (vep - vq) +
           Cx<R>(0, s.xcmcb) * (vq - vbp);
}

// Current into the device at C, found in one of two ways. With a collector resistance it is the
// resistor's current plus whatever joins the outer node directly; without one it is the sum of the
// branches that meet on the collector side.
template <class T>
Cx<typename T::Real> CollectorCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                      const BJTinstance<T>& here, const SmallSignal<T>& s) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    const bool xcjc2 = model.Given(kBjtXcjc2Given);
    const bool split = !model.lateral && model.Given(kBjtXcjsGiven);
    const Cx<R> vc = BJTacVoltage(circuit, n.col), vb = BJTacVoltage(circuit, n.base);
    // Only branches tied to the outer collector are added to the resistor's current. For example,
    // with extsub 0 or 1 the substrate junction hangs on an inner node, so its current already
    // comes through tGc and adding it again would count it twice. The same holds for xcbx when
    // kBjtXcjc2Given is not set.
    if (here.tGc != R(0)) {
        // tGc is stored for unit area and one device, unlike gm or gpi, so m and area are applied
        // here. With m = 2, area = 3 and tGc = 0.01 the conductance is 0.06.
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
    // The transport current, the quasi to basePrime junction and the outer base capacitance, each
    // taken as leaving the collector side for the inside of the device. They carry the signs of
    // the quasi row in LoadBjtAc.
    Cx<R> i = Cx<R>(s.gmr, s.xgm) * (vbp - vep) + here.go * (vq - vep) +
              Cx<R>(here.gmu, s.xcmu) * (vq - vbp) + Cx<R>(0, s.xcbx) * (BJTacVoltage(circuit, y) - vb);
    // What flows into S through the junction leaves at the collector, hence the minus. The call
    // also brings in the xcsx share, so this path has no separate term for it. In a lateral device
    // the junction sits at basePrime, and its current belongs to the base instead.
    if (!model.lateral) i -= OwnSubstrateCurrent(circuit, model, here, s);
    // Just the epitaxial charges appear. The conduction terms of the epitaxial region run between
    // colPrime and quasi, both on the collector side, and cancel in the sum.
    if (model.rco != R(0) && model.qco != R(0))
        i += Cx<R>(0, s.xcepi) * (vq - vbp) + Cx<R>(0, s.xcepix) * (BJTacVoltage(circuit, n.colPrime) - vbp);
    if (here.tBvcbo > R(0)) i += here.gmav * (vbp - vep) + here.gbcav * (vq - vbp);
    if (here.parasitic) i += BJTparasiticBaseCurrentAC(circuit, *here.parasitic);
    return i;
}

} // namespace

namespace {

// What the AC load reads of a loaded instance and its model, with the elements it
// adds into (the ones the model's options choose already chosen) and the sums
// that do not depend on the frequency already made. The stored charges'
// capacitances are read from the state vector at each point. The load of one
// instance makes this record and loads it, as a sweep loads the ones it keeps.
template <class T> struct BjtAcStamp {
    using R = typename T::Real;
    // Copies taken when the stamp is made. A new operating point on the instance does not reach an
    // existing stamp, so stamps have to be made after the load that sets these conductances.
    R m = 0, excessPhase = 0, gm = 0, go = 0, gpi = 0, gmu = 0, gx = 0;
    R gcpr = 0, gepr = 0, gsub = 0, gmav = 0, gbcav = 0;
    R baseSum = 0;  // gx + gpi + gmu
    R quasiSum = 0; // gmu + go
    R emitSum = 0;  // gpi + gepr
    std::size_t stateBase = 0;
    bool collectorResistance = false, epi = false, epiCharge = false, xcjs = false, avalanche = false;
    // The pointers have no initialisers, and BjtAcStampOf assigns each of them. An added pointer
    // needs its own assignment there, since the load tests for null before it writes. The matrix
    // cells are borrowed and must stay in place as long as the stamp is used.
    R *colColPtr, *colPrimeColPrimePtr, *colPrimeColPtr, *colColPrimePtr;
    R *quasiQuasiPtr, *quasiColPrimePtr, *colPrimeQuasiPtr, *colPrimeBasePrimePtr, *quasiBasePrimePtr;
    R *basePrimeBasePrimePtr, *basePrimeQuasiPtr, *basePrimeColPrimePtr;
    R *xcbxDiagonalPtr, *xcbxBasePtr, *xcbxRowPtr; // (C or Cq) twice, with B
    R *baseBasePtr, *emitEmitPtr, *emitPrimeEmitPrimePtr, *baseBasePrimePtr, *emitEmitPrimePtr;
    R *quasiEmitPrimePtr, *basePrimeBasePtr, *basePrimeEmitPrimePtr, *emitPrimeEmitPtr, *emitPrimeQuasiPtr;
    R *emitPrimeBasePrimePtr, *substConPtr, *substSubstPtr, *substConSubstPtr, *substSubstConPtr;
    R *colSubstPtr, *substColPtr;
    // Borrowed from the instance, which must outlive the stamp. Null means there is no parasitic
    // transistor.
    BJTparasiticPNPinstance<T>* parasitic;
};

template <class T> BjtAcStamp<T> BjtAcStampOf(const BJTmodel<T>& mod, const BJTinstance<T>& here) {
    using R = typename T::Real;
    BjtAcStamp<T> s;
    s.m = here.m;
    s.excessPhase = mod.excessPhase;
    s.gm = here.gm;
    s.go = here.go;
    s.gpi = here.gpi;
    s.gmu = here.gmu;
    s.gx = here.gx;
    s.collectorResistance = here.tGc != R(0);
    // These two are the conductances still lacking m and area; the others were copied with m
    // already in them.
    s.gcpr = here.m * here.area * here.tGc;
    s.gepr = here.m * here.area * here.tGe;
    s.gsub = here.gsub;
    s.gmav = here.gmav;
    s.gbcav = here.gbcav;
    s.baseSum = here.gx + here.gpi + here.gmu;
    s.quasiSum = here.gmu + here.go;
    s.emitSum = here.gpi + s.gepr;
    s.stateBase = here.stateBase;
    s.epi = mod.rco != R(0);
    s.epiCharge = mod.qco != R(0);
    s.xcjs = !mod.lateral && mod.Given(kBjtXcjsGiven);
    s.avalanche = here.tBvcbo > R(0);
    // A grounded node's entries are the matrix's trash element, which nothing
    // reads: they are left out (null, as the load skips an element it has not),
    // as the resistors' and capacitors' records leave them out, so that no chain
    // of additions runs through that one cell from every grounded transistor.
    const BJTnodes n = BJTnodesOf(here);
    // The row and column passed must be those of the element itself, because they alone decide
    // whether it is dropped. With a grounded substrate, the three junction entries in the S row or
    // column become null, and only the far end's diagonal still receives gsub and xcs.
    const auto at = [](R* e, std::int32_t row, std::int32_t col) { return row != 0 && col != 0 ? e : nullptr; };
    const bool xcjc2 = mod.Given(kBjtXcjc2Given);
    const std::int32_t cx = xcjc2 ? n.col : n.quasi; // where the extrinsic capacitance meets the collector
    // The substrate junction: at B' for a lateral device, else at the extsub node.
    const std::int32_t x = mod.lateral ? n.basePrime : n.SubstrateCollector(mod.extsub);
    s.colColPtr = at(here.colColPtr, n.col, n.col);
    s.colPrimeColPrimePtr = at(here.colPrimeColPrimePtr, n.colPrime, n.colPrime);
    s.colPrimeColPtr = at(here.colPrimeColPtr, n.colPrime, n.col);
    s.colColPrimePtr = at(here.colColPrimePtr, n.col, n.colPrime);
    s.quasiQuasiPtr = at(here.quasiQuasiPtr, n.quasi, n.quasi);
    s.quasiColPrimePtr = at(here.quasiColPrimePtr, n.quasi, n.colPrime);
    s.colPrimeQuasiPtr = at(here.colPrimeQuasiPtr, n.colPrime, n.quasi);
    s.colPrimeBasePrimePtr = at(here.colPrimeBasePrimePtr, n.colPrime, n.basePrime);
    s.quasiBasePrimePtr = at(here.quasiBasePrimePtr, n.quasi, n.basePrime);
    s.basePrimeBasePrimePtr = at(here.basePrimeBasePrimePtr, n.basePrime, n.basePrime);
    s.basePrimeQuasiPtr = at(here.basePrimeQuasiPtr, n.basePrime, n.quasi);
    s.basePrimeColPrimePtr = at(here.basePrimeColPrimePtr, n.basePrime, n.colPrime);
    // The three choices and cx must follow the same flag. The diagonal is the very cell colColPtr
    // or quasiQuasiPtr names, and as the load only adds, the shares accumulate there. The fourth
    // entry of this capacitance goes in with baseBasePtr.
    s.xcbxDiagonalPtr = at(xcjc2 ? here.colColPtr : here.quasiQuasiPtr, cx, cx);
    s.xcbxBasePtr = at(xcjc2 ? here.baseColPtr : here.baseQuasiPtr, n.base, cx);
    s.xcbxRowPtr = at(xcjc2 ? here.colBasePtr : here.quasiBasePtr, cx, n.base);
    s.baseBasePtr = at(here.baseBasePtr, n.base, n.base);
    s.emitEmitPtr = at(here.emitEmitPtr, n.emit, n.emit);
    s.emitPrimeEmitPrimePtr = at(here.emitPrimeEmitPrimePtr, n.emitPrime, n.emitPrime);
    s.baseBasePrimePtr = at(here.baseBasePrimePtr, n.base, n.basePrime);
    s.emitEmitPrimePtr = at(here.emitEmitPrimePtr, n.emit, n.emitPrime);
    s.quasiEmitPrimePtr = at(here.quasiEmitPrimePtr, n.quasi, n.emitPrime);
    s.basePrimeBasePtr = at(here.basePrimeBasePtr, n.basePrime, n.base);
    s.basePrimeEmitPrimePtr = at(here.basePrimeEmitPrimePtr, n.basePrime, n.emitPrime);
    s.emitPrimeEmitPtr = at(here.emitPrimeEmitPtr, n.emitPrime, n.emit);
    s.emitPrimeQuasiPtr = at(here.emitPrimeQuasiPtr, n.emitPrime, n.quasi);
    s.emitPrimeBasePrimePtr = at(here.emitPrimeBasePrimePtr, n.emitPrime, n.basePrime);
    // The chosen diagonal has to be the one at node x. Lateral is tested first because extsub has
    // no say there; otherwise 0 gives quasi, 1 gives colPrime and any other value the outer
    // collector.
    s.substConPtr = at(mod.lateral          ? here.basePrimeBasePrimePtr
                       : mod.extsub == 0    ? here.quasiQuasiPtr
                       : mod.extsub == 1    ? here.colPrimeColPrimePtr
                                            : here.colColPtr,
                       x, x);
    s.substSubstPtr = at(here.substSubstPtr, n.subst, n.subst);
    s.substConSubstPtr = at(here.substConSubstPtr, x, n.subst);
    s.substSubstConPtr = at(here.substSubstConPtr, n.subst, x);
    s.colSubstPtr = at(here.colSubstPtr, n.col, n.subst);
    s.substColPtr = at(here.substColPtr, n.subst, n.col);
    s.parasitic = here.parasitic.get();
    return s;
}

// All of one transistor's AC additions, or (kImaginaryOnly) their imaginary
// parts alone, in the same order: the real parts hold from one frequency to the
// next when there is no excess phase and no parasitic transistor.
template <class T, bool kImaginaryOnly> void LoadBjtAc(const BjtAcStamp<T>& s, const CKTcircuit<T>& circuit) {
    using R = typename T::Real;
    // In the imaginary-only form the real part is dropped but the null test stays, as entries at
    // ground are null in both forms.
    const auto add = [](R* e, [[maybe_unused]] R g, R b) {
        if constexpr (kImaginaryOnly) {
            if (e) e[1] += b;
        } else {
            BipolarAddComplex(e, g, b);
        }
    };
    // Purely real entries vanish from the imaginary-only form. The full form adds zero to their
    // imaginary part, so both forms leave the same susceptances behind.
    const auto addReal = []([[maybe_unused]] R* e, [[maybe_unused]] R g) {
        if constexpr (!kImaginaryOnly) BipolarAddComplex(e, g);
    };
    // The base is added once here, so the kBjt slot numbers index this instance's own states
    // directly.
    const R* const s0 = circuit.states[0].data() + s.stateBase;
    const R m = s.m;
    const R w = static_cast<R>(circuit.CKTomega);
    R gmr = s.gm, xgm = 0;
    if (s.excessPhase != R(0)) {
        const R a = s.excessPhase * w;
        gmr = (s.gm + s.go) * std::cos(a) - s.go;
        xgm = -(s.gm + s.go) * std::sin(a);
    }
    const R xcpi = w * m * s0[kBjtCqbe];
    const R xcmu = w * m * s0[kBjtCqbc];
    const R xcbx = w * m * s0[kBjtCqbx];
    const R xcs = w * m * s0[kBjtCqsub];
    const R xcmcb = w * m * s0[kBjtCexbc];

    if (s.collectorResistance) {
        addReal(s.colColPtr, s.gcpr);
        addReal(s.colPrimeColPrimePtr, s.gcpr);
        addReal(s.colPrimeColPtr, -s.gcpr);
        addReal(s.colColPrimePtr, -s.gcpr);
    }

    // The gmin entries tie colPrime and quasi together even where the two epitaxial slopes are
    // tiny. The circuit's gmin is for one device, hence the factor m.
    if (s.epi) {
        const R gmin = m * static_cast<R>(circuit.CKTgmin);
        addReal(s.colPrimeColPrimePtr, gmin);
        addReal(s.quasiQuasiPtr, gmin);
        addReal(s.quasiColPrimePtr, -gmin);
        addReal(s.colPrimeQuasiPtr, -gmin);
        // A current between colPrime and quasi steered by the basePrime to colPrime voltage: the
        // colPrime row gets g2 * (vbp - vcp) and the quasi row its negative. The g1 group below
        // does the same with the basePrime to quasi voltage.
        const R g2 = m * s0[kBjtGiepix];
        addReal(s.colPrimeBasePrimePtr, g2);
        addReal(s.colPrimeColPrimePtr, -g2);
        addReal(s.quasiBasePrimePtr, -g2);
        addReal(s.quasiColPrimePtr, g2);
        const R g1 = m * s0[kBjtGiepi];
        addReal(s.colPrimeBasePrimePtr, g1);
        addReal(s.colPrimeQuasiPtr, -g1);
        addReal(s.quasiBasePrimePtr, -g1);
        addReal(s.quasiQuasiPtr, g1);
        // Reached only with rco set as well, the same pair of conditions CollectorCurrent tests.
        // Each charge is an ordinary capacitance to basePrime, x1 from quasi and x2 from colPrime,
        // so each makes two diagonal additions and two negative ones off the diagonal.
        if (s.epiCharge) {
            const R x1 = w * m * s0[kBjtCqepi], x2 = w * m * s0[kBjtCqepix];
            add(s.quasiQuasiPtr, R(0), x1);
            add(s.basePrimeBasePrimePtr, R(0), x1);
            add(s.quasiBasePrimePtr, R(0), -x1);
            add(s.basePrimeQuasiPtr, R(0), -x1);
            add(s.colPrimeColPrimePtr, R(0), x2);
            add(s.basePrimeBasePrimePtr, R(0), x2);
            add(s.colPrimeBasePrimePtr, R(0), -x2);
            add(s.basePrimeColPrimePtr, R(0), -x2);
        }
    }

    add(s.xcbxDiagonalPtr, R(0), xcbx);
    add(s.xcbxBasePtr, R(0), -xcbx);
    add(s.xcbxRowPtr, R(0), -xcbx);

    const R gepr = s.gepr, gpi = s.gpi, gmu = s.gmu, go = s.go, gx = s.gx;
    add(s.baseBasePtr, gx, xcbx);
    addReal(s.emitEmitPtr, gepr);
    // Within this group the entries of a row cancel, so equal node voltages drive no current. In
    // the quasi row the real parts are gmu + go, gmr - gmu and -(gmr + go), which sum to zero.
    // Altering one entry means altering its partners in the same row and column.
    add(s.quasiQuasiPtr, s.quasiSum, xcmu);
    add(s.basePrimeBasePrimePtr, s.baseSum, xcpi + xcmu + xcmcb);
    add(s.emitPrimeEmitPrimePtr, s.emitSum + gmr + go, xcpi + xgm);
    addReal(s.baseBasePrimePtr, -gx);
    addReal(s.emitEmitPrimePtr, -gepr);
    add(s.quasiBasePrimePtr, gmr - gmu, xgm - xcmu);
    add(s.quasiEmitPrimePtr, -(gmr + go), -xgm);
    addReal(s.basePrimeBasePtr, -gx);
    add(s.basePrimeQuasiPtr, -gmu, -(xcmu + xcmcb));
    add(s.basePrimeEmitPrimePtr, -gpi, -xcpi);
    addReal(s.emitPrimeEmitPtr, -gepr);
    // The plus sign is intended: xcmcb carries current between basePrime and emitPrime under
    // control of the quasi to basePrime voltage. It enters the quasi column with opposite signs in
    // those two rows and never the quasi row, which makes the matrix unsymmetric.
    add(s.emitPrimeQuasiPtr, -go, xcmcb);
    add(s.emitPrimeBasePrimePtr, -(gpi + gmr), -(xcpi + xgm + xcmcb));

    const R gs = s.gsub;
    add(s.substConPtr, gs, xcs);
    add(s.substSubstPtr, gs, xcs);
    add(s.substConSubstPtr, -gs, -xcs);
    add(s.substSubstConPtr, -gs, -xcs);
    // This share always joins S to the outer collector, whichever node extsub chose for the main
    // junction.
    if (s.xcjs) {
        const R x = w * m * s0[kBjtCqsubx];
        add(s.substSubstPtr, R(0), x);
        add(s.colColPtr, R(0), x);
        add(s.colSubstPtr, R(0), -x);
        add(s.substColPtr, R(0), -x);
    }

    // Avalanche current runs from quasi to basePrime, steered by the basePrime to emitPrime
    // voltage through gmav and by the quasi to basePrime voltage through gbcav. The two rows get
    // equal and opposite entries, and the emitter row gets none.
    if (s.avalanche) {
        addReal(s.quasiBasePrimePtr, s.gmav - s.gbcav);
        addReal(s.quasiEmitPrimePtr, -s.gmav);
        addReal(s.basePrimeBasePrimePtr, s.gbcav - s.gmav);
        addReal(s.basePrimeEmitPrimePtr, s.gmav);
        addReal(s.quasiQuasiPtr, s.gbcav);
        addReal(s.basePrimeQuasiPtr, -s.gbcav);
    }

    // The imaginary-only form has no counterpart for the parasitic transistor, so BJTacSweepLoad
    // clears its flag as soon as one instance has such a transistor.
    if constexpr (!kImaginaryOnly)
        if (s.parasitic) BJTparasiticAcLoad(*s.parasitic);
}

template <class T> void LoadBjtAcStamp(const BjtAcStamp<T>& s, const CKTcircuit<T>& circuit) {
    LoadBjtAc<T, false>(s, circuit);
}

// Usable only where the real parts of an earlier full load are still in the matrix, since it does
// not restore them.
template <class T> void LoadBjtAcImaginary(const BjtAcStamp<T>& s, const CKTcircuit<T>& circuit) {
    LoadBjtAc<T, true>(s, circuit);
}

} // namespace

template <class T> void BJTacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    const auto& mod = static_cast<const BJTmodel<T>&>(*model);
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    // With a multiplier of zero the matrix is left untouched, parasitic transistor included.
    if (here.m == typename T::Real(0)) return;
    LoadBjtAcStamp(BjtAcStampOf(mod, here), *circuit);
}

template <class T> std::unique_ptr<AcSweepLoad<T>> BJTacSweepLoad(const std::vector<DevicePair>& pairs) {
    // One flag covers the whole set: a single transistor with excess phase or a parasitic clears
    // it for all the others. The callback updates it by reference, so it is read only after
    // MakeAcSweepRecords has returned.
    bool hold = true;
    auto sweep = MakeAcSweepRecords<T, BJTinstance<T>, BjtAcStamp<T>, LoadBjtAcStamp<T>, LoadBjtAcImaginary<T>>(
        pairs, [&hold](std::vector<BjtAcStamp<T>>& stamps, const BJTinstance<T>& here, const DevicePair& pair) {
            stamps.push_back(BjtAcStampOf(static_cast<const BJTmodel<T>&>(*pair.model), here));
            hold = hold && stamps.back().excessPhase == 0 && !stamps.back().parasitic;
        });
    sweep->realPartsHold = hold;
    return sweep;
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

// The base current is what makes the four terminal currents sum to zero, so no base branch is
// evaluated. For a lateral device this also gives the base its share of the substrate junction.
// One SmallSignal serves the three sums, which keeps them at the same frequency and capacitances.
template <class T> std::complex<typename T::Real> BJTacIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    const BJTmodel<T>& model = BJTmodelOf(circuit, here);
    const SmallSignal<T> s = SmallSignalOf(circuit, model, here);
    return -(EmitterCurrent(circuit, here, s) + CollectorCurrent(circuit, model, here, s) +
             SubstrateCurrent(circuit, model, here, s));
}

// The sweep maker takes device pairs instead of a single instance, so it is instantiated by hand
// for both number types, while the slot functions use the shared macro.
#define TARVEX_BJT_ACLOAD(T)                                                                                 \
    template std::unique_ptr<AcSweepLoad<T>> BJTacSweepLoad<T>(const std::vector<DevicePair>&);
TARVEX_BJT_ACLOAD(solver_traits::Binary64T)
TARVEX_BJT_ACLOAD(solver_traits::Binary80T)
#undef TARVEX_BJT_ACLOAD
TARVEX_INSTANTIATE_SLOT(InstanceSlot, BJTacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BJTacIc)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BJTacIb)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BJTacIs)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BJTacIe)

} // namespace tarvex
