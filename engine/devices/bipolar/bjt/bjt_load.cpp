// The Gummel-Poon transistor's parallel load. Each worker evaluates its share of
// the instances at the present iterate and queues the linearised companion
// model in its deferred stamp list; elements in a ground row or column are left
// out. Junction voltages are taken in NPN polarity (times the model's type);
// the 27 state entries per instance hold the limited voltages, the charges with
// their currents, the excess-phase current and the epi current. Values that the
// AC load, the probes and the listing read stay in the instance: conductances
// and equivalent currents include the multiplier m, cc and cb are per device.
// The load allocates nothing and takes no lock of its own.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/paired_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_load_math.h"
#include "engine/devices/bipolar/bjt/bjt_nodes.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Worst case of one instance is 34 pairs; its parasitic transistor adds 8, and
// the list is applied first when fewer than 47 entries are free.
constexpr std::size_t kMostStampsPerBjt = 43;
constexpr std::size_t kReserve = 46;

// Reports the instance as not converged; only the thread that raises the count
// from zero names it, so the record has one writer.
template <class T> void MarkNotConverged(CKTcircuit<T>* circuit, const BJTinstance<T>& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kBjtType);
}

template <class T> struct JunctionVoltages {
    using R = RealOf<T>;
    R vbe = 0, vbc = 0, vbcx = 0, vsub = 0, vsubx = 0, vbx = 0;
    std::uint8_t limited = 0;
};

// The junction voltages by mode, limited on ordinary iterations.
template <class T>
JunctionVoltages<T> ChooseVoltages(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                   const BJTinstance<T>& here, const BJTnodes& n, RealOf<T> vt) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = here.stateBase;
    const R type = static_cast<R>(model.type);
    const auto V = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
    const bool uicTran = (mode & MODETRAN) && (mode & MODEUIC);
    const bool xcjc2 = model.Given(kBjtXcjc2Given);
    const auto vbxFromSolution = [&] { return type * (V(n.base) - V(xcjc2 ? n.col : n.quasi)); };
    JunctionVoltages<T> v;
    if (mode & MODEINITSMSIG) {
        v.vbe = s0[st + kBjtVbe];
        v.vbc = s0[st + kBjtVbc];
        v.vbcx = s0[st + kBjtVbcx];
        v.vsub = s0[st + kBjtVsub];
        v.vsubx = s0[st + kBjtVsubx];
        v.vbx = vbxFromSolution();
        return v;
    }
    if (mode & MODEINITTRAN) {
        v.vbe = s1[st + kBjtVbe];
        v.vbc = s1[st + kBjtVbc];
        v.vbcx = s1[st + kBjtVbcx];
        if (uicTran) {
            v.vbx = type * (here.icVBE - here.icVCE);
        } else {
            v.vsub = s1[st + kBjtVsub];
            v.vsubx = s1[st + kBjtVsubx];
            v.vbx = vbxFromSolution();
        }
        return v;
    }
    if ((mode & MODETRANOP) && (mode & MODEINITJCT) && (mode & MODEUIC)) {
        v.vbe = type * here.icVBE;
        v.vbc = v.vbcx = v.vbx = type * (here.icVBE - here.icVCE);
        return v;
    }
    if (mode & MODEINITJCT) {
        if (!here.Off()) {
            const R factor = static_cast<R>(circuit->sourceFactor);
            v.vbe = here.tVcritBE * factor;
            v.vbcx = R(-0.5) * here.tVcritBC * factor;
        }
        return v;
    }
    if ((mode & MODEINITFIX) && here.Off()) return v;
    if (mode & MODEINITPRED) {
        const R r = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        const auto predict = [&](std::size_t k) {
            s0[st + k] = s1[st + k];
            return (R(1) + r) * s1[st + k] - r * s2[st + k];
        };
        v.vbe = predict(kBjtVbe);
        v.vbc = predict(kBjtVbc);
        v.vbcx = predict(kBjtVbcx);
        v.vsub = predict(kBjtVsub);
        v.vsubx = predict(kBjtVsubx);
    } else {
        v.vbe = type * (V(n.basePrime) - V(n.emitPrime));
        v.vbc = type * (V(n.basePrime) - V(n.quasi));
        v.vbcx = type * (V(n.basePrime) - V(n.colPrime));
        if (model.lateral) {
            v.vsub = type * (V(n.basePrime) - V(n.subst));
        } else {
            v.vsub = type * (V(n.subst) - V(n.SubstrateCollector(model.extsub)));
            v.vsubx = type * (V(n.subst) - V(n.col));
        }
    }
    v.vbx = vbxFromSolution();

    std::uint8_t* flag = &v.limited;
    v.vbe = DEVpnjlim<T>(flag, v.vbe, s0[st + kBjtVbe], vt, here.tVcritBE);
    v.vbc = DEVpnjlim<T>(flag, v.vbc, s0[st + kBjtVbc], vt, here.tVcritBC);
    if (here.tIsc > R(0)) v.vbc = DEVpnjlim<T>(flag, v.vbc, s0[st + kBjtVbc], here.tNcVt, here.tVcritBCleak);
    if (here.tIse > R(0)) v.vbe = DEVpnjlim<T>(flag, v.vbe, s0[st + kBjtVbe], here.tNeVt, here.tVcritBEleak);
    if (here.tIss != R(0)) v.vsub = DEVpnjlim<T>(flag, v.vsub, s0[st + kBjtVsub], here.tNsVt, here.tVcritSub);
    if (model.rco != R(0)) v.vbcx = DEVpnjlim<T>(flag, v.vbcx, s0[st + kBjtVbcx], vt, here.tVcritBC);
    return v;
}

template <class T>
void LoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                  BJTinstance<T>& here) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    std::vector<R>& s2 = circuit->states[2];
    std::vector<R>& rhs = circuit->rhs;
    const std::size_t st = here.stateBase;
    const BJTnodes n = BJTnodesOf(here);
    const R gmax = static_cast<R>(circuit->CKTgmax);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R type = static_cast<R>(model.type);
    const R area = here.area;
    const R m = here.m;
    const bool xcjc2 = model.Given(kBjtXcjc2Given);
    const bool split = model.Given(kBjtXcjsGiven);
    const int ist = static_cast<int>(st);

    // Thermal voltage and the junction voltages.
    here.limited = 0;
    const R vt = here.temp * R(junction_temperature::kBoltzmannOverCharge);
    const JunctionVoltages<T> v = ChooseVoltages(circuit, model, here, n, vt);
    here.limited = v.limited;
    const R vbe = v.vbe, vbc = v.vbc, vbcx = v.vbcx, vsub = v.vsub, vsubx = v.vsubx, vbx = v.vbx;

    // Base-emitter currents with the reverse breakdown.
    auto [cbe, gbe] = BJTclampedDiode(area * here.tIbe, model.nf * vt, vbe, gmax, true);
    R cben = 0, gben = 0;
    if (area * here.tIse != R(0)) {
        const R nv = model.ne * vt;
        const R e = std::exp(vbe / nv);
        cben = area * here.tIse * (e - R(1));
        gben = area * here.tIse * e / nv;
    }
    if (model.bvbe > R(0)) {
        const auto [ib, gb] =
            BJTbreakdownCurrent(model.bvbe, model.ibvbe,
                                R(junction_temperature::kCharge) /
                                    (model.nbvbe * R(junction_temperature::kBoltzmann) * here.temp),
                                vbe, gmax);
        cben -= ib;
        gben += gb;
    }

    // Base-collector currents.
    const auto [cbc, gbc] = BJTclampedDiode(area * here.tIbc, model.nr * vt, vbc, gmax, true);
    R cbcn = 0, gbcn = 0;
    if (area * here.tIsc != R(0)) {
        const R nv = model.nc * vt;
        const R e = std::exp(vbc / nv);
        cbcn = area * here.tIsc * (e - R(1));
        gbcn = area * here.tIsc * e / nv;
    }

    // Normalised base charge.
    const BJTbaseCharge<R> q = BJTbaseChargeOf(here.tInvIkf / area, model.invIkr / area, here.tInvVaf,
                                               here.tInvVar, model.nk, cbe, gbe, cbc, gbc, vbe, vbc);
    const R qb = q.qb, dqbdve = q.dqbdve, dqbdvc = q.dqbdvc;

    // Excess phase by Weil's approximation, integrated backward-Euler.
    R cc0 = 0, cex = cbe, gex = gbe;
    const R td = model.excessPhase;
    if ((mode & (MODETRAN | MODEAC)) && td != R(0)) {
        const R delta = static_cast<R>(circuit->CKTdelta);
        const R ratio = delta / static_cast<R>(circuit->CKTdeltaOld[1]);
        R a1 = delta / td;
        const R a2 = R(3) * a1;
        a1 = a2 * a1;
        const R denom = R(1) + a1 + a2;
        const R a3 = a1 / denom;
        if (mode & MODEINITTRAN) {
            s1[st + kBjtCexbc] = cbe / qb;
            s2[st + kBjtCexbc] = s1[st + kBjtCexbc];
        }
        cc0 = (s1[st + kBjtCexbc] * (R(1) + ratio + a2) - s2[st + kBjtCexbc] * ratio) / denom;
        cex = cbe * a3;
        gex = gbe * a3;
        s0[st + kBjtCexbc] = cc0 + cex / qb;
    }

    // Terminal currents and junction conductances of one device.
    R cc = cc0 + (cex - cbc) / qb - cbc / here.tBR - cbcn;
    R cb = cbe / here.tBF + cben + cbc / here.tBR + cbcn;
    R gpi = gbe / here.tBF + gben;
    R gmu = gbc / here.tBR + gbcn;

    // Base resistance with current crowding.
    const R rbpr = here.tRbm / area;
    const R rbpi = here.tRb / area - rbpr;
    R rx;
    if (model.irb * area == R(0)) {
        rx = rbpr + rbpi / qb;
    } else {
        const R z = std::max(cb / (model.irb * area), R(1e-9));
        const R u = (std::sqrt(R(1) + R(14.59025) * z) - R(1)) / (R(2.4317) * std::sqrt(z));
        const R t = std::tan(u);
        rx = rbpr + R(3) * rbpi * (t - u) / (u * t * t);
    }
    R gx = rx != R(0) ? R(1) / rx : R(0);

    // Substrate diode.
    R isub = 0, gdsub = 0;
    if (here.tIss != R(0)) {
        const auto d = BJTclampedDiode(here.tIss, here.tNsVt, vsub, gmax, false);
        isub = d.first;
        gdsub = d.second;
    }
    here.isub = isub;

    // Epi (quasi-saturation) current.
    BJTepi<R> epi{};
    if (model.rco != R(0)) {
        epi = BJTepiOf(here.tGamma, here.tQoverKT, here.tRco, here.tVo, here.tQuasiFactor, area, vbc, vbcx);
        s0[st + kBjtIepi] = epi.iepi;
        s0[st + kBjtGiepi] = epi.giepi;
        s0[st + kBjtGiepix] = epi.giepix;
    }

    // Charges, capacitances and their integration.
    R geqcb = 0, gcsub = 0, gcsubx = 0, geqbx = 0, gq1 = 0, gq2 = 0, cqepi = 0, cqepix = 0;
    // The substrate and extrinsic charge currents are read only where this load
    // integrated them: elsewhere their entries may still hold the capacitances
    // of a small-signal pass, which are no currents.
    R cqsub = 0, cqsubx = 0, cqbx = 0;
    const bool uicOp = (mode & MODETRANOP) && (mode & MODEUIC);
    if ((mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || uicOp) {
        R cbeq = cbe, gbeq = gbe;
        if (model.tf != R(0) && vbe > R(0)) {
            R argtf = 0, arg2 = 0, arg3 = 0;
            if (model.xtf != R(0)) {
                argtf = model.xtf;
                if (model.vtfFactor != R(0)) argtf *= std::exp(vbc * model.vtfFactor);
                arg2 = argtf;
                if (model.itf * area != R(0)) {
                    const R w = cbe / (cbe + model.itf * area);
                    argtf = argtf * w * w;
                    arg2 = argtf * (R(3) - R(2) * w);
                }
                arg3 = cbe * argtf * model.vtfFactor;
            }
            cbeq = cbe * (R(1) + argtf) / qb;
            gbeq = (gbe * (R(1) + arg2) - cbeq * dqbdve) / qb;
            geqcb = model.tf * (arg3 - cbeq * dqbdvc) / qb;
        }
        const auto be = BJTdepletion(area * here.tCje, here.tVje, model.mje, here.tFcVje, here.tBEdepInt,
                                     model.fcBE1, model.fcBE2, vbe);
        const R capbe = model.tf * gbeq + be.second;
        s0[st + kBjtQbe] = model.tf * cbeq + be.first;
        const R czbc = area * here.tCjc;
        const auto bc = BJTdepletion(czbc * model.xcjc, here.tVjc, model.mjc, here.tFcVjc, here.tBCdepInt,
                                     model.fcBC1, model.fcBC2, vbc);
        const R capbc = model.tr * gbc + bc.second;
        s0[st + kBjtQbc] = model.tr * cbc + bc.first;
        const auto bx = BJTdepletion(czbc * (R(1) - model.xcjc), here.tVjc, model.mjc, here.tFcVjc,
                                     here.tBCdepInt, model.fcBC1, model.fcBC2, vbx);
        const R capbx = bx.second;
        s0[st + kBjtQbx] = bx.first;
        const auto sub = BJTsubstrateCharge(area * model.cjs * model.xcjs, model.vjs, model.mjs, vsub);
        const R capsub = sub.second;
        s0[st + kBjtQsub] = sub.first;
        R capsubx = 0;
        if (split) {
            const auto subx =
                BJTsubstrateCharge(area * model.cjs * (R(1) - model.xcjs), model.vjs, model.mjs, vsubx);
            capsubx = subx.second;
            s0[st + kBjtQsubx] = subx.first;
        }
        R capepi = 0, capepix = 0;
        if (model.rco != R(0)) {
            const R qco = area * model.qco;
            s0[st + kBjtQepi] = qco * (epi.kbc - R(1) - here.tGamma / R(2));
            s0[st + kBjtQepix] = qco * (epi.kbcx - R(1) - here.tGamma / R(2));
            capepi = epi.pbc * qco * here.tQoverKT / (R(2) * epi.kbc);
            capepix = epi.pbcx * qco * here.tQoverKT / (R(2) * epi.kbcx);
        }
        here.capepi = capepi;
        here.capepix = capepix;
        here.capbe = capbe;
        here.capbc = capbc;
        here.capsub = capsub;
        here.capsubx = capsubx;
        here.capbx = capbx;

        if (mode & MODEINITSMSIG) {
            // The small-signal pass wants the capacitances only: it stamps nothing.
            s0[st + kBjtCqbe] = capbe;
            s0[st + kBjtCqbc] = capbc;
            s0[st + kBjtCqsub] = capsub;
            s0[st + kBjtCqsubx] = capsubx;
            s0[st + kBjtCqbx] = capbx;
            s0[st + kBjtCexbc] = geqcb;
            s0[st + kBjtCqepi] = capepi;
            s0[st + kBjtCqepix] = capepix;
            if (here.parasitic) BJTparasiticLoad(circuit, model, *here.parasitic, stamps);
            return;
        }
        if (!uicOp) {
            if (mode & MODEINITTRAN) {
                for (const std::size_t k :
                     {kBjtQbe, kBjtQbc, kBjtQbx, kBjtQsub, kBjtQsubx, kBjtQepi, kBjtQepix})
                    s1[st + k] = s0[st + k];
            }
            R geqbe = 0, geqbc = 0;
            NIintegrateGeq(circuit, &geqbe, ist + int(kBjtQbe), capbe);
            NIintegrateGeq(circuit, &geqbc, ist + int(kBjtQbc), capbc);
            if (model.rco != R(0)) {
                NIintegrateGeq(circuit, &gq1, ist + int(kBjtQepi), capepi);
                NIintegrateGeq(circuit, &gq2, ist + int(kBjtQepix), capepix);
                cqepi = s0[st + kBjtCqepi];
                cqepix = s0[st + kBjtCqepix];
            }
            geqcb *= static_cast<R>(circuit->CKTag[0]);
            gpi += geqbe;
            gmu += geqbc;
            cb += s0[st + kBjtCqbe] + s0[st + kBjtCqbc];
            cc -= s0[st + kBjtCqbc];
            if (mode & MODEINITTRAN) {
                for (const std::size_t k : {kBjtCqbe, kBjtCqbc, kBjtCqepi, kBjtCqepix})
                    s1[st + k] = s0[st + k];
            }
        }
        // The substrate and extrinsic charges.
        if (mode & (MODETRAN | MODEAC)) {
            NIintegrateGeq(circuit, &gcsub, ist + int(kBjtQsub), capsub);
            if (split) NIintegrateGeq(circuit, &gcsubx, ist + int(kBjtQsubx), capsubx);
            NIintegrateGeq(circuit, &geqbx, ist + int(kBjtQbx), capbx);
            if (mode & MODEINITTRAN) {
                for (const std::size_t k : {kBjtCqbx, kBjtCqsub, kBjtCqsubx})
                    s1[st + k] = s0[st + k];
            }
            cqsub = s0[st + kBjtCqsub];
            cqsubx = split ? s0[st + kBjtCqsubx] : R(0);
            cqbx = s0[st + kBjtCqbx];
        }
    }

    // A limited step is not converged, except for an instance held off.
    if (v.limited && !((mode & MODEINITFIX) && here.Off())) MarkNotConverged(circuit, here);

    // Output and transconductance; state.
    R go = (gbc + (cex - cbc) * dqbdvc / qb) / qb;
    R gm = (gex - (cex - cbc) * dqbdve / qb) / qb - go;
    s0[st + kBjtVbe] = vbe;
    s0[st + kBjtVbc] = vbc;
    s0[st + kBjtVbcx] = vbcx;
    s0[st + kBjtVsub] = vsub;
    s0[st + kBjtVsubx] = vsubx;
    s0[st + kBjtGeqcb] = geqcb;
    s0[st + kBjtGcsub] = gcsub;
    s0[st + kBjtGcsubx] = gcsubx;
    s0[st + kBjtGeqbx] = geqbx;

    PairedStamps<T> p(stamps);

    // Base-collector avalanche multiplication.
    if (here.tBvcbo > R(0)) {
        if (vbc >= R(0)) {
            here.ceqav = here.gmav = here.gbcav = 0;
        } else {
            constexpr double kCap = 0.9999999;
            const R x = -vbc / here.tBvcbo;
            const R xc = std::min(x, R(kCap));
            const R mult = R(1) / (R(1) - std::pow(xc, model.nbvcbo));
            const R g2 =
                x <= R(kCap) ? cc * model.nbvcbo * std::pow(xc, model.nbvcbo - R(1)) / (mult * mult) : R(0);
            const R g1 = gm * (mult - R(1));
            const R iav = type * (cc * (mult - R(1)) + g2 * vbc - g1 * vbe);
            here.gmav = m * g1;
            here.gbcav = m * g2;
            here.ceqav = m * iav;
            p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, here.gmav - here.gbcav);
            p.M(n.quasi, n.emitPrime, here.quasiEmitPrimePtr, -here.gmav);
            p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, here.gbcav - here.gmav);
            p.M(n.basePrime, n.emitPrime, here.basePrimeEmitPrimePtr, here.gmav);
            p.M(n.quasi, n.quasi, here.quasiQuasiPtr, here.gbcav);
            p.M(n.basePrime, n.quasi, here.basePrimeQuasiPtr, -here.gbcav);
            p.Rhs(rhs, n.quasi, -here.ceqav);
            p.Rhs(rhs, n.basePrime, here.ceqav);
        }
    }

    // Substrate junction.
    if (here.tIss != R(0) || model.cjs != R(0)) {
        here.ceqsub = m * type * ((isub - gdsub * vsub) + cqsub - gcsub * vsub);
        here.gsub = gmin + m * (gdsub + gcsub);
        const R ceq = here.ceqsub, g = here.gsub;
        if (model.lateral) {
            p.Rhs(rhs, n.basePrime, -ceq);
            p.Rhs(rhs, n.subst, ceq);
            p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, g);
            p.M(n.subst, n.subst, here.substSubstPtr, g);
            p.M(n.basePrime, n.subst, here.substConSubstPtr, -g);
            p.M(n.subst, n.basePrime, here.substSubstConPtr, -g);
        } else {
            const std::int32_t x = n.SubstrateCollector(model.extsub);
            p.Rhs(rhs, x, ceq);
            p.Rhs(rhs, n.subst, -ceq);
            p.M(x, x,
                model.extsub == 0   ? here.quasiQuasiPtr
                : model.extsub == 1 ? here.colPrimeColPrimePtr
                                    : here.colColPtr,
                g);
            p.M(n.subst, n.subst, here.substSubstPtr, g);
            p.M(x, n.subst, here.substConSubstPtr, -g);
            p.M(n.subst, x, here.substSubstConPtr, -g);
            if (split) {
                here.ceqsubx = m * type * (cqsubx - gcsubx * vsubx);
                here.gsubx = m * gcsubx;
                const R cx = here.ceqsubx, gxs = here.gsubx;
                p.Rhs(rhs, n.col, cx);
                p.Rhs(rhs, n.subst, -cx);
                p.M(n.col, n.col, here.colColPtr, gxs);
                p.M(n.subst, n.subst, here.substSubstPtr, gxs);
                p.M(n.col, n.subst, here.colSubstPtr, -gxs);
                p.M(n.subst, n.col, here.substColPtr, -gxs);
            }
        }
    }

    // Epi resistance with a gmin conductance in parallel, and its charges.
    if (model.rco != R(0)) {
        here.ceqepi = m * type * (epi.iepi - epi.giepi * vbc - epi.giepix * vbcx);
        here.gepi = m * epi.giepi;
        here.gepix = m * epi.giepix;
        const R gi = here.gepi, gix = here.gepix;
        p.Rhs(rhs, n.colPrime, -here.ceqepi);
        p.Rhs(rhs, n.quasi, here.ceqepi);
        p.M(n.colPrime, n.basePrime, here.colPrimeBasePrimePtr, gi + gix);
        p.M(n.colPrime, n.colPrime, here.colPrimeColPrimePtr, gmin - gix);
        p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, -(gi + gix));
        p.M(n.quasi, n.colPrime, here.quasiColPrimePtr, gix - gmin);
        p.M(n.quasi, n.quasi, here.quasiQuasiPtr, gi + gmin);
        p.M(n.colPrime, n.quasi, here.colPrimeQuasiPtr, -(gi + gmin));
        if (model.qco != R(0)) {
            here.ceqqepi = m * type * (cqepi - gq1 * vbc);
            here.gqepi = m * gq1;
            here.ceqqepix = m * type * (cqepix - gq2 * vbcx);
            here.gqepix = m * gq2;
            p.Rhs(rhs, n.quasi, here.ceqqepi);
            p.Rhs(rhs, n.basePrime, -here.ceqqepi);
            p.M(n.quasi, n.quasi, here.quasiQuasiPtr, here.gqepi);
            p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, here.gqepi);
            p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, -here.gqepi);
            p.M(n.basePrime, n.quasi, here.basePrimeQuasiPtr, -here.gqepi);
            p.Rhs(rhs, n.colPrime, here.ceqqepix);
            p.Rhs(rhs, n.basePrime, -here.ceqqepix);
            p.M(n.colPrime, n.colPrime, here.colPrimeColPrimePtr, here.gqepix);
            p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, here.gqepix);
            p.M(n.colPrime, n.basePrime, here.colPrimeBasePrimePtr, -here.gqepix);
            p.M(n.basePrime, n.colPrime, here.basePrimeColPrimePtr, -here.gqepix);
        }
    }

    // The main companion model, collector resistance first.
    R gepr = area * here.tGe;
    const R gcpr = area * m * here.tGc;
    R ceqbx = type * (cqbx - geqbx * vbx);
    R ceqbe = type * (cc + cb - vbe * (gm + go + gpi) + vbc * (go - geqcb));
    R ceqbc = type * (-cc + vbe * (gm + go) - vbc * (gmu + go));
    p.M(n.col, n.col, here.colColPtr, gcpr);
    p.M(n.colPrime, n.colPrime, here.colPrimeColPrimePtr, gcpr);
    p.M(n.colPrime, n.col, here.colPrimeColPtr, -gcpr);
    p.M(n.col, n.colPrime, here.colColPrimePtr, -gcpr);
    if (m != R(1)) {
        ceqbx *= m;
        ceqbc *= m;
        ceqbe *= m;
        gepr *= m;
        geqbx *= m;
        geqcb *= m;
        gm *= m;
        gmu *= m;
        go *= m;
        gpi *= m;
        gx *= m;
    }
    const R gpiT = gpi + gmin;
    const R gmuT = gmu + gmin;
    const std::int32_t y = xcjc2 ? n.col : n.quasi;
    R* const yy = xcjc2 ? here.colColPtr : here.quasiQuasiPtr;
    R* const by = xcjc2 ? here.baseColPtr : here.baseQuasiPtr;
    R* const yb = xcjc2 ? here.colBasePtr : here.quasiBasePtr;
    p.Rhs(rhs, n.base, -ceqbx);
    p.Rhs(rhs, n.quasi, ceqbc);
    p.Rhs(rhs, y, ceqbx);
    p.M(y, y, yy, geqbx);
    p.M(n.base, y, by, -geqbx);
    p.M(y, n.base, yb, -geqbx);
    p.Rhs(rhs, n.basePrime, -(ceqbe + ceqbc));
    p.Rhs(rhs, n.emitPrime, ceqbe);
    p.M(n.base, n.base, here.baseBasePtr, gx + geqbx);
    p.M(n.emit, n.emit, here.emitEmitPtr, gepr);
    p.M(n.quasi, n.quasi, here.quasiQuasiPtr, go + gmuT);
    p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, gx + gpiT + gmuT + geqcb);
    p.M(n.emitPrime, n.emitPrime, here.emitPrimeEmitPrimePtr, gpiT + gepr + gm + go);
    p.M(n.base, n.basePrime, here.baseBasePrimePtr, -gx);
    p.M(n.basePrime, n.base, here.basePrimeBasePtr, -gx);
    p.M(n.emit, n.emitPrime, here.emitEmitPrimePtr, -gepr);
    p.M(n.emitPrime, n.emit, here.emitPrimeEmitPtr, -gepr);
    p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, gm - gmuT);
    p.M(n.quasi, n.emitPrime, here.quasiEmitPrimePtr, -(gm + go));
    p.M(n.basePrime, n.quasi, here.basePrimeQuasiPtr, -(gmuT + geqcb));
    p.M(n.basePrime, n.emitPrime, here.basePrimeEmitPrimePtr, -gpiT);
    p.M(n.emitPrime, n.quasi, here.emitPrimeQuasiPtr, geqcb - go);
    p.M(n.emitPrime, n.basePrime, here.emitPrimeBasePrimePtr, -(gpiT + gm + geqcb));
    p.Flush();

    // What the AC load, the probes and the listing read.
    here.ceqbx = ceqbx;
    here.ceqbc = ceqbc;
    here.ceqbe = ceqbe;
    here.gepr = gepr;
    here.geqbx = geqbx;
    here.geqcb = geqcb;
    here.gm = gm;
    here.go = go;
    here.gx = gx;
    here.gpi = gpiT;
    here.gmu = gmuT;
    here.cc = cc;
    here.cb = cb;

    // The parasitic substrate transistor.
    if (here.parasitic) BJTparasiticLoad(circuit, model, *here.parasitic, stamps);
}

} // namespace

template <class T>
void BJTload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, BJTmodel<T>, &LoadInstance<T>, kMostStampsPerBjt, kReserve,
                      &WithoutMultiplier<BJTinstance<T>>>(pairs, circuit, worker);
}

template <class T> bool BJTclearOff(CKTcircuit<T>* circuit) {
    bool any = false;
    for (auto& entry : BJTmodels(circuit))
        for (BJTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            any = any || here.Off();
            here.given = static_cast<std::uint8_t>(here.given & ~kBjtOff);
        }
    return any;
}

#define TARVEX_BJT_LOAD(T)                                                                                   \
    template void BJTload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);              \
    template bool BJTclearOff<T>(CKTcircuit<T>*);
TARVEX_BJT_LOAD(solver_traits::Binary64T)
TARVEX_BJT_LOAD(solver_traits::Binary80T)
#undef TARVEX_BJT_LOAD

} // namespace tarvex
