// The BSIM3 parameter check of a new size-dependent set: the findings that
// make the model unusable (fatal), warnings, and a few repairs; with paramchk
// 1 a second group of plausibility warnings and repairs. Every finding is one
// log line; the caller stops the run when one was fatal.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/registry/bsim_version_check.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

template <class T>
bool BSIM3checkModel(BSIM3model<T>& model, BSIM3instance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    bsim3SizeDependParam<T>& p = *here.pParam;
    bool fatal = false;
    const auto log = [&](const wchar_t* format, R value) {
        LogWrite(g, FormatWide(format, static_cast<double>(value)));
    };
    const auto fail = [&](bool condition, const wchar_t* format, R value) {
        if (!condition) return;
        log(format, value);
        fatal = true;
    };
    const auto warn = [&](bool condition, const wchar_t* format, R value) {
        if (condition) log(format, value);
    };

    if (!BSIMversionCheck(kBsim3Version, model.version))
        LogWrite(g, FormatWide(
                        L"Warning: Tarvex supports BSIM3 version {:s}. Your model specified an unrecognized "
                        L"version: {:s}\n",
                        std::wstring(kBsim3Version), model.version));
    fail(p.nlx < -p.leff, L"Fatal: Nlx = {:g} is less than -Leff.\n", p.nlx);
    fail(model.tox <= R(0), L"Fatal: Tox = {:g} is not positive.\n", model.tox);
    fail(model.toxm <= R(0), L"Fatal: Toxm = {:g} is not positive.\n", model.toxm);
    fail(model.lintnoi > R(0.5) * p.leff,
         L"Fatal: Lintnoi = {:g} is too large - Leff for noise is negative.\n", model.lintnoi);
    fail(p.npeak <= R(0), L"Fatal: Nch = {:g} is not positive.\n", p.npeak);
    fail(p.nsub <= R(0), L"Fatal: Nsub = {:g} is not positive.\n", p.nsub);
    fail(p.ngate < R(0), L"Fatal: Ngate = {:g} is not positive.\n", p.ngate);
    fail(p.ngate > R(1e25), L"Fatal: Ngate = {:g} is too high.\n", p.ngate);
    fail(p.xj <= R(0), L"Fatal: Xj = {:g} is not positive.\n", p.xj);
    fail(p.dvt1 < R(0), L"Fatal: Dvt1 = {:g} is negative.\n", p.dvt1);
    fail(p.dvt1w < R(0), L"Fatal: Dvt1w = {:g} is negative.\n", p.dvt1w);
    if (p.w0 == -p.weff) {
        LogWrite(g, L"Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n");
        fatal = true;
    }
    fail(p.dsub < R(0), L"Fatal: Dsub = {:g} is negative.\n", p.dsub);
    if (p.b1 == -p.weff) {
        LogWrite(g, L"Fatal: (B1 + Weff) = 0 causing divided-by-zero.\n");
        fatal = true;
    }
    fail(p.u0temp <= R(0), L"Fatal: u0 at current temperature = {:g} is not positive.\n", p.u0temp);
    fail(p.delta < R(0), L"Fatal: Delta = {:g} is less than zero.\n", p.delta);
    fail(p.vsattemp <= R(0), L"Fatal: Vsat at current temperature = {:g} is not positive.\n", p.vsattemp);
    fail(p.pclm <= R(0), L"Fatal: Pclm = {:g} is not positive.\n", p.pclm);
    fail(p.drout < R(0), L"Fatal: Drout = {:g} is negative.\n", p.drout);
    warn(p.pscbe2 <= R(0), L"Warning: Pscbe2 = {:g} is not positive.\n", p.pscbe2);
    const bool sidewalls = model.cjsw > R(0) || model.cjswg > R(0);
    warn(sidewalls && here.pd < p.weff, L"Warning: Pd = {:g} is less than W.\n", here.pd);
    warn(sidewalls && here.ps < p.weff, L"Warning: Ps = {:g} is less than W.\n", here.ps);
    warn(p.noff < R(0.1), L"Warning: Noff = {:g} is too small.\n", p.noff);
    warn(p.noff > R(4.0), L"Warning: Noff = {:g} is too large.\n", p.noff);
    warn(p.voffcv < R(-0.5), L"Warning: Voffcv = {:g} is too small.\n", p.voffcv);
    warn(p.voffcv > R(0.5), L"Warning: Voffcv = {:g} is too large.\n", p.voffcv);
    fail(model.ijth < R(0), L"Fatal: Ijth = {:g} cannot be negative.\n", model.ijth);
    fail(p.clc < R(0), L"Fatal: Clc = {:g} is negative.\n", p.clc);
    warn(p.moin < R(5.0), L"Warning: Moin = {:g} is too small.\n", p.moin);
    warn(p.moin > R(25.0), L"Warning: Moin = {:g} is too large.\n", p.moin);
    warn(model.capmod == 3 && p.acde < R(0.4), L"Warning:  Acde = {:g} is too small.\n", p.acde);
    warn(model.capmod == 3 && p.acde > R(1.6), L"Warning:  Acde = {:g} is too large.\n", p.acde);
    if (model.paramchk != 1) return fatal;

    warn(p.leff <= R(5.0e-8), L"Warning: Leff = {:g} may be too small.\n", p.leff);
    warn(p.leffCV <= R(5.0e-8), L"Warning: Leff for CV = {:g} may be too small.\n", p.leffCV);
    warn(p.weff <= R(1.0e-7), L"Warning: Weff = {:g} may be too small.\n", p.weff);
    warn(p.weffCV <= R(1.0e-7), L"Warning: Weff for CV = {:g} may be too small.\n", p.weffCV);
    warn(p.nlx < R(0), L"Warning: Nlx = {:g} is negative.\n", p.nlx);
    warn(model.tox < R(1.0e-9), L"Warning: Tox = {:g} is less than 10\u00c5.\n", model.tox);
    if (p.npeak <= R(1.0e15))
        log(L"Warning: Nch = {:g} may be too small.\n", p.npeak);
    else if (p.npeak >= R(1.0e21))
        log(L"Warning: Nch = {:g} may be too large.\n", p.npeak);
    if (p.nsub <= R(1.0e14))
        log(L"Warning: Nsub = {:g} may be too small.\n", p.nsub);
    else if (p.nsub >= R(1.0e21))
        log(L"Warning: Nsub = {:g} may be too large.\n", p.nsub);
    warn(p.ngate > R(0) && p.ngate <= R(1.0e18), L"Warning: Ngate = {:g} is less than 1.E18cm^-3.\n",
         p.ngate);
    warn(p.dvt0 < R(0), L"Warning: Dvt0 = {:g} is negative.\n", p.dvt0);
    if (std::fabs(R(1.0e-6) / (p.w0 + p.weff)) > R(10.0))
        LogWrite(g, L"Warning: (W0 + Weff) may be too small.\n");
    warn(p.nfactor < R(0), L"Warning: Nfactor = {:g} is negative.\n", p.nfactor);
    warn(p.cdsc < R(0), L"Warning: Cdsc = {:g} is negative.\n", p.cdsc);
    warn(p.cdscd < R(0), L"Warning: Cdscd = {:g} is negative.\n", p.cdscd);
    warn(p.eta0 < R(0), L"Warning: Eta0 = {:g} is negative.\n", p.eta0);
    if (std::fabs(R(1.0e-6) / (p.b1 + p.weff)) > R(10.0))
        LogWrite(g, L"Warning: (B1 + Weff) may be too small.\n");
    if (p.a2 < R(0.01)) {
        log(L"Warning: A2 = {:g} is too small. Setting to 0.01.\n", p.a2);
        p.a2 = R(0.01);
    } else if (p.a2 > R(1.0)) {
        log(L"Warning: A2 = {:g} is larger than 1. Setting A2 1 and A1 to 0.\n", p.a2);
        p.a2 = R(1.0);
        p.a1 = 0;
    }
    if (p.rdsw < R(0)) {
        log(L"Warning: Rdsw = {:g} is negative. Setting to zero.\n", p.rdsw);
        p.rdsw = 0;
        p.rds0 = 0;
    } else if (p.rds0 < R(0)) {
        log(L"Warning: Rds at current temperature = {:g} is negative. Setting to zero.\n", p.rds0);
        p.rds0 = 0;
    }
    warn(p.vsattemp < R(1.0e3), L"Warning: Vsat at current temperature = {:g} may be too small.\n",
         p.vsattemp);
    warn(p.pdiblc1 < R(0), L"Warning: Pdibl1 = {:g} is negative.\n", p.pdiblc1);
    warn(p.pdiblc2 < R(0), L"Warning: Pdibl2 = {:g} is negative.\n", p.pdiblc2);
    const auto overlap = [&](R& v, const wchar_t* format) {
        if (v >= R(0)) return;
        log(format, v);
        v = 0;
    };
    overlap(model.cgdo, L"Warning: cgdo = {:g} is negative. Setting to zero.\n");
    overlap(model.cgso, L"Warning: cgso = {:g} is negative. Setting to zero.\n");
    overlap(model.cgbo, L"Warning: cgbo = {:g} is negative. Setting to zero.\n");
    if (model.tox - model.dtoxcv <= R(0)) {
        LogWrite(g, L"Error: tox - dtoxcv <= 0.  Setting dtoxcv equal to zero.\n");
        model.dtoxcv = 0;
    }
    return fatal;
}

#define TARVEX_BSIM3_CHECK(T)                                                                                \
    template bool BSIM3checkModel<T>(BSIM3model<T>&, BSIM3instance<T>&, CKTcircuit<T>*);
TARVEX_BSIM3_CHECK(solver_traits::Binary64T)
TARVEX_BSIM3_CHECK(solver_traits::Binary80T)
#undef TARVEX_BSIM3_CHECK

} // namespace tarvex
