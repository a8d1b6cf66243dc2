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

// The gate tunnelling conductances of the source and drain sides and of the
// body, by terminal, with the sides swapped in reverse mode, and their sum
// into the gate.
template <class R> struct B4AcGateLeakage {
    // The first part of a name tells where the current goes (source side, drain side, body, gate),
    // the last letter the terminal whose voltage drives it. Everything starts at zero, so the
    // caller can add these terms without testing igcmod or igbmod.
    R gIstotg = 0, gIstotd = 0, gIstots = 0, gIstotb = 0, gIdtotg = 0, gIdtotd = 0, gIdtots = 0, gIdtotb = 0;
    R gIbtotg = 0, gIbtotd = 0, gIbtots = 0, gIbtotb = 0;
    R gIgtotg = 0, gIgtotd = 0, gIgtots = 0, gIgtotb = 0;
};
// The channel's share of the gate current splits between its two ends, which are named by the mode
// and not by the electrode. This maps them back to the physical source and drain before the gate
// sums are formed.
template <class T>
B4AcGateLeakage<typename T::Real> B4AcGateTunnelling(const BSIM4model<T>& model, const BSIM4instance<T>& here,
                                                     bool forward) {
    B4AcGateLeakage<typename T::Real> g;
    if (model.igcmod != 0) {
        if (forward) {
            g.gIstotg = here.gIgsg + here.gIgcsg;
            g.gIstotd = here.gIgcsd;
            g.gIstots = here.gIgss + here.gIgcss;
            g.gIstotb = here.gIgcsb;
            g.gIdtotg = here.gIgdg + here.gIgcdg;
            g.gIdtotd = here.gIgdd + here.gIgcdd;
            g.gIdtots = here.gIgcds;
            g.gIdtotb = here.gIgcdb;
        } else {
            // Reversed, the source electrode meets the channel's drain end, so gIgcd replaces
            // gIgcs, and the driving letters d and s change places as well: gIstotd takes gIgcds
            // where the forward case took gIgcsd. The overlap parts gIgs and gIgd belong to an
            // electrode and stay.
            g.gIstotg = here.gIgsg + here.gIgcdg;
            g.gIstotd = here.gIgcds;
            g.gIstots = here.gIgss + here.gIgcdd;
            g.gIstotb = here.gIgcdb;
            g.gIdtotg = here.gIgdg + here.gIgcsg;
            g.gIdtotd = here.gIgdd + here.gIgcss;
            g.gIdtots = here.gIgcsd;
            g.gIdtotb = here.gIgcsb;
        }
    }
    if (model.igbmod != 0) {
        g.gIbtotg = here.gIgbg;
        g.gIbtotb = here.gIgbb;
        g.gIbtotd = forward ? here.gIgbd : here.gIgbs;
        g.gIbtots = forward ? here.gIgbs : here.gIgbd;
    }
    // The gate supplies what the three others receive, so its conductances are column sums: 2e-9,
    // 1e-9 and 0 for the g column give gIgtotg = 3e-9. With both models off the initial zeros
    // stand.
    if (model.igcmod != 0 || model.igbmod != 0) {
        g.gIgtotg = g.gIstotg + g.gIdtotg + g.gIbtotg;
        g.gIgtotd = g.gIstotd + g.gIdtotd + g.gIbtotd;
        g.gIgtots = g.gIstots + g.gIdtots + g.gIbtots;
        g.gIgtotb = g.gIstotb + g.gIdtotb + g.gIbtotb;
    }
    return g;
}

// The bias-dependent gate resistance (rgatemod 2 and 3): its conductance and
// the slopes of its current by terminal, from the voltage across it the load
// left in the state.
template <class R> struct B4AcGateResistance { R gcrgd = 0, gcrgg = 0, gcrgs = 0, gcrgb = 0, gcrg = 0; };
// Linearises the current gcrg * tg, where gcrg itself depends on the bias: the slopes of gcrg are
// multiplied by tg, and the internal gate's own voltage adds -gcrg. In reverse mode the drain and
// source slopes swap.
template <class T>
B4AcGateResistance<typename T::Real> B4AcGateResistor(CKTcircuit<T>* circuit, const BSIM4instance<T>& here,
                                                      bool forward) {
    using R = typename T::Real;
    B4AcGateResistance<R> g;
    if (here.rgatemod == 2 || here.rgatemod == 3) {
        const std::vector<R>& s0 = circuit->states[0];
        const std::size_t st = here.states;
        // Both state voltages are taken against the same reference, so their difference is the
        // drop across the resistor: from the outer gate with rgatemod 2, from the mid gate with 3.
        // The state must still hold the operating point.
        const R tg = (here.rgatemod == 2 ? s0[st + kB4Vges] : s0[st + kB4Vgms]) - s0[st + kB4Vgs];
        g.gcrgd = (forward ? here.gcrgd : here.gcrgs) * tg;
        g.gcrgs = (forward ? here.gcrgs : here.gcrgd) * tg;
        g.gcrgg = here.gcrgg * tg - here.gcrg;
        g.gcrgb = here.gcrgb * tg;
        g.gcrg = here.gcrg;
    }
    return g;
}

// The susceptances (times omega) of the intrinsic, overlap and junction
// capacitances, the overlaps on the mid gate with rgatemod 3 and on the
// internal gate otherwise, the junctions on the body network's nodes when
// there is one; and the real parts of the non-quasi-static channel, oriented
// by the mode.
template <class R> struct B4AcSusceptances {
    // Set for rgatemod 3 and zero otherwise; xcdgmb, xcsgmb and xcbgmb enter the body sums in both
    // cases, so they need the initial zero.
    R xcgmgmb = 0, xcgmdb = 0, xcgmsb = 0, xcgmbb = 0, xcdgmb = 0, xcsgmb = 0, xcbgmb = 0;
    R xcggbr, xcgdbr, xcgsbr, xcdgbr, xcsgbr, xcbgb, xcgbbr;
    R xcddbr, xcdsbr, xcsdbr, xcssbr;
    R xcdbbr, xcsbbr, xcbdb, xcbsb, xcdbdb = 0, xcsbsb = 0, xcbbb;
    R xcdgbi, xcsgbi, xcddbi, xcdsbi, xcsdbi, xcssbi, xcdbbi, xcsbbi, xcggbi, xcgdbi, xcgsbi, xcgbbi;
};
// The steps depend on each other: gate row and column, drain and source block, then the body
// terms, mostly formed as the negated sum of the others so that equal voltages on all terminals
// drive no current.
template <class T>
B4AcSusceptances<typename T::Real> B4AcCapacitances(const BSIM4instance<T>& here,
                                                    const FetAcChannel<typename T::Real>& ch,
                                                    typename T::Real omega, bool forward) {
    using R = typename T::Real;
    const R Cddr = ch.Cddr, Cdgr = ch.Cdgr, Cdsr = ch.Cdsr, Cdbr = ch.Cdbr, Csdr = ch.Csdr, Csgr = ch.Csgr;
    const R Cssr = ch.Cssr, Cggr = ch.Cggr, Cgdr = ch.Cgdr, Cgsr = ch.Cgsr;
    const R cgdo = here.cgdo, cgso = here.cgso, cgbo = here.pParam->cgbo;
    // Channel capacitances follow the mode, so in reverse the drain column takes Cgsr and the
    // source column Cgdr. The overlaps cgdo and cgso belong to the electrodes and are not swapped.
    const R Cgds = forward ? Cgdr : Cgsr, Cgss = forward ? Cgsr : Cgdr;
    const R Cdgs = forward ? Cdgr : Csgr, Csgs = forward ? Csgr : Cdgr;
    B4AcSusceptances<R> x;
    // With Cggr = 10 fF, cgdo = cgso = 1 fF and cgbo = 0, the mid gate gets 2 fF and the internal
    // gate 10 fF; without a mid gate the internal gate carries all 12 fF.
    if (here.rgatemod == 3) {
        x.xcgmgmb = (cgdo + cgso + cgbo) * omega;
        x.xcgmdb = -cgdo * omega;
        x.xcgmsb = -cgso * omega;
        x.xcgmbb = -cgbo * omega;
        x.xcdgmb = x.xcgmdb;
        x.xcsgmb = x.xcgmsb;
        x.xcbgmb = x.xcgmbb;
        x.xcggbr = Cggr * omega;
        x.xcgdbr = Cgds * omega;
        x.xcgsbr = Cgss * omega;
        x.xcdgbr = Cdgs * omega;
        x.xcsgbr = Csgs * omega;
        x.xcbgb = here.cbgb * omega;
    } else {
        x.xcggbr = (Cggr + cgdo + cgso + cgbo) * omega;
        x.xcgdbr = (Cgds - cgdo) * omega;
        x.xcgsbr = (Cgss - cgso) * omega;
        x.xcdgbr = (Cdgs - cgdo) * omega;
        x.xcsgbr = (Csgs - cgso) * omega;
        x.xcbgb = (here.cbgb - cgbo) * omega;
    }
    x.xcgbbr = -(x.xcggbr + x.xcgdbr + x.xcgsbr);
    if (forward) {
        x.xcddbr = (Cddr + here.capbd + cgdo) * omega;
        x.xcdsbr = Cdsr * omega;
        x.xcsdbr = Csdr * omega;
        x.xcssbr = (here.capbs + cgso + Cssr) * omega;
    } else {
        x.xcddbr = (here.capbd + cgdo + Cssr) * omega;
        x.xcdsbr = Csdr * omega;
        x.xcsdbr = Cdsr * omega;
        x.xcssbr = (Cddr + here.capbs + cgso) * omega;
    }
    if (here.rbodymod == 0) {
        // Without a body network the junction capacitors end on the internal body, so this column
        // simply closes the row. With rgatemod 3, xcdgmb cancels the cgdo contained in xcddbr.
        x.xcdbbr = -(x.xcdgbr + x.xcddbr + x.xcdsbr + x.xcdgmb);
        x.xcsbbr = -(x.xcsgbr + x.xcsdbr + x.xcssbr + x.xcsgmb);
        // The junction capacitance is taken off here because it links the body directly to the
        // drain; with a network it goes into xcdbdb instead.
        x.xcbdb = ((forward ? here.cbdb : here.cbsb) - here.capbd) * omega;
        x.xcbsb = ((forward ? here.cbsb : here.cbdb) - here.capbs) * omega;
    } else {
        if (forward) {
            x.xcdbbr = Cdbr * omega;
            // xcssbr contains capbs, but with a network the other end of that junction is the node
            // sb, not the internal body. Adding capbs back keeps it out of this column; xcsbsb
            // carries it.
            x.xcsbbr = -(x.xcsdbr + x.xcsgbr + x.xcssbr + x.xcsgmb) + here.capbs * omega;
            x.xcbdb = here.cbdb * omega;
            x.xcbsb = here.cbsb * omega;
        } else {
            x.xcdbbr = -(x.xcdgbr + x.xcddbr + x.xcdsbr + x.xcdgmb) + here.capbd * omega;
            x.xcsbbr = Cdbr * omega;
            x.xcbdb = here.cbsb * omega;
            x.xcbsb = here.cbdb * omega;
        }
        x.xcdbdb = -here.capbd * omega;
        x.xcsbsb = -here.capbs * omega;
    }
    x.xcbbb = -(x.xcbdb + x.xcbgb + x.xcbsb + x.xcbgmb);
    // These end up in the real part of the admittance and go in as they come, without the factor
    // omega used above. Gate and body keep their place in both modes, so these two need no swap.
    x.xcggbi = ch.Cggi;
    x.xcgbbi = ch.Cgbi;
    if (forward) {
        x.xcdgbi = ch.Cdgi;
        x.xcsgbi = ch.Csgi;
        x.xcddbi = ch.Cddi;
        x.xcdsbi = ch.Cdsi;
        x.xcsdbi = ch.Csdi;
        x.xcssbi = ch.Cssi;
        x.xcdbbi = ch.Cdbi;
        x.xcsbbi = ch.Csbi;
        x.xcgdbi = ch.Cgdi;
        x.xcgsbi = ch.Cgsi;
    } else {
        x.xcdgbi = ch.Csgi;
        x.xcsgbi = ch.Cdgi;
        x.xcddbi = ch.Cssi;
        x.xcdsbi = ch.Csdi;
        x.xcsdbi = ch.Cdsi;
        x.xcssbi = ch.Cddi;
        x.xcdbbi = ch.Csbi;
        x.xcsbbi = ch.Cdbi;
        x.xcgdbi = ch.Cgsi;
        x.xcgsbi = ch.Cgdi;
    }
    return x;
}

// The bias-dependent source and drain resistances (rdsmod 1): each one's
// conductance and the slopes of its current by terminal, the own terminal's
// less the conductance.
template <class R> struct B4AcSeriesResistance {
    R gstot = 0, gstotd = 0, gstotg = 0, gstots = 0, gstotb = 0, gdtot = 0, gdtotd = 0, gdtotg = 0,
      gdtots = 0;
    R gdtotb = 0;
};
template <class T>
B4AcSeriesResistance<typename T::Real> B4AcSeriesResistances(const BSIM4model<T>& model,
                                                             const BSIM4instance<T>& here) {
    B4AcSeriesResistance<typename T::Real> r;
    if (model.rdsmod == 1) {
        r.gstot = here.gstot;
        r.gstotd = here.gstotd;
        r.gstotg = here.gstotg;
        // The current is gstot times the drop from the outer to the internal source, so the slope
        // gstots comes together with -gstot from the internal node's own voltage.
        r.gstots = here.gstots - r.gstot;
        r.gstotb = here.gstotb;
        r.gdtot = here.gdtot;
        r.gdtotd = here.gdtotd - r.gdtot;
        r.gdtotg = here.gdtotg;
        r.gdtots = here.gdtots;
        r.gdtotb = here.gdtotb;
    }
    return r;
}

// Calls add(element, real, imaginary) for every contribution of the instance
// (before m).
template <class T, class F>
void B4AcAdmittance(CKTcircuit<T>* circuit, const BSIM4model<T>& model, const BSIM4instance<T>& here, F add) {
    using R = typename T::Real;
    const R omega = static_cast<R>(circuit->CKTomega);
    // A mode of zero or more is forward. The same flag goes to all the helpers that orient terms,
    // as a mismatch would mix swapped and unswapped ones.
    const bool forward = here.mode >= 0;
    const FetAcChannel<R> ch = FetAcScaleChannel<R>(here, omega, here.acnqsmod != 0);
    const R gdsr = ch.gdsr, gdsi = ch.gdsi;
    const auto [Gmr, Gmbsr, FwdSumr, RevSumr] = FetOrientChannel(forward, ch.gmr, ch.gmbsr);
    const auto [Gmi, Gmbsi, FwdSumi, RevSumi] = FetOrientChannel(forward, ch.gmi, ch.gmbsi);
    const FetBodyCurrentTerms<R> gb = FetOrientBodyCurrent(forward, here.gbds, here.gbgs, here.gbbs);
    const B4AcGateLeakage<R> ig = B4AcGateTunnelling(model, here, forward);
    const B4AcGateResistance<R> rg = B4AcGateResistor(circuit, here, forward);
    const B4AcSusceptances<R> x = B4AcCapacitances(here, ch, omega, forward);
    const B4AcSeriesResistance<R> rs = B4AcSeriesResistances(model, here);
    const bool body = here.rbodymod != 0;
    // The series resistance comes from these fixed conductances or from rs, never both, so the
    // entries below can add the two.
    const R gdpr = model.rdsmod == 0 ? here.drainConductance : R(0);
    const R gspr = model.rdsmod == 0 ? here.sourceConductance : R(0);
    // With a body network the junctions end on db and sb, so their conductance leaves the internal
    // body's entries; the drain and source diagonals still use gbd and gbs directly.
    const R gjbd = body ? R(0) : here.gbd, gjbs = body ? R(0) : here.gbs;
    const R geltd = here.grgeltd;

    switch (here.rgatemod) {
    case 1:
        add(kB4Gg, geltd, R(0));
        add(kB4GPg, -geltd, R(0));
        add(kB4Ggp, -geltd, R(0));
        add(kB4GPgp, geltd + x.xcggbi + ig.gIgtotg, x.xcggbr);
        add(kB4GPdp, x.xcgdbi + ig.gIgtotd, x.xcgdbr);
        add(kB4GPsp, x.xcgsbi + ig.gIgtots, x.xcgsbr);
        add(kB4GPbp, x.xcgbbi + ig.gIgtotb, x.xcgbbr);
        break;
    case 0:
        add(kB4GPgp, x.xcggbi + ig.gIgtotg, x.xcggbr);
        add(kB4GPdp, x.xcgdbi + ig.gIgtotd, x.xcgdbr);
        add(kB4GPsp, x.xcgsbi + ig.gIgtots, x.xcgsbr);
        add(kB4GPbp, x.xcgbbi + ig.gIgtotb, x.xcgbbr);
        break;
    default:
        if (here.rgatemod == 2) {
            // The bias-dependent resistor sits directly between outer and internal gate. The outer
            // row takes the slopes as they are; the internal row subtracts them in the entries
            // shared with rgatemod 3 below.
            add(kB4Gg, rg.gcrg, R(0));
            add(kB4Ggp, rg.gcrgg, R(0));
            add(kB4Gdp, rg.gcrgd, R(0));
            add(kB4Gsp, rg.gcrgs, R(0));
            add(kB4Gbp, rg.gcrgb, R(0));
            add(kB4GPg, -rg.gcrg, R(0));
        } else {
            // Two resistors in series: the fixed geltd from outer to mid gate, the bias-dependent
            // one from there to the internal gate. The overlap susceptances hang on the mid gate.
            add(kB4Gg, geltd, R(0));
            add(kB4Ggm, -geltd, R(0));
            add(kB4GMg, -geltd, R(0));
            add(kB4GMgm, geltd + rg.gcrg, x.xcgmgmb);
            add(kB4GMdp, rg.gcrgd, x.xcgmdb);
            add(kB4GMgp, rg.gcrgg, R(0));
            add(kB4GMsp, rg.gcrgs, x.xcgmsb);
            add(kB4GMbp, rg.gcrgb, x.xcgmbb);
            add(kB4GPgm, -rg.gcrg, R(0));
            add(kB4DPgm, R(0), x.xcdgmb);
            add(kB4SPgm, R(0), x.xcsgmb);
            add(kB4BPgm, R(0), x.xcbgmb);
        }
        // The resistor current enters the internal gate with the opposite sign, so the slopes are
        // subtracted. Without a drop gcrgg is -gcrg, which adds gcrg to this diagonal.
        add(kB4GPgp, -(rg.gcrgg - x.xcggbi - ig.gIgtotg), x.xcggbr);
        add(kB4GPdp, -(rg.gcrgd - x.xcgdbi - ig.gIgtotd), x.xcgdbr);
        add(kB4GPsp, -(rg.gcrgs - x.xcgsbi - ig.gIgtots), x.xcgsbr);
        add(kB4GPbp, -(rg.gcrgb - x.xcgbbi - ig.gIgtotb), x.xcgbbr);
        break;
    }
    if (model.rdsmod == 1) {
        // The outer terminals respond to the internal voltages that modulate the resistance; the
        // internal rows further down subtract the same amounts, so the series terms balance in
        // each column.
        add(kB4Dgp, rs.gdtotg, R(0));
        add(kB4Dsp, rs.gdtots, R(0));
        add(kB4Dbp, rs.gdtotb, R(0));
        add(kB4Sdp, rs.gstotd, R(0));
        add(kB4Sgp, rs.gstotg, R(0));
        add(kB4Sbp, rs.gstotb, R(0));
    }
    // GIDL is referred to the source and GISL to the drain. The negated sum of the three
    // conductances therefore goes to that reference column, -ggidl in DPsp and -ggisl in SPdp, and
    // the body row takes the opposite signs.
    const R ggidl = here.ggidlg + here.ggidld + here.ggidlb, ggisl = here.ggisls + here.ggislg + here.ggislb;
    // rs.gdtotd already contains -gdtot, so subtracting it adds the series conductance to the
    // diagonal, matching -gdtot in DPd.
    add(kB4DPdp,
        gdpr + x.xcddbi + gdsr + here.gbd - rs.gdtotd + RevSumr + gb.gbdpdp - ig.gIdtotd + here.ggidld,
        x.xcddbr + gdsi + RevSumi);
    add(kB4DPd, -(gdpr + rs.gdtot), R(0));
    add(kB4DPgp, Gmr + x.xcdgbi - rs.gdtotg + gb.gbdpg - ig.gIdtotg + here.ggidlg, x.xcdgbr + Gmi);
    add(kB4DPsp, -(gdsr - x.xcdsbi + FwdSumr + rs.gdtots - gb.gbdpsp + ig.gIdtots) - ggidl,
        x.xcdsbr - gdsi - FwdSumi);
    add(kB4DPbp, -(gjbd + rs.gdtotb - x.xcdbbi - Gmbsr - gb.gbdpb + ig.gIdtotb) + here.ggidlb,
        x.xcdbbr + Gmbsi);
    add(kB4Ddp, -(gdpr - rs.gdtotd), R(0));
    add(kB4Dd, gdpr + rs.gdtot, R(0));
    // The channel current leaving the drain enters the source, so the gdsr, Gm and Gmbs terms
    // repeat those of the drain row with reversed signs.
    add(kB4SPdp, -(gdsr - x.xcsdbi + rs.gstotd + RevSumr - gb.gbspdp + ig.gIstotd) - ggisl,
        x.xcsdbr - gdsi - RevSumi);
    add(kB4SPgp, -(Gmr - x.xcsgbi + rs.gstotg - gb.gbspg + ig.gIstotg) + here.ggislg, x.xcsgbr - Gmi);
    add(kB4SPsp,
        gspr + x.xcssbi + gdsr + here.gbs - rs.gstots + FwdSumr + gb.gbspsp - ig.gIstots + here.ggisls,
        x.xcssbr + gdsi + FwdSumi);
    add(kB4SPs, -(gspr + rs.gstot), R(0));
    add(kB4SPbp, -(gjbs + rs.gstotb - x.xcsbbi + Gmbsr - gb.gbspb + ig.gIstotb) + here.ggislb,
        x.xcsbbr - Gmbsi);
    add(kB4Ssp, -(gspr - rs.gstots), R(0));
    add(kB4Ss, gspr + rs.gstot, R(0));
    add(kB4BPdp, -(gjbd - gb.gbbdp + ig.gIbtotd) - here.ggidld + ggisl, x.xcbdb);
    add(kB4BPgp, -(here.gbgs + ig.gIbtotg) - here.ggidlg - here.ggislg, x.xcbgb);
    add(kB4BPsp, -(gjbs - gb.gbbsp + ig.gIbtots) + ggidl - here.ggisls, x.xcbsb);
    add(kB4BPbp, gjbd + gjbs - here.gbbs - ig.gIbtotb - here.ggidlb - here.ggislb, x.xcbbb);
    if (body) {
        // The junction now joins dp to db; gbd is already on the drain diagonal above, so just the
        // crossings and the db diagonal remain.
        add(kB4DPdb, -here.gbd, x.xcdbdb);
        add(kB4DBdp, -here.gbd, x.xcdbdb);
        add(kB4SPsb, -here.gbs, x.xcsbsb);
        add(kB4SBsp, -here.gbs, x.xcsbsb);
        // A body resistor appears on two diagonals and, negated, in two crossings, for example
        // grbpd in DBdb, BPbp, DBbp and BPdb. BPbp is thus added to twice, so the receiver must
        // accumulate and not overwrite.
        add(kB4DBdb, here.gbd + here.grbpd + here.grbdb, -x.xcdbdb);
        add(kB4DBbp, -here.grbpd, R(0));
        add(kB4DBb, -here.grbdb, R(0));
        add(kB4BPdb, -here.grbpd, R(0));
        add(kB4BPb, -here.grbpb, R(0));
        add(kB4BPsb, -here.grbps, R(0));
        add(kB4BPbp, here.grbpd + here.grbps + here.grbpb, R(0));
        add(kB4SBbp, -here.grbps, R(0));
        add(kB4SBb, -here.grbsb, R(0));
        add(kB4SBsb, here.gbs + here.grbps + here.grbsb, -x.xcsbsb);
        add(kB4Bdb, -here.grbdb, R(0));
        add(kB4Bbp, -here.grbpb, R(0));
        add(kB4Bsb, -here.grbsb, R(0));
        add(kB4Bb, here.grbsb + here.grbdb + here.grbpb, R(0));
    }
    // No other element of the charge row or column is added here, so the 1 keeps that row from
    // being empty and the matrix from being singular.
    if (here.trnqsmod != 0) add(kB4Qq, R(1), R(0));
}

// m times the row of the admittance applied to the node phasors.
template <class T>
std::complex<typename T::Real> B4AcCurrent(CKTcircuit<T>* circuit, GENinstance* instance, std::uint32_t row) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    // Rows are kept by terminal cell, not by node number, so terminals that share a node, such as
    // D and DP, still have separate rows. The same function fills this and the matrix, which keeps
    // currents and solution consistent.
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
        // An element whose pointer is null is passed over. The multiplier is applied here because
        // B4AcAdmittance works for one device.
        if (R* cell = here.ptr[e]) FetAcStampFused(cell, m, re, im);
    });
}

// With no separate internal drain the device's drain current is in the DP row, where the channel
// and junction terms are written; otherwise the D row holds the current through the series
// resistance.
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
// With a separate outer body node the B row holds the body network's resistor currents, which
// include what the junctions feed in through db and sb.
template <class T> std::complex<typename T::Real> BSIM4acIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    return B4AcCurrent(circuit, instance,
                       here.nodes[kB4NodeB] == here.nodes[kB4NodeBP] ? kB4NodeBP : kB4NodeB);
}
template <class T> std::complex<typename T::Real> BSIM4acIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    // The internal gate's row serves when outer and internal gate are one node. A grounded gate or
    // a separate outer gate goes through the balance below.
    if (here.nodes[kB4NodeG] == here.nodes[kB4NodeGP] && here.nodes[kB4NodeG] != 0)
        return B4AcCurrent(circuit, instance, kB4NodeGP);
    // The four terminal currents add to zero: 3, -2.5 and -0.4 for drain, source and body give a
    // gate current of -0.1. This evaluates the admittance three times.
    return -(BSIM4acId<T>(circuit, instance) + BSIM4acIs<T>(circuit, instance) +
             BSIM4acIb<T>(circuit, instance));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, BSIM4acLoad)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM4acId)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM4acIg)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM4acIb)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, BSIM4acIs)

} // namespace tarvex
