// The BSIM4 parameter check of one instance, its model and its size-dependent
// set: fatal findings that make the equations unusable (always), warnings
// about values outside their useful range (with paramchk 1) and about the
// well-proximity parameters (with wpemod 1). Some warnings repair the value
// they report, in the record that holds it. Every finding is one line of the
// run log; the answer tells whether one was fatal.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/devices/scaffold/fet_param_check.h"

#include <cmath>
#include <utility>

namespace tarvex {

// Walks one instance, its model and the size-dependent set it points to from top to bottom,
// sending each finding through the collector c, which keeps the fatal verdict for the caller. A
// fatal finding does not end the walk, so one run lists the other problems too. The first part
// runs on every call; the two early returns cut off the recommendations and then the
// well-proximity tests. The temperature pass must have filled the records before, because derived
// values such as leff, phi and rds0 are judged here. Repairs write into those records, so later
// tests and later evaluations see the corrected numbers.
template <class T>
void BSIM4checkModel(FetParamCheck& c, BSIM4model<T>& model, BSIM4instance<T>& here, double temp) {
    using R = typename T::Real;
    // The set must already be attached to the instance, as the pointer is followed without a test.
    // It is a reference, not a copy: a repair made through p reaches every instance that points to
    // the same set.
    bsim4SizeDependParam<T>& p = *here.pParam;
    c.Version(
        kBsim4Version, model.version,
        L"Warning: Tarvex uses BSIM4 version {:s}. Your model specified an unrecognized version number: "
        L"{:s}\n");
    // Both selections stay as they are; the conflict is only reported.
    if ((here.rgatemod == 2 || here.rgatemod == 3) && (here.trnqsmod == 1 || here.acnqsmod == 1))
        c.Line(L"Warning: You've selected both Rg and charge deficit NQS; select one only.\n");
    c.Fail(model.toxe <= R(0), L"Fatal: Toxe = {:g} is not positive.\n", model.toxe);
    c.Fail(model.toxp <= R(0), L"Fatal: Toxp = {:g} is not positive.\n", model.toxp);
    c.Fail(model.eot <= R(0), L"Fatal: EOT = {:g} is not positive.\n", model.eot);
    c.Fail(model.epsrgate < R(0), L"Fatal: Epsrgate = {:g} is not positive.\n", model.epsrgate);
    c.Fail(model.epsrsub < R(0), L"Fatal: Epsrsub = {:g} is not positive.\n", model.epsrsub);
    c.Fail(model.easub < R(0), L"Fatal: Easub = {:g} is not positive.\n", model.easub);
    c.Fail(model.ni0sub <= R(0), L"Fatal: Ni0sub = {:g} is not positive.\n", model.ni0sub);
    c.Fail(model.toxm <= R(0), L"Fatal: Toxm = {:g} is not positive.\n", model.toxm);
    c.Fail(model.toxref <= R(0), L"Fatal: Toxref = {:g} is not positive.\n", model.toxref);
    // The bound is relative to the effective length: with leff 1e-7, an lpe0 of -1.2e-7 is fatal
    // while -0.5e-7 passes.
    c.Fail(p.lpe0 < -p.leff, L"Fatal: Lpe0 = {:g} is less than -Leff.\n", p.lpe0);
    // The noise length is leff less lintnoi at both ends, hence the factor one half. With leff
    // 1e-7 the limit is 5e-8; a lintnoi of 6e-8 would leave -2e-8.
    c.Fail(model.lintnoi > R(0.5) * p.leff,
           L"Fatal: Lintnoi = {:g} is too large - Leff for noise is negative.\n", model.lintnoi);
    c.Fail(p.lpeb < -p.leff, L"Fatal: Lpeb = {:g} is less than -Leff.\n", p.lpeb);
    c.Fail(p.ndep <= R(0), L"Fatal: Ndep = {:g} is not positive.\n", p.ndep);
    // Phi is derived, so a second line shows the two inputs the user can correct. The doping is
    // narrowed to double, the same type the temperature has as second value further down.
    if (p.phi <= R(0)) {
        c.Fail(true, L"Fatal: Phi = {:g} is not positive. Please check Phin and Ndep\n", p.phi);
        c.Values(L"       Phin = {:g}  Ndep = {:g} \n", p.phin, static_cast<double>(p.ndep));
    }
    FetCheckChannel(c, p, here.u0temp, here.vsattemp);
    c.Fail(here.nf < R(1), L"Fatal: Number of finger = {:g} is smaller than one.\n", here.nf);
    // Stress parameters matter only when the layout distances are given: sa and sb positive and,
    // with more than one finger, the finger spacing sd as well. For example, nf 4 with sa and sb
    // 2e-7 but sd 0 gives false, so the reference distances are not judged. The flag is used again
    // for the LOD warnings below.
    const bool stress =
        here.sa > R(0) && here.sb > R(0) && (here.nf == R(1) || (here.nf > R(1) && here.sd > R(0)));
    if (stress) {
        c.Fail(model.saref <= R(0), L"Fatal: SAref = {:g} is not positive.\n", model.saref);
        c.Fail(model.sbref <= R(0), L"Fatal: SBref = {:g} is not positive.\n", model.sbref);
    }
    c.FailText(here.l + model.xl <= model.xgl,
               L"Fatal: The parameter Xgl must be smaller than Ldrawn + XL.\n");
    // This test has to come before the reset below, which would hide the bad value. An ngcon of 0
    // gives both the fatal line and the warning; an ngcon of 3 gives the warning alone and
    // continues as 1.
    c.FailText(here.ngcon < R(1), L"Fatal: The parameter ngcon cannot be smaller than one.\n");
    if (here.ngcon != R(1) && here.ngcon != R(2)) {
        here.ngcon = R(1);
        c.Line(L"Warning: Ngcon must be equal to one or two; reset to 1.\n");
    }
    // Reported whatever paramchk says, and the value is left unchanged.
    if (model.gbmin < R(1e-20)) c.Value(L"Warning: Gbmin = {:g} is too small.\n", model.gbmin);
    c.Fail(p.fprout < R(0), L"Fatal: fprout = {:g} is negative.\n", p.fprout);
    c.Fail(p.pdits < R(0), L"Fatal: pdits = {:g} is negative.\n", p.pdits);
    c.Fail(model.pditsl < R(0), L"Fatal: pditsl = {:g} is negative.\n", model.pditsl);
    // The gate tunnelling parameters are judged only when their selector is on, so a model that
    // leaves the current out is not rejected for values it does not need.
    if (model.igbmod != 0) {
        c.Fail(p.nigbinv <= R(0), L"Fatal: nigbinv = {:g} is non-positive.\n", p.nigbinv);
        c.Fail(p.nigbacc <= R(0), L"Fatal: nigbacc = {:g} is non-positive.\n", p.nigbacc);
    }
    if (model.igcmod != 0) {
        c.Fail(p.nigc <= R(0), L"Fatal: nigc = {:g} is non-positive.\n", p.nigc);
        c.Fail(p.poxedge <= R(0), L"Fatal: poxedge = {:g} is non-positive.\n", p.poxedge);
        c.Fail(p.pigcd <= R(0), L"Fatal: pigcd = {:g} is non-positive.\n", p.pigcd);
    }
    c.Fail(p.clc < R(0), L"Fatal: Clc = {:g} is negative.\n", p.clc);
    // This repair does not depend on paramchk. The line is logged before the assignment so that it
    // shows the user's value: 0.01 is reported as 0.01 and then becomes 0.02, while exactly 0.02
    // passes silently.
    if (p.ckappas < R(0.02)) {
        c.Value(L"Warning: ckappas = {:g} is too small. Set to 0.02\n", p.ckappas);
        p.ckappas = R(0.02);
    }
    if (p.ckappad < R(0.02)) {
        c.Value(L"Warning: ckappad = {:g} is too small. Set to 0.02\n", p.ckappad);
        p.ckappad = R(0.02);
    }
    c.Fail(model.vtss < R(0), L"Fatal: Vtss = {:g} is negative.\n", model.vtss);
    c.Fail(model.vtsd < R(0), L"Fatal: Vtsd = {:g} is negative.\n", model.vtsd);
    c.Fail(model.vtssws < R(0), L"Fatal: Vtssws = {:g} is negative.\n", model.vtssws);
    c.Fail(model.vtsswd < R(0), L"Fatal: Vtsswd = {:g} is negative.\n", model.vtsswd);
    c.Fail(model.vtsswgs < R(0), L"Fatal: Vtsswgs = {:g} is negative.\n", model.vtsswgs);
    c.Fail(model.vtsswgd < R(0), L"Fatal: Vtsswgd = {:g} is negative.\n", model.vtsswgd);

    // Any paramchk other than 1 ends the check here, so the repairs below are skipped as well and
    // such a model is evaluated with the values as given.
    if (model.paramchk != 1) return;

    // The trigger lies below the recommended value, so a length of 5e-9 draws no warning although
    // the text advises 1e-8.
    c.Warn(p.leff <= R(1e-9), L"Warning: Leff = {:g} <= 1e-9. Recommended Leff >= 1e-8\n", p.leff);
    c.Warn(p.leffCV <= R(1e-9), L"Warning: Leff for CV = {:g} <= 1e-9. Recommended LeffCV >=1e-8\n",
           p.leffCV);
    c.Warn(p.weff <= R(1e-9), L"Warning: Weff = {:g} <= 1e-9. Recommended Weff >=1e-7\n", p.weff);
    c.Warn(p.weffCV <= R(1e-9), L"Warning: Weff for CV = {:g} <= 1e-9. Recommended WeffCV >= 1e-7\n",
           p.weffCV);
    // Thicknesses are in metres: 1e-10 is the one angstrom named in the text.
    c.Warn(model.toxe < R(1e-10), L"Warning: Toxe = {:g} is less than 1A. Recommended Toxe >= 5A\n",
           model.toxe);
    c.Warn(model.toxp < R(1e-10), L"Warning: Toxp = {:g} is less than 1A. Recommended Toxp >= 5A\n",
           model.toxp);
    c.Warn(model.toxm < R(1e-10), L"Warning: Toxm = {:g} is less than 1A. Recommended Toxm >= 5A\n",
           model.toxm);
    c.Range(p.ndep, R(1e12), R(1e21), L"Warning: Ndep = {:g} may be too small.\n",
            L"Warning: Ndep = {:g} may be too large.\n");
    FetWarnChannel(c, p, here.eta0, R(1e-8));
    // The upper repair touches two fields, A2 and A1, which is why the whole set is passed instead
    // of a single value.
    FetRepairA2(c, p, L"Warning: A2 = {:g} is too small. Set to 0.01.\n",
                L"Warning: A2 = {:g} is larger than 1.  Setting A2 1 and A1 to 0.\n");
    c.Repair(p.prwg, p.prwg < R(0), L"Warning: Prwg = {:g} was negative. Setting to zero.\n", R(0));
    // A negative rdsw clears the derived rds0 too. This must precede the rds0 test: with rdsw -50
    // and rds0 -40 only the rdsw line appears, and the next test is left to catch an rds0 that is
    // negative by itself.
    if (p.rdsw < R(0)) {
        c.Value(L"Warning: Rdsw = {:g} was negative. Setting to zero.\n", p.rdsw);
        p.rdsw = R(0);
        p.rds0 = R(0);
    }
    c.Repair(p.rds0, p.rds0 < R(0),
             L"Warning: Rds at current temperature = {:g} was negative. Setting to zero.\n", R(0));
    c.Repair(p.rdswmin, p.rdswmin < R(0),
             L"Warning: Rdswmin at current temperature = {:g} was negative. Setting to zero.\n", R(0));
    c.Warn(p.pscbe2 <= R(0), L"Warning: Pscbe2 = {:g} is not positive.\n", p.pscbe2);
    c.Warn(p.vsattemp < R(1e3), L"Warning: Vsat at current temperature = {:g} may be too small.\n",
           p.vsattemp);
    if (model.Given(kB4pLambda) && p.lambda > R(0))
        c.Warn(p.lambda > R(1e-9), L"Warning: Lambda = {:g} may be too large.\n", p.lambda);
    // The back-scattering values are judged only when the user gave a positive vtl.
    if (model.Given(kB4pVtl) && p.vtl > R(0)) {
        c.Warn(p.vtl < R(6e4), L"Warning: Thermal velocity vtl = {:g} may be too small.\n", p.vtl);
        c.Repair(p.xn, p.xn < R(3),
                 L"Warning: back scattering coeff xn = {:g} was too small.  Setting to 3.\n", R(3));
        // The message shows the model's lc, but the zero goes into the set's effective value;
        // model.lc keeps what the user wrote.
        if (model.lc < R(0)) {
            c.Value(L"Warning: back scattering coeff lc = {:g} was negative.  Setting to 0.\n", model.lc);
            p.lcEff = R(0);
        }
    }
    c.Warn(p.pdiblc1 < R(0), L"Warning: Pdibl1 = {:g} is negative.\n", p.pdiblc1);
    c.Warn(p.pdiblc2 < R(0), L"Warning: Pdibl2 = {:g} is negative.\n", p.pdiblc2);
    if (stress) {
        c.Warn(model.lodk2 <= R(0), L"Warning: LODK2 = {:g} is not positive.\n", model.lodk2);
        c.Warn(model.lodeta0 <= R(0), L"Warning: LODETA0 = {:g} is not positive.\n", model.lodeta0);
    }
    if (here.rgatemod == 1 && model.rshg <= R(0))
        c.Line(L"Warning: rshg should be positive for rgateMod = 1.\n");
    // Only the first problem is named: with rshg and xrcrg1 both zero, the xrcrg1 line appears
    // once rshg has been corrected.
    if (here.rgatemod == 2) {
        if (model.rshg <= R(0))
            c.Line(L"Warning: rshg <= 0. for rgateMod = 2.\n");
        else if (p.xrcrg1 <= R(0))
            c.Line(L"Warning: xrcrg1 <= 0. for rgateMod = 2.\n");
    }
    if (here.rgatemod == 3) {
        if (model.rshg <= R(0))
            c.Line(L"Warning: rshg should be positive for rgateMod = 3.\n");
        else if (p.xrcrg1 <= R(0))
            c.Line(L"Warning: xrcrg1 should be positive for rgateMod = 3.\n");
    }
    // The two limits exclude each other, so at most one line appears; 5 and 25 themselves are
    // accepted.
    c.Warn(p.moin < R(5), L"Warning: Moin = {:g} is too small.\n", p.moin);
    c.Warn(p.moin > R(25), L"Warning: Moin = {:g} is too large.\n", p.moin);
    if (model.capmod == 2) {
        c.Warn(p.acde < R(0.1), L"Warning:  Acde = {:g} is too small.\n", p.acde);
        c.Warn(p.acde > R(1.6), L"Warning:  Acde = {:g} is too large.\n", p.acde);
    }
    // These repairs change the model record itself, so another instance of the same model finds
    // zero here and does not repeat the line.
    c.Repair(model.cgdo, model.cgdo < R(0), L"Warning: cgdo = {:g} was negative. Setting to zero.\n", R(0));
    c.Repair(model.cgso, model.cgso < R(0), L"Warning: cgso = {:g} was negative. Setting to zero.\n", R(0));
    c.Repair(model.cgbo, model.cgbo < R(0), L"Warning: cgbo = {:g} was negative. Setting to zero.\n", R(0));
    if (model.tnoimod == 1) {
        c.Repair(model.tnoia, model.tnoia < R(0), L"Warning: tnoia = {:g} was negative. Setting to zero.\n",
                 R(0));
        c.Repair(model.tnoib, model.tnoib < R(0), L"Warning: tnoib = {:g} was negative. Setting to zero.\n",
                 R(0));
        c.Repair(model.rnoia, model.rnoia < R(0), L"Warning: rnoia = {:g} was negative. Setting to zero.\n",
                 R(0));
        c.Repair(model.rnoib, model.rnoib < R(0), L"Warning: rnoib = {:g} was negative. Setting to zero.\n",
                 R(0));
    }
    c.Warn(model.njs < R(0), L"Warning: Njs = {:g} is negative.\n", model.njs);
    c.Warn(model.njd < R(0), L"Warning: Njd = {:g} is negative.\n", model.njd);
    // Adds the circuit temperature to the line, since these coefficients are temperature-adjusted
    // and may be negative at one temperature and not at another.
    const auto atTemp = [&](bool bad, const wchar_t* format, R v) {
        if (bad) c.Values(format, v, temp);
    };
    atTemp(model.njtsstemp < R(0), L"Warning: Njts = {:g} is negative at temperature = {:g}.\n",
           model.njtsstemp);
    atTemp(model.njtsswstemp < R(0), L"Warning: Njtssw = {:g} is negative at temperature = {:g}.\n",
           model.njtsswstemp);
    atTemp(model.njtsswgstemp < R(0), L"Warning: Njtsswg = {:g} is negative at temperature = {:g}.\n",
           model.njtsswgstemp);
    // The drain-side coefficients are reported only if the model gave them explicitly, unlike the
    // three above.
    atTemp(model.Given(kB4pNjtsd) && model.njtsdtemp < R(0),
           L"Warning: Njtsd = {:g} is negative at temperature = {:g}.\n", model.njtsdtemp);
    atTemp(model.Given(kB4pNjtsswd) && model.njtsswdtemp < R(0),
           L"Warning: Njtsswd = {:g} is negative at temperature = {:g}.\n", model.njtsswdtemp);
    atTemp(model.Given(kB4pNjtsswgd) && model.njtsswgdtemp < R(0),
           L"Warning: Njtsswgd = {:g} is negative at temperature = {:g}.\n", model.njtsswgdtemp);
    c.Repair(model.ntnoi, model.ntnoi < R(0), L"Warning: ntnoi = {:g} was negative. Setting to zero.\n",
             R(0));
    // The junctions' grading coefficients are held below one.
    for (const auto& [field, text] : {
             // The charge of a graded junction is divided by one minus the coefficient, so a value
             // of one would divide by zero; the cap keeps that divisor at 0.01 or more. A
             // coefficient of 1.2 becomes 0.99. Each entry carries a pointer so that the repair
             // reaches the model's own field.
             std::pair{&model.mjs, L"Warning: MJS = {:g} was too big. Setting to 0.99.\n"},
             std::pair{&model.mjsws, L"Warning: MJSWS = {:g} was too big. Setting to 0.99.\n"},
             std::pair{&model.mjswgs, L"Warning: MJSWGS = {:g} was too big. Setting to 0.99.\n"},
             std::pair{&model.mjd, L"Warning: MJD = {:g} was too big. Setting to 0.99.\n"},
             std::pair{&model.mjswd, L"Warning: MJSWD = {:g} was too big. Setting to 0.99.\n"},
             std::pair{&model.mjswgd, L"Warning: MJSWGD = {:g} was too big. Setting to 0.99.\n"},
         })
        c.Repair(*field, *field >= R(0.99), text, R(0.99));

    // Reached only with paramchk 1, so the well-proximity repairs need both switches.
    if (model.wpemod != 1) return;
    // The reference distance must be strictly positive, so zero is replaced as well; the instance
    // values below may be zero.
    c.Repair(model.scref, model.scref <= R(0), L"Warning: SCREF = {:g} was not positive. Setting to 1e-6.\n",
             R(1e-6));
    c.Repair(here.sca, here.sca < R(0), L"Warning: SCA = {:g} was negative. Setting to 0.\n", R(0));
    c.Repair(here.scb, here.scb < R(0), L"Warning: SCB = {:g} was negative. Setting to 0.\n", R(0));
    c.Repair(here.scc, here.scc < R(0), L"Warning: SCC = {:g} was negative. Setting to 0.\n", R(0));
    c.Repair(here.sc, here.sc < R(0), L"Warning: SC = {:g} was negative. Setting to 0.\n", R(0));
}

// The header only declares the template, so the solver types that other sources link against are
// instantiated here. A further solver type needs its own line.
#define TARVEX_BSIM4_CHECK(T)                                                                                \
    template void BSIM4checkModel<T>(FetParamCheck&, BSIM4model<T>&, BSIM4instance<T>&, double);
TARVEX_BSIM4_CHECK(solver_traits::Binary64T)
TARVEX_BSIM4_CHECK(solver_traits::Binary80T)
#undef TARVEX_BSIM4_CHECK

} // namespace tarvex
