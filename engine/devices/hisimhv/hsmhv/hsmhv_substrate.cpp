// HiSIM-HV substrate current: impact ionization near the drain, its share in
// the lightly doped drain extension, and the small drain current the raised
// bulk potential adds.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

// Adds up to two currents into Isub, then derives the bulk shift and extra drain current from that
// sum, so the last block must follow both others. HsmhvDual values carry their derivatives along;
// only the outer drain voltage Vdse is differentiated by hand.
template <class T>
HsmhvSubstrate HsmhvSubstrateCurrent(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                     const HsmhvSubstrateInput& in) {
    HsmhvSubstrate o;
    // Skipped blocks leave their outputs at whatever HsmhvSubstrate initialises them to.
    if (in.flg_noqi == 1 || model.coisub == 0) return o;
    const auto& p = here.binned;

    if (p[kHbSub1] > 0 && p[kHbVmax] > 0) {
        const double t2 = here.qNsub_esi / (in.Cox0 * in.Cox0);
        const HsmhvDual x = here.Svgs * in.Vgp - in.beta_inv - here.Svbs * in.Vbszd;
        const HsmhvDual t4 = (1 + 2 / t2) * x;
        // The smoothing and 1e-50 keep the root's argument positive, so its derivative stays
        // finite. With t2 = 2 and x = 1.5, t4 is 3 and the second term about -1.46.
        o.Psislsat = here.Svgs * in.Vgp + t2 * (1 - sqrt(SmoothPositive(t4, 4e-6) + 1e-50));
        o.Psisubsat =
            SmoothPositive(
                p[kHbSvds] * in.Vdsz + in.Ps0z - (here.Lgate / (here.Lgate + here.Slg)) * o.Psislsat, 4e-6) +
            1e-50;
        // Psisubsat is a divisor here, hence its positive floor above.
        o.Isub = here.Sub1 * in.Ids * o.Psisubsat * exp(-here.Sub2 / o.Psisubsat);
    }

    if (here.subld1 != 0) {
        // Vdse enters by value only, so Chain cannot carry its derivative; the slope is reused for
        // Isub_dVdse below.
        const HsmhvSlope t1s = HsmhvSmoothPositive(in.Ps0.v + in.Vdse - in.Psdl.v, 4e-12);
        const HsmhvDual t1 = (in.Ps0 - in.Psdl).Chain(t1s.y, t1s.dydx);
        // k varies as 1/t1, so differentiating t1 * exp(-k) gives e * (1 + k): a factor of 3 at k
        // = 2.
        const HsmhvDual k = here.subld2_si * in.Ldrift / (sqrt(in.VgVt + 1e-50) * t1);
        const HsmhvDual e = exp(-k);
        const HsmhvDual ld = here.subld1 * in.Ids * t1 * e;
        o.Isub = o.Isub + ld;
        // The outer drain voltage moves T1 directly and the current through the drift resistance.
        const double dld_dt1 = here.subld1 * in.Ids.v * e.v * (1 + k.v);
        const double dld_dids = here.subld1 * t1.v * e.v;
        o.Isub_dVdse = dld_dt1 * t1s.dydx + dld_dids * in.Ids_dRdi * in.Rdi_dVdse;
    }

    if (o.Isub.v > 0 && p[kHbIbpc1] != 0) {
        o.dVbsIBPC = p[kHbIbpc1] * (1 + p[kHbIbpc2] * in.dVth) * o.Isub;
        const HsmhvDual t1 = in.beta * o.dVbsIBPC / in.Xi0, t2 = in.beta * o.dVbsIBPC / in.Xil;
        // Both terms are linear in dVbsIBPC.
        const HsmhvDual dg3 = in.cnst0 * (in.Xilp32 * t2 - in.Xi0p32 * t1);
        const HsmhvDual dg4 = in.cnst0 * 0.5 * (in.Xi0p12 * t1 - in.Xilp12 * t2);
        o.IdsIBPC = in.Mu * (in.beta_inv * here.Weff_nf / in.Lch) * (dg3 + dg4);
    }
    return o;
}

// The template body lives in this source file, so each further scalar type needs its own
// instantiation here to link.
#define TARVEX_HSMHV_SUBSTRATE(T)                                                                            \
    template HsmhvSubstrate HsmhvSubstrateCurrent<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,          \
                                                     const HsmhvSubstrateInput&);
TARVEX_HSMHV_SUBSTRATE(solver_traits::Binary64T)
TARVEX_HSMHV_SUBSTRATE(solver_traits::Binary80T)
#undef TARVEX_HSMHV_SUBSTRATE

} // namespace tarvex
