// The level 1 MOSFET's terminal currents (into the device, times m and the
// polarity) for the probes, power legs, listing and convergence test, their
// small-signal phasors, and the terminal voltages. With a series resistance a
// terminal's current is read across it; without one it is rebuilt from what
// the last load left in the instance and in state 0. The source current
// without a source resistance closes the sum, so the four add up to zero.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

// Turns node voltages and the results of the last load into terminal currents, along two paths.
// The real path goes from MOS1terminalCurrents through Mos1SolutionCurrents, which keeps the four
// values for the output point being written, to the four probes. The small-signal path builds
// capacitance rows, combines them with the conductances in ChannelRowCurrent, and lets
// SmallSignalCurrent choose the terminal; it keeps nothing between calls. Both need a finished
// load and a solution in CKTrhsOld, and the second also needs the imaginary part in CKTirhsOld.
template <class R> R At(const std::vector<R>& v, std::int32_t node) {
    return v[static_cast<std::size_t>(node)];
}

// The instance stores its owner as an index into the device store, so the model is looked up on
// each call instead of being held as a pointer.
template <class T> const MOS1model<T>& ModelOf(CKTcircuit<T>* circuit, const MOS1instance<T>& here) {
    return static_cast<const MOS1model<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

// The gate draws no current in the analyses whose flag bits 0 or 1 are set,
// nor in the operating point that starts a transient.
template <class T> bool GateCurrentIsZero(const CKTcircuit<T>* circuit) {
    // With only bit 3 set (value 8) the answer depends on the mode: true in the transient's
    // starting point, false in the time steps after it. Value 9 also has bit 0 set, so 9 & 3 = 1
    // gives true in any mode.
    const std::uint32_t analysis = circuit->CKTsetupMode;
    return (analysis & 3u) != 0 || ((analysis & 8u) != 0 && (circuit->mode & MODETRANOP) != 0);
}

// Admittances of the small-signal model as the AC load stamps them, per device.
template <class R> struct SmallSignalRows {
    // The second letter names the row and the third the controlling terminal. There is no bulk
    // column because the users take every voltage relative to the bulk node.
    R xdg = 0, xdd = 0, xds = 0; // drain row
    R xsg = 0, xsd = 0, xss = 0; // source row
    R xgg = 0, xgd = 0, xgs = 0; // gate row
};

// The load's capacitances in state 0 are combined with the overlap and junction capacitances. The
// results are plain capacitances for one device; callers multiply by omega and m.
template <class T>
SmallSignalRows<typename T::Real> CapacitanceRows(CKTcircuit<T>* circuit, const MOS1instance<T>& here) {
    using R = typename T::Real;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const auto S = [&](std::uint32_t k) { return s0[st + k]; };
    const R cgso = here.cgsOverlap, cgdo = here.cgdOverlap, cgbo = here.cgbOverlap;
    const R capbd = S(kMos1Capbd), capbs = S(kMos1Capbs);
    SmallSignalRows<R> x;
    // The gate's own entry gains all three overlaps, while the drain and source entries each lose
    // theirs. The row therefore sums to Cggb + Cgdb + Cgsb + cgbo, which is the coupling left to
    // the bulk.
    x.xgg = S(kMos1Cggb) + cgdo + cgso + cgbo;
    x.xgd = S(kMos1Cgdb) - cgdo;
    x.xgs = S(kMos1Cgsb) - cgso;
    if (here.mode >= 0) {
        x.xdg = S(kMos1Cdgb) - cgdo;
        x.xdd = capbd + S(kMos1Cddb) + cgdo;
        x.xds = S(kMos1Cdsb);
        // In normal mode the drain entries are read directly and the source row follows from
        // charge conservation, as minus the sum of the gate, bulk and drain entries. With Cggb =
        // 5, Cbgb = -2, Cdgb = -1 and cgso = 0.5, xsg is -(2 + 0.5) = -2.5.
        x.xsg = -(S(kMos1Cggb) + S(kMos1Cbgb) + S(kMos1Cdgb) + cgso);
        x.xsd = -(S(kMos1Cgdb) + S(kMos1Cbdb) + S(kMos1Cddb));
        x.xss = capbs + cgso - (S(kMos1Cgsb) + S(kMos1Cbsb) + S(kMos1Cdsb));
    } else {
        // In reversed mode the roles swap: the source entries are read directly and the drain row
        // is the one derived from the sum. Overlap and junction terms stay with their physical
        // terminals.
        x.xdg = -(S(kMos1Cggb) + S(kMos1Cbgb) + S(kMos1Csgb)) - cgdo;
        x.xdd = capbd + cgdo - (S(kMos1Cgdb) + S(kMos1Cbdb) + S(kMos1Csdb));
        x.xds = -(S(kMos1Cgsb) + S(kMos1Cbsb) + S(kMos1Cssb));
        x.xsg = S(kMos1Csgb) - cgso;
        x.xsd = S(kMos1Csdb);
        x.xss = S(kMos1Cssb) + capbs + cgso;
    }
    return x;
}

} // namespace

// Works on the voltages in v, indexed by node number, so the caller decides which solution is
// evaluated. The instance fields and state 0 must belong to that same solution, or the branches
// that rebuild a current would mix two points.
template <class T>
Mos1TerminalCurrents<typename T::Real> MOS1terminalCurrents(CKTcircuit<T>* circuit,
                                                            const MOS1instance<T>& here,
                                                            const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    Mos1TerminalCurrents<R> i;
    if (here.m == R(0)) return i;
    const MOS1model<T>& model = ModelOf(circuit, here);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R m = here.m;
    const R type = static_cast<R>(model.type);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    // gmin conducts across a junction only when it has a saturation current (as in the load).
    const R gminBd = here.drainSatCur > R(0) ? gmin : R(0);
    const R gminBs = here.sourceSatCur > R(0) ? gmin : R(0);
    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    const R vdp = At(v, dp), vsp = At(v, sp), vb = At(v, b);

    // Differing node numbers show that a series resistance exists. With m = 2, a conductance of
    // 0.1 S and 10 mV across it, id is 2 mA. When both nodes are the same that drop would be zero,
    // so the current is rebuilt from the channel and charge currents, turned to real polarity by
    // type, plus the shunts, which use real voltages and take no type.
    if (dp != d)
        i.id = m * here.drainConductance * (At(v, d) - vdp);
    else
        i.id = m * (model.gds0 * (vdp - vsp) + type * (here.cd + s0[st + kMos1Cqd]) + gminBd * (vdp - vb) +
                    gmin * (vdp - vsp));

    // This test comes before the one for a gate resistance, so the reading is exactly zero even
    // when a resistor is present.
    if (GateCurrentIsZero(circuit))
        i.ig = 0;
    else if (here.GNodeExt() != g)
        i.ig = m * here.gateConductance * (At(v, here.GNodeExt()) - At(v, g));
    else
        i.ig = m * type * s0[st + kMos1Cqg];

    // The junction gmin terms mirror the one in the drain current: gminBd * (vb - vdp) here
    // cancels gminBd * (vdp - vb) there when the terminals are added.
    if (here.BNodeExt() != b)
        i.ib = m * here.bulkConductance * (At(v, here.BNodeExt()) - vb);
    else
        i.ib = m *
               (type * (here.cbd + here.cbs + s0[st + kMos1Cqb]) + gminBd * (vb - vdp) + gminBs * (vb - vsp));

    // This has to come last, since without a source resistance it uses the other three: id = 2 mA,
    // ig = 0 and ib = -0.1 mA give is = -1.9 mA.
    if (sp != s)
        i.is = m * here.sourceConductance * (At(v, s) - vsp);
    else
        i.is = -(i.ib + i.id + i.ig);
    return i;
}

namespace {

// The four terminal currents at the last solution; for the point being
// written they are computed once and serve every leg of the instance.
template <class T> Mos1TerminalCurrents<typename T::Real> Mos1SolutionCurrents(CKTcircuit<T>* circuit, GENinstance* instance) {
    auto& here = static_cast<MOS1instance<T>&>(*instance);
    const std::uint64_t point = circuit->outputPoint;
    // Point 0 means that no output point is being written, so nothing is reused or stored. For
    // other points the number is the only key: the solution must not change while outputPoint
    // keeps its value. The order id, ig, ib, is has to match the one used when storing below.
    if (point != 0 && here.currentsPoint == point)
        return {here.pointCurrents[0], here.pointCurrents[1], here.pointCurrents[2], here.pointCurrents[3]};
    const Mos1TerminalCurrents<typename T::Real> i = MOS1terminalCurrents(circuit, here, circuit->CKTrhsOld);
    if (point != 0) {
        here.currentsPoint = point;
        here.pointCurrents = {i.id, i.ig, i.ib, i.is};
    }
    return i;
}

} // namespace

template <class T> typename T::Real MOS1probeId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Mos1SolutionCurrents(circuit, instance).id;
}
template <class T> typename T::Real MOS1probeIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Mos1SolutionCurrents(circuit, instance).ig;
}
template <class T> typename T::Real MOS1probeIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Mos1SolutionCurrents(circuit, instance).ib;
}
template <class T> typename T::Real MOS1probeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Mos1SolutionCurrents(circuit, instance).is;
}

namespace {

// Joins the real and imaginary solution vectors into one complex voltage per node. It holds
// references, so it must not outlive the circuit's vectors.
template <class T> struct Phasors {
    using R = typename T::Real;
    using C = std::complex<R>;
    const std::vector<R>& re;
    const std::vector<R>& im;
    C operator()(std::int32_t node) const { return C(At(re, node), At(im, node)); }
};

enum class Mos1Terminal { Drain, Gate, Bulk, Source };

// The drain or source current of a device without that series resistance: the
// conductance row of the AC load, the shunt and the capacitive row.
template <class T>
std::complex<typename T::Real> ChannelRowCurrent(CKTcircuit<T>* circuit, const MOS1instance<T>& here,
                                                 bool drain) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const MOS1model<T>& model = ModelOf(circuit, here);
    const Phasors<T> V{circuit->CKTrhsOld, circuit->CKTirhsOld};
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    // Exactly one of xnrm and xrev is 1, and sign is +1 in normal and -1 in reversed mode. They
    // move gm + gmbs to whichever end acts as the source, so one formula serves both directions.
    const R xnrm = here.mode >= 0 ? R(1) : R(0);
    const R xrev = here.mode >= 0 ? R(0) : R(1);
    const R sign = xnrm - xrev;
    const R gmSum = here.gm + here.gmbs;
    const std::int32_t g = here.GNode(), b = here.BNode(), dp = here.DNodePrime(), sp = here.SNodePrime();
    const C vdp = V(dp), vsp = V(sp), vg = V(g), vb = V(b);
    const SmallSignalRows<R> x = CapacitanceRows(circuit, here);
    const C j(0, 1);
    if (drain) {
        // The coefficients of this row add up to zero in either mode, so shifting all node
        // voltages equally gives no current. In normal mode gm + gmbs on gate and bulk is balanced
        // by the same sum on vsp. An edit to one term needs its counterpart changed too.
        const C real = (here.drainConductance + here.gds + here.gbd + xrev * gmSum) * vdp +
                       sign * here.gm * vg + (sign * here.gmbs - here.gbd) * vb -
                       (here.gds + xnrm * gmSum) * vsp - here.drainConductance * V(here.DNode());
        // The gds0 shunt is added outside the row, and the capacitive part is turned by j * omega,
        // with voltages taken against the bulk.
        return m * real + m * model.gds0 * (vdp - vsp) +
               j * omega * m * (x.xdg * (vg - vb) + x.xdd * (vdp - vb) + x.xds * (vsp - vb));
    }
    // Source counterpart of the drain row: the gm and gmbs terms change sign and xnrm and xrev
    // trade places, which again makes the coefficients add up to zero.
    const C real = (here.sourceConductance + here.gds + here.gbs + xnrm * gmSum) * vsp - sign * here.gm * vg -
                   (sign * here.gmbs + here.gbs) * vb - (here.gds + xrev * gmSum) * vdp -
                   here.sourceConductance * V(here.SNode());
    return m * real + m * model.gds0 * (vsp - vdp) +
           j * omega * m * (x.xsg * (vg - vb) + x.xsd * (vdp - vb) + x.xss * (vsp - vb));
}

// The terminal currents are lambdas, so only those the chosen terminal needs are evaluated. The
// multiplier m is applied inside each of them and must not be applied again to the result.
template <class T>
std::complex<typename T::Real> SmallSignalCurrent(CKTcircuit<T>* circuit, GENinstance* instance,
                                                  Mos1Terminal which) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const MOS1instance<T>&>(*instance);
    if (here.m == R(0)) return {};
    const Phasors<T> V{circuit->CKTrhsOld, circuit->CKTirhsOld};
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const auto drainCurrent = [&]() -> C {
        // Here a nonzero conductance, not a difference in node numbers, selects the reading across
        // the resistor.
        if (here.drainConductance != R(0))
            return m * here.drainConductance * (V(here.DNode()) - V(here.DNodePrime()));
        return ChannelRowCurrent(circuit, here, true);
    };
    const auto sourceCurrent = [&]() -> C {
        if (here.sourceConductance != R(0))
            return m * here.sourceConductance * (V(here.SNode()) - V(here.SNodePrime()));
        return ChannelRowCurrent(circuit, here, false);
    };
    const auto gateCurrent = [&]() -> C {
        if (here.gateConductance != R(0))
            return m * here.gateConductance * (V(here.GNodeExt()) - V(here.GNode()));
        // Without a gate resistance the current is purely capacitive, so it is proportional to
        // omega and vanishes at zero frequency.
        const SmallSignalRows<R> x = CapacitanceRows(circuit, here);
        const C vb = V(here.BNode());
        return C(0, 1) * omega * m *
               (x.xgg * (V(here.GNode()) - vb) + x.xgd * (V(here.DNodePrime()) - vb) +
                x.xgs * (V(here.SNodePrime()) - vb));
    };
    switch (which) {
    case Mos1Terminal::Drain:
        return drainCurrent();
    case Mos1Terminal::Gate:
        return gateCurrent();
    case Mos1Terminal::Source:
        return sourceCurrent();
    case Mos1Terminal::Bulk:
        if (here.bulkConductance != R(0))
            return m * here.bulkConductance * (V(here.BNodeExt()) - V(here.BNode()));
        // In the small-signal path the bulk closes the sum, whereas the real path closes it with
        // the source. All three other currents are computed for it, so this is the costliest
        // request.
        return -(gateCurrent() + sourceCurrent() + drainCurrent());
    }
    return {};
}

} // namespace

template <class T> std::complex<typename T::Real> MOS1acId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SmallSignalCurrent(circuit, instance, Mos1Terminal::Drain);
}
template <class T> std::complex<typename T::Real> MOS1acIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SmallSignalCurrent(circuit, instance, Mos1Terminal::Gate);
}
template <class T> std::complex<typename T::Real> MOS1acIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SmallSignalCurrent(circuit, instance, Mos1Terminal::Bulk);
}
template <class T> std::complex<typename T::Real> MOS1acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SmallSignalCurrent(circuit, instance, Mos1Terminal::Source);
}

// The voltage probes use the outer nodes, so drops across series resistances are included. For
// drain and source the outer node is DNode and SNode, but for gate and bulk it is GNodeExt and
// BNodeExt.
template <class T> typename T::Real MOS1vds(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const MOS1instance<T>&>(*instance);
    return FetDrop(circuit, here.DNode(), here.SNode());
}
template <class T> typename T::Real MOS1vgs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const MOS1instance<T>&>(*instance);
    return FetDrop(circuit, here.GNodeExt(), here.SNode());
}
template <class T> typename T::Real MOS1vbs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const MOS1instance<T>&>(*instance);
    return FetDrop(circuit, here.BNodeExt(), here.SNode());
}

#define TARVEX_MOS1_PROBES(T)                                                                                \
    template Mos1TerminalCurrents<typename T::Real> MOS1terminalCurrents<T>(                                 \
        CKTcircuit<T>*, const MOS1instance<T>&, const std::vector<typename T::Real>&);                       \
    template typename T::Real MOS1probeId<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real MOS1probeIg<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real MOS1probeIb<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real MOS1probeIs<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template std::complex<typename T::Real> MOS1acId<T>(CKTcircuit<T>*, GENinstance*);                       \
    template std::complex<typename T::Real> MOS1acIg<T>(CKTcircuit<T>*, GENinstance*);                       \
    template std::complex<typename T::Real> MOS1acIb<T>(CKTcircuit<T>*, GENinstance*);                       \
    template std::complex<typename T::Real> MOS1acIs<T>(CKTcircuit<T>*, GENinstance*);                       \
    template typename T::Real MOS1vds<T>(CKTcircuit<T>*, GENinstance*);                                      \
    template typename T::Real MOS1vgs<T>(CKTcircuit<T>*, GENinstance*);                                      \
    template typename T::Real MOS1vbs<T>(CKTcircuit<T>*, GENinstance*);
// The template bodies live in this source file, so both number types are instantiated here; a new
// probe needs a line in the macro as well.
TARVEX_MOS1_PROBES(solver_traits::Binary64T)
TARVEX_MOS1_PROBES(solver_traits::Binary80T)
#undef TARVEX_MOS1_PROBES

} // namespace tarvex
