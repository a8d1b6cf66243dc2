// The BSIM3 parameter check of a new size-dependent set: the findings that
// make the model unusable (fatal), warnings, and a few repairs; with paramchk
// 1 a second group of plausibility warnings and repairs. Every finding is one
// log line; the caller stops the run when one was fatal.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/scaffold/fet_param_check.h"

#include <cmath>
#include <string>

namespace tarvex {

// Runs a fixed sequence of comparisons over one instance's size-dependent set and its model and
// hands each result to the collector c as fatal, warning or repair. The second group, after the
// paramchk test, runs only when paramchk is 1. Repairs there write straight into the set or the
// model, so a change to the model reaches beyond this one instance. here.pParam and its
// temperature values, such as u0temp and vsattemp, must be filled in before the call.
template <class T> void BSIM3checkModel(FetParamCheck& c, BSIM3model<T>& model, BSIM3instance<T>& here) {
    using R = typename T::Real;
    bsim3SizeDependParam<T>& p = *here.pParam;
    c.Version(
        kBsim3Version, model.version,
        L"Warning: Tarvex supports BSIM3 version {:s}. Your model specified an unrecognized version: {:s}\n");
    // A negative nlx is accepted up to the channel length: with leff 1e-7, -5e-8 passes and -2e-7
    // is fatal.
    c.Fail(p.nlx < -p.leff, L"Fatal: Nlx = {:g} is less than -Leff.\n", p.nlx);
    c.Fail(model.tox <= R(0), L"Fatal: Tox = {:g} is not positive.\n", model.tox);
    c.Fail(model.toxm <= R(0), L"Fatal: Toxm = {:g} is not positive.\n", model.toxm);
    // The limit is half of leff: with leff 1e-7, a lintnoi of 4e-8 passes and 6e-8 is fatal.
    c.Fail(model.lintnoi > R(0.5) * p.leff,
           L"Fatal: Lintnoi = {:g} is too large - Leff for noise is negative.\n", model.lintnoi);
    c.Fail(p.npeak <= R(0), L"Fatal: Nch = {:g} is not positive.\n", p.npeak);
    FetCheckChannel(c, p, p.u0temp, p.vsattemp);
    c.Warn(p.pscbe2 <= R(0), L"Warning: Pscbe2 = {:g} is not positive.\n", p.pscbe2);
    // The perimeters matter here only with a sidewall capacitance; the load counts a perimeter
    // below weff wholly as gate sidewall.
    const bool sidewalls = model.cjsw > R(0) || model.cjswg > R(0);
    c.Warn(sidewalls && here.pd < p.weff, L"Warning: Pd = {:g} is less than W.\n", here.pd);
    c.Warn(sidewalls && here.ps < p.weff, L"Warning: Ps = {:g} is less than W.\n", here.ps);
    c.Warn(p.noff < R(0.1), L"Warning: Noff = {:g} is too small.\n", p.noff);
    c.Warn(p.noff > R(4.0), L"Warning: Noff = {:g} is too large.\n", p.noff);
    c.Warn(p.voffcv < R(-0.5), L"Warning: Voffcv = {:g} is too small.\n", p.voffcv);
    c.Warn(p.voffcv > R(0.5), L"Warning: Voffcv = {:g} is too large.\n", p.voffcv);
    c.Fail(model.ijth < R(0), L"Fatal: Ijth = {:g} cannot be negative.\n", model.ijth);
    c.Fail(p.clc < R(0), L"Fatal: Clc = {:g} is negative.\n", p.clc);
    c.Warn(p.moin < R(5.0), L"Warning: Moin = {:g} is too small.\n", p.moin);
    c.Warn(p.moin > R(25.0), L"Warning: Moin = {:g} is too large.\n", p.moin);
    c.Warn(model.capmod == 3 && p.acde < R(0.4), L"Warning:  Acde = {:g} is too small.\n", p.acde);
    c.Warn(model.capmod == 3 && p.acde > R(1.6), L"Warning:  Acde = {:g} is too large.\n", p.acde);
    // Any value other than 1 ends the check here, so the repairs below are not made either.
    if (model.paramchk != 1) return;

    FetWarnSizes(c, p, p.npeak, model.tox);
    FetWarnChannel(c, p, p.eta0, R(1.0e-6));
    FetRepairA2(c, p, L"Warning: A2 = {:g} is too small. Setting to 0.01.\n",
                L"Warning: A2 = {:g} is larger than 1. Setting A2 1 and A1 to 0.\n");
    // A negative rdsw clears rds0 with it. The else branch catches an rds0 that is negative
    // although rdsw is not, so at most one of the two lines is logged. The value is logged before
    // it is overwritten.
    if (p.rdsw < R(0)) {
        c.Value(L"Warning: Rdsw = {:g} is negative. Setting to zero.\n", p.rdsw);
        p.rdsw = 0;
        p.rds0 = 0;
    } else if (p.rds0 < R(0)) {
        c.Value(L"Warning: Rds at current temperature = {:g} is negative. Setting to zero.\n", p.rds0);
        p.rds0 = 0;
    }
    c.Warn(p.vsattemp < R(1.0e3), L"Warning: Vsat at current temperature = {:g} may be too small.\n",
           p.vsattemp);
    c.Warn(p.pdiblc1 < R(0), L"Warning: Pdibl1 = {:g} is negative.\n", p.pdiblc1);
    c.Warn(p.pdiblc2 < R(0), L"Warning: Pdibl2 = {:g} is negative.\n", p.pdiblc2);
    // Written as !(x >= 0) rather than x < 0, so that a NaN is also replaced by zero.
    c.Repair(model.cgdo, !(model.cgdo >= R(0)), L"Warning: cgdo = {:g} is negative. Setting to zero.\n",
             R(0));
    c.Repair(model.cgso, !(model.cgso >= R(0)), L"Warning: cgso = {:g} is negative. Setting to zero.\n",
             R(0));
    c.Repair(model.cgbo, !(model.cgbo >= R(0)), L"Warning: cgbo = {:g} is negative. Setting to zero.\n",
             R(0));
    // Equality counts too, since it leaves no thickness. With dtoxcv at zero the difference is tox
    // itself, which was tested above.
    if (model.tox - model.dtoxcv <= R(0)) {
        c.Line(L"Error: tox - dtoxcv <= 0.  Setting dtoxcv equal to zero.\n");
        model.dtoxcv = 0;
    }
}

#define TARVEX_BSIM3_CHECK(T)                                                                                \
    template void BSIM3checkModel<T>(FetParamCheck&, BSIM3model<T>&, BSIM3instance<T>&);
TARVEX_BSIM3_CHECK(solver_traits::Binary64T)
TARVEX_BSIM3_CHECK(solver_traits::Binary80T)
#undef TARVEX_BSIM3_CHECK

} // namespace tarvex
