// The diode's small-signal admittances at the present angular frequency: the
// junction conductance the last operating-point load left in the state, the
// capacitances the small-signal pass stored, the series, parallel, leakage and
// sidewall conductances and the recovery node. The series resistance is the
// one the DC load used, with its temperature coefficients, so that the AC
// solution linearises the same circuit as the operating point.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bipolar_complex_elements.h"
#include "engine/devices/bipolar/dio/dio_device.h"

namespace tarvex {

namespace {

// An admittance y = g + jb between nodes a and b through their four elements.
template <class R> void StampAdmittance(R* aa, R* ab, R* ba, R* bb, R g, R b) {
    BipolarAddComplex(aa, g, b);
    BipolarAddComplex(bb, g, b);
    BipolarAddComplex(ab, -g, -b);
    BipolarAddComplex(ba, -g, -b);
}

} // namespace

template <class T> void DIOacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& m = static_cast<const DIOmodel<T>&>(*model);
    auto& here = static_cast<DIOinstance<T>&>(*instance);
    if (here.m == R(0)) return;
    if (m.Piecewise()) {
        StampAdmittance(here.posPrimePosPrime, here.posPrimeNeg, here.negPosPrime, here.negNeg, here.gLin, R(0));
        return;
    }
    const std::vector<R>& s0 = circuit->states[0];
    const R omega = static_cast<R>(circuit->CKTomega);
    const R n = here.n;
    const R gs = here.gSpr;
    const R gd = s0[here.state + 2] / n;
    const R xc = s0[here.state + 4] * omega / n;

    BipolarAddComplex(here.posPos, gs);
    BipolarAddComplex(here.posPosPrime, -gs);
    BipolarAddComplex(here.posPrimePos, -gs);
    BipolarAddComplex(here.posPrimePosPrime, gs);
    StampAdmittance(here.posPrimePosPrime, here.posPrimeNeg, here.negPosPrime, here.negNeg, gd, xc);
    const R gp = here.gPar + here.gLeak;
    StampAdmittance(here.posPrimePosPrime, here.posPrimeNeg, here.negPosPrime, here.negNeg, gp, R(0));

    if (here.noSidewall == 0) {
        const R xs = s0[here.state + 8] * omega / n;
        StampAdmittance(here.swSw, here.swNeg, here.negSw, here.negNeg, here.gSwDc, xs);
        if (here.gSw > R(0)) StampAdmittance(here.swSw, here.swPos, here.posSw, here.posPos, here.gSw, R(0));
    }

    if (m.vp > R(0)) {
        const R k1 = R(0.001) * here.m * m.gS / n;
        const R k2 = here.m * m.gS / n;
        const R cvp = m.vp * R(0.001) * m.tt / (m.vp + R(1));
        BipolarAddComplex(here.vpVp, R(0.001) * here.m, here.m * omega * cvp);
        BipolarAddComplex(here.vpPos, -k1);
        BipolarAddComplex(here.vpPosPrime, k1);
        BipolarAddComplex(here.posPos, -k2);
        BipolarAddComplex(here.negPos, k2);
        BipolarAddComplex(here.posPosPrime, k2);
        BipolarAddComplex(here.negPosPrime, -k2);
        BipolarAddComplex(here.negVp, -here.m);
        BipolarAddComplex(here.posVp, here.m);
    }
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, DIOacLoad)

} // namespace tarvex
