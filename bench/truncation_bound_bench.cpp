// The truncation-error test of one charge, as a capacitor's or a MOSFET's
// truncation pass makes it for each of its charges: 10^4 order-2 trapezoidal
// charges with smooth histories, none of whose bounds falls below the limit
// (the common case). Once with the exact bound alone, once inside an armed
// pass, which finds them at the limit by multiplying. The rate is in charges
// per second.
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;

constexpr int kCharges = 10000;
constexpr int kSlots = 10; // a capacitor's state slots
constexpr double kStep = 1e-11;

CKTcircuit<B64>* Circuit() {
    static CKTcircuit<B64>* circuit = [] {
        auto* c = new CKTcircuit<B64>();
        for (int k = 0; k < 4; ++k) {
            c->states[k].assign(std::size_t(kCharges) * kSlots, 0.0);
            for (int i = 0; i < kCharges; ++i) {
                // A charge of about 0.1 pC settling slowly, its current about 1 µA.
                const double v = std::exp(-i * 1e-3) * (1.0 - 0.01 * k);
                c->states[k][std::size_t(i) * kSlots] = 1e-13 * v;
                c->states[k][std::size_t(i) * kSlots + 1] = 1e-6 * v;
            }
        }
        c->order = 2;
        c->method = 1;
        c->CKTdelta = kStep;
        c->CKTdeltaOld.fill(kStep);
        return c;
    }();
    return circuit;
}

void Run(benchmark::State& state, bool armed) {
    CKTcircuit<B64>* c = Circuit();
    if (armed) ArmTruncationPass(c);
    for (auto _ : state) {
        double step = 2 * kStep;
        for (int i = 0; i < kCharges; ++i) CKTterr(i * kSlots, c, &step);
        benchmark::DoNotOptimize(step);
        if (step != 2 * kStep) state.SkipWithError("a bound fell below the limit");
    }
    DisarmTruncationPass(c);
    state.SetItemsProcessed(state.iterations() * kCharges);
}

void BM_TruncationExact(benchmark::State& state) { Run(state, false); }
void BM_TruncationArmedPass(benchmark::State& state) { Run(state, true); }

} // namespace

BENCHMARK(BM_TruncationExact);
BENCHMARK(BM_TruncationArmedPass);
