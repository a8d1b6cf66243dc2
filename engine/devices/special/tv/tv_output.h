// The output stage of a special-function output: the clamp (hard, or the soft
// clamp of an ota's main output), the Norton level and the output capacitance,
// stamped between the output and the common terminal. Included by the load and
// the terminal currents only.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/special/tv/tv_records.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace tarvex {

// The soft clamp's companion at distance d beyond the clamp voltage (v the
// output voltage): conductance and the current into the output.
template <class R> struct TvCompanion {
    R g;
    R i;
};

template <class R> TvCompanion<R> TvSoftClamp(R gClamp, R epsilon, R v, R d, bool high) {
    const R k = gClamp / (R(2) * epsilon);
    if (high) {
        if (d >= epsilon) return {gClamp, v * gClamp - (epsilon * (k * epsilon - gClamp) + gClamp * d)};
        const R geq = R(2) * k * d;
        return {geq, geq * v - k * d * d};
    }
    if (d <= -epsilon) return {gClamp, v * gClamp - ((k * epsilon - gClamp) * (-epsilon) + gClamp * d)};
    const R geq = R(-2) * k * d;
    return {geq, geq * v + k * d * d};
}

template <class T> struct TvOutputContext {
    CKTcircuit<T>* circuit;
    TVinstance<T>& here;
    const TVmodel<T>& model;
    DeferredStamps<T>& stamps;
    bool clampAny;
};

// Stamps output o (6 or 7) at level L; the conductance it stamped in total.
template <class T> typename T::Real TvOutputStage(const TvOutputContext<T>& c, int o, typename T::Real L) {
    using R = typename T::Real;
    TVinstance<T>& here = c.here;
    if (!here.Connected(o)) {
        if (o == 7) here.capGeq7 = here.capCeq7 = 0;
        return 0;
    }
    CKTcircuit<T>* circuit = c.circuit;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    std::vector<R>& rhs = circuit->rhs;
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const std::int32_t no = here.Node(o);
    const std::int32_t n8 = here.Node(8);
    const bool lo = no != 0;
    const bool l8 = n8 != 0;
    R* oo = here.diag[static_cast<std::size_t>(o - 1)];
    R* e88 = here.diag[7];
    R* o8 = o == 7 ? here.n7n8 : here.n6n8;
    R* e8o = o == 7 ? here.n8n7 : here.n8n6;
    const auto conductance = [&](R g) {
        c.stamps.AddIf(lo, oo, g, l8, e88, g);
        c.stamps.AddIf(lo && l8, o8, -g, lo && l8, e8o, -g);
    };
    const auto current = [&](R i) {
        c.stamps.AddIf(lo, &rhs[static_cast<std::size_t>(no)], i, l8, &rhs[static_cast<std::size_t>(n8)], -i);
    };

    const R v =
        circuit->CKTrhsOld[static_cast<std::size_t>(no)] - circuit->CKTrhsOld[static_cast<std::size_t>(n8)];
    R& indicator = s0[st + (o == 7 ? 14 : 13)];
    R total = 0;
    indicator = 0;
    if (here.gClamp != R(0)) {
        const bool soft = o == 7 && c.model.functionType == kTvOta && here.epsilon != R(0);
        const bool high = (c.clampAny || L > R(0.5)) && v >= here.vhigh;
        const bool low = !high && (c.clampAny || L < R(0.5)) && v <= here.vlow;
        if (high || low) {
            const R vc = high ? here.vhigh : here.vlow;
            R g = here.gClamp;
            R i = here.gClamp * vc;
            indicator = high ? R(1) : R(-1);
            if (soft) {
                const TvCompanion<R> k = TvSoftClamp(here.gClamp, here.epsilon, v, v - vc, high);
                g = k.g;
                i = k.i;
                indicator = v - vc;
            }
            conductance(g);
            current(i);
            total += g;
        }
    }
    const R G = here.gLow + here.gSwing * L;
    conductance(G);
    current(here.iLow + here.iSwing * L);
    total += G;

    if (here.cout != R(0) && (mode & (MODETRAN | MODEAC | MODETRANOP))) {
        const std::size_t q = st + (o == 7 ? 2 : 0);
        const bool fromIc =
            ((mode & MODEDC) && (mode & MODEINITJCT)) || ((mode & MODEUIC) && (mode & MODEINITTRAN));
        // Set-up made ic a level of the output (0 low, 1 high): the capacitor starts at the
        // voltage the output stage gives at that level without a load.
        const R gIc = here.gLow + here.gSwing * here.ic;
        const R vIc = gIc > R(0) ? (here.iLow + here.iSwing * here.ic) / gIc : here.ic;
        if (!(mode & (MODETRAN | MODEAC))) {
            s0[q] = here.cout * (fromIc ? vIc : v);
            if (o == 7) here.capGeq7 = here.capCeq7 = 0;
            return total;
        }
        if (mode & MODEINITPRED)
            s0[q] = s1[q];
        else
            s0[q] = here.cout * (fromIc ? vIc : v);
        if (mode & MODEINITTRAN) s1[q] = s0[q];
        R geq = 0;
        R ceq = 0;
        NIintegrate(circuit, &geq, &ceq, here.cout, static_cast<int>(q));
        if (mode & MODEINITTRAN) s1[q + 1] = s0[q + 1];
        conductance(geq);
        current(-ceq);
        if (o == 7) {
            here.capGeq7 = geq;
            here.capCeq7 = ceq;
        }
    } else if (o == 7) {
        here.capGeq7 = here.capCeq7 = 0;
    }
    return total;
}

} // namespace tarvex
