// Mextram noise: thermal noise of the six series resistances (the variable base
// resistance with the bias factor of the pinched base), shot noise of the main
// current's two carrier fluxes, the three avalanche terms, shot and flicker noise of
// the base-current components and shot noise of the two substrate currents; 23
// outputs per instance, the last the total under the bare instance name. Every value
// read was left by the load at the operating point and includes the multiplier.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/bipolar/mex504/mex504_math.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <cmath>

namespace tarvex {

// The 22 suffixes of mode 1 and the 22 slots of values in mode 2 are paired by position alone,
// with the bare-name total last in both. A source that is added, removed or moved must change in
// both lists, or the densities appear under the wrong names. Modes other than 1 and 2 do nothing.
template <class T>
void MEX504noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                 typename T::Real* total) {
    using R = typename T::Real;
    const auto& mod = static_cast<const MEX504model<T>&>(*model);
    const auto& h = static_cast<const MEX504instance<T>&>(*instance);
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix :
             {L".Rcc", L".Rcblx", L".Rcbli", L".Rbc", L".Rbv", L".Re", L".Ic", L".IavlCC", L".IavlBB", L".IavlBC",
              L".Ib", L".Ibfl", L".Ib3", L".Ib3fl", L".SIb1", L".SIb1fl", L".Iex", L".Iexfl", L".XIex", L".XIexfl",
              L".Isub", L".XIsub"})
            data->namelist.push_back(LookupHierName(g, L"", h.name + suffix));
        data->namelist.push_back(LookupHierName(g, L"", h.name));
        return;
    }
    if (mode != 2) return;

    const R temp = h.temp;
    const R f = static_cast<R>(data->freq);
    const R af = mod.P(kMexAf), mlf = mod.P(kMexMlf), xibi = mod.P(kMexXibi), xext = mod.P(kMexXext);
    const auto n = [&h](Mex504Node k) { return h.Node(k); };
    const auto thermal = [&](Mex504Node a, Mex504Node b, R g) {
        return NoiseThermalDensity(circuit, n(a), n(b), g, temp);
    };
    const auto shot = [&](Mex504Node a, Mex504Node b, R i) { return NoiseShotDensity(circuit, n(a), n(b), i); };
    const auto gain = [&](Mex504Node a, Mex504Node b) { return NoiseGainSquared(circuit, n(a), n(b)); };
    // Powers go through SignedPow so that a zero base stays finite. With xibi = 1 and af = 2 the
    // factor is 0^(-1), which gives 0 here, where std::pow would give infinity.
    const auto pw = [](R b, R e) { return SignedPow(b, e); };

    const R type = static_cast<R>(mod.type);
    // At Vb1b2 = 0 the bias factor is (4 + 5)/3 = 3, so the noise conductance is three times GBv.
    // SafeExp caps the exponential, so a large forward bias cannot overflow it.
    const R gRbv = (R(4) * SafeExp(type * h.Vb1b2 * h.VtInv) + R(5)) / R(3) * h.GBv;
    // kavl scales all three avalanche terms. Set-up keeps it between 0 and 1, and at 0 the three
    // terms vanish.
    const R a = mod.P(kMexKavl) * h.Iavl;
    const R Ib1 = std::fabs(h.Ib1), Ib2 = std::fabs(h.Ib2), Ib3 = std::fabs(h.Ib3), IbS = std::fabs(h.iB1E1);
    const R Iex = std::fabs(h.Iex), XIex = std::fabs(h.XIex);

    std::array<R, 22> values{};
    values[0] = thermal(kMxC, kMxC3, h.invRcc_T);
    values[1] = thermal(kMxC3, kMxC4, h.invRcblx_T);
    values[2] = thermal(kMxC4, kMxC1, h.invRcbli_T);
    values[3] = thermal(kMxB, kMxB1, h.invRbc_T);
    values[4] = thermal(kMxB1, kMxB2, gRbv);
    values[5] = thermal(kMxE, kMxE1, h.invRe_T);
    values[6] = shot(kMxC2, kMxE1, h.IfrQb);
    // The three avalanche weights differ only in their constant: with Gem = 0 they are 3a, a and
    // 2a.
    values[7] = shot(kMxC2, kMxE1, a * (R(2) * h.Gem + R(3)));
    values[8] = shot(kMxB2, kMxE1, a * (R(2) * h.Gem + R(1)));
    values[9] = shot(kMxC2, kMxE1, a * (R(2) * h.Gem + R(2)));
    values[10] = shot(kMxB2, kMxE1, Ib1 + Ib2 + std::fabs(h.Izteb));
    // The exponent of Ib2 depends on mlf: at mlf = 1 it equals af, and at mlf = 2 it is 2 whatever
    // af is.
    values[11] = gain(kMxB2, kMxE1) *
                 (h.Kf_M * pw(R(1) - xibi, R(1) - af) * pw(Ib1, af) +
                  h.Kfn_M * pw(Ib2, af * (R(2) - mlf) + R(2) * (mlf - R(1)))) /
                 f;
    // A skipped branch leaves its zero-initialised slots, which are still output, so later outputs
    // keep their places.
    if (Ib3 > R(0)) {
        values[12] = shot(kMxB1, kMxC1, Ib3);
        values[13] = gain(kMxB1, kMxC1) * h.Kf_M * pw(Ib3, af) / f;
    }
    if (IbS > R(0)) {
        values[14] = shot(kMxB1, kMxE1, IbS);
        values[15] = gain(kMxB1, kMxE1) * h.Kf_M * pw(xibi, R(1) - af) * pw(IbS, af) / f;
    }
    if (Iex > R(0)) {
        // With xext = 0.63 and af = 2 the factor is 1/0.37, about 2.70. A current that is the
        // share s of a whole then gives noise proportional to s, since s^(1-af) (s I)^af = s I^af.
        const R x = mod.exmod != 0 ? pw(R(1) - xext, R(1) - af) : R(1);
        values[16] = shot(kMxB1, kMxC4, Iex);
        values[17] = gain(kMxB1, kMxC4) * h.Kf_M * x * pw(Iex, af) / f;
    }
    if (mod.exmod != 0 && XIex != R(0)) {
        values[18] = shot(kMxB, kMxC3, XIex);
        values[19] = gain(kMxB, kMxC3) * h.Kf_M * pw(xext, R(1) - af) * pw(XIex, af) / f;
    }
    values[20] = shot(kMxB1, kMxS, h.Isub);
    values[21] = shot(kMxB, kMxS, h.XIsub);

    R sum = 0;
    // The sum is taken before the square root: densities 9 and 16 are output as 3 and 4, and their
    // total as 5, not 7.
    for (const R v : values) sum += v;
    *total += sum;
    for (const R v : values) AppendNoiseOutput(data, static_cast<double>(std::sqrt(v)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, MEX504noise)

} // namespace tarvex
