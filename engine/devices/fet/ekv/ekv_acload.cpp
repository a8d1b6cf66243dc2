// The EKV MOSFET's small-signal load and noise, on the simulation thread. The
// AC load adds the channel and junction conductances of the last load and the
// susceptances of the gate (intrinsic capacitances doubled, as the transient
// takes them, plus the overlaps) and the junctions, times the multiplier,
// into the complex matrix. The noise: thermal noise of the series
// resistances, the channel's thermal noise (by nlevel: of gm, or of the
// normalised currents over gms) and its flicker noise (nlevel 1: of the drain
// current's magnitude, else of gm^2), each times the multiplier.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

template <class T> void EKVacLoad(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const EKVmodel<T>&>(*generic);
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    const R m = here.m;
    if (m == R(0)) return;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.states;
    const R xnrm = here.mode >= 0 ? R(1) : R(0), xrev = R(1) - xnrm;
    const R omega = static_cast<R>(circuit->CKTomega);
    const R leff = here.l + model.dl, weff = here.w + model.dw;
    const R xgs = omega * (model.cgso * weff + R(2) * s0[st + kFcCapgs]);
    const R xgd = omega * (model.cgdo * weff + R(2) * s0[st + kFcCapgd]);
    const R xgb = omega * (model.cgbo * leff + R(2) * s0[st + kFcCapgb]);
    const R xbd = omega * here.capbd, xbs = omega * here.capbs;
    const R gdpr = here.drainConductance, gspr = here.sourceConductance;
    const R gm = here.gm, gds = here.gds, gmbs = here.gmbs, gbd = here.gbd, gbs = here.gbs;
    const R sign = xnrm - xrev;
    const auto add = [m](R* e, R re, R im) { FetAcStampScaled(e, m, re, im); };
    add(here.DdPtr, gdpr, 0);
    add(here.GgPtr, 0, xgd + xgs + xgb);
    add(here.SsPtr, gspr, 0);
    add(here.BbPtr, gbd + gbs, xgb + xbd + xbs);
    add(here.DPdpPtr, gdpr + gds + gbd + xrev * (gm + gmbs), xgd + xbd);
    add(here.SPspPtr, gspr + gds + gbs + xnrm * (gm + gmbs), xgs + xbs);
    add(here.DdpPtr, -gdpr, 0);
    add(here.GbPtr, 0, -xgb);
    add(here.GdpPtr, 0, -xgd);
    add(here.GspPtr, 0, -xgs);
    add(here.SspPtr, -gspr, 0);
    add(here.BdpPtr, -gbd, -xbd);
    add(here.BspPtr, -gbs, -xbs);
    add(here.DPspPtr, -gds - xnrm * (gm + gmbs), 0);
    add(here.DPdPtr, -gdpr, 0);
    add(here.BgPtr, 0, -xgb);
    add(here.DPgPtr, sign * gm, -xgd);
    add(here.SPgPtr, -sign * gm, -xgs);
    add(here.SPsPtr, -gspr, 0);
    add(here.DPbPtr, -gbd + sign * gmbs, -xbd);
    add(here.SPbPtr, -gbs - sign * gmbs, -xbs);
    add(here.SPdpPtr, -gds - xrev * (gm + gmbs), 0);
}

namespace {

constexpr std::array<const wchar_t*, 5> kEkvNoiseSuffixes = {L".rd", L".rs", L".sid", L".fid", L""};

// 4 k T G |V(a) - V(b)|^2; the channel's with nlevel other than 1 from the
// normalised currents over gms (G unused).
template <class T>
typename T::Real EKVchannelNoise(const EKVmodel<T>& model, const EKVinstance<T>& here, CKTcircuit<T>* circuit,
                                 std::int32_t a, std::int32_t b, typename T::Real temp, typename T::Real g,
                                 bool channel) {
    using R = typename T::Real;
    const R gain = NoiseGainSquared(circuit, a, b);
    const R fourKT = R(4) * R(physical::kBoltzmann) * temp;
    if (!channel || model.nlevel == R(1)) return fourKT * g * gain;
    const R r = here.irev / here.ifwd;
    const R sigma = std::sqrt(r) + R(1);
    return fourKT * std::fabs(here.gms) *
           ((R(2) / R(3)) * here.ifwd * (r + sigma) + (r + R(1)) / R(2)) / ((here.ifwd + R(1)) * sigma) * gain;
}

} // namespace

template <class T>
void EKVnoise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const EKVmodel<T>&>(*generic);
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    if (here.m == R(0)) return;
    if (mode == 1) {
        FetNoiseHierNames(circuit, data, here.name, kEkvNoiseSuffixes);
        return;
    }
    const R t = here.temp;
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    std::array<R, 4> n{};
    n[0] = EKVchannelNoise(model, here, circuit, dp, here.DNode(), t, here.drainConductance, false);
    n[1] = EKVchannelNoise(model, here, circuit, sp, here.SNode(), t, here.sourceConductance, false);
    n[2] = EKVchannelNoise(model, here, circuit, dp, sp, t, R(2) / R(3) * std::fabs(here.gm), true);
    // The flicker noise of the drain current's magnitude: a reversed device's
    // current is negative.
    const R gain = NoiseGainSquared(circuit, dp, sp);
    const R f = static_cast<R>(data->freq);
    const R leff = here.l + model.dl, weff = here.w + model.dw;
    if (model.nlevel == R(1))
        n[3] = gain * model.kf * std::pow(std::max(std::fabs(here.cd), R(1e-300)), model.af) /
               (f * model.cox * leff * leff);
    else
        n[3] = gain * model.kf * model.af * here.gm * here.gm / (std::pow(f, model.af) * model.cox * leff * weff);
    R sum = 0;
    for (R& v : n) {
        v *= here.m;
        sum += v;
    }
    *total += sum;
    for (const R v : n)
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(v)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, EKVacLoad)
TARVEX_INSTANTIATE_SLOT(NoiseSlot, EKVnoise)

} // namespace tarvex
