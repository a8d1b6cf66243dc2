// HiSIM-HV leakage through and around the gate oxide: tunnelling into the
// channel and at the overlap edges, gate-bulk tunnelling with the
// Fowler-Nordheim term, and the gate-induced drain and source leakage. Each
// tunnelling current has the form field^2*exp(-barrier/field); where the
// exponent falls below -34 the current is taken as exactly 0.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr double kExpFloor = -34;
// Keeps the Fowler-Nordheim term finite where its formula grows without bound.
constexpr double kExpCeiling = 700;

// k*field^2*exp(-barrier/field), or 0 where the exponent is below the floor.
HsmhvDual Tunnelling(const HsmhvDual& k, const HsmhvDual& field, const HsmhvDual& barrier) {
    const HsmhvDual y = -barrier / field;
    if (y.v < kExpFloor) return {};
    return k * field * field * exp(y);
}

// Leakage at the edge of one overlap at gate-to-edge voltage v, of the sign that drains the gate.
HsmhvDual EdgeCurrent(double a, double tox, double glksd3, double glksd2, const HsmhvDual& v) {
    const HsmhvDual e = v / tox;
    const HsmhvDual m = a * e * e * exp(tox * (glksd3 - glksd2 * v));
    return v.v >= 0 ? -m : m;
}

// Vdb^3/(Vdb^3 + 0.5): the leakage fades out as the junction's reverse bias goes to 0.
HsmhvDual JunctionFade(const HsmhvDual& v) {
    const HsmhvDual v3 = v * v * v;
    return v3 / (v3 + 0.5);
}

} // namespace

template <class T>
HsmhvGate HsmhvGateCurrents(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                            const HsmhvGateInput& in) {
    const auto& p = here.binned;
    const double tox = model.tox;
    HsmhvGate o;

    // The tunnelling barrier's temperature slope is formed at every call.
    const double t = in.TTEMP;
    const double dEgig = -model.igtemp2 / (t * t) - 2 * model.igtemp3 / (t * t * t);
    const HsmhvDual egigSqrt{here.Egig_sqrt, 0, 0, 0, 0.5 * dEgig / here.Egig_sqrt};
    const HsmhvDual egig1p5{here.Egig_1p5, 0, 0, 0, 1.5 * here.Egig_sqrt * dEgig};
    const HsmhvDual vds{in.Vds, 0, 1, 0, 0}, vgs{in.Vgs, 0, 0, 1, 0}, vbs{in.Vbs, 1, 0, 0, 0};
    const double lw = here.Leff * here.Weff_nf;

    if (model.coiigs != 0) {
        if (in.flg_noqi == 0) {
            const HsmhvDual psdlz = in.Vdsz + in.Ps0z - kHsmhvTiny;
            const HsmhvDual t1 =
                in.Vgsz - in.Vfbc + model.gleak4_si * (in.dVth - in.Vpd) * here.Leff - p[kHbGleak3] * psdlz;
            const HsmhvDual t4 = (1 + in.Ey / model.gleak5_si) * t1 * t1 / tox;
            const HsmhvDual g = (SmoothPositive(in.Vgsz, 4e-6) - model.vzadd0) / 0.1;
            const HsmhvDual t5 = 1 - 1 / (1 + g * g);
            const HsmhvDual etun = t5 * SmoothPositive(t4, 4);
            const HsmhvDual y = -(p[kHbGleak2] * egig1p5) / (etun + 1e-50);
            if (y.v >= kExpFloor) {
                o.Igate = (p[kHbGleak1] * kHsmhvQe / egigSqrt) * lw * etun * etun *
                          sqrt((in.Qiu + in.Cox0 * 1e-12) / in.cnst0) * exp(y) *
                          (p[kHbGleak6] / (in.Vdsz + p[kHbGleak6])) *
                          (model.gleak7_si / (model.gleak7_si + lw));
            }
        }

        const double a = p[kHbGlksd1] / 1e6 * here.Weff_nf;
        o.Igs = EdgeCurrent(a, tox, model.glksd3_si, p[kHbGlksd2], vgs);
        o.Igd = EdgeCurrent(a, tox, model.glksd3_si, p[kHbGlksd2], vgs - vds);

        const HsmhvDual egb = SmoothPositive((in.Vfbc - (vgs - vbs) + model.glkb3) / tox, 4) + 1e-50;
        const HsmhvDual igb0 =
            Tunnelling(HsmhvDual(p[kHbGlkb1] * here.Weff_nf * here.Leff), egb, HsmhvDual(p[kHbGlkb2]));

        const HsmhvDual efn = (in.Vgsz - p[kHbFvbs] * in.Vbszd - in.dVthSC - in.dVthLP + p[kHbFn3]) / tox;
        const HsmhvDual eg{here.Eg, 0, 0, 0, in.Eg_dT};
        const HsmhvDual egSqrt = sqrt(eg);
        const HsmhvDual fa = eg * egSqrt * p[kHbFn2];
        const HsmhvDual c = here.Lgate * here.Weff_nf * p[kHbFn1] * kHsmhvQe / egSqrt;
        if (2 * efn.v + fa.v < 0) {
            // The formula's value at its minimum, Efn = -a/2; only the prefactor's slope in T is kept.
            const double k = fa.v * fa.v / 4 * 7.38905609893065;
            o.Ifn = {c.v * k, 0, 0, 0, c.d[kHsT] * k};
        } else {
            const HsmhvDual z = -fa / efn;
            if (z.v >= kExpFloor) {
                const HsmhvDual e = z.v > kExpCeiling ? HsmhvDual(std::exp(kExpCeiling)) : exp(z);
                o.Ifn = c * efn * efn * e;
            }
        }
        o.Igb = igb0 - o.Ifn;
    }

    if (model.cogidl != 0) {
        const HsmhvDual tq = vds - 100 * vds * vds - 1e-5;
        const HsmhvDual vdsg = vds - 0.5 * (tq + sqrt(tq * tq + 4e-5 * vds));
        const HsmhvDual shift = model.gidl5 * (in.dVthSC + in.dVthLP);
        const HsmhvDual k = (p[kHbGidl1] * kHsmhvQe / egigSqrt) * here.Weff_nf;
        const HsmhvDual barrier = p[kHbGidl2] * egig1p5;
        const HsmhvDual egidl =
            SmoothPositive((model.gidl3 * (vdsg + model.gidl4) - vgs + shift) / tox, 4) + 1e-50;
        const HsmhvDual egisl =
            SmoothPositive((model.gidl3 * (model.gidl4 - vdsg) - (vgs - vdsg) + shift) / tox, 4) + 1e-50;
        const HsmhvDual vdb = vds - vbs, vsb = -vbs;
        if (vdb.v > 0) o.Igidl = Tunnelling(k, egidl, barrier) * JunctionFade(vdb);
        if (in.Vbs < 0) o.Igisl = Tunnelling(k, egisl, barrier) * JunctionFade(vsb);
    }
    return o;
}

#define TARVEX_HSMHV_GATE(T)                                                                                 \
    template HsmhvGate HsmhvGateCurrents<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,                   \
                                            const HsmhvGateInput&);
TARVEX_HSMHV_GATE(solver_traits::Binary64T)
TARVEX_HSMHV_GATE(solver_traits::Binary80T)
#undef TARVEX_HSMHV_GATE

} // namespace tarvex
