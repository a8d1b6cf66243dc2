// The BSIM3 small-signal admittance at the present angular frequency, from the
// values the load left at the operating point: channel, body-current and
// junction conductances, the intrinsic, overlap and junction susceptances,
// the AC non-quasi-static scaling and, with the charge node, its equation.
// The AC load adds it (times m) into the circuit's complex matrix; the power
// legs read the complex terminal currents from it.
#include "engine/circuit/circuit.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <array>
#include <cmath>
#include <complex>

namespace tarvex {

namespace {

// Rows and columns of the admittance: the instance's nodes in this order.
enum B3AcNode : std::uint32_t { kAcD, kAcDp, kAcG, kAcS, kAcSp, kAcB, kAcQ, kAcNodes };

template <class R> using B3Admittance = std::array<std::array<std::complex<R>, kAcNodes>, kAcNodes>;

template <class T>
void B3AcAdmittance(CKTcircuit<T>* circuit, const BSIM3model<T>& model, const BSIM3instance<T>& here,
                    B3Admittance<typename T::Real>& y, bool unitCharge) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R omega = static_cast<R>(circuit->CKTomega);
    const bool forward = here.mode >= 0;
    const bool acnqs = here.acnqsmod != 0;

    // 1. AC NQS scaling.
    R gmr = here.gm, gmbsr = here.gmbs, gdsr = here.gds, gmi = 0, gmbsi = 0, gdsi = 0;
    R Cddr = here.cddb, Cdgr = here.cdgb, Cdsr = here.cdsb, Cggr = here.cggb, Cgdr = here.cgdb,
      Cgsr = here.cgsb;
    R Cddi = 0, Cdgi = 0, Cdsi = 0, Cdbi = 0, Csdi = 0, Csgi = 0, Cssi = 0, Csbi = 0;
    R Cgdi = 0, Cggi = 0, Cgsi = 0, Cgbi = 0;
    if (acnqs) {
        const R t0 = omega * here.taunet;
        const R t2 = R(1) / (R(1) + t0 * t0);
        const R t3 = t0 * t2;
        gmr = here.gm * t2;
        gmbsr = here.gmbs * t2;
        gdsr = here.gds * t2;
        gmi = -here.gm * t3;
        gmbsi = -here.gmbs * t3;
        gdsi = -here.gds * t3;
        Cddr = here.cddb * t2;
        Cdgr = here.cdgb * t2;
        Cdsr = here.cdsb * t2;
        Cddi = here.cddb * t3 * omega;
        Cdgi = here.cdgb * t3 * omega;
        Cdsi = here.cdsb * t3 * omega;
        Cdbi = -(Cddi + Cdgi + Cdsi);
        const R Csd = -(here.cddb + here.cgdb + here.cbdb);
        const R Csg = -(here.cdgb + here.cggb + here.cbgb);
        const R Css = -(here.cdsb + here.cgsb + here.cbsb);
        const R Csdr = Csd * t2, Csgr = Csg * t2, Cssr = Css * t2;
        Csdi = Csd * t3 * omega;
        Csgi = Csg * t3 * omega;
        Cssi = Css * t3 * omega;
        Csbi = -(Csdi + Csgi + Cssi);
        Cgdr = -(Cddr + Csdr + here.cbdb);
        Cggr = -(Cdgr + Csgr + here.cbgb);
        Cgsr = -(Cdsr + Cssr + here.cbsb);
        Cgdi = -(Cddi + Csdi);
        Cggi = -(Cdgi + Csgi);
        Cgsi = -(Cdsi + Cssi);
        Cgbi = -(Cgdi + Cggi + Cgsi);
    }

    // 2. Orientation.
    R Gm, Gmbs, FwdSum, RevSum, Gmi, Gmbsi, FwdSumi, RevSumi;
    R gbbdp, gbbsp, gbdpg, gbdpb, gbdpdp, gbdpsp, gbspg, gbspb, gbspsp, gbspdp;
    if (forward) {
        Gm = gmr;
        Gmbs = gmbsr;
        FwdSum = Gm + Gmbs;
        RevSum = 0;
        Gmi = gmi;
        Gmbsi = gmbsi;
        FwdSumi = Gmi + Gmbsi;
        RevSumi = 0;
        gbbdp = -here.gbds;
        gbbsp = here.gbds + here.gbgs + here.gbbs;
        gbdpg = here.gbgs;
        gbdpb = here.gbbs;
        gbdpdp = here.gbds;
        gbdpsp = -(gbdpg + gbdpb + gbdpdp);
        gbspg = gbspb = gbspsp = gbspdp = 0;
    } else {
        Gm = -gmr;
        Gmbs = -gmbsr;
        FwdSum = 0;
        RevSum = -(Gm + Gmbs);
        Gmi = -gmi;
        Gmbsi = -gmbsi;
        FwdSumi = 0;
        RevSumi = -(Gmi + Gmbsi);
        gbbsp = -here.gbds;
        gbbdp = here.gbds + here.gbgs + here.gbbs;
        gbdpg = gbdpb = gbdpdp = gbdpsp = 0;
        gbspg = here.gbgs;
        gbspsp = here.gbds;
        gbspb = here.gbbs;
        gbspdp = -(gbspg + gbspsp + gbspb);
    }

    // 3, 4. Charge partition.
    const bool nqsNode = here.nqsmod != 0 && here.acnqsmod != 1;
    R xgtg = 0, xgtd = 0, xgts = 0, xgtb = 0, xcqgb = 0, xcqdb = 0, xcqsb = 0, xcqbb = 0;
    R dxpart, sxpart;
    R ddxpart_dVd = 0, ddxpart_dVg = 0, ddxpart_dVs = 0, ddxpart_dVb = 0;
    R dsxpart_dVd = 0, dsxpart_dVg = 0, dsxpart_dVs = 0, dsxpart_dVb = 0;
    R cggb = 0, cgdb = 0, cgsb = 0, cbgb = 0, cbdb = 0, cbsb = 0, cdgb = 0, cddb = 0, cdsb = 0;
    if (!nqsNode) {
        if (forward) {
            dxpart = R(0.4);
            sxpart = R(0.6);
            cggb = Cggr;
            cgdb = Cgdr;
            cgsb = Cgsr;
            cbgb = here.cbgb;
            cbdb = here.cbdb;
            cbsb = here.cbsb;
            cdgb = Cdgr;
            cddb = Cddr;
            cdsb = Cdsr;
        } else {
            dxpart = R(0.6);
            sxpart = R(0.4);
            cggb = Cggr;
            cgsb = Cgdr;
            cgdb = Cgsr;
            cbgb = here.cbgb;
            cbsb = here.cbdb;
            cbdb = here.cbsb;
            cdgb = -(Cdgr + Cggr + here.cbgb);
            cdsb = -(Cddr + Cgdr + here.cbdb);
            cddb = -(Cdsr + Cgsr + here.cbsb);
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
            xgtd = here.gts;
            xgts = here.gtd;
            xcqdb = here.cqsb * omega;
            xcqsb = here.cqdb * omega;
        }
        const R qcheq = -(here.qgate + here.qbulk);
        const R coxWL = model.cox * p.weffCV * p.leffCV;
        R f, fd = 0, fg = 0, fs = 0, fb = 0;
        if (std::fabs(qcheq) <= R(1e-5) * coxWL) {
            f = model.xpart < R(0.5) ? R(0.4) : model.xpart > R(0.5) ? R(0) : R(0.5);
        } else {
            f = here.qdrn / qcheq;
            const auto slope = [&](R a, R b) { return (a - f * (a + b)) / qcheq; };
            fd = slope(here.cddb, -(here.cgdb + here.cddb + here.cbdb));
            fg = slope(here.cdgb, -(here.cggb + here.cdgb + here.cbgb));
            fs = slope(here.cdsb, -(here.cgsb + here.cdsb + here.cbsb));
            fb = -(fd + fg + fs);
        }
        if (forward) {
            dxpart = f;
            ddxpart_dVd = fd;
            ddxpart_dVg = fg;
            ddxpart_dVs = fs;
            ddxpart_dVb = fb;
            sxpart = R(1) - f;
            dsxpart_dVd = -fd;
            dsxpart_dVg = -fg;
            dsxpart_dVs = -fs;
            dsxpart_dVb = -fb;
        } else {
            sxpart = f;
            dsxpart_dVs = fd;
            dsxpart_dVg = fg;
            dsxpart_dVd = fs;
            dsxpart_dVb = fb;
            dxpart = R(1) - f;
            ddxpart_dVd = -fs;
            ddxpart_dVg = -fg;
            ddxpart_dVs = -fd;
            ddxpart_dVb = -fb;
        }
    }

    // 5, 6. Susceptances.
    const R T1 = circuit->states[0][here.states + kB3Qdef] * here.gtau;
    const R cgso = here.cgso, cgdo = here.cgdo, cgbo = p.cgbo;
    const R xcdgb = (cdgb - cgdo) * omega;
    const R xcddb = (cddb + here.capbd + cgdo) * omega;
    const R xcdsb = cdsb * omega;
    const R xcsgb = -(cggb + cbgb + cdgb + cgso) * omega;
    const R xcsdb = -(cgdb + cbdb + cddb) * omega;
    const R xcssb = (here.capbs + cgso - (cgsb + cbsb + cdsb)) * omega;
    const R xcggb = (cggb + cgdo + cgso + cgbo) * omega;
    const R xcgdb = (cgdb - cgdo) * omega;
    const R xcgsb = (cgsb - cgso) * omega;
    const R xcbgb = (cbgb - cgbo) * omega;
    const R xcbdb = (cbdb - here.capbd) * omega;
    const R xcbsb = (cbsb - here.capbs) * omega;

    // 7. The AC NQS imaginary terms of the intrinsic drain D and source S.
    const R CDDi = forward ? Cddi : Cssi, CDGi = forward ? Cdgi : Csgi, CDSi = forward ? Cdsi : Csdi;
    const R CDBi = forward ? Cdbi : Csbi, CSSi = forward ? Cssi : Cddi, CSGi = forward ? Csgi : Cdgi;
    const R CSDi = forward ? Csdi : Cdsi, CSBi = forward ? Csbi : Cdbi, CGDi = forward ? Cgdi : Cgsi;
    const R CGSi = forward ? Cgsi : Cgdi;

    // 8. Entries.
    const R gdpr = here.drainConductance, gspr = here.sourceConductance;
    for (auto& row : y)
        row.fill(C(0));
    const auto add = [&y](B3AcNode r, B3AcNode c, R re, R im) { y[r][c] += C(re, im); };
    add(kAcD, kAcD, gdpr, 0);
    add(kAcS, kAcS, gspr, 0);
    add(kAcG, kAcG, -(xgtg - Cggi), xcggb);
    add(kAcB, kAcB, here.gbd + here.gbs - here.gbbs, -(xcbgb + xcbdb + xcbsb));
    add(kAcDp, kAcDp, gdpr + gdsr + here.gbd + RevSum + gbdpdp + dxpart * xgtd + T1 * ddxpart_dVd + CDDi,
        xcddb + gdsi + RevSumi);
    add(kAcSp, kAcSp, gspr + gdsr + here.gbs + FwdSum + gbspsp + sxpart * xgts + T1 * dsxpart_dVs + CSSi,
        xcssb + gdsi + FwdSumi);
    add(kAcD, kAcDp, -gdpr, 0);
    add(kAcS, kAcSp, -gspr, 0);
    add(kAcDp, kAcD, -gdpr, 0);
    add(kAcSp, kAcS, -gspr, 0);
    add(kAcG, kAcB, -(xgtb - Cgbi), -(xcggb + xcgdb + xcgsb));
    add(kAcG, kAcDp, -(xgtd - CGDi), xcgdb);
    add(kAcG, kAcSp, -(xgts - CGSi), xcgsb);
    add(kAcB, kAcG, -here.gbgs, xcbgb);
    add(kAcB, kAcDp, -(here.gbd - gbbdp), xcbdb);
    add(kAcB, kAcSp, -(here.gbs - gbbsp), xcbsb);
    add(kAcDp, kAcG, Gm + gbdpg + dxpart * xgtg + T1 * ddxpart_dVg + CDGi, xcdgb + Gmi);
    add(kAcDp, kAcB, -(here.gbd - Gmbs - dxpart * xgtb - T1 * ddxpart_dVb - gbdpb - CDBi),
        -(xcddb + xcdgb + xcdsb + Gmbsi));
    add(kAcDp, kAcSp, -(gdsr + FwdSum - dxpart * xgts - T1 * ddxpart_dVs - gbdpsp - CDSi),
        xcdsb - gdsi - FwdSumi);
    add(kAcSp, kAcG, -(Gm - sxpart * xgtg - T1 * dsxpart_dVg - gbspg - CSGi), xcsgb - Gmi);
    add(kAcSp, kAcB, -(here.gbs + Gmbs - sxpart * xgtb - T1 * dsxpart_dVb - gbspb - CSBi),
        -(xcsgb + xcsdb + xcssb - Gmbsi));
    add(kAcSp, kAcDp, -(gdsr + RevSum - sxpart * xgtd - T1 * dsxpart_dVd - gbspdp - CSDi),
        xcsdb - gdsi - RevSumi);

    // 9. Charge node.
    if (here.nqsmod == 0) return;
    if (acnqs) {
        if (unitCharge) add(kAcQ, kAcQ, R(1), 0);
        return;
    }
    add(kAcQ, kAcQ, here.gtau, omega * R(1e-9));
    add(kAcQ, kAcG, xgtg, -xcqgb);
    add(kAcQ, kAcDp, xgtd, -xcqdb);
    add(kAcQ, kAcSp, xgts, -xcqsb);
    add(kAcQ, kAcB, xgtb, -xcqbb);
    add(kAcDp, kAcQ, dxpart * here.gtau, 0);
    add(kAcSp, kAcQ, sxpart * here.gtau, 0);
    add(kAcG, kAcQ, -here.gtau, 0);
}

template <class T> const BSIM3model<T>& B3AcModelOf(CKTcircuit<T>* circuit, const BSIM3instance<T>& here) {
    return static_cast<const BSIM3model<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

template <class T> std::array<std::int32_t, kAcNodes> B3AcNodeList(const BSIM3instance<T>& here) {
    return {here.DNode(),      here.DNodePrime(), here.GNode(), here.SNode(),
            here.SNodePrime(), here.BNode(),      here.QNode()};
}

// The complex current into the instance at one node of the admittance.
template <class T>
std::complex<typename T::Real> B3AcCurrent(CKTcircuit<T>* circuit, GENinstance* instance, B3AcNode row) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    if (here.m == R(0) || !here.pParam) return {};
    B3Admittance<R> y;
    B3AcAdmittance(circuit, B3AcModelOf(circuit, here), here, y, false);
    const std::array<std::int32_t, kAcNodes> nodes = B3AcNodeList(here);
    C sum(0);
    for (std::uint32_t k = 0; k < kAcNodes; ++k) {
        if (k == kAcQ && here.QNode() == 0) continue;
        const std::size_t n = static_cast<std::size_t>(nodes[k]);
        sum += y[row][k] * C(circuit->CKTrhsOld[n], circuit->CKTirhsOld[n]);
    }
    return here.m * sum;
}

// The current through a series resistance, or the admittance row's.
template <class T>
std::complex<typename T::Real> B3AcResistorOrRow(CKTcircuit<T>* circuit, GENinstance* instance, bool drain) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    const R g = (drain ? here.drainConductance : here.sourceConductance) * here.m;
    if (g == R(0)) return B3AcCurrent(circuit, instance, drain ? kAcDp : kAcSp);
    const std::size_t outer = static_cast<std::size_t>(drain ? here.DNode() : here.SNode());
    const std::size_t inner = static_cast<std::size_t>(drain ? here.DNodePrime() : here.SNodePrime());
    return g * (C(circuit->CKTrhsOld[outer], circuit->CKTirhsOld[outer]) -
                C(circuit->CKTrhsOld[inner], circuit->CKTirhsOld[inner]));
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
    const R m = here.m;
    for (std::uint32_t r = 0; r < kAcNodes; ++r) {
        if (nodes[r] == 0) continue;
        for (std::uint32_t c = 0; c < kAcNodes; ++c) {
            R* e = pointers[r][c];
            if (!e || nodes[c] == 0) continue;
            const std::complex<R> v = y[r][c];
            e[0] += m * v.real();
            e[1] += m * v.imag();
        }
    }
}

template <class T> std::complex<typename T::Real> BSIM3acId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcResistorOrRow(circuit, instance, true);
}
template <class T> std::complex<typename T::Real> BSIM3acIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcCurrent(circuit, instance, kAcG);
}
template <class T> std::complex<typename T::Real> BSIM3acIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcCurrent(circuit, instance, kAcB);
}
template <class T> std::complex<typename T::Real> BSIM3acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return B3AcResistorOrRow(circuit, instance, false);
}

#define TARVEX_BSIM3_ACLOAD(T)                                                                               \
    template void BSIM3acLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                   \
    template std::complex<typename T::Real> BSIM3acId<T>(CKTcircuit<T>*, GENinstance*);                      \
    template std::complex<typename T::Real> BSIM3acIg<T>(CKTcircuit<T>*, GENinstance*);                      \
    template std::complex<typename T::Real> BSIM3acIb<T>(CKTcircuit<T>*, GENinstance*);                      \
    template std::complex<typename T::Real> BSIM3acIs<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_BSIM3_ACLOAD(solver_traits::Binary64T)
TARVEX_BSIM3_ACLOAD(solver_traits::Binary80T)
#undef TARVEX_BSIM3_ACLOAD

} // namespace tarvex
