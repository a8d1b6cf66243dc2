// The small-signal admittances of the MOSFET levels 1-3 at the present angular
// frequency: the channel and junction conductances of the last operating-point
// load, the intrinsic capacitances its small-signal pass stored (the source
// row built by charge conservation in forward mode, the drain row in reverse
// mode), overlaps, junction capacitances, series resistances and the shunt.
// The small-signal drain-source conductance carries no gmin.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_levels.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

// Adds g + jb to the complex element whose real part `e` points at; nothing
// for an element in a ground row or column.
template <class R> void MosAddComplex(bool live, R* e, R g, R b) {
    if (!live) return;
    e[0] += g;
    e[1] += b;
}

} // namespace

template <class I> void MOSacLoad(GENmodel* generic, GENinstance* instance, CKTcircuit<MosNumber<I>>* circuit) {
    using R = MosReal<I>;
    const auto& model = static_cast<const typename I::Model&>(*generic);
    auto& here = static_cast<I&>(*instance);
    if (here.m == R(0)) return;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const auto S = [&](std::uint32_t k) { return s0[st + k]; };
    const R m = here.m;
    const R w = static_cast<R>(circuit->CKTomega) * m; // imaginary parts: m omega C
    const bool forward = here.mode >= 0;
    const R xnrm = forward ? R(1) : R(0);
    const R xrev = forward ? R(0) : R(1);
    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    const auto at = [&](std::int32_t row, std::int32_t col, R* e, R re, R im) {
        MosAddComplex(row != 0 && col != 0, e, re, im);
    };

    R cggb = S(kMosCggb), cgdb = S(kMosCgdb), cgsb = S(kMosCgsb);
    R cbgb = S(kMosCbgb), cbdb = S(kMosCbdb), cbsb = S(kMosCbsb);
    const R cdgb = S(kMosCdgb), cddb = S(kMosCddb), cdsb = S(kMosCdsb);
    const R cgso = here.cgsOverlap, cgdo = here.cgdOverlap, cgbo = here.cgbOverlap;
    const R capbd = S(kMosCapbd), capbs = S(kMosCapbs);

    // 1. Reverse mode: the gate, bulk and source charges' capacitances, with the
    // drain row from charge conservation.
    if (!forward) {
        const R csgb = S(kMosCsgb), csdb = S(kMosCsdb), cssb = S(kMosCssb);
        struct Row {
            std::int32_t node;
            R cg, cd, cs;
            R *eg, *ed, *es, *eb;
        };
        const Row rows[] = {
            {g, cggb, cgdb, cgsb, here.GgPtr, here.GdpPtr, here.GspPtr, here.GbPtr},
            {b, cbgb, cbdb, cbsb, here.BgPtr, here.BdpPtr, here.BspPtr, here.BbPtr},
            {sp, csgb, csdb, cssb, here.SPgPtr, here.SPdpPtr, here.SPspPtr, here.SPbPtr},
        };
        for (const Row& r : rows) {
            at(r.node, g, r.eg, 0, w * r.cg);
            at(r.node, dp, r.ed, 0, w * r.cd);
            at(r.node, sp, r.es, 0, w * r.cs);
            at(r.node, b, r.eb, 0, -w * (r.cg + r.cd + r.cs));
            at(dp, g, here.DPgPtr, 0, -w * r.cg);
            at(dp, dp, here.DPdpPtr, 0, -w * r.cd);
            at(dp, sp, here.DPspPtr, 0, -w * r.cs);
            at(dp, b, here.DPbPtr, 0, w * (r.cg + r.cd + r.cs));
        }
        cggb = cgdb = cgsb = cbgb = cbdb = cbsb = 0;
    }

    // 2. Overlap and junction capacitances, with the intrinsic ones of forward mode.
    const R xgg = cggb + cgdo + cgso + cgbo, xgd = cgdb - cgdo, xgs = cgsb - cgso;
    const R xdg = cdgb - cgdo, xdd = capbd + cddb + cgdo, xds = cdsb;
    const R xsg = -(cggb + cbgb + cdgb + cgso), xsd = -(cgdb + cbdb + cddb);
    const R xss = capbs + cgso - (cgsb + cbsb + cdsb);
    const R xbg = cbgb - cgbo, xbd = cbdb - capbd, xbs = cbsb - capbs;
    at(g, g, here.GgPtr, 0, w * xgg);
    at(g, dp, here.GdpPtr, 0, w * xgd);
    at(g, sp, here.GspPtr, 0, w * xgs);
    at(g, b, here.GbPtr, 0, -w * (xgg + xgd + xgs));
    at(dp, g, here.DPgPtr, 0, w * xdg);
    at(dp, dp, here.DPdpPtr, 0, w * xdd);
    at(dp, sp, here.DPspPtr, 0, w * xds);
    at(dp, b, here.DPbPtr, 0, -w * (xdg + xdd + xds));
    at(sp, g, here.SPgPtr, 0, w * xsg);
    at(sp, dp, here.SPdpPtr, 0, w * xsd);
    at(sp, sp, here.SPspPtr, 0, w * xss);
    at(sp, b, here.SPbPtr, 0, -w * (xsg + xsd + xss));
    at(b, b, here.BbPtr, 0, -w * (xbg + xbd + xbs));
    at(b, g, here.BgPtr, 0, w * xbg);
    at(b, dp, here.BdpPtr, 0, w * xbd);
    at(b, sp, here.BspPtr, 0, w * xbs);

    // 3. Conductances.
    const R gD = m * here.drainConductance, gS = m * here.sourceConductance;
    const R gm = m * here.gm, gds = m * here.gds, gmbs = m * here.gmbs, gbd = m * here.gbd,
            gbs = m * here.gbs;
    const R sign = xnrm - xrev;
    at(d, d, here.DdPtr, gD, 0);
    at(s, s, here.SsPtr, gS, 0);
    at(b, b, here.BbPtr, gbd + gbs, 0);
    at(dp, dp, here.DPdpPtr, gD + gds + gbd + xrev * (gm + gmbs), 0);
    at(sp, sp, here.SPspPtr, gS + gds + gbs + xnrm * (gm + gmbs), 0);
    at(d, dp, here.DdpPtr, -gD, 0);
    at(dp, d, here.DPdPtr, -gD, 0);
    at(s, sp, here.SspPtr, -gS, 0);
    at(sp, s, here.SPsPtr, -gS, 0);
    at(b, dp, here.BdpPtr, -gbd, 0);
    at(b, sp, here.BspPtr, -gbs, 0);
    at(dp, g, here.DPgPtr, sign * gm, 0);
    at(dp, b, here.DPbPtr, sign * gmbs - gbd, 0);
    at(dp, sp, here.DPspPtr, -gds - xnrm * (gm + gmbs), 0);
    at(sp, g, here.SPgPtr, -sign * gm, 0);
    at(sp, b, here.SPbPtr, -sign * gmbs - gbs, 0);
    at(sp, dp, here.SPdpPtr, -gds - xrev * (gm + gmbs), 0);

    // 4. Gate and bulk resistances, 5. the drain-source shunt: conductances
    // between an outer and an inner node.
    const auto conductance = [&](std::int32_t a, std::int32_t bn, R* aa, R* bb, R* ab, R* ba, R gab) {
        if (gab == R(0)) return;
        const auto live = [](std::int32_t row, std::int32_t col, R* e) {
            return row != 0 && col != 0 ? e : nullptr;
        };
        FetAcStampConductance(live(a, a, aa), live(bn, bn, bb), live(a, bn, ab), live(bn, a, ba), gab);
    };
    conductance(here.GNodeExt(), g, here.GXgxPtr, here.GgPtr, here.GXgPtr, here.GgxPtr,
                m * here.gateConductance);
    conductance(here.BNodeExt(), b, here.BXbxPtr, here.BbPtr, here.BXbPtr, here.BbxPtr,
                m * here.bulkConductance);
    conductance(dp, sp, here.DPdpPtr, here.SPspPtr, here.DPspPtr, here.SPdpPtr, m * model.gds0);
}

#define TARVEX_MOS_ACLOAD(I) template void MOSacLoad<I>(GENmodel*, GENinstance*, CKTcircuit<MosNumber<I>>*);
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_ACLOAD)
#undef TARVEX_MOS_ACLOAD

} // namespace tarvex
