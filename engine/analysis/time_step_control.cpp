// Integration coefficients, the parallel truncation-error pass and the TXL step
// ceiling. The coefficients are computed once per attempted step, without
// allocating, and touch nothing but CKTag. In the truncation pass each worker
// lowers only its own running minimum; the minimum over the workers is taken
// after the join.
#include "engine/analysis/time_step_control.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/registry_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tarvex {

namespace {

constexpr std::uint32_t kTruncationPass = 3;

// ag of the Gear rule of order 2: M x ag = (0, -1/h, 0), where row 0 of M is all
// ones, column 0 is zero below it, and column i holds the powers of
// a_i = (h_0 + ... + h_{i-1}) / h. The matrix is factored without pivoting
// (its leading entry is 1 and the rest of column 0 is 0).
void GearOrder2(const std::array<double, 7>& deltaOld, double delta, std::array<double, 7>& ag) {
    constexpr int n = 3;
    double m[n][n];
    for (int i = 0; i < n; ++i) m[0][i] = 1.0;
    for (int j = 1; j < n; ++j) m[j][0] = 0.0;
    double sum = 0;
    for (int i = 1; i < n; ++i) {
        sum += deltaOld[static_cast<std::size_t>(i - 1)];
        const double a = sum / delta;
        double power = a;
        for (int j = 1; j < n; ++j) {
            m[j][i] = power;
            power *= a;
        }
    }
    double x[n] = {0.0, -1.0 / delta, 0.0};
    // LU in place (unit lower triangle).
    for (int k = 0; k < n; ++k)
        for (int j = k + 1; j < n; ++j) {
            m[j][k] /= m[k][k];
            for (int i = k + 1; i < n; ++i) m[j][i] -= m[j][k] * m[k][i];
        }
    for (int j = 1; j < n; ++j)
        for (int k = 0; k < j; ++k) x[j] -= m[j][k] * x[k];
    for (int j = n - 1; j >= 0; --j) {
        for (int k = j + 1; k < n; ++k) x[j] -= m[j][k] * x[k];
        x[j] /= m[j][j];
    }
    for (int i = 0; i < n; ++i) ag[static_cast<std::size_t>(i)] = x[i];
}

} // namespace

template <class T> void NIcomCof(CKTcircuit<T>* ckt) {
    const double delta = ckt->CKTdelta;
    std::array<double, 7>& ag = ckt->CKTag;
    if ((ckt->method == 1 || ckt->method == 2) && ckt->order == 1) {
        ag[0] = 1.0 / delta;
        ag[1] = -1.0 / delta;
    } else if (ckt->method == 1 && ckt->order == 2) {
        const double xmu = 0.5 - ckt->CKTtrapDamp;
        ag[0] = 1.0 / (delta * (1.0 - xmu));
        ag[1] = xmu / (1.0 - xmu);
    } else if (ckt->method == 2 && ckt->order == 2) {
        GearOrder2(ckt->CKTdeltaOld, delta, ag);
    }
}

template <class T> void CKTtruncParallel(CKTcircuit<T>* ckt, double* delta) {
    RegistryState<T>& g = CircuitSolverState(ckt);
    const double limit = 2.0 * *delta;
    double ceiling = ckt->CKTtranMaxStep;
    ckt->CKTstepCeiling = ceiling;
    g.passCounterA.store(0, std::memory_order_relaxed);

    // The steps, order and tolerances stay as they are until the function returns.
    const TruncationPassScope<T> armed(ckt);
    double result = limit;
    if (g.workers.empty()) {
        // No solver workers (tools, tests): the calling thread takes every instance.
        SolverWorker<T> self;
        self.globals = &g;
        self.circuit = ckt;
        self.matrix = ckt->matrix;
        self.stride = 1;
        self.truncationStep = limit;
        self.stepCeiling = ceiling;
        g.passMode = kTruncationPass;
        g.passShare = &DevicePassShare<T>;
        SolverThreadTask(self);
        result = self.truncationStep;
        ceiling = self.stepCeiling;
    } else {
        for (const auto& worker : g.workers) {
            worker->truncationStep = limit;
            worker->stepCeiling = ceiling;
        }
        RunSolverPass<T>(g, kTruncationPass, ckt, ckt->matrix, &DevicePassShare<T>, true);
        const std::size_t used =
            std::min<std::size_t>(std::max<std::uint32_t>(g.passThreadCount[kTruncationPass - 1], 1), g.workers.size());
        for (std::size_t k = 0; k < used; ++k) {
            result = std::min(result, g.workers[k]->truncationStep);
            ceiling = std::min(ceiling, g.workers[k]->stepCeiling);
        }
    }
    ckt->CKTstepCeiling = ceiling;

    // The per-node shunt capacitors are no device: their charges are tested here,
    // on this thread, after the devices' pass.
    NodeShuntTruncError(ckt, &result);

    if (ckt->CKTstepRequest != 0) {
        result = std::min(result, std::max({ckt->CKTstepRequest, ckt->CKTdelmin, ckt->CKTminBreak}));
        ckt->CKTstepRequest = 0;
    }
    *delta = result;
}

template <class T> double MinLineDelay(CKTcircuit<T>* ckt) {
    double (*minDelay)(CKTcircuit<T>*) = DeviceHooks<T>().TXLminDelay;
    if (!minDelay) return 0; // no TXL device in this build: no line
    const double seconds = minDelay(ckt);
    if (!(seconds > 0)) return 0;
    // Line delays are kept in whole picoseconds.
    const double picoseconds = std::max(std::trunc(seconds * 1e12), 1.0);
    return picoseconds * 1e-12;
}

#define TARVEX_TIME_STEP_CONTROL(T)                                                                          \
    template void NIcomCof(CKTcircuit<T>*);                                                                  \
    template void CKTtruncParallel(CKTcircuit<T>*, double*);                                                 \
    template double MinLineDelay(CKTcircuit<T>*);
TARVEX_TIME_STEP_CONTROL(solver_traits::Binary64T)
TARVEX_TIME_STEP_CONTROL(solver_traits::Binary80T)
#undef TARVEX_TIME_STEP_CONTROL

} // namespace tarvex
