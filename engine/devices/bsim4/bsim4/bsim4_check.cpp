// The BSIM4 parameter check of one instance, its model and its size-dependent
// set: fatal findings that make the equations unusable (always), warnings
// about values outside their useful range (with paramchk 1) and about the
// well-proximity parameters (with wpemod 1). Some warnings repair the value
// they report, in the record that holds it. Every finding is one line of the
// run log; the answer tells whether one was fatal.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/devices/registry/bsim_version_check.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

template <class T>
bool BSIM4checkModel(BSIM4model<T>& model, BSIM4instance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    bsim4SizeDependParam<T>& p = *here.pParam;
    bool fatal = false;
    const auto line = [&](const wchar_t* text) { LogWrite(g, text); };
    const auto value = [&](const wchar_t* format, R v) {
        LogWrite(g, FormatWide(format, static_cast<double>(v)));
    };
    const auto fail = [&](bool bad, const wchar_t* format, R v) {
        if (!bad) return;
        value(format, v);
        fatal = true;
    };
    const auto failText = [&](bool bad, const wchar_t* text) {
        if (!bad) return;
        line(text);
        fatal = true;
    };

    if (!BSIMversionCheck(kBsim4Version, model.version))
        LogWrite(g,
                 FormatWide(L"Warning: Tarvex uses BSIM4 version {:s}. Your model specified an unrecognized "
                            L"version number: {:s}\n",
                            std::wstring(kBsim4Version), model.version));
    if ((here.rgatemod == 2 || here.rgatemod == 3) && (here.trnqsmod == 1 || here.acnqsmod == 1))
        line(L"Warning: You've selected both Rg and charge deficit NQS; select one only.\n");
    fail(model.toxe <= R(0), L"Fatal: Toxe = {:g} is not positive.\n", model.toxe);
    fail(model.toxp <= R(0), L"Fatal: Toxp = {:g} is not positive.\n", model.toxp);
    fail(model.eot <= R(0), L"Fatal: EOT = {:g} is not positive.\n", model.eot);
    fail(model.epsrgate < R(0), L"Fatal: Epsrgate = {:g} is not positive.\n", model.epsrgate);
    fail(model.epsrsub < R(0), L"Fatal: Epsrsub = {:g} is not positive.\n", model.epsrsub);
    fail(model.easub < R(0), L"Fatal: Easub = {:g} is not positive.\n", model.easub);
    fail(model.ni0sub <= R(0), L"Fatal: Ni0sub = {:g} is not positive.\n", model.ni0sub);
    fail(model.toxm <= R(0), L"Fatal: Toxm = {:g} is not positive.\n", model.toxm);
    fail(model.toxref <= R(0), L"Fatal: Toxref = {:g} is not positive.\n", model.toxref);
    fail(p.lpe0 < -p.leff, L"Fatal: Lpe0 = {:g} is less than -Leff.\n", p.lpe0);
    fail(model.lintnoi > R(0.5) * p.leff,
         L"Fatal: Lintnoi = {:g} is too large - Leff for noise is negative.\n", model.lintnoi);
    fail(p.lpeb < -p.leff, L"Fatal: Lpeb = {:g} is less than -Leff.\n", p.lpeb);
    fail(p.ndep <= R(0), L"Fatal: Ndep = {:g} is not positive.\n", p.ndep);
    if (p.phi <= R(0)) {
        LogWrite(g, FormatWide(L"Fatal: Phi = {:g} is not positive. Please check Phin and Ndep\n",
                               static_cast<double>(p.phi)));
        LogWrite(g, FormatWide(L"       Phin = {:g}  Ndep = {:g} \n", static_cast<double>(p.phin),
                               static_cast<double>(p.ndep)));
        fatal = true;
    }
    fail(p.nsub <= R(0), L"Fatal: Nsub = {:g} is not positive.\n", p.nsub);
    fail(p.ngate < R(0), L"Fatal: Ngate = {:g} is not positive.\n", p.ngate);
    fail(p.ngate > R(1e25), L"Fatal: Ngate = {:g} is too high.\n", p.ngate);
    fail(p.xj <= R(0), L"Fatal: Xj = {:g} is not positive.\n", p.xj);
    fail(p.dvt1 < R(0), L"Fatal: Dvt1 = {:g} is negative.\n", p.dvt1);
    fail(p.dvt1w < R(0), L"Fatal: Dvt1w = {:g} is negative.\n", p.dvt1w);
    failText(p.w0 == -p.weff, L"Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n");
    fail(p.dsub < R(0), L"Fatal: Dsub = {:g} is negative.\n", p.dsub);
    failText(p.b1 == -p.weff, L"Fatal: (B1 + Weff) = 0 causing divided-by-zero.\n");
    fail(here.u0temp <= R(0), L"Fatal: u0 at current temperature = {:g} is not positive.\n", here.u0temp);
    fail(p.delta < R(0), L"Fatal: Delta = {:g} is less than zero.\n", p.delta);
    fail(here.vsattemp <= R(0), L"Fatal: Vsat at current temperature = {:g} is not positive.\n",
         here.vsattemp);
    fail(p.pclm <= R(0), L"Fatal: Pclm = {:g} is not positive.\n", p.pclm);
    fail(p.drout < R(0), L"Fatal: Drout = {:g} is negative.\n", p.drout);
    fail(here.nf < R(1), L"Fatal: Number of finger = {:g} is smaller than one.\n", here.nf);
    const bool stress =
        here.sa > R(0) && here.sb > R(0) && (here.nf == R(1) || (here.nf > R(1) && here.sd > R(0)));
    if (stress) {
        fail(model.saref <= R(0), L"Fatal: SAref = {:g} is not positive.\n", model.saref);
        fail(model.sbref <= R(0), L"Fatal: SBref = {:g} is not positive.\n", model.sbref);
    }
    failText(here.l + model.xl <= model.xgl, L"Fatal: The parameter Xgl must be smaller than Ldrawn + XL.\n");
    failText(here.ngcon < R(1), L"Fatal: The parameter ngcon cannot be smaller than one.\n");
    if (here.ngcon != R(1) && here.ngcon != R(2)) {
        here.ngcon = R(1);
        line(L"Warning: Ngcon must be equal to one or two; reset to 1.\n");
    }
    if (model.gbmin < R(1e-20)) value(L"Warning: Gbmin = {:g} is too small.\n", model.gbmin);
    fail(p.fprout < R(0), L"Fatal: fprout = {:g} is negative.\n", p.fprout);
    fail(p.pdits < R(0), L"Fatal: pdits = {:g} is negative.\n", p.pdits);
    fail(model.pditsl < R(0), L"Fatal: pditsl = {:g} is negative.\n", model.pditsl);
    if (model.igbmod != 0) {
        fail(p.nigbinv <= R(0), L"Fatal: nigbinv = {:g} is non-positive.\n", p.nigbinv);
        fail(p.nigbacc <= R(0), L"Fatal: nigbacc = {:g} is non-positive.\n", p.nigbacc);
    }
    if (model.igcmod != 0) {
        fail(p.nigc <= R(0), L"Fatal: nigc = {:g} is non-positive.\n", p.nigc);
        fail(p.poxedge <= R(0), L"Fatal: poxedge = {:g} is non-positive.\n", p.poxedge);
        fail(p.pigcd <= R(0), L"Fatal: pigcd = {:g} is non-positive.\n", p.pigcd);
    }
    fail(p.clc < R(0), L"Fatal: Clc = {:g} is negative.\n", p.clc);
    if (p.ckappas < R(0.02)) {
        value(L"Warning: ckappas = {:g} is too small. Set to 0.02\n", p.ckappas);
        p.ckappas = R(0.02);
    }
    if (p.ckappad < R(0.02)) {
        value(L"Warning: ckappad = {:g} is too small. Set to 0.02\n", p.ckappad);
        p.ckappad = R(0.02);
    }
    fail(model.vtss < R(0), L"Fatal: Vtss = {:g} is negative.\n", model.vtss);
    fail(model.vtsd < R(0), L"Fatal: Vtsd = {:g} is negative.\n", model.vtsd);
    fail(model.vtssws < R(0), L"Fatal: Vtssws = {:g} is negative.\n", model.vtssws);
    fail(model.vtsswd < R(0), L"Fatal: Vtsswd = {:g} is negative.\n", model.vtsswd);
    fail(model.vtsswgs < R(0), L"Fatal: Vtsswgs = {:g} is negative.\n", model.vtsswgs);
    fail(model.vtsswgd < R(0), L"Fatal: Vtsswgd = {:g} is negative.\n", model.vtsswgd);

    if (model.paramchk != 1) return fatal;

    const auto warn = [&](bool bad, const wchar_t* format, R v) {
        if (bad) value(format, v);
    };
    const auto repair = [&](R& field, bool bad, const wchar_t* format, R to) {
        if (!bad) return;
        value(format, field);
        field = to;
    };
    warn(p.leff <= R(1e-9), L"Warning: Leff = {:g} <= 1e-9. Recommended Leff >= 1e-8\n", p.leff);
    warn(p.leffCV <= R(1e-9), L"Warning: Leff for CV = {:g} <= 1e-9. Recommended LeffCV >=1e-8\n", p.leffCV);
    warn(p.weff <= R(1e-9), L"Warning: Weff = {:g} <= 1e-9. Recommended Weff >=1e-7\n", p.weff);
    warn(p.weffCV <= R(1e-9), L"Warning: Weff for CV = {:g} <= 1e-9. Recommended WeffCV >= 1e-7\n", p.weffCV);
    warn(model.toxe < R(1e-10), L"Warning: Toxe = {:g} is less than 1A. Recommended Toxe >= 5A\n",
         model.toxe);
    warn(model.toxp < R(1e-10), L"Warning: Toxp = {:g} is less than 1A. Recommended Toxp >= 5A\n",
         model.toxp);
    warn(model.toxm < R(1e-10), L"Warning: Toxm = {:g} is less than 1A. Recommended Toxm >= 5A\n",
         model.toxm);
    if (p.ndep <= R(1e12))
        value(L"Warning: Ndep = {:g} may be too small.\n", p.ndep);
    else if (p.ndep >= R(1e21))
        value(L"Warning: Ndep = {:g} may be too large.\n", p.ndep);
    if (p.nsub <= R(1e14))
        value(L"Warning: Nsub = {:g} may be too small.\n", p.nsub);
    else if (p.nsub >= R(1e21))
        value(L"Warning: Nsub = {:g} may be too large.\n", p.nsub);
    warn(p.ngate > R(0) && p.ngate <= R(1e18), L"Warning: Ngate = {:g} is less than 1.E18cm^-3.\n", p.ngate);
    warn(p.dvt0 < R(0), L"Warning: Dvt0 = {:g} is negative.\n", p.dvt0);
    if (std::fabs(R(1e-8) / (p.w0 + p.weff)) > R(10)) line(L"Warning: (W0 + Weff) may be too small.\n");
    warn(p.nfactor < R(0), L"Warning: Nfactor = {:g} is negative.\n", p.nfactor);
    warn(p.cdsc < R(0), L"Warning: Cdsc = {:g} is negative.\n", p.cdsc);
    warn(p.cdscd < R(0), L"Warning: Cdscd = {:g} is negative.\n", p.cdscd);
    warn(here.eta0 < R(0), L"Warning: Eta0 = {:g} is negative.\n", here.eta0);
    if (std::fabs(R(1e-8) / (p.b1 + p.weff)) > R(10)) line(L"Warning: (B1 + Weff) may be too small.\n");
    if (p.a2 < R(0.01)) {
        value(L"Warning: A2 = {:g} is too small. Set to 0.01.\n", p.a2);
        p.a2 = R(0.01);
    } else if (p.a2 > R(1)) {
        value(L"Warning: A2 = {:g} is larger than 1.  Setting A2 1 and A1 to 0.\n", p.a2);
        p.a2 = R(1);
        p.a1 = R(0);
    }
    repair(p.prwg, p.prwg < R(0), L"Warning: Prwg = {:g} was negative. Setting to zero.\n", R(0));
    if (p.rdsw < R(0)) {
        value(L"Warning: Rdsw = {:g} was negative. Setting to zero.\n", p.rdsw);
        p.rdsw = R(0);
        p.rds0 = R(0);
    }
    repair(p.rds0, p.rds0 < R(0),
           L"Warning: Rds at current temperature = {:g} was negative. Setting to zero.\n", R(0));
    repair(p.rdswmin, p.rdswmin < R(0),
           L"Warning: Rdswmin at current temperature = {:g} was negative. Setting to zero.\n", R(0));
    warn(p.pscbe2 <= R(0), L"Warning: Pscbe2 = {:g} is not positive.\n", p.pscbe2);
    warn(p.vsattemp < R(1e3), L"Warning: Vsat at current temperature = {:g} may be too small.\n", p.vsattemp);
    if (model.Given(kB4pLambda) && p.lambda > R(0))
        warn(p.lambda > R(1e-9), L"Warning: Lambda = {:g} may be too large.\n", p.lambda);
    if (model.Given(kB4pVtl) && p.vtl > R(0)) {
        warn(p.vtl < R(6e4), L"Warning: Thermal velocity vtl = {:g} may be too small.\n", p.vtl);
        repair(p.xn, p.xn < R(3), L"Warning: back scattering coeff xn = {:g} was too small.  Setting to 3.\n",
               R(3));
        if (model.lc < R(0)) {
            value(L"Warning: back scattering coeff lc = {:g} was negative.  Setting to 0.\n", model.lc);
            p.lcEff = R(0);
        }
    }
    warn(p.pdiblc1 < R(0), L"Warning: Pdibl1 = {:g} is negative.\n", p.pdiblc1);
    warn(p.pdiblc2 < R(0), L"Warning: Pdibl2 = {:g} is negative.\n", p.pdiblc2);
    if (stress) {
        warn(model.lodk2 <= R(0), L"Warning: LODK2 = {:g} is not positive.\n", model.lodk2);
        warn(model.lodeta0 <= R(0), L"Warning: LODETA0 = {:g} is not positive.\n", model.lodeta0);
    }
    if (here.rgatemod == 1 && model.rshg <= R(0))
        line(L"Warning: rshg should be positive for rgateMod = 1.\n");
    if (here.rgatemod == 2) {
        if (model.rshg <= R(0))
            line(L"Warning: rshg <= 0. for rgateMod = 2.\n");
        else if (p.xrcrg1 <= R(0))
            line(L"Warning: xrcrg1 <= 0. for rgateMod = 2.\n");
    }
    if (here.rgatemod == 3) {
        if (model.rshg <= R(0))
            line(L"Warning: rshg should be positive for rgateMod = 3.\n");
        else if (p.xrcrg1 <= R(0))
            line(L"Warning: xrcrg1 should be positive for rgateMod = 3.\n");
    }
    warn(p.moin < R(5), L"Warning: Moin = {:g} is too small.\n", p.moin);
    warn(p.moin > R(25), L"Warning: Moin = {:g} is too large.\n", p.moin);
    if (model.capmod == 2) {
        warn(p.acde < R(0.1), L"Warning:  Acde = {:g} is too small.\n", p.acde);
        warn(p.acde > R(1.6), L"Warning:  Acde = {:g} is too large.\n", p.acde);
    }
    repair(model.cgdo, model.cgdo < R(0), L"Warning: cgdo = {:g} was negative. Setting to zero.\n", R(0));
    repair(model.cgso, model.cgso < R(0), L"Warning: cgso = {:g} was negative. Setting to zero.\n", R(0));
    repair(model.cgbo, model.cgbo < R(0), L"Warning: cgbo = {:g} was negative. Setting to zero.\n", R(0));
    if (model.tnoimod == 1) {
        repair(model.tnoia, model.tnoia < R(0), L"Warning: tnoia = {:g} was negative. Setting to zero.\n",
               R(0));
        repair(model.tnoib, model.tnoib < R(0), L"Warning: tnoib = {:g} was negative. Setting to zero.\n",
               R(0));
        repair(model.rnoia, model.rnoia < R(0), L"Warning: rnoia = {:g} was negative. Setting to zero.\n",
               R(0));
        repair(model.rnoib, model.rnoib < R(0), L"Warning: rnoib = {:g} was negative. Setting to zero.\n",
               R(0));
    }
    warn(model.njs < R(0), L"Warning: Njs = {:g} is negative.\n", model.njs);
    warn(model.njd < R(0), L"Warning: Njd = {:g} is negative.\n", model.njd);
    const double temp = circuit->temp;
    const auto atTemp = [&](bool bad, const wchar_t* format, R v) {
        if (bad) LogWrite(g, FormatWide(format, static_cast<double>(v), temp));
    };
    atTemp(model.njtsstemp < R(0), L"Warning: Njts = {:g} is negative at temperature = {:g}.\n",
           model.njtsstemp);
    atTemp(model.njtsswstemp < R(0), L"Warning: Njtssw = {:g} is negative at temperature = {:g}.\n",
           model.njtsswstemp);
    atTemp(model.njtsswgstemp < R(0), L"Warning: Njtsswg = {:g} is negative at temperature = {:g}.\n",
           model.njtsswgstemp);
    atTemp(model.Given(kB4pNjtsd) && model.njtsdtemp < R(0),
           L"Warning: Njtsd = {:g} is negative at temperature = {:g}.\n", model.njtsdtemp);
    atTemp(model.Given(kB4pNjtsswd) && model.njtsswdtemp < R(0),
           L"Warning: Njtsswd = {:g} is negative at temperature = {:g}.\n", model.njtsswdtemp);
    atTemp(model.Given(kB4pNjtsswgd) && model.njtsswgdtemp < R(0),
           L"Warning: Njtsswgd = {:g} is negative at temperature = {:g}.\n", model.njtsswgdtemp);
    repair(model.ntnoi, model.ntnoi < R(0), L"Warning: ntnoi = {:g} was negative. Setting to zero.\n", R(0));
    repair(model.mjs, model.mjs >= R(0.99), L"Warning: MJS = {:g} was too big. Setting to 0.99.\n", R(0.99));
    repair(model.mjsws, model.mjsws >= R(0.99), L"Warning: MJSWS = {:g} was too big. Setting to 0.99.\n",
           R(0.99));
    repair(model.mjswgs, model.mjswgs >= R(0.99), L"Warning: MJSWGS = {:g} was too big. Setting to 0.99.\n",
           R(0.99));
    repair(model.mjd, model.mjd >= R(0.99), L"Warning: MJD = {:g} was too big. Setting to 0.99.\n", R(0.99));
    repair(model.mjswd, model.mjswd >= R(0.99), L"Warning: MJSWD = {:g} was too big. Setting to 0.99.\n",
           R(0.99));
    repair(model.mjswgd, model.mjswgd >= R(0.99), L"Warning: MJSWGD = {:g} was too big. Setting to 0.99.\n",
           R(0.99));

    if (model.wpemod != 1) return fatal;
    repair(model.scref, model.scref <= R(0), L"Warning: SCREF = {:g} was not positive. Setting to 1e-6.\n",
           R(1e-6));
    repair(here.sca, here.sca < R(0), L"Warning: SCA = {:g} was negative. Setting to 0.\n", R(0));
    repair(here.scb, here.scb < R(0), L"Warning: SCB = {:g} was negative. Setting to 0.\n", R(0));
    repair(here.scc, here.scc < R(0), L"Warning: SCC = {:g} was negative. Setting to 0.\n", R(0));
    repair(here.sc, here.sc < R(0), L"Warning: SC = {:g} was negative. Setting to 0.\n", R(0));
    return fatal;
}

#define TARVEX_BSIM4_CHECK(T)                                                                                \
    template bool BSIM4checkModel<T>(BSIM4model<T>&, BSIM4instance<T>&, CKTcircuit<T>*);
TARVEX_BSIM4_CHECK(solver_traits::Binary64T)
TARVEX_BSIM4_CHECK(solver_traits::Binary80T)
#undef TARVEX_BSIM4_CHECK

} // namespace tarvex
