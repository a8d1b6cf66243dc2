// The parallel passes of the solver workers: the wake-up and join of an empty
// pass, the parallel clear, and one matrix load (clear, serial resistor stamps,
// parallel source load with its deferred stamps) of a ladder of 10^5 devices,
// 5*10^4 sources "v_k n_k 0 <dc>" and 5*10^4 resistors "r_k n_k n_k+1 1k", and of
// 10^5 sources alone, each at 1, 2, 4 and 8 threads. The thread counts are pinned, as a run with the
// "threads" setting would start them before the adaptive search moves them.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/sized_alloc.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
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

void NoShare(SolverWorker<B64>&) {}

// One state with its workers for all benchmarks of this program.
Card* LadderDeck(int sections, bool resistors) {
    DeckBuilder deck(L"load ladder");
    for (int k = 0; k < sections; ++k) {
        const std::wstring n = std::to_wstring(k);
        deck.Add(L"v" + n + L" n" + n + L" 0 " + std::to_wstring(k % 7));
        if (resistors) deck.Add(L"r" + n + L" n" + n + L" n" + std::to_wstring(k + 1) + L" 1k");
    }
    deck.Add(L".end");
    return deck.Head();
}

// A deck parsed, set up and gathered once, its workers bound to it.
CKTcircuit<B64>* Prepare(int sections, bool resistors) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    g.circuitDeck.reset();
    ParseFlatDeck<B64>(g, LadderDeck(sections, resistors), L"load ladder", nullptr, nullptr, L"");
    CKTcircuit<B64>* ckt = g.circuitDeck->circuit;
    ckt->matrix = spCreate(g, 0, 0);
    ckt->temp = ckt->tnom = 300.15;
    ckt->mode = MODEDCOP;
    int states = 0;
    RESsetup(ckt->matrix, ckt, &states);
    VSRCsetup(ckt->matrix, ckt, &states);
    for (auto& s : ckt->states) s.assign(static_cast<std::size_t>(states), 0.0);
    NIreinit(*ckt);
    REStemp(ckt);
    VSRCtemp(ckt);
    GatherDeviceWork(g, CircuitDevices(ckt));
    BindWorkersToCircuit(g, ckt);
    return ckt;
}

// The circuit the state holds now, made again when another one is asked for.
CKTcircuit<B64>* Circuit(bool resistors) {
    static int held = -1;
    static CKTcircuit<B64>* circuit = nullptr;
    if (held != int(resistors)) {
        circuit = resistors ? Prepare(50000, true) : Prepare(100000, false);
        held = int(resistors);
    }
    return circuit;
}

CKTcircuit<B64>* Ladder() { return Circuit(true); }

void BM_EmptyPass(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) RunSolverPass<B64>(g, 4, nullptr, nullptr, &NoShare, false);
    PinThreads(g, 1);
}

void BM_CircuitLoad(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    CKTcircuit<B64>* ckt = Ladder();
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    CKTload(ckt); // the first clear sorts the element array
    for (auto _ : state) CKTload(ckt);
    state.SetItemsProcessed(state.iterations() * 100000);
    PinThreads(g, 1);
}

// 10^5 sources and nothing else: every device in the parallel pass.
void BM_SourceLoad(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    CKTcircuit<B64>* ckt = Circuit(false);
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    CKTload(ckt);
    for (auto _ : state) CKTload(ckt);
    state.SetItemsProcessed(state.iterations() * 100000);
    PinThreads(g, 1);
}

void BM_MatrixClear(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    CKTcircuit<B64>* ckt = Ladder();
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    spPartitionElements(g, ckt->matrix);
    for (auto _ : state) spPartitionElements(g, ckt->matrix);
    state.SetItemsProcessed(state.iterations() * ckt->matrix->SortedElementCount);
    PinThreads(g, 1);
}

} // namespace

BENCHMARK(BM_MatrixClear)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EmptyPass)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SourceLoad)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CircuitLoad)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
