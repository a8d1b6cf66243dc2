// The noise of the MOSFET levels 1-3: thermal noise of the four series
// resistances, the channel's thermal noise (from gm, or with nlev = 3 from the
// gain factor and gdsnoi) and flicker noise in one of four forms chosen by
// nlev. Outputs per instance: ".rd", ".rs", ".rg", ".rb", ".sid", ".fid" and the
// total under the instance name. Densities are per device and scaled by m.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/noise_data.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr std::array<const wchar_t*, 7> kMosNoiseSuffixes{L".rd", L".rs", L".rg", L".rb", L".sid", L".fid", L""};

// Oxide capacitance per area of a model that gives none (a 100 nm oxide).
constexpr double kDefaultCoxPerArea = 3.45314379969e-4;

template <class T> typename T::Real ChannelThermal(CKTcircuit<T>* circuit, const MosNoiseInputs<T>& in) {
    using R = typename T::Real;
    if (in.nlev != 3) return NoiseThermalDensity(circuit, in.dPrime, in.sPrime, R(2) / R(3) * in.gm, in.temp);
    if (in.region == 1) return R(0); // cut off
    const R n0 = NoiseThermalDensity(circuit, in.dPrime, in.sPrime, R(2) / R(3) * in.beta, in.temp);
    const R eta = in.region == 2 ? R(1) - in.vds / in.vdsat : R(0);
    return n0 * std::fabs(in.gdsnoi * (in.vgs - in.vto) * (R(1) + eta + eta * eta) / (R(1) + eta));
}

template <class T>
typename T::Real Flicker(CKTcircuit<T>* circuit, const MosNoiseInputs<T>& in, typename T::Real f) {
    using R = typename T::Real;
    const R cox = in.coxPerArea == R(0) ? R(kDefaultCoxPerArea) : in.coxPerArea;
    R numerator;
    R h;
    switch (in.nlev) {
    case 0:
    case 1:
        // The magnitude of the drain current: a device in reverse operation
        // stores a negative current, whose power af is NaN for a non-integer af.
        numerator = in.kf * std::pow(std::fabs(in.id), in.af);
        h = (in.nlev == 0 ? in.leff : in.weff) * f;
        break;
    case 2:
    case 3:
        numerator = in.kf * in.gm * in.gm;
        h = in.weff * std::pow(f, in.af);
        break;
    default: {
        std::wstring shown;
        HierVarNameCap(shown, in.modelName);
        RaiseTarvexErrorStrInt(L"{:s}: nlev={:d}\nnlev must be either 0, 1, 2 or 3\n", shown, in.nlev);
    }
    }
    return NoiseGainSquared(circuit, in.dPrime, in.sPrime) * numerator / (cox * in.leff * h);
}

} // namespace

template <class T>
void MOSnoise(int mode, CKTcircuit<T>* circuit, const MosNoiseInputs<T>& in, Ndata* data, typename T::Real* total) {
    using R = typename T::Real;
    if (in.m == R(0)) return;
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix : kMosNoiseSuffixes)
            data->namelist.push_back(LookupHierName(g, L"", std::wstring(in.instanceName) + suffix));
        return;
    }
    if (mode != 2) return;

    std::array<R, 6> density{
        NoiseThermalDensity(circuit, in.dPrime, in.d, in.gD, in.temp),
        NoiseThermalDensity(circuit, in.sPrime, in.s, in.gS, in.temp),
        NoiseThermalDensity(circuit, in.gExt, in.g, in.gG, in.temp),
        NoiseThermalDensity(circuit, in.bExt, in.b, in.gB, in.temp),
        ChannelThermal(circuit, in),
        Flicker(circuit, in, static_cast<R>(data->freq)),
    };
    R sum = 0;
    for (R& d : density) {
        d *= in.m;
        sum += d;
    }
    *total += sum;
    for (const R d : density)
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(d)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

#define TARVEX_MOS_NOISE(T) template void MOSnoise(int, CKTcircuit<T>*, const MosNoiseInputs<T>&, Ndata*, T::Real*);
TARVEX_MOS_NOISE(solver_traits::Binary64T)
TARVEX_MOS_NOISE(solver_traits::Binary80T)
#undef TARVEX_MOS_NOISE

} // namespace tarvex
