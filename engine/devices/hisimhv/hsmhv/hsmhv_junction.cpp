// HiSIM-HV junction diodes: the bulk-drain and bulk-source currents (an
// exponential continued by its tangent above the knee, two breakdown terms, a
// leakage and the minimum conductance) and the depletion charges of the
// bottom, sidewall and gate-edge parts, each with its bias and temperature
// slopes. The junctions follow the terminals, not the channel's orientation.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// One junction's temperature-updated values, so that DiodeCurrent serves both sides.
// HsmhvJunctionDiodes fills it by position, so a change in the field order must be made there too.
struct DiodeSide {
    double isat, isat_dT, isat2, isat2_dT, vknee, vknee_dT, expKnee, expKnee_dT;
    bool cutTails; // the source diode drops its breakdown exponentials below e^-34
};

// exp(k*beta_nj) with a bias-only k and its temperature slope.
struct ScaledExp {
    // These zeros are what a cut exponential returns, for the value and the slope alike.
    double e = 0, e_dT = 0;
};

template <class T>
void DiodeCurrent(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here, const HsmhvJunctionSlopes& sl,
                  const DiodeSide& s, double gmin, double v, HsmhvDiode& out) {
    const double bnj = here.beta_nj, bnj_dT = sl.beta_nj;
    const double cisbk = here.binned[kHbCisbk];
    // Prefactor of the first breakdown term. cisb is held constant in temperature, so only isat2
    // and Ctemp_fac enter the product rule below.
    const double ta = s.isat2 * model.cisb * here.Ctemp_fac;
    const double ta_dT = s.isat2_dT * model.cisb * here.Ctemp_fac + s.isat2 * model.cisb * sl.Ctemp_fac;
    // exp(arg) with arg = k*beta_nj, its temperature slope through beta.
    const auto scaled = [&](double arg, bool cut) {
        ScaledExp x;
        // A cut tail leaves e - 1 at exactly -1 and both slopes at 0, so current and conductance
        // still agree.
        if (cut && arg < -34) return x;
        x.e = std::exp(arg);
        // The slope is arg*exp(arg) times the relative slope of beta_nj. The relative slope of
        // beta stands in for it, which needs beta_nj to stay proportional to beta.
        x.e_dT = here.beta_inv * sl.beta * arg * x.e;
        return x;
    };
    // With positive cvb and cvbk both exponents grow under reverse bias; at v = 0 each exponential
    // is 1 and its term vanishes.
    const ScaledExp e1 = scaled(-v * model.cvb * bnj, s.cutTails);
    const ScaledExp e2 = scaled(-v * model.cvbk * bnj, s.cutTails);
    double ib = ta * (e1.e - 1) + cisbk * (e2.e - 1);
    double ib_dT = ta_dT * (e1.e - 1) + ta * e1.e_dT + cisbk * e2.e_dT;
    double gb = -ta * model.cvb * bnj * e1.e - cisbk * model.cvbk * bnj * e2.e;
    // The forward exponential is cut below -34 on both sides, whatever cutTails says; v equal to
    // the knee already takes the tangent.
    if (s.vknee > v) {
        const ScaledExp e0 = scaled(bnj * v, true);
        ib += s.isat * (e0.e - 1);
        ib_dT += s.isat_dT * (e0.e - 1) + s.isat * e0.e_dT;
        gb += s.isat * bnj * e0.e;
    } else {
        // The tangent meets the exponential in value and slope only if expKnee equals
        // exp(beta_nj*vknee), so the two fields must be updated together.
        const double slope = s.expKnee * bnj * s.isat;
        const double slope_dT =
            s.expKnee_dT * bnj * s.isat + s.expKnee * bnj_dT * s.isat + s.expKnee * bnj * s.isat_dT;
        ib += s.isat * (s.expKnee - 1) + (v - s.vknee) * slope;
        // The knee itself moves with temperature and shifts the tangent's starting point, hence
        // the -vknee_dT*slope term.
        ib_dT += s.isat_dT * (s.expKnee - 1) + s.isat * s.expKnee_dT - s.vknee_dT * slope +
                 (v - s.vknee) * slope_dT;
        gb += slope;
    }
    const double leak = model.divx * s.isat2 + gmin;
    ib += leak * v;
    // gmin has no temperature slope, so only the isat2 part of the leakage appears here.
    ib_dT += model.divx * s.isat2_dT * v;
    gb += leak;
    out.I = ib;
    out.G = gb;
    out.I_dT = ib_dT;
}

// One depletion component: coefficient c (with its slope), grading m, built-in potential p.
void AddReverse(double c, double c_dT, double m, double p, double v, HsmhvDiode& out) {
    if (c <= 0) return;
    // DiodeCharge calls this for v < 0 only, so with a positive p the base a exceeds 1 and the
    // logarithm, root and power are all defined.
    const double a = 1 - v / p;
    if (m == 1) {
        // The limit of the power form as the grading reaches 1.
        const double q = -p * std::log(a);
        out.Q += c * q;
        out.Q_dT += c_dT * q;
        out.Cap += c / a;
        return;
    }
    // Capacitance is c*a^-m and the charge its integral from 0. With p = 0.8, m = 0.5 and v =
    // -2.4: a = 4, f = 0.5, q = 0.8*(1 - 2)/0.5 = -1.6. The built-in potential is taken as
    // constant in temperature.
    const double f = m == 0.5 ? 1 / std::sqrt(a) : std::pow(a, -m);
    const double q = p * (1 - a * f) / (1 - m);
    out.Q += c * q;
    out.Q_dT += c_dT * q;
    out.Cap += c * f;
}

struct Geometry {
    double area, perimeter, tcb, tcsw, tcswg;
};

template <class T>
void DiodeCharge(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here, const Geometry& g, double dT,
                 double v, HsmhvDiode& out) {
    const double cb = model.cj * g.area * (1 + g.tcb * dT), cb_dT = g.tcb * model.cj * g.area;
    double csw = 0, csw_dT = 0, cg = 0, cg_dT = 0;
    // The gate edge takes the first Weff_nf of the perimeter and the sidewall the rest. With
    // Weff_nf = 10, a perimeter of 12 gives 10 to the gate edge and 2 to the sidewall; a perimeter
    // of 8 goes wholly to the gate edge.
    if (g.perimeter > here.Weff_nf) {
        csw = model.cjsw * (g.perimeter - here.Weff_nf) * (1 + g.tcsw * dT);
        csw_dT = g.tcsw * model.cjsw * (g.perimeter - here.Weff_nf);
        cg = model.cjswg * here.Weff_nf * (1 + g.tcswg * dT);
        cg_dT = g.tcswg * model.cjswg * here.Weff_nf;
    } else {
        cg = model.cjswg * g.perimeter * (1 + g.tcswg * dT);
        cg_dT = g.tcswg * model.cjswg * g.perimeter;
    }
    out.Q = 0;
    out.Q_dT = 0;
    if (v == 0) {
        out.Cap = cb + csw + cg;
    } else if (v > 0) {
        const double sum = cb + csw + cg, sum_dT = cb_dT + csw_dT + cg_dT;
        // Forward bias continues the capacitance linearly with its slope at 0, which avoids the
        // pole at v = p. For one part with c = 1, m = 0.5, p = 0.8: s = 0.625, so v = 0.4 gives
        // Cap = 1.25 and Q = 0.45.
        const double s =
            cb * model.mj / model.pb + csw * model.mjsw / model.pbsw + cg * model.mjswg / model.pbswg;
        const double s_dT = cb_dT * model.mj / model.pb + csw_dT * model.mjsw / model.pbsw +
                            cg_dT * model.mjswg / model.pbswg;
        out.Q = v * (sum + v / 2 * s);
        out.Q_dT = v * (sum_dT + v / 2 * s_dT);
        out.Cap = sum + v * s;
    } else {
        // AddReverse accumulates, so Cap must start from 0 here as Q and Q_dT did above.
        out.Cap = 0;
        AddReverse(cb, cb_dT, model.mj, model.pb, v, out);
        AddReverse(csw, csw_dT, model.mjsw, model.pbsw, v, out);
        AddReverse(cg, cg_dT, model.mjswg, model.pbswg, v, out);
    }
}

} // namespace

template <class T>
HsmhvJunctions HsmhvJunctionDiodes(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                   const HsmhvJunctionSlopes& slopes, double ttemp, double gmin,
                                   double vbs_jct, double vbd_jct) {
    HsmhvJunctions out;
    const DiodeSide drain{here.Isat_d,    slopes.Isat_d,    here.Isat2_d,       slopes.Isat2_d, here.Vknee_d,
                          slopes.Vknee_d, here.Exp_vknee_d, slopes.Exp_vknee_d, false};
    const DiodeSide source{here.Isat_s,      slopes.Isat_s,      here.Isat2_s,
                           slopes.Isat2_s,   here.Vknee_s,       slopes.Vknee_s,
                           here.Exp_vknee_s, slopes.Exp_vknee_s, true};
    DiodeCurrent(model, here, slopes, drain, gmin, vbd_jct, out.drain);
    DiodeCurrent(model, here, slopes, source, gmin, vbs_jct, out.source);
    const double dT = ttemp - model.ktnom;
    // Temperature coefficients differ between drain and source, while gradings, potentials and
    // unit capacitances are shared by both.
    DiodeCharge(model, here, {here.ad, here.pd, model.tcjbd, model.tcjbdsw, model.tcjbdswg}, dT, vbd_jct,
                out.drain);
    DiodeCharge(model, here, {here.as, here.ps, model.tcjbs, model.tcjbssw, model.tcjbsswg}, dT, vbs_jct,
                out.source);
    return out;
}

// The template is defined in this source file, so each solver trait that calls it needs an
// instantiation here.
#define TARVEX_HSMHV_JUNCTION(T)                                                                             \
    template HsmhvJunctions HsmhvJunctionDiodes<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,            \
                                                   const HsmhvJunctionSlopes&, double, double, double,       \
                                                   double);
TARVEX_HSMHV_JUNCTION(solver_traits::Binary64T)
TARVEX_HSMHV_JUNCTION(solver_traits::Binary80T)
#undef TARVEX_HSMHV_JUNCTION

} // namespace tarvex
