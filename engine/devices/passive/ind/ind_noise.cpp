// Inductor noise: thermal noise of an explicit series resistance (through the
// coil's impedance in the Norton form, on the branch current in the branch
// form) and of the parallel conductance. One output per instance, named as the
// instance; the implicit 1 milliohm of the Norton form is not a resistor and
// makes no noise, so an inductor without either resistance has no output,
// except in a stepped run, where it keeps a zero entry so that every pass
// lists the same outputs.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/core/physical_constants.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace tarvex {

namespace {

template <class T> bool NoisySeries(const INDinstance<T>& here) {
    return (here.flags & kIndRserGiven) != 0 && here.rser != 0;
}

} // namespace

template <class T>
void INDnoise(int mode, GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    auto& here = static_cast<INDinstance<T>&>(*instance);
    if ((here.flags & kIndNoiseless) != 0 || here.m == R(0)) return;
    if (!NoisySeries(here) && here.gpar == R(0) && !(circuit->owner->stepFlags & 1)) return;
    if (mode == 1) {
        data->namelist.push_back(here.name);
        return;
    }
    if (mode != 2) return;

    const R fourKT = R(4) * R(physical::kBoltzmann) * here.tempActual;
    const std::vector<R>& re = circuit->rhs;
    const std::vector<R>& im = circuit->CKTirhs;
    R density = 0;
    const R r = here.rser / here.m;
    if (NoisySeries(here) && r != R(0)) {
        if (here.Norton()) {
            const auto a = static_cast<std::size_t>(here.nodes[0]);
            const auto b = static_cast<std::size_t>(here.nodes[1]);
            const R vr = re[a] - re[b];
            const R vi = im[a] - im[b];
            const R omega = R(2) * std::numbers::pi_v<R> * static_cast<R>(data->freq);
            const R wl = omega * here.inductanceEff / here.m;
            const R d = r * r + wl * wl;
            const R ar = (vr * r + wl * vi) * r / d;
            const R br = (vi * r - wl * vr) * r / d;
            density += fourKT * (ar * ar + br * br) / r;
        } else {
            const auto k = static_cast<std::size_t>(here.branch);
            density += fourKT * r * (re[k] * re[k] + im[k] * im[k]);
        }
    }
    if (here.gpar != R(0))
        density += NoiseThermalDensity(circuit, here.nodes[0], here.nodes[1], here.gpar, here.tempActual);
    *total += density;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
}

template void INDnoise<solver_traits::Binary64T>(int, GENmodel*, GENinstance*,
                                                 CKTcircuit<solver_traits::Binary64T>*, Ndata*, double*);
template void INDnoise<solver_traits::Binary80T>(int, GENmodel*, GENinstance*,
                                                 CKTcircuit<solver_traits::Binary80T>*, Ndata*, long double*);

} // namespace tarvex
