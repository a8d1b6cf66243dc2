// Lossless line loads. Both ports always carry z0 from the positive terminal to the internal
// node and a source from there to the negative terminal. At DC the sources couple the ports at
// once (the series term is shortened by gmin so that two lines in a loop stay solvable); in a
// transient each source is the wave that left the other port one delay earlier, read from the
// history by quadratic interpolation on the predictor step; in AC it is that wave times the
// delay's phase factor. Rows of the branches and internal nodes are the instance's own and are
// written at once; rows of the terminals go through the deferred stamps.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/lines/tra/tra_waves.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// The most stamps of one instance; its branch rows are its own, written at once.
constexpr std::size_t kMostStampsPerTra = 3;

// Both waves at time d from the three stored points around it; kept when those times are not
// strictly increasing.
template <class T> void TraInterpolate(TRAinstance<T>& here, typename T::Real d) {
    using R = typename T::Real;
    const std::int32_t k = here.lastPoint;
    std::int32_t i = k;
    if (k == 2) {
        i = 2;
    } else {
        for (std::int32_t j = 3; j < k; ++j)
            if (here.history[static_cast<std::size_t>(3 * j)] > d) {
                i = j;
                break;
            }
    }
    const R* p = &here.history[static_cast<std::size_t>(3 * (i - 2))];
    const R t0 = p[0];
    const R t1 = p[3];
    const R t2 = p[6];
    if (!(t1 - t0 > 0 && t2 - t1 > 0 && t2 - t0 > 0)) return;
    const R l0 = (d - t1) * (d - t2) / ((t0 - t1) * (t0 - t2));
    const R l1 = (d - t0) * (d - t2) / ((t1 - t0) * (t1 - t2));
    const R l2 = (d - t0) * (d - t1) / ((t2 - t0) * (t2 - t1));
    here.wave1 = l0 * p[1] + l1 * p[4] + l2 * p[7];
    here.wave2 = l0 * p[2] + l1 * p[5] + l2 * p[8];
}

} // namespace

template <class T>
void TRAload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    using S = DeferredStamps<T>;
    const std::uint32_t mode = circuit->mode;
    const std::vector<R>& old = circuit->CKTrhsOld;
    std::vector<R>& rhs = circuit->rhs;
    const auto stamp = [&](DeferredStamps<T>& stamps, const TRAmodel<T>&, TRAinstance<T>& here) {
        const bool l1 = here.nodes[0] != 0;
        const bool l2 = here.nodes[1] != 0;
        const bool l3 = here.nodes[2] != 0;
        const bool l4 = here.nodes[3] != 0;
        const R y0 = here.y0;
        stamps.AddIf(l1, here.pos1Pos1, y0, l1, here.pos1Int1, -y0);
        stamps.AddIf(l3, here.pos2Pos2, y0, l3, here.pos2Int2, -y0);
        stamps.AddIf(l2, here.neg1Br1, R(-1), l4, here.neg2Br2, R(-1));
        S::Own(here.int1Int1, y0);
        S::Own(here.int2Int2, y0);
        S::Own(l1, here.int1Pos1, -y0);
        S::Own(l3, here.int2Pos2, -y0);
        S::Own(here.int1Br1, R(1));
        S::Own(here.int2Br2, R(1));
        S::Own(here.br1Int1, R(1));
        S::Own(here.br2Int2, R(1));
        S::Own(l2, here.br1Neg1, R(-1));
        S::Own(l4, here.br2Neg2, R(-1));

        if (mode & MODEDC) {
            const R series = -(1 - static_cast<R>(circuit->CKTgmin)) * here.z0;
            S::Own(l3, here.br1Pos2, R(-1));
            S::Own(l4, here.br1Neg2, R(1));
            S::Own(here.br1Br2, series);
            S::Own(l1, here.br2Pos1, R(-1));
            S::Own(l2, here.br2Neg1, R(1));
            S::Own(here.br2Br1, series);
            return;
        }
        if (mode & MODEINITTRAN) {
            if (mode & MODEUIC) {
                here.wave1 = here.v2ic + here.z0 * here.i2ic;
                here.wave2 = here.v1ic + here.z0 * here.i1ic;
            } else {
                here.wave1 = TraWaveFromPort2(here, old);
                here.wave2 = TraWaveFromPort1(here, old);
            }
            R* h = here.history.data();
            for (int k = 0; k < 3; ++k) {
                h[3 * k] = R(k - 2) * here.td;
                h[3 * k + 1] = here.wave1;
                h[3 * k + 2] = here.wave2;
            }
            here.lastPoint = 2;
        } else if ((mode & MODEINITPRED) && here.lastPoint >= 2) {
            const R d = static_cast<R>(circuit->CKTtime) - here.td;
            if (!(here.history[6] > d)) TraInterpolate(here, d);
        }
        rhs[static_cast<std::size_t>(here.branch1)] += here.wave1;
        rhs[static_cast<std::size_t>(here.branch2)] += here.wave2;
    };
    StampEachInstance<TRAmodel<T>>(pairs, circuit, worker, StampRoom{kMostStampsPerTra, kMostStampsPerTra},
                                   stamp);
}

template <class T> void TRAacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<TRAinstance<T>&>(*instance);
    const R y0 = here.y0;
    *here.pos1Pos1 += y0;
    *here.int1Int1 += y0;
    *here.pos2Pos2 += y0;
    *here.int2Int2 += y0;
    *here.pos1Int1 -= y0;
    *here.int1Pos1 -= y0;
    *here.pos2Int2 -= y0;
    *here.int2Pos2 -= y0;
    *here.int1Br1 += 1;
    *here.int2Br2 += 1;
    *here.br1Int1 += 1;
    *here.br2Int2 += 1;
    *here.neg1Br1 -= 1;
    *here.neg2Br2 -= 1;
    *here.br1Neg1 -= 1;
    *here.br2Neg2 -= 1;
    // e = exp(-j omega td)
    const R phase = static_cast<R>(circuit->CKTomega) * here.td;
    const R re = std::cos(phase);
    const R im = -std::sin(phase);
    const auto add = [](R* e, R a, R b) {
        e[0] += a;
        e[1] += b;
    };
    add(here.br1Pos2, -re, -im);
    add(here.br1Neg2, re, im);
    add(here.br1Br2, -here.z0 * re, -here.z0 * im);
    add(here.br2Pos1, -re, -im);
    add(here.br2Neg1, re, im);
    add(here.br2Br1, -here.z0 * re, -here.z0 * im);
}

#define TARVEX_TRA_LOAD_INSTANTIATE(T)                                                                       \
    template void TRAload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);              \
    template void TRAacLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);

TARVEX_TRA_LOAD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TRA_LOAD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
