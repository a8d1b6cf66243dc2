// The BSIM4 values of one instance at the circuit temperature: layout-stress
// and well-proximity corrections, the threshold shift and the constants taken
// from the threshold, the body-resistance network, the gate-electrode
// conductance, the diffusion areas and perimeters, the series conductances,
// the junction diodes' limiting points, the trap-assisted tunnelling currents
// and, with a material model, the effective electrical oxide thickness.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_eval.h"
#include "engine/devices/scaffold/fet_size_sets.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Near x = 0 the denominator falls to 2 * e * kB4MinExp instead of 0, so the result stays finite.
// From the threshold on, a constant replaces the quotient, because squaring a huge e could
// overflow.
template <class R> R B4BoundedShortChannel(R x) {
    if (x < R(kB4ExpThreshold)) {
        const R e = std::exp(x);
        return e / ((e - R(1)) * (e - R(1)) + R(2) * e * R(kB4MinExp));
    }
    return R(1) / (R(kB4MaxExp) - R(2));
}

template <class R> R B4Dexp(R x) {
    if (x > R(kB4ExpThreshold)) return R(kB4MaxExp) * (R(1) + x - R(kB4ExpThreshold));
    if (x < -R(kB4ExpThreshold)) return R(kB4MinExp);
    return std::exp(x);
}

// Writes u0temp, vsattemp, vth0, eta0 and k2 afresh from the size set on both paths.
// B4WellProximity and the delvto shift then change some of them in place, so this must run first;
// otherwise a repeated temperature pass would add the shifts again.
template <class T> void B4Stress(SolverGlobals<T>& g, const BSIM4model<T>& model, BSIM4instance<T>& here) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R nf = here.nf, l = here.l;
    // sd enters through a product with the finger index, which is 0 for a single finger, so it has
    // to be positive only when nf exceeds 1.
    const bool stress = here.sa > R(0) && here.sb > R(0) && (nf == R(1) || (nf > R(1) && here.sd > R(0)));
    if (!stress) {
        here.u0temp = p.u0temp;
        here.vsattemp = p.vsattemp;
        here.vth0 = p.vth0;
        here.eta0 = p.eta0;
        here.k2 = p.k2;
        return;
    }
    R kvsat = model.kvsat;
    if (kvsat < R(-1)) {
        LogWrite(g, FormatWide(L"Warning: KVSAT = {:g} is too small; -1.0 is used.\n",
                               static_cast<double>(kvsat)));
        kvsat = R(-1);
    }
    if (kvsat > R(1)) {
        LogWrite(g,
                 FormatWide(L"Warning: KVSAT = {:g} is too big; 1.0 is used.\n", static_cast<double>(kvsat)));
        kvsat = R(1);
    }
    R invSa = 0, invSb = 0;
    // Averages the inverse distance between gate centre and diffusion edge over the fingers. With
    // nf = 2 and sa, sd and l all 1, the terms are 0.5 / 1.5 = 0.333 and 0.5 / 3.5 = 0.143, so
    // invSa is 0.476.
    for (int i = 0; R(i) < nf; ++i) {
        const R t0 = R(1) / nf / (here.sa + R(0.5) * l + R(i) * (here.sd + l));
        const R t1 = R(1) / nf / (here.sb + R(0.5) * l + R(i) * (here.sd + l));
        invSa += t0;
        invSb += t1;
    }
    const R invOD = invSa + invSb;
    const R rho = model.ku0 / p.ku0temp * invOD;
    // Dividing by the reference's factor makes the correction vanish when rho equals rho_ref; the
    // difference against inv_od_ref does the same for the threshold, k2 and eta0.
    here.u0temp = p.u0temp * (R(1) + rho) / (R(1) + p.rho_ref);
    here.vsattemp = p.vsattemp * (R(1) + kvsat * rho) / (R(1) + kvsat * p.rho_ref);
    const R od = invOD - p.inv_od_ref;
    here.vth0 = p.vth0 + model.kvth0 / p.kvth0Size * od;
    here.k2 = p.k2 + model.stk2 / std::pow(p.kvth0Size, model.lodk2) * od;
    here.eta0 = p.eta0 + model.steta0 / std::pow(p.kvth0Size, model.lodeta0) * od;
}

template <class T>
void B4WellProximity(SolverGlobals<T>& g, const BSIM4model<T>& model, BSIM4instance<T>& here) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    // One given value among the three is enough to skip the derivation; the others then enter the
    // sum as the instance holds them.
    if (!here.Has(kB4GivenSca) && !here.Has(kB4GivenScb) && !here.Has(kB4GivenScc)) {
        if (here.Has(kB4GivenSc) && here.sc > R(0)) {
            const R wdrn = here.w / here.nf;
            const R t1 = here.sc + wdrn, t2 = R(1) / model.scref;
            // The three formulas are averages over x from sc to sc + wdrn: of (scref / x)^2 for
            // sca, of (x / scref) * exp(-10 * x / scref) for scb, and of the same with -20 for
            // scc. The integrals are solved in closed form, hence the differences between the two
            // edges.
            here.sca = model.scref * model.scref / (here.sc * t1);
            here.scb = ((R(0.1) * here.sc + R(0.01) * model.scref) * std::exp(R(-10) * here.sc * t2) -
                        (R(0.1) * t1 + R(0.01) * model.scref) * std::exp(R(-10) * t1 * t2)) /
                       wdrn;
            here.scc = ((R(0.05) * here.sc + R(0.0025) * model.scref) * std::exp(R(-20) * here.sc * t2) -
                        (R(0.05) * t1 + R(0.0025) * model.scref) * std::exp(R(-20) * t1 * t2)) /
                       wdrn;
        } else {
            LogWrite(g, L"Warning: No WPE as none of SCA, SCB, SCC, SC is given and/or SC not positive.\n");
        }
    }
    const R sceff = here.sca + model.web * here.scb + model.wec * here.scc;
    here.vth0 += p.kvth0we * sceff;
    here.k2 += p.k2we * sceff;
    R t3 = R(1) + p.ku0we * sceff;
    if (t3 <= R(0)) {
        LogWrite(g, FormatWide(L"Warning: ku0we = {:g} is negatively too high. Negative mobility!\n",
                               static_cast<double>(p.ku0we)));
        t3 = 0;
    }
    here.u0temp *= t3;
}

template <class T> void B4BodyNetwork(const BSIM4model<T>& model, BSIM4instance<T>& here) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    if (here.rbodymod == 0) return;
    const R lnl = std::log(p.leff * R(1e6)), lnw = std::log(p.weff * R(1e6)), lnnf = std::log(here.nf);
    // The mode follows from which parameters the model was given. Without both rbps0 and rbpd0 it
    // is 1; with them, a side that has neither its x nor its y resistance brings it to 3;
    // otherwise it stays 5.
    int bodymode = 5;
    if (!model.Given(kB4pRbps0) || !model.Given(kB4pRbpd0))
        bodymode = 1;
    else if ((!model.Given(kB4pRbsbx0) && !model.Given(kB4pRbsby0)) ||
             (!model.Given(kB4pRbdbx0) && !model.Given(kB4pRbdby0)))
        bodymode = 3;
    // A power law evaluated through logarithms: p0 * L^pl * W^pw * nf^pnf, with L and W in
    // micrometres. p0 = 50, pl = 1, L = 2 um and zero for the other exponents give 100. The
    // logarithm needs a positive p0.
    const auto scale = [&](R p0, R pl, R pw, R pnf) {
        return std::exp(std::log(p0) + pl * lnl + pw * lnw + pnf * lnnf);
    };
    const auto parallel = [](R a, R b) { return a * b / (a + b); };
    // With rbodymod 2 the scaled values overwrite the instance's resistances. Modes 1 and 3 leave
    // some of them unset, and the branches below do not read those.
    if (here.rbodymod == 2) {
        if (bodymode == 5) {
            here.rbsb = parallel(scale(model.rbsbx0, model.rbsdbxl, model.rbsdbxw, model.rbsdbxnf),
                                 scale(model.rbsby0, model.rbsdbyl, model.rbsdbyw, model.rbsdbynf));
            here.rbdb = parallel(scale(model.rbdbx0, model.rbsdbxl, model.rbsdbxw, model.rbsdbxnf),
                                 scale(model.rbdby0, model.rbsdbyl, model.rbsdbyw, model.rbsdbynf));
        }
        if (bodymode == 3 || bodymode == 5) {
            here.rbps = scale(model.rbps0, model.rbpsl, model.rbpsw, model.rbpsnf);
            here.rbpd = scale(model.rbpd0, model.rbpdl, model.rbpdw, model.rbpdnf);
        }
        here.rbpb = parallel(scale(model.rbpbx0, model.rbpbxl, model.rbpbxw, model.rbpbxnf),
                             scale(model.rbpby0, model.rbpbyl, model.rbpbyw, model.rbpbynf));
    }
    // A resistance under 1e-3 becomes the fixed 1e3, which also covers zero. The others get gbmin
    // on top, so a very large resistance still leaves a path.
    const auto g = [&](R r) { return r < R(1e-3) ? R(1e3) : model.gbmin + R(1) / r; };
    if (here.rbodymod == 1 || bodymode == 5) {
        here.grbdb = g(here.rbdb);
        here.grbpb = g(here.rbpb);
        here.grbps = g(here.rbps);
        here.grbsb = g(here.rbsb);
        here.grbpd = g(here.rbpd);
    } else if (bodymode == 3) {
        here.grbdb = here.grbsb = model.gbmin;
        here.grbpb = g(here.rbpb);
        here.grbps = g(here.rbps);
        here.grbpd = g(here.rbpd);
    } else {
        // Branches without parameters are fixed: gbmin, nearly open, between the body node and the
        // two junction nodes, and 1e3, nearly a short, between those nodes and the inner bulk.
        here.grbdb = here.grbsb = model.gbmin;
        here.grbps = here.grbpd = R(1e3);
        here.grbpb = g(here.rbpb);
    }
}

// One junction diode's limiting values.
template <class R> struct B4DiodeLimits {
    R xExpBV = 0, vFwd = 0, ivFwd = 0, slpFwd = 0, vRev = 0, ivRev = 0, slpRev = 0;
};

template <class T>
void B4DiodeSide(SolverGlobals<T>& g, const BSIM4model<T>& model, typename T::Real nvtm,
                 typename T::Real isat, typename T::Real bv, typename T::Real xjbv, typename T::Real ijthFwd,
                 typename T::Real ijthRev, const wchar_t* revText, B4DiodeLimits<typename T::Real>& d) {
    using R = typename T::Real;
    // Returning here leaves d as the caller filled it, and fields that a diode model does not
    // compute keep their old values too. The negated test also catches a NaN.
    if (!(isat > R(0))) return;
    const auto xexp = [&] {
        return bv / nvtm > R(kB4ExpThreshold) ? xjbv * R(kB4MinExp) : xjbv * std::exp(-bv / nvtm);
    };
    switch (model.diomod) {
    case 0:
        d.xExpBV = xexp();
        break;
    case 1:
        d.vFwd = static_cast<R>(BSIM4ijthVoltage(static_cast<double>(nvtm), static_cast<double>(ijthFwd),
                                                 static_cast<double>(isat), 0.0));
        d.ivFwd = isat * std::exp(d.vFwd / nvtm);
        break;
    case 2: {
        d.xExpBV = xexp();
        d.vFwd = static_cast<R>(BSIM4ijthVoltage(static_cast<double>(nvtm), static_cast<double>(ijthFwd),
                                                 static_cast<double>(isat), static_cast<double>(d.xExpBV)));
        const R e = std::exp(d.vFwd / nvtm);
        // The current at vFwd and, on the next line, its derivative by voltage: differentiating e
        // - xExpBV / e gives (e + xExpBV / e) / nvtm. A change to one expression needs the
        // matching change to the other.
        d.ivFwd = isat * (e - d.xExpBV / e + d.xExpBV - R(1));
        d.slpFwd = isat * (e + d.xExpBV / e) / nvtm;
        R t2 = ijthRev / isat;
        // A ratio below 1 would make the logarithm's argument negative, so 10 is used and the
        // limit sits at ten times isat.
        if (t2 < R(1)) {
            LogWrite(g, revText);
            t2 = R(10);
        }
        // Inverts the breakdown term, so t1 comes back as t2 - 1: with ijthRev = 5 * isat the
        // logarithm takes 4 / xjbv, t1 is 4 and ivRev is 5 * isat.
        d.vRev = -bv - nvtm * std::log((t2 - R(1)) / xjbv);
        const R t1 = xjbv * std::exp(-(bv + d.vRev) / nvtm);
        d.ivRev = isat * (R(1) + t1);
        d.slpRev = -isat * t1 / nvtm;
        break;
    }
    default:
        break;
    }
}

// Estimates the gate bias left after depletion in the gate, then the threshold, and from both
// iterates the effective oxide thickness. It reads vfb, vth0 and vtfbphi2 of the instance, so
// those must be final. The result goes into the model, where the next instance overwrites it; the
// caller therefore copies it at once.
template <class T>
void B4EffectiveToxp(BSIM4model<T>& model, BSIM4instance<T>& here,
                     const Bsim4TempContext<typename T::Real>& c) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R type = static_cast<R>(model.type);
    const R v = type * model.vddeot;
    R vgsEff = v;
    const R eps = model.epsrgate * R(kB4Eps0);
    if (p.ngate > R(1e18) && p.ngate < R(1e25) && v > here.vfb + p.phi && eps != R(0)) {
        const R t1 = p.ngate * eps * R(1.602176462e-13) / (model.coxe * model.coxe);
        const R t8 = v - (here.vfb + p.phi);
        // t2 solves t2 + t2^2 / (2 * t1) = t8, where the squared term is the drop inside the gate.
        // With t1 = 1 and t8 = 1.5, t2 is 3 / (2 + 1) = 1 and the drop is 0.5. Keeping the root in
        // the denominator avoids subtracting nearly equal numbers when t8 is small.
        const R t2 = R(2) * t8 / (std::sqrt(R(2) * t8 / t1 + R(1)) + R(1));
        const R t7 = R(1.12) - R(0.5) * t2 * t2 / t1 - R(0.05);
        const R t6 = std::sqrt(t7 * t7 + R(0.224));
        vgsEff = v - (R(1.12) - R(0.5) * (t7 + t6));
    }
    const R lt1 = model.factor1 * p.sqrtXdep0;
    const R theta0 = B4BoundedShortChannel(p.dvt1 * p.leff / lt1);
    const R t5 = B4BoundedShortChannel(p.dvt1w * p.weff * p.leff / lt1);
    const R v0 = p.vbi - p.phi;
    R vth = type * here.vth0 + (p.k1ox - p.k1) * p.sqrtPhi * std::sqrt(R(1) + p.lpeb / p.leff) -
            p.dvt0 * theta0 * v0 - p.dvt0w * t5 * v0 + p.k3 * c.toxe * p.phi / (p.weff + p.w0) +
            p.k1ox * (std::sqrt(R(1) + p.lpe0 / p.leff) - R(1)) * p.sqrtPhi +
            (p.kt1 + p.kt1l / p.leff) * (c.temp / c.tnom - R(1));
    const R tmp1 = c.epssub / p.Xdep0;
    here.nstarT = model.vtm / R(kB4Q) * (model.coxe + tmp1 + p.cit);
    const R tmp3 = (p.nfactor * tmp1 + p.cdsc * theta0 + p.cit) / model.coxe;
    // Below -0.5 a rational form takes over. It meets the straight line at 0.5 with the same slope
    // of 1 and tends to 3 / 8, so n stays positive however negative tmp3 becomes.
    const R n = tmp3 >= R(-0.5) ? R(1) + tmp3 : (R(1) + R(3) * tmp3) / (R(3) + R(8) * tmp3);
    if (p.dvtp0 > R(0)) {
        const R vt = model.tempmod == 2 ? model.vtm0 : model.vtm;
        vth -= n * vt * std::log(p.leff / (p.leff + R(2) * p.dvtp0));
    }
    const R x = vgsEff - vth + here.vtfbphi2;
    R toxp = c.toxe;
    // A fixed-point iteration starting from c.toxe. It stops once a step moves by 1e-12 or less,
    // or after five rounds, and the last value is used either way.
    for (int k = 0; k < 5; ++k) {
        const R next = c.toxe - R(3.9) / model.epsrsub * model.ados * R(1.9e-9) /
                                    (R(1) + std::exp(R(0.7) * model.bdos * std::log(x / (R(2e8) * toxp))));
        const bool settled = std::fabs(next - toxp) <= R(1e-12);
        toxp = next;
        if (settled) break;
    }
    model.toxp = toxp;
    model.coxp = R(3.9) * R(kB4Eps0) / toxp;
}

// The load's terms fixed by the geometry and the model's parameters, each with
// the load's operands and order of operations so that the load's values stay
// the same to the bit.
template <class T> void B4LoadTerms(const BSIM4model<T>& model, BSIM4instance<T>& here, typename T::Real isbs,
                                    typename T::Real isbd) {
    using R = typename T::Real;
    // Has to come last in the pass: it reads the tunnelling currents and the njts values at
    // temperature, which are set shortly before the call.
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R leff = p.leff;
    const bool material = model.mtrlmod != 0;
    const R toxe = material ? model.eot : model.toxe;
    const R epsrox = material ? R(3.9) : model.epsrox;
    const R epsgate = material ? model.epsrgate * R(kB4Eps0) : R(kB4EpsSi);
    here.isbs = isbs;
    here.isbd = isbd;
    const R lpe = std::sqrt(R(1) + p.lpe0 / leff);
    here.lpeTerm = p.k1ox * (lpe - R(1)) * p.sqrtPhi;
    here.kt1Size = p.kt1 + p.kt1l / leff;
    here.lpeVb = std::sqrt(R(1) + p.lpeb / leff);
    here.vthNarrowW = toxe * p.phi / (p.weff + p.w0);
    here.polyT1 = R(1e6) * R(1.602176462e-19) * epsgate * p.ngate / (model.coxe * model.coxe);
    here.dvt1L = p.dvt1 * leff;
    here.dvt1wWL = p.dvt1w * p.weff * leff;
    here.coxeOverCdep0 = model.coxe / p.cdep0;
    here.b0Term = p.b0 / (p.weff + p.b1);
    here.fproutL = p.fprout * std::sqrt(leff);
    here.ditsL = R(1) + model.pditsl * leff;
    here.scbeL = p.pscbe1 * p.litl;
    here.scbeLimit = p.pscbe1 * p.litl / R(kB4ExpThreshold);
    here.isubTmp = p.alpha0 + p.alpha1 * leff;
    here.isubScale = here.isubTmp / leff;
    here.beta0Limit = p.beta0 / R(kB4ExpThreshold);
    here.vtmOverQ = model.vtm / R(kB4Q);
    here.invSqrtPhi = R(1) / p.sqrtPhi;
    here.invCoxe = R(1) / model.coxe;
    here.invToxe = R(1) / toxe;
    here.invLeff = R(1) / leff;
    here.invClm = R(1) / (p.pclm * p.litl);
    here.invThetaRout = R(1) / p.thetaRout;
    here.invPdits = R(1) / p.pdits;
    here.invPscbe2 = R(1) / p.pscbe2;
    here.invGidlT0 = R(1) / (material ? model.epsrsub * toxe / epsrox : R(3) * toxe);
    const R vtm = model.vtm;
    // The fallback for k1ox at or below 0 equals the normal expression at k1ox = 0.5, and it keeps
    // a zero k1ox from making the denominator zero.
    here.invCvDenomi = R(1) / (p.k1ox <= R(0) ? R(0.25) * p.moin * vtm : p.moin * vtm * p.k1ox * p.k1ox);
    const R vtm0 = model.vtm0;
    // True when a component carries current or its voltage argument is not bounded; a side's flag
    // is false only when all three of its components fail both tests.
    const auto adds = [&](R isat, R vts, R njts) { return isat != R(0) || !Bsim4TunnellingBounded(vts, vtm0 * njts); };
    here.tunnelsS = adds(here.SjctTempRevSatCur, model.vtss, model.njtsstemp) ||
                    adds(here.SswTempRevSatCur, model.vtssws, model.njtsswstemp) ||
                    adds(here.SswgTempRevSatCur, model.vtsswgs, model.njtsswgstemp);
    here.tunnelsD = adds(here.DjctTempRevSatCur, model.vtsd, model.njtsdtemp) ||
                    adds(here.DswTempRevSatCur, model.vtsswd, model.njtsswdtemp) ||
                    adds(here.DswgTempRevSatCur, model.vtsswgd, model.njtsswgdtemp);
}

} // namespace

// The order of steps matters. Stress, well proximity and delvto settle vth0 and k2, from which
// vtfbphi1, vtfbphi2, vbsc, k2ox and vfbzb are derived. The effective areas and perimeters must
// exist before the junction and tunnelling currents, and those before B4LoadTerms.
template <class T>
void Bsim4InstanceTemp(SolverGlobals<T>& g, BSIM4model<T>& model, BSIM4instance<T>& here,
                       const Bsim4TempContext<typename T::Real>& c) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R type = static_cast<R>(model.type);
    const R nf = here.nf;
    B4Stress(g, model, here);
    if (model.wpemod != 0) B4WellProximity(g, model, here);
    here.vth0 += here.delvto;
    here.vfb = p.vfb + type * here.delvto;
    const R t3 = type * here.vth0 - here.vfb - p.phi;
    here.vtfbphi1 = std::max((model.type == 1 ? R(2) : R(2.5)) * t3, R(0));
    here.vtfbphi2 = std::max(R(4) * t3, R(0));
    here.vbsc = FetBodyBiasLimit(p.k1, here.k2, p.phi, p.vbm);
    here.body.valid = false;
    here.k2ox = here.k2 * c.toxe / model.toxm;
    here.vfbzb = p.vfbzbfactor + type * here.vth0;
    here.cgsoT = p.cgso;
    here.cgdoT = p.cgdo;

    B4BodyNetwork(model, here);

    const R lnew = here.l + model.xl;
    // With rshg = 10, xgw = 0, weffCJ = 3, one finger and a length lnew - xgl of 1, one contact
    // gives 10 and ngcon = 2 gives 2.5: the contact count divides both the path along the gate and
    // the whole quotient.
    const R rg =
        model.rshg * (here.xgw + p.weffCJ / R(3) / here.ngcon) / (here.ngcon * nf * (lnew - model.xgl));
    if (rg > R(0)) {
        here.grgeltd = R(1) / rg;
    } else {
        here.grgeltd = R(1e3);
        if (here.rgatemod != 0) LogWrite(g, L"Warning: The gate conductance reset to 1e3 mho.\n");
    }

    const double dmcg = static_cast<double>(model.dmcg - model.dmcgt), dmci = static_cast<double>(model.dmci);
    const double dmdg = static_cast<double>(model.dmdg - model.dmcgt), wcj = static_cast<double>(p.weffCJ);
    const double nfd = static_cast<double>(nf);
    // BSIM4diffGeometry fills all four slots, but only the requested one is returned. That slot is
    // seeded with the current value, which comes back if geomod is not matched.
    const auto geometry = [&](int which, R current) {
        double v[4] = {0, 0, 0, 0};
        v[which] = static_cast<double>(current);
        BSIM4diffGeometry(g, here.geomod, here.min, &v[0], &v[1], &v[2], &v[3], nfd, wcj, dmcg, dmci, dmdg);
        return static_cast<R>(v[which]);
    };
    // With permod other than 0 the given perimeter is taken to include the gate edge, so weffCJ is
    // removed once per finger.
    if (here.Has(kB4GivenPs))
        here.Pseff = model.permod == 0 ? here.ps : here.ps - p.weffCJ * nf;
    else
        here.Pseff = geometry(0, here.Pseff);
    if (here.Has(kB4GivenPd))
        here.Pdeff = model.permod == 0 ? here.pd : here.pd - p.weffCJ * nf;
    else
        here.Pdeff = geometry(1, here.Pdeff);
    here.Aseff = here.Has(kB4GivenAs) ? here.as : geometry(2, here.Aseff);
    here.Adeff = here.Has(kB4GivenAd) ? here.ad : geometry(3, here.Adeff);

    // Yields 0 without an internal node. Otherwise given squares come first, then the layout
    // formula; if neither leaves a positive resistance, 1e3 is returned with a warning, so that
    // the internal node stays tied to the outer one.
    const auto series = [&](bool internal, bool given, R squares, int side, const wchar_t* text) {
        if (!internal) return R(0);
        R r = 0;
        if (given) {
            r = model.rsh * squares;
        } else if (here.rgeomod >= 1) {
            double rr = 0;
            BSIM4RdseffGeo(g, here.geomod, here.rgeomod, here.min, side, &rr, nfd, wcj,
                           static_cast<double>(model.rsh), dmcg, dmci, dmdg);
            r = static_cast<R>(rr);
        }
        if (r > R(0)) return R(1) / r;
        LogWrite(g, text);
        return R(1e3);
    };
    here.sourceConductance = series(here.Node(kB4NodeSP) != here.Node(kB4NodeS), here.Has(kB4GivenNrs),
                                    here.nrs, 1, L"Warning: Source conductance reset to 1e3 mho.\n");
    here.drainConductance = series(here.Node(kB4NodeDP) != here.Node(kB4NodeD), here.Has(kB4GivenNrd),
                                   here.nrd, 0, L"Warning: Drain conductance reset to 1e3 mho.\n");

    const R nvtms = model.vtm * model.njs;
    // When area and perimeter are both zero or less the current becomes 1e-14, without the
    // gate-edge part, which keeps isat positive for the diode limits.
    const R isbs = here.Aseff <= R(0) && here.Pseff <= R(0)
                       ? R(1e-14)
                       : here.Aseff * model.SjctTempSatCurDensity +
                             here.Pseff * model.SjctSidewallTempSatCurDensity +
                             p.weffCJ * nf * model.SjctGateSidewallTempSatCurDensity;
    B4DiodeLimits<R> s{here.XExpBVS, here.vjsmFwd,  here.IVjsmFwd, here.SslpFwd,
                       here.vjsmRev, here.IVjsmRev, here.SslpRev};
    B4DiodeSide(g, model, nvtms, isbs, model.bvs, model.xjbvs, model.ijthsfwd, model.ijthsrev,
                L"Warning: ijthsrev too small and set to 10 times IsbSat.\n", s);
    here.XExpBVS = s.xExpBV;
    here.vjsmFwd = s.vFwd;
    here.IVjsmFwd = s.ivFwd;
    here.SslpFwd = s.slpFwd;
    here.vjsmRev = s.vRev;
    here.IVjsmRev = s.ivRev;
    here.SslpRev = s.slpRev;
    const R nvtmd = model.vtm * model.njd;
    const R isbd = here.Adeff <= R(0) && here.Pdeff <= R(0)
                       ? R(1e-14)
                       : here.Adeff * model.DjctTempSatCurDensity +
                             here.Pdeff * model.DjctSidewallTempSatCurDensity +
                             p.weffCJ * nf * model.DjctGateSidewallTempSatCurDensity;
    B4DiodeLimits<R> d{here.XExpBVD, here.vjdmFwd,  here.IVjdmFwd, here.DslpFwd,
                       here.vjdmRev, here.IVjdmRev, here.DslpRev};
    B4DiodeSide(g, model, nvtmd, isbd, model.bvd, model.xjbvd, model.ijthdfwd, model.ijthdrev,
                L"Warning: ijthdrev too small and set to 10 times IdbSat.\n", d);
    here.XExpBVD = d.xExpBV;
    here.vjdmFwd = d.vFwd;
    here.IVjdmFwd = d.ivFwd;
    here.DslpFwd = d.slpFwd;
    here.vjdmRev = d.vRev;
    here.IVjdmRev = d.ivRev;
    here.DslpRev = d.slpRev;

    const R t0 = c.tRatio - R(1);
    // These go into the shared model but depend on model values and the temperature alone, so
    // every instance writes the same numbers.
    model.njtsstemp = model.njts * (R(1) + model.tnjts * t0);
    model.njtsswstemp = model.njtssw * (R(1) + model.tnjtssw * t0);
    model.njtsswgstemp = model.njtsswg * (R(1) + model.tnjtsswg * t0);
    model.njtsdtemp = model.njtsd * (R(1) + model.tnjtsd * t0);
    model.njtsswdtemp = model.njtsswd * (R(1) + model.tnjtsswd * t0);
    model.njtsswgdtemp = model.njtsswgd * (R(1) + model.tnjtsswgd * t0);
    // At the nominal temperature t0 is 0, B4Dexp returns 1 and each current is the plain product
    // of its coefficient and its size.
    const R t7 = model.Eg0 / model.vtm * t0;
    here.SjctTempRevSatCur = B4Dexp(model.xtss * t7) * here.Aseff * model.jtss;
    here.DjctTempRevSatCur = B4Dexp(model.xtsd * t7) * here.Adeff * model.jtsd;
    here.SswTempRevSatCur = B4Dexp(model.xtssws * t7) * here.Pseff * model.jtssws;
    here.DswTempRevSatCur = B4Dexp(model.xtsswd * t7) * here.Pdeff * model.jtsswd;
    here.SswgTempRevSatCur = B4Dexp(model.xtsswgs * t7) * p.weffCJ * nf * model.jtsswgs;
    here.DswgTempRevSatCur = B4Dexp(model.xtsswgd * t7) * p.weffCJ * nf * model.jtsswgd;

    if (model.mtrlmod != 0) B4EffectiveToxp(model, here, c);
    here.toxp = model.toxp;
    here.coxp = model.coxp;
    here.invTcenScale = R(1) / (R(2e8) * here.toxp);
    B4LoadTerms(model, here, isbs, isbd);
}

#define TARVEX_BSIM4_INSTANCE_TEMP(T)                                                                        \
    template void Bsim4InstanceTemp<T>(SolverGlobals<T>&, BSIM4model<T>&, BSIM4instance<T>&,                 \
                                       const Bsim4TempContext<typename T::Real>&);
TARVEX_BSIM4_INSTANCE_TEMP(solver_traits::Binary64T)
TARVEX_BSIM4_INSTANCE_TEMP(solver_traits::Binary80T)
#undef TARVEX_BSIM4_INSTANCE_TEMP

} // namespace tarvex
