// The behavioural source's load per Newton iteration: 10^4 current sources
// "b_k n_k 0 i=1m*v(a)*v(n_k)+tanh(v(b))" fed by two voltage sources, each
// evaluating its value and three partials and stamping them. Measured as the
// whole matrix load (clear, the two sources, the parallel pass with its
// deferred stamps) at 1, 2, 4 and 8 threads, and as the device's own load
// slot alone on the calling thread (no clear, stamps written at once).
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/sized_alloc.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_work_lists.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"
#include "engine/sparse/sparse_matrix.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr std::uint32_t kWorkers = 8;
constexpr int kSources = 10000;

Card* SourceDeck() {
    DeckBuilder deck(L"behavioural sources");
    deck.Add(L"va a 0 0.7");
    deck.Add(L"vb b 0 0.3");
    for (int k = 0; k < kSources; ++k) {
        const std::wstring n = L"n" + std::to_wstring(k);
        deck.Add(L"b" + std::to_wstring(k) + L" " + n + L" 0 i=1m*v(a)*v(" + n + L")+tanh(v(b))");
    }
    deck.Add(L".end");
    return deck.Head();
}

// The deck parsed, set up and gathered once, at a solution with every node at 0.5 V.
CKTcircuit<B64>* Circuit() {
    static CKTcircuit<B64>* circuit = [] {
        SolverGlobals<B64>& g = BenchGlobals(kWorkers);
        ParseFlatDeck<B64>(g, SourceDeck(), L"behavioural sources", nullptr, nullptr, L"");
        CKTcircuit<B64>* ckt = g.circuitDeck->circuit;
        ckt->matrix = spCreate(g, 0, 0);
        ckt->temp = ckt->tnom = 300.15;
        ckt->mode = MODEDCOP | MODEINITFLOAT;
        int states = 0;
        ASRCsetup(ckt->matrix, ckt, &states);
        VSRCsetup(ckt->matrix, ckt, &states);
        for (auto& s : ckt->states)
            s.assign(static_cast<std::size_t>(states), 0.0);
        NIreinit(*ckt);
        VSRCtemp(ckt);
        ASRCmaxTerms(ckt);
        std::fill(ckt->CKTrhsOld.begin(), ckt->CKTrhsOld.end(), 0.5);
        ckt->CKTrhsOld[0] = 0;
        GatherDeviceWork(g, CircuitDevices(ckt));
        BindWorkersToCircuit(g, ckt);
        return ckt;
    }();
    return circuit;
}

void BM_AsrcCircuitLoad(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    CKTcircuit<B64>* ckt = Circuit();
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    CKTload(ckt); // the first clear sorts the element array
    for (auto _ : state)
        CKTload(ckt);
    state.SetItemsProcessed(state.iterations() * kSources);
    PinThreads(g, 1);
}

// The load slot over every instance on this thread, writing the matrix directly.
void BM_AsrcLoadSlot(benchmark::State& state) {
    CKTcircuit<B64>* ckt = Circuit();
    const std::int32_t type = kBehavioralSourceType;
    const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
    SolverWorker<B64> worker;
    worker.stride = 1;
    ASRCload<B64>(&pairs, ckt, &worker);
    for (auto _ : state)
        ASRCload<B64>(&pairs, ckt, &worker);
    state.SetItemsProcessed(state.iterations() * kSources);
}

} // namespace

BENCHMARK(BM_AsrcLoadSlot)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AsrcCircuitLoad)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
