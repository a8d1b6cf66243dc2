// F-N diode small-signal admittance g/n + j omega capOx/n, shot noise of the tunnelling
// current, the probe and the power leg. All read what the last load left: the AC and
// noise passes see the operating point's conductance and current.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <cmath>

namespace tarvex {

namespace {

// V(pos) - V(neg) from whichever solution vector is passed in: real or imaginary, current or
// previous. Node indices go in unchanged, so ground reads entry 0.
template <class T>
typename T::Real Drop(const std::vector<typename T::Real>& v, const FNDinstance<T>& here) {
    return v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())];
}

} // namespace

template <class T> void FNDacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<FNDinstance<T>&>(*instance);
    // With m = 0, set-up made no matrix elements and the four pointers may still be null, so this
    // return must come before any stamp.
    if (here.m == R(0)) return;
    // gd is dI/dv of one junction and v = vd/n, so the terminals see gd/n: with n = 2 and gd =
    // 4e-6 the stamp is 2e-6. The capacitance divides by n for the same reason.
    const R g = here.gd / here.n;
    const R b = here.capOx * static_cast<R>(circuit->CKTomega) / here.n;
    // Entry [0] of an element is its real part, [1] its imaginary part. Added on the diagonal and
    // subtracted off it, each row sums to zero, so the current entering pos leaves at neg.
    here.posPos[0] += g;
    here.posPos[1] += b;
    here.negNeg[0] += g;
    here.negNeg[1] += b;
    here.posNeg[0] -= g;
    here.posNeg[1] -= b;
    here.negPos[0] -= g;
    here.negPos[1] -= b;
}

// Two outputs per instance: the shot noise ".sid" and the instance total.
template <class T>
void FNDnoise(int mode, GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& here = static_cast<const FNDinstance<T>&>(*instance);
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        // The order of names must match the order of the values appended in mode 2.
        data->namelist.push_back(LookupHierName(g, L"", here.name + L".sid"));
        data->namelist.push_back(LookupHierName(g, L"", here.name));
        return;
    }
    if (mode != 2) return;
    // n equal junctions in series carry independent noise; referred to the terminals, their
    // combined current density is that of one junction divided by n.
    const R d = NoiseShotDensity(circuit, here.PosNode(), here.NegNode(), here.id) / here.n;
    *total += d;
    // The total sums densities, while the outputs are their square roots: d = 4e-18 is listed as
    // 2e-9. With a single noise source, both outputs are equal.
    const double amplitude = static_cast<double>(std::sqrt(d));
    AppendNoiseOutput(data, amplitude);
    AppendNoiseOutput(data, amplitude);
}

template <class T> typename T::Real FNDprobe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const FNDinstance<T>&>(*instance);
    if (here.m == 0) return 0;
    // The load set ceq = I - geq*vd, so geq*vd + ceq gives back the current, including any oxide
    // charging current the load integrated.
    return here.geqTotal * Drop(circuit->CKTrhsOld, here) + here.ceqTotal;
}

template <class T> typename T::Real FNDlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const FNDinstance<T>&>(*instance);
    if (here.m == 0) return 0;
    return here.geqTotal * Drop(circuit->rhs, here) + here.ceqTotal;
}

template <class T> std::complex<typename T::Real> FNDlegCurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const FNDinstance<T>&>(*instance);
    if (here.m == R(0)) return C(0);
    // The companion's constant term is left out, since a small-signal current is purely admittance
    // times the complex voltage drop.
    const C y(here.geqTotal, here.capOx * static_cast<R>(circuit->CKTomega) / here.n);
    return y * C(Drop(circuit->CKTrhsOld, here), Drop(circuit->CKTirhsOld, here));
}

// Needs no test of m, as it reads only node voltages and nothing left by the load.
template <class T> typename T::Real FNDlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Drop(circuit->CKTrhsOld, static_cast<const FNDinstance<T>&>(*instance));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, FNDacLoad)
TARVEX_INSTANTIATE_SLOT(NoiseSlot, FNDnoise)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, FNDprobe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, FNDlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, FNDlegCurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, FNDlegVoltage)

} // namespace tarvex
