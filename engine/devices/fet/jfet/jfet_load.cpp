// The JFET's parallel load. Each worker evaluates its share of instances at the
// present iterate and queues the companion model in its deferred stamp list:
// two gate junctions (saturation current, optional recombination current with
// its generation factor), the channel current with the doping-tail parameter b
// and channel-length modulation (symmetric in drain and source), impact
// ionization from the drain (or source) into the gate in saturation, two
// depletion charges and the series conductances. Voltages and currents of the
// state are in the device's polarity; the area scales currents, conductances
// and capacitances, m the stamps. The load allocates nothing and takes no lock
// of its own.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/fet/jfet/jfet_load_math.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Worst case of one instance: 9 companion stamps and 5 of impact ionization.
constexpr std::size_t kMostStampsPerJfet = 14;

// Which of the instance's nodes are not ground: ground rows and columns are
// left out (the matrix's trash element is shared by every thread).
struct LiveNodes {
    bool d, g, s, dp, sp;
};

template <class T>
void Put(DeferredStamps<T>& s, bool liveA, RealOf<T>* a, RealOf<T> va, bool liveB, RealOf<T>* b, RealOf<T> vb) {
    s.AddIf(liveA, a, va, liveB, b, vb);
}

template <class R> bool Differs(R predicted, R computed, R reltol, R abstol) {
    return std::fabs(predicted - computed) > reltol * std::max(std::fabs(predicted), std::fabs(computed)) + abstol;
}

// Depletion charge and capacitance of one gate junction at v.
template <class T>
void JunctionCharge(const JFETmodel<T>& model, const JFETinstance<T>& here, typename T::Real cz, typename T::Real v,
                    typename T::Real& q, typename T::Real& cap) {
    using R = typename T::Real;
    const R pb = here.tempPb;
    const R mj = model.mj;
    const R corner = here.depCapCorner;
    if (v < corner) {
        const R x = R(1) - v / pb;
        const R sarg = std::exp(-mj * std::log(x));
        q = std::fabs(R(1) - mj) > R(1e-5) ? cz * pb * (R(1) - x * sarg) / (R(1) - mj) : -cz * pb * std::log(x);
        cap = cz * sarg;
    } else {
        const R k = cz / model.depCapF2;
        q = cz * here.depCapF1 + k * (model.depCapF3 * (v - corner) + mj * (v * v - corner * corner) / (R(2) * pb));
        cap = k * (model.depCapF3 + mj * v / pb);
    }
}

template <class T>
void LoadInstance(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const JFETmodel<T>& model, JFETinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    std::vector<R>& rhs = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const auto at = [](const std::vector<R>& v, std::int32_t node) { return v[static_cast<std::size_t>(node)]; };

    const R p = R(model.type);
    const R m = here.m;
    const R area = here.area;
    const R vt = R(physical::kBoltzmannOverCharge) * here.temp;
    JfetOperating<R> op;
    op.nvt = model.n * vt;
    op.nrvt = model.nr * vt;
    op.isA = area * here.tempIs;
    op.isrA = area * here.tempIsr;
    op.betaA = here.tempBeta * area;
    op.vto = here.tempVto;
    op.pb = here.tempPb;
    op.mj = model.mj;
    op.b = model.b;
    op.bF = model.bFactor;
    op.lambda = model.lambda;
    op.alpha = model.alpha;
    op.vk = model.vk;
    op.gmin = static_cast<R>(circuit->CKTgmin);
    const R gdpr = area * model.drainConductance;
    const R gspr = area * model.sourceConductance;
    const LiveNodes live{here.DrainNode() != 0, here.GateNode() != 0, here.SourceNode() != 0,
                         here.DrainPrimeNode() != 0, here.SourcePrimeNode() != 0};

    // 1: the controlling voltages.
    R vgs;
    R vgd;
    bool initialising = true;
    std::uint8_t limited = 0;
    R cgHat = 0;
    R cdHat = 0;
    if (mode & MODEINITSMSIG) {
        vgs = s0[st];
        vgd = s0[st + 1];
    } else if (mode & MODEINITTRAN) {
        vgs = s1[st];
        vgd = s1[st + 1];
    } else if ((mode & MODEINITJCT) && (mode & MODETRANOP) && (mode & MODEUIC)) {
        const R vds = p * here.icVds;
        vgs = p * here.icVgs;
        vgd = vgs - vds;
    } else if (mode & MODEINITJCT) {
        vgs = vgd = here.Off() ? R(0) : -static_cast<R>(circuit->sourceFactor);
    } else if ((mode & MODEINITFIX) && here.Off()) {
        vgs = vgd = 0;
    } else {
        initialising = false;
        if (mode & MODEINITPRED) {
            for (std::size_t k = 0; k < 8; ++k) s0[st + k] = s1[st + k];
            vgs = DEVpred(circuit, static_cast<int>(st));
            vgd = DEVpred(circuit, static_cast<int>(st + 1));
        } else {
            vgs = p * (at(old, here.GateNode()) - at(old, here.SourcePrimeNode()));
            vgd = p * (at(old, here.GateNode()) - at(old, here.DrainPrimeNode()));
        }
        const R vgs0 = s0[st];
        const R vgd0 = s0[st + 1];
        const R delvgs = vgs - vgs0;
        const R delvgd = vgd - vgd0;
        const R delvds = delvgs - delvgd;
        cgHat = s0[st + 2] + s0[st + 6] * delvgs + s0[st + 7] * delvgd;
        cdHat = s0[st + 3] + s0[st + 4] * delvgs + s0[st + 5] * delvds - s0[st + 7] * delvgd;
        vgs = DEVpnjlim<T>(&limited, vgs, vgs0, op.nvt, here.vcrit);
        vgd = DEVpnjlim<T>(&limited, vgd, vgd0, op.nvt, here.vcrit);
        if (op.isrA != R(0)) {
            vgs = DEVpnjlim<T>(&limited, vgs, vgs0, op.nrvt, here.vcritR);
            vgd = DEVpnjlim<T>(&limited, vgd, vgd0, op.nrvt, here.vcritR);
        }
        vgs = DEVfetlim<T>(&limited, vgs, vgs0, op.vto);
        vgd = DEVfetlim<T>(&limited, vgd, vgd0, op.vto);
    }

    // 2-5: junctions, channel and impact ionization.
    const JfetJunction<R> js = JfetGateJunction(op, vgs);
    const JfetJunction<R> jd = JfetGateJunction(op, vgd);
    R igs = js.i;
    R ggs = js.g;
    R igd = jd.i;
    R ggd = jd.g;
    here.igs = igs;
    here.igd = igd;
    const R vds = vgs - vgd;
    const JfetChannel<R> ch = JfetChannelCurrent(op, vgs, vgd);
    R cg = igs + igd;
    R cd = ch.cdrain - igd;

    here.iiDrain = 0;
    here.iiSource = 0;
    const JfetIonization<R> ii = JfetImpactIonization(op, ch, vgs, vgd);
    if (ii.present) {
        // The current leaves the device at the gate and enters it at the drain
        // (normal) or the source (inverse, where it is negative). In node terms
        // the gate receives J = sigma p m I, linearised in the node voltages:
        // the equivalent current carries the polarity, the conductances do not
        // (vgs and vds are themselves p times node differences).
        const bool normal = ch.region == JfetRegion::NormalSaturation;
        (normal ? here.iiDrain : here.iiSource) = ii.current;
        const R sigma = normal ? R(1) : R(-1);
        const std::int32_t from = normal ? here.DrainPrimeNode() : here.SourcePrimeNode();
        const std::int32_t gate = here.GateNode();
        const R ieq = sigma * p * m * (ii.current - ii.dIdvgs * vgs - ii.dIdvds * vds);
        const R gg = sigma * m * ii.dIdvgs;  // of V(gate) - V(source-prime)
        const R gdd = sigma * m * ii.dIdvds; // of V(drain-prime) - V(source-prime)
        s.Ensure(5);
        Put(s, gate != 0, &rhs[static_cast<std::size_t>(gate)], ieq, from != 0, &rhs[static_cast<std::size_t>(from)],
            -ieq);
        Put(s, live.g, here.gateGate, -gg, live.g && live.sp, here.gateSourcePrime, gg + gdd);
        Put(s, live.g && live.dp, here.gateDrainPrime, -gdd, from != 0 && live.g,
            normal ? here.drainPrimeGate : here.sourcePrimeGate, gg);
        Put(s, from != 0 && live.sp, normal ? here.drainPrimeSourcePrime : here.sourcePrimeSourcePrime, -(gg + gdd),
            from != 0 && live.dp, normal ? here.drainPrimeDrainPrime : here.sourcePrimeDrainPrime, gdd);
    }

    // 6: charges.
    const bool uicOp = (mode & MODETRANOP) && (mode & MODEUIC);
    if ((mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || uicOp) {
        R qgs, capgs, qgd, capgd;
        JunctionCharge(model, here, area * here.tempCgs, vgs, qgs, capgs);
        JunctionCharge(model, here, area * here.tempCgd, vgd, qgd, capgd);
        s0[st + 8] = qgs;
        s0[st + 10] = qgd;
        if (mode & MODEINITSMSIG) {
            s0[st + 8] = capgs;
            s0[st + 10] = capgd;
            return;
        }
        if (!uicOp) {
            if (mode & MODEINITTRAN) {
                s1[st + 8] = s0[st + 8];
                s1[st + 10] = s0[st + 10];
            }
            R geq = 0;
            NIintegrateGeq(circuit, &geq, static_cast<int>(st + 8), capgs);
            ggs += geq;
            cg += s0[st + 9];
            NIintegrateGeq(circuit, &geq, static_cast<int>(st + 10), capgd);
            ggd += geq;
            cg += s0[st + 11];
            cd -= s0[st + 11];
            igd += s0[st + 11];
            if (mode & MODEINITTRAN) {
                s1[st + 9] = s0[st + 9];
                s1[st + 11] = s0[st + 11];
            }
        }
    }

    // 7: convergence.
    if (!((mode & MODEINITFIX) && (mode & MODEUIC))) {
        const R reltol = static_cast<R>(circuit->CKTreltol);
        const R abstol = static_cast<R>(circuit->CKTabstol);
        if (initialising || limited || Differs(cgHat, cg, reltol, abstol) || Differs(cdHat, cd, reltol, abstol))
            MarkNotConverged(circuit, here, kJfetType);
    }

    // 8: state.
    s0[st] = vgs;
    s0[st + 1] = vgd;
    s0[st + 2] = cg;
    s0[st + 3] = cd;
    s0[st + 4] = ch.gm;
    s0[st + 5] = ch.gds;
    s0[st + 6] = ggs;
    s0[st + 7] = ggd;

    // 9: the companion model.
    const R gm = ch.gm;
    const R gds = ch.gds;
    const R ceqgd = m * p * (igd - ggd * vgd);
    const R ceqgs = m * p * ((cg - igd) - ggs * vgs);
    const R cdreq = m * p * ((cd + igd) - gds * vds - gm * vgs);
    std::vector<R>& r = rhs;
    const auto node = [&](std::int32_t n) { return &r[static_cast<std::size_t>(n)]; };
    Put(s, live.g, node(here.GateNode()), -ceqgs - ceqgd, live.dp, node(here.DrainPrimeNode()), ceqgd - cdreq);
    Put(s, live.sp, node(here.SourcePrimeNode()), cdreq + ceqgs, live.d, here.drainDrain, m * gdpr);
    Put(s, live.g, here.gateGate, m * (ggd + ggs), live.s, here.sourceSource, m * gspr);
    Put(s, live.dp, here.drainPrimeDrainPrime, m * (gdpr + gds + ggd), live.sp, here.sourcePrimeSourcePrime,
        m * (gspr + gds + gm + ggs));
    Put(s, live.d && live.dp, here.drainDrainPrime, -m * gdpr, live.d && live.dp, here.drainPrimeDrain, -m * gdpr);
    Put(s, live.s && live.sp, here.sourceSourcePrime, -m * gspr, live.s && live.sp, here.sourcePrimeSource,
        -m * gspr);
    Put(s, live.g && live.dp, here.gateDrainPrime, -m * ggd, live.g && live.sp, here.gateSourcePrime, -m * ggs);
    Put(s, live.dp && live.g, here.drainPrimeGate, m * (gm - ggd), live.dp && live.sp, here.drainPrimeSourcePrime,
        -m * (gds + gm));
    Put(s, live.sp && live.g, here.sourcePrimeGate, -m * (gm + ggs), live.sp && live.dp, here.sourcePrimeDrainPrime,
        -m * gds);
}

} // namespace

template <class T>
void JFETload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, JFETmodel<T>, &LoadInstance<T>, kMostStampsPerJfet>(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, JFETload)

} // namespace tarvex
