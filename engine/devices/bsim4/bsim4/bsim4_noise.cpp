// The BSIM4 noise slot: thermal noise of the series, gate-electrode and body
// resistances, the channel's thermal noise by tnoimod, its flicker noise by
// fnoimod and the shot noise of the gate tunnelling currents, referred to the
// output through the pass's transfer solution; outputs ".rd" ... ".igb" and
// the sum under the instance name. The densities are those of the m devices
// the instance stands for, as its probes and listing are.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Works out the noise densities of one instance and hands them to the shared FET reporting as a
// single array, whose slots follow the order of the suffix table, so table and indices have to
// change together. BSIM4noise registers the output names in mode 1, computes in mode 2 and returns
// for other modes. Mode 2 reads the conductances, charges and currents that the load left on the
// instance, so the operating point must have been evaluated first. The strong-inversion helper
// gives one half of the unified flicker noise, and the caller blends it with the weak-inversion
// half.
constexpr std::array<const wchar_t*, 14> kBsim4NoiseSuffixes{
    L".rd",   L".rs", L".rg",     L".rbps", L".rbpd", L".rbpb", L".rbsb",
    L".rbdb", L".id", L".1overf", L".igs",  L".igd",  L".igb",  L""};
constexpr double kB4NoiseK = 1.3806503e-23;
constexpr double kB4NoiseQ = 1.602176462e-19;
// This is kB4NoiseQ squared times kB4NoiseK, about 2.567e-38 * 1.381e-23, and has to follow if
// either constant changes.
constexpr double kB4NoiseQ2K = 3.544087093444663e-61;

// Keeps the logarithm finite for zero or negative arguments; in double precision the floor gives
// about -690.8.
template <class R> R B4LogGuarded(R x) {
    return std::log(x > R(1e-300) ? x : R(1e-300)); // a NaN counts as the guard
}

// The unified flicker-noise density of strong inversion.
template <class T>
typename T::Real B4FlickerStrong(const BSIM4model<T>& model, const BSIM4instance<T>& here,
                                 typename T::Real vds, typename T::Real freq, typename T::Real temp) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R q = R(kB4NoiseQ), cd = std::fabs(here.cd);
    // lintnoi is taken off at both channel ends, hence twice, and only for the flicker noise.
    const R leff = p.leff - R(2) * model.lintnoi;
    const R esat = R(2) * here.vsattemp / here.ueff;
    R delClm = 0;
    if (model.em > R(0)) {
        // An argument below 1 has a negative logarithm and is clamped to no shortening: 0.5 gives
        // 0, while e gives exactly litl.
        const R t0 = ((vds - here.Vdseff) / p.litl + model.em) / esat;
        delClm = std::max(p.litl * B4LogGuarded(t0), R(0));
    }
    const R effFreq = std::pow(freq, model.ef);
    const R t1 = R(kB4NoiseQ2K) * cd * temp * here.ueff;
    const R t2 = R(1e10) * effFreq * here.Abulk * model.coxe * leff * leff;
    // n0 and nl are the carrier densities at the source and drain ends; with Vdseff at 0 they are
    // equal.
    const R n0 = model.coxe * here.Vgsteff / q;
    const R nl = model.coxe * here.Vgsteff * (R(1) - here.AbovVgst2Vtm * here.Vdseff) / q;
    // The next three terms are the integral of noia / (N + nstar) + noib + noic * N from nl to n0,
    // so they vanish when the two ends are equal.
    const R t3 = model.noia * B4LogGuarded((n0 + here.nstar) / (nl + here.nstar));
    const R t4 = model.noib * (n0 - nl);
    const R t5 = model.noic * R(0.5) * (n0 * n0 - nl * nl);
    const R t6 = R(kB4NoiseK) * temp * cd * cd;
    const R t7 = R(1e10) * effFreq * leff * leff * p.weff * here.nf;
    const R t8 = model.noia + model.noib * nl + model.noic * nl * nl;
    const R t9 = (nl + here.nstar) * (nl + here.nstar);
    return t1 / t2 * (t3 + t4 + t5) + t6 / t7 * delClm * t8 / t9;
}

} // namespace

template <class T>
void BSIM4noise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const BSIM4model<T>&>(*generic);
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    if (mode == 1) {
        FetNoiseHierNames(circuit, data, here.name, kBsim4NoiseSuffixes);
        return;
    }
    if (mode != 2) return;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R temp = static_cast<R>(circuit->temp);
    const R freq = static_cast<R>(data->freq);
    const auto nd = [&](Bsim4Node n) { return here.Node(n); };
    const R vds = circuit->states[0][here.states + kB4Vds];
    // Starts at zero so that sources the instance doesn't have, such as a switched-off gate or
    // body resistance, still report 0 in their slots.
    std::array<R, 13> d{};

    R gspr, gdpr, tmp = 0, npartBeta = 0, npartTheta = 0;
    if (model.tnoimod == 1) {
        const R t5 = (here.Vgsteff / here.EsatL) * (here.Vgsteff / here.EsatL);
        npartBeta = model.rnoia * (R(1) + t5 * model.tnoia * p.leff);
        npartTheta = model.rnoib * (R(1) + t5 * model.tnoib * p.leff);
        gspr = model.rdsmod != 0 ? here.gstot : here.sourceConductance;
        gdpr = model.rdsmod != 0 ? here.gdtot : here.drainConductance;
        // Part of the channel noise is moved to the series resistance on the side acting as
        // source, chosen by the sign of vds. The formula adds npartTheta^2 / IdovVds in series: a
        // conductance of 1 with an added resistance of 1 becomes 0.5.
        if (vds >= R(0))
            gspr = gspr / (gspr * npartTheta * npartTheta / here.IdovVds + R(1));
        else
            gdpr = gdpr / (gdpr * npartTheta * npartTheta / here.IdovVds + R(1));
    } else if (model.rdsmod != 0) {
        gspr = here.gstot;
        gdpr = here.gdtot;
    } else {
        gspr = here.sourceConductance;
        gdpr = here.drainConductance;
        // Only this branch leaves a nonzero tmp, the resistance that lowers the charge-based
        // channel noise below; a zero grdsw counts as no resistance.
        tmp = here.grdsw > R(0) ? R(1) / here.grdsw : R(0);
    }
    d[0] = NoiseThermalDensity(circuit, nd(kB4NodeDP), nd(kB4NodeD), gdpr, temp);
    d[1] = NoiseThermalDensity(circuit, nd(kB4NodeSP), nd(kB4NodeS), gspr, temp);
    switch (here.rgatemod) {
    case 1:
        d[2] = NoiseThermalDensity(circuit, nd(kB4NodeGP), nd(kB4NodeG), here.grgeltd, temp);
        break;
    case 2: {
        // The noise current of grgeltd divides with gcrg, and the density takes the square of that
        // ratio: equal conductances give t = 2 and a quarter of grgeltd.
        const R t = R(1) + here.grgeltd / here.gcrg;
        d[2] = NoiseThermalDensity(circuit, nd(kB4NodeGP), nd(kB4NodeG), here.grgeltd / (t * t), temp);
        break;
    }
    case 3:
        d[2] = NoiseThermalDensity(circuit, nd(kB4NodeGM), nd(kB4NodeG), here.grgeltd, temp);
        break;
    default:
        break;
    }
    if (here.rbodymod != 0) {
        int bodymode = 5;
        // Only selector 2 can reduce the network. Without both rbps0 and rbpd0 just the b'-b
        // resistance remains (1); with both, but with neither x nor y value given for one of the
        // sides, the two to sb and db join it (3); otherwise all five count.
        if (here.rbodymod == 2) {
            if (!model.Given(kB4pRbps0) || !model.Given(kB4pRbpd0))
                bodymode = 1;
            else if ((!model.Given(kB4pRbsbx0) && !model.Given(kB4pRbsby0)) ||
                     (!model.Given(kB4pRbdbx0) && !model.Given(kB4pRbdby0)))
                bodymode = 3;
        }
        d[5] = NoiseThermalDensity(circuit, nd(kB4NodeBP), nd(kB4NodeB), here.grbpb, temp);
        if (bodymode >= 3) {
            d[3] = NoiseThermalDensity(circuit, nd(kB4NodeBP), nd(kB4NodeSB), here.grbps, temp);
            d[4] = NoiseThermalDensity(circuit, nd(kB4NodeBP), nd(kB4NodeDB), here.grbpd, temp);
        }
        if (bodymode == 5) {
            d[6] = NoiseThermalDensity(circuit, nd(kB4NodeB), nd(kB4NodeSB), here.grbsb, temp);
            d[7] = NoiseThermalDensity(circuit, nd(kB4NodeB), nd(kB4NodeDB), here.grbdb, temp);
        }
    }
    const std::int32_t dp = nd(kB4NodeDP), sp = nd(kB4NodeSP);
    R gch;
    if (model.tnoimod == 0) {
        const R t0 = here.ueff * std::fabs(here.qinv);
        // With tmp at 0 this is ntnoi * ueff * |qinv| / leff^2; when t0 * tmp equals leff^2 the
        // result is halved.
        gch = model.ntnoi * t0 / (t0 * tmp + p.leff * p.leff);
    } else {
        const R a = npartBeta * (here.gm + here.gmbs) + here.gds;
        const R b = here.gm + here.gmbs + here.gds;
        // The subtracted term is the share already charged to the source-side resistance above, so
        // it must use the same npartTheta or that share would be counted wrongly.
        gch = a * a / here.IdovVds - npartTheta * npartTheta * b * b / here.IdovVds;
    }
    d[8] = NoiseThermalDensity(circuit, dp, sp, gch, temp);
    const R gain = NoiseGainSquared(circuit, dp, sp);
    if (model.fnoimod == 0) {
        // The floor keeps the logarithm defined at zero current, where the power of af is formed
        // as exp(af * log(cd)).
        const R cd = std::max(std::fabs(here.cd), R(1e-300));
        d[9] = gain * model.kf * std::exp(model.af * std::log(cd)) /
               (model.coxe * std::pow(freq, model.ef) * p.leff * p.leff);
    } else {
        // The helper subtracts Vdseff from vds, so it is given the magnitude, whichever way the
        // channel conducts.
        const R ssi = B4FlickerStrong(model, here, std::fabs(vds), freq, temp);
        const R swi =
            model.noia * R(kB4NoiseK) * temp /
            (p.weff * here.nf * p.leff * std::pow(freq, model.ef) * R(1e10) * here.nstar * here.nstar) *
            here.cd * here.cd;
        // The smaller density dominates: 4 and 4 give 2, 1 and 99 give 0.99. The test avoids 0 / 0
        // when both vanish.
        d[9] = ssi + swi > R(0) ? gain * ssi * swi / (ssi + swi) : R(0);
    }
    const std::int32_t gp = nd(kB4NodeGP);
    // Igcs and Igcd belong to the channel's own source and drain, so they change sides in reverse
    // mode; Igs and Igd stay with their physical terminals.
    if (here.mode >= 0) {
        d[10] = NoiseShotDensity(circuit, gp, sp, here.Igs + here.Igcs);
        d[11] = NoiseShotDensity(circuit, gp, dp, here.Igd + here.Igcd);
    } else {
        d[10] = NoiseShotDensity(circuit, gp, sp, here.Igs + here.Igcd);
        d[11] = NoiseShotDensity(circuit, gp, dp, here.Igd + here.Igcs);
    }
    d[12] = NoiseShotDensity(circuit, gp, nd(kB4NodeBP), here.Igb);

    // The m devices are independent sources, so their densities add; this must come before the
    // report, which forms the sum from these values.
    for (R& x : d)
        x = std::fabs(x) * here.m;
    FetNoiseReport(data, d, total);
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, BSIM4noise)

} // namespace tarvex
