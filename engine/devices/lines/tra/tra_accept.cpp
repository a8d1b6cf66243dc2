// Lossless line history after each accepted point, and its step limit. The history keeps the
// two points before the first one at or after (now - td), which the next interpolation needs,
// and gains the present point unless it lies within minBreak of the last one. Where a port's
// wave bends more than the tolerances allow, the next point is placed where the last stored
// wave arrives at the other port.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/lines/tra/tra_waves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvex {

template <class T> void TRAaccept(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const R now = static_cast<R>(circuit->CKTtime);
    const std::vector<R>& old = circuit->CKTrhsOld;
    for (auto& entry : TRAmodels(circuit)) {
        for (TRAinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            std::vector<R>& h = here.history;
            const std::int32_t k = here.lastPoint;
            const R d = now - here.td;
            if (d > h[6]) {
                std::int32_t i = k;
                if (k < 3) {
                    i = 2;
                } else {
                    for (std::int32_t j = 3; j < k; ++j)
                        if (h[static_cast<std::size_t>(3 * j)] >= d) {
                            i = j;
                            break;
                        }
                }
                const std::int32_t shift = i - 2;
                if (shift > 0) {
                    std::copy(h.begin() + 3 * shift, h.begin() + 3 * (k + 1), h.begin());
                    here.lastPoint = k - shift;
                }
            }
            const std::int32_t last = here.lastPoint;
            if (now - h[static_cast<std::size_t>(3 * last)] > static_cast<R>(circuit->CKTminBreak)) {
                if (here.historyCapacity <= last) {
                    here.historyCapacity *= 2;
                    h.resize(static_cast<std::size_t>(3 * (here.historyCapacity + 1)));
                }
                R* p = &h[static_cast<std::size_t>(3 * (last + 1))];
                p[0] = now;
                p[1] = TraWaveFromPort2(here, old);
                p[2] = TraWaveFromPort1(here, old);
                here.lastPoint = last + 1;
            }
        }
    }
}

template <class T>
void TRAtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    auto& here = static_cast<TRAinstance<T>&>(*instance);
    const std::int32_t k = here.lastPoint;
    const R h1 = static_cast<R>(circuit->CKTdeltaOld[1]);
    const R h2 = static_cast<R>(circuit->CKTdeltaOld[2]);
    if (k < 1 || !(h1 > 0) || !(h2 > 0)) return;
    const std::vector<R>& old = circuit->CKTrhsOld;
    const R* wk = &here.history[static_cast<std::size_t>(3 * k)];
    const R* wj = wk - 3;
    const auto smooth = [&](R sample, std::size_t column) {
        const R a = (sample - wk[column]) / h1;
        const R b = (wk[column] - wj[column]) / h2;
        return std::abs(a - b) < here.relTol * std::max(std::abs(a), std::abs(b)) + here.absTol;
    };
    if (smooth(TraWaveFromPort2(here, old), 1) && smooth(TraWaveFromPort1(here, old), 2)) return;
    const double arrival = static_cast<double>(wk[0] + here.td) - circuit->CKTtime;
    if (arrival > 5e-16) worker->truncationStep = std::min(worker->truncationStep, arrival);
}

#define TARVEX_TRA_ACCEPT_INSTANTIATE(T)                                                                     \
    template void TRAaccept<T>(CKTcircuit<T>*);                                                              \
    template void TRAtrunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);

TARVEX_TRA_ACCEPT_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TRA_ACCEPT_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
