// The HiSIM-HV load of one instance for one Newton iteration, on the
// simulation thread before the parallel loads (its additions go straight into
// the matrix): the bias from the states, the initial conditions, the
// predictor or the last solution, limited like a MOSFET's with a step limit on
// the temperature rise; the orientation and the evaluation; its results in the
// circuit frame; the charges into the states and their integration; and the
// companion stamps, or at the small-signal pass the instance's conductance and
// capacitance matrices for the AC load.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_elements.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

// State entries of the bias record and of the charges, from the instance's first state.
enum HsmhvStateEntry : std::size_t {
    kSvbd = 0,
    kSvbs = 1,
    kSvgs = 2,
    kSvds = 3,
    kSvdbs = 4,
    kSvdbd = 5,
    kSvsbs = 6,
    kSvges = 7,
    kSvsubs = 8,
    kSdeltemp = 9,
    kSvdse = 10,
    kSvgse = 11,
    kSvbse = 12,
    // Each charge takes two neighbouring entries: the charge at k and its integrated current at k
    // + 1, so kSqb = 13 also occupies 14.
    kSqb = 13,
    kSqg = 15,
    kSqd = 17,
    kSqbs = 19,
    kSqbd = 21,
    kSqth = 23,
    kSqdE = 25,
    kSqsE = 27,
    // These two entries serve twice: as part of the bias record, since the charges are circuit
    // unknowns, and as charges to integrate.
    kSqi = 30,
    kSqbN = 32,
};

// Thermal voltage handed to DEVpnjlim, the same whatever the instance's temperature rise.
constexpr double kJunctionVt = 0.025864952917090102;

// The bias record of a state vector (entries 1-12, 30, 32), as far as the instance has the nodes.
template <class R>
HsmhvLoadBias BiasFromState(const R* s, bool hasSub, bool hasTemp, bool nqs) {
    // vbd and vdbs are not read and stay 0; a caller that needs vbd must fill it itself, as
    // LoadInstance does for the old bias.
    HsmhvLoadBias b;
    b.vbs = static_cast<double>(s[kSvbs]);
    b.vgs = static_cast<double>(s[kSvgs]);
    b.vds = static_cast<double>(s[kSvds]);
    b.vdbd = static_cast<double>(s[kSvdbd]);
    b.vsbs = static_cast<double>(s[kSvsbs]);
    b.vges = static_cast<double>(s[kSvges]);
    b.vdse = static_cast<double>(s[kSvdse]);
    b.vgse = static_cast<double>(s[kSvgse]);
    b.vbse = static_cast<double>(s[kSvbse]);
    if (hasSub) b.vsubs = static_cast<double>(s[kSvsubs]);
    if (hasTemp) b.deltemp = static_cast<double>(s[kSdeltemp]);
    if (nqs) {
        b.qiN = static_cast<double>(s[kSqi]);
        b.qbN = static_cast<double>(s[kSqbN]);
    }
    return b;
}

// The circuit-frame bias of the previous iterate.
template <class R>
HsmhvLoadBias BiasFromSolution(const std::vector<R>& x, const std::array<std::int32_t, kHsmhvNodeCount>& n,
                           double type, bool hasSub, bool hasTemp, bool nqs) {
    const auto v = [&](HsmhvNode cell) { return static_cast<double>(x[static_cast<std::size_t>(n[cell])]); };
    HsmhvLoadBias b;
    b.vbs = type * (v(kHnBp) - v(kHnSp));
    b.vgs = type * (v(kHnGp) - v(kHnSp));
    b.vds = type * (v(kHnDp) - v(kHnSp));
    // vges runs from the outer gate to the inner source, while vgse below runs from the inner gate
    // to the outer source.
    b.vges = type * (v(kHnG) - v(kHnSp));
    b.vdbd = type * (v(kHnDb) - v(kHnD));
    b.vsbs = type * (v(kHnSb) - v(kHnS));
    b.vbse = type * (v(kHnBp) - v(kHnS));
    b.vgse = type * (v(kHnGp) - v(kHnS));
    b.vdse = type * (v(kHnD) - v(kHnS));
    if (hasSub) b.vsubs = type * (v(kHnSub) - v(kHnS));
    // Temperature rise and the two charge unknowns do not change sign with the channel type, so
    // they are read without the type factor.
    if (hasTemp) b.deltemp = v(kHnTemp);
    if (nqs) {
        b.qiN = v(kHnQi);
        b.qbN = v(kHnQb);
    }
    return b;
}

// The bias at the initial conditions of a junction start.
template <class T> HsmhvLoadBias BiasFromInitialConditions(const HSMHVinstance<T>& here, double type, std::uint32_t mode) {
    HsmhvLoadBias b;
    b.vds = type * here.icvds;
    b.vgs = type * here.icvgs;
    b.vbs = type * here.icvbs;
    // One nonzero initial condition is enough to use all three as given, and the outer voltages
    // then copy the inner ones as if the series resistances dropped nothing.
    if (b.vds != 0 || b.vgs != 0 || b.vbs != 0) {
        b.vdse = b.vds;
        b.vges = b.vgse = b.vgs;
        b.vsbs = b.vbs;
        return b;
    }
    // With MODEUIC and none of the other listed bits the start is at zero bias; otherwise the
    // device starts from 0.1 V in the n-channel sense with vbs at 0.
    if ((mode & (MODEUIC | MODEDCTRANCURVE | MODEDCOP | MODEAC | MODETRAN)) == MODEUIC) return b;
    b.vds = b.vgs = b.vges = b.vdse = b.vgse = 0.1;
    return b;
}

// The MOSFET limiting of a Newton step against the last call's bias `old`;
// true when a limiter changed a voltage.
template <class T>
bool LimitBias(HsmhvLoadBias& b, const HsmhvLoadBias& old, const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
               bool hasTemp) {
    using R = typename T::Real;
    // All the limiters report through this one flag; the temperature limit below sets check
    // directly.
    std::uint8_t changed = 0;
    const auto fetlim = [&](double v, double vold) {
        const R r = DEVfetlim<T>(&changed, static_cast<R>(v), static_cast<R>(vold), static_cast<R>(here.out.von));
        return static_cast<double>(r);
    };
    const auto limvds = [&](double v, double vold) {
        return static_cast<double>(DEVlimvds<T>(&changed, static_cast<R>(v), static_cast<R>(vold)));
    };
    const auto pnjlim = [&](double v, double vold) {
        return static_cast<double>(DEVpnjlim<T>(&changed, static_cast<R>(v), static_cast<R>(vold),
                                                static_cast<R>(kJunctionVt), static_cast<R>(model.vcrit)));
    };
    // Keep the unlimited values: vgd and the drain-referred voltages below must be formed from
    // them, not from values already limited.
    const double vds0 = b.vds, vgs0 = b.vgs;
    const double vgd = vgs0 - vds0;
    // The sign of the old vds, not the new one, picks the gate voltage to limit, the one against
    // the terminal that last acted as source.
    if (old.vds >= 0) {
        b.vgs = fetlim(b.vgs, old.vgs);
        // When vgs is limited, vds moves along to keep vgd. From vgs = 5 and vds = 3, vgd is 2; if
        // vgs is limited to 3.5, vds becomes 1.5 before its own limit applies.
        if (b.vgs != vgs0) b.vds = b.vgs - vgd;
        b.vds = limvds(b.vds, old.vds);
        if (here.corg == 1) b.vges = fetlim(b.vges, old.vges);
    } else {
        // In reverse vgd is limited, and vds is limited with its sign flipped. vgs is rebuilt last
        // from both, so it follows whatever the two limiters did.
        const double vgdLimited = fetlim(vgd, old.vgs - old.vds);
        if (vgdLimited != vgd) b.vds = vgs0 - vgdLimited;
        b.vds = -limvds(-b.vds, -old.vds);
        b.vgs = vgdLimited + b.vds;
        if (here.corg == 1) b.vges = b.vds + fetlim(b.vges - vds0, old.vges - old.vds);
    }
    // From here on the limited vds decides: the junction at the terminal now acting as source is
    // limited, body-source in forward and body-drain in reverse. The reverse case reads old.vbd.
    if (b.vds >= 0) {
        b.vbs = pnjlim(b.vbs, old.vbs);
        if (here.corbnet != 0) b.vsbs = pnjlim(b.vsbs, old.vsbs);
    } else {
        b.vbs = b.vds + pnjlim(b.vbs - vds0, old.vbd);
        if (here.corbnet != 0) b.vdbd = pnjlim(b.vdbd, old.vdbd);
    }
    b.vdbs = b.vdse + b.vdbd;
    bool check = changed != 0;
    if (hasTemp) {
        // A temperature step beyond 1 is compressed logarithmically: from 10 to 110 the difference
        // is 100, giving 10 + 1 + 2 = 13. At a step of exactly 1 the logarithm is 0, so the limit
        // sets in without a jump.
        const double dtold = old.deltemp;
        if (b.deltemp > dtold + 1) {
            b.deltemp = dtold + 1 + std::log10(b.deltemp - dtold);
            check = true;
        } else if (b.deltemp < dtold - 1) {
            b.deltemp = dtold - 1 - std::log10(dtold - b.deltemp);
            check = true;
        }
    }
    return check;
}

// Stores the limited bias in the circuit frame; the next iteration reads it back as the reference
// for limiting.
template <class R> void StoreBias(R* s, const HsmhvLoadBias& b, bool nqs) {
    s[kSvbd] = static_cast<R>(b.vbd);
    s[kSvbs] = static_cast<R>(b.vbs);
    s[kSvgs] = static_cast<R>(b.vgs);
    s[kSvds] = static_cast<R>(b.vds);
    s[kSvdbs] = static_cast<R>(b.vdbs);
    s[kSvdbd] = static_cast<R>(b.vdbd);
    s[kSvsbs] = static_cast<R>(b.vsbs);
    s[kSvges] = static_cast<R>(b.vges);
    s[kSvsubs] = static_cast<R>(b.vsubs);
    s[kSdeltemp] = static_cast<R>(b.deltemp);
    s[kSvdse] = static_cast<R>(b.vdse);
    s[kSvgse] = static_cast<R>(b.vgse);
    s[kSvbse] = static_cast<R>(b.vbse);
    if (nqs) {
        s[kSqi] = static_cast<R>(b.qiN);
        s[kSqbN] = static_cast<R>(b.qbN);
    }
}

// Both the copies to the previous state and the integration walk these lists, so a new charge must
// be entered here to take part in either.
constexpr std::size_t kChargeEntries[] = {kSqb, kSqg, kSqd, kSqbs, kSqbd, kSqth, kSqdE, kSqsE};
constexpr std::size_t kNqsEntries[] = {kSqi, kSqbN};

// The charges into state 0, their integration, and their dynamic equivalent
// currents; false at the small-signal pass, which keeps the instance's
// matrices instead and stamps nothing.
template <class T>
bool LoadCharges(CKTcircuit<T>* circuit, HSMHVinstance<T>& here, const HsmhvLoadFrame& f, const HsmhvLoadBias& b,
                 bool nqs, const HsmhvYMatrix& ydc, HsmhvYMatrix& ydyn, HsmhvChargeCurrents& q) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const std::size_t base = static_cast<std::size_t>(here.stateBase);
    R* s0 = circuit->states[0].data() + base;
    // The charge unknowns are moved between terminals, not added: what bulk and drain gain the
    // gate loses, and the source takes the remainder, since its charge is implied by neutrality.
    s0[kSqb] = static_cast<R>(nqs ? f.Qb.v + b.qbN : f.Qb.v);
    s0[kSqg] = static_cast<R>(nqs ? f.Qg.v - b.qiN - b.qbN : f.Qg.v);
    s0[kSqd] = static_cast<R>(nqs ? f.Qd.v + b.qiN * f.XdC.v : f.Qd.v);
    // The junction charges are the evaluation's, already in place.
    s0[kSqth] = static_cast<R>(f.Qth);
    s0[kSqdE] = static_cast<R>(f.QdE.v);
    s0[kSqsE] = static_cast<R>(f.QsE.v);
    HsmhvCapacitances(f, nqs, ydyn);
    // The small-signal pass needs the capacitances just formed but no time integration, so it
    // leaves after they are kept on the instance.
    if (mode & MODEINITSMSIG) {
        here.ydc = ydc;
        here.ydyn = ydyn;
        return false;
    }
    R* s1 = circuit->states[1].data() + base;
    const auto copyToPrevious = [&](std::size_t offset) {
        for (std::size_t k : kChargeEntries) s1[k + offset] = s0[k + offset];
        if (nqs)
            for (std::size_t k : kNqsEntries) s1[k + offset] = s0[k + offset];
    };
    // At the first transient step the previous charges are set equal to the present ones, so
    // integration sees no charge change from an unset history. The currents are copied only after
    // NIintegrate has produced them.
    if (mode & MODEINITTRAN) copyToPrevious(0);
    R geq = 0, ceq = 0;
    // Capacitance is passed as 0 and geq and ceq are discarded: only the current stored at k + 1
    // is used, while Stamp applies the capacitances through ag0*ydyn.
    for (std::size_t k : kChargeEntries) NIintegrate(circuit, &geq, &ceq, R(0), static_cast<int>(base + k));
    if (nqs)
        for (std::size_t k : kNqsEntries) NIintegrate(circuit, &geq, &ceq, R(0), static_cast<int>(base + k));
    if (mode & MODEINITTRAN) copyToPrevious(1);

    const double ag0 = circuit->CKTag[0];
    const auto cq = [&](std::size_t k) { return static_cast<double>(s0[k + 1]); };
    // The part of a charge current that the matrix already represents at this bias. Taking it off
    // leaves the constant term of the Newton companion.
    const auto slopes = [&](const HsmhvD4& Q, const HsmhvD4& share) {
        return (Q.dVds + share.dVds) * b.vds + (Q.dVgs + share.dVgs) * b.vgs + (Q.dVbs + share.dVbs) * b.vbs +
               (Q.dT + share.dT) * b.deltemp;
    };
    const double qdLinear = cq(kSqd) - ag0 * slopes(f.Qd, f.qiXd);
    const double qgLinear = cq(kSqg) - ag0 * slopes(f.Qg, HsmhvD4{});
    // No state holds the source charge, so its current is minus the sum of the gate, bulk and
    // drain currents.
    const double qsLinear = -(cq(kSqg) + cq(kSqb) + cq(kSqd)) - ag0 * slopes(f.Qs, f.qiXs);
    // Take off the linear part in the charge unknowns too. The signs follow the charges stored
    // above: the gate holds -qiN - qbN, so its correction is added. Without NQS both unknowns are
    // 0 and these terms vanish.
    q.Qd = qdLinear - ag0 * f.XdC.v * b.qiN;
    q.Qg = qgLinear + ag0 * (b.qiN + b.qbN);
    q.Qs = qsLinear - ag0 * f.XsC * b.qiN;
    // Bulk normally closes the sum of the four intrinsic currents to 0. At zero bias the linear
    // parts vanish and the integrated bulk current is the same quantity, so it is taken directly
    // without the rounding of the sums.
    const bool intrinsicZero = b.vds == 0 && b.vgs == 0 && b.vbs == 0 && b.deltemp == 0;
    q.Qb = (intrinsicZero ? cq(kSqb) : -(qdLinear + qgLinear + qsLinear)) - ag0 * b.qbN;
    q.Qbd = cq(kSqbd) - ag0 * (f.capbd * b.vdbd + f.qbd_dT * b.deltemp);
    q.Qbs = cq(kSqbs) - ag0 * (f.capbs * b.vsbs + f.qbs_dT * b.deltemp);
    q.Qth = cq(kSqth) - ag0 * f.Cth * b.deltemp;
    q.QdE = cq(kSqdE) - ag0 * (f.QdE.dT * b.deltemp + f.QdE.dVds * b.vdse + f.QdE.dVgs * b.vgse +
                               f.QdE.dVbs * b.vbse);
    q.QsE = cq(kSqsE) - ag0 * (f.QsE.dT * b.deltemp + f.QsE.dVds * b.vdse + f.QsE.dVgs * b.vgse +
                               f.QsE.dVbs * b.vbse);
    // Each NQS charge is its own unknown, so its derivative is 1 and the linear part is just ag0
    // times the value.
    if (nqs) {
        q.Qi = cq(kSqi) - ag0 * b.qiN;
        q.QbN = cq(kSqbN) - ag0 * b.qbN;
    }
    return true;
}

template <class T>
void Stamp(CKTcircuit<T>* circuit, HSMHVinstance<T>& here, double type, bool nqs, bool hasTemp,
           const HsmhvYMatrix& ydc, const HsmhvYMatrix& ydyn, const std::array<double, kHsmhvYRows>& current) {
    using R = typename T::Real;
    std::vector<R>& rhs = circuit->rhs;
    const auto& n = here.nodes;
    // The substrate is missing because it has no row in the instance matrices.
    constexpr HsmhvNode kElectrical[] = {kHnD, kHnDp, kHnG, kHnGp, kHnS, kHnSp, kHnBp, kHnB, kHnDb, kHnSb};
    // current is positive when leaving the node, hence the subtraction; type turns the n-channel
    // sense back into real circuit polarity. The temperature and charge rows below carry no such
    // factor.
    for (HsmhvNode cell : kElectrical)
        rhs[static_cast<std::size_t>(n[cell])] -= static_cast<R>(type * current[kHsmhvRowOf[cell]]);
    if (hasTemp) rhs[static_cast<std::size_t>(n[kHnTemp])] -= static_cast<R>(current[kYT]);
    if (nqs) {
        rhs[static_cast<std::size_t>(n[kHnQi])] -= static_cast<R>(current[kYqi]);
        rhs[static_cast<std::size_t>(n[kHnQb])] -= static_cast<R>(current[kYqb]);
    }
    const double ag0 = circuit->CKTag[0];
    // Without charges LoadInstance has filled ydyn with 0, so ag0 has no influence on a DC load.
    HsmhvForEachElement(here, type, [&](R* e, unsigned k, double f, HsmhvNode) {
        *e += static_cast<R>(f * (ydc[k] + ag0 * ydyn[k]));
    });
}

// The load of one instance; the serial frame names it when it counted itself
// as not converged.
template <class T>
void LoadInstance(CKTcircuit<T>* circuit, const HSMHVmodel<T>& model, HSMHVinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const double type = model.type;
    // A transient operating point needs charges only when it starts from given initial conditions.
    const bool chargesNeeded = (mode & (MODETRAN | MODEAC | MODEINITSMSIG)) != 0 ||
                               ((mode & MODETRANOP) != 0 && (mode & MODEUIC) != 0);
    const bool nqs = model.conqs != 0;
    // A node number below 1 counts as absent; the matching bias entry then stays 0.
    const bool hasSub = here.nodes[kHnSub] >= 1;
    const bool hasTemp = here.nodes[kHnTemp] >= 1;
    const std::size_t base = static_cast<std::size_t>(here.stateBase);
    R* s0 = circuit->states[0].data() + base;

    HsmhvLoadBias b;
    // Stays true on every path that skips LimitBias, so a bias taken from a start value or a state
    // asks for another iteration.
    bool check = true;
    if (mode & MODEINITSMSIG) {
        b = BiasFromState(s0, hasSub, hasTemp, nqs);
    } else if (mode & MODEINITTRAN) {
        b = BiasFromState(circuit->states[1].data() + base, hasSub, hasTemp, nqs);
    } else if ((mode & MODEINITJCT) && here.off == 0) {
        b = BiasFromInitialConditions(here, type, mode);
    } else if ((mode & (MODEINITJCT | MODEINITFIX)) && here.off != 0) {
        b = HsmhvLoadBias{};
    } else {
        if (mode & MODEINITPRED) {
            const R* s1 = circuit->states[1].data() + base;
            const R* s2 = circuit->states[2].data() + base;
            // Ratio of the new time step to the previous one, the weight of the linear
            // extrapolation below.
            const R x = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
            constexpr std::size_t kCopied[] = {kSvbs, kSvgs, kSvds, kSvdbd, kSvsbs, kSvges, kSvdse, kSvgse, kSvbse};
            // State 0 receives the last time point's bias because the limiter below reads its
            // reference from there, not from state 1.
            for (std::size_t k : kCopied) s0[k] = s1[k];
            if (hasTemp) s0[kSdeltemp] = s1[kSdeltemp];
            if (nqs) {
                s0[kSqi] = s1[kSqi];
                s0[kSqbN] = s1[kSqbN];
            }
            // vbd is not among the copied entries, so it is formed from the two voltages that
            // define it.
            s0[kSvbd] = s1[kSvbs] - s1[kSvds];
            const auto predict = [&](std::size_t k) {
                // Extrapolates along the last two time points: with s1 = 2, s2 = 1.5 and x = 0.5
                // the result is 1.5*2 - 0.5*1.5 = 2.25.
                return static_cast<double>((R(1) + x) * s1[k] - x * s2[k]);
            };
            b.vbs = predict(kSvbs);
            b.vgs = predict(kSvgs);
            b.vds = predict(kSvds);
            b.vdbd = predict(kSvdbd);
            b.vsbs = predict(kSvsbs);
            b.vges = predict(kSvges);
            b.vdse = predict(kSvdse);
            b.vgse = predict(kSvgse);
            b.vbse = predict(kSvbse);
            if (hasSub) b.vsubs = predict(kSvsubs);
            if (hasTemp) b.deltemp = predict(kSdeltemp);
            if (nqs) {
                b.qiN = predict(kSqi);
                b.qbN = predict(kSqbN);
            }
        } else {
            b = BiasFromSolution(circuit->CKTrhsOld, here.nodes, type, hasSub, hasTemp, nqs);
        }
        // This must be read before StoreBias overwrites state 0. The charge unknowns are left out
        // since LimitBias does not limit them.
        HsmhvLoadBias old = BiasFromState(s0, true, true, false);
        old.vbd = static_cast<double>(s0[kSvbd]);
        check = LimitBias(b, old, model, here, hasTemp);
    }

    // Orientation: in reverse the channel's source is the circuit's drain.
    b.vbd = b.vbs - b.vds;
    // In reverse the drain becomes the reference: vds = -2, vgs = 1, vbs = -3 turn into Vds = 2,
    // Vgs = 3, Vbs = -1. The inner vds alone decides, so Vdse can be negative when the outer drop
    // has the other sign.
    const bool reverse = b.vds < 0;
    here.mode = reverse ? -1 : 1;
    const double Vds = reverse ? -b.vds : b.vds;
    const double Vgs = reverse ? b.vgs - b.vds : b.vgs;
    const double Vbs = reverse ? b.vbd : b.vbs;
    const double Vdse = reverse ? -b.vdse : b.vdse;
    const double Vgse = reverse ? b.vgse - b.vdse : b.vgse;
    const double Vbse = reverse ? b.vbse - b.vdse : b.vbse;

    SolverGlobals<T>& run = OwnerOf(circuit);
    if (model.info >= 5) HsmhvDumpInputs(run, model, here, b, Vds, Vgs, Vbs);
    // The junction voltages vsbs and vdbd go in without reorientation, as the diodes belong to
    // fixed terminals.
    HSMHVevaluate(here, model, circuit, Vdse, Vgse, Vbse, Vds, Vgs, Vbs, b.vsbs, b.vdbd, b.vsubs, b.deltemp);
    ++here.callCount;

    HsmhvLoadFrame f;
    // Turns the oriented results back into the circuit frame; everything below works on f and the
    // unswapped b.
    HsmhvMapOutputs(model, here, b, f);

    bool reported = false;
    // An instance marked off is not counted while MODEINITFIX holds it at zero bias.
    if (check && (here.off == 0 || (mode & MODEINITFIX) == 0)) {
        circuit->nonConvergence.fetch_add(1, std::memory_order_acq_rel);
        reported = true;
    }
    // Must come before LoadCharges, which integrates the kSqi and kSqbN entries written here
    // without setting them itself.
    StoreBias(s0, b, nqs);

    // Characteristics are printed only for a pass that did not count this instance as unconverged,
    // and not during the starting phases.
    if (!reported && (mode & (MODEDCOP | MODETRANOP | MODEDCTRANCURVE)) &&
        (mode & (MODEINITFIX | MODEINITJCT)) == 0 && model.Given(kHgShow))
        HSMHVprintCharacteristics(run, here, model, b.vds, b.vgs, b.vbs, b.vgs - b.vbs,
                                  HsmhvTotalCapacitancesOf(here, f));
    if (model.info >= 4)
        HsmhvDumpResults(run, model, here, f, static_cast<double>(s0[kSqbd]), static_cast<double>(s0[kSqbs]));

    // Resistor voltages come straight from the previous solution and are not limited, unlike the
    // bias in b.
    const auto v = [&](HsmhvNode cell) {
        return static_cast<double>(circuit->CKTrhsOld[static_cast<std::size_t>(here.nodes[cell])]);
    };
    HsmhvResistorVoltages r;
    r.ddp = type * (v(kHnD) - v(kHnDp));
    r.ssp = type * (v(kHnS) - v(kHnSp));
    r.ggp = type * (v(kHnG) - v(kHnGp));
    r.bpb = type * (v(kHnBp) - v(kHnB));
    r.bpdb = type * (v(kHnBp) - v(kHnDb));
    r.bpsb = type * (v(kHnBp) - v(kHnSb));

    HsmhvYMatrix ydc, ydyn;
    HsmhvConductances(f, r, nqs, ydc);
    // All members start at 0, so a load without charges adds no dynamic current to the node
    // currents.
    HsmhvChargeCurrents q;
    bool stamp = true;
    if (chargesNeeded)
        stamp = LoadCharges(circuit, here, f, b, nqs, ydc, ydyn, q);
    else
        ydyn.fill(0);
    // Skipped at the small-signal pass, where LoadCharges has kept the matrices and the right-hand
    // side must stay untouched.
    if (stamp) {
        std::array<double, kHsmhvYRows> current{};
        HsmhvNodeCurrents(f, b, r, q, hasSub, hasTemp, current);
        Stamp(circuit, here, type, nqs, hasTemp, ydc, ydyn, current);
    }
}

} // namespace

template <class T> void HSMHVload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    LoadSerially<T, HSMHVmodel<T>, &LoadInstance<T>>(model, instance, circuit);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, HSMHVload)

} // namespace tarvex
