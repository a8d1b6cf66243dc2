// Capacitor noise: thermal noise of rpar, rser and rlshunt, the series two as
// seen through the series branch's impedance at the analysis frequency. One
// output per instance, named as the instance; an ideal capacitor (none of the
// three resistances) has no output, and in a stepped run a resistance given as
// 0 keeps a zero entry, so that every pass lists the same outputs. `noiseless`
// takes no part.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/core/physical_constants.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace tarvex {

namespace {

template <class T> bool MakesNoise(const CAPinstance<T>& here, bool stepped) {
    using R = typename T::Real;
    return (here.rparGiven && (here.rpar != R(0) || stepped)) ||
           (here.rserGiven && (here.rser != R(0) || stepped)) ||
           (here.rlshuntGiven && ((here.rlshunt != R(0) && here.lser != R(0)) || stepped));
}

} // namespace

template <class T>
void CAPnoise(int mode, GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    using C = std::complex<R>;
    auto& here = static_cast<CAPinstance<T>&>(*instance);
    if (here.noiseless || here.m == R(0) || !MakesNoise(here, (circuit->owner->stepFlags & 1) != 0)) return;
    if (mode == 1) {
        data->namelist.push_back(here.name);
        return;
    }
    if (mode != 2) return;

    R density = 0;
    if (here.rparGiven && here.rpar != R(0))
        density += NoiseThermalDensity(circuit, here.nodes[1], here.nodes[0], here.rparConductance,
                                       here.temperature);

    const R omega = R(2) * std::numbers::pi_v<R> * static_cast<R>(data->freq);
    const R cap = here.m * here.capacitance;
    const R rser = here.rser / here.m;
    const R lser = here.lser / here.m;
    const R rsh = here.rlshunt / here.m;
    const bool shunt = here.rlshuntGiven && here.rlshunt != R(0);
    if (omega * cap != R(0)) {
        const auto a = static_cast<std::size_t>(here.nodes[0]);
        const auto b = static_cast<std::size_t>(here.nodes[1]);
        const C vd(circuit->rhs[a] - circuit->rhs[b], circuit->CKTirhs[a] - circuit->CKTirhs[b]);
        C zl(0, omega * lser);
        if (shunt && lser != R(0)) zl = zl * rsh / (zl + rsh);
        const C zt = C(rser) + zl - C(0, R(1) / (omega * cap));
        const R fourKT = R(4) * R(physical::kBoltzmann) * here.temperature;
        if (here.rserGiven && rser != R(0)) density += fourKT * rser * std::norm(vd / zt);
        if (shunt && lser != R(0)) density += fourKT / rsh * std::norm(vd * zl / zt);
    }
    *total += density;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
}

template void CAPnoise<solver_traits::Binary64T>(int, GENmodel*, GENinstance*,
                                                 CKTcircuit<solver_traits::Binary64T>*, Ndata*, double*);
template void CAPnoise<solver_traits::Binary80T>(int, GENmodel*, GENinstance*,
                                                 CKTcircuit<solver_traits::Binary80T>*, Ndata*, long double*);

} // namespace tarvex
