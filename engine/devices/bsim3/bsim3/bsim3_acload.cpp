// The BSIM3 small-signal admittance at the present angular frequency, from the
// values the load left at the operating point: channel, body-current and
// junction conductances, the intrinsic, overlap and junction susceptances,
// the AC non-quasi-static scaling and, with the charge node, its equation.
// The AC load adds it (times m) into the circuit's complex matrix; the power
// legs read the complex terminal currents from it.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"

#include <array>
#include <cmath>
#include <complex>

namespace tarvex {

namespace {

// Rows and columns of the admittance: the instance's nodes in this order.
enum B3AcNode : std::uint32_t { kAcD, kAcDp, kAcG, kAcS, kAcSp, kAcB, kAcQ, kAcNodes };

// Entries accumulate here for a single device; both users multiply by m afterwards, so nothing
// inside the admittance may carry that factor already.
template <class R> using B3Admittance = FetAdmittance<R, kAcNodes>;

// Fills y in the order scale, orient, partition, susceptances, entries. Conductances go to the
// real parts and omega times capacitance to the imaginary parts, and the complex scaling of the
// channel adds a share to both. pParam must be set. unitCharge is true for the matrix load and
// false for the terminal currents.
template <class T>
void B3AcAdmittance(CKTcircuit<T>* circuit, const BSIM3model<T>& model, const BSIM3instance<T>& here,
                    B3Admittance<typename T::Real>& y, bool unitCharge) {
    using R = typename T::Real;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R omega = static_cast<R>(circuit->CKTomega);
    const bool forward = here.mode >= 0;
    const bool acnqs = here.acnqsmod != 0;

    // 1. AC NQS scaling.
    const FetAcChannel<R> ch = FetAcScaleChannel<R>(here, omega, acnqs);
    const R gdsr = ch.gdsr, gdsi = ch.gdsi;
    const R Cddi = ch.Cddi, Cdgi = ch.Cdgi, Cdsi = ch.Cdsi, Cdbi = ch.Cdbi, Csdi = ch.Csdi, Csgi = ch.Csgi;
    const R Cssi = ch.Cssi, Csbi = ch.Csbi, Cgdi = ch.Cgdi, Cggi = ch.Cggi, Cgsi = ch.Cgsi, Cgbi = ch.Cgbi;

    // 2. Orientation; this load sums the source-prime conductance of the
    // substrate current in its own order.
    const auto [Gm, Gmbs, FwdSum, RevSum] = FetOrientChannel(forward, ch.gmr, ch.gmbsr);
    // The imaginary parts of gm and gmbs go through the same orientation as the real parts, so a
    // reversed device turns both alike.
    const auto [Gmi, Gmbsi, FwdSumi, RevSumi] = FetOrientChannel(forward, ch.gmi, ch.gmbsi);
    FetBodyCurrentTerms<R> gb = FetOrientBodyCurrent(forward, here.gbds, here.gbgs, here.gbbs);
    // Closes the drain-prime row: its four body-current terms then sum to zero, so raising all
    // terminals by the same voltage drives no current.
    if (forward) gb.gbdpsp = -(gb.gbdpg + gb.gbdpb + gb.gbdpdp);

    // 3, 4. Charge partition.
    const bool nqsNode = here.nqsmod != 0 && here.acnqsmod != 1;
    R xgtg = 0, xgtd = 0, xgts = 0, xgtb = 0, xcqgb = 0, xcqdb = 0, xcqsb = 0, xcqbb = 0;
    FetChargePartition<R> part{R(0.4), R(0.6), 0, 0, 0, 0, 0, 0, 0, 0};
    R cggb = 0, cgdb = 0, cgsb = 0, cbgb = 0, cbdb = 0, cbsb = 0, cdgb = 0, cddb = 0, cdsb = 0;
    if (!nqsNode) {
        if (forward) {
            cggb = ch.Cggr;
            cgdb = ch.Cgdr;
            cgsb = ch.Cgsr;
            cbgb = here.cbgb;
            cbdb = here.cbdb;
            cbsb = here.cbsb;
            cdgb = ch.Cdgr;
            cddb = ch.Cddr;
            cdsb = ch.Cdsr;
        } else {
            // With mode negative the drain terminal acts as the intrinsic source, so the gate and
            // bulk columns swap d and s. The drain row then needs the intrinsic source charge,
            // which is minus the sum of gate, bulk and drain charges. With Cdgr = -0.3, Cggr = 1.0
            // and cbgb = -0.2, cdgb becomes -(0.5) = -0.5.
            part.dxpart = R(0.6);
            part.sxpart = R(0.4);
            cggb = ch.Cggr;
            cgsb = ch.Cgdr;
            cgdb = ch.Cgsr;
            cbgb = here.cbgb;
            cbsb = here.cbdb;
            cbdb = here.cbsb;
            cdgb = -(ch.Cdgr + ch.Cggr + here.cbgb);
            cdsb = -(ch.Cddr + ch.Cgdr + here.cbdb);
            cddb = -(ch.Cdsr + ch.Cgsr + here.cbsb);
        }
    } else {
        xgtg = here.gtg;
        xgtb = here.gtb;
        xcqgb = here.cqgb * omega;
        xcqbb = here.cqbb * omega;
        if (forward) {
            xgtd = here.gtd;
            xgts = here.gts;
            xcqdb = here.cqdb * omega;
            xcqsb = here.cqsb * omega;
        } else {
            // The charge node's drain and source derivatives trade places in reverse; the gate and
            // bulk ones set above do not depend on direction.
            xgtd = here.gts;
            xgts = here.gtd;
            xcqdb = here.cqsb * omega;
            xcqsb = here.cqdb * omega;
        }
        // The partition reads the instance's own capacitances, not the copies in ch that the AC
        // scaling has passed through.
        const FetIntrinsicCaps<R> caps{here.cggb, here.cgdb, here.cgsb, here.cbgb, here.cbdb,
                                       here.cbsb, here.cdgb, here.cddb, here.cdsb};
        // The channel charge handed over is the negative of gate plus bulk charge: qgate = 5 and
        // qbulk = -2 give -3. The result supplies the two shares and their voltage derivatives.
        part = FetPartitionCharge(forward, -(here.qgate + here.qbulk), here.qdrn,
                                  model.cox * p.weffCV * p.leffCV, model.xpart, caps);
    }
    const R dxpart = part.dxpart, sxpart = part.sxpart;
    const R ddxpart_dVd = part.ddxpart_dVd, ddxpart_dVg = part.ddxpart_dVg, ddxpart_dVs = part.ddxpart_dVs;
    const R ddxpart_dVb = part.ddxpart_dVb, dsxpart_dVd = part.dsxpart_dVd, dsxpart_dVg = part.dsxpart_dVg;
    const R dsxpart_dVs = part.dsxpart_dVs, dsxpart_dVb = part.dsxpart_dVb;

    // 5, 6. Susceptances.
    const R T1 = circuit->states[0][here.states + kB3Qdef] * here.gtau;
    const R cgso = here.cgso, cgdo = here.cgdo, cgbo = p.cgbo;
    // omega goes in here, so the x values are already susceptances and must not be multiplied by
    // it again. There is no bulk column in the result; the entries below form it from the other
    // three columns.
    const FetCapacitanceRows<R> x =
        FetCapacitances(true, FetIntrinsicCaps<R>{cggb, cgdb, cgsb, cbgb, cbdb, cbsb, cdgb, cddb, cdsb}, cgdo,
                        cgso, cgbo, here.capbd, here.capbs, omega);
    const R xcdgb = x.dg, xcddb = x.dd, xcdsb = x.ds, xcsgb = x.sg, xcsdb = x.sd, xcssb = x.ss;
    const R xcggb = x.gg, xcgdb = x.gd, xcgsb = x.gs, xcbgb = x.bg, xcbdb = x.bd, xcbsb = x.bs;

    // 7. The AC NQS imaginary terms of the intrinsic drain D and source S.
    const R CDDi = forward ? Cddi : Cssi, CDGi = forward ? Cdgi : Csgi, CDSi = forward ? Cdsi : Csdi;
    const R CDBi = forward ? Cdbi : Csbi, CSSi = forward ? Cssi : Cddi, CSGi = forward ? Csgi : Cdgi;
    const R CSDi = forward ? Csdi : Cdsi, CSBi = forward ? Csbi : Cdbi, CGDi = forward ? Cgdi : Cgsi;
    const R CGSi = forward ? Cgsi : Cgdi;

    // 8. Entries.
    const R gdpr = here.drainConductance, gspr = here.sourceConductance;
    const auto add = [&y](B3AcNode r, B3AcNode c, R re, R im) { y.Add(r, c, re, im); };
    add(kAcD, kAcD, gdpr, 0);
    add(kAcS, kAcS, gspr, 0);
    add(kAcG, kAcG, -(xgtg - Cggi), xcggb);
    // The imaginary part is minus the sum of the bulk row's gate, drain and source susceptances,
    // which makes that row sum to zero. The gate row's bulk entry is built the same way.
    add(kAcB, kAcB, here.gbd + here.gbs - here.gbbs, -(xcbgb + xcbdb + xcbsb));
    add(kAcDp, kAcDp, gdpr + gdsr + here.gbd + RevSum + gb.gbdpdp + dxpart * xgtd + T1 * ddxpart_dVd + CDDi,
        xcddb + gdsi + RevSumi);
    add(kAcSp, kAcSp, gspr + gdsr + here.gbs + FwdSum + gb.gbspsp + sxpart * xgts + T1 * dsxpart_dVs + CSSi,
        xcssb + gdsi + FwdSumi);
    // Each series conductance makes the usual four entries, plus on the two diagonals and minus on
    // the two cross terms. With a conductance of zero the outer node gets nothing from this
    // device.
    add(kAcD, kAcDp, -gdpr, 0);
    add(kAcS, kAcSp, -gspr, 0);
    add(kAcDp, kAcD, -gdpr, 0);
    add(kAcSp, kAcS, -gspr, 0);
    add(kAcG, kAcB, -(xgtb - Cgbi), -(xcggb + xcgdb + xcgsb));
    add(kAcG, kAcDp, -(xgtd - CGDi), xcgdb);
    add(kAcG, kAcSp, -(xgts - CGSi), xcgsb);
    add(kAcB, kAcG, -here.gbgs, xcbgb);
    add(kAcB, kAcDp, -(here.gbd - gb.gbbdp), xcbdb);
    add(kAcB, kAcSp, -(here.gbs - gb.gbbsp), xcbsb);
    add(kAcDp, kAcG, Gm + gb.gbdpg + dxpart * xgtg + T1 * ddxpart_dVg + CDGi, xcdgb + Gmi);
    add(kAcDp, kAcB, -(here.gbd - Gmbs - dxpart * xgtb - T1 * ddxpart_dVb - gb.gbdpb - CDBi),
        -(xcddb + xcdgb + xcdsb + Gmbsi));
    add(kAcDp, kAcSp, -(gdsr + FwdSum - dxpart * xgts - T1 * ddxpart_dVs - gb.gbdpsp - CDSi),
        xcdsb - gdsi - FwdSumi);
    add(kAcSp, kAcG, -(Gm - sxpart * xgtg - T1 * dsxpart_dVg - gb.gbspg - CSGi), xcsgb - Gmi);
    add(kAcSp, kAcB, -(here.gbs + Gmbs - sxpart * xgtb - T1 * dsxpart_dVb - gb.gbspb - CSBi),
        -(xcsgb + xcsdb + xcssb - Gmbsi));
    add(kAcSp, kAcDp, -(gdsr + RevSum - sxpart * xgtd - T1 * dsxpart_dVd - gb.gbspdp - CSDi),
        xcsdb - gdsi - RevSumi);

    // 9. Charge node.
    if (here.nqsmod == 0) return;
    // Under AC scaling the charge node is coupled to no other node. Its row would be empty and the
    // matrix singular, so the matrix load puts 1 on the diagonal. The terminal currents need no
    // such entry.
    if (acnqs) {
        if (unitCharge) add(kAcQ, kAcQ, R(1), 0);
        return;
    }
    add(kAcQ, kAcQ, here.gtau, omega * R(1e-9));
    // The row holds the derivatives of the charge equation by the terminal voltages; the charge
    // terms enter with a minus sign because they sit on the other side of the equation from the
    // node's own charge.
    add(kAcQ, kAcG, xgtg, -xcqgb);
    add(kAcQ, kAcDp, xgtd, -xcqdb);
    add(kAcQ, kAcSp, xgts, -xcqsb);
    add(kAcQ, kAcB, xgtb, -xcqbb);
    // The charge node's current leaves through the gate and is shared between drain and source.
    // With gtau = 10 and shares 0.4 and 0.6 the column holds 4, 6 and -10, which sum to zero.
    add(kAcDp, kAcQ, dxpart * here.gtau, 0);
    add(kAcSp, kAcQ, sxpart * here.gtau, 0);
    add(kAcG, kAcQ, -here.gtau, 0);
}

// The order must match B3AcNode and the pointer table in BSIM3acLoad, since all three are indexed
// by the same numbers.
template <class T> std::array<std::int32_t, kAcNodes> B3AcNodeList(const BSIM3instance<T>& here) {
    return {here.DNode(),      here.DNodePrime(), here.GNode(), here.SNode(),
            here.SNodePrime(), here.BNode(),      here.QNode()};
}

// The complex current into the instance at one node of the admittance (the
// charge node's column only when there is one).
template <class T>
std::complex<typename T::Real> B3AcCurrent(CKTcircuit<T>* circuit, GENinstance* instance, B3AcNode row) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    // An instance with no multiplicity or without size parameters carries no current, and the test
    // must come before the admittance dereferences pParam.
    if (here.m == R(0) || !here.pParam) return {};
    B3Admittance<R> y;
    B3AcAdmittance(circuit, FetModelOf<BSIM3model<T>>(circuit, here), here, y, false);
    // The last argument is the number of columns summed. kAcQ works as that count because the
    // charge node is the last one; a new node added after it would break this.
    return here.m * y.RowCurrent(circuit, B3AcNodeList(here), row, here.QNode() == 0 ? kAcQ : kAcNodes);
}

// The current through a series resistance, or the admittance row's.
template <class T>
std::complex<typename T::Real> B3AcResistorOrRow(CKTcircuit<T>* circuit, GENinstance* instance, bool drain) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    // The conductance is scaled by m here because the series path does not go through B3AcCurrent.
    // A conductance of 0.01 with m = 2 gives 0.02.
    const R g = (drain ? here.drainConductance : here.sourceConductance) * here.m;
    // Zero means no resistor to measure across, so the current is taken from the prime node's row.
    // With m = 0 this path is taken too and B3AcCurrent returns zero.
    if (g == R(0)) return B3AcCurrent(circuit, instance, drain ? kAcDp : kAcSp);
    return drain ? FetAcSeriesCurrent(circuit, g, here.DNode(), here.DNodePrime())
                 : FetAcSeriesCurrent(circuit, g, here.SNode(), here.SNodePrime());
}

} // namespace

template <class T> void BSIM3acLoad(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const BSIM3model<T>&>(*generic);
    auto& here = static_cast<BSIM3instance<T>&>(*instance);
    if (here.m == R(0)) return;
    B3Admittance<R> y;
    B3AcAdmittance(circuit, model, here, y, true);
    const std::array<std::int32_t, kAcNodes> nodes = B3AcNodeList(here);
    // A null pointer marks a pair of nodes that this device does not couple. An entry added to the
    // admittance at such a pair would be dropped silently, so a new one needs its pointer here.
    R* const pointers[kAcNodes][kAcNodes] = {
        // d: d, d', g, s, s', b, q
        {here.DdPtr, here.DdpPtr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {here.DPdPtr, here.DPdpPtr, here.DPgPtr, nullptr, here.DPspPtr, here.DPbPtr, here.DPqPtr},
        {nullptr, here.GdpPtr, here.GgPtr, nullptr, here.GspPtr, here.GbPtr, here.GqPtr},
        {nullptr, nullptr, nullptr, here.SsPtr, here.SspPtr, nullptr, nullptr},
        {nullptr, here.SPdpPtr, here.SPgPtr, here.SPsPtr, here.SPspPtr, here.SPbPtr, here.SPqPtr},
        {nullptr, here.BdpPtr, here.BgPtr, nullptr, here.BspPtr, here.BbPtr, here.BqPtr},
        {nullptr, here.QdpPtr, here.QgPtr, nullptr, here.QspPtr, here.QbPtr, here.QqPtr},
    };
    for (std::uint32_t r = 0; r < kAcNodes; ++r) {
        // Node 0 is ground, which has no equation. A charge node that does not exist also reads as
        // 0 and is skipped by the same test, for rows and columns alike.
        if (nodes[r] == 0) continue;
        for (std::uint32_t c = 0; c < kAcNodes; ++c) {
            R* e = pointers[r][c];
            if (!e || nodes[c] == 0) continue;
            FetAcStampScaled(e, here.m, y.At(r, c).real(), y.At(r, c).imag());
        }
    }
}

template <class T> std::complex<typename T::Real> BSIM3acId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcResistorOrRow(circuit, instance, true);
}
// Gate and bulk have no series resistance in this admittance, so their current is the sum over
// their own row.
template <class T> std::complex<typename T::Real> BSIM3acIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcCurrent(circuit, instance, kAcG);
}
template <class T> std::complex<typename T::Real> BSIM3acIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcCurrent(circuit, instance, kAcB);
}
template <class T> std::complex<typename T::Real> BSIM3acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcResistorOrRow(circuit, instance, false);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, BSIM3acLoad)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM3acId)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM3acIg)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM3acIb)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM3acIs)

} // namespace tarvex
