// The IGBT load, on the simulation thread before the parallel loads (so its
// additions go straight into the matrix). The bipolar part is a network of
// current elements and injected node values on the terminals and the set-up's
// auxiliary nodes: the base resistance, the charge equation's drive, the emitter
// electron and hole currents, the carrier redistribution, avalanche
// multiplication and generation; the auxiliary nodes carry the base-collector
// depletion width, the two emitter-base voltages and the conductivity-modulated
// base conductance, q_s the excess base charge and dvbcdt the time derivative of
// the base-collector voltage. Every element is stamped as its Newton companion
// from its exact partial derivatives, which stay in the instance for the AC load
// and the probes.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/bipolar/igbt/igbt_dual.h"
#include "engine/devices/bipolar/igbt/igbt_elements.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"

#include <array>
#include <cmath>

namespace tarvex {

namespace {

// Controlling values limited step by step (all but crb and q_s).
constexpr std::array<bool, kIgbtControlCount> kIgbtLimited{false, true, true, true, true, true,
                                                           false, true, true, true, true};
// A larger change is not cut off at this limit but compressed: the part beyond it enters by its
// logarithm, so a far solution is still approached in a few iterations.
constexpr double kIgbtStepLimit = 0.75;

template <class R> void StampIgbtBranch(const IgbtBranchElements<R>& e, R g) {
    *e.aa += g;
    *e.bb += g;
    *e.ab -= g;
    *e.ba -= g;
}

// The four capacitors: charge, integration and companion stamps; the gate-bb and
// bb-collector capacitors keep their integration pairs in the instance.
template <class T> void LoadIgbtCapacitors(CKTcircuit<T>* circuit, IGBTinstance<T>& here, std::uint32_t mode) {
    using R = typename T::Real;
    // A plain DC solution stamps no capacitor companions. The transient's own operating point gets
    // past this test to record the charges, but returns to the loop before integrating.
    if (!(mode & (MODETRAN | MODEAC | MODETRANOP))) return;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& old = circuit->CKTrhsOld;
    std::vector<R>& rhs = circuit->rhs;
    // The first junction iteration in DC and the first transient step with UIC start from empty
    // capacitors, whatever the node voltages say.
    const bool zero = ((mode & MODEDC) && (mode & MODEINITJCT)) || ((mode & MODEUIC) && (mode & MODEINITTRAN));
    const bool integrate = (mode & (MODETRAN | MODEAC)) != 0;
    const auto V = [&](std::int32_t n) { return old[static_cast<std::size_t>(n)]; };
    const R m = here.m;
    struct Cap {
        R C;
        std::int32_t a, b;
        unsigned state;
        const IgbtBranchElements<R>* e;
        R* geq;
        R* ceq;
    };
    // The q_s and bb-ee capacitors do not keep their pairs, so theirs are written to these two
    // locals.
    R unusedG = 0, unusedC = 0;
    const Cap caps[4] = {
        {here.cqs, here.Node(kIgbtNodeQs), 0, kIgbtQqs, nullptr, &unusedG, &unusedC},
        {here.cgbb, here.Node(kIgbtNodeG), here.Node(kIgbtNodeBb), kIgbtQgbb, &here.gateBb, &here.geqGbb,
         &here.ceqGbb},
        {here.cbbEe, here.Node(kIgbtNodeBb), here.Node(kIgbtNodeEe), kIgbtQbbEe, &here.bbEe, &unusedG, &unusedC},
        {here.cbbCol, here.Node(kIgbtNodeBb), here.Node(kIgbtNodeC), kIgbtQbbCol, &here.bbCol, &here.geqBbCol,
         &here.ceqBbCol},
    };
    // Each state slot q holds the charge and q + 1 its current. The charge comes from the last
    // solution's node voltages, not from the step-limited controls.
    for (const Cap& c : caps) {
        const std::size_t q = static_cast<std::size_t>(here.stateBase) + c.state;
        const R charge = zero ? R(0) : c.C * (V(c.a) - V(c.b));
        if (!integrate) {
            s0[q] = charge;
            continue;
        }
        // On a predictor step the last time point's charge stands in, since the node voltages do
        // not yet belong to the new time.
        if (mode & MODEINITPRED) {
            s0[q] = s1[q];
        } else {
            s0[q] = charge;
            // The history must equal the present charge before the integration below, otherwise
            // the first step would see a charge jump and produce a false current.
            if (mode & MODEINITTRAN) s1[q] = s0[q];
        }
        R geq = 0, ceq = 0;
        NIintegrate(circuit, &geq, &ceq, c.C, static_cast<int>(q));
        if (mode & MODEINITTRAN) s1[q + 1] = s0[q + 1];
        *c.geq = geq;
        *c.ceq = ceq;
        // The q_s capacitor has no branch elements because its other end is node 0: only its
        // diagonal is stamped.
        if (c.e) {
            StampIgbtBranch(*c.e, m * geq);
        } else {
            *here.qsDiag += m * geq;
        }
        // The companion current geq * V + ceq flows from a to b, so its constant part moves to the
        // right-hand side with a minus at a and a plus at b.
        rhs[static_cast<std::size_t>(c.a)] -= m * ceq;
        rhs[static_cast<std::size_t>(c.b)] += m * ceq;
    }
}

// The controlling values of this iteration; true when limiting changed any.
template <class T>
bool IgbtControls(CKTcircuit<T>* circuit, const IGBTinstance<T>& here, typename T::Real t, std::uint32_t mode,
                  std::array<typename T::Real, kIgbtControlCount>& v) {
    using R = typename T::Real;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t base = static_cast<std::size_t>(here.stateBase) + kIgbtControls;
    // The small-signal set-up linearizes exactly where the last load did, so the stored controls
    // are taken without limiting, and the partials left for the AC load belong to that point.
    if (mode & MODEINITSMSIG) {
        for (unsigned k = 0; k < kIgbtControlCount; ++k)
            v[k] = s0[base + k];
        return false;
    }
    if (mode & MODEINITTRAN) {
        for (unsigned k = 0; k < kIgbtControlCount; ++k)
            v[k] = s1[base + k];
        return false;
    }
    if ((mode & MODEINITFIX) && here.Has(kIgbtOff)) {
        v.fill(R(0));
        return false;
    }
    // s0 is set to the last time point as well, because the limiter below measures the predicted
    // values against s0.
    if (mode & MODEINITPRED) {
        for (unsigned k = 0; k < kIgbtControlCount; ++k) {
            s0[base + k] = s1[base + k];
            v[k] = DEVpred(circuit, static_cast<int>(base + k));
        }
    } else {
        // The factor t turns the node values into the polarity in which the equations are written;
        // the load applies t again when it stamps the currents.
        for (unsigned k = 0; k < kIgbtControlCount; ++k)
            v[k] = t * circuit->CKTrhsOld[static_cast<std::size_t>(here.Node(kIgbtControlNode[k]))];
    }
    bool limited = false;
    const R step = R(kIgbtStepLimit);
    // The logarithm is 0 at the limit itself, so the limited value is continuous there. From a
    // last value of 0, a proposed 7.5 becomes 0.75 + ln 10 = 3.05.
    for (unsigned k = 0; k < kIgbtControlCount; ++k) {
        if (!kIgbtLimited[k]) continue;
        const R last = s0[base + k];
        const R d = v[k] - last;
        if (d > step) {
            v[k] = last + step + std::log(d / step);
            limited = true;
        } else if (d < -step) {
            v[k] = last - step - std::log(d / -step);
            limited = true;
        }
    }
    return limited;
}

// The currents of elements A-G and the values of the four auxiliary nodes, in
// element order, with their gradients.
template <class T>
void EvaluateIgbt(const IGBTmodel<T>& model, const IGBTinstance<T>& here,
                  const std::array<typename T::Real, kIgbtControlCount>& v,
                  std::array<IgbtDual<typename T::Real>, kIgbtElementCount>& out) {
    using R = typename T::Real;
    using D = IgbtDual<R>;
    const IgbtTempBlock<R>& b = here.tb;
    // Each control is seeded with derivative 1 in its own slot, which makes d[k] of every result
    // the partial derivative with respect to control k.
    const auto X = [&](unsigned k) { return D::Variable(v[k], k); };
    const D crb = X(kIgbtVcrb), ee = X(kIgbtVee), bb = X(kIgbtVbb), vebq = X(kIgbtVvebq), vebd = X(kIgbtVvebd);
    const D E = X(kIgbtVE), qs = X(kIgbtVqs), C = X(kIgbtVC), G = X(kIgbtVG), wbcj = X(kIgbtVwbcj);
    const D dvbcdt = X(kIgbtVdvbcdt);
    // Below Wcm an exponential replaces x itself, which would reach zero and turn negative once
    // wbcj passes Wb4; the results are divisors further down.
    const auto W = [&](const D& x) { return x.v > b.Wcm ? x : b.WcmE * IgbtLimExp<T>(x * b.invWcm); };

    // With floor and width both Gb0, crb counts unchanged from 2 Gb0 on; at crb = 0 the result is
    // Gb0 (1 + e^-2), about 1.135 Gb0. An iterate with a zero or negative crb thus still leaves a
    // conductance for a positive Gb0.
    const D Gb = IgbtSoftLower(crb, b.Gb0, b.Gb0);
    const D s1 = IgbtSoftLower(crb, R(1), R(1));
    // Q is squared in IC, where a negative charge would otherwise act like a positive one. ID
    // keeps the signed qs and so its slope through zero.
    const D Q = IgbtMaxConst(qs, R(0));
    const D Wr = b.Wb4 - wbcj;
    const D Wf = W(Wr);

    const D IA = Gb * (ee - C);
    // A conductance of at least 100 pulls ee - bb towards vebq: 1 mV of difference already drives
    // 0.1 or more. The same current feeds the q_s node, where it balances the charge's decay
    // through invTauScaled and its capacitor, and it is part of IC.
    const D IB = R(100) * s1 * (ee - bb - vebq);
    const D QoQB = Q / (b.Qbf * Wf);
    const D IC = b.Isne * QoQB * QoQB + IB;
    const D ID = b.Bp * Gb * (C - ee) + b.Dq * qs / (Wf * Wf);

    // Values between -90 and 90 pass unchanged and larger ones approach 100 in size. By the
    // differentiator's scaling, 100 stands for a settled ramp of about 1e10 V/s between bb and the
    // emitter.
    const D dv = IgbtSoftLower(IgbtSoftUpper(dvbcdt, R(100), R(10)), R(-100), R(10));
    const D Qc = IgbtSoftLower(qs, R(0), R(0.01) * b.Qbc);
    // These floors keep both divisors of IE away from zero when an iterate brings the depletion
    // width near zero or the remaining base width to nothing.
    const D Wj = IgbtSoftLower(wbcj, R(0.1) * b.Wd06, R(0.1) * b.Wd06);
    const D W2 = IgbtSoftLower(Wr, b.Wcm, b.Wcm);
    const D QBr = b.Qbf * IgbtSoftLower(W2, R(0.1) * b.Wb4, R(0.1) * b.Wb4);
    const D IE = b.Cr * dv * Qc / (Wj * QBr);

    const R kf = model.p[kIgbtKf], kp = model.p[kIgbtKp], theta = model.p[kIgbtTheta];
    const D Vds = bb - E;
    const D Mn = IgbtSafePow<T>(Vds / b.BVcbo, model.p[kIgbtBvn]);
    // Mn counts in full up to 0.6 and then approaches 0.8, so den stays at 0.2 or above and the
    // multiplication 1/den at 5 or below. At Mn = 0.5 den is 0.5, and IF equals the multiplied
    // current itself.
    const D den = R(1) - IgbtSoftUpper(Mn, R(0.8), R(0.2));
    const D Ic = b.Bp * Gb * (C - ee) + b.Dq * qs / (W2 * W2);
    // The overdrive fades out instead of being cut at threshold: with G - E equal to Vt it is
    // still 0.05 e^-1, about 0.018.
    const D Vg = IgbtSoftLower(G - E - model.p[kIgbtVt], R(0), R(0.05));
    const D VgK = Vg / kf;
    // vd stops at Vg/kf, where Imos has zero slope in vd and equals kp Vg^2 / 2 over 1 + theta Vg,
    // so both regions join without a kink. Imos enters only the multiplied current IF here.
    const D vd = Vds.v < VgK.v ? Vds : VgK;
    const D Imos = kf * kp * (Vg * vd - R(0.5) * kf * vd * vd) / (R(1) + theta * Vg);
    const D IF = (R(1) / den - R(1)) * (Imos + Ic + IE);
    const D IG = b.Igen0 * (E - bb) * den / IgbtSoftLower(IgbtSafeSqrt(Vds), R(0.5), R(0.1));

    // The sum Vds + 0.6 is used as it is from 0.5 on and never falls below 0.3, so the square root
    // keeps a finite slope under reverse voltage.
    const D yW = R(100) * IgbtSafeSqrt(b.Wdep * IgbtSoftLower(Vds + R(0.6), R(0.3), R(0.2)));

    // h is 0.5 at qs = Qbc and moves towards 0 or 1 on either side. It blends the smaller of vebd
    // and C - bb at low charge into vebd alone at high charge.
    const D h = R(0.5) + R(0.5) * IgbtTanh(b.Qbc10 * (qs - b.Qbc));
    const D yQ = h * vebd + (R(1) - h) * IgbtMin(vebd, C - bb);

    const R twoLa = R(2) * b.La;
    const D th = IgbtTanh(Wf / twoLa);
    const D p = IgbtMaxConst(qs * b.Pq / th, R(0));
    const D pc = IgbtMaxConst(qs * b.Pq / (th.v < R(1e-20) ? D(R(1e-20)) : th), R(0));
    // Without excess charge p is 0 and the second logarithm is ln 1 = 0. The guarded logarithm
    // continues along its tangent, so a tiny argument gives a finite value and slope.
    const D yD = b.Vt * IgbtLimLog<T>((b.Nb13 + p) * (pc / b.Ni2s + b.Nb13inv)) -
                 b.DoverMun * IgbtLimLog<T>((b.Nb13 + p) / b.Nb13);

    const D Wh = IgbtMaxConst(Wr, b.Wcm);
    const D t2 = IgbtTanh(Wh / twoLa);
    const D t3 = IgbtTanh(IgbtMaxConst(Wr, R(1e-20)) / twoLa);
    const D Ps = IgbtSoftLower(qs * b.Pq / t2, R(0), b.Nb17);
    const D sh = IgbtLimSinh<T>(Wh / b.La);
    const D r = Ps / sh;
    const D N = IgbtSafeSqrt(b.Nb13 * b.Nb13 + r * r);
    // A negative qs can bring this denominator near zero. The soft floor below leaves x alone from
    // 0 on and holds negative results above -10.
    const D x = qs * model.p[kIgbtMup] / (b.Qbf * Wh + qs);
    const D yC = b.Gq * (model.p[kIgbtMun] + IgbtSoftLower(x, R(-10), R(10))) * N /
                 IgbtLimAtanh<T>(t2 * N / (b.Nb13 + t3 * r));

    out = {IA, IB, IC, ID, IE, IF, IG, yW, yQ, yD, yC};
}

} // namespace

// Stamps the constant parts, the differentiator and the capacitors first, then evaluates the
// network at the limited controls and stamps its linearization. An auxiliary node has m on its
// diagonal and m times its element on the right, so its voltage settles at the element's value.
template <class T> void IGBTload(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const IGBTmodel<T>&>(*generic);
    auto& here = static_cast<IGBTinstance<T>&>(*instance);
    if (!here.Active()) return;
    const std::uint32_t mode = circuit->mode;
    const R m = here.m;
    const R t = static_cast<R>(model.type);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R gfarad = static_cast<R>(circuit->CKTgfarad);
    std::vector<R>& rhs = circuit->rhs;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);

    *here.crbDiag += m;
    *here.wbcjDiag += m;
    *here.vebqDiag += m;
    *here.vebdDiag += m;
    *here.qsDiag += m * here.invTauScaled;
    // A conductance in proportion to each capacitance is stamped in every mode, so these nodes
    // stay tied together in DC too, where the capacitors carry nothing.
    StampIgbtBranch(here.gateBb, m * gfarad * here.cgbb);
    StampIgbtBranch(here.bbEe, m * gfarad * here.cbbEe);
    StampIgbtBranch(here.bbCol, m * gfarad * here.cbbCol);
    *here.dvBb -= m * R(1e-5);
    *here.dvE += m * R(1e-5);
    *here.dvDv += m * R(1e-6);

    // The differentiator: V(dvbcdt) = 0.001 d/dt I(branch), 0 in DC.
    R geq = 0, ceq = 0;
    // The branch current is 1e-5 (V(bb) - V(E)) - 1e-6 V(dvbcdt), so on a settled ramp V(dvbcdt)
    // is 1e-8 times the slope: 1e10 V/s gives 100.
    if (!(mode & MODEDC)) {
        const std::size_t q = st + kIgbtQdiff;
        if (mode & MODEINITPRED) {
            s0[q] = s1[q];
        } else {
            const bool uicStart = (mode & MODEUIC) && (mode & MODEINITTRAN);
            s0[q] = uicStart ? R(0)
                             : R(0.001) * circuit->CKTrhsOld[static_cast<std::size_t>(here.Node(kIgbtNodeBranch))];
            if (mode & MODEINITTRAN) s1[q] = s0[q];
        }
        NIintegrate(circuit, &geq, &ceq, R(0.001), static_cast<int>(q));
    }
    // Both rows of the differentiator are scaled by m as a whole, so m cancels and dvbcdt is the
    // same for any number of parallel devices.
    rhs[static_cast<std::size_t>(here.Node(kIgbtNodeBranch))] += m * ceq;
    *here.dvBranch += m;
    *here.branchDv += m;
    *here.branchBranch -= m * geq;

    LoadIgbtCapacitors(circuit, here, mode);

    std::array<R, kIgbtControlCount> v{};
    const bool limited = IgbtControls(circuit, here, t, mode, v);
    std::array<IgbtDual<R>, kIgbtElementCount> y;
    EvaluateIgbt(model, here, v, y);

    // Each element is replaced by its tangent at v: ieq is the value less the sum of g times v. A
    // value of 2 with one slope of 3 at v = 0.5 leaves ieq = 0.5. Only the controls listed in the
    // element's shape are read, so a dependence added to EvaluateIgbt must be added there too, or
    // its derivative is lost.
    for (unsigned e = 0; e < kIgbtElementCount; ++e) {
        const IgbtElementShape& shape = kIgbtElements[e];
        R ieq = y[e].v;
        for (unsigned k = 0; k < shape.count; ++k) {
            const R g = y[e].d[shape.controls[k]];
            here.partials[shape.first + k] = g;
            ieq -= g * v[shape.controls[k]];
        }
        if (shape.from != kIgbtNoNode) rhs[static_cast<std::size_t>(here.Node(static_cast<unsigned>(shape.from)))] -= t * m * ieq;
        rhs[static_cast<std::size_t>(here.Node(static_cast<unsigned>(shape.to)))] += t * m * ieq;
        if (e == kIgbtElemA) here.IeqA = ieq;
    }
    // This runs after the loop above has refreshed the partials. No t appears: it would enter once
    // through the control and once through the current, and cancel for t = 1 or -1.
    for (unsigned k = 0; k < kIgbtJacobianStampCount; ++k) {
        const IgbtJacobianStamp& s = kIgbtJacobianStamps[k];
        *here.jacobian[k] += R(s.sign) * m * here.partials[s.partial];
    }
    StampIgbtBranch(here.colEe, m * gmin);
    StampIgbtBranch(here.bbEmit, m * gmin);

    // The limited values are stored, not the raw node values, since the next iteration measures
    // its step from the point where this one was linearized. This must come after IgbtControls,
    // which still needs the previous ones.
    for (unsigned k = 0; k < kIgbtControlCount; ++k)
        s0[st + kIgbtControls + k] = v[k];
    // fetch_add returns the count before the addition, so only the device that finds it at 0
    // records itself as the trouble element.
    if (limited && circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kIgbtType);

    const R vbb = circuit->CKTrhsOld[static_cast<std::size_t>(here.Node(kIgbtNodeBb))];
    // Collector current of one device, without m. The capacitor's pair describes flow from bb to
    // the collector and element A flows from ee to the collector, hence the reversed signs.
    here.Icol = (v[kIgbtVC] - vbb) * here.geqBbCol - here.ceqBbCol - (y[kIgbtElemA].v + gmin * (v[kIgbtVee] - v[kIgbtVC]));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, IGBTload)

} // namespace tarvex
