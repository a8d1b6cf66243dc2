// The BSIM4 small-signal admittance at the present angular frequency, from the
// values the load left at the operating point: the quasi-static or AC
// non-quasi-static channel, the gate-electrode and body-resistance networks,
// the bias-dependent series resistances, gate tunnelling and GIDL/GISL
// conductances and the intrinsic, overlap and junction susceptances. The AC
// load adds it (times m) into the circuit's complex matrix; the power legs
// read the complex terminal currents from it.
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"

#include <array>
#include <cmath>
#include <complex>

namespace tarvex {

namespace {

// Row and column node of each element, as cells of BSIM4instance::nodes.
constexpr std::uint8_t kB4ElementNodes[kB4ElementCount][2] = {
    {kB4NodeDP, kB4NodeD},  {kB4NodeDP, kB4NodeDP}, {kB4NodeDP, kB4NodeGP}, {kB4NodeDP, kB4NodeGM},
    {kB4NodeDP, kB4NodeSP}, {kB4NodeDP, kB4NodeBP}, {kB4NodeDP, kB4NodeDB}, {kB4NodeD, kB4NodeD},
    {kB4NodeD, kB4NodeDP},  {kB4NodeGP, kB4NodeDP}, {kB4NodeGP, kB4NodeGP}, {kB4NodeGP, kB4NodeGM},
    {kB4NodeGP, kB4NodeG},  {kB4NodeGP, kB4NodeSP}, {kB4NodeGP, kB4NodeBP}, {kB4NodeGM, kB4NodeDP},
    {kB4NodeGM, kB4NodeGP}, {kB4NodeGM, kB4NodeGM}, {kB4NodeGM, kB4NodeG},  {kB4NodeGM, kB4NodeSP},
    {kB4NodeGM, kB4NodeBP}, {kB4NodeG, kB4NodeDP},  {kB4NodeG, kB4NodeGP},  {kB4NodeG, kB4NodeGM},
    {kB4NodeG, kB4NodeG},   {kB4NodeG, kB4NodeSP},  {kB4NodeG, kB4NodeBP},  {kB4NodeSP, kB4NodeDP},
    {kB4NodeSP, kB4NodeGP}, {kB4NodeSP, kB4NodeGM}, {kB4NodeSP, kB4NodeS},  {kB4NodeSP, kB4NodeSP},
    {kB4NodeSP, kB4NodeBP}, {kB4NodeSP, kB4NodeSB}, {kB4NodeS, kB4NodeSP},  {kB4NodeS, kB4NodeS},
    {kB4NodeBP, kB4NodeDP}, {kB4NodeBP, kB4NodeGP}, {kB4NodeBP, kB4NodeGM}, {kB4NodeBP, kB4NodeSP},
    {kB4NodeBP, kB4NodeDB}, {kB4NodeBP, kB4NodeB},  {kB4NodeBP, kB4NodeSB}, {kB4NodeBP, kB4NodeBP},
    {kB4NodeDB, kB4NodeDP}, {kB4NodeDB, kB4NodeDB}, {kB4NodeDB, kB4NodeBP}, {kB4NodeDB, kB4NodeB},
    {kB4NodeSB, kB4NodeSP}, {kB4NodeSB, kB4NodeBP}, {kB4NodeSB, kB4NodeB},  {kB4NodeSB, kB4NodeSB},
    {kB4NodeB, kB4NodeDB},  {kB4NodeB, kB4NodeBP},  {kB4NodeB, kB4NodeSB},  {kB4NodeB, kB4NodeB},
    {kB4NodeD, kB4NodeGP},  {kB4NodeD, kB4NodeSP},  {kB4NodeD, kB4NodeBP},  {kB4NodeS, kB4NodeDP},
    {kB4NodeS, kB4NodeGP},  {kB4NodeS, kB4NodeBP},  {kB4NodeQ, kB4NodeDP},  {kB4NodeQ, kB4NodeGP},
    {kB4NodeQ, kB4NodeSP},  {kB4NodeQ, kB4NodeBP},  {kB4NodeQ, kB4NodeQ},   {kB4NodeDP, kB4NodeQ},
    {kB4NodeGP, kB4NodeQ},  {kB4NodeSP, kB4NodeQ},
};

// Calls add(element, real, imaginary) for every contribution of the instance
// (before m).
template <class T, class F>
void B4AcAdmittance(CKTcircuit<T>* circuit, const BSIM4model<T>& model, const BSIM4instance<T>& here, F add) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R omega = static_cast<R>(circuit->CKTomega);
    const bool forward = here.mode >= 0;
    const FetAcChannel<R> ch = FetAcScaleChannel<R>(here, omega, here.acnqsmod != 0);
    const R gdsr = ch.gdsr, gdsi = ch.gdsi;
    const R Cddr = ch.Cddr, Cdgr = ch.Cdgr, Cdsr = ch.Cdsr, Cdbr = ch.Cdbr, Csdr = ch.Csdr, Csgr = ch.Csgr;
    const R Cssr = ch.Cssr, Cggr = ch.Cggr, Cgdr = ch.Cgdr, Cgsr = ch.Cgsr;
    const R Cddi = ch.Cddi, Cdgi = ch.Cdgi, Cdsi = ch.Cdsi, Cdbi = ch.Cdbi, Csdi = ch.Csdi, Csgi = ch.Csgi;
    const R Cssi = ch.Cssi, Csbi = ch.Csbi, Cgdi = ch.Cgdi, Cggi = ch.Cggi, Cgsi = ch.Cgsi, Cgbi = ch.Cgbi;
    const auto [Gmr, Gmbsr, FwdSumr, RevSumr] = FetOrientChannel(forward, ch.gmr, ch.gmbsr);
    const auto [Gmi, Gmbsi, FwdSumi, RevSumi] = FetOrientChannel(forward, ch.gmi, ch.gmbsi);
    const FetBodyCurrentTerms<R> gb = FetOrientBodyCurrent(forward, here.gbds, here.gbgs, here.gbbs);
    R gIstotg = 0, gIstotd = 0, gIstots = 0, gIstotb = 0, gIdtotg = 0, gIdtotd = 0, gIdtots = 0, gIdtotb = 0;
    R gIbtotg = 0, gIbtotd = 0, gIbtots = 0, gIbtotb = 0;
    if (model.igcmod != 0) {
        if (forward) {
            gIstotg = here.gIgsg + here.gIgcsg;
            gIstotd = here.gIgcsd;
            gIstots = here.gIgss + here.gIgcss;
            gIstotb = here.gIgcsb;
            gIdtotg = here.gIgdg + here.gIgcdg;
            gIdtotd = here.gIgdd + here.gIgcdd;
            gIdtots = here.gIgcds;
            gIdtotb = here.gIgcdb;
        } else {
            gIstotg = here.gIgsg + here.gIgcdg;
            gIstotd = here.gIgcds;
            gIstots = here.gIgss + here.gIgcdd;
            gIstotb = here.gIgcdb;
            gIdtotg = here.gIgdg + here.gIgcsg;
            gIdtotd = here.gIgdd + here.gIgcss;
            gIdtots = here.gIgcsd;
            gIdtotb = here.gIgcsb;
        }
    }
    if (model.igbmod != 0) {
        gIbtotg = here.gIgbg;
        gIbtotb = here.gIgbb;
        gIbtotd = forward ? here.gIgbd : here.gIgbs;
        gIbtots = forward ? here.gIgbs : here.gIgbd;
    }
    R gIgtotg = 0, gIgtotd = 0, gIgtots = 0, gIgtotb = 0;
    if (model.igcmod != 0 || model.igbmod != 0) {
        gIgtotg = gIstotg + gIdtotg + gIbtotg;
        gIgtotd = gIstotd + gIdtotd + gIbtotd;
        gIgtots = gIstots + gIdtots + gIbtots;
        gIgtotb = gIstotb + gIdtotb + gIbtotb;
    }
    R gcrgd = 0, gcrgg = 0, gcrgs = 0, gcrgb = 0, gcrg = 0;
    if (here.rgatemod == 2 || here.rgatemod == 3) {
        const std::vector<R>& s0 = circuit->states[0];
        const std::size_t st = here.states;
        const R tg = (here.rgatemod == 2 ? s0[st + kB4Vges] : s0[st + kB4Vgms]) - s0[st + kB4Vgs];
        gcrgd = (forward ? here.gcrgd : here.gcrgs) * tg;
        gcrgs = (forward ? here.gcrgs : here.gcrgd) * tg;
        gcrgg = here.gcrgg * tg - here.gcrg;
        gcrgb = here.gcrgb * tg;
        gcrg = here.gcrg;
    }
    const R cgdo = here.cgdo, cgso = here.cgso, cgbo = p.cgbo;
    const R Cgds = forward ? Cgdr : Cgsr, Cgss = forward ? Cgsr : Cgdr;
    const R Cdgs = forward ? Cdgr : Csgr, Csgs = forward ? Csgr : Cdgr;
    R xcgmgmb = 0, xcgmdb = 0, xcgmsb = 0, xcgmbb = 0, xcdgmb = 0, xcsgmb = 0, xcbgmb = 0;
    R xcggbr, xcgdbr, xcgsbr, xcdgbr, xcsgbr, xcbgb;
    if (here.rgatemod == 3) {
        xcgmgmb = (cgdo + cgso + cgbo) * omega;
        xcgmdb = -cgdo * omega;
        xcgmsb = -cgso * omega;
        xcgmbb = -cgbo * omega;
        xcdgmb = xcgmdb;
        xcsgmb = xcgmsb;
        xcbgmb = xcgmbb;
        xcggbr = Cggr * omega;
        xcgdbr = Cgds * omega;
        xcgsbr = Cgss * omega;
        xcdgbr = Cdgs * omega;
        xcsgbr = Csgs * omega;
        xcbgb = here.cbgb * omega;
    } else {
        xcggbr = (Cggr + cgdo + cgso + cgbo) * omega;
        xcgdbr = (Cgds - cgdo) * omega;
        xcgsbr = (Cgss - cgso) * omega;
        xcdgbr = (Cdgs - cgdo) * omega;
        xcsgbr = (Csgs - cgso) * omega;
        xcbgb = (here.cbgb - cgbo) * omega;
    }
    const R xcgbbr = -(xcggbr + xcgdbr + xcgsbr);
    R xcddbr, xcdsbr, xcsdbr, xcssbr;
    if (forward) {
        xcddbr = (Cddr + here.capbd + cgdo) * omega;
        xcdsbr = Cdsr * omega;
        xcsdbr = Csdr * omega;
        xcssbr = (here.capbs + cgso + Cssr) * omega;
    } else {
        xcddbr = (here.capbd + cgdo + Cssr) * omega;
        xcdsbr = Csdr * omega;
        xcsdbr = Cdsr * omega;
        xcssbr = (Cddr + here.capbs + cgso) * omega;
    }
    const bool body = here.rbodymod != 0;
    R xcdbbr, xcsbbr, xcbdb, xcbsb, xcdbdb = 0, xcsbsb = 0;
    if (!body) {
        xcdbbr = -(xcdgbr + xcddbr + xcdsbr + xcdgmb);
        xcsbbr = -(xcsgbr + xcsdbr + xcssbr + xcsgmb);
        xcbdb = ((forward ? here.cbdb : here.cbsb) - here.capbd) * omega;
        xcbsb = ((forward ? here.cbsb : here.cbdb) - here.capbs) * omega;
    } else {
        if (forward) {
            xcdbbr = Cdbr * omega;
            xcsbbr = -(xcsdbr + xcsgbr + xcssbr + xcsgmb) + here.capbs * omega;
            xcbdb = here.cbdb * omega;
            xcbsb = here.cbsb * omega;
        } else {
            xcdbbr = -(xcdgbr + xcddbr + xcdsbr + xcdgmb) + here.capbd * omega;
            xcsbbr = Cdbr * omega;
            xcbdb = here.cbsb * omega;
            xcbsb = here.cbdb * omega;
        }
        xcdbdb = -here.capbd * omega;
        xcsbsb = -here.capbs * omega;
    }
    const R xcbbb = -(xcbdb + xcbgb + xcbsb + xcbgmb);
    R xcdgbi, xcsgbi, xcddbi, xcdsbi, xcsdbi, xcssbi, xcdbbi, xcsbbi, xcggbi, xcgdbi, xcgsbi, xcgbbi;
    if (forward) {
        xcdgbi = Cdgi;
        xcsgbi = Csgi;
        xcddbi = Cddi;
        xcdsbi = Cdsi;
        xcsdbi = Csdi;
        xcssbi = Cssi;
        xcdbbi = Cdbi;
        xcsbbi = Csbi;
        xcggbi = Cggi;
        xcgdbi = Cgdi;
        xcgsbi = Cgsi;
        xcgbbi = Cgbi;
    } else {
        xcdgbi = Csgi;
        xcsgbi = Cdgi;
        xcddbi = Cssi;
        xcdsbi = Csdi;
        xcsdbi = Cdsi;
        xcssbi = Cddi;
        xcdbbi = Csbi;
        xcsbbi = Cdbi;
        xcggbi = Cggi;
        xcgdbi = Cgsi;
        xcgsbi = Cgdi;
        xcgbbi = Cgbi;
    }
    R gstot = 0, gstotd = 0, gstotg = 0, gstots = 0, gstotb = 0, gdtot = 0, gdtotd = 0, gdtotg = 0,
      gdtots = 0;
    R gdtotb = 0;
    if (model.rdsmod == 1) {
        gstot = here.gstot;
        gstotd = here.gstotd;
        gstotg = here.gstotg;
        gstots = here.gstots - gstot;
        gstotb = here.gstotb;
        gdtot = here.gdtot;
        gdtotd = here.gdtotd - gdtot;
        gdtotg = here.gdtotg;
        gdtots = here.gdtots;
        gdtotb = here.gdtotb;
    }
    const R gdpr = model.rdsmod == 0 ? here.drainConductance : R(0);
    const R gspr = model.rdsmod == 0 ? here.sourceConductance : R(0);
    const R gjbd = body ? R(0) : here.gbd, gjbs = body ? R(0) : here.gbs;
    const R geltd = here.grgeltd;

    switch (here.rgatemod) {
    case 1:
        add(kB4Gg, geltd, R(0));
        add(kB4GPg, -geltd, R(0));
        add(kB4Ggp, -geltd, R(0));
        add(kB4GPgp, geltd + xcggbi + gIgtotg, xcggbr);
        add(kB4GPdp, xcgdbi + gIgtotd, xcgdbr);
        add(kB4GPsp, xcgsbi + gIgtots, xcgsbr);
        add(kB4GPbp, xcgbbi + gIgtotb, xcgbbr);
        break;
    case 0:
        add(kB4GPgp, xcggbi + gIgtotg, xcggbr);
        add(kB4GPdp, xcgdbi + gIgtotd, xcgdbr);
        add(kB4GPsp, xcgsbi + gIgtots, xcgsbr);
        add(kB4GPbp, xcgbbi + gIgtotb, xcgbbr);
        break;
    default:
        if (here.rgatemod == 2) {
            add(kB4Gg, gcrg, R(0));
            add(kB4Ggp, gcrgg, R(0));
            add(kB4Gdp, gcrgd, R(0));
            add(kB4Gsp, gcrgs, R(0));
            add(kB4Gbp, gcrgb, R(0));
            add(kB4GPg, -gcrg, R(0));
        } else {
            add(kB4Gg, geltd, R(0));
            add(kB4Ggm, -geltd, R(0));
            add(kB4GMg, -geltd, R(0));
            add(kB4GMgm, geltd + gcrg, xcgmgmb);
            add(kB4GMdp, gcrgd, xcgmdb);
            add(kB4GMgp, gcrgg, R(0));
            add(kB4GMsp, gcrgs, xcgmsb);
            add(kB4GMbp, gcrgb, xcgmbb);
            add(kB4GPgm, -gcrg, R(0));
            add(kB4DPgm, R(0), xcdgmb);
            add(kB4SPgm, R(0), xcsgmb);
            add(kB4BPgm, R(0), xcbgmb);
        }
        add(kB4GPgp, -(gcrgg - xcggbi - gIgtotg), xcggbr);
        add(kB4GPdp, -(gcrgd - xcgdbi - gIgtotd), xcgdbr);
        add(kB4GPsp, -(gcrgs - xcgsbi - gIgtots), xcgsbr);
        add(kB4GPbp, -(gcrgb - xcgbbi - gIgtotb), xcgbbr);
        break;
    }
    if (model.rdsmod == 1) {
        add(kB4Dgp, gdtotg, R(0));
        add(kB4Dsp, gdtots, R(0));
        add(kB4Dbp, gdtotb, R(0));
        add(kB4Sdp, gstotd, R(0));
        add(kB4Sgp, gstotg, R(0));
        add(kB4Sbp, gstotb, R(0));
    }
    const R ggidl = here.ggidlg + here.ggidld + here.ggidlb, ggisl = here.ggisls + here.ggislg + here.ggislb;
    add(kB4DPdp, gdpr + xcddbi + gdsr + here.gbd - gdtotd + RevSumr + gb.gbdpdp - gIdtotd + here.ggidld,
        xcddbr + gdsi + RevSumi);
    add(kB4DPd, -(gdpr + gdtot), R(0));
    add(kB4DPgp, Gmr + xcdgbi - gdtotg + gb.gbdpg - gIdtotg + here.ggidlg, xcdgbr + Gmi);
    add(kB4DPsp, -(gdsr - xcdsbi + FwdSumr + gdtots - gb.gbdpsp + gIdtots) - ggidl, xcdsbr - gdsi - FwdSumi);
    add(kB4DPbp, -(gjbd + gdtotb - xcdbbi - Gmbsr - gb.gbdpb + gIdtotb) + here.ggidlb, xcdbbr + Gmbsi);
    add(kB4Ddp, -(gdpr - gdtotd), R(0));
    add(kB4Dd, gdpr + gdtot, R(0));
    add(kB4SPdp, -(gdsr - xcsdbi + gstotd + RevSumr - gb.gbspdp + gIstotd) - ggisl, xcsdbr - gdsi - RevSumi);
    add(kB4SPgp, -(Gmr - xcsgbi + gstotg - gb.gbspg + gIstotg) + here.ggislg, xcsgbr - Gmi);
    add(kB4SPsp, gspr + xcssbi + gdsr + here.gbs - gstots + FwdSumr + gb.gbspsp - gIstots + here.ggisls,
        xcssbr + gdsi + FwdSumi);
    add(kB4SPs, -(gspr + gstot), R(0));
    add(kB4SPbp, -(gjbs + gstotb - xcsbbi + Gmbsr - gb.gbspb + gIstotb) + here.ggislb, xcsbbr - Gmbsi);
    add(kB4Ssp, -(gspr - gstots), R(0));
    add(kB4Ss, gspr + gstot, R(0));
    add(kB4BPdp, -(gjbd - gb.gbbdp + gIbtotd) - here.ggidld + ggisl, xcbdb);
    add(kB4BPgp, -(here.gbgs + gIbtotg) - here.ggidlg - here.ggislg, xcbgb);
    add(kB4BPsp, -(gjbs - gb.gbbsp + gIbtots) + ggidl - here.ggisls, xcbsb);
    add(kB4BPbp, gjbd + gjbs - here.gbbs - gIbtotb - here.ggidlb - here.ggislb, xcbbb);
    if (body) {
        add(kB4DPdb, -here.gbd, xcdbdb);
        add(kB4DBdp, -here.gbd, xcdbdb);
        add(kB4SPsb, -here.gbs, xcsbsb);
        add(kB4SBsp, -here.gbs, xcsbsb);
        add(kB4DBdb, here.gbd + here.grbpd + here.grbdb, -xcdbdb);
        add(kB4DBbp, -here.grbpd, R(0));
        add(kB4DBb, -here.grbdb, R(0));
        add(kB4BPdb, -here.grbpd, R(0));
        add(kB4BPb, -here.grbpb, R(0));
        add(kB4BPsb, -here.grbps, R(0));
        add(kB4BPbp, here.grbpd + here.grbps + here.grbpb, R(0));
        add(kB4SBbp, -here.grbps, R(0));
        add(kB4SBb, -here.grbsb, R(0));
        add(kB4SBsb, here.gbs + here.grbps + here.grbsb, -xcsbsb);
        add(kB4Bdb, -here.grbdb, R(0));
        add(kB4Bbp, -here.grbpb, R(0));
        add(kB4Bsb, -here.grbsb, R(0));
        add(kB4Bb, here.grbsb + here.grbdb + here.grbpb, R(0));
    }
    if (here.trnqsmod != 0) add(kB4Qq, R(1), R(0));
}

// m times the row of the admittance applied to the node phasors.
template <class T>
std::complex<typename T::Real> B4AcCurrent(CKTcircuit<T>* circuit, GENinstance* instance, std::uint32_t row) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    FetAdmittance<R, kB4NodeCount> y;
    B4AcAdmittance(circuit, FetModelOf<BSIM4model<T>>(circuit, here), here, [&](Bsim4Element e, R re, R im) {
        y.Add(kB4ElementNodes[e][0], kB4ElementNodes[e][1], re, im);
    });
    return here.m * y.RowCurrentFused(circuit, here.nodes, row);
}

} // namespace

template <class T> void BSIM4acLoad(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const BSIM4model<T>&>(*generic);
    auto& here = static_cast<BSIM4instance<T>&>(*instance);
    const R m = here.m;
    B4AcAdmittance(circuit, model, here, [&](Bsim4Element e, R re, R im) {
        if (R* cell = here.ptr[e]) FetAcStampFused(cell, m, re, im);
    });
}

template <class T> std::complex<typename T::Real> BSIM4acId(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    return B4AcCurrent(circuit, instance,
                       here.nodes[kB4NodeD] == here.nodes[kB4NodeDP] ? kB4NodeDP : kB4NodeD);
}
template <class T> std::complex<typename T::Real> BSIM4acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    return B4AcCurrent(circuit, instance,
                       here.nodes[kB4NodeS] == here.nodes[kB4NodeSP] ? kB4NodeSP : kB4NodeS);
}
template <class T> std::complex<typename T::Real> BSIM4acIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    return B4AcCurrent(circuit, instance,
                       here.nodes[kB4NodeB] == here.nodes[kB4NodeBP] ? kB4NodeBP : kB4NodeB);
}
template <class T> std::complex<typename T::Real> BSIM4acIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    if (here.nodes[kB4NodeG] == here.nodes[kB4NodeGP] && here.nodes[kB4NodeG] != 0)
        return B4AcCurrent(circuit, instance, kB4NodeGP);
    return -(BSIM4acId<T>(circuit, instance) + BSIM4acIs<T>(circuit, instance) +
             BSIM4acIb<T>(circuit, instance));
}

#define TARVEX_BSIM4_ACLOAD(T)                                                                               \
    template void BSIM4acLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                   \
    template std::complex<typename T::Real> BSIM4acId<T>(CKTcircuit<T>*, GENinstance*);                      \
    template std::complex<typename T::Real> BSIM4acIg<T>(CKTcircuit<T>*, GENinstance*);                      \
    template std::complex<typename T::Real> BSIM4acIb<T>(CKTcircuit<T>*, GENinstance*);                      \
    template std::complex<typename T::Real> BSIM4acIs<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_BSIM4_ACLOAD(solver_traits::Binary64T)
TARVEX_BSIM4_ACLOAD(solver_traits::Binary80T)
#undef TARVEX_BSIM4_ACLOAD

} // namespace tarvex
