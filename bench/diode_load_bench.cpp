// The junction diode's load per Newton iteration: 10^5 diodes "d_k n_k 0 dj"
// of one model with rs and cjo (each with its internal anode node), every node
// at 0.6 V. Measured as the device's own load slot on the calling thread
// (writing the matrix at once), and as the whole matrix load (clear, the
// parallel pass over the solver threads, the stamp lists applied) at 1, 2, 4
// and 8 threads; once in a DC pass (currents only) and once in a transient pass
// (the depletion and diffusion charges integrated as well). The rate is in
// diodes per second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr std::uint32_t kWorkers = 8;
constexpr int kDiodes = 100000;

Card* DiodeDeck() {
    DeckBuilder deck(L"diodes");
    deck.Add(L".model dj d(is=1e-14 n=1.05 rs=2 cjo=2p vj=0.7 m=0.4 tt=10n)");
    for (int k = 0; k < kDiodes; ++k)
        deck.Add(L"d" + std::to_wstring(k) + L" n" + std::to_wstring(k) + L" 0 dj");
    deck.Add(L".end");
    return deck.Head();
}

CKTcircuit<B64>* Circuit() {
    static CKTcircuit<B64>* circuit =
        PrepareLoadCircuit(BenchGlobals(kWorkers), DiodeDeck(), L"diodes", &DIOsetup<B64>, &DIOtemp<B64>, 0.6);
    return circuit;
}

// The load slot over every instance on this thread.
void BM_DiodeLoadSlot(benchmark::State& state) {
    CKTcircuit<B64>* ckt = Circuit();
    const std::int32_t type = kDioType;
    const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
    MeasureLoadSlot(state, BenchGlobals(kWorkers), ckt, &DIOload<B64>, pairs, kDiodes);
}

// The whole matrix load on 1 to 8 solver threads.
void BM_DiodeCircuitLoad(benchmark::State& state) {
    MeasureCircuitLoad(state, BenchGlobals(kWorkers), Circuit(), kDiodes);
}

} // namespace

BENCHMARK(BM_DiodeLoadSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DiodeCircuitLoad)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
