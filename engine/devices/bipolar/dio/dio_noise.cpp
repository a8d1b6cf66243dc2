// Diode noise: thermal noise of the series resistance (the same temperature-
// adjusted conductance the DC load uses), shot noise of the junction current
// with the thermal noise of the junction's gmin, and flicker noise kf I^af / f;
// a sidewall junction adds its own three. Outputs per instance: ".rs", ".sid",
// ".fid" and the total under the instance name.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <cmath>

namespace tarvex {

// The mode picks the pass: 1 registers the output names, 2 computes the values at data->freq, and
// any other mode does nothing. Contributions are squared densities, added to the caller's running
// total, which is not reset here.
template <class T>
void DIOnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& m = static_cast<const DIOmodel<T>&>(*model);
    const auto& here = static_cast<const DIOinstance<T>&>(*instance);
    // Leaving before the mode test skips names and values alike, which keeps the two lists in
    // step. It also keeps a zero multiplier out of the divisions by here.m below.
    if (m.Given(kDioNoiseless) || here.m == R(0)) return;
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix : {L".rs", L".sid", L".fid", L""})
            data->namelist.push_back(LookupHierName(g, L"", here.name + suffix));
        return;
    }
    if (mode != 2) return;

    const std::int32_t pos = here.PosNode();
    const std::int32_t neg = here.NegNode();
    const std::int32_t pp = here.PosPrimeNode();
    const R temp = here.temp;
    const R f = static_cast<R>(data->freq);
    const R n = here.n;
    const R cd = circuit->states[0][here.state + 1];
    R rsTerm;
    R shotTerm;
    R flickerTerm;
    if (m.Piecewise()) {
        const R i = std::fabs(cd);
        rsTerm = NoiseThermalDensity(circuit, pos, neg, here.gLin, temp);
        shotTerm = NoiseShotDensity(circuit, pos, neg, i) / n;
        flickerTerm = NoiseGainSquared(circuit, pos, neg) * m.kf * std::pow(i, m.af) / f;
    } else {
        const R is = here.m * here.area * here.tIs / m.n;
        // For an ideal junction, cd = is*(exp(x) - 1), the two opposing currents both make shot
        // noise, so their sum cd + 2*is counts. At cd = 0 this gives 2*is, where the net current
        // alone would give no noise.
        const R ish = cd < R(0) && is <= R(0) ? std::fabs(cd) : std::fabs(cd + R(2) * is);
        rsTerm = NoiseThermalDensity(circuit, pp, pos, here.gSpr, temp);
        const R gmin = static_cast<R>(circuit->CKTgmin);
        shotTerm = NoiseShotDensity(circuit, pp, neg, ish) / n + NoiseThermalDensity(circuit, pp, neg, gmin, temp);
        // Each of here.m parallel devices carries ish / here.m and their noise powers add: for m =
        // 4, ish = 4 mA and af = 2 the factor is 4 * (1 mA)^2, not (4 mA)^2. Zero current bypasses
        // std::pow.
        flickerTerm = ish > R(0)
                          ? NoiseGainSquared(circuit, pp, neg) / n * here.m * m.kf * std::pow(ish / here.m, m.af) / f
                          : R(0);
        if (here.noSidewall == 0) {
            const std::int32_t sw = here.SwNode();
            if (here.gSw > R(0)) rsTerm += NoiseThermalDensity(circuit, sw, pos, here.gSw, temp);
            const R isw = std::fabs(circuit->states[0][here.state + 9]);
            shotTerm += NoiseShotDensity(circuit, sw, neg, isw) / n + NoiseThermalDensity(circuit, sw, neg, gmin, temp);
            flickerTerm += NoiseGainSquared(circuit, sw, neg) / n * here.m * m.kf * std::pow(isw / here.m, m.af) / f;
        }
    }
    // Squared densities add but their roots do not: terms 9, 16 and 0 give outputs 3, 4 and 0 and
    // a total of 5.
    const R sum = rsTerm + shotTerm + flickerTerm;
    *total += sum;
    // These four values follow the suffix order registered in mode 1, so change both together.
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(rsTerm)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(shotTerm)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(flickerTerm)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, DIOnoise)

} // namespace tarvex
