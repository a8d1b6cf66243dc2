// The B3SOI parameter check of a new size-dependent set: the findings that
// make the model unusable (fatal), warnings and a few repairs; with paramchk 1
// a second group of plausibility findings. Every finding is one log line; the
// caller stops the run when one was fatal. A negative toxref is fatal although
// its line reads as a warning: the gate-tunnelling factors take its logarithm.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/scaffold/fet_param_check.h"

#include <cmath>
#include <string>

namespace tarvex {

// Raises the instance's own pd and ps to the effective width. It reads weff through here.pParam,
// so the size-dependent set must be attached and its weff worked out first. Running it again is
// harmless: a repaired perimeter equals weff, fails the less-than test and is neither logged nor
// changed a second time.
template <class T>
void B3soiRepairPerimeters(InterfaceVars& log, const B3SOImodel<T>& model, B3SOIinstance<T>& here) {
    using R = typename T::Real;
    // The negated form also returns for a NaN cjswg. With cjswg at zero both perimeters stay as
    // given, even when they are 0.
    if (!(model.cjswg > R(0))) return;
    const R weff = here.pParam->weff;
    // Logs before it assigns, so the line shows the value the user gave. With weff = 1e-6, a pd of
    // 4e-7 is logged as 4e-07 and becomes 1e-6; a pd of 1e-6 or more is left alone. The cast gives
    // the formatter a plain double for either scalar type.
    const auto repair = [&](R& perimeter, const wchar_t* format) {
        if (!(perimeter < weff)) return;
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        LogWrite(log, FormatWide(format, shown, static_cast<double>(perimeter)));
        perimeter = weff;
    };
    repair(here.pd, L"{:s}: Warning: Pd = {:g} is less than W.\n");
    repair(here.ps, L"{:s}: Warning: Ps = {:g} is less than W.\n");
}

// Runs the tests in a fixed order, which is also the order of the log lines. No result is tested
// in between, so one pass can report several findings. The set must be complete beforehand,
// including its values at temperature (u0temp, vsattemp, rds0), since the tests read them and
// compute none of them.
template <class T> void B3SOIcheckModel(FetParamCheck& c, B3SOImodel<T>& model, B3SOIinstance<T>& here) {
    using R = typename T::Real;
    // A reference, not a copy: a repair made through p changes the set itself and so reaches every
    // instance that shares it.
    b3soiSizeDependParam<T>& p = *here.pParam;
    // The bound itself passes: with leff = 1e-7, an nlx of -1e-7 is accepted and -2e-7 is fatal.
    c.Fail(p.nlx < -p.leff, L"Fatal: Nlx = {:g} is less than -Leff.\n", p.nlx);
    c.Fail(model.tox <= R(0), L"Fatal: Tox = {:g} is not positive.\n", model.tox);
    c.Fail(model.toxm <= R(0), L"Fatal: Toxm = {:g} is not positive.\n", model.toxm);
    // A positive tox is not enough, because the difference is tested as well: tox = 3e-9 with
    // dtoxcv = 3e-9 gives 0 and is fatal.
    c.Fail(model.tox - model.dtoxcv <= R(0), L"Fatal: Tox - dtoxcv = {:g} is not positive.\n",
           model.tox - model.dtoxcv);
    c.Fail(model.tbox <= R(0), L"Fatal: Tbox = {:g} is not positive.\n", model.tbox);
    c.Fail(p.nch <= R(0), L"Fatal: Nch = {:g} is not positive.\n", p.nch);
    c.Fail(p.ngate < R(0), L"Fatal: Ngate = {:g} is not positive.\n", p.ngate);
    c.Fail(p.ngate > R(1e25), L"Fatal: Ngate = {:g} is too high.\n", p.ngate);
    c.Fail(p.dvt1 < R(0), L"Fatal: Dvt1 = {:g} is negative.\n", p.dvt1);
    c.Fail(p.dvt1w < R(0), L"Fatal: Dvt1w = {:g} is negative.\n", p.dvt1w);
    // An exact comparison: a negative w0 is allowed as long as its sum with weff is not zero. The
    // b1 test below follows the same rule.
    c.FailText(p.w0 == -p.weff, L"Fatal: (W0 + Weff) = 0 cauing divided-by-zero.\n");
    c.Fail(p.dsub < R(0), L"Fatal: Dsub = {:g} is negative.\n", p.dsub);
    c.FailText(p.b1 == -p.weff, L"Fatal: (B1 + Weff) = 0 causing divided-by-zero.\n");
    c.Fail(p.u0temp <= R(0), L"Fatal: u0 at current temperature = {:g} is not positive.\n", p.u0temp);
    c.Fail(p.delta < R(0), L"Fatal: Delta = {:g} is less than zero.\n", p.delta);
    c.Fail(p.vsattemp <= R(0), L"Fatal: Vsat at current temperature = {:g} is not positive.\n", p.vsattemp);
    c.Fail(p.pclm <= R(0), L"Fatal: Pclm = {:g} is not positive.\n", p.pclm);
    c.Fail(p.drout < R(0), L"Fatal: Drout = {:g} is negative.\n", p.drout);
    B3soiRepairPerimeters<T>(c.Log(), model, here);
    c.Fail(p.clc < R(0), L"Fatal: Clc = {:g} is negative.\n", p.clc);
    // The limits themselves are accepted, so 0.1 and 4.0 give no line. The moin, moinfd and acde
    // tests that follow treat their limits the same way.
    c.Warn(p.noff < R(0.1), L"Warning: Noff = {:g} is too small.\n", p.noff);
    c.Warn(p.noff > R(4.0), L"Warning: Noff = {:g} is too large.\n", p.noff);
    c.Warn(p.moin < R(5.0), L"Warning: Moin = {:g} is too small.\n", p.moin);
    c.Warn(p.moin > R(25.0), L"Warning: Moin = {:g} is too large.\n", p.moin);
    c.Warn(model.moinfd < R(5.0), L"Warning: MoinFD = {:g} is too small.\n", model.moinfd);
    // Tests the set's acde, and only for capmod 3.
    c.Warn(model.capmod == 3 && p.acde < R(0.1), L"Warning: Acde = {:g} is too small.\n", p.acde);
    c.Warn(model.capmod == 3 && p.acde > R(1.6), L"Warning: Acde = {:g} is too large.\n", p.acde);
    // Everything below depends on paramchk being 1, including the repairs of rdsw, rds0 and the
    // overlap capacitances and the fatal tests from nigc to deltavox. A test that must run for
    // every model belongs above this line.
    if (model.paramchk != 1) return;

    FetWarnSizes(c, p, p.nch, model.tox);
    // Compares the magnitude, so an nsub of -2e21 is reported as well as 2e21.
    c.Warn(std::fabs(p.nsub) >= R(1.0e21), L"Warning: Nsub = {:g} may be too large.\n", p.nsub);
    FetWarnGateAndWidths(c, p, p.eta0, R(1.0e-6));
    FetRepairA2(c, p, L"Warning: A2 = {:g} is too small. Setting to 0.01.\n",
                L"Warning: A2 = {:g} is larger than 1.  Setting A2 to 1 and A1 to 0.\n");
    // rds0 already holds its own number by now, so clearing rdsw alone would leave it in use; both
    // go to zero together.
    if (p.rdsw < R(0)) {
        c.Value(L"Warning: Rdsw = {:g} is negative. Setting to zero.\n", p.rdsw);
        p.rdsw = R(0);
        // Otherwise only a small positive rds0 is cleared: 0.0005 becomes 0, while 0.001 is kept
        // and 0 passes without a line.
        p.rds0 = R(0);
    } else if (p.rds0 > R(0) && p.rds0 < R(0.001)) {
        c.Value(L"Warning: Rds at current temperature = {:g} is less than 0.001 ohm. Set to zero.\n", p.rds0);
        p.rds0 = R(0);
    }
    c.Warn(p.vsattemp < R(1.0e3), L"Warning: Vsat at current temperature = {:g} may be too small.\n",
           p.vsattemp);
    c.Warn(p.pdiblc1 < R(0), L"Warning: Pdibl1 = {:g} is negative.\n", p.pdiblc1);
    c.Warn(p.pdiblc2 < R(0), L"Warning: Pdibl2 = {:g} is negative.\n", p.pdiblc2);
    // These three repairs act on the model, not on the set, so they hold for all of its instances
    // and a later set of the same model finds zero here.
    c.Repair(model.cgdo, model.cgdo < R(0), L"Warning: cgdo = {:g} is negative. Setting to zero.\n", R(0));
    c.Repair(model.cgso, model.cgso < R(0), L"Warning: cgso = {:g} is negative. Setting to zero.\n", R(0));
    c.Repair(model.cgeo, model.cgeo < R(0), L"Warning: cgeo = {:g} is negative. Set to zero.\n", R(0));

    // R is named explicitly because the nested braces give the compiler nothing to deduce it from.
    c.WarnNegative<R>({
        {model.ntun, L"Warning: Ntun = {:g} is negative.\n"},
        {model.ndiode, L"Warning: Ndiode = {:g} is negative.\n"},
        {model.isbjt, L"Warning: Isbjt = {:g} is negative.\n"},
        {model.isdif, L"Warning: Isdif = {:g} is negative.\n"},
        {model.isrec, L"Warning: Isrec = {:g} is negative.\n"},
        {model.istun, L"Warning: Istun = {:g} is negative.\n"},
        {model.tt, L"Warning: Tt = {:g} is negative.\n"},
        {model.csdmin, L"Warning: Csdmin = {:g} is negative.\n"},
        {model.csdesw, L"Warning: Csdesw = {:g} is negative.\n"},
    });
    // Both ends are excluded: asd = 0 and asd = 1 each give the warning, 0.3 does not.
    c.Warn(model.asd <= R(0) || model.asd >= R(1), L"Warning: Asd = {:g} should be within (0, 1).\n",
           model.asd);
    c.WarnNegative<R>({
        {model.rth0, L"Warning: Rth0 = {:g} is negative.\n"},
        {model.cth0, L"Warning: Cth0 = {:g} is negative.\n"},
        {model.rbody, L"Warning: Rbody = {:g} is negative.\n"},
        {model.rbsh, L"Warning: Rbsh = {:g} is negative.\n"},
    });

    c.Fail(p.nigc <= R(0), L"Fatal: nigc = {:g} is non-positive.\n", p.nigc);
    c.Fail(p.poxedge <= R(0), L"Fatal: poxedge = {:g} is non-positive.\n", p.poxedge);
    c.Fail(p.pigcd <= R(0), L"Fatal: pigcd = {:g} is non-positive.\n", p.pigcd);
    c.Warn(model.wth0 < R(0), L"Warning:  Wth0 = {:g} is negative.\n", model.wth0);
    c.Warn(model.rhalo < R(0), L"Warning:  Rhalo = {:g} is negative.\n", model.rhalo);
    c.Warn(model.ntox < R(0), L"Warning:  Ntox = {:g} is negative.\n", model.ntox);
    c.Fail(model.toxref < R(0), L"Warning:  Toxref = {:g} is negative.\n", model.toxref);
    // The alphagb and betagb values come from the set and the rest from the model, so two sizes of
    // one model can give different findings here.
    c.WarnNegative<R>({
        {model.ebg, L"Warning:  Ebg = {:g} is negative.\n"},
        {model.vevb, L"Warning:  Vevb = {:g} is negative.\n"},
        {p.alphagb1, L"Warning:  AlphaGB1 = {:g} is negative.\n"},
        {p.betagb1, L"Warning:  BetaGB1 = {:g} is negative.\n"},
        {model.vgb1, L"Warning:  Vgb1 = {:g} is negative.\n"},
        {model.vecb, L"Warning:  Vecb = {:g} is negative.\n"},
        {p.alphagb2, L"Warning:  AlphaGB2 = {:g} is negative.\n"},
        {p.betagb2, L"Warning:  BetaGB2 = {:g} is negative.\n"},
        {model.vgb2, L"Warning:  Vgb2 = {:g} is negative.\n"},
    });
    c.Fail(model.toxqm <= R(0), L"Fatal: Toxqm = {:g} is not positive.\n", model.toxqm);
    c.Warn(model.voxh < R(0), L"Warning:  Voxh = {:g} is negative.\n", model.voxh);
    c.Fail(model.deltavox <= R(0), L"Fatal: Deltavox = {:g} is not positive.\n", model.deltavox);
    c.WarnNegative<R>({
        {model.k1w1, L"Warning:  K1w1 = {:g} is negative.\n"},
        {model.k1w2, L"Warning:  K1w2 = {:g} is negative.\n"},
        {model.ketas, L"Warning:  Ketas = {:g} is negative.\n"},
        {model.dwbc, L"Warning:  Dwbc = {:g} is negative.\n"},
        {model.beta0, L"Warning:  Beta0 = {:g} is negative.\n"},
        {model.beta1, L"Warning:  Beta1 = {:g} is negative.\n"},
        {model.beta2, L"Warning:  Beta2 = {:g} is negative.\n"},
        {model.tii, L"Warning:  Tii = {:g} is negative.\n"},
        {model.lii, L"Warning:  Lii = {:g} is negative.\n"},
        {model.sii1, L"Warning:  Sii1 = {:g} is negative.\n"},
        {model.sii2, L"Warning:  Sii2 = {:g} is negative.\n"},
        {model.siid, L"Warning:  Siid = {:g} is negative.\n"},
        {model.fbjtii, L"Warning:  fbjtii = {:g} is negative.\n"},
        {model.vrec0, L"Warning:  Vrec0 = {:g} is negative.\n"},
        {model.vtun0, L"Warning:  Vtun0 = {:g} is negative.\n"},
        {model.nbjt, L"Warning:  Nbjt = {:g} is negative.\n"},
        {model.aely, L"Warning:  Aely = {:g} is negative.\n"},
        {model.ahli, L"Warning:  Ahli = {:g} is negative.\n"},
        {model.rbody, L"Warning:  Rbody = {:g} is negative.\n"},
        {model.rbsh, L"Warning:  Rbsh = {:g} is negative.\n"},
        {p.ntrecf, L"Warning:  Ntrecf = {:g} is negative.\n"},
        {p.ntrecr, L"Warning:  Ntrecr = {:g} is negative.\n"},
        {model.tcjswg, L"Warning:  Tcjswg = {:g} is negative.\n"},
        {model.tpbswg, L"Warning:  Tpbswg = {:g} is negative.\n"},
    });
    // Tests the model's own acde whatever capmod is: with capmod 2 and a model acde of 0.05, the
    // earlier test is silent and this one warns.
    c.Warn(model.acde < R(0.1) || model.acde > R(1.6), L"Warning:  Acde = {:g} is out of range.\n",
           model.acde);
    c.Warn(model.moin < R(5.0) || model.moin > R(25.0), L"Warning:  Moin = {:g} is out of range.\n",
           model.moin);
    c.WarnNegative<R>({
        {model.dlbg, L"Warning:  dlbg = {:g} is negative.\n"},
        {model.agidl, L"Warning:  Agidl = {:g} is negative.\n"},
        {model.bgidl, L"Warning:  Bgidl = {:g} is negative.\n"},
        {model.ngidl, L"Warning:  Ngidl = {:g} is negative.\n"},
    });
    c.Warn(model.esatii < R(0), L"Warning: Esatii = {:g} should be positive.\n", model.esatii);
    // Only reports; xj keeps its value. An xj equal to tsi passes, while 1.5e-7 against a tsi of
    // 1e-7 is logged with both numbers.
    if (p.xj > model.tsi)
        c.Values(L"Warning: Xj = {:g} is thicker than Tsi = {:g}.\n", p.xj, static_cast<double>(model.tsi));
    // capmod is left as it is; the line is the only effect.
    if (model.capmod < 2) c.Line(L"Warning: capMod < 2 is not supported by BSIM3SOI.\n");
}

// Both templates are defined in this source and only declared in the header, so callers elsewhere
// link against these explicit instantiations.
#define TARVEX_B3SOI_CHECK(T)                                                                                \
    template void B3SOIcheckModel<T>(FetParamCheck&, B3SOImodel<T>&, B3SOIinstance<T>&);                     \
    template void B3soiRepairPerimeters<T>(InterfaceVars&, const B3SOImodel<T>&, B3SOIinstance<T>&);
// One line per scalar type; a further type needs its own line here or its callers fail to link.
TARVEX_B3SOI_CHECK(solver_traits::Binary64T)
TARVEX_B3SOI_CHECK(solver_traits::Binary80T)
#undef TARVEX_B3SOI_CHECK

} // namespace tarvex
